#pragma once

// The process-wide values of the logic core that its parts reach through
// accessors. The core sets them when it starts and clears them when it ends;
// tests set them directly. None is owned here, and each is read and set on the
// logic thread only, except the connection counter (atomic, any thread).

#include <cstdint>

class IAudioSystem;
class IClient;
class IGraphic;
class ILogicCfgMgr;
class ILogicGraphic;
class IScriptEnv;
class SClientModules;
class SCommunication;
class SEfStatMgr;
class SLogicMath;
class SBinaryPacker;
class SBinaryParser;
class SMLZOCompressor;
class SOutput;
class STimeTaskScheduler;
struct SVERSION;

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

/// The host's wait callback: called with its data pointer during long loads;
/// nonzero asks a waiting loop to go on, 0 to give up.
using SHostWaitCallback = int32_t (*)(void* data);

/// The host's wait callback, or null while the host gave none.
SHostWaitCallback SGetHostWaitCallback();
/// The data pointer the wait callback is called with.
void* SGetHostWaitData();
/// Makes `callback` with `data` the host's wait callback (null: none); neither is owned.
void SSetHostWaitCallback(SHostWaitCallback callback, void* data);

/// The host's flash callback: asks the host to flash its window (SGFlashWindow).
using SHostFlashCallback = void (*)();

/// The host's flash callback, or null while the host gave none.
SHostFlashCallback SGetHostFlashCallback();
/// Makes `callback` the host's flash callback (null: none).
void SSetHostFlashCallback(SHostFlashCallback callback);

/// The graphics facade the host gave the logic, or null while none is set.
IGraphic* SGetClientGraphic();
/// Makes `graphic` the logic's graphics facade (null: none); not owned.
void SSetClientGraphic(IGraphic* graphic);
/// The audio system the host gave the logic at start, or null while none is set.
IAudioSystem* SGetClientAudio();
/// Makes `audio` the logic's audio system (null: none); not owned.
void SSetClientAudio(IAudioSystem* audio);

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

/// The logic's shared packer of raw binary data, or null while none is set.
SBinaryPacker* SGetGBinaryPacker();
/// Makes `packer` the logic's shared packer (null: none); not owned.
void SSetGBinaryPacker(SBinaryPacker* packer);
/// The logic's shared parser of raw binary data, or null while none is set.
SBinaryParser* SGetGBinaryParser();
/// Makes `parser` the logic's shared parser (null: none); not owned.
void SSetGBinaryParser(SBinaryParser* parser);

/// The core's logic module container, or null while no core exists.
SClientModules* SGetClientModules();
/// Makes `modules` the core's logic module container (null: none); not owned.
void SSetClientModules(SClientModules* modules);
/// The login state (10: in game) of the container's login module; 0 while no container is set.
int32_t SGetLoginState();

/// The TCP client of the game server connection, or null while none runs.
IClient* SGetTcpClient();
/// Makes `client` the TCP client (null: none); not owned. Set before any login starts.
void SSetTcpClient(IClient* client);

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
/// (0 until first sampled). Any thread: the login's connect threads read it.
uint32_t SUnixTimeStamp();
/// Samples the calendar clock (SGetTime) into the frame's unix time.
void SRefreshUnixTimeStamp();

/// The application types (SGAppType).
constexpr int32_t TVK_APP_NORMAL = 0;
constexpr int32_t TVK_APP_TINY = 1;
constexpr int32_t TVK_APP_WEB = 2;
constexpr int32_t TVK_APP_PARSER = 3;

/// The application type, TVK_APP_NORMAL at start.
int32_t SGAppType();
/// Stores the application type (the core does it at creation).
void SSetAppType(int32_t type);
/// The device identifier text the host gave at creation ("" until then); it goes into the login
/// packets.
const char* SGetDeviceIdText();
/// Stores a copy of the device identifier text (null: "").
void SSetDeviceIdText(const char* text);
/// The push-notification device token the host gave at start-up ("" until then).
const char* SGetDeviceTokenText();
/// Stores a copy of the device token text (null: "").
void SSetDeviceTokenText(const char* text);
/// The device description text the core was given at start ("model|identifier|system
/// version"; "" until then).
const char* SGetDeviceDescText();
/// Stores a copy of the device description text (null: "").
void SSetDeviceDescText(const char* text);
/// 1 when the host reported a jailbroken device, else 0.
int32_t SGetJailbreakFlag();
/// Stores the jailbreak flag.
void SSetJailbreakFlag(int32_t flag);
/// The server-ad text (key SvrAd of ad.ini), "" when there is none.
const char* SGetSvrAdText();
/// Stores a copy of the server-ad text, cut to 255 characters (null: "").
void SSetSvrAdText(const char* text);
/// The installed version record itself (0.0.0.0 until read); a change through it is the version
/// the whole client sees from then on.
SVERSION* SGetCurVersionInfo();
/// Stores the installed version.
void SSetCurVersionInfo(uint32_t major, uint32_t minor, uint32_t revision, uint32_t build);

/// The editor host handed to the core at start-up, or null (the device host hands none). Logic
/// code only tests whether it exists.
void* SGetEditorHost();
/// Makes `host` the editor host (null: none); not owned.
void SSetEditorHost(void* host);

/// The logic math object the host gave the logic, or null while none is set.
SLogicMath* SGetMathUtil();
/// Makes `math` the logic math object (null: none); not owned.
void SSetMathUtil(SLogicMath* math);

/// The core's table of script-owned random seeds, or null while none exists.
int32_t* SGetRandomSeeds();
/// The number of seeds of the last table made (it stays when the table is freed).
int32_t SGetRandomSeedCount();
/// Makes `seeds` with `count` entries the core's seed table (null: none); the caller frees the
/// table it replaces.
void SSetRandomSeeds(int32_t* seeds, int32_t count);

/// The server's unix time as the player set keeps it, or 0 while no player set feeds it.
uint32_t SGetPlayerSetSvrTime();
/// Stores the server's unix time of the player set (0: none).
void SSetPlayerSetSvrTime(uint32_t seconds);

/// The host's report hook: sends the host's logs when the game asks for a report.
using SClientReportHook = void (*)();
/// The report hook, or null while the host gave none.
SClientReportHook SGetClientReportHook();
/// Makes `hook` the report hook (null: none).
void SSetClientReportHook(SClientReportHook hook);

/// The client core's stop test: non-zero once the core has begun to end the game (the long
/// waits of the logic thread give up then). 0 at start.
int32_t SIsGameEnding();
/// Sets (non-zero) or clears (0) the core's ending flag.
void SSetGameEnding(int32_t ending);
