// The update check of the launcher thread: the configuration refresh, the version check with the
// update server, and the resource update followed event by event.
#include "client/gameios/launcher/SIOSLauncher.h"

#include <algorithm>
#include <cstdio>

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/SLauncherDumpUpload.h"
#include "client/gameios/launcher/SLauncherUpdateCtx.h"
#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/updater/IAutoUpdater.h"
#include "client/gameios/updater/SUpdateAppInfo.h"
#include "client/gameios/updater/SUpdateVersion.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SSleep.h"
#include "platform/console/SConsole.h"

namespace
{
// What the version check decides.
constexpr int32_t DECIDE_UPDATE = 1; // update the resources
constexpr int32_t DECIDE_NONE = 2;   // nothing to update (also when the check failed)
constexpr int32_t DECIDE_APP = 3;    // the application itself must be updated

// The smallest download, in KB, that the player is told of before it starts; up to the MB limit
// the notice counts KB, beyond it MB.
constexpr uint32_t NOTICE_MIN_KB = 11;
constexpr uint32_t NOTICE_MAX_KB = 1023;
// The most stages the small counter shows.
constexpr int32_t MAX_STAGES = 3;

// An event handler's verdict: go on polling, or end PrepareUpdate with false or true.
constexpr int32_t EVENT_GO_ON = -1;
constexpr int32_t EVENT_FALSE = 0;
constexpr int32_t EVENT_TRUE = 1;

// Why the game does not start after the updater installed a new application.
constexpr const char* SELF_UPDATED =
    "a new version of the application was installed: start it again";

// Integer division and remainder where a zero divisor gives 0.
int64_t Div(int64_t a, int64_t b)
{
    return b == 0 ? 0 : a / b;
}

int64_t Mod(int64_t a, int64_t b)
{
    return b == 0 ? 0 : a % b;
}

// The kind of the one conversion of a printf format ('d' for an int, 'f' for a double), or 0
// when the format holds no conversion, more than one, or one of another type.
char ConversionOf(const std::string& format)
{
    char kind = 0;
    for (size_t at = 0; at < format.size(); ++at)
    {
        if (format[at] != '%')
            continue;
        ++at;
        if (at < format.size() && format[at] == '%')
            continue;
        while (at < format.size() && std::string("-+ #0").find(format[at]) != std::string::npos)
            ++at;
        while (at < format.size() &&
               ((format[at] >= '0' && format[at] <= '9') || format[at] == '.'))
            ++at;
        if (at >= format.size() || kind != 0)
            return 0;
        const char conversion = format[at];
        if (conversion == 'd' || conversion == 'i')
            kind = 'd';
        else if (std::string("fFeEgG").find(conversion) != std::string::npos)
            kind = 'f';
        else
            return 0;
    }
    return kind;
}

// The localized notice formatted with the download's size. The format comes from the bundle's
// string table: one whose conversion does not take the value is shown as it stands.
std::string FormatNotice(const std::string& format, int32_t kb, double mb, bool inMb)
{
    char text[SLauncherMsg::TEXT_SIZE] = {};
    const char kind = ConversionOf(format);
    if (kind == 'd' && !inMb)
        std::snprintf(text, sizeof(text), format.c_str(), kb);
    else if (kind == 'f' && inMb)
        std::snprintf(text, sizeof(text), format.c_str(), mb);
    else
        return format;
    return text;
}

// Reads "%d.%d.%d.%d"; the numbers not found stay 0.
SVERSION ParseVersion(const char* text)
{
    int32_t parts[4] = {};
    std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    return SVERSION{static_cast<uint32_t>(parts[0]), static_cast<uint32_t>(parts[1]),
                    static_cast<uint32_t>(parts[2]), static_cast<uint32_t>(parts[3])};
}

} // namespace

std::atomic<int32_t> SIOSLauncher::s_showHiddenServer{0};

int32_t SIOSLauncher::ShowHiddenServer()
{
    return s_showHiddenServer.load();
}

int32_t SIOSLauncher::UploadDump()
{
    if (m_appDelegate == nullptr)
        return 0;
    SInitHttp();
    const int32_t sent =
        SLauncherDumpUpload::SendOne(m_appDelegate->appDataPath(), m_appDelegate->dumpFolder());
    SUninitHttp();
    return sent;
}

std::string SIOSLauncher::Localized(const char* key)
{
    return m_appDelegate != nullptr ? m_appDelegate->localizedString(key) : std::string(key);
}

bool SIOSLauncher::PrepareUpdate()
{
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "PrepareUpdate");
    PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
    SConsoleWrite("Closure inti\n");
    SLauncherUpdateCtx ctx(m_appDelegate);
    // Each failed attempt at the update server shows on the launcher's screen too.
    ctx.watch.SetTeller([this](const std::string& line)
                        { PostMsg(LMSG_DETAIL_TEXT, 0, 0, line.c_str()); });
    if (PrepareUpdateCtx(ctx) == 0)
    {
        PostMsg(LMSG_DETAIL_TEXT, 0, 0, "UpdateFailed");
        // Without its configuration and version the launcher can neither update nor start the
        // game: the run ends, naming the file.
        ctx.LogLine("Game start failed: ", ctx.cause);
        PostStartFailed(ctx.cause);
        return false;
    }
    if (AllowanceSpent(ctx))
        return false;
    SConsoleWrite("Closure Done\n");
    PostMsg(LMSG_PROGRESS, 5, 100, nullptr);
    const std::string bundleVersion =
        m_appDelegate != nullptr ? m_appDelegate->bundleVersion() : std::string();
    if (!bundleVersion.empty())
        PostMsg(LMSG_VERSION_TEXT, 0, 0, (Localized("CurVersion") + ":" + bundleVersion).c_str());
    const int32_t decision = CheckVersion(ctx);
    if (AllowanceSpent(ctx))
        return false;
    if (decision == DECIDE_NONE)
    {
        ctx.UpdateServerList();
        return !AllowanceSpent(ctx);
    }
    ShowUpdateTips(ctx);
    if (AllowanceSpent(ctx))
        return false;
    if (decision == DECIDE_APP)
        return RequestAppUpdate(ctx);
    return RunResourceUpdate(ctx);
}

bool SIOSLauncher::AllowanceSpent(SLauncherUpdateCtx& ctx)
{
    if (ctx.watch.IsSpent() == 0)
        return false;
    // The server kept the check past the allowance it was given: the run ends, naming it.
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "UpdateFailed");
    const std::string cause = ctx.watch.GetCause();
    ctx.LogLine("Game start failed: ", cause);
    PostStartFailed(cause);
    return true;
}

int32_t SIOSLauncher::PrepareUpdateCtx(SLauncherUpdateCtx& ctx)
{
    const std::string dataDir =
        m_appDelegate != nullptr ? m_appDelegate->appDataPath() : std::string();
    ctx.dataDir = dataDir;
    ctx.libPath = dataDir;
    ctx.pkgName = ctx.opName;
    ctx.abi = "armv7";
    ctx.cause = "the data folder " + dataDir + " cannot be entered";
    if (dataDir.empty() || SDirChange(dataDir.c_str()) == 0)
        return 0;
    ctx.log.Reopen("gameclient.log", 0);
    ctx.cause = "the updater did not start";
    ctx.updater = SCreateAutoUpdater();
    if (ctx.updater == nullptr)
        return 0;
    if (ctx.updater->Init() == 0)
    {
        ctx.LogLine("Updater Init failed");
        return 0;
    }
    // The resource update's transfers are the check's too: told and bounded as the launcher's.
    ctx.updater->SetTryWatch(&ctx.watch);
    const std::string updateDir = dataDir + "/update";
    const std::string pakList = dataDir + "/paklist.txt";
    ctx.LogLine("UpdatePath: ", updateDir);
    ctx.LogLine("VersionPath: ", "./version.ini");
    ctx.LogLine("PaklistPath: ", pakList);
    if (ctx.updater->CheckLocalEnv(updateDir.c_str(), "./version.ini", pakList.c_str(), "", "",
                                   &ctx.log, 0, "") == 0)
    {
        ctx.LogLine("Updater App Cfg Init failed");
        ctx.cause = dataDir + "/version.ini holds no version the updater can read (the install " +
                    "copies it from the bundle)";
        return 0;
    }
    ctx.updater->GetLocalVersion(&ctx.localVersion);
    ctx.LogLine("Local Env check sucess...");
    if (ctx.LoadLauncherCfg() == 0)
        return 0;
    // A refreshed launcher.cfg is read again; if it lacks a key, what the first read found stays.
    if (ctx.UpdateCfgByCrc("launcher.cfg", dataDir + "/launcher.cfg", ctx.selfUrl, ctx.selfCrcUrl,
                           "launcher.cfg.crc", 0) != 0)
        ctx.LoadLauncherCfg();
    ctx.pkgName = ctx.opName;
    return 1;
}

int32_t SIOSLauncher::CheckVersion(SLauncherUpdateCtx& ctx)
{
    int32_t decision = DECIDE_NONE;
    if (ReadServerVersions(ctx) != 0)
    {
        ReadAppVersion(ctx.dataDir + "/version.ini", &ctx.appVersion);
        if (ctx.appVersion < ctx.pkgVersion)
            decision = DECIDE_APP;
        else if (SVersionIsNewerOrEqual(ctx.localVersion, ctx.latestVersion) != 0)
            ctx.LogLine("Version OK no need update...");
        else
            decision = DECIDE_UPDATE;
    }
    // The server's resources are older than the local ones: a test server is being used.
    const bool serverOlder =
        ctx.latestVersion != SVERSION{} && ctx.latestVersion < ctx.localVersion;
    s_showHiddenServer.store(serverOlder ? 1 : 0);
    return decision;
}

int32_t SIOSLauncher::ReadServerVersions(SLauncherUpdateCtx& ctx)
{
    if (ctx.verUrl.empty())
    {
        ctx.LogLine("Version URL Load failed..");
        return 0;
    }
    IDownload* download = SCreateDownload(&ctx.watch);
    if (download == nullptr)
    {
        ctx.LogLine("Version Load CreateDownloader failed");
        return 0;
    }
    if (download->Init(&ctx.log) == 0)
    {
        download->Release();
        ctx.LogLine("Version Load Download Init failed");
        return 0;
    }
    const std::string path = ctx.dataDir + "/update/version.cfg";
    SDTaskInfo task;
    const int32_t fetched = SLauncherUpdateCtx::MakeTask(task, ctx.verUrl, path, 0) != 0 &&
                            download->BlockDownload(&task, 1) != 0;
    download->Release();
    if (fetched == 0)
    {
        ctx.LogLine("Version Load Download failed");
        return 0;
    }
    SIniFile file;
    if (file.Load(path.c_str()) == 0)
    {
        ctx.LogLine("Version Load File failed!");
        return 0;
    }
    char latest[64] = {};
    char pkg[64] = {};
    if (file.ReadString("Version", "Latest", "", latest, sizeof(latest)) == 0)
    {
        ctx.LogLine("Version Load Download Val failed!");
        return 0;
    }
    if (file.ReadString("Version", "Pkg", "", pkg, sizeof(pkg)) == 0)
    {
        ctx.LogLine("Pkg Load Download Val failed!");
        return 0;
    }
    ctx.latestVersion = ParseVersion(latest);
    ctx.pkgVersion = ParseVersion(pkg);
    SDirDelete(path.c_str());
    return 1;
}

void SIOSLauncher::ShowUpdateTips(SLauncherUpdateCtx& ctx)
{
    PostMsg(LMSG_TIPS, 1, 0, nullptr);
    const std::string path = ctx.dataDir + "/updatetips.ini";
    if (ctx.UpdateCfgByCrc("updatetips.ini", path, ctx.updateTipsUrl, "", "", 0) != 0)
    {
        SIniFile tips;
        if (tips.Load(path.c_str()) != 0)
            ctx.tipText = tips.GetStr("tips", "t0", "");
    }
    if (!ctx.tipText.empty())
        PostMsg(LMSG_TIP_TEXT, 0, 0, ctx.tipText.c_str());
}

bool SIOSLauncher::RequestAppUpdate(SLauncherUpdateCtx& ctx)
{
    if (ctx.tipText.empty())
        PostMsg(LMSG_DETAIL_TEXT, 0, 0, "SelfUpdate");
    SIniFile cfg;
    std::string address;
    if (cfg.Load((ctx.dataDir + "/launcher.cfg").c_str()) != 0)
    {
        const bool jailbroken = m_appDelegate != nullptr && m_appDelegate->isJb() != 0;
        address = cfg.GetStr("Cfg", jailbroken ? "JBAppURL" : "AppURL", "");
        PostMsg(LMSG_APP_UPDATE, 0, 0, address.c_str());
    }
    // The game cannot start with this application: the run ends, saying why (the screen stays
    // in a window, where the person was sent to the new one).
    std::string cause = "the application " + SVersionText(ctx.appVersion, '.') +
                        " is older than the " + SVersionText(ctx.pkgVersion, '.') +
                        " the update server asks for";
    cause += address.empty() ? ", and launcher.cfg names no address of the new one"
                             : "; the new one is at " + address;
    ctx.LogLine("Game start failed: ", cause);
    PostStartFailed(cause, LMSG_FAILED_UPDATE);
    return false;
}

bool SIOSLauncher::RunResourceUpdate(SLauncherUpdateCtx& ctx)
{
    // The base URL is taken as configured: it ends with its own separator.
    const std::string versionUrl = ctx.baseUrl + SVersionText(ctx.latestVersion, '_') + "/";
    const std::string listUrl = versionUrl + ctx.abi + "/" + ctx.pkgName + "/" + "updatelist.spk";
    const std::string outerUrl = versionUrl + ctx.abi + "/";
    ctx.LogLine("UpdatePreparing...");
    ctx.LogLine("LibPath:", ctx.libPath);
    ctx.LogLine("PkgName:", ctx.pkgName);
    ctx.LogLine("ABI:", ctx.abi);
    ctx.LogLine("VerURL:", versionUrl);
    ctx.LogLine("ListURL:", listUrl);
    ctx.LogLine("OuterURL:", outerUrl);
    if (ctx.updater->Start(listUrl.c_str(), ctx.baseUrl.c_str(), ctx.baseUrl.c_str(),
                           SUPDATE_START_ASK) == 0)
    {
        ctx.LogLine("Update start failed...");
        if (AllowanceSpent(ctx))
            return false;
        return FailUpdate(ctx);
    }
    PostMsg(LMSG_TIPS, 0, 0, nullptr);
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "PrepareUpdate");
    PostMsg(LMSG_PROGRESS, 20, 100, nullptr);
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, Localized("Updateprocessing").c_str());
    SUpdateCounters counters;
    for (;;)
    {
        // Nobody would see the rest: the context's end stops the update.
        if (m_closing.load(std::memory_order_acquire) != 0)
            return false;
        // Checked before the event is taken: the run tells the attempts it ended once the
        // allowance was spent, then posts its failure.
        const bool spent = ctx.watch.IsSpent() != 0;
        const SUpdateEvent* event = ctx.updater->PollEvent();
        // The attempts the update thread told come on the screen before the event that followed.
        ctx.watch.TellWaiting();
        if (spent)
            return EndSpentUpdate(ctx, event);
        if (event == nullptr)
        {
            SSleepOneMs();
            continue;
        }
        ctx.lastEvent = *event;
        if (ctx.watch.IsSpent() != 0)
            return EndSpentUpdate(ctx, event);
        const int32_t verdict = ctx.lastEvent.Kind == SUPDATE_EVENT_UPDATER
                                    ? HandleUpdateEvent(ctx, counters)
                                    : HandleDownloadEvent(ctx, counters);
        if (verdict != EVENT_GO_ON)
            return verdict == EVENT_TRUE;
    }
}

bool SIOSLauncher::EndSpentUpdate(SLauncherUpdateCtx& ctx, const SUpdateEvent* event)
{
    // The watch ends the run's transfers itself, telling the attempt it cut: the run is let come
    // to its end, so that every line it tells precedes the run's cause. What it still asks is
    // refused.
    while (ctx.updater->IsFinished() == 0 && m_closing.load(std::memory_order_acquire) == 0)
    {
        if (event != nullptr && event->Kind == SUPDATE_EVENT_UPDATER && event->Code == SUEC_ASK)
            SReplyUpdateEvent(*event, 0);
        if (event == nullptr)
            SSleepOneMs();
        event = ctx.updater->PollEvent();
        ctx.watch.TellWaiting();
    }
    ctx.updater->Stop();
    if (m_closing.load(std::memory_order_acquire) != 0)
        return false; // nobody would see the end
    ctx.watch.TellWaiting();
    AllowanceSpent(ctx);
    return false;
}

bool SIOSLauncher::FailUpdate(SLauncherUpdateCtx& ctx)
{
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "UpdateFailed");
    const std::string why = ctx.updater->GetFailureCause();
    const std::string cause =
        "the resource update failed: " + (why.empty() ? "the updater named no cause" : why);
    ctx.LogLine("Game start failed: ", cause);
    PostStartFailed(cause, LMSG_FAILED_UPDATE);
    return false;
}

int32_t SIOSLauncher::HandleUpdateEvent(SLauncherUpdateCtx& ctx, SUpdateCounters& counters)
{
    switch (ctx.lastEvent.Code)
    {
    case SUEC_FAILED:
        FailUpdate(ctx);
        return EVENT_FALSE;
    case SUEC_DOWNLOADED:
        PostMsg(LMSG_SMALL_TEXT, 0, 0, "");
        PostMsg(LMSG_DETAIL_TEXT, 0, 0, Localized("Updating").c_str());
        PostMsg(LMSG_PROGRESS, 60, 1000, nullptr);
        return EVENT_GO_ON;
    case SUEC_SELF_UPDATE:
        PostMsg(LMSG_SMALL_TEXT, 0, 0, "");
        PostMsg(LMSG_DETAIL_TEXT, 0, 0, "SelfUpdate");
        PostMsg(LMSG_NEW_VERSION, 0, 0, nullptr);
        // The game does not start on the old application: the run ends, saying why.
        ctx.LogLine("Game start failed: ", SELF_UPDATED);
        PostStartFailed(SELF_UPDATED, LMSG_FAILED_UPDATE);
        return EVENT_FALSE;
    case SUEC_SUCCESS:
        PostMsg(LMSG_TIPS, 0, 0, nullptr);
        PostMsg(LMSG_PROGRESS, 90, 300, nullptr);
        ctx.UpdateServerList();
        return AllowanceSpent(ctx) ? EVENT_FALSE : EVENT_TRUE;
    case SUEC_STOPPED:
        return EVENT_FALSE;
    case SUEC_ASK:
        return AnswerDownloadNotice(ctx, counters);
    default:
        return EVENT_GO_ON;
    }
}

int32_t SIOSLauncher::AnswerDownloadNotice(SLauncherUpdateCtx& ctx, SUpdateCounters& counters)
{
    const SUpdateEvent& event = ctx.lastEvent;
    const uint32_t kb = static_cast<uint32_t>(event.Size / 1024);
    if (kb >= NOTICE_MIN_KB)
    {
        const bool inMb = kb > NOTICE_MAX_KB;
        const std::string notice =
            FormatNotice(Localized(inMb ? "DownloadNoticeMB" : "DownloadNotice"),
                         static_cast<int32_t>(kb), static_cast<double>(kb * (1.0f / 1024)), inMb);
        if (PostAndWait(LMSG_DOWNLOAD_NOTICE, notice.c_str()) == 0)
            return EVENT_FALSE; // the launcher is going: nobody answered
    }
    // The launcher never refuses the download.
    SReplyUpdateEvent(event, 1);
    counters.n = static_cast<int32_t>(event.Value);
    counters.s = std::min(counters.n, MAX_STAGES);
    counters.g = static_cast<int32_t>(Div(counters.n, counters.s)) + 1;
    counters.i = 0;
    return EVENT_GO_ON;
}

int32_t SIOSLauncher::HandleDownloadEvent(SLauncherUpdateCtx& ctx, SUpdateCounters& counters)
{
    const SUpdateEvent& event = ctx.lastEvent;
    const int64_t g = counters.g;
    if (event.Code == SDTE_FILE_DONE)
    {
        if (counters.i < counters.n)
            ++counters.i;
        if (counters.n >= 2)
        {
            char stage[32];
            std::snprintf(stage, sizeof(stage), "%d/%d",
                          static_cast<int32_t>(Div(int64_t{counters.i} * counters.s, counters.n)),
                          counters.s);
            PostMsg(LMSG_SMALL_TEXT, 0, 0, stage);
        }
        PostMsg(LMSG_PROGRESS, static_cast<int32_t>(Div(Mod(counters.i, g) * 100, g)), 0, nullptr);
    }
    else if (event.Code == SDTE_PROGRESS)
    {
        char detail[SLauncherMsg::TEXT_SIZE];
        const uint32_t speed = static_cast<uint32_t>(event.Extra) / 1024;
        std::snprintf(detail, sizeof(detail), "%s %d KB/s", Localized("Updateprocessing").c_str(),
                      static_cast<int32_t>(speed));
        PostMsg(LMSG_DETAIL_TEXT, 0, 0, detail);
        const int64_t stageEnd = Div(Mod(counters.i + 1, g) * 100, g);
        const int64_t within =
            Div(Mod(counters.i, g) * 100, g) + Div(Div(event.Value * 100, event.Size), g);
        PostMsg(LMSG_PROGRESS, static_cast<int32_t>(std::min(stageEnd, within)), 100, nullptr);
    }
    return EVENT_GO_ON;
}
