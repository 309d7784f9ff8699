/*
 * Lets scene resources ask for the time or a GPU release through three replaceable function
 * pointers. While a pointer is null, the call falls to the matching Facade function, which asks
 * the resource host anew through SMaterialHost, so no clock or device is remembered between calls.
 */
#include "engine/scene/material/SMaterialServices.h"

#include <atomic>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/sceneapi/ISceneClock.h"
#include "engine/sceneapi/ISceneDevice.h"

namespace
{
std::atomic<float (*)()> g_getTime{nullptr};
std::atomic<float (*)()> g_getWrappedTime{nullptr};
std::atomic<void (*)(uint64_t)> g_releaseResource{nullptr};

float FacadeTime()
{
    ISceneClock* clock = SMaterialHost().Clock;
    return clock != nullptr ? clock->GetSceneTotalTime() : 0.0f;
}

float FacadeWrappedTime()
{
    ISceneClock* clock = SMaterialHost().Clock;
    return clock != nullptr ? clock->GetSceneWrappedTime() : 0.0f;
}

void FacadeReleaseResource(uint64_t key)
{
    ISceneDevice* device = SMaterialHost().Device;
    IAdapter* adapter = device != nullptr ? device->GetSceneAdapter() : nullptr;
    if (adapter != nullptr)
        adapter->ReleaseResource(key);
}
} // namespace

SSceneHost SMaterialHost()
{
    IResourceHost* host = SGetResourceHost();
    const SSceneHost* parts = host != nullptr ? host->GetSceneParts() : nullptr;
    // A copy, so that setting Resources below leaves the host's own record as it was; without a
    // host every part is default and Resources is null.
    SSceneHost found = parts != nullptr ? *parts : SSceneHost();
    found.Resources = host;
    return found;
}

void SSetMaterialServices(const SMaterialServices* services)
{
    g_getTime.store(services != nullptr ? services->GetTime : nullptr);
    g_getWrappedTime.store(services != nullptr ? services->GetWrappedTime : nullptr);
    g_releaseResource.store(services != nullptr ? services->ReleaseResource : nullptr);
}

float SMaterialTime()
{
    // Loaded once into a local, so the pointer tested is the pointer called even if
    // SSetMaterialServices stores another in between.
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
