#include "client/logic/core/SC2SRPCCaller.h"

#include <cstring>

#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/SScriptEnv.h"

int32_t SPackRPCHead(const char* name, char* buffer, int32_t size)
{
    if (name == nullptr || buffer == nullptr || size < SRPC_HEAD_SIZE)
    {
        return -1;
    }
    uint32_t crc = SToCrc32(name, int32_t(strlen(name)));
    buffer[0] = 0;
    for (int i = 0; i < 4; ++i)
    {
        buffer[1 + i] = char(uint8_t(crc >> (8 * i)));
    }
    return SRPC_HEAD_SIZE;
}

namespace
{
// Whether `L` is a thread of the environment's Lua state (the main one or a
// coroutine): all threads of one state share its registry.
bool IsThreadOf(SScriptEnv* env, lua_State* L)
{
    lua_State* main = env->GetLuaState();
    return main != nullptr &&
           lua_topointer(main, LUA_REGISTRYINDEX) == lua_topointer(L, LUA_REGISTRYINDEX);
}

// The body of the four script functions: name, values... -> 1 or 0.
int CallServer(lua_State* L, const char* function, int32_t queued, int32_t timeout,
               int32_t requesting)
{
    // A state outside every environment is left untouched.
    SScriptEnv* env = SScriptEnv::FromLuaState(L);
    if (env == nullptr || !IsThreadOf(env, L))
    {
        SClientLogLine(std::string(function) +
                       " refused: the calling Lua state belongs to no script environment");
        return 0;
    }
    int top = lua_gettop(L);
    int32_t result = 0;
    // The values are read from the calling thread's own stack: a coroutine
    // has its arguments there, not on the environment's main stack.
    if (top >= 1 && lua_type(L, 1) == LUA_TSTRING)
    {
        // Nothing here has a destructor: a Lua error raised while packing
        // (out of memory) unwinds past it safely.
        SC2SRPCCaller<SRPC_SCRIPT_SIZE> caller(lua_tostring(L, 1));
        if (caller.PushScriptVals(L, 2, top - 1))
        {
            result = caller.DoCall(queued, timeout, requesting);
        }
    }
    lua_pushnumber(L, result); // ... result
    return 1;
}
} // namespace

int SCallSvr(lua_State* L)
{
    return CallServer(L, "SCallSvr", 0, 30000, 1);
}

int SCallSvrET(lua_State* L)
{
    return CallServer(L, "SCallSvrET", 1, 30000, 1);
}

int SCallSvrENT(lua_State* L)
{
    return CallServer(L, "SCallSvrENT", 1, -1, 1);
}

int SCallSvrSENT(lua_State* L)
{
    return CallServer(L, "SCallSvrSENT", 1, -1, 0);
}
