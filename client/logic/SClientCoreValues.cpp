/*
 * Keeps the logic core's shared pointers and numbers in file-local variables behind getters and
 * setters. The pointer setters only overwrite: they free nothing and do not return the old value,
 * so code that replaces one for a while must read it first. A getter gives the bare pointer of
 * that moment, so callers test it for null, and whoever set it must clear it before the object
 * dies.
 */
#include "client/logic/SClientCoreValues.h"

#include <atomic>

#include "engine/base/STime.h"

namespace
{
// All start from constants, so the accessors answer null or 0 even during another file's static
// initialisation.
SOutput* g_clientLog = nullptr;
IScriptEnv* g_clientScriptEnv = nullptr;
SEfStatMgr* g_efStatMgr = nullptr;
STimeTaskScheduler* g_timeTaskScheduler = nullptr;
ILogicGraphic* g_logicGraphic = nullptr;
SHostWaitCallback g_hostWaitCallback = nullptr;
void* g_hostWaitData = nullptr;
ILogicCfgMgr* g_logicCfgMgr = nullptr;
SCommunication* g_communication = nullptr;
SMLZOCompressor* g_lzoCompressor = nullptr;
SClientModules* g_clientModules = nullptr;
int32_t g_curNetState = 0;
// Changed by the login's connect threads and by the logic thread.
std::atomic<int32_t> g_connectionCounter{0};
uint32_t g_unixTimeStamp = 0;
int32_t g_testLoginState = 0;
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

// Both are replaced in one call, so that a callback is not paired with the data of an earlier one.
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

SCommunication* SGetCommunication()
{
    return g_communication;
}

void SSetCommunication(SCommunication* communication)
{
    g_communication = communication;
}

SMLZOCompressor* SGetLZOCompressor()
{
    return g_lzoCompressor;
}

void SSetLZOCompressor(SMLZOCompressor* compressor)
{
    g_lzoCompressor = compressor;
}

SClientModules* SGetClientModules()
{
    return g_clientModules;
}

void SSetClientModules(SClientModules* modules)
{
    g_clientModules = modules;
}

int32_t SGetCurNetState()
{
    return g_curNetState;
}

void SSetCurNetState(int32_t state)
{
    g_curNetState = state;
}

int32_t SGetConnectionCounter()
{
    return g_connectionCounter.load();
}

// fetch_add returns the old count, so delta is added again: from 3 with -1 the result is 2. A
// separate load could already include another thread's change. Nothing stops the count at 0.
int32_t SAddConnectionCounter(int32_t delta)
{
    return g_connectionCounter.fetch_add(delta) + delta;
}

// The value stands still between refreshes, so code running in the same frame sees the same
// second.
uint32_t SUnixTimeStamp()
{
    return g_unixTimeStamp;
}

void SRefreshUnixTimeStamp()
{
    // The frame's time is an unsigned 32-bit count of seconds.
    g_unixTimeStamp = static_cast<uint32_t>(SGetTime());
}

int32_t SGetLoginState()
{
    return g_testLoginState;
}

void SSetTestLoginState(int32_t state)
{
    g_testLoginState = state;
}
