#pragma once

#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/SScriptCallHelper.h"

/// Raises the Lua event OnPlayerEvent.`event`(args...) in the client environment; 1 when the
/// handler ran, 0 without an environment or a handler, or when it failed. Logic thread only.
template <class... Args> int32_t SMovieRaisePlayerEvent(const char* event, Args... args)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    SScriptCallHelper call(env, SScriptPath("OnPlayerEvent", event), 0);
    if (!call.IsPrepared() || !call.PushArg(args...))
        return 0;
    return call.Call();
}

/// Calls G_CombatMgr:`method`() in the client environment; nothing without an environment or a
/// method. Logic thread only.
inline void SMovieCallCombatMgr(const char* method)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    SScriptCallHelper call(env, SScriptPath("G_CombatMgr", method), 1);
    if (call.IsPrepared())
        call.Call();
}
