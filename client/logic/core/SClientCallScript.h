#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

// The logic's calls into its scripts: table.function, or with `self` set the method
// table:function, in the script environment the client core installed, each argument pushed by
// its type (SScriptPushTyped). A function the scripts do not define is skipped; a script error
// is printed by the environment. Logic thread only.

/// Pushes nothing more: the call takes its leading arguments alone.
struct SScriptNoMoreArgs
{
    int32_t operator()(IScriptEnv&) const { return 1; }
};

/// Pushes the packed values of `packed` after the arguments; nothing when it is null or empty.
struct SScriptPushPacked
{
    std::vector<char>* packed; // borrowed

    int32_t operator()(IScriptEnv& env) const
    {
        if (packed == nullptr || packed->empty())
            return 1;
        return env.PushPackedValues(
                   SSCRIPTPACKEDBUF{packed->data(), static_cast<int32_t>(packed->size())})
                   ? 1
                   : 0;
    }
};

/// Reads no results.
struct SScriptNoResults
{
    void operator()(SScriptCallHelper&) const {}
};

/// Calls table.function with `args`, then what `more(env)` pushes (0 from it stops the call);
/// after a call that ran, `results(call)` reads its results. 1 when the call ran; 0 without an
/// environment or a function, when a push fails or the script fails. Not timed.
template <class TMore, class TResults, class... Args>
int32_t SClientCallScriptUntimedWith(const char* table, const char* function, int32_t self,
                                     TMore more, TResults results, Args... args)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    SScriptCallHelper call(env, SScriptPath(table, function), self);
    if (!call.IsPrepared() || !call.PushArg(args...) || !more(*env) || !call.Call())
        return 0;
    results(call);
    return 1;
}

/// SClientCallScriptUntimedWith inside the profiling scope of script calls.
template <class TMore, class TResults, class... Args>
int32_t SClientCallScriptWith(const char* table, const char* function, int32_t self, TMore more,
                              TResults results, Args... args)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    return SClientCallScriptUntimedWith(table, function, self, more, results, args...);
}

/// Calls table.function(args...) outside the profiling scope (events the statistics do not
/// count as script work); 1 when it ran, 0 when it could not be made or failed.
template <class... Args>
int32_t SClientCallScriptUntimed(const char* table, const char* function, int32_t self,
                                 Args... args)
{
    return SClientCallScriptUntimedWith(table, function, self, SScriptNoMoreArgs(),
                                        SScriptNoResults(), args...);
}

/// Calls table.function(args...) inside the profiling scope of script calls; 1 when it ran, 0
/// when it could not be made or failed.
template <class... Args>
int32_t SClientCallScript(const char* table, const char* function, int32_t self, Args... args)
{
    return SClientCallScriptWith(table, function, self, SScriptNoMoreArgs(), SScriptNoResults(),
                                 args...);
}

/// As SClientCallScript; `*result` receives the first result when it is an integer (else it
/// keeps its value).
template <class... Args>
int32_t SClientCallScriptInt(int32_t* result, const char* table, const char* function, int32_t self,
                             Args... args)
{
    return SClientCallScriptWith(
        table, function, self, SScriptNoMoreArgs(),
        [result](SScriptCallHelper& call)
        {
            int32_t value = 0;
            if (call.GetResult(value))
                *result = value;
        },
        args...);
}

/// 1 when table.function exists in the logic's script environment.
inline int32_t SClientHasScript(const char* table, const char* function)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    SScriptCallHelper call(env, SScriptPath(table, function), 0);
    return call.IsPrepared();
}
