/*
 * Brings up the host and drives its rendering. The constructor publishes the host in g_App, takes
 * paths and screen size from the delegate and, with more than one core, starts a render thread
 * that creates graphics and audio and then ticks until the quit flag is set. Static callbacks from
 * the graphics find the host through g_App. UI calls from the device events go through the ready
 * flag first, because the UI is being built on another thread until then.
 */
#include "client/gameios/host/SIOSApp.h"

#include <unistd.h>

#include <cstdlib>

#include "client/gameios/host/DecodeImageFile.h"
#include "client/gameios/host/SAppDelegate.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/SPlatform.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/facade/SGraphic.h"
#include "platform/console/SConsole.h"
#include "ui/gameui/manager/IUiManager.h"

std::atomic<SIOSApp*> g_App{nullptr};

namespace
{
std::atomic<SIOSApp::SGraphicCreator> g_graphicCreator{nullptr};
std::atomic<SIOSApp::SBackgroundPollHook> g_backgroundPollHook{nullptr};

// The audio system takes the old-system path below this system version.
constexpr float AUDIO_SESSION_VERSION = 7.0f;
} // namespace

void SIOSApp::SetGraphicCreator(SGraphicCreator creator)
{
    g_graphicCreator.store(creator);
}

void SIOSApp::SetBackgroundPollHook(SBackgroundPollHook hook)
{
    g_backgroundPollHook.store(hook);
}

SIOSApp::SIOSApp() : m_Log("", 0)
{
    // Done first, so g_App is set even when a missing delegate ends the construction just below.
    g_App.store(this);
    m_pDelegate = SAppDelegate::sharedInstance();
    if (m_pDelegate == nullptr)
        return;
    m_appDataPath = m_pDelegate->appDataPath();
    SPlatformInit();
    if (chdir(m_appDataPath.c_str()) != 0)
        SConsoleWrite("Set current dir failed when inited\n");
    // Opened by its full path, so the log does not depend on the folder change above having
    // worked.
    m_Log.Reopen((m_appDataPath + "/gameclient.log").c_str(), 0);
    SDEVICEINFO device;
    SGetDeviceInfo(&device);
    m_bMultiThread = device.CpuCount > 1 ? 1 : 0;
    m_nScreenWidth = m_pDelegate->screenWidth();
    m_nScreenHeight = m_pDelegate->screenHight();
    if (m_bMultiThread == 0)
        return;
    m_pRenderThread = std::make_unique<SThreadHelper<SIOSApp>>(this, 0);
    // The thread comes last because its body uses the delegate, the log and the screen size set
    // above; the body is bound before the start.
    m_pRenderThread->BindFirst(&SIOSApp::RenderThreadMain);
    m_pRenderThread->Start(0);
}

void SIOSApp::WaitForForeground()
{
    uint32_t polls = 0;
    while (m_pDelegate != nullptr && m_pDelegate->isBackground() != 0)
    {
        SSleepOneMs();
        if (SBackgroundPollHook hook = g_backgroundPollHook.load())
            hook(++polls);
    }
}

int32_t SIOSApp::InitGraphic()
{
    // Waited for here and again right before Init, since the application can go into the
    // background while the facade is being created.
    WaitForForeground();
    const SGraphicCreator creator = g_graphicCreator.load();
    IGraphic* graphic = creator != nullptr ? creator(&m_Log) : CreateGraphic(&m_Log);
    // Stored before Init has run, so a pointer that is not null does not mean working graphics;
    // m_bGraphicReady says that.
    m_pGraphic.store(graphic);
    if (graphic == nullptr || m_pDelegate == nullptr)
        return 0;

    SGraphicInitInfo info;
    info.view = m_pDelegate->renderView();
    info.width = static_cast<uint32_t>(m_nScreenWidth);
    info.height = static_cast<uint32_t>(m_nScreenHeight);
    info.threaded = m_bMultiThread;
    info.displayMode = 1;
    info.deviceValue = 0;
    info.textureQuality = 0;
    info.multisample = 0;
    // A screen of 179 ppi still counts as low density and one of 180 does not; on a single core
    // the field is 0 at any density.
    info.lowDensityScreen = m_pDelegate->ppi() <= LOW_DENSITY_PPI && m_bMultiThread != 0 ? 1 : 0;
    info.progress = nullptr;
    info.progressData = nullptr;
    info.displayHook = &SIOSApp::GraphicProgressCallback;
    info.downloadOnDemand = m_bDownloadRes;
    info.loaderQueryHook = &DecodeImageFile;
    info.loaderNotifyHook = &FreeImageData;
    info.scriptCallback = &GraphicScriptCallback;
    WaitForForeground();

    if (graphic->Init(&info) == 0)
        return 0;
    IAudioSystem* audio = graphic->GetAudioSystem();
    m_pAudio.store(audio);
    if (audio == nullptr)
        return 0;
    // Reads the leading number: "6.1.3" gives 6.1 and selects the old-system path, "10.2" does
    // not. A text without a number gives 0 and so takes the old path too.
    const float version = std::strtof(m_pDelegate->curOSVersion().c_str(), nullptr);
    audio->Init(AUDIO_SOURCES, 0, version < AUDIO_SESSION_VERSION ? 1 : 0, 1.0f);
    // Must stay the last step: a thread that reads 1 with acquire relies on both the graphics and
    // the audio pointer being in place.
    m_bGraphicReady.store(1, std::memory_order_release);
    return 1;
}

void SIOSApp::RenderThreadMain()
{
    // Init waits for the graphics, so without them the run cannot go on: it ends here.
    if (InitGraphic() == 0)
    {
        FailStep(GRAPHICS_FAILED, GRAPHICS_CAUSE);
        return;
    }
    // The flag is looked at between turns, so a tick that has begun is finished before the thread
    // ends.
    while (m_bQuit.load() == 0)
        RenderTurn();
}

void SIOSApp::RenderTurn()
{
    bool ticked = false;
    if (IGraphic* graphic = m_pGraphic.load())
    {
        // Read once per turn, so that Begin and Update stay paired when the flag is switched
        // during the tick.
        const uint32_t statistics = m_bStatEnabled.load();
        if (statistics != 0)
            m_GraphicTime.Begin(SGetMilliSecondes());
        if (m_bPaused.load() == 0)
        {
            graphic->Tick();
            ticked = true;
        }
        if (statistics != 0)
        {
            const uint32_t now = SGetMilliSecondes();
            m_GraphicTime.Update(now);
            if (m_renderStatWindow.Restart(now) != 0)
                m_GraphicTime.Clear();
        }
    }
    // The render thread's tick waits until its next frame is due: a sleep after it would only
    // add a wake-up to every frame. Without a tick the turn backs off 1 ms.
    if (!ticked)
        SSleepOneMs();
}

void SIOSApp::GraphicProgressCallback(const uint32_t* doneAndTotal)
{
    SIOSApp* app = g_App.load();
    if (app == nullptr || doneAndTotal == nullptr || doneAndTotal[1] == 0)
        return;
    // Multiplied in 64 bits, since 50000000 * 100 no longer fits 32. The division rounds down: 3
    // of 8 gives 37.
    const uint64_t percent = static_cast<uint64_t>(doneAndTotal[0]) * 100 / doneAndTotal[1];
    app->m_nLoadPercent.store(static_cast<int32_t>(percent));
}

void SIOSApp::GetGraphicCaps(int32_t* quality, int32_t* width, int32_t* height, int32_t* music,
                             int32_t* sound, int32_t* mainVolume, int32_t* reserved)
{
    const int32_t values[7] = {2, 800, 480, 100, 100, 100, 0};
    // The order must match the values above, as the loop pairs them by index.
    int32_t* targets[7] = {quality, width, height, music, sound, mainVolume, reserved};
    for (int i = 0; i < 7; ++i)
    {
        if (targets[i] != nullptr)
            *targets[i] = values[i];
    }
    IGraphic* graphic = m_pGraphic.load();
    // The facade's answer replaces the quality alone; the other figures stay fixed.
    if (graphic != nullptr && quality != nullptr)
        *quality = static_cast<int32_t>(graphic->GetMaxRenderQuality());
}

void SIOSApp::RunUIScript(const char* text)
{
    if (m_pDelegate != nullptr && m_pUIManager != nullptr)
        m_pUIManager->ExecuteScriptString(text);
}

void GraphicScriptCallback(const char* text, const void* /*record*/)
{
    if (SIOSApp* app = g_App.load())
        app->RunUIScript(text);
}

void SIOSApp::OnAccelerometer(const float angles[3], const int32_t whole[3])
{
    if (m_bAccelEnabled.load() == 0)
        return;
    // The whole radians are kept for later queries, while the UI receives the uncut angles. With
    // the sensor disabled the last kept values stay.
    for (int i = 0; i < 3; ++i)
        m_nAccel[i] = whole[i];
    m_bAccelValid = 1;
    if (IUiManager* ui = ReadyUi(this))
        ui->OnGyroscopeChanged(angles[0], angles[1], angles[2]);
}

IUiManager* SIOSApp::ReadyUi(const SIOSApp* app)
{
    // The acquire read must come before m_pUIManager is touched: it makes the pointer written by
    // the starting thread visible here.
    if (app == nullptr || app->m_bReady.load(std::memory_order_acquire) == 0)
        return nullptr;
    return app->m_pUIManager;
}

void SIOSApp::OnEnterBackground()
{
    // Runs at once rather than through the script ring, whose texts wait for a next frame.
    if (m_bReady.load(std::memory_order_acquire) != 0)
        RunUIScript("collectgarbage('collect')");
}
