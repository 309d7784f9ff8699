/*
 * Keeps the logic core's shared objects, host callbacks and plain values in file-local variables,
 * which other code can reach only through the getter and setter pairs below. A setter for an
 * object stores just the pointer and neither frees nor releases the one it replaces, so whoever
 * owns an object must set null before destroying it, or the getter hands out a dangling pointer.
 * Texts are the exception: they are copied into strings held here. Only the connection counter and
 * the sampled time are atomic; the other values have no locking and rely on being used from one
 * thread.
 */
#include "client/logic/core/SClientCoreValues.h"

#include <atomic>
#include <string>

#include "client/logic/core/SLogicEnv.h"
#include "engine/base/system/STime.h"
#include "engine/base/system/SVERSION.h"

namespace
{
// Constant initialisers put these pointers at null before any code runs, so a getter called ahead
// of its setter returns null rather than garbage.
SOutput* g_clientLog = nullptr;
IScriptEnv* g_clientScriptEnv = nullptr;
SEfStatMgr* g_efStatMgr = nullptr;
STimeTaskScheduler* g_timeTaskScheduler = nullptr;
SHostWaitCallback g_hostWaitCallback = nullptr;
void* g_hostWaitData = nullptr;
SHostFlashCallback g_hostFlashCallback = nullptr;
IGraphic* g_clientGraphic = nullptr;
IAudioSystem* g_clientAudio = nullptr;
ILogicCfgMgr* g_logicCfgMgr = nullptr;
SCommunication* g_communication = nullptr;
SMLZOCompressor* g_lzoCompressor = nullptr;
SBinaryPacker* g_binaryPacker = nullptr;
SBinaryParser* g_binaryParser = nullptr;
SClientModules* g_clientModules = nullptr;
IClient* g_tcpClient = nullptr;
int32_t g_curNetState = 0;
// Changed by the login's connect threads and by the logic thread.
std::atomic<int32_t> g_connectionCounter{0};
// Sampled by the logic thread, read by the login's connect threads as well.
std::atomic<uint32_t> g_unixTimeStamp{0};
SLogicMath* g_mathUtil = nullptr;
void* g_editorHost = nullptr;
int32_t* g_randomSeeds = nullptr;
int32_t g_randomSeedCount = 0;
uint32_t g_playerSetSvrTime = 0;
int32_t g_appType = TVK_APP_NORMAL;
std::string g_deviceIdText;
std::string g_deviceTokenText;
std::string g_deviceDescText;
int32_t g_jailbreakFlag = 0;
std::string g_svrAdText;
SVERSION g_curVersion = {};
// The longest server-ad text kept.
constexpr size_t SVRAD_MAX = 255;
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

// Has no variable or setter here: the pointer is read from the logic environment on each call, so
// a change made there shows at the next call.
ILogicGraphic* SGetLogicGraphic()
{
    return SLogicEnv::Get().logicGraphic;
}

SHostWaitCallback SGetHostWaitCallback()
{
    return g_hostWaitCallback;
}

void* SGetHostWaitData()
{
    return g_hostWaitData;
}

// The callback and its data are two separate plain stores, so a reader on another thread could
// pair a new callback with old data.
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

SBinaryPacker* SGetGBinaryPacker()
{
    return g_binaryPacker;
}

void SSetGBinaryPacker(SBinaryPacker* packer)
{
    g_binaryPacker = packer;
}

SBinaryParser* SGetGBinaryParser()
{
    return g_binaryParser;
}

void SSetGBinaryParser(SBinaryParser* parser)
{
    g_binaryParser = parser;
}

SClientModules* SGetClientModules()
{
    return g_clientModules;
}

void SSetClientModules(SClientModules* modules)
{
    g_clientModules = modules;
}

IClient* SGetTcpClient()
{
    return g_tcpClient;
}

void SSetTcpClient(IClient* client)
{
    g_tcpClient = client;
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

// fetch_add returns the count from before the addition, so delta is added once more: at 2 with
// delta -1 it returns 2 and the result is 1. A separate load afterwards could already include
// another thread's change.
int32_t SAddConnectionCounter(int32_t delta)
{
    return g_connectionCounter.fetch_add(delta) + delta;
}

// The acquire load pairs with the release store in SRefreshUnixTimeStamp.
uint32_t SUnixTimeStamp()
{
    return g_unixTimeStamp.load(std::memory_order_acquire);
}

void SRefreshUnixTimeStamp()
{
    // The frame's time is an unsigned 32-bit count of seconds.
    g_unixTimeStamp.store(static_cast<uint32_t>(SGetTime()), std::memory_order_release);
}

void* SGetEditorHost()
{
    return g_editorHost;
}

void SSetEditorHost(void* host)
{
    g_editorHost = host;
}

SLogicMath* SGetMathUtil()
{
    return g_mathUtil;
}

void SSetMathUtil(SLogicMath* math)
{
    g_mathUtil = math;
}

int32_t* SGetRandomSeeds()
{
    return g_randomSeeds;
}

int32_t SGetRandomSeedCount()
{
    return g_randomSeedCount;
}

// The count is stored as given even when seeds is null, so test the pointer, not the count, before
// indexing. The old pointer is lost here; fetch it first if the table still has to be freed.
void SSetRandomSeeds(int32_t* seeds, int32_t count)
{
    g_randomSeeds = seeds;
    g_randomSeedCount = count;
}

uint32_t SGetPlayerSetSvrTime()
{
    return g_playerSetSvrTime;
}

void SSetPlayerSetSvrTime(uint32_t seconds)
{
    g_playerSetSvrTime = seconds;
}

int32_t SGAppType()
{
    return g_appType;
}

void SSetAppType(int32_t type)
{
    g_appType = type;
}

// The pointer leads into the stored string and holds only until the text is next set; copy it to
// keep it longer. The other text getters work the same way.
const char* SGetDeviceIdText()
{
    return g_deviceIdText.c_str();
}

// Null is turned into an empty text first because assigning a null pointer to a std::string is
// undefined behaviour.
void SSetDeviceIdText(const char* text)
{
    g_deviceIdText = text != nullptr ? text : "";
}

const char* SGetDeviceTokenText()
{
    return g_deviceTokenText.c_str();
}

void SSetDeviceTokenText(const char* text)
{
    g_deviceTokenText = text != nullptr ? text : "";
}

const char* SGetDeviceDescText()
{
    return g_deviceDescText.c_str();
}

void SSetDeviceDescText(const char* text)
{
    g_deviceDescText = text != nullptr ? text : "";
}

int32_t SGetJailbreakFlag()
{
    return g_jailbreakFlag;
}

// Stored unchanged, unlike the ending flag: a 2 set here reads back as 2.
void SSetJailbreakFlag(int32_t flag)
{
    g_jailbreakFlag = flag;
}

const char* SGetSvrAdText()
{
    return g_svrAdText.c_str();
}

// The limit counts bytes, not characters: a 300-byte text keeps its first 255, and a multi-byte
// character at the cut may be split.
void SSetSvrAdText(const char* text)
{
    g_svrAdText = text != nullptr ? std::string(text).substr(0, SVRAD_MAX) : "";
}

SVERSION* SGetCurVersionInfo()
{
    return &g_curVersion;
}

void SSetCurVersionInfo(uint32_t major, uint32_t minor, uint32_t revision, uint32_t build)
{
    g_curVersion.Major = major;
    g_curVersion.Minor = minor;
    g_curVersion.Revision = revision;
    g_curVersion.Build = build;
}

namespace
{
SClientReportHook g_reportHook = nullptr;
} // namespace

SClientReportHook SGetClientReportHook()
{
    return g_reportHook;
}

void SSetClientReportHook(SClientReportHook hook)
{
    g_reportHook = hook;
}

namespace
{
int32_t g_gameEnding = 0;
} // namespace

int32_t SIsGameEnding()
{
    return g_gameEnding;
}

// Any non-zero value is reduced to 1, so -5 reads back as 1.
void SSetGameEnding(int32_t ending)
{
    g_gameEnding = ending != 0 ? 1 : 0;
}

SHostFlashCallback SGetHostFlashCallback()
{
    return g_hostFlashCallback;
}

void SSetHostFlashCallback(SHostFlashCallback callback)
{
    g_hostFlashCallback = callback;
}

IGraphic* SGetClientGraphic()
{
    return g_clientGraphic;
}

void SSetClientGraphic(IGraphic* graphic)
{
    g_clientGraphic = graphic;
}

IAudioSystem* SGetClientAudio()
{
    return g_clientAudio;
}

void SSetClientAudio(IAudioSystem* audio)
{
    g_clientAudio = audio;
}
