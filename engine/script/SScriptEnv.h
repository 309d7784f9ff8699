#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/script/IScriptEnv.h"

/// The key of a chunk that has run: the CRC-32 of its name's bytes as given
/// (no case folding, no path normalisation) and two words that are always 0.
/// Keys are ordered by a plain byte comparison of the 12 bytes.
struct SSCRIPT_LOADED
{
    uint32_t nameCrc;
    uint32_t reserved[2];

    bool operator<(const SSCRIPT_LOADED& other) const;
};

/// The only implementation of IScriptEnv; see there for the threading rules.
/// Lua C functions of the engine find their environment with FromLuaState.
class SScriptEnv : public IScriptEnv
{
public:
    SScriptEnv();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    const char* GetEnvName() override;
    int32_t SetEnvName(const char* name) override;
    lua_State* GetLuaState() override;
    int32_t SetScriptPak(const char* name) override;
    int32_t SetDoFileHook(IScriptDoFileHook* hook) override;
    int32_t DoFile(const char* name) override;
    int32_t IsLoaded(const char* name) override;
    int32_t ClearLoaded() override;
    int32_t DoString(const char* text) override;
    IScriptPrinter* SetPrinter(IScriptPrinter* printer) override;
    int32_t Print(const char* text) override;
    int32_t SetGlobalModiMode(int32_t enable) override;
    uint32_t GetCurMemUsed() override;
    uint32_t GetCallCount() override;
    int32_t RegisterFunctions(const char* tableName, const luaL_Reg* list) override;
    int32_t AttachDebugger(IScriptDbgSessionHost* server) override;
    int32_t IsDebuggerAttached() override;
    int32_t SetTop(int32_t index) override;
    int32_t GetTop() override;
    int32_t Pop(int32_t n) override;
    int32_t CheckStack(int32_t n) override;
    int32_t PushInt(int32_t value) override;
    int32_t PushUInt(uint32_t value) override;
    int32_t PushFloat(float value) override;
    int32_t PushString(const char* text) override;
    int32_t PushNil() override;
    int32_t PushObject(SSCRIPTOBJARG object) override;
    int32_t PushPackedValues(SSCRIPTPACKEDBUF buffer) override;
    int32_t NewTable() override;
    int32_t PushValue(int32_t index) override;
    int32_t GetTable(int32_t index) override;
    int32_t SetTable(int32_t index) override;
    int32_t Next(int32_t index) override;
    int32_t ToInt(int32_t index, int32_t* value) override;
    int32_t ToUInt(int32_t index, uint32_t* value) override;
    int32_t ToFloat(int32_t index, float* value) override;
    int32_t ToCString(int32_t index, const char** text) override;
    int32_t ToStdString(int32_t index, std::string& text) override;
    int32_t ToUserType(int32_t index, void** object) override;
    int32_t GetFunction(const char* path, int32_t methodFlag, int32_t* isMethod) override;
    int32_t SetGlobalByPath(const char* path) override;
    int32_t PushFieldPath(const char* const* names) override;
    int32_t SetFieldPath(const char* const* names) override;
    int32_t PushErrorHandler() override;
    int32_t PCall(int32_t argCount, int32_t resultCount, int32_t handlerIndex) override;
    int32_t SetScriptLoader(IScriptLoader* loader) override;
    int32_t CollectGarbage(int32_t n) override;
    int32_t DumpStackOnNextCall() override;

    /// Creates the Lua state and runs the start-up; 0 for a null name, when
    /// already initialised or when the start-up fails (the state is closed).
    int32_t Init(const char* name);
    /// Detaches the debugger and closes the state; nothing when not initialised.
    void Shutdown();

    /// The environment of the running Lua C function: its first upvalue when
    /// that is userdata, else the light userdata in the global Env; null when
    /// neither is there.
    static SScriptEnv* FromLuaState(lua_State* L);

    /// PushErrorHandler onto `thread`, a Lua thread of this environment's
    /// state (the state itself or a coroutine); 0 when not initialised, for
    /// null or without stack room.
    int32_t PushErrorHandlerOn(lua_State* thread);
    /// PCall on `thread`, a Lua thread of this environment's state: the call
    /// is counted and an error text is printed; 0 when not initialised, for
    /// null, when the function and handler are not there or when the call
    /// fails.
    int32_t PCallOn(lua_State* thread, int32_t argCount, int32_t resultCount, int32_t handlerIndex);

    /// Loads chunk `name` (from the loader, else from the files) and leaves the
    /// compiled function on the stack; 0 when it cannot be read or does not
    /// compile (a compile error is printed). Pushes one value on success only.
    int32_t LoadChunk(const char* name);

private:
    ~SScriptEnv() override;

    // Prints the string or number on top of the stack and pops it; leaves any
    // other value.
    void ReportError();
    // Resolves one path step: replaces the value on top with its field `key`
    // (`length` bytes). An index that Lua cannot take, or one whose
    // metamethod raises an error, gives nil; never raises.
    void GetStep(const char* key, size_t length);
    // Stores the value on top in the value below it under `key` and pops the
    // value; 0 when the store fails. Never raises.
    int32_t SetStep(const char* key, size_t length);
    // 1 when `index` names a value on the stack, or the registry or globals.
    int32_t IsValidIndex(int32_t index);
    // Runs the start-up inside a protected call.
    static int StartUp(lua_State* L);

    lua_State* m_luaState;
    std::string m_name;
    std::string m_scriptPak;
    IScriptDbgSessionHost* m_debugger; // borrowed; null while detached
    IScriptPrinter* m_printer;         // borrowed
    IScriptDoFileHook* m_doFileHook;   // borrowed
    IScriptLoader* m_loader;           // borrowed
    int32_t m_debugSessionId;
    uint32_t m_initialised;
    int32_t m_errorHandlerRef;
    std::set<SSCRIPT_LOADED> m_loaded;
    uint32_t m_callCount;
    int32_t m_refCount;
};
