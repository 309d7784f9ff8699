/*
 * Keys passed to ReleaseResource are collected in Released, in order and with repeats, so a test
 * can check what was given back and how often. The other methods do nothing and answer fixed
 * values, which lets code that needs a device run without one.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/IAdapter.h"

// A device that records the keys it is asked to release.
class TReleaseRecordingAdapter : public IAdapter
{
public:
    // The count is fixed at 1 and Release never destroys the object, so whoever creates the
    // adapter owns it and must keep it alive while it is in use.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(const SPreShaderConfigList*) override { return 1; }
    int32_t SetDisplayMode(const SAdapterDisplayMode*, const SAdapterProgress*) override
    {
        return 1;
    }
    int32_t QueryContext() override { return 0; }
    uint32_t* GetDeviceCaps() override { return nullptr; }
    int32_t ReleaseResource(uint64_t key) override
    {
        // A key released twice appears twice, which is how a double release shows.
        Released.push_back(key);
        return 1;
    }
    int32_t ReleaseAllObjects() override { return 1; }
    int32_t Reserved1() override { return 0; }
    void Present(const SGraphicViewport*) override {}
    void Finish() override {}
    int32_t ResetDisplayMode(const SAdapterDisplayMode*, uint32_t) override { return 1; }
    // Answers null, so this adapter cannot serve code that goes on to draw with the interface it
    // gets.
    IRenderInterface* BeginRender(const SGraphicViewport*) override { return nullptr; }
    void EndRender(IRenderInterface*) override {}
    void Tick(float) override {}
    int32_t Reserved2() override { return 0; }
    void Reserved3() override {}
    int32_t Reserved4() override { return 0; }
    void Reserved5() override {}
    void Reserved6() override {}
    void FreeArray(void*, uint32_t) override {}
    void SetRenderSettings(const SEngineCapability*) override {}
    void GetDeviceName(char*, char*) override {}
    int32_t Reserved7() override { return 0; }
    void RestoreFrameBuffers() override {}
    void ReleaseDevice() override {}
    void SetLowMemState(uint32_t, uint32_t) override {}
    int32_t HasResource(uint64_t) override { return 0; }
    void ReleaseFrameBuffers() override {}
    void SetGlobalParam(const float*) override {}
    void SetGlobalColor(uint32_t) override {}

    std::vector<uint64_t> Released;
};
