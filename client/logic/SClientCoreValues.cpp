#include "client/logic/SClientCoreValues.h"

namespace
{
SOutput* g_clientLog = nullptr;
IScriptEnv* g_clientScriptEnv = nullptr;
SEfStatMgr* g_efStatMgr = nullptr;
STimeTaskScheduler* g_timeTaskScheduler = nullptr;
ILogicGraphic* g_logicGraphic = nullptr;
SHostWaitCallback g_hostWaitCallback = nullptr;
void* g_hostWaitData = nullptr;
ILogicCfgMgr* g_logicCfgMgr = nullptr;
} // namespace

SOutput* SGetClientLog()
{
    return g_clientLog;
}

void SSetClientLog(SOutput* log)
{
    g_clientLog = log;
}

IScriptEnv* SGetClientScriptEnv()
{
    return g_clientScriptEnv;
}

void SSetClientScriptEnv(IScriptEnv* env)
{
    g_clientScriptEnv = env;
}

SEfStatMgr* SGetEFStatMgr()
{
    return g_efStatMgr;
}

void SSetEFStatMgr(SEfStatMgr* statMgr)
{
    g_efStatMgr = statMgr;
}

STimeTaskScheduler* SGetTimeTaskScheduler()
{
    return g_timeTaskScheduler;
}

void SSetTimeTaskScheduler(STimeTaskScheduler* scheduler)
{
    g_timeTaskScheduler = scheduler;
}

ILogicGraphic* SGetLogicGraphic()
{
    return g_logicGraphic;
}

void SSetLogicGraphic(ILogicGraphic* graphic)
{
    g_logicGraphic = graphic;
}

SHostWaitCallback SGetHostWaitCallback()
{
    return g_hostWaitCallback;
}

void* SGetHostWaitData()
{
    return g_hostWaitData;
}

void SSetHostWaitCallback(SHostWaitCallback callback, void* data)
{
    g_hostWaitCallback = callback;
    g_hostWaitData = data;
}

ILogicCfgMgr* SGetLogicCfgMgr()
{
    return g_logicCfgMgr;
}

void SSetLogicCfgMgr(ILogicCfgMgr* registry)
{
    g_logicCfgMgr = registry;
}
