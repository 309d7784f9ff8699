// The launcher thread's run: from the first-run install through the network wait, the crash
// report, the update check and the engine's preparation to the start message.
#include "client/gameios/launcher/SIOSLauncher.h"

#include <string>

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/ILauncherPushSetup.h"
#include "engine/base/io/SLog.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "platform/console/SConsole.h"

namespace
{
// The share of the bar that the graphics' own progress fills during the engine's preparation,
// and where it starts.
constexpr int32_t GRAPHIC_SHARE = 75;
constexpr int32_t GRAPHIC_BASE = 10;

int32_t GraphicToPercent(int32_t graphicPercent)
{
    return graphicPercent * GRAPHIC_SHARE / 100 + GRAPHIC_BASE;
}
} // namespace

int32_t SIOSLauncher::Run()
{
    if (m_body)
        return m_body(*this);
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "FirstRun");
    const std::string gameLog = GameLogPath();
    if (SFileGetFileLength(gameLog.c_str()) > GAME_LOG_LIMIT)
    {
        SLog emptied(gameLog.c_str(), 1);
    }
    SConsoleWrite("Preparing Install\n");
    PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
    if (InstallAndCheckVersion() == 0)
    {
        PostMsg(LMSG_DETAIL_TEXT, 0, 0, "PrepareFailed");
        return PostInstallFailed();
    }
    SConsoleWrite("ChkNetwork\n");
    PostMsg(LMSG_SMALL_TEXT, 0, 0, "");
    // The screen answers once the device has a network; every record posted before has been
    // handled by then (the host object of the engine's preparation was created with them).
    if (PostAndWait(LMSG_WAIT_NETWORK, nullptr) == 0)
        return 0;
    SConsoleWrite("ChkDump\n");
    UploadDump();
    ChkBackupFlag();
    SConsoleWrite("ChkUpdate Begin\n");
    if (!PrepareUpdate())
        return PostMsg(LMSG_FAILED, 0, 0, nullptr);
    SConsoleWrite("ChkUpdate Done\n");
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "StartupPrepare");
    PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
    if (m_pushSetup != nullptr)
        m_pushSetup->SetUpPushState(m_appDelegate);
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "Welcomeback");
    PrepareEngine();
    return PostStartGame();
}

void SIOSLauncher::ChkBackupFlag()
{
    const uint32_t start = SGetMilliSecondes();
    // The data folder would be kept out of the device's backup here; a Linux desktop has no
    // such backup, so only the step's cost is reported.
    SConsolePrintf("ChkBackupFlag cost %d ms\n", static_cast<int32_t>(SGetMilliSecondes() - start));
}

void SIOSLauncher::PrepareEngine()
{
    ILauncherHost* host = m_appDelegate;
    if (host == nullptr || host->hasHostApp() == 0 || host->hostMultiCore() == 0)
        return;
    PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
    host->prepareGameRate(0, 0);
    host->prepareGameRate(3, 200);
    host->prepareGameRate(15, 3000);
    int32_t graphicPercent = host->hostGraphicPercent();
    host->prepareGameRate(GraphicToPercent(graphicPercent), 100);
    // The render thread creates the graphics facade meanwhile; it may take as long as it takes.
    while (host->hostGraphicReady() == 0)
    {
        if (m_closing.load(std::memory_order_acquire) != 0)
            return; // the launcher is going: nobody is left to start the game
        const int32_t now = host->hostGraphicPercent();
        if (now != graphicPercent)
        {
            graphicPercent = now;
            host->prepareGameRate(GraphicToPercent(graphicPercent), 10);
        }
        SSleepOneMs();
    }
    host->prepareGameRate(99, 6000);
    host->hostInit();
    host->prepareGameRate(100, 0);
}

int32_t SIOSLauncher::PostInstallFailed()
{
    SLauncherMsg msg;
    const std::string cause = "First-run install failed: " + m_installCause;
    SLauncherMsg::Make(&msg, LMSG_FAILED, LMSG_FAILED_INSTALL, 0, cause.c_str(), nullptr);
    return PutMsgUntilTaken(msg);
}

int32_t SIOSLauncher::PostStartFailed(const std::string& cause, int32_t kind)
{
    SLauncherMsg msg;
    const std::string text = "Game start failed: " + cause;
    SLauncherMsg::Make(&msg, LMSG_FAILED, kind, 0, text.c_str(), nullptr);
    return PutMsgUntilTaken(msg);
}

int32_t SIOSLauncher::PostStartGame()
{
    SLauncherMsg msg;
    SLauncherMsg::Make(&msg, LMSG_START_GAME, 0, 0, nullptr, nullptr);
    if (PutMsg(msg) != 0)
        return 1;
    {
        SLog log(GameLogPath().c_str(), 0);
        log.WriteCString("Update ring buffer full!");
        log.EndLine(0);
    }
    // Every other message may be lost, but without this one the game never starts.
    return PutMsgUntilTaken(msg);
}

int32_t SIOSLauncher::PutMsgUntilTaken(const SLauncherMsg& msg)
{
    for (;;)
    {
        if (PutMsg(msg) != 0)
            return 1;
        if (m_closing.load(std::memory_order_acquire) != 0)
            return 0;
        SSleepOneMs();
    }
}
