/*
 * Packs the client log into a zip in the dump folder and sends it if a dump address is configured,
 * with the player's account in the archive's name. The account comes from the settings store: the
 * crash handler gets its own copy ahead of time, while ReportLog reads it afresh for each report.
 */
#include <sys/stat.h>

#include <string>

#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SCrashReport.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/launcher/SLauncherDumpUpload.h"
#include "engine/base/codec/SGuid.h"
#include "engine/base/system/SDir.h"
#include "platform/console/SConsole.h"
#include "platform/crash/SPlatformCrashHandler.h"
#include "platform/device/SPlatformFolders.h"
#include "ui/gameui/config/IGameConfigs.h"

namespace
{
constexpr const char* ACCOUNT_KEY = "Account";
} // namespace

std::string SIOSApp::ReportAccount()
{
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs == nullptr)
        return SCrashReport::NO_ACCOUNT;
    return configs->GetString(LOGIN_SECTION, ACCOUNT_KEY, SCrashReport::NO_ACCOUNT);
}

// LoadSettings calls this right after loading the store that the account is read from.
void SIOSApp::KeepCrashAccount()
{
    // An account too long for the handler's slot is not kept at all rather than cut: the
    // report then names no account.
    const std::string account = ReportAccount();
    if (SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_ACCOUNT, account.c_str()) == 0)
        SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_ACCOUNT, "");
}

void SIOSApp::ReportLog()
{
    // The client gets this as a plain hook with no context argument, so the app comes from g_App.
    SIOSApp* app = g_App.load();
    if (app == nullptr || app->m_pDelegate == nullptr)
        return;
    const std::string& dumpFolder = app->m_pDelegate->dumpFolder();
    if (dumpFolder.empty())
        return;
    // The folder is made private before the zip, which holds the log and names the account, is
    // written into it.
    SPlatformFolders::MakePrivate(dumpFolder);
    SConsoleWrite("SReporting \n");

    int32_t version[4];
    SCrashReport::ReadVersion(app->m_appDataPath, version);
    SGuid guid;
    guid.Generate();
    char guidText[33];
    guid.ToString(guidText);
    const std::string account = ReportAccount();
    const std::string name = SCrashReport::ReportArchiveName(version, app->m_pDelegate->udid(),
                                                             guidText, account.c_str());
    const std::string logPath = app->m_appDataPath + "/" + SCrashReport::CLIENT_LOG;
    if (SCrashReport::ZipReport(dumpFolder, logPath, name) == 0)
        return;

    // Without an address the zip stays in the dump folder; past this point it is deleted, whether
    // or not it was sent.
    const std::string dumpUrl = SLauncherDumpUpload::ReadDumpUrl(app->m_appDataPath);
    if (dumpUrl.empty())
        return;
    const std::string zipPath = dumpFolder + "/" + name + ".zip";
    // The name carries the player's account: it goes out as one encoded path segment.
    const std::string url = SLauncherDumpUpload::MakeUrl(dumpUrl, name + ".zip");
    if (!url.empty())
    {
        SConsolePrintf("Sending:%s To:%s\n", zipPath.c_str(), url.c_str());
        SLauncherDumpUpload::Send(zipPath, url);
    }
    SDirDelete(zipPath.c_str());
}
