#pragma once

#include <cstdint>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

class IScriptEnv;
class SNpc;
class SSkill;

/// The logic module through which native code calls script functions by
/// number: the entries of the Lua table `UserFunc` of the logic's script
/// environment, defined by the user-function scripts its Init runs. Published
/// to Lua as `UserFuncMgr`. Logic thread only.
class SUserFuncMgr : public IClientLogicModule
{
public:
    /// Publishes the module as the global UserFuncMgr (type "SUserFuncMgr") of the logic's script
    /// environment, then runs "./scripts/userfunc/preload_c.lua" and "./scripts/userfunc/%d_c.lua"
    /// for 1 to the rows of "./settings/nativefunc.txt" less 2; 1, or 0 without an environment,
    /// when publishing fails or the preload script fails (a failing numbered script is skipped).
    int32_t Init() override;
    /// Does nothing.
    void UnInit() override {}
    /// Writes "SUserFuncMgr:8" and a line end; returns 8.
    uint32_t DumpMemory(SOutput* stream) override;

    /// Calls UserFunc[id](npc), the NPC typed "SNpc"; nothing when there is no environment,
    /// UserFunc is not a table, the entry is nil or an argument cannot be pushed. The stack is
    /// left as found.
    void CallUserFunc(int32_t id, SNpc* npc);
    /// Calls UserFunc[id](npc, skill, target), typed "SNpc", "SSkill" and "SNpc"; nothing as for
    /// CallUserFunc.
    void CallUserFunc3(int32_t id, SNpc* npc, SSkill* skill, SNpc* target);
};

/// Pushes UserFunc[id] of `env` (the value, possibly nil) for a call by stack index; 0, with the
/// stack as found, without an environment, when UserFunc is not a table or reading it fails.
int32_t SPushUserFunc(IScriptEnv* env, int32_t id);

/// Calls UserFunc[id] of the logic's script environment with the arguments, each pushed by its
/// type (SScriptPushTyped; objects as SSCRIPTOBJARG); nothing when there is no environment,
/// UserFunc is not a table, the entry is nil or an argument cannot be pushed. The stack is left
/// as found.
template <class... Args> void SCallUserFunc(int32_t id, Args... args)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr || env->GetLuaState() == nullptr)
    {
        return;
    }
    int32_t top = env->GetTop();
    if (SPushUserFunc(env, id)) // value
    {
        SScriptCallHelper call(env, -1, 0);
        // A call with an argument missing would hand the function wrong objects.
        if (call.IsPrepared() && call.PushArg(args...))
        {
            call.Call();
        }
    }
    env->SetTop(top); //
}

/// The user-function module of the core's container, or null while no container is set.
SUserFuncMgr* SGetUserFuncMgr();
