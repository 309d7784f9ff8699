#pragma once

#include <cstdint>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptPath.h"

/// One protected call of a script function, made on the caller's stack: finds
/// the function, takes typed arguments, calls it with the environment's error
/// handler, hands out typed results and, when destroyed, sets the Lua stack
/// top back to where it found it. Call objects made one inside another must be
/// destroyed in reverse order. Same thread as the environment.
class SScriptCallHelper
{
public:
    /// By dotted name ("A.B:c" passes A.B as self). The method flag is passed
    /// on to GetFunction; callers pass 0.
    SScriptCallHelper(IScriptEnv* env, const char* name, int32_t methodFlag);
    /// By path; with `self` set the table holding the function is the first
    /// argument.
    SScriptCallHelper(IScriptEnv* env, const SScriptPath& path, int32_t self);
    /// The value at stack `index`; with `self` set the value below it is the
    /// first argument.
    SScriptCallHelper(IScriptEnv* env, int32_t index, int32_t self);
    ~SScriptCallHelper();

    SScriptCallHelper(const SScriptCallHelper&) = delete;
    SScriptCallHelper& operator=(const SScriptCallHelper&) = delete;

    /// 1 when a function (a non-nil value) was found.
    int32_t IsPrepared() const { return m_prepared; }

    /// Pushes each argument by type (see SScriptPushTyped); 0 at the first
    /// push that fails, the arguments before it staying pushed.
    template <class... Args> int32_t PushArg(Args... args)
    {
        if (m_env == nullptr)
        {
            return 0;
        }
        return (SScriptPushTyped(*m_env, args) && ...) ? 1 : 0;
    }

    /// Runs the prepared call, keeping every result; 0 when unprepared or when
    /// the script fails (the error has been printed).
    int32_t Call();

    /// The stack index of result i (0-based); -1 when there is no such result.
    int32_t GetResultIndex(int32_t i) const;

    /// Reads results 0, 1, ... into the targets by type (int, unsigned int,
    /// const char*, std::string); 0 at the first missing or unconvertible one.
    /// A const char* result lives until this object is destroyed.
    template <class... Results> int32_t GetResult(Results&... results)
    {
        if (m_env == nullptr)
        {
            return 0;
        }
        int32_t i = 0;
        return (ReadResult(i++, results) && ...) ? 1 : 0;
    }

    /// The number of results of the last successful call.
    int32_t GetResultCount() const { return m_resultCount; }

private:
    template <class T> int32_t ReadResult(int32_t i, T& result)
    {
        int32_t index = GetResultIndex(i);
        return index < 0 ? 0 : SScriptReadTyped(*m_env, index, result);
    }

    void Prepare(int32_t found, int32_t self);

    IScriptEnv* m_env; // borrowed
    int32_t m_savedTop;
    int32_t m_funcIndex;
    int32_t m_prepared;
    int32_t m_resultCount;
};
