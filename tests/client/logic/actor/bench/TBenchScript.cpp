/*
 * Builds Lua tables that record the calls made on them and answer with what a test has set up. The
 * constructor declares the tolua++ types, binds the native recorder to the journal, runs the
 * prelude and then creates the recorded tables; the prelude has to come before the tables because
 * their builder is defined in it. A call reaches a Lua closure through __index, which writes the
 * journal line first and then looks for a hook, then for stored values. Returns, Hook and Remove
 * send generated Lua text that edits the TBench maps, so they also affect tables that already
 * exist.
 */
#include "tests/client/logic/actor/bench/TBenchScript.h"

#include <cmath>
#include <cstdio>

#include <lua.hpp>
#include <tolua++.h>

#include "tests/client/logic/actor/bench/TBenchJournal.h"
#include "tests/client/logic/support/TToluaTypes.h"

namespace
{
// TBench keeps the test's return values, hooks and removed functions by path.
// Every recorded table gets a metatable whose __index makes the recorder of
// the name asked for, so the table answers every function the modules call.
const char PRELUDE[] = R"(
TBench = { returns = {}, hooks = {}, removed = {} }
function TBench.SetReturns(path, ...)
    TBench.returns[path] = { n = select('#', ...), ... }
end
local function PathOf(name, key)
    if type(key) == 'number' then return name .. '[' .. key .. ']' end
    return name .. '.' .. key
end
local function Recorder(name, key, path)
    return function(...)
        TBenchRecord(name, key, ...)
        local hook = TBench.hooks[path]
        if hook then return hook(...) end
        local values = TBench.returns[path]
        if values then return unpack(values, 1, values.n) end
    end
end
function TBench.Record(name)
    local t = {}
    setmetatable(t, { __index = function(_, key)
        if type(key) ~= 'string' and type(key) ~= 'number' then return nil end
        local path = PathOf(name, key)
        if TBench.removed[path] then return nil end
        return Recorder(name, key, path)
    end })
    -- Raw: the global guard of the scripts' modification mode may be on.
    rawset(_G, name, t)
end
)";

// Whole numbers come out without a decimal point or exponent, so 77 gives "77" while 2.5 gives
// "2.5".
std::string NumberText(lua_Number value)
{
    char text[64];
    // The bound lies just under 2^53, below which a double holds whole numbers exactly, and well
    // inside long long, so the cast cannot overflow. NaN and the infinities fail the test and take
    // the general format.
    if (std::floor(value) == value && std::fabs(value) < 9.0e15)
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof(text), "%.14g", value);
    return text;
}

// The text of the value at absolute index `index`.
std::string ValueText(lua_State* L, int index, const TBenchJournal& journal)
{
    // The index has to be absolute, because the table and userdata cases push values that would
    // shift a relative one.
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
        return NumberText(lua_tonumber(L, index));
    case LUA_TSTRING:
        return TBenchJournal::Quoted(lua_tostring(L, index));
    case LUA_TTABLE:
        for (const std::string& name : TBenchScript::RecordedTables())
        {
            lua_getglobal(L, name.c_str()); // table
            // Raw equality compares identity and runs no __eq metamethod, so describing an
            // argument never calls back into Lua.
            const bool same = lua_rawequal(L, index, -1);
            lua_pop(L, 1); //
            if (same)
                return name;
        }
        return "table";
    case LUA_TUSERDATA:
    {
        // A tolua++ object holds its pointer; other userdata may be smaller.
        if (lua_objlen(L, index) < sizeof(void*))
            return "userdata";
        // tolua_typename pushes the name it returns, so the text is built before the pop gives
        // that string up.
        std::string text = journal.ObjectText(tolua_typename(L, index), // name
                                              *static_cast<void**>(lua_touserdata(L, index)));
        lua_pop(L, 1); //
        return text;
    }
    default:
        return lua_typename(L, lua_type(L, index));
    }
}

// TBenchRecord(table name, key, ...): appends the call to the journal in the
// first upvalue; a first argument that is the table itself makes it a method
// call. Pushes nothing.
int Record(lua_State* L)
{
    // The constructor bound this as light userdata, which Lua neither owns nor keeps alive, so the
    // journal must outlive the calls.
    auto* journal = static_cast<TBenchJournal*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int top = lua_gettop(L);
    const char* name = lua_tostring(L, 1);
    int first = 3;
    std::string line = name ? name : "?";
    lua_getglobal(L, line.c_str()); // args table
    // The count taken before the global was pushed matters. For a call without arguments top is 2
    // and the pushed global itself sits at index 3, so without the check it would equal itself and
    // pass for a method call.
    const bool method = top >= 3 && lua_rawequal(L, 3, -1);
    lua_pop(L, 1); // args
    // The type is tested, not convertibility, so a string key "7" keeps the dotted form and only a
    // real number is put in brackets.
    if (lua_type(L, 2) == LUA_TNUMBER)
        line += "[" + NumberText(lua_tonumber(L, 2)) + "]";
    else
        line += std::string(method ? ":" : ".") + lua_tostring(L, 2);
    if (method)
        first = 4;
    line += "(";
    for (int i = first; i <= top; ++i)
        line += (i > first ? ", " : "") + ValueText(L, i, *journal);
    journal->Add(line + ")");
    return 0;
}
} // namespace

const std::vector<std::string>& TBenchScript::RecordedTables()
{
    // ValueText compares table arguments with the globals of these names, so a table added through
    // Record alone prints as "table".
    static const std::vector<std::string> tables{
        "OnPlayerEvent", "OnRepresentEvent", "OnMapEvent",  "OnTargetNpcEvent", "OnLoginEvent",
        "OnCoreEvent",   "OnDlyAction",      "OnTeamEvent", "MainUI",           "G_NpcSet",
        "G_PlayerSet",   "G_MapSet",         "G_CombatMgr", "G_ChatMgr",        "G_FatigueMgr",
        "SScriptPlayer", "UserFunc"};
    return tables;
}

const std::vector<std::string>& TBenchScript::DeclaredTypes()
{
    static const std::vector<std::string> types{"SNpc",
                                                "SNpcSet",
                                                "SPlayer",
                                                "SPlayerSet",
                                                "SSkill",
                                                "SSkillMgr",
                                                "SStatus",
                                                "SLMap",
                                                "SCombatMgr",
                                                "SCombatUnit",
                                                "SDmgPreData",
                                                "SNpcRepresent",
                                                "SClientPlayerCtrMgr",
                                                "SLogicVector"};
    return types;
}

TBenchScript::TBenchScript(TBenchJournal* journal)
{
    // Without an environment nothing is declared or recorded, and Env() returns null to the test.
    IScriptEnv* env = m_env.Env();
    if (!env)
        return;
    lua_State* L = env->GetLuaState();
    for (const std::string& type : DeclaredTypes())
        tolua_usertype(L, type.c_str());
    lua_pushlightuserdata(L, journal); // journal
    // The leading :: picks the native function; a plain Record would find the member function of
    // this class.
    lua_pushcclosure(L, &::Record, 1); // record
    lua_setglobal(L, "TBenchRecord");  //
    Run(PRELUDE);
    for (const std::string& table : RecordedTables())
        Record(table);
}

void TBenchScript::Returns(const std::string& path, const std::string& values)
{
    // Returns("G_NpcSet.Get", "1, 77") runs TBench.SetReturns('G_NpcSet.Get', 1, 77). An empty
    // list stores n = 0, and the stored n keeps nils at the end of a list. The path goes between
    // single quotes, so it must not contain one.
    Run("TBench.SetReturns('" + path + "'" + (values.empty() ? "" : ", " + values) + ")");
}

void TBenchScript::Hook(const std::string& path, const std::string& function)
{
    // A hook wins over values set by Returns, since the recorder looks for it first. The
    // expression is evaluated once, here, not at each call.
    Run("TBench.hooks['" + path + "'] = " + function);
}

void TBenchScript::Remove(const std::string& path)
{
    const size_t dot = path.find('.');
    // A path with neither dot nor bracket names a whole table, which is cleared raw so that no
    // guard on the globals interferes.
    if (dot == std::string::npos && path.find('[') == std::string::npos)
    {
        Run("rawset(_G, '" + path + "', nil)");
        return;
    }
    // The flag stops __index from making a recorder, but a function stored in the table itself
    // never reaches __index, hence the extra raw clear. "MainUI.Open" sets the flag and runs
    // rawset(MainUI, 'Open', nil); "UserFunc[7]" only sets the flag.
    std::string text = "TBench.removed['" + path + "'] = true";
    // A function the test defined itself goes too.
    if (dot != std::string::npos)
        text += " rawset(" + path.substr(0, dot) + ", '" + path.substr(dot + 1) + "', nil)";
    Run(text);
}

void TBenchScript::Record(const std::string& table)
{
    // Replaces the global with a fresh table, dropping functions a test stored in the old one.
    // Hooks, values and removals stay, as they are kept by path in TBench.
    Run("TBench.Record('" + table + "')");
}

void TBenchScript::DeclareTypes(std::initializer_list<const char*> names)
{
    if (m_env.Env())
        TDeclareToluaTypes(m_env.Env()->GetLuaState(), names);
}
