#pragma once

// The process-wide values of the logic core that its parts reach through
// accessors. The core sets them when it starts and clears them when it ends;
// tests set them directly. None is owned here, and each is read and set on the
// logic thread only.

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
