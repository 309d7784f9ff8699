#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/script/IScriptEnv.h"

class SScriptMemory;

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
/// No script can end the process through it: every operation that may raise a
/// Lua error (an allocation whose collection runs a script's finaliser or
/// passes the state's memory limit, a metamethod) runs inside a protected call
/// when the engine calls it between scripts, and an error there is printed
/// like a script's and fails the operation (inside a script's call it goes to
/// that call). Only text chunks load. The state's memory is limited (see
/// SScriptMemory).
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

    /// The environment whose state `L` (or a thread of it) is, as the start-up
    /// recorded it where no script reaches (the registry); null for a state of
    /// no environment.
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
    // The work of GetFunction, SetGlobalByPath, PushFieldPath, SetFieldPath
    // and RegisterFunctions, run guarded by them.
    int32_t FindFunction(const char* path, int32_t methodFlag, int32_t* isMethod);
    int32_t StoreGlobalByPath(const char* path);
    int32_t PushPath(const char* const* names);
    int32_t StorePath(const char* const* names);
    int32_t Register(const char* tableName, const luaL_Reg* list);
    // Runs the start-up inside a protected call.
    static int StartUp(lua_State* L);
    // Stack work of an operation: a Lua C function body with a context.
    using StackBody = int (*)(lua_State* L, void* context);
    // Runs `body` with the top `argCount` values as its arguments; its
    // results (`resultCount`, or all with LUA_MULTRET) replace them. Inside a
    // running call directly (an error goes to that call's protected call);
    // between calls inside a protected call of its own, where an error is
    // printed, the arguments are dropped and 0 comes back. 1 otherwise.
    int32_t Guarded(StackBody body, void* context, int argCount, int resultCount);
    // Prints the error value a failed protected call left on top of
    // `thread` (not popped); after running out of memory between calls,
    // collects the garbage the failed call left so that the next call has
    // room.
    void ReportFailure(lua_State* thread, int status);
    // The number at `index` replaced by its text, as lua_tolstring converts
    // it; 0 when that fails.
    int32_t ConvertNumber(int32_t index);
    // Ends the process for an error outside every protected call (a fault of
    // the engine, never a script's): says so in one line on stderr.
    static int Panic(lua_State* L);

    lua_State* m_luaState;
    SScriptMemory* m_memory; // owned; outlives the state, whose allocator it is
    std::string m_name;
    std::string m_scriptPak;
    IScriptDbgSessionHost* m_debugger; // borrowed; null while detached
    IScriptPrinter* m_printer;         // borrowed
    IScriptDoFileHook* m_doFileHook;   // borrowed
    IScriptLoader* m_loader;           // borrowed
    int32_t m_debugSessionId;
    uint32_t m_initialised;
    int32_t m_errorHandlerRef;
    int32_t m_stackWorkRef; // registry reference of the protected frame of Guarded
    std::set<SSCRIPT_LOADED> m_loaded;
    uint32_t m_callCount;
    int32_t m_refCount;
};
