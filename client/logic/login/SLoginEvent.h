#pragma once

#include "client/logic/core/SClientCallScript.h"

/// Calls OnLoginEvent.<name> with the arguments (outside the profiling scope); nothing without
/// the script environment or the function.
template <class... Args> void RaiseLoginEvent(const char* name, Args... args)
{
    SClientCallScriptUntimed("OnLoginEvent", name, 0, args...);
}
