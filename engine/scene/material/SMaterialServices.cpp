#include "engine/scene/material/SMaterialServices.h"

#include <atomic>

#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/facade/SGraphic.h"

namespace
{
std::atomic<float (*)()> g_getTime{nullptr};
std::atomic<float (*)()> g_getWrappedTime{nullptr};
std::atomic<void (*)(uint64_t)> g_releaseResource{nullptr};

float FacadeTime()
{
    SGraphic* graphic = g_Graphic.load();
    return graphic != nullptr ? graphic->GetTotalTime() : 0.0f;
}

float FacadeWrappedTime()
{
    SGraphic* graphic = g_Graphic.load();
    return graphic != nullptr ? graphic->GetCycleTime() : 0.0f;
}

void FacadeReleaseResource(uint64_t key)
{
    SGraphic* graphic = g_Graphic.load();
    IAdapter* device = graphic != nullptr ? graphic->GetDevice() : nullptr;
    if (device != nullptr)
        device->ReleaseResource(key);
}
} // namespace

void SSetMaterialServices(const SMaterialServices* services)
{
    g_getTime.store(services != nullptr ? services->GetTime : nullptr);
    g_getWrappedTime.store(services != nullptr ? services->GetWrappedTime : nullptr);
    g_releaseResource.store(services != nullptr ? services->ReleaseResource : nullptr);
}

float SMaterialTime()
{
    float (*getTime)() = g_getTime.load();
    return getTime != nullptr ? getTime() : FacadeTime();
}

float SMaterialWrappedTime()
{
    float (*getTime)() = g_getWrappedTime.load();
    return getTime != nullptr ? getTime() : FacadeWrappedTime();
}

void SMaterialReleaseResource(uint64_t key)
{
    void (*release)(uint64_t) = g_releaseResource.load();
    if (release != nullptr)
        release(key);
    else
        FacadeReleaseResource(key);
}
