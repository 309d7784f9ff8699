#pragma once

// The process-wide values of the logic core that its parts reach through
// accessors. The core sets them when it starts and clears them when it ends;
// tests set them directly. None is owned here, and each is read and set on the
// logic thread only, except the connection counter (atomic, any thread).

#include <cstdint>

class ILogicCfgMgr;
class ILogicGraphic;
class IScriptEnv;
class SClientModules;
class SCommunication;
class SEfStatMgr;
class SMLZOCompressor;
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

/// The core's server communication, or null while no core exists (requests are refused then).
SCommunication* SGetCommunication();
/// Makes `communication` the core's server communication (null: none); not owned.
void SSetCommunication(SCommunication* communication);

/// The core's LZO compressor that unpacks containers, or null while none exists.
SMLZOCompressor* SGetLZOCompressor();
/// Makes `compressor` the core's LZO compressor (null: none); not owned.
void SSetLZOCompressor(SMLZOCompressor* compressor);

/// The core's logic module container, or null while no core exists.
SClientModules* SGetClientModules();
/// Makes `modules` the core's logic module container (null: none); not owned.
void SSetClientModules(SClientModules* modules);

/// The network state the host reported: 0 none, 1 Wi-Fi, 2 other (0 at start).
int32_t SGetCurNetState();
/// Stores the network state the host found.
void SSetCurNetState(int32_t state);

/// The number of open game server connections: up by one for each connection the login opens,
/// down by one whenever one is shut down. Any thread.
int32_t SGetConnectionCounter();
/// Adds `delta` to the connection counter atomically; returns the new count. Any thread.
int32_t SAddConnectionCounter(int32_t delta);

/// The frame's unix time: seconds of the calendar clock sampled at the start of the logic frame
/// (0 until first sampled).
uint32_t SUnixTimeStamp();
/// Samples the calendar clock (SGetTime) into the frame's unix time.
void SRefreshUnixTimeStamp();

/// The login module's state (10: in game). Test seam until the login module exists: it is the
/// value last given to SSetTestLoginState, 0 at start.
int32_t SGetLoginState();
/// Test seam: makes SGetLoginState answer `state`.
void SSetTestLoginState(int32_t state);
