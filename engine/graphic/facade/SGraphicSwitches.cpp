/*
 * Turns drawing on and off, changes render modes and sizes, and hands script text to a callback. A
 * public call posts its arguments as a record, and the matching Exec function unpacks them on the
 * render thread and changes the state there; unthreaded, some calls do the work at once. Both ways
 * of switching drawing end in ApplyRenderSwitch: EnableRender through a numbered record it can
 * wait for, EnableRenderDirect through request bits that RunDeferredRenderSwitch collects. Display
 * reset and client resize both set the off-screen size.
 */
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SReadRecordArgs.h"
#include "engine/graphic/ui/SUiEffectManager.h"

#include <algorithm>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/system/SSleep.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/sceneapi/ICamera.h"

namespace
{
// One number, read as a switch or as a level by the Exec function it is sent to.
struct SFlagArgs
{
    int32_t value;
};

struct SOnlyDynamicArgs
{
    int32_t enable;
    uint32_t color;
};

// "EnableRender": the switch and its number, in the 24 bytes of a record with one flag.
struct SRenderSwitchArgs
{
    int32_t enable;
    uint32_t number;
};
static_assert(sizeof(SGraphicRecord<SRenderSwitchArgs>) == 24, "EnableRender's record size");

struct SSizeArgs
{
    uint32_t width;
    uint32_t height;
};

struct SCallbackArgs
{
    SGraphicCallBack callback;
};

struct SScriptRecord
{
    SRecordHeader header;
    char text[SGraphic::SCRIPT_TEXT_SIZE];
};

// EnableRenderDirect's request to the render thread.
constexpr int32_t DIRECT_PENDING = 1;
constexpr int32_t DIRECT_ENABLE = 2;
// The state before the first of the merged requests: 1 + 2 + 4 = 7 is a true resume, 1 + 2 = 3 a
// resume of drawing that never stopped.
constexpr int32_t DIRECT_WAS_SUSPENDED = 4;

// Null is allowed, so callers may pass a view that was never made. The aspect goes in before
// UpdateMatrices, so that the rebuilt matrices use it.
void SetViewSize(SViewport* view, uint32_t width, uint32_t height)
{
    if (view == nullptr)
        return;
    view->Width = width;
    view->Height = height;
    if (ICamera* camera = view->GetCamera())
    {
        camera->SetAspect(SViewport::AspectOf(width, height));
        camera->UpdateMatrices();
    }
}
} // namespace

// Suspending blocks the caller until the render thread has run this record; resuming only queues
// it.
void SGraphic::EnableRender(int32_t enable)
{
    if (!m_initialised.load())
        return;
    if (!m_threaded.load())
    {
        ApplyRenderSwitch(enable, m_renderSuspended.load());
        return;
    }
    m_renderWanted.store(enable);
    // With 6 posted before, this record is number 7 and the loop below waits until
    // m_renderSwitchRun reaches 7. Its signed difference survives the count's wrap: run 0xFFFFFFFF
    // against number 0 gives -1 and keeps waiting.
    const uint32_t number = m_renderSwitchPosted.fetch_add(1) + 1;
    const int32_t sent = PostCommand(&SGraphic::ExecEnableRender, SRenderSwitchArgs{enable, number},
                                     1, "EnableRender");
    // A record that could not be sent will never suspend anything: waiting for it would never
    // end.
    if (enable != 0 || sent == 0)
        return;
    // The wait is for this record, not for the flag: after an earlier suspension whose resume
    // is still queued, the flag is set already and the render thread is about to clear it, so
    // returning on the flag would return before this suspension.
    while (static_cast<int32_t>(m_renderSwitchRun.load() - number) < 0)
        SSleepOneMs();
}

void SGraphic::ExecEnableRender(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SRenderSwitchArgs args;
    if (!SReadRecordArgs(record, size, &args))
        return;
    // Done before the number is stored: the waiting caller goes on as soon as it sees the number,
    // and the frame buffers must be released by then.
    graphic->ApplyRenderSwitch(args.enable, graphic->m_renderSuspended.load());
    // The records run in their sending order, so the numbers come in order too.
    graphic->m_renderSwitchRun.store(args.number);
}

// Does not wait when threaded: the render thread collects the request in RunDeferredRenderSwitch.
void SGraphic::EnableRenderDirect(int32_t enable)
{
    if (!m_threaded.load())
    {
        ApplyRenderSwitch(enable, m_renderSuspended.load());
        return;
    }
    // The flag changes at once; the device and the audio belong to the render thread, which
    // does their steps before its next frame. Requests that meet there keep the state before
    // the first of them.
    const int32_t wasSuspended = m_renderSuspended.exchange(enable == 0 ? 1 : 0);
    int32_t request = m_directSwitch.load();
    int32_t next = 0;
    do
    {
        // A suspend while drawing leaves 1. A resume that meets it still pending keeps the earlier
        // state and leaves 3, so a pause the device never saw brings no unmute and no restore. A
        // failed exchange reloads request, and the choice is made again from its new bits.
        const int32_t before = (request & DIRECT_PENDING) != 0
                                   ? (request & DIRECT_WAS_SUSPENDED)
                                   : (wasSuspended != 0 ? DIRECT_WAS_SUSPENDED : 0);
        next = DIRECT_PENDING | (enable != 0 ? DIRECT_ENABLE : 0) | before;
    } while (!m_directSwitch.compare_exchange_weak(request, next));
}

void SGraphic::RunDeferredRenderSwitch()
{
    // Read and cleared in one step, so a request is applied once and a later one stays for the
    // next call.
    const int32_t request = m_directSwitch.exchange(0);
    if ((request & DIRECT_PENDING) == 0)
        return;
    ApplyRenderSwitch((request & DIRECT_ENABLE) != 0 ? 1 : 0,
                      (request & DIRECT_WAS_SUSPENDED) != 0 ? 1 : 0);
}

// The earlier state is a parameter because EnableRenderDirect has changed the flag before this
// runs. A repeated suspend releases and mutes again; a repeated enable leaves audio and device
// alone.
void SGraphic::ApplyRenderSwitch(int32_t enable, int32_t wasSuspended)
{
    const int32_t suspend = enable == 0 ? 1 : 0;
    // The flag goes first: the audio's gains are 0 while it is set, so the unmute below gives
    // the sounds their gains back.
    m_renderSuspended.store(suspend);
    SAudioSystem* audio = AudioSystem();
    if (wasSuspended != 0 && enable != 0 && audio != nullptr)
        audio->MuteAll(0);
    if (enable == 0 && m_device != nullptr)
    {
        m_device->ReleaseFrameBuffers();
        m_device->Finish();
    }
    if (wasSuspended != 0 && suspend == 0 && m_device != nullptr)
    {
        // For a true resume only: the suspension before it released the frame buffers.
        m_restorePending = 1;
        m_resumeTime = 0.0f;
    }
    if (suspend != 0 && audio != nullptr)
        audio->MuteAll(1);
    // Timings from before the switch must not mix with those after it.
    m_frameTimes.clear();
}

void SGraphic::EnableSavePowerRender(int32_t enable)
{
    PostCommand(&SGraphic::ExecEnableSavePowerRender, SFlagArgs{enable}, 0,
                "EnableSavePowerRender");
}

void SGraphic::ExecEnableSavePowerRender(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SFlagArgs args;
    if (!SReadRecordArgs(record, size, &args))
        return;
    // The state is only 0 or 1, while the down-sample mode takes the number itself: 2 gives state
    // 1 and mode 2.
    graphic->m_applicationState.store(args.value != 0 ? 1 : 0);
    graphic->SetDownSample(static_cast<uint32_t>(args.value));
}

void SGraphic::SetOnlyDynamicObjRender(int32_t enable, uint32_t color)
{
    PostCommand(&SGraphic::ExecSetOnlyDynamicObjRender, SOnlyDynamicArgs{enable, color}, 0,
                "SetOnlyDynamicObjRender");
}

void SGraphic::ExecSetOnlyDynamicObjRender(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SOnlyDynamicArgs args;
    if (!SReadRecordArgs(record, size, &args))
        return;
    graphic->m_onlyDynamicRender = args.enable;
    graphic->m_onlyDynamicColor = args.color;
}

void SGraphic::SetSceneRenderEnable(int32_t enable)
{
    PostCommand(&SGraphic::ExecSetSceneRenderEnable, SFlagArgs{enable}, 0, "SetSceneRenderEnable");
}

void SGraphic::ExecSetSceneRenderEnable(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SFlagArgs args;
    if (SReadRecordArgs(record, size, &args))
        graphic->m_sceneRenderEnabled = args.value;
}

void SGraphic::EnableLowMemState(int32_t level)
{
    PostCommand(&SGraphic::ExecEnableLowMemState, SFlagArgs{level}, 0, "EnableLowMemState");
}

void SGraphic::ExecEnableLowMemState(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SFlagArgs args;
    if (!SReadRecordArgs(record, size, &args))
        return;
    // Kept even without a device; the device is told only when there is one.
    graphic->m_textureQuality.store(static_cast<uint32_t>(args.value));
    if (graphic->m_device != nullptr)
        graphic->m_device->SetLowMemState(static_cast<uint32_t>(args.value), 1);
}

void SGraphic::HandleWindowTerm()
{
    // Nothing is drawn from now on, even before the record runs.
    if (m_threaded.load())
        m_windowTermPending.store(1);
    // Posted after the flag is raised: the other way round, the record could clear the flag first
    // and leave it raised for good.
    const SRecordHeader record{&SGraphic::ExecHandleWindowTerm, 0};
    PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0, "HandleWindowTerm");
}

void SGraphic::ExecHandleWindowTerm(SGraphic* graphic, const uint8_t* /*record*/, uint32_t /*size*/)
{
    if (graphic->m_device != nullptr)
        graphic->m_device->ReleaseDevice();
    // Lowered after the release, so that drawing stays barred while the device goes away.
    graphic->m_windowTermPending.store(0);
    graphic->m_deviceReleased = 1;
}

void SGraphic::ClearAttackBillboard()
{
    const SRecordHeader record{&SGraphic::ExecClearAttackBillboard, 0};
    PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0, "ClearAttackBillboard");
}

void SGraphic::ExecClearAttackBillboard(SGraphic* /*graphic*/, const uint8_t* /*record*/,
                                        uint32_t /*size*/)
{
    // The attack billboards belong to the UI renderer: without one there are none. The rising
    // kinds outlive a plain clear.
    if (SUiRenderer* ui = g_UiRenderer.load())
        ui->ClearAttackInfos(0);
}

void SGraphic::SetGraphicCallBackFun(SGraphicCallBack callback)
{
    // Sent as a record, so commands posted earlier still run with the old callback.
    PostCommand(&SGraphic::ExecSetGraphicCallBackFun, SCallbackArgs{callback}, 0,
                "SetGraphicCallBackFun");
}

void SGraphic::ExecSetGraphicCallBackFun(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SCallbackArgs args;
    if (SReadRecordArgs(record, size, &args))
        graphic->m_graphicCallback.store(args.callback);
}

int32_t SGraphic::ResetDisplaySetting(const SGraphicDisplaySetting* setting)
{
    if (setting == nullptr)
        return 0;
    // Unthreaded, the answer tells whether the mode was set; threaded, only whether the request
    // was queued.
    if (!m_threaded.load())
        return _ResetDisplaySetting(*setting);
    return PostCommand(&SGraphic::ExecResetDisplaySetting, *setting, 0, "ResetDisplaySetting");
}

void SGraphic::ExecResetDisplaySetting(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicDisplaySetting setting;
    if (SReadRecordArgs(record, size, &setting))
        graphic->_ResetDisplaySetting(setting);
}

int32_t SGraphic::_ResetDisplaySetting(const SGraphicDisplaySetting& setting)
{
    if (m_device == nullptr || !m_mainView)
        return 0;
    // Size and display mode decide whether there is work; when they match, 1 is answered and the
    // device is left alone.
    if (setting.width == m_viewport.Width && setting.height == m_viewport.Height &&
        setting.displayMode == m_displayMode)
        return 1;
    m_multisample = setting.multisample;
    // The old targets go before the mode changes; new ones follow once the off-screen size is
    // known.
    if (m_postProcessor)
        m_postProcessor->ReleaseTargets();
    SAdapterDisplayMode mode;
    mode.Kind = 1;
    mode.DisplayMode = setting.displayMode;
    mode.Multisample = setting.multisample;
    mode.DeviceValue = 0;
    mode.Reserved0 = 0;
    mode.Threaded = 0;
    mode.Reserved1 = 0;
    mode.Reserved2 = 2;
    mode.Width = setting.width;
    mode.Height = setting.height;
    mode.View = m_mainView->View;
    if (m_device->ResetDisplayMode(&mode, 1) == 0)
        return 0;
    // Recorded only after the device accepted the mode, so that a failed request is not taken for
    // the current one when it comes again.
    m_viewport.Width = setting.width;
    m_viewport.Height = setting.height;
    m_displayMode = setting.displayMode;
    SetViewSize(m_mainView.get(), setting.width, setting.height);
    if (m_uiEffects)
        m_uiEffects->SetScreenSize(setting.width, setting.height);
    ReportSize(setting.width, setting.height, "_ResetDisplaySetting");
    // Half the client size, whatever the down-sample mode says.
    m_offscreenWidth = m_clientWidth >> 1;
    // The shift drops an odd pixel: a client height of 721 gives 360.
    m_offscreenHeight = m_clientHeight >> 1;
    SetViewSize(m_offscreenView.get(), m_offscreenWidth, m_offscreenHeight);
    if (m_postProcessor)
        m_postProcessor->CreateTargets(m_offscreenWidth, m_offscreenHeight);
    SetEdgePassViewport();
    return 1;
}

void SGraphic::UpdateClientViewport(uint32_t width, uint32_t height)
{
    PostCommand(&SGraphic::ExecUpdateClientViewport, SSizeArgs{width, height}, 0,
                "UpdateClientViewport");
}

void SGraphic::ExecUpdateClientViewport(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SSizeArgs args;
    if (SReadRecordArgs(record, size, &args))
        graphic->_UpdateClientViewport(args.width, args.height);
}

void SGraphic::_UpdateClientViewport(uint32_t width, uint32_t height)
{
    if (!m_mainView)
        return;
    // Each side is limited on its own: a 1920x600 request in a 1280x720 viewport becomes 1280x600.
    width = std::min(m_viewport.Width, width);
    height = std::min(m_viewport.Height, height);
    SetViewSize(m_mainView.get(), width, height);
    if (m_postProcessor)
        m_postProcessor->ReleaseTargets();
    if (m_uiEffects)
        m_uiEffects->SetScreenSize(width, height);
    ReportSize(width, height, "UpdateClientViewport");
    m_clientWidth = width;
    m_clientHeight = height;
    // Full client size here, where a display reset takes half.
    m_offscreenWidth = width;
    m_offscreenHeight = height;
    if (m_postProcessor)
        m_postProcessor->CreateTargets(width, height);
    SetEdgePassViewport();
}

void SGraphic::ExecScript(const char* text)
{
    // Loaded once, so the pointer tested is the pointer called below. Without a callback no record
    // is posted.
    const SGraphicScriptCallBack callback = m_scriptCallback.load();
    if (callback == nullptr)
        return;
    if (!m_threaded.load())
    {
        callback(text != nullptr ? text : "", nullptr);
        return;
    }
    // Threaded, the text crosses as a copy in a fixed-size record, so the caller's string may go
    // away after the call.
    SScriptRecord record;
    record.header = {&SGraphic::ExecScriptRecord, 0};
    SCopyRecordText(record.text, text);
    PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), "ExecScript");
}
