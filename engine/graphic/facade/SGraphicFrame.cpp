#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiEffectManager.h"

#include <algorithm>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/core/SObject.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IImageUnit.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/IViewController.h"

namespace
{
// What a new scene node's event hands the logic.
struct SNodeEvent
{
    uint32_t id;
    SGraphicObject* node;
};

const SVector3 DEFAULT_UP{0.0f, 1.0f, 0.0f};
const SVector3 DEFAULT_DIRECTION{0.0f, 0.0f, 1.0f};

// Closes the scene: head infos and billboards lie over the scene and under its post effects, so
// they go in while the scene target is still bound; then the post processor leaves the target.
void CloseScene(SRenderPostProcessor* post, IRenderInterface* renderInterface, SViewport* view)
{
    if (SUiRenderer* ui = g_UiRenderer.load())
    {
        ui->RenderHeadInfoPass(renderInterface, view);
        ui->RenderAttackInfoPass(renderInterface, view);
    }
    post->EndScene(renderInterface, view);
}
} // namespace

void SGraphic::Tick()
{
    // A direct switch of another thread left its device and audio steps to this thread; they
    // come before the next frame.
    RunDeferredRenderSwitch();

    const uint32_t clock = SGetMilliSecondes();
    const uint32_t threshold = FrameThreshold();
    if (clock - m_lastFrameStamp < threshold)
    {
        WaitForFrame(threshold - (clock - m_lastFrameStamp));
        return;
    }
    m_lastFrameStamp = clock;
    Frame();
    if (m_threaded.load())
    {
        {
            SScopedLock lock(m_sceneLock);
            ExecuteCommands();
        }
        m_callbacks.ReSendCache();
    }
    else
        RunPendingCallbacks();
}

uint32_t SGraphic::FrameThreshold()
{
    const SEngineCapability& row = m_quality.Current();
    uint32_t interval = static_cast<uint32_t>(row.FPSLimitTime);
    uint32_t current = CAPPED_FRAME_INTERVAL;
    if (m_uiFrameLimit.load() != 0)
    {
        interval = static_cast<uint32_t>(row.UIFPSLimitTime);
        current = interval;
    }
    if (m_onlyDynamicRender != 0)
    {
        current = DYNAMIC_FRAME_INTERVAL;
        interval = DYNAMIC_FRAME_THRESHOLD;
    }
    m_frameInterval.store(current);
    interval = std::min(interval, current);
    const uint32_t threshold = m_applicationState.load() != 0 ? INACTIVE_FRAME_THRESHOLD : interval;
    // Unthreaded, the host's display-driven frame paces the ticks. The render thread has
    // nothing else: a row without a limit of its own would run its frames back to back, so it
    // is held to the cap the rows are held to.
    if (threshold == 0 && m_threaded.load())
        return CAPPED_FRAME_INTERVAL;
    return threshold;
}

void SGraphic::WaitForFrame(uint32_t remaining)
{
    // Unthreaded, the caller is the display-driven frame, which must not be held up: it gets
    // its thread back at once and waits for the next display refresh in its own loop.
    if (!m_threaded.load())
        return;
    // The render thread has nothing to do before the frame is due (the commands of the other
    // threads run after a frame): it waits once until then instead of waking every
    // millisecond. A pacing change on another thread ends the wait, so that it applies at once.
    if (m_frameWake.Wait(remaining) == 0 && m_frameWake.IsValid() == 0)
        SSleep(remaining);
}

void SGraphic::SetApplicationState(int32_t state)
{
    m_applicationState.store(state);
    m_frameWake.Set();
}

void SGraphic::EnableUiFrameLimit(int32_t enable)
{
    m_uiFrameLimit.store(enable);
    m_frameWake.Set();
}

uint32_t SGraphic::GetFrameInterval() const
{
    return std::min(m_frameInterval.load(), CAPPED_FRAME_INTERVAL);
}

float SGraphic::FrameIntervalAverage(uint32_t clock)
{
    m_frameTimes.push_back(clock);
    if (m_frameTimes.size() < 2)
        return 0.0f;
    while (m_frameTimes.size() > 2 && clock - m_frameTimes.front() > FRAME_SAMPLE_WINDOW)
        m_frameTimes.pop_front();
    return static_cast<float>(m_frameTimes.back() - m_frameTimes.front()) /
           static_cast<float>(m_frameTimes.size() - 1);
}

float SGraphic::AdvanceTime(float seconds)
{
    float dilation = m_timeScale;
    for (const STimeDilation& entry : m_timeDilations)
        dilation *= entry.factor;
    dilation = std::max(dilation, MIN_DILATION);
    m_dilation = dilation;
    const float scaled = seconds * dilation;
    m_totalTime += scaled;
    m_cycleTime += scaled;
    m_resumeTime += scaled;
    m_frameDelta = scaled;
    m_emitterCount = 0;
    m_effectCount = 0;
    if (m_cycleTime >= CYCLE_SECONDS)
        m_cycleTime = 0.0f;
    // Every dilation scales the time, but only the first one's clock runs: they take turns.
    if (!m_timeDilations.empty())
    {
        STimeDilation& first = m_timeDilations.front();
        first.elapsed += scaled;
        if (first.elapsed >= first.duration)
            m_timeDilations.erase(m_timeDilations.begin());
    }
    return scaled;
}

void SGraphic::Frame()
{
    if (!m_initialised.load() || m_device == nullptr)
        return;
    const float seconds = FrameIntervalAverage(SGetMilliSecondes()) * 0.001f;
    if (seconds != 0.0f)
        m_fps = (1.0f / seconds) * 0.02f + m_fps * 0.98f;
    if (m_postSwitchTimer > 0.0f)
        m_postSwitchTimer -= seconds;
    const float scaled = AdvanceTime(seconds);
    const float worldDelta = m_scenePaused != 0 ? 0.0f : scaled;
    {
        // Threads that query the scene directly take this lock too.
        SScopedLock lock(m_sceneLock);
        UpdateWorld(worldDelta);
    }
    Render();
    ++m_frameCounter;
    if (m_renderSuspended.load() == 0 && m_deviceReleased == 0 && m_applicationState.load() != 2 &&
        m_windowTermPending.load() == 0)
    {
        m_device->Tick(seconds);
        if (m_registry)
            SResourceGarbageCollect(m_registry.get(), seconds);
    }
    if (m_loader)
        m_loader->ProcessTasks(0);
}

void SGraphic::UpdateWorld(float worldDelta)
{
    CheckMapLoaded();
    if (!m_threaded.load())
    {
        // Threaded, the node events travel on the callback ring instead.
        const SGraphicNodeEventCallBack callback = m_nodeEventCallback.load();
        std::vector<uint32_t> queue;
        queue.swap(m_nodeEventQueue);
        for (uint32_t id : queue)
        {
            auto found = m_nodes.find(id);
            if (found != m_nodes.end() && callback != nullptr)
            {
                const SNodeEvent event{id, found->second};
                callback(0, &event);
            }
        }
    }
    if (IImageUnit* units = dynamic_cast<IImageUnit*>(m_imageUnit))
        units->Update(worldDelta);
    if (m_postProcessor)
        m_postProcessor->UpdateFuzzy(worldDelta);
    ApplyPendingSwitch();
    if (SUiRenderer* ui = g_UiRenderer.load())
        ui->Update(worldDelta);
    UpdateDyingNodes(worldDelta);

    ICamera* camera = m_mainView ? m_mainView->GetCamera() : nullptr;
    if (camera != nullptr)
        camera->Update(worldDelta);
    if (IOctreeSceneManager* scene = m_mapSlots[m_currentSlot & 3].sceneManager)
        scene->Update(worldDelta);

    if (m_uiEffects)
    {
        // A pause that leaves the UI running still gives the UI effects the frame's time.
        const int32_t uiRuns = m_scenePaused.load() != 0 && m_scenePausedUi.load() == 0;
        m_uiEffects->Update(uiRuns ? m_frameDelta : worldDelta, m_dilation);
    }

    if (SAudioSystem* audio = AudioSystem())
    {
        if (camera != nullptr)
            audio->Update(camera->GetPosition(0), camera->GetUp(0), camera->GetDirection(0),
                          worldDelta);
        else
            audio->Update(SVector3::ZERO, DEFAULT_UP, DEFAULT_DIRECTION, worldDelta);
    }

    UpdateSceneFocus(worldDelta);
}

int32_t SGraphic::IsRenderBlocked()
{
    if (m_renderSuspended.load() != 0 || m_deviceReleased != 0 || m_applicationState.load() == 2 ||
        m_windowTermPending.load() != 0 || m_renderWanted.load() == 0)
        return 1;
    // The system took the audio away (a call): nothing is drawn until it gives it back.
    SAudioSystem* audio = AudioSystem();
    return audio != nullptr && audio->IsInterrupted() ? 1 : 0;
}

void SGraphic::Render()
{
    if (m_device == nullptr || IsRenderBlocked())
        return;
    if (m_restorePending != 0 && m_resumeTime >= RESTORE_DELAY)
    {
        m_restorePending = 0;
        m_device->RestoreFrameBuffers();
    }
    // Loads that end after this are not in the frame drawn now.
    const uint32_t pendingBefore = SGraphicObject::GetPendingLoadCount();
    IRenderInterface* renderInterface = m_device->BeginRender(&m_viewport);
    if (renderInterface == nullptr)
        return;
    {
        // Picks of other threads walk the same nodes and pick stamps as the scene's draw.
        SScopedLock lock(m_sceneLock);
        RenderScene(renderInterface);
    }
    IImageUnit* units = dynamic_cast<IImageUnit*>(m_imageUnit);
    if (units != nullptr)
        units->Render(renderInterface, m_mainView.get(), 1);
    if (SUiRenderer* ui = g_UiRenderer.load())
        ui->RenderUiPass(renderInterface, m_mainView.get());
    if (units != nullptr)
        units->Render(renderInterface, m_mainView.get(), 0);
    if (m_uiEffects)
    {
        m_uiEffects->Render(renderInterface, 1, 8, 9);
        m_uiEffects->EndPass();
    }
    m_device->EndRender(renderInterface);
    TakeScreenShot();
    if (m_renderWanted.load() == 1 && MayShowFrame(pendingBefore) != 0)
        m_device->Present(&m_viewport);
}

uint32_t SGraphic::SceneDraws(IOctreeSceneManager* scene, ICamera* camera) const
{
    if (scene != nullptr || (camera != nullptr && camera->HasAttachedEffect() != 0))
        return 1;
    // Head infos and billboards are drawn with the scene, under its post effects.
    const SUiRenderer* ui = g_UiRenderer.load();
    return ui != nullptr && (!ui->GetHeadInfos().empty() || !ui->GetAttackInfos().empty()) ? 1 : 0;
}

void SGraphic::RenderScene(IRenderInterface* renderInterface)
{
    if (m_sceneRenderEnabled == 0)
    {
        const uint32_t black = 0;
        renderInterface->Clear(1, &black, 1, 1, 0, 1.0f);
        return;
    }
    SViewport* view = m_mainView.get();
    ICamera* mainCamera = view != nullptr ? view->GetCamera() : nullptr;
    const SGraphicMapSlot& current = m_mapSlots[m_currentSlot & 3];
    IOctreeSceneManager* scene = current.awaitingSwitch == 0 ? current.sceneManager : nullptr;
    if (m_postProcessor)
        m_postProcessor->BeginScene(renderInterface, SceneDraws(scene, mainCamera));
    if (m_offscreenView)
    {
        ICamera* offscreen = m_offscreenView->GetCamera();
        if (mainCamera != nullptr && offscreen != nullptr)
        {
            mainCamera->CopyViewTo(offscreen);
            offscreen->UpdateMatrices();
        }
        view = m_offscreenView.get();
    }
    if (view == nullptr)
    {
        // Nothing to draw: the target bound for the scene still goes back.
        if (m_postProcessor)
            CloseScene(m_postProcessor.get(), renderInterface, nullptr);
        return;
    }
    if (ICamera* camera = view->GetCamera())
    {
        renderInterface->SetTransform(1, &camera->GetViewMatrix());
        renderInterface->SetTransform(2, &camera->GetProjMatrix());
    }
    if (scene != nullptr)
        scene->Render(renderInterface, view);
    if (mainCamera != nullptr)
        mainCamera->RenderAttachedEffect(renderInterface);
    if (m_postProcessor)
    {
        CloseScene(m_postProcessor.get(), renderInterface, view);
        m_postProcessor->Render(renderInterface, view);
    }
}
