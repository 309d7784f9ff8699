#include "engine/script/SLuaGuard.h"

#include <cstdio>

#include <lua.hpp>

#include "engine/script/SScriptMemory.h"

namespace
{
struct GuardedWork
{
    SLuaGuard::Body body;
    void* context;
};

// The protected frame: its only argument is the work.
int RunWork(lua_State* L)
{
    GuardedWork* work = static_cast<GuardedWork*>(lua_touserdata(L, 1));
    lua_settop(L, 0); //
    work->body(L, work->context);
    return 0;
}
} // namespace

int SLuaGuard::Run(lua_State* L, Body body, void* context)
{
    if (L == nullptr || body == nullptr)
    {
        return LUA_ERRRUN;
    }
    GuardedWork work{body, context};
    // lua_cpcall makes its closure and pushes its argument inside the
    // protection: nothing of it allocates outside. Its two slots are the
    // only room the call needs before its frame exists.
    if (!lua_checkstack(L, 2))
    {
        return LUA_ERRRUN;
    }
    SScriptMemory* memory = SScriptMemory::Of(L);
    if (memory != nullptr)
    {
        memory->EnterEngineWork();
    }
    int status = lua_cpcall(L, RunWork, &work); // [message]
    if (memory != nullptr)
    {
        memory->LeaveEngineWork();
    }
    return status;
}

int SLuaGuard::Call(lua_State* L, int argCount, int resultCount, int handlerIndex)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    int work = memory != nullptr ? memory->SuspendEngineWork() : 0;
    int status = lua_pcall(L, argCount, resultCount, handlerIndex); // results or message
    if (memory != nullptr)
    {
        memory->ResumeEngineWork(work);
    }
    return status;
}

int SLuaGuard::RunWithoutCollection(lua_State* L, Body body, void* context)
{
    if (L == nullptr)
    {
        return LUA_ERRRUN;
    }
    SScriptMemory* memory = SScriptMemory::Of(L);
    const int keepStopped = memory != nullptr && memory->IsCollectorStopped();
    lua_gc(L, LUA_GCSTOP, 0);
    int status = Run(L, body, context);
    if (!keepStopped)
    {
        lua_gc(L, LUA_GCRESTART, 0);
    }
    return status;
}

int SLuaGuard::IsRunning(lua_State* L)
{
    lua_Debug ar;
    return L != nullptr && lua_getstack(L, 0, &ar) ? 1 : 0;
}

const char* SLuaGuard::ErrorText(lua_State* L, int index, char* buffer, size_t size)
{
    int type = lua_type(L, index);
    if (type == LUA_TSTRING)
    {
        return lua_tostring(L, index);
    }
    if (type != LUA_TNUMBER || buffer == nullptr || size == 0)
    {
        return nullptr;
    }
    // Lua's own number format: converting in place would allocate a string.
    snprintf(buffer, size, LUA_NUMBER_FMT, lua_tonumber(L, index));
    return buffer;
}
