#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/client/logic/support/TClientScriptEnv.h"

class TBenchJournal;

// The logic's script environment "Client" for a bench test, with a recorder
// prelude: each table of RecordedTables() answers every function name with a
// recorder that appends the call to the journal ("OnPlayerEvent.LifeChged(10,
// 5)", "G_NpcSet:CreateScriptNpc(SNpc#3)"; UserFunc entries as
// "UserFunc[7](SNpc#3)"), then runs the test's hook for that function or
// returns the test's values, else nothing. A removed function is absent, as
// when the scripts do not define it. The tolua++ user types of the engine
// objects these modules push are declared. Installed as the logic's
// environment for the object's life. Logic thread only.
class TBenchScript
{
public:
    // The callback and module tables the prelude defines.
    static const std::vector<std::string>& RecordedTables();
    // The script classes of the objects the modules push.
    static const std::vector<std::string>& DeclaredTypes();

    explicit TBenchScript(TBenchJournal* journal);
    TBenchScript(const TBenchScript&) = delete;
    TBenchScript& operator=(const TBenchScript&) = delete;

    IScriptEnv* Env() const { return m_env.Env(); }
    // Runs a chunk and expects it to succeed.
    void Run(const std::string& text) { m_env.Run(text.c_str()); }
    // The global `name` as text ("<nil>" for nil).
    std::string Text(const char* name) { return m_env.Text(name); }
    // What the environment printed (script errors among it).
    const std::string& Printed() const { return m_env.Printed; }

    // The recorder of "Table.Function" (or "UserFunc[7]") returns the Lua values of the list
    // `values` ("1, 77", "nil, 'text'") from now on.
    void Returns(const std::string& path, const std::string& values);
    // The recorder of `path` calls the Lua function `function` (a Lua expression) with the
    // call's arguments (self first for method calls) and returns its results.
    void Hook(const std::string& path, const std::string& function);
    // "Table.Function" or "UserFunc[7]": the function is absent from now on; "Table": the whole
    // table is.
    void Remove(const std::string& path);
    // Defines one more recorded table.
    void Record(const std::string& table);
    // Declares more tolua++ user types.
    void DeclareTypes(std::initializer_list<const char*> names);

private:
    TClientScriptEnv m_env;
};
