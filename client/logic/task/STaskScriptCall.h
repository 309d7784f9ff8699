#pragma once

#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "engine/script/SScriptCallHelper.h"

// The task system's calls into the scripts: `table.function(args...)` in the
// client environment (not as a method), each argument pushed by its type
// (unsigned ids and indexes as unsigned numbers, values as signed ones).
// Nothing is called without an environment or a function. Logic thread only.

/// Calls table.function(args...); 1 when the call ran, 0 when it could not be made or failed.
template <class... Args>
int32_t STaskCallScript(const char* table, const char* function, Args... args)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    SScriptCallHelper call(env, SScriptPath(table, function), 0);
    if (!call.IsPrepared() || !call.PushArg(args...))
        return 0;
    return call.Call();
}

/// The integer result of table.function(args...); 0 when the call cannot be made, fails or
/// gives no integer.
template <class... Args>
int32_t STaskCallScriptInt(const char* table, const char* function, Args... args)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    SScriptCallHelper call(env, SScriptPath(table, function), 0);
    if (!call.IsPrepared() || !call.PushArg(args...) || !call.Call())
        return 0;
    int32_t result = 0;
    if (!call.GetResult(result))
        return 0;
    return result;
}
