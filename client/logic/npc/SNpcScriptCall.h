#pragma once

#include <cstdint>

#include "client/logic/core/SClientCallScript.h"

// Script events of the NPC module: calls of table.function (with `self`, the
// method table:function) in the logic's script environment, inside the
// profiling scope of script calls. A function the scripts do not define is
// skipped; a script error is printed by the environment.

/// Calls the function with the arguments; 1 when it ran, 0 when it is missing or failed.
template <class... Args>
int32_t SNpcCallScript(const char* table, const char* function, int32_t self, Args... args)
{
    return SClientCallScript(table, function, self, args...);
}

/// As SNpcCallScript; `*result` receives the first integer result when there is one.
template <class... Args>
int32_t SNpcCallScriptInt(int32_t* result, const char* table, const char* function, int32_t self,
                          Args... args)
{
    return SClientCallScriptWith(
        table, function, self, SScriptNoMoreArgs(),
        [result](SScriptCallHelper& call) { call.GetResult(*result); }, args...);
}

/// 1 when table.function exists in the logic's script environment.
inline int32_t SNpcHasScript(const char* table, const char* function)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    SScriptCallHelper call(env, SScriptPath(table, function), 0);
    return call.IsPrepared();
}
