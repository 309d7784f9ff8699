#pragma once

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/SScriptCallHelper.h"

/// Calls OnLoginEvent.<name> with the arguments; nothing without the script environment or
/// the function.
template <class... Args> void RaiseLoginEvent(const char* name, Args... args)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr)
        return;
    SScriptCallHelper call(env, SScriptPath("OnLoginEvent", name), 0);
    if (call.IsPrepared() && call.PushArg(args...))
        call.Call();
}
