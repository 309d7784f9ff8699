/*
 * Answers the size, orientation and coordinate queries of playing effects, with neutral values
 * while the scene view or the UI effect manager is absent, and turns their notifications into
 * callback records. Callbacks arrive as 64-bit words and become function pointers again here. When
 * the facade is threaded, a record goes onto the callback ring and the handler in its header runs
 * it later. Otherwise it is delivered at once or, for a finished UI effect, kept until the end of
 * the tick.
 */
#include <cstdint>
#include <cstring>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/graphic/ui/SUiEffectManager.h"

// What the effects read and call of the facade while they play (render thread).

void SGraphic::GetSceneScreenSize(float* width, float* height)
{
    const SViewport* view = GetSceneView();
    *width = view != nullptr ? static_cast<float>(view->Width) : 0.0f;
    *height = view != nullptr ? static_cast<float>(view->Height) : 0.0f;
}

void SGraphic::GetUiEffectBox(float* width, float* height)
{
    const SUiEffectManager* manager = m_uiEffects.get();
    *width = manager != nullptr ? manager->GetScreenWidth() : 0.0f;
    *height = manager != nullptr ? manager->GetScreenHeight() : 0.0f;
}

void SGraphic::UiScreenToPosition(float x, float y, SVector3* position)
{
    // Without a manager the coordinates pass through unscaled at depth 0: (10, 20) gives (10, 20,
    // 0).
    const SUiEffectManager* manager = m_uiEffects.get();
    *position = manager != nullptr ? manager->ScreenToWorld(x, y, 0.0f) : SVector3{x, y, 0.0f};
}

int32_t SGraphic::IsUiEffectOriented()
{
    const SUiEffectManager* manager = m_uiEffects.get();
    return manager != nullptr ? manager->IsOriented() : 0;
}

int32_t SGraphic::IsUiEffect3D()
{
    const SUiEffectManager* manager = m_uiEffects.get();
    return manager != nullptr ? manager->IsDrawing3D() : 0;
}

void SGraphic::SubmitUiEffect(SGraphicObject* effect)
{
    if (SUiEffectManager* manager = m_uiEffects.get())
        manager->AddExtraNode(effect);
}

void SGraphic::PostEffectClientNotify(uint64_t callback, uint64_t userData, const int32_t* numbers,
                                      uint32_t value)
{
    SClientNotifyRecord record{};
    record.header.handler = &SGraphic::ExecClientNotify;
    record.callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(callback));
    record.userWord = userData;
    record.value = value;
    // Reads three 32-bit numbers, 12 bytes, so the caller's array must hold at least that many.
    std::memcpy(record.payload, numbers, 3 * sizeof(int32_t));
    // Unthreaded, the callback runs before this method returns, whereas PostNodeNotify queues the
    // same record type.
    if (m_threaded.load())
        PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), "NotifyClientCall");
    else
        Deliver(record);
}

void SGraphic::PostEffectUiNotify(uint64_t callback, uint64_t userData)
{
    SPlainNotifyRecord record{};
    record.header.handler = &SGraphic::ExecPlainNotify;
    record.callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(callback));
    record.userWord = userData;
    if (m_threaded.load())
        PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), "UINotifyCall");
    else
        Deliver(record);
}

void SGraphic::PostUiEffectFinished(uint64_t callback, uint64_t userData)
{
    SPlainNotifyRecord record;
    record.header = {&SGraphic::ExecPlainNotify, 0};
    record.callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(callback));
    record.userWord = userData;
    // Unthreaded, the record waits in m_pendingUiNotifies until Tick runs RunPendingCallbacks, so
    // the callback does not run inside the caller, as it would from PostEffectUiNotify.
    if (IsThreaded())
        PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), "UINotifyCall");
    else
        PostUiNotifyCallback(record);
}
