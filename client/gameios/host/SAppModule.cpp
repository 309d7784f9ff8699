#include "client/gameios/host/SAppModule.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <tolua++.h>

#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/transfer/IUpload.h"
#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/transfer/SUpload.h"
#include "client/logic/assembly/SClientCoreFuncs.h"
#include "client/logic/core/SClient.h"
#include "engine/base/system/SDir.h"
#include "engine/script/SScriptSandbox.h"
#include "engine/script/SToluaSupport.h"
#include "platform/device/SPlatformAdvertisingId.h"
#include "platform/device/SPlatformBundle.h"

// Each binding checks its arguments first and raises the binding error there (tolua_error
// does not return), so that no object with a destructor is alive when it unwinds.
namespace
{
// The result of SGetHostIP, shared by every call (main thread only).
char g_hostIP[256];

// Raises "#ferror in function '<name>'." with the failed check's record.
int Fail(lua_State* L, const char* message, tolua_Error* error)
{
    tolua_error(L, message, error);
    return 0;
}

// 1 when nothing follows the `count` declared arguments.
int NoMore(lua_State* L, int count, tolua_Error* error)
{
    return tolua_isnoobj(L, count + 1, error);
}

SAppDelegate* Delegate()
{
    return SAppDelegate::sharedInstance();
}

// The text pushed as a Lua string; an absent one (null) as nil.
int PushText(lua_State* L, const char* text)
{
    tolua_pushstring(L, text); // text or nil
    return 1;
}

int PushNumber(lua_State* L, double value)
{
    tolua_pushnumber(L, value); // value
    return 1;
}

// SApp.SGetHostIP(name) -> text: the first IPv4 address of the name, else the name itself.
int SGetHostIP(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isstring(L, 1, 0, &error) || !NoMore(L, 1, &error))
        return Fail(L, "#ferror in function 'SGetHostIP'.", &error);
    const char* name = tolua_tostring(L, 1, nullptr);
    if (name != nullptr && ::SGetHostIP(name, g_hostIP, sizeof(g_hostIP)) != 0)
        return PushText(L, g_hostIP);
    return PushText(L, name);
}

// SApp.SGetUDID() -> text.
int SGetUDID(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'SGetUDID'.", &error);
    SAppDelegate* delegate = Delegate();
    return PushText(L, delegate != nullptr ? delegate->udid().c_str() : "");
}

// 1 when the text fits a transfer record's 256-byte field with its terminator.
uint32_t FitsField(const char* text)
{
    return std::strlen(text) <= SAppModule::MAX_TEXT_BYTES ? 1 : 0;
}

void Upload(const char* path, const char* url)
{
    if (path == nullptr || url == nullptr || SDirIsExist(path) == 0)
        return;
    if (FitsField(path) == 0 || FitsField(url) == 0)
        return;
    IUpload* upload = SCreateUpload();
    if (upload == nullptr)
        return;
    if (SIOSApp* app = g_App.load())
    {
        upload->Init(&app->m_Log);
        SUTaskInfo task{};
        std::memcpy(task.url, url, std::strlen(url) + 1);
        std::memcpy(task.path, path, std::strlen(path) + 1);
        if (upload->BlockUpload(&task, 1) == 0)
            app->m_Log.Printf("Upload failed path:%s URL:%s", path, url);
    }
    upload->Release();
}

// SApp.SUploadPath(path, url): sends the local file to the URL and waits for the end.
int SUploadPath(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isstring(L, 1, 0, &error) || !tolua_isstring(L, 2, 0, &error) ||
        !NoMore(L, 2, &error))
        return Fail(L, "#ferror in function 'SUploadPath'.", &error);
    Upload(tolua_tostring(L, 1, nullptr), tolua_tostring(L, 2, nullptr));
    return 0;
}

// Makes the folders of `path` (the part up to its last '/') that are missing.
void MakeFolders(const char* path)
{
    char folder[SAppModule::MAX_TEXT_BYTES + 1];
    std::memcpy(folder, path, std::strlen(path) + 1);
    char* slash = std::strrchr(folder, '/');
    if (slash == nullptr)
        return;
    slash[1] = '\0';
    if (SDirIsExist(folder) == 0)
        SDirCreate(folder, 0);
}

void Download(const char* url, const char* path)
{
    SIOSApp* app = g_App.load();
    if (url == nullptr || path == nullptr || app == nullptr)
        return;
    if (FitsField(url) == 0 || FitsField(path) == 0)
        return;
    MakeFolders(path);
    IDownload* download = SCreateDownload();
    if (download == nullptr)
        return;
    if (download->Init(&app->m_Log) != 0)
    {
        SDTaskInfo task{};
        std::memcpy(task.url, url, std::strlen(url) + 1);
        std::memcpy(task.path, path, std::strlen(path) + 1);
        task.crc = 0;
        task.size = 0;
        if (download->BlockDownload(&task, 1) == 0)
            app->m_Log.Printf("%sdownload failed..", url);
    }
    download->Release();
}

// SApp.SDownloadPath(url, path): fetches the URL into the path and waits for the end.
int SDownloadPath(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isstring(L, 1, 0, &error) || !tolua_isstring(L, 2, 0, &error) ||
        !NoMore(L, 2, &error))
        return Fail(L, "#ferror in function 'SDownloadPath'.", &error);
    Download(tolua_tostring(L, 1, nullptr), tolua_tostring(L, 2, nullptr));
    return 0;
}

// SApp.SEnableEFStat(on): the host's statistics switch.
int SEnableEFStat(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isnumber(L, 1, 0, &error) || !NoMore(L, 1, &error))
        return Fail(L, "#ferror in function 'SEnableEFStat'.", &error);
    const uint32_t on = SToluaToUInt32(tolua_tonumber(L, 1, 0));
    if (SIOSApp* app = g_App.load())
        app->m_bStatEnabled.store(on);
    return 0;
}

// The three peak readers: the peak as a signed 32-bit number, 0 without a host.
int PushPeak(lua_State* L, const char* message, STimeRecorder SIOSApp::*recorder)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, message, &error);
    SIOSApp* app = g_App.load();
    return PushNumber(L, app != nullptr ? static_cast<int32_t>((app->*recorder).GetMax()) : 0);
}

int GetGraphicTime(lua_State* L)
{
    return PushPeak(L, "#ferror in function 'GetGraphicTime'.", &SIOSApp::m_GraphicTime);
}

int GetLogicTime(lua_State* L)
{
    return PushPeak(L, "#ferror in function 'GetLogicTime'.", &SIOSApp::m_LogicTime);
}

// SApp.GetUITime() -> the larger of the UI step's and the input event's peaks.
int GetUITime(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetUITime'.", &error);
    SIOSApp* app = g_App.load();
    if (app == nullptr)
        return PushNumber(L, 0);
    const uint32_t ui = app->m_UITime.GetMax();
    const uint32_t key = app->m_KeyTime.GetMax();
    return PushNumber(L, ui > key ? ui : key);
}

// SApp.GetADID() -> the advertising identifier on a system above 6, else "".
int GetADID(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetADID'.", &error);
    SAppDelegate* delegate = Delegate();
    std::string identifier;
    // The identifier is kept in the user root, which only the delegate knows.
    if (delegate != nullptr && !delegate->userRoot().empty() &&
        std::strtof(delegate->curOSVersion().c_str(), nullptr) > 6.0f)
        SPlatformAdvertisingId::Get(delegate->userRoot(), &identifier);
    return PushText(L, identifier.c_str());
}

// SApp.GetMac() -> the hardware address, "" without a delegate, nil when it cannot be read.
int GetMac(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetMac'.", &error);
    SAppDelegate* delegate = Delegate();
    if (delegate == nullptr)
        return PushText(L, "");
    const std::string address = delegate->macaddress();
    return PushText(L, address.empty() ? nullptr : address.c_str());
}

// SApp.GetLocalIP() -> the dotted IPv4 address of the network interface, or "error".
int GetLocalIP(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetLocalIP'.", &error);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return PushText(L, "error");
    const std::string address = SAppModule::PickLocalIP(list);
    freeifaddrs(list);
    return PushText(L, address.c_str());
}

// The bundle's information text of `key`: "" without an information file, nil without the key.
int PushBundleValue(lua_State* L, uint32_t version)
{
    SAppDelegate* delegate = Delegate();
    SPlatformBundle bundle;
    if (delegate == nullptr || bundle.Load(delegate->options().Bundle, nullptr) == 0)
        return PushText(L, "");
    if (version != 0)
        return PushText(L, bundle.HasVersion() != 0 ? bundle.GetVersion().c_str() : nullptr);
    return PushText(L, bundle.HasIdentifier() != 0 ? bundle.GetIdentifier().c_str() : nullptr);
}

int GetPackageName(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetPackageName'.", &error);
    return PushBundleValue(L, 0);
}

int GetVersionName(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetVersionName'.", &error);
    return PushBundleValue(L, 1);
}

int GetOSVersion(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetOSVersion'.", &error);
    SAppDelegate* delegate = Delegate();
    return PushText(L, delegate != nullptr ? delegate->curOSVersion().c_str() : "");
}

// SApp.GetTotalMem() -> the size in bytes of the file system of the application's data.
int GetTotalMem(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetTotalMem'.", &error);
    SAppDelegate* delegate = Delegate();
    struct statvfs info;
    if (delegate == nullptr || statvfs(delegate->appDataPath().c_str(), &info) != 0)
        return PushNumber(L, 0);
    // 64-bit product: a disk of 4 GiB or more must not wrap.
    const uint64_t bytes = static_cast<uint64_t>(info.f_frsize) * info.f_blocks;
    return PushNumber(L, static_cast<double>(bytes));
}

int GetDataPath(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetDataPath'.", &error);
    SAppDelegate* delegate = Delegate();
    return PushText(L, delegate != nullptr ? delegate->appDataPath().c_str() : nullptr);
}

int GetNetState(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'GetNetState'.", &error);
    SAppDelegate* delegate = Delegate();
    return PushNumber(L, delegate != nullptr ? delegate->netState() : 0);
}

// SApp.SEndRun(status, delayMs, cause): the run ends with that status once what the application
// shows now is on screen and has stayed there delayMs (the sample's way of ending once it has
// shown what it came to show); a failure's cause, when given, is said on standard error at the
// end as one line.
int SEndRun(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isnumber(L, 1, 0, &error) || !tolua_isnumber(L, 2, 1, &error) ||
        !tolua_isstring(L, 3, 1, &error) || !NoMore(L, 3, &error))
        return Fail(L, "#ferror in function 'SEndRun'.", &error);
    const double status = tolua_tonumber(L, 1, 0);
    const double delay = tolua_tonumber(L, 2, 0);
    // A status out of range counts as a failure; a delay is bounded to the longest.
    const int32_t kept = status >= 0.0 && status <= 125.0 ? static_cast<int32_t>(status) : 1;
    constexpr double LONGEST = static_cast<double>(SAppDelegate::END_RUN_MAX_DELAY_MS);
    const uint32_t delayMs = !(delay > 0.0)    ? 0
                             : delay < LONGEST ? static_cast<uint32_t>(delay)
                                               : SAppDelegate::END_RUN_MAX_DELAY_MS;
    const char* cause = tolua_tostring(L, 3, "");
    if (SAppDelegate* delegate = Delegate())
        delegate->endRunLater(kept, delayMs, cause != nullptr ? cause : "");
    return 0;
}

// SApp.SGetExitWaiting(): the kind of the client core's ordered exit that waits for the server's
// answer to its logout, 0 while none waits: the sample's way of knowing that the server ended its
// game (message 10) before the game is left.
int GetExitWaiting(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'SGetExitWaiting'.", &error);
    return PushNumber(L, SGetExitWaiting());
}

// The delegate the host keeps, or null without a host.
SAppDelegate* HostDelegate()
{
    SIOSApp* app = g_App.load();
    return app != nullptr ? app->m_pDelegate : nullptr;
}

int FetchBatteryP(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'FetchBatteryP'.", &error);
    SAppDelegate* delegate = HostDelegate();
    return PushNumber(L, delegate != nullptr ? delegate->batteryP() : 100);
}

int FetchBatteryStatus(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'FetchBatteryStatus'.", &error);
    SAppDelegate* delegate = HostDelegate();
    return PushNumber(L, delegate != nullptr ? delegate->batteryStatus() : 0);
}

int FetchBatteryTemperature(lua_State* L)
{
    tolua_Error error;
    if (!NoMore(L, 0, &error))
        return Fail(L, "#ferror in function 'FetchBatteryTemperature'.", &error);
    return PushNumber(L, 0);
}
} // namespace

void SAppModule::Open(lua_State* state)
{
    if (state == nullptr)
        return;
    tolua_open(state);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr); // globals
    tolua_module(state, "SApp", 0);
    tolua_beginmodule(state, "SApp"); // globals, SApp
    tolua_function(state, "SGetHostIP", &SGetHostIP);
    tolua_function(state, "SGetUDID", &SGetUDID);
    tolua_function(state, "SUploadPath", &SUploadPath);
    tolua_function(state, "SDownloadPath", &SDownloadPath);
    tolua_function(state, "SEnableEFStat", &SEnableEFStat);
    tolua_function(state, "GetGraphicTime", &GetGraphicTime);
    tolua_function(state, "GetUITime", &GetUITime);
    tolua_function(state, "GetLogicTime", &GetLogicTime);
    tolua_function(state, "GetADID", &GetADID);
    tolua_function(state, "GetMac", &GetMac);
    tolua_function(state, "GetLocalIP", &GetLocalIP);
    tolua_function(state, "GetPackageName", &GetPackageName);
    tolua_function(state, "GetVersionName", &GetVersionName);
    tolua_function(state, "GetOSVersion", &GetOSVersion);
    tolua_function(state, "GetTotalMem", &GetTotalMem);
    tolua_function(state, "GetDataPath", &GetDataPath);
    tolua_function(state, "GetNetState", &GetNetState);
    tolua_function(state, "FetchBatteryP", &FetchBatteryP);
    tolua_function(state, "FetchBatteryStatus", &FetchBatteryStatus);
    tolua_function(state, "FetchBatteryTemperature", &FetchBatteryTemperature);
    tolua_function(state, "SEndRun", &SEndRun);
    tolua_function(state, "SGetExitWaiting", &GetExitWaiting);
    // A script uploads and downloads only files inside the application's folders.
    SScriptSandbox::ConfineFunction(state, -1, "SUploadPath");
    SScriptSandbox::ConfineFunction(state, -1, "SDownloadPath", 2);
    tolua_endmodule(state); // globals
    tolua_endmodule(state); // (as found)
}

std::string SAppModule::PickLocalIP(const ifaddrs* list)
{
    const char* name = nullptr;
    for (const ifaddrs* entry = list; entry != nullptr && name == nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_name != nullptr && (entry->ifa_flags & IFF_UP) != 0 &&
            (entry->ifa_flags & IFF_LOOPBACK) == 0)
            name = entry->ifa_name;
    }
    std::string result = "error";
    if (name == nullptr)
        return result;
    // Every IPv4 entry of that interface replaces the one before: the last one listed wins.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            entry->ifa_name == nullptr || std::strcmp(entry->ifa_name, name) != 0)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) != nullptr)
            result = text;
    }
    return result;
}
