#pragma once

// The process-wide values of the logic core that its parts reach through
// accessors. The core sets them when it starts and clears them when it ends;
// tests set them directly. None is owned here, and each is read and set on the
// logic thread only.

#include <cstdint>

class ILogicCfgMgr;
class ILogicGraphic;
class IScriptEnv;
class SEfStatMgr;
class SOutput;
class STimeTaskScheduler;

/// The client log, or null while none is set.
SOutput* SGetClientLog();
/// Makes `log` the client log (null: none); not owned.
void SSetClientLog(SOutput* log);

/// The logic's script environment "Client", or null while none exists.
IScriptEnv* SGetClientScriptEnv();
/// Makes `env` the logic's script environment (null: none); borrowed, no reference is taken.
void SSetClientScriptEnv(IScriptEnv* env);

/// The core's frame statistics, or null while no core exists.
SEfStatMgr* SGetEFStatMgr();
/// Makes `statMgr` the core's frame statistics (null: none); not owned.
void SSetEFStatMgr(SEfStatMgr* statMgr);

/// The core's tick scheduler, or null while no core exists.
STimeTaskScheduler* SGetTimeTaskScheduler();
/// Makes `scheduler` the core's tick scheduler (null: none); not owned.
void SSetTimeTaskScheduler(STimeTaskScheduler* scheduler);

/// The graphics calls of the logic, or null while no graphics facade is connected.
ILogicGraphic* SGetLogicGraphic();
/// Makes `graphic` the graphics calls of the logic (null: none); not owned.
void SSetLogicGraphic(ILogicGraphic* graphic);

/// The host's wait callback: called with its data pointer during long loads;
/// nonzero asks a waiting loop to go on, 0 to give up.
using SHostWaitCallback = int32_t (*)(void* data);

/// The host's wait callback, or null while the host gave none.
SHostWaitCallback SGetHostWaitCallback();
/// The data pointer the wait callback is called with.
void* SGetHostWaitData();
/// Makes `callback` with `data` the host's wait callback (null: none); neither is owned.
void SSetHostWaitCallback(SHostWaitCallback callback, void* data);

/// The process's configuration-table registry, or null while none exists.
ILogicCfgMgr* SGetLogicCfgMgr();
/// Makes `registry` the process's configuration-table registry (null: none); borrowed, no
/// reference is taken.
void SSetLogicCfgMgr(ILogicCfgMgr* registry);
