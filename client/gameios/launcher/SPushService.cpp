#include "client/gameios/launcher/SPushService.h"

#include <lua.hpp>
#include <tolua++.h>

#include <cstdio>
#include <cstring>

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/PushOpen.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SConvert.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SLuaGuard.h"
#include "engine/script/SScriptCallHelper.h"
#include "platform/driver/IPlatformDriver.h"
#include "platform/driver/SPlatformLocalNotification.h"

namespace
{
constexpr const char* ENV_NAME = "SPush";
constexpr const char* DEFAULT_CHARSET = "gbk";
constexpr const char* LOG_FOLDER = "./push";
constexpr const char* LOG_PATH = "./push/sys.log";
constexpr const char* SETTINGS_PATH = "./gamesettings.ini";
constexpr const char* STRATEGY_SCRIPT = "push/pushstrategy.lua";

void SetText(char (&buffer)[SPushService::CHARSET_SIZE], const char* text)
{
    snprintf(buffer, sizeof(buffer), "%s", text);
}

// G_Push:Schedule() -> nothing; nothing is called when G_Push or its field is nil. A method the
// script stored on G_Push comes before the binding of that name; without one the binding calls
// itself until Lua's C-call limit ends the chain with an error.
int CallScheduleMethod(lua_State* L)
{
    lua_getglobal(L, "G_Push"); // G_Push
    if (lua_isnil(L, -1))
        return 0;
    lua_getfield(L, -1, "Schedule"); // G_Push Schedule
    if (lua_isnil(L, -1))
        return 0;
    lua_insert(L, -2); // Schedule G_Push
    lua_call(L, 1, 0); //
    return 0;
}
} // namespace

SPushService::SPushService(IPlatformDriver* driver, EnvMaker makeEnv)
    : m_driver(driver), m_makeEnv(makeEnv != nullptr ? makeEnv : &SCreateScriptEnv), m_printer(this)
{
    SetText(m_charset, DEFAULT_CHARSET);
}

SPushService::~SPushService()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_published.store(0);
    ReleaseState();
}

void SPushService::SetUpPushState(ILauncherHost* appDelegate)
{
    {
        // The main thread may be running the old state: it is taken away under the lock.
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_published.store(0);
        ReleaseState();
    }
    m_building = 1;
    SetText(m_charset, DEFAULT_CHARSET);
    std::string dataPath;
    if (CreateEnvironment())
        PublishGlobals();
    if (m_env != nullptr && EnterDataFolder(appDelegate, dataPath))
    {
        // The printer is the environment's from here on, so the script's prints and errors
        // reach the log while the build runs it.
        // The push folder is game data (its strategy script lives there): without it there is
        // nothing to log, and no file to make.
        m_log.reset(new SLog(SDirIsDirectory(LOG_FOLDER) != 0 ? LOG_PATH : "", 1));
        m_env->SetPrinter(&m_printer);
        ReadCharset();
        WriteLogLine("Service reloading..");
        RunStrategyScript(dataPath);
        WriteLogLine("Service reload done..");
    }
    Publish();
}

uint32_t SPushService::HasPushState()
{
    return m_published.load();
}

void SPushService::SchedulePush()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (m_published.load() != 0)
        Schedule();
}

void SPushService::Schedule()
{
    if (m_env == nullptr)
        return;
    // The look-up and the call run inside the protected call, so that an error of either (the
    // C-call limit among them) reaches the environment's error handler and the push log. The
    // function's closure is made inside a protected call too: making it may run a collection,
    // and so a script's finaliser.
    const int32_t top = m_env->GetTop();
    lua_State* L = m_env->GetLuaState();
    const int status = SLuaGuard::Run(
        L,
        [](lua_State* state, void* context) -> int
        {
            lua_pushcfunction(state, &CallScheduleMethod); // call
            SScriptCallHelper call(static_cast<IScriptEnv*>(context), -1, 0);
            call.Call();
            return 0;
        },
        m_env);
    char number[64];
    const char* error = status != 0 && m_env->GetTop() > top
                            ? SLuaGuard::ErrorText(L, -1, number, sizeof number)
                            : nullptr;
    if (error != nullptr)
    {
        m_env->Print(error); // to the push log, as a script's error
    }
    m_env->SetTop(top); // ...
}

void SPushService::TriggerNotify(const char* /*title*/, const char* text, int32_t fireTime,
                                 int32_t /*extra*/, int32_t repeatSeconds)
{
    SPlatformLocalNotification notification =
        MakeNotification(text, m_charset, fireTime, repeatSeconds, SGetTime());
    CallPlatform([notification](IPlatformDriver* driver)
                 { driver->ScheduleLocalNotification(notification); });
}

void SPushService::ClearNotify()
{
    CallPlatform([](IPlatformDriver* driver) { driver->CancelLocalNotifications(); });
}

void SPushService::WriteLogLine(const char* text)
{
    if (m_log == nullptr)
        return;
    m_log->WriteCString(text);
    m_log->EndLine(0);
}

SPlatformLocalNotification SPushService::MakeNotification(const char* text, const char* charset,
                                                          int32_t fireTime, int32_t repeatSeconds,
                                                          int64_t now)
{
    SPlatformLocalNotification notification;
    notification.fireTime = fireTime == 0 ? now : fireTime;
    if (repeatSeconds == DAY_SECONDS)
        notification.repeatInterval = SPlatformLocalNotification::REPEAT_DAY;
    else if (repeatSeconds == WEEK_SECONDS)
        notification.repeatInterval = SPlatformLocalNotification::REPEAT_WEEKDAY;
    else
        notification.repeatInterval = SPlatformLocalNotification::REPEAT_NONE;
    notification.systemTimeZone = 1;
    notification.badgeNumber = 1;
    notification.defaultSound = 1;
    notification.alertBody = ConvertNotifyText(text, charset);
    return notification;
}

std::string SPushService::ConvertNotifyText(const char* text, const char* charset)
{
    char buffer[NOTIFY_TEXT_SIZE];
    memset(buffer, 0, sizeof(buffer));
    if (text != nullptr)
    {
        // A failed conversion leaves what came before the failure: the conversion stops at a
        // whole character when the buffer is full or the input turns invalid (a code point past
        // U+10FFFF among them), so the kept part is valid UTF-8 and the last byte stays the
        // terminator.
        const size_t length = strlen(text);
        SConvertToUtf8(text, length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length),
                       buffer, sizeof(buffer), charset);
    }
    buffer[sizeof(buffer) - 1] = '\0';
    return std::string(buffer);
}

void SPushService::ReleaseState()
{
    if (m_env != nullptr)
        m_env->Release();
    m_env = nullptr;
    m_log.reset();
}

bool SPushService::CreateEnvironment()
{
    m_env = m_makeEnv(ENV_NAME);
    return m_env != nullptr;
}

void SPushService::PublishGlobals()
{
    lua_State* L = m_env->GetLuaState();
    tolua_open(L);
    tolua_push_open(L);
    // Each global only when the step before it succeeded.
    if (m_env->PushObject(SSCRIPTOBJARG(this, "SPushService")) != 0 && // G_Push
        m_env->SetGlobalByPath("G_Push") != 0 &&                       //
        m_env->PushInt(1) != 0)                                        // 1
        m_env->SetGlobalByPath("g_OSType");                            //
}

bool SPushService::EnterDataFolder(ILauncherHost* appDelegate, std::string& dataPath)
{
    if (appDelegate == nullptr)
        return false;
    dataPath = appDelegate->appDataPath();
    return !dataPath.empty() && SDirChange(dataPath.c_str()) != 0;
}

void SPushService::ReadCharset()
{
    SIniFile settings;
    if (settings.Load(SETTINGS_PATH) == 0)
        return;
    settings.ReadString("Game", "ResLang", DEFAULT_CHARSET, m_charset, sizeof(m_charset));
}

void SPushService::RunStrategyScript(const std::string& dataPath)
{
    const std::string path = dataPath + "/" + STRATEGY_SCRIPT;
    m_env->DoFile(path.c_str());
}

void SPushService::Publish()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_building = 0;
    m_published.store(1);
}

void SPushService::CallPlatform(std::function<void(IPlatformDriver*)> call)
{
    if (m_driver == nullptr)
        return;
    if (m_building == 0)
    {
        call(m_driver);
        return;
    }
    // Platform calls belong to the main thread; the build runs the script on the launcher
    // thread.
    IPlatformDriver* driver = m_driver;
    driver->Post([driver, call]() { call(driver); });
}
