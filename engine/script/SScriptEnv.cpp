#include "engine/script/SScriptEnv.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SAtomic.h"
#include "engine/script/IScriptDbgSessionHost.h"
#include "engine/script/IScriptDoFileHook.h"
#include "engine/script/IScriptLoader.h"
#include "engine/script/IScriptPrinter.h"
#include "engine/script/SLuaGuard.h"
#include "engine/script/SLuaLibraryGuard.h"
#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SScriptChunkFile.h"
#include "engine/script/SScriptMemory.h"
#include "engine/script/SScriptSandbox.h"
#include "engine/script/SScriptStackFrame.h"
#include "engine/script/SScriptValPacker.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

// Generated from ScriptDbg.pkg: the debugger's user types and the start-up
// chunk tvk_env.lua.
int tolua_ScriptDbg_open(lua_State* tolua_S);

// Every Lua C function below runs inside Lua, which raises errors with
// longjmp: none of them keeps an object with a destructor across a Lua call
// that may raise.

namespace
{
// No registry reference (LUA_NOREF).
constexpr int32_t NO_REF = -2;
// Its address keys the registry field that holds the environment: read by
// FromLuaState and the call hook of DumpStackOnNextCall without allocating,
// and out of every script's reach.
const char ENV_REGISTRY_KEY = 0;
// Room for the longest segment of a dotted path, and the NUL.
constexpr size_t PATH_SEGMENT_SIZE = 256;
// Stack slots a tolua++ push may use.
constexpr int TOLUA_PUSH_STACK = 8;

SScriptEnv* UpvalueEnv(lua_State* L)
{
    return static_cast<SScriptEnv*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The environment recorded in the registry; null when there is none. Needs
// two free stack slots.
SScriptEnv* RegistryEnv(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&ENV_REGISTRY_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                               // env
    SScriptEnv* env = static_cast<SScriptEnv*>(lua_touserdata(L, -1));
    lua_pop(L, 1); //
    return env;
}

// The protected frame of SScriptEnv::Guarded: argument 1 is the work, the
// others are the work's own.
struct StackWork
{
    int (*body)(lua_State* L, void* context);
    void* context;
};

int RunStackWork(lua_State* L)
{
    StackWork* work = static_cast<StackWork*>(lua_touserdata(L, 1));
    lua_remove(L, 1); // args
    return work->body(L, work->context);
}

// A reader handing Lua the whole chunk in one piece.
struct ChunkReader
{
    const char* data;
    size_t size;
    int done;
};

const char* ReadChunk(lua_State*, void* data, size_t* size)
{
    ChunkReader* reader = static_cast<ChunkReader*>(data);
    if (reader->done || reader->size == 0)
    {
        *size = 0;
        return nullptr;
    }
    reader->done = 1;
    *size = reader->size;
    return reader->data;
}

// Protected helpers of path steps: (t, k) -> t[k] and (t, k, v) -> t[k] = v.
int ProtectedGet(lua_State* L)
{
    lua_gettable(L, 1); // t value
    return 1;
}

int ProtectedSet(lua_State* L)
{
    lua_settable(L, 1); // t
    return 0;
}

// 1 when the value at `index` has a metatable with the field `event`.
int HasMetamethod(lua_State* L, int index, const char* event)
{
    if (!lua_getmetatable(L, index)) // mt
    {
        return 0;
    }
    lua_pushstring(L, event); // mt event
    lua_rawget(L, -2);        // mt handler
    int has = lua_isnil(L, -1) ? 0 : 1;
    lua_pop(L, 2); //
    return has;
}

// Tolvek.GetEnvName() -> name
int TolvekGetEnvName(lua_State* L)
{
    lua_pushstring(L, UpvalueEnv(L)->GetEnvName()); // name
    return 1;
}

// Raises the error of a chunk name that leaves the application's folders.
int RefuseChunkName(lua_State* L, const char* function, const char* name)
{
    return luaL_error(L, "%s: '%s' is outside the application's folders", function, name);
}

// Tolvek.Loadfile(..., name) -> compiled chunk, or nothing
int TolvekLoadfile(lua_State* L)
{
    int top = lua_gettop(L);
    if (top == 0 || lua_type(L, top) != LUA_TSTRING)
    {
        return 0;
    }
    const char* name = lua_tostring(L, top);
    if (!SScriptSandbox::Allows(name, std::strlen(name)))
    {
        return RefuseChunkName(L, "loadfile", name);
    }
    return UpvalueEnv(L)->LoadChunk(name) ? 1 : 0; // ... chunk
}

// Tolvek.Dofile(..., name) -> nothing
int TolvekDofile(lua_State* L)
{
    int top = lua_gettop(L);
    if (top > 0 && lua_type(L, top) == LUA_TSTRING)
    {
        const char* name = lua_tostring(L, top);
        if (!SScriptSandbox::Allows(name, std::strlen(name)))
        {
            return RefuseChunkName(L, "dofile", name);
        }
        UpvalueEnv(L)->DoFile(name);
    }
    return 0;
}

// Tolvek.IsLoaded(..., name) -> 1 or 0
int TolvekIsLoaded(lua_State* L)
{
    int top = lua_gettop(L);
    int loaded = 0;
    if (top > 0 && lua_type(L, top) == LUA_TSTRING)
    {
        loaded = UpvalueEnv(L)->IsLoaded(lua_tostring(L, top));
    }
    lua_pushinteger(L, loaded); // loaded
    return 1;
}

// Tolvek.Print(...) -> nothing; every text, tab and the line break is a
// piece of its own for the printer.
int TolvekPrint(lua_State* L)
{
    SScriptEnv* env = UpvalueEnv(L);
    int count = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring"); // args tostring
    for (int i = 1; i <= count; ++i)
    {
        lua_pushvalue(L, -1); // args tostring tostring
        lua_pushvalue(L, i);  // args tostring tostring arg
        lua_call(L, 1, 1);    // args tostring text
        const char* text = lua_tostring(L, -1);
        if (text == nullptr)
        {
            return luaL_error(L, "'tostring' must return a string to 'print'");
        }
        if (i > 1)
        {
            env->Print("\t");
        }
        env->Print(text);
        lua_pop(L, 1); // args tostring
    }
    env->Print("\n");
    return 0;
}

// Tolvek.GetCurMemUsed() -> bytes
int TolvekGetCurMemUsed(lua_State* L)
{
    lua_pushnumber(L, UpvalueEnv(L)->GetCurMemUsed()); // bytes
    return 1;
}

// The error handler, also Tolvek.ErrorFunc(message) -> text with stack trace
int ErrorHandler(lua_State* L)
{
    if (!lua_isstring(L, 1))
    {
        lua_pushstring(L, "UnkownError"); // text
        return 1;
    }
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    luaL_addstring(&text, "[");
    luaL_addstring(&text, UpvalueEnv(L)->GetEnvName());
    luaL_addstring(&text, "] Error:\n");
    size_t length = 0;
    const char* message = lua_tolstring(L, 1, &length);
    luaL_addlstring(&text, message, length);
    luaL_addstring(&text, "\nStackTrace:\n");
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level)
    {
        lua_getinfo(L, "Snl", &ar);
        char number[32];
        luaL_addstring(&text, ar.short_src);
        if (ar.currentline >= 1)
        {
            snprintf(number, sizeof(number), " Line:%d", ar.currentline);
            luaL_addstring(&text, number);
        }
        if (ar.namewhat != nullptr && ar.namewhat[0] != '\0')
        {
            luaL_addstring(&text, " In function ");
            luaL_addstring(&text, ar.name != nullptr ? ar.name : "?");
        }
        else if (strcmp(ar.what, "C") == 0 || strcmp(ar.what, "tail") == 0)
        {
            luaL_addstring(&text, " ?");
        }
        else if (strcmp(ar.what, "main") == 0)
        {
            luaL_addstring(&text, " in main chunk");
        }
        else
        {
            luaL_addstring(&text, " In function <");
            luaL_addstring(&text, ar.short_src);
            snprintf(number, sizeof(number), ",%d", ar.linedefined);
            luaL_addstring(&text, number);
        }
        luaL_addstring(&text, "\n");
    }
    luaL_pushresult(&text); // message text
    return 1;
}

// Tolvek.Debug.GetLocal(name) -> value or nil
int DebugGetLocal(lua_State* L)
{
    lua_Debug frame;
    if (lua_type(L, 1) != LUA_TSTRING || !SScriptStackFrame::Find(L, &frame))
    {
        lua_pushnil(L); // nil
        return 1;
    }
    const char* wanted = lua_tostring(L, 1);
    for (int n = 1;; ++n)
    {
        const char* name = lua_getlocal(L, &frame, n); // ... value
        if (name == nullptr)
        {
            break;
        }
        if (name[0] != '(' && strcmp(name, wanted) == 0)
        {
            return 1;
        }
        lua_pop(L, 1); // ...
    }
    lua_pushnil(L); // nil
    return 1;
}

// Tolvek.Debug.SetLocal(name, value) -> 1 when set, else 0
int DebugSetLocal(lua_State* L)
{
    if (lua_gettop(L) < 2 || lua_type(L, 1) != LUA_TSTRING)
    {
        return 0;
    }
    lua_Debug frame;
    int set = 0;
    if (SScriptStackFrame::Find(L, &frame))
    {
        const char* wanted = lua_tostring(L, 1);
        for (int n = 1;; ++n)
        {
            const char* name = lua_getlocal(L, &frame, n); // ... old
            if (name == nullptr)
            {
                break;
            }
            lua_pop(L, 1); // ...
            if (name[0] != '(' && strcmp(name, wanted) == 0)
            {
                lua_pushvalue(L, 2);        // ... value
                lua_setlocal(L, &frame, n); // ...
                set = 1;
                break;
            }
        }
    }
    lua_pushinteger(L, set); // set
    return 1;
}

// Tolvek.Debug.GetUpValue(name) -> value or nil
int DebugGetUpValue(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING)
    {
        return 0;
    }
    lua_Debug frame;
    if (!SScriptStackFrame::Find(L, &frame))
    {
        lua_pushnil(L); // nil
        return 1;
    }
    const char* wanted = lua_tostring(L, 1);
    lua_getinfo(L, "f", &frame); // ... function
    int function = lua_gettop(L);
    for (int n = 1;; ++n)
    {
        const char* name = lua_getupvalue(L, function, n); // ... function value
        if (name == nullptr)
        {
            break;
        }
        if (name[0] != '(' && strcmp(name, wanted) == 0)
        {
            return 1;
        }
        lua_pop(L, 1); // ... function
    }
    lua_pushnil(L); // ... function nil
    return 1;
}

// Tolvek.Debug.SetUpValue(name, value) -> 1 when set, else 0
int DebugSetUpValue(lua_State* L)
{
    if (lua_gettop(L) < 2 || lua_type(L, 1) != LUA_TSTRING)
    {
        return 0;
    }
    lua_Debug frame;
    int set = 0;
    if (SScriptStackFrame::Find(L, &frame))
    {
        const char* wanted = lua_tostring(L, 1);
        lua_getinfo(L, "f", &frame); // ... function
        int function = lua_gettop(L);
        for (int n = 1;; ++n)
        {
            const char* name = lua_getupvalue(L, function, n); // ... function old
            if (name == nullptr)
            {
                break;
            }
            lua_pop(L, 1); // ... function
            if (name[0] != '(' && strcmp(name, wanted) == 0)
            {
                lua_pushvalue(L, 2);            // ... function value
                lua_setupvalue(L, function, n); // ... function
                set = 1;
                break;
            }
        }
    }
    lua_pushinteger(L, set); // set
    return 1;
}

// The call hook of DumpStackOnNextCall: prints one stack trace through the
// error handler, then removes itself.
void DumpStackHook(lua_State* L, lua_Debug*)
{
    lua_sethook(L, nullptr, 0, 0);
    SScriptEnv* env = lua_checkstack(L, 2) ? RegistryEnv(L) : nullptr;
    if (env == nullptr)
    {
        return;
    }
    // The name goes into a Lua string literal: quote what would end or
    // change it.
    char name[256];
    size_t used = 0;
    for (const char* c = env->GetEnvName(); *c != '\0' && used + 5 < sizeof(name); ++c)
    {
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte == '\\' || byte == '\'')
        {
            name[used++] = '\\';
            name[used++] = static_cast<char>(byte);
        }
        else if (byte < 0x20 || byte == 0x7F)
        {
            used += static_cast<size_t>(snprintf(name + used, sizeof(name) - used, "\\%03u", byte));
        }
        else
        {
            name[used++] = static_cast<char>(byte);
        }
    }
    name[used] = '\0';
    char chunk[256];
    int length =
        snprintf(chunk, sizeof(chunk), "print(Tolvek.ErrorFunc('Stack for %s \\n'))", name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(chunk))
    {
        return;
    }
    if (luaL_loadstring(L, chunk) == 0) // chunk
    {
        lua_pcall(L, 0, LUA_MULTRET, 0); // results, dropped by Lua after the hook
    }
}

SSCRIPT_LOADED MakeLoadedKey(const char* name)
{
    size_t length = strlen(name);
    SSCRIPT_LOADED key = {};
    key.nameCrc = SToCrc32(name, length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(length));
    return key;
}

// A boolean at `index` as 0 or 1, a number through `convert`; 0 (value untouched) for anything
// else.
template <class T> int32_t ReadIntegral(lua_State* L, int32_t index, T* value, T (*convert)(double))
{
    if (lua_type(L, index) == LUA_TBOOLEAN)
    {
        *value = lua_toboolean(L, index) ? 1 : 0;
        return 1;
    }
    if (!lua_isnumber(L, index))
        return 0;
    *value = convert(lua_tonumber(L, index));
    return 1;
}
} // namespace

bool SSCRIPT_LOADED::operator<(const SSCRIPT_LOADED& other) const
{
    return memcmp(this, &other, sizeof(SSCRIPT_LOADED)) < 0;
}

static_assert(sizeof(SSCRIPT_LOADED) == 12, "the loaded-chunk key is 12 bytes");

IScriptEnv* SCreateScriptEnv(const char* name)
{
    SScriptEnv* env = new SScriptEnv();
    if (!env->Init(name))
    {
        env->Release();
        return nullptr;
    }
    return env;
}

SScriptEnv::SScriptEnv()
    : m_luaState(nullptr), m_memory(nullptr), m_debugger(nullptr), m_printer(nullptr),
      m_doFileHook(nullptr), m_loader(nullptr), m_debugSessionId(-1), m_initialised(0),
      m_errorHandlerRef(NO_REF), m_stackWorkRef(NO_REF), m_callCount(0), m_refCount(1)
{
}

SScriptEnv::~SScriptEnv()
{
    Shutdown();
}

uint32_t SScriptEnv::AddRef()
{
    return static_cast<uint32_t>(SAtomicIncrement(&m_refCount));
}

uint32_t SScriptEnv::Release()
{
    int32_t count = SAtomicDecrement(&m_refCount);
    if (count == 0)
    {
        delete this;
    }
    return static_cast<uint32_t>(count);
}

uint32_t SScriptEnv::GetRefCount()
{
    return static_cast<uint32_t>(SAtomicLoad(&m_refCount));
}

int32_t SScriptEnv::Init(const char* name)
{
    if (name == nullptr || m_initialised)
    {
        return 0;
    }
    // The state's memory is counted and limited from its first byte.
    m_memory = new SScriptMemory();
    lua_State* L = lua_newstate(&SScriptMemory::Alloc, m_memory);
    if (L == nullptr)
    {
        delete m_memory;
        m_memory = nullptr;
        return 0;
    }
    m_memory->SetState(L);
    lua_atpanic(L, &SScriptEnv::Panic);
    m_luaState = L;
    // The start-up runs protected: an error in it (out of memory, a start-up
    // chunk that fails) fails Init instead of ending the process.
    if (lua_cpcall(L, StartUp, this) != 0 || m_errorHandlerRef == NO_REF ||
        m_stackWorkRef == NO_REF)
    {
        char number[64];
        if (const char* text = SLuaGuard::ErrorText(L, -1, number, sizeof(number)))
        {
            Print(text);
            Print("\n");
        }
        lua_close(L);
        delete m_memory;
        m_memory = nullptr;
        m_luaState = nullptr;
        m_errorHandlerRef = NO_REF;
        m_stackWorkRef = NO_REF;
        return 0;
    }
    m_name = name;
    m_initialised = 1;
    // The script objects its scripts make let go of their handles when they go.
    SToluaWatchState(L);
    return 1;
}

int SScriptEnv::StartUp(lua_State* L)
{
    SScriptEnv* env = static_cast<SScriptEnv*>(lua_touserdata(L, 1));
    lua_settop(L, 0); //

    static const luaL_Reg libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_IOLIBNAME, luaopen_io},
    };
    for (const luaL_Reg& library : libraries)
    {
        lua_pushcfunction(L, library.func); // opener
        lua_pushstring(L, library.name);    // opener name
        lua_call(L, 1, 0);                  //
    }
    // The stock functions a script could crash get their checks, and only
    // text chunks load.
    SLuaLibraryGuard::Install(L);
    // Files inside the application's folders only, and no other program.
    SScriptSandbox::Install(L);
    // The environment, where no script reaches it.
    lua_pushlightuserdata(L, const_cast<char*>(&ENV_REGISTRY_KEY)); // key
    lua_pushlightuserdata(L, env);                                  // key env
    lua_rawset(L, LUA_REGISTRYINDEX);                               //
    lua_pushcfunction(L, RunStackWork);                             // run
    env->m_stackWorkRef = luaL_ref(L, LUA_REGISTRYINDEX);           //

    lua_pushlightuserdata(L, env);                           // env
    lua_pushcclosure(L, ErrorHandler, 1);                    // handler
    env->m_errorHandlerRef = luaL_ref(L, LUA_REGISTRYINDEX); //
    if (env->m_errorHandlerRef == NO_REF)
    {
        return luaL_error(L, "no registry reference for the error handler");
    }

    static const luaL_Reg rootFunctions[] = {
        {"GetEnvName", TolvekGetEnvName}, {"Loadfile", TolvekLoadfile},
        {"Dofile", TolvekDofile},         {"IsLoaded", TolvekIsLoaded},
        {"Print", TolvekPrint},           {"GetCurMemUsed", TolvekGetCurMemUsed},
        {"ErrorFunc", ErrorHandler},
    };
    lua_newtable(L); // Tolvek
    for (const luaL_Reg& function : rootFunctions)
    {
        lua_pushlightuserdata(L, env);         // Tolvek env
        lua_pushcclosure(L, function.func, 1); // Tolvek closure
        lua_setfield(L, -2, function.name);    // Tolvek
    }
    lua_setfield(L, LUA_GLOBALSINDEX, "Tolvek"); //

    tolua_open(L);
    SToluaInstallChecks(L);
    tolua_ScriptDbg_open(L);
    lua_settop(L, 0); //

    lua_getfield(L, LUA_GLOBALSINDEX, "Tolvek"); // Tolvek
    if (!lua_istable(L, -1))
    {
        return luaL_error(L, "the start-up chunk removed the table Tolvek");
    }
    lua_getfield(L, -1, "Debug"); // Tolvek Debug
    if (!lua_istable(L, -1))
    {
        return luaL_error(L, "the start-up chunk did not create Tolvek.Debug");
    }
    static const luaL_Reg debugFunctions[] = {
        {"GetLocal", DebugGetLocal},
        {"SetLocal", DebugSetLocal},
        {"GetUpValue", DebugGetUpValue},
        {"SetUpValue", DebugSetUpValue},
    };
    for (const luaL_Reg& function : debugFunctions)
    {
        lua_pushlightuserdata(L, env);         // Tolvek Debug env
        lua_pushcclosure(L, function.func, 1); // Tolvek Debug closure
        lua_setfield(L, -2, function.name);    // Tolvek Debug
    }
    lua_pop(L, 2); //

    // Scripts see the environment as the global Env; the engine never reads
    // it back, since a script may change it.
    lua_pushlightuserdata(L, env);            // env
    lua_setfield(L, LUA_GLOBALSINDEX, "Env"); //
    return 0;
}

void SScriptEnv::Shutdown()
{
    if (!m_initialised)
    {
        return;
    }
    if (m_debugger != nullptr)
    {
        AttachDebugger(nullptr);
    }
    // The finalisers lua_close runs may destroy script objects: no handle dies in a state that
    // is closing.
    SToluaUnwatchState(m_luaState);
    lua_close(m_luaState);
    delete m_memory;
    m_memory = nullptr;
    m_luaState = nullptr;
    m_errorHandlerRef = NO_REF;
    m_stackWorkRef = NO_REF;
    m_initialised = 0;
}

int SScriptEnv::Panic(lua_State* L)
{
    char number[64];
    const char* text = SLuaGuard::ErrorText(L, -1, number, sizeof(number));
    SScriptEnv* env = lua_checkstack(L, 2) ? RegistryEnv(L) : nullptr;
    fprintf(stderr, "[%s] unprotected Lua error, the process ends: %s\n",
            env != nullptr ? env->m_name.c_str() : "?", text != nullptr ? text : "(no message)");
    // Lua ends the process when this returns.
    return 0;
}

SScriptEnv* SScriptEnv::FromLuaState(lua_State* L)
{
    // Every thread of a state shares its registry, which no script can
    // reach; the global Env, which a script may change, is never read.
    if (L == nullptr || !lua_checkstack(L, 2))
    {
        return nullptr;
    }
    return RegistryEnv(L);
}

const char* SScriptEnv::GetEnvName()
{
    return m_initialised ? m_name.c_str() : "";
}

int32_t SScriptEnv::SetEnvName(const char* name)
{
    if (!m_initialised || name == nullptr)
    {
        return 0;
    }
    m_name = name;
    return 1;
}

lua_State* SScriptEnv::GetLuaState()
{
    return m_initialised ? m_luaState : nullptr;
}

int32_t SScriptEnv::SetScriptPak(const char* name)
{
    if (!m_initialised || name == nullptr)
    {
        return 0;
    }
    m_scriptPak = name;
    return 1;
}

int32_t SScriptEnv::SetDoFileHook(IScriptDoFileHook* hook)
{
    m_doFileHook = hook;
    return 1;
}

int32_t SScriptEnv::LoadChunk(const char* name)
{
    if (!m_initialised || name == nullptr || !lua_checkstack(m_luaState, 2))
    {
        return 0;
    }
    char chunkName[256];
    snprintf(chunkName, sizeof(chunkName), "@%s", name);

    SScriptChunkFile file;
    ChunkReader reader = {nullptr, 0, 0};
    if (m_loader != nullptr)
    {
        const char* data = nullptr;
        uint32_t size = 0;
        if (!m_loader->LoadScript(name, &data, &size) || (data == nullptr && size != 0))
        {
            return 0;
        }
        reader.data = data;
        reader.size = size;
    }
    else
    {
        if (!file.Read(name, m_scriptPak.c_str()))
        {
            return 0;
        }
        reader.data = file.GetData();
        reader.size = file.GetSize();
    }
    // Only text chunks load: a precompiled one is refused as a chunk that
    // does not compile is, with the reason.
    if (SLuaLibraryGuard::IsPrecompiled(reader.data, reader.size))
    {
        file.Free();
        // No Lua call runs while the text lives.
        const std::string refusal = std::string(name) + ": " + SLuaLibraryGuard::CHUNK_REFUSED;
        Print(refusal.c_str());
        return 0;
    }
    // lua_load parses in protected mode: it returns its errors.
    int result = lua_load(m_luaState, ReadChunk, &reader, chunkName); // chunk or message
    file.Free();
    if (result != 0)
    {
        ReportError(); //
        return 0;
    }
    return 1;
}

void SScriptEnv::ReportError()
{
    char number[64];
    if (const char* text = SLuaGuard::ErrorText(m_luaState, -1, number, sizeof(number)))
    {
        Print(text);
        lua_pop(m_luaState, 1);
    }
}

int32_t SScriptEnv::DoFile(const char* name)
{
    if (!m_initialised || name == nullptr)
    {
        return 0;
    }
    if (m_doFileHook != nullptr && !m_doFileHook->OnDoFile(name))
    {
        return 0;
    }
    lua_State* L = m_luaState;
    int top = lua_gettop(L);
    if (!PushErrorHandler()) // handler
    {
        return 0;
    }
    if (!LoadChunk(name)) // handler chunk
    {
        lua_settop(L, top);
        return 0;
    }
    int result = SLuaGuard::Call(L, 0, 0, top + 1); // handler [message]
    if (result != 0)
    {
        ReportFailure(L, result);
    }
    lua_settop(L, top); //
    if (result != 0)
    {
        return 0;
    }
    m_loaded.insert(MakeLoadedKey(name));
    return 1;
}

int32_t SScriptEnv::IsLoaded(const char* name)
{
    if (!m_initialised || name == nullptr)
    {
        return 0;
    }
    return m_loaded.count(MakeLoadedKey(name)) != 0 ? 1 : 0;
}

int32_t SScriptEnv::ClearLoaded()
{
    m_loaded.clear();
    return 1;
}

int32_t SScriptEnv::DoString(const char* text)
{
    if (!m_initialised || text == nullptr)
    {
        return 0;
    }
    lua_State* L = m_luaState;
    int top = lua_gettop(L);
    if (!PushErrorHandler() || !lua_checkstack(L, 1)) // handler
    {
        lua_settop(L, top);
        return 0;
    }
    if (SLuaLibraryGuard::IsPrecompiled(text, strlen(text)))
    {
        lua_settop(L, top);
        Print(SLuaLibraryGuard::CHUNK_REFUSED);
        return 0;
    }
    int result = luaL_loadstring(L, text); // handler chunk or message
    if (result == 0)
    {
        result = SLuaGuard::Call(L, 0, 0, top + 1); // handler [message]
    }
    if (result != 0)
    {
        ReportFailure(L, result);
    }
    lua_settop(L, top); //
    return result == 0 ? 1 : 0;
}

IScriptPrinter* SScriptEnv::SetPrinter(IScriptPrinter* printer)
{
    if (!m_initialised)
    {
        return nullptr;
    }
    IScriptPrinter* previous = m_printer;
    m_printer = printer;
    return previous;
}

int32_t SScriptEnv::Print(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    if (m_printer != nullptr)
    {
        m_printer->PrintMsg(text);
    }
    else
    {
        fputs(text, stdout);
    }
    return 1;
}

int32_t SScriptEnv::SetGlobalModiMode(int32_t enable)
{
    if (!m_initialised)
    {
        return 0;
    }
    SScriptCallHelper call(this, "Tolvek.GlobalModiMode", 0);
    call.PushArg(enable ? 1 : 0);
    return call.Call();
}

uint32_t SScriptEnv::GetCurMemUsed()
{
    // Environments run without a memory profiler.
    return 0;
}

uint32_t SScriptEnv::GetCallCount()
{
    return m_callCount;
}

int32_t SScriptEnv::RegisterFunctions(const char* tableName, const luaL_Reg* list)
{
    if (!m_initialised || list == nullptr)
    {
        return 0;
    }
    struct Work
    {
        SScriptEnv* env;
        const char* tableName;
        const luaL_Reg* list;
        int32_t result;
    } work{this, tableName, list, 0};
    Guarded(
        [](lua_State*, void* context) -> int
        {
            Work* w = static_cast<Work*>(context);
            w->result = w->env->Register(w->tableName, w->list);
            return 0;
        },
        &work, 0, 0);
    return work.result;
}

int32_t SScriptEnv::Register(const char* tableName, const luaL_Reg* list)
{
    lua_State* L = m_luaState;
    if (!lua_checkstack(L, 4))
    {
        return 0;
    }
    const char* name = tableName != nullptr && tableName[0] != '\0' ? tableName : "_G";
    // Raw access: registration works whatever metatable scripts gave _G.
    lua_pushstring(L, name);         // name
    lua_rawget(L, LUA_GLOBALSINDEX); // table
    int created = 0;
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);   //
        lua_newtable(L); // table
        created = 1;
    }
    else if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    for (const luaL_Reg* entry = list; entry->func != nullptr; ++entry)
    {
        lua_pushstring(L, entry->name);      // table name
        lua_pushlightuserdata(L, this);      // table name env
        lua_pushcclosure(L, entry->func, 1); // table name closure
        lua_rawset(L, -3);                   // table
    }
    if (created)
    {
        lua_pushstring(L, name);         // table name
        lua_pushvalue(L, -2);            // table name table
        lua_rawset(L, LUA_GLOBALSINDEX); // table
    }
    lua_pop(L, 1); //
    return 1;
}

int32_t SScriptEnv::AttachDebugger(IScriptDbgSessionHost* server)
{
    if (!m_initialised)
    {
        return 0;
    }
    if (server == m_debugger)
    {
        return 1;
    }
    // One session at a time: leave the current server before joining another.
    if (m_debugger != nullptr)
    {
        m_debugger->RemoveSession(static_cast<uint32_t>(m_debugSessionId));
        m_debugger = nullptr;
        m_debugSessionId = -1;
    }
    if (server != nullptr)
    {
        int32_t id = static_cast<int32_t>(server->AddSession(this));
        if (id == -1)
        {
            return 0;
        }
        m_debugger = server;
        m_debugSessionId = id;
    }
    return 1;
}

int32_t SScriptEnv::IsDebuggerAttached()
{
    return m_initialised && m_debugSessionId != -1 ? 1 : 0;
}

int32_t SScriptEnv::IsValidIndex(int32_t index)
{
    if (index == LUA_REGISTRYINDEX || index == LUA_GLOBALSINDEX)
    {
        return 1;
    }
    int32_t top = lua_gettop(m_luaState);
    if (index > 0)
    {
        return index <= top ? 1 : 0;
    }
    return index < 0 && -index <= top ? 1 : 0;
}

int32_t SScriptEnv::SetTop(int32_t index)
{
    if (!m_initialised)
    {
        return 0;
    }
    int32_t top = lua_gettop(m_luaState);
    if (index < 0)
    {
        if (-index > top + 1)
        {
            return 0;
        }
    }
    else if (index > top && !lua_checkstack(m_luaState, index - top))
    {
        return 0;
    }
    lua_settop(m_luaState, index);
    return 1;
}

int32_t SScriptEnv::GetTop()
{
    return m_initialised ? lua_gettop(m_luaState) : 0;
}

int32_t SScriptEnv::Pop(int32_t n)
{
    if (!m_initialised || n < 0 || n > lua_gettop(m_luaState))
    {
        return 0;
    }
    lua_settop(m_luaState, -n - 1);
    return 1;
}

int32_t SScriptEnv::CheckStack(int32_t n)
{
    return m_initialised ? lua_checkstack(m_luaState, n) : 0;
}

int32_t SScriptEnv::PushInt(int32_t value)
{
    if (!m_initialised || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_pushnumber(m_luaState, value);
    return 1;
}

int32_t SScriptEnv::PushUInt(uint32_t value)
{
    if (!m_initialised || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_pushnumber(m_luaState, value);
    return 1;
}

int32_t SScriptEnv::PushFloat(float value)
{
    if (!m_initialised || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_pushnumber(m_luaState, static_cast<lua_Number>(value));
    return 1;
}

int32_t SScriptEnv::PushString(const char* text)
{
    if (!m_initialised || text == nullptr || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    return Guarded(
        [](lua_State* L, void* context) -> int
        {
            lua_pushstring(L, static_cast<const char*>(context)); // text
            return 1;
        },
        const_cast<char*>(text), 0, 1);
}

int32_t SScriptEnv::PushNil()
{
    if (!m_initialised || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_pushnil(m_luaState);
    return 1;
}

int32_t SScriptEnv::PushObject(SSCRIPTOBJARG object)
{
    if (!m_initialised || !lua_checkstack(m_luaState, TOLUA_PUSH_STACK))
    {
        return 0;
    }
    lua_State* L = m_luaState;
    if (object.typeName != nullptr && object.typeName[0] != '\0')
    {
        struct Work
        {
            SSCRIPTOBJARG object;
            int32_t pushed;
        } work{object, 0};
        Guarded(
            [](lua_State* state, void* context) -> int
            {
                Work* w = static_cast<Work*>(context);
                // tolua++ crashes on a type it has not registered: refuse it
                // first.
                luaL_getmetatable(state, w->object.typeName); // mt
                int known = lua_istable(state, -1);
                lua_pop(state, 1); //
                if (!known)
                {
                    return 0;
                }
                SToluaPushUserType(state, w->object.object, w->object.typeName); // object or nil
                w->pushed = 1;
                return 1;
            },
            &work, 0, LUA_MULTRET);
        return work.pushed;
    }
    if (object.object == nullptr)
    {
        lua_pushnil(L); // nil
    }
    else
    {
        lua_pushlightuserdata(L, object.object); // object
    }
    return 1;
}

int32_t SScriptEnv::PushPackedValues(SSCRIPTPACKEDBUF buffer)
{
    if (!m_initialised || buffer.data == nullptr)
    {
        return 0;
    }
    struct Work
    {
        SSCRIPTPACKEDBUF buffer;
        int32_t result;
    } work{buffer, 0};
    Guarded(
        [](lua_State* L, void* context) -> int
        {
            Work* w = static_cast<Work*>(context);
            int top = lua_gettop(L);
            w->result = SScriptValPacker::PushPacked(L, w->buffer.data, w->buffer.length);
            return lua_gettop(L) - top; // the values decoded, all of them on a failure too
        },
        &work, 0, LUA_MULTRET);
    return work.result;
}

int32_t SScriptEnv::NewTable()
{
    if (!m_initialised || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    return Guarded(
        [](lua_State* L, void*) -> int
        {
            lua_newtable(L); // table
            return 1;
        },
        nullptr, 0, 1);
}

int32_t SScriptEnv::PushValue(int32_t index)
{
    if (!m_initialised || !IsValidIndex(index) || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_pushvalue(m_luaState, index);
    return 1;
}

// The table operations run a script's metamethods, and may allocate: the
// table is handed to the guarded work as a copy, with the key (and value).

int32_t SScriptEnv::GetTable(int32_t index)
{
    if (!m_initialised || !IsValidIndex(index) || !lua_istable(m_luaState, index) ||
        lua_gettop(m_luaState) < 1 || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_State* L = m_luaState;
    lua_pushvalue(L, index); // ... key table
    lua_insert(L, -2);       // ... table key
    return Guarded(
        [](lua_State* state, void*) -> int
        {
            lua_gettable(state, -2); // table value
            return 1;
        },
        nullptr, 2, 1); // ... value
}

int32_t SScriptEnv::SetTable(int32_t index)
{
    if (!m_initialised || !IsValidIndex(index) || !lua_istable(m_luaState, index) ||
        lua_gettop(m_luaState) < 2 || !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    lua_State* L = m_luaState;
    lua_pushvalue(L, index); // ... key value table
    lua_insert(L, -3);       // ... table key value
    return Guarded(
        [](lua_State* state, void*) -> int
        {
            lua_settable(state, -3); // table
            return 0;
        },
        nullptr, 3, 0); // ...
}

int32_t SScriptEnv::Next(int32_t index)
{
    if (!m_initialised || !IsValidIndex(index) || !lua_istable(m_luaState, index) ||
        lua_gettop(m_luaState) < 1 || !lua_checkstack(m_luaState, 2))
    {
        return 0;
    }
    lua_State* L = m_luaState;
    lua_pushvalue(L, index); // ... key table
    lua_insert(L, -2);       // ... table key
    int32_t more = 0;
    // A key that is not in the table raises: that ends the walk.
    Guarded(
        [](lua_State* state, void* context) -> int
        {
            int32_t* found = static_cast<int32_t*>(context);
            *found = lua_next(state, -2); // table [key value]
            return *found ? 2 : 0;
        },
        &more, 2, LUA_MULTRET); // ... [key value]
    return more;
}

int32_t SScriptEnv::ToInt(int32_t index, int32_t* value)
{
    if (!m_initialised || value == nullptr || !IsValidIndex(index))
    {
        return 0;
    }
    return ReadIntegral(m_luaState, index, value, &SToluaToInt32);
}

int32_t SScriptEnv::ToUInt(int32_t index, uint32_t* value)
{
    if (!m_initialised || value == nullptr || !IsValidIndex(index))
    {
        return 0;
    }
    return ReadIntegral(m_luaState, index, value, &SToluaToUInt32);
}

int32_t SScriptEnv::ToFloat(int32_t index, float* value)
{
    if (!m_initialised || value == nullptr || !IsValidIndex(index) ||
        !lua_isnumber(m_luaState, index))
    {
        return 0;
    }
    *value = SToluaToFloat(lua_tonumber(m_luaState, index));
    return 1;
}

int32_t SScriptEnv::ToCString(int32_t index, const char** text)
{
    if (!m_initialised || text == nullptr || !IsValidIndex(index))
    {
        return 0;
    }
    int type = lua_type(m_luaState, index);
    if (type == LUA_TNIL)
    {
        *text = "";
        return 0;
    }
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
    {
        return 0;
    }
    if (type == LUA_TNUMBER && !ConvertNumber(index))
    {
        return 0;
    }
    *text = lua_tostring(m_luaState, index);
    return 1;
}

int32_t SScriptEnv::ToStdString(int32_t index, std::string& text)
{
    if (!m_initialised || !IsValidIndex(index))
    {
        return 0;
    }
    int type = lua_type(m_luaState, index);
    if (type == LUA_TNIL)
    {
        text.clear();
        return 1;
    }
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
    {
        return 0;
    }
    if (type == LUA_TNUMBER && !ConvertNumber(index))
    {
        return 0;
    }
    size_t length = 0;
    const char* bytes = lua_tolstring(m_luaState, index, &length);
    text.assign(bytes, length);
    return 1;
}

int32_t SScriptEnv::ToUserType(int32_t index, void** object)
{
    if (!m_initialised || object == nullptr)
    {
        return 0;
    }
    *object = nullptr;
    if (!IsValidIndex(index))
    {
        return 1;
    }
    lua_State* L = m_luaState;
    if (index < 0 && index > LUA_REGISTRYINDEX)
    {
        // Made absolute: the metatable is pushed before the value is read.
        index = lua_gettop(L) + index + 1;
    }
    int type = lua_type(L, index);
    if (type == LUA_TLIGHTUSERDATA)
    {
        *object = lua_touserdata(L, index);
    }
    else if (type == LUA_TUSERDATA && lua_objlen(L, index) >= sizeof(void*) &&
             lua_checkstack(L, 2) && lua_getmetatable(L, index)) // mt
    {
        // A tolua++ user object is a block holding the object pointer, and
        // its metatable is one that tolua++ registered with the type's name.
        // Other full userdata (a file of the io library) hold something else.
        lua_rawget(L, LUA_REGISTRYINDEX); // name or nil
        if (lua_type(L, -1) == LUA_TSTRING)
        {
            *object = *static_cast<void**>(lua_touserdata(L, index));
        }
        lua_pop(L, 1); //
    }
    return 1;
}

void SScriptEnv::GetStep(const char* key, size_t length)
{
    lua_State* L = m_luaState; // value
    if (lua_istable(L, -1) && !HasMetamethod(L, -1, "__index"))
    {
        lua_pushlstring(L, key, length); // value key
        lua_rawget(L, -2);               // value field
        lua_replace(L, -2);              // field
        return;
    }
    // Other values may have metamethods that raise errors, or cannot be
    // indexed at all: look the field up inside a protected call.
    lua_pushcfunction(L, ProtectedGet);   // value get
    lua_insert(L, -2);                    // get value
    lua_pushlstring(L, key, length);      // get value key
    if (SLuaGuard::Call(L, 2, 1, 0) != 0) // field or message
    {
        lua_pop(L, 1);  //
        lua_pushnil(L); // nil
    }
}

int32_t SScriptEnv::SetStep(const char* key, size_t length)
{
    lua_State* L = m_luaState; // table value
    if (lua_istable(L, -2) && !HasMetamethod(L, -2, "__newindex"))
    {
        lua_pushlstring(L, key, length); // table value key
        lua_insert(L, -2);               // table key value
        lua_rawset(L, -3);               // table
        return 1;
    }
    lua_pushcfunction(L, ProtectedSet);       // table value set
    lua_pushvalue(L, -3);                     // table value set table
    lua_pushlstring(L, key, length);          // table value set table key
    lua_pushvalue(L, -4);                     // table value set table key value
    int result = SLuaGuard::Call(L, 3, 0, 0); // table value [message]
    lua_settop(L, result != 0 ? -3 : -2);     // table
    return result == 0 ? 1 : 0;
}

// The path operations intern names and may run metamethods: each runs as one
// guarded work.

int32_t SScriptEnv::GetFunction(const char* path, int32_t methodFlag, int32_t* isMethod)
{
    if (!m_initialised || path == nullptr)
    {
        return 0;
    }
    struct Work
    {
        SScriptEnv* env;
        const char* path;
        int32_t methodFlag;
        int32_t* isMethod;
        int32_t found;
    } work{this, path, methodFlag, isMethod, 0};
    Guarded(
        [](lua_State* L, void* context) -> int
        {
            Work* w = static_cast<Work*>(context);
            int top = lua_gettop(L);
            w->found = w->env->FindFunction(w->path, w->methodFlag, w->isMethod); // steps...
            return lua_gettop(L) - top;
        },
        &work, 0, LUA_MULTRET); // steps...
    return work.found;
}

int32_t SScriptEnv::FindFunction(const char* path, int32_t methodFlag, int32_t* isMethod)
{
    lua_State* L = m_luaState;
    const char* segment = path;
    int first = 1;
    for (;;)
    {
        if (!lua_checkstack(L, 4))
        {
            return 0;
        }
        const char* separator = segment;
        while (*separator != '\0' && *separator != '.' && *separator != ':')
        {
            ++separator;
        }
        size_t length = static_cast<size_t>(separator - segment);
        if (*separator != '\0')
        {
            // A table step: 1 to 255 bytes (without the method flag's
            // in-place split, a segment is copied into a 256-byte buffer).
            if (length == 0 || (!methodFlag && length >= PATH_SEGMENT_SIZE))
            {
                return 0;
            }
        }
        if (first)
        {
            lua_pushvalue(L, LUA_GLOBALSINDEX); // ... _G
            first = 0;
        }
        else
        {
            lua_pushvalue(L, -1); // ... table table
        }
        GetStep(segment, length); // ... value
        if (lua_isnil(L, -1))
        {
            return 0;
        }
        if (*separator == '\0')
        {
            return 1;
        }
        if (isMethod != nullptr)
        {
            *isMethod = *separator == ':' ? 1 : 0;
        }
        segment = separator + 1;
    }
}

int32_t SScriptEnv::SetGlobalByPath(const char* path)
{
    if (!m_initialised || path == nullptr || lua_gettop(m_luaState) < 1)
    {
        return 0;
    }
    struct Work
    {
        SScriptEnv* env;
        const char* path;
        int32_t result;
    } work{this, path, 0};
    Guarded(
        [](lua_State*, void* context) -> int
        {
            Work* w = static_cast<Work*>(context);
            w->result = w->env->StoreGlobalByPath(w->path);
            return 0;
        },
        &work, 1, 0); // ...
    return work.result;
}

int32_t SScriptEnv::StoreGlobalByPath(const char* path)
{
    lua_State* L = m_luaState;
    int top = lua_gettop(L); // ... value
    if (top < 1 || !lua_checkstack(L, 6))
    {
        return 0;
    }
    const char* last = nullptr;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c == '.' || *c == ':')
        {
            last = c;
        }
    }
    int32_t result = 0;
    if (last == nullptr)
    {
        lua_pushvalue(L, LUA_GLOBALSINDEX);   // ... value _G
        lua_pushvalue(L, top);                // ... value _G value
        result = SetStep(path, strlen(path)); // ... value _G
    }
    else
    {
        size_t prefixLength = static_cast<size_t>(last - path);
        if (prefixLength < PATH_SEGMENT_SIZE)
        {
            char prefix[PATH_SEGMENT_SIZE];
            memcpy(prefix, path, prefixLength);
            prefix[prefixLength] = '\0';
            if (FindFunction(prefix, 0, nullptr) &&
                lua_checkstack(L, 6)) // ... value steps... table
            {
                lua_pushvalue(L, top);                        // ... value steps... table value
                result = SetStep(last + 1, strlen(last + 1)); // ... value steps... table
            }
        }
    }
    lua_settop(L, top - 1); // ...
    return result;
}

int32_t SScriptEnv::PushFieldPath(const char* const* names)
{
    if (!m_initialised || names == nullptr || names[0] == nullptr)
    {
        return 0;
    }
    struct Work
    {
        SScriptEnv* env;
        const char* const* names;
        int32_t found;
    } work{this, names, 0};
    Guarded(
        [](lua_State* L, void* context) -> int
        {
            Work* w = static_cast<Work*>(context);
            int top = lua_gettop(L);
            w->found = w->env->PushPath(w->names); // steps...
            return lua_gettop(L) - top;
        },
        &work, 0, LUA_MULTRET); // steps...
    return work.found;
}

int32_t SScriptEnv::PushPath(const char* const* names)
{
    lua_State* L = m_luaState;
    for (int i = 0; i < 4 && names[i] != nullptr; ++i)
    {
        if (!lua_checkstack(L, 4))
        {
            return 0;
        }
        if (i == 0)
        {
            lua_pushvalue(L, LUA_GLOBALSINDEX); // _G
        }
        else
        {
            lua_pushvalue(L, -1); // ... table table
        }
        GetStep(names[i], strlen(names[i])); // ... value
        if (lua_isnil(L, -1))
        {
            return 0;
        }
    }
    return 1;
}

int32_t SScriptEnv::SetFieldPath(const char* const* names)
{
    if (!m_initialised || names == nullptr || lua_gettop(m_luaState) < 1 ||
        !lua_checkstack(m_luaState, 1))
    {
        return 0;
    }
    // The work stores a copy: after a failed walk the value stays.
    lua_pushvalue(m_luaState, -1); // ... value value
    struct Work
    {
        SScriptEnv* env;
        const char* const* names;
        int32_t result;
    } work{this, names, 0};
    Guarded(
        [](lua_State*, void* context) -> int
        {
            Work* w = static_cast<Work*>(context);
            w->result = w->env->StorePath(w->names);
            return 0;
        },
        &work, 1, 0); // ... value
    if (work.result)
    {
        lua_pop(m_luaState, 1); // ...
    }
    return work.result;
}

int32_t SScriptEnv::StorePath(const char* const* names)
{
    lua_State* L = m_luaState;
    int top = lua_gettop(L); // ... value
    int count = 0;
    while (count < 4 && names[count] != nullptr)
    {
        ++count;
    }
    if (top < 1 || count < 2)
    {
        return 0;
    }
    const char* tableNames[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < count - 1; ++i)
    {
        tableNames[i] = names[i];
    }
    if (!PushPath(tableNames) || !lua_checkstack(L, 6)) // ... value steps... table
    {
        lua_settop(L, top); // ... value
        return 0;
    }
    lua_pushvalue(L, top);                                                // ... table value
    int32_t result = SetStep(names[count - 1], strlen(names[count - 1])); // ... table
    lua_settop(L, top - 1);                                               // ...
    return result;
}

int32_t SScriptEnv::PushErrorHandler()
{
    return PushErrorHandlerOn(m_luaState);
}

int32_t SScriptEnv::PushErrorHandlerOn(lua_State* thread)
{
    if (!m_initialised || thread == nullptr || !lua_checkstack(thread, 1))
    {
        return 0;
    }
    // The registry is shared by every thread of the state.
    lua_rawgeti(thread, LUA_REGISTRYINDEX, m_errorHandlerRef); // handler
    return 1;
}

int32_t SScriptEnv::PCall(int32_t argCount, int32_t resultCount, int32_t handlerIndex)
{
    return PCallOn(m_luaState, argCount, resultCount, handlerIndex);
}

int32_t SScriptEnv::PCallOn(lua_State* thread, int32_t argCount, int32_t resultCount,
                            int32_t handlerIndex)
{
    if (!m_initialised || thread == nullptr)
    {
        return 0;
    }
    lua_State* L = thread;
    int top = lua_gettop(L);
    if (handlerIndex < 0)
    {
        handlerIndex = handlerIndex + top + 1;
    }
    // The function and its arguments must be on the stack, and the handler
    // below them.
    if (argCount < 0 || argCount >= top || handlerIndex < 0 || handlerIndex >= top - argCount)
    {
        return 0;
    }
    ++m_callCount;
    int status = SLuaGuard::Call(L, argCount, resultCount, handlerIndex); // results or message
    if (status != 0)
    {
        ReportFailure(L, status);
        return 0;
    }
    return 1;
}

void SScriptEnv::ReportFailure(lua_State* thread, int status)
{
    char number[64];
    if (const char* text = SLuaGuard::ErrorText(thread, -1, number, sizeof(number)))
    {
        Print(text);
    }
    lua_State* L = m_luaState;
    if (status == LUA_ERRMEM && !SLuaGuard::IsRunning(L))
    {
        int top = lua_gettop(L);
        // What the failed call built is garbage now, and nothing collects it
        // before the next script allocates: free it at once.
        SLuaGuard::Run(
            L,
            [](lua_State* state, void*) -> int
            {
                lua_gc(state, LUA_GCCOLLECT, 0);
                return 0;
            },
            nullptr);
        lua_settop(L, top); // a failed collection's message goes
    }
}

int32_t SScriptEnv::Guarded(StackBody body, void* context, int argCount, int resultCount)
{
    lua_State* L = m_luaState;
    int base = lua_gettop(L) - argCount;
    if (SLuaGuard::IsRunning(L))
    {
        // Inside a script's call: an error belongs to it, as any binding's.
        int count = body(L, context);
        int first = lua_gettop(L) - count + 1;
        for (int i = 0; i < count && first + i != base + 1 + i; ++i)
        {
            lua_pushvalue(L, first + i);  // ... result
            lua_replace(L, base + 1 + i); // ...
        }
        lua_settop(L, base + (resultCount == LUA_MULTRET ? count : resultCount)); // results
        return 1;
    }
    if (!lua_checkstack(L, 2))
    {
        lua_settop(L, base); //
        return 0;
    }
    StackWork work{body, context};
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_stackWorkRef); // args run
    lua_insert(L, base + 1);                           // run args
    lua_pushlightuserdata(L, &work);                   // run args work
    lua_insert(L, base + 2);                           // run work args
    if (m_memory != nullptr)
    {
        m_memory->EnterEngineWork();
    }
    int status = lua_pcall(L, argCount + 1, resultCount, 0); // results or message
    if (m_memory != nullptr)
    {
        m_memory->LeaveEngineWork();
    }
    if (status != 0)
    {
        ReportFailure(L, status);
        lua_settop(L, base); //
        return 0;
    }
    return 1;
}

int32_t SScriptEnv::ConvertNumber(int32_t index)
{
    lua_State* L = m_luaState;
    if (!lua_checkstack(L, 1))
    {
        return 0;
    }
    if (index < 0 && index > LUA_REGISTRYINDEX)
    {
        index = lua_gettop(L) + index + 1;
    }
    lua_pushvalue(L, index); // ... number
    // The conversion makes a string: it may run the collector.
    if (!Guarded(
            [](lua_State* state, void*) -> int
            {
                lua_tostring(state, -1);
                return 1;
            },
            nullptr, 1, 1)) // ... [text]
    {
        return 0;
    }
    lua_replace(L, index); // ...
    return 1;
}

int32_t SScriptEnv::SetScriptLoader(IScriptLoader* loader)
{
    m_loader = loader;
    return 1;
}

int32_t SScriptEnv::CollectGarbage(int32_t n)
{
    if (!m_initialised)
    {
        return 0;
    }
    // A collection runs the finalisers of scripts' objects.
    return Guarded(
        [](lua_State* L, void* context) -> int
        {
            int32_t size = *static_cast<int32_t*>(context);
            lua_gc(L, size == -1 ? LUA_GCCOLLECT : LUA_GCSTEP, size == -1 ? 0 : size);
            return 0;
        },
        &n, 0, 0);
}

int32_t SScriptEnv::DumpStackOnNextCall()
{
    if (!m_initialised)
    {
        return 0;
    }
    if (IsDebuggerAttached())
    {
        return 1;
    }
    lua_sethook(m_luaState, DumpStackHook, LUA_MASKCALL, 0);
    return 1;
}
