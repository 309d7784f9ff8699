#pragma once

#include <atomic>

#include "engine/sceneapi/ISceneClock.h"
#include "engine/sceneapi/ISceneDevice.h"
#include "engine/sceneapi/ISceneDrawLists.h"
#include "engine/sceneapi/ISceneEvents.h"
#include "engine/sceneapi/ISceneMapSlots.h"
#include "engine/sceneapi/ISceneSettings.h"
#include "engine/sceneapi/ISceneSound.h"
#include "engine/sceneapi/ISceneView.h"
#include "engine/sceneapi/SSceneHost.h"

/// The graphics facade as the scene sees it, every part together: its time, device, settings,
/// map slots, draw lists, events to the logic, sound and cameras. The facade installs itself at
/// its Init with SSetSceneHost and removes itself at tear-down; without a host the scene runs as
/// without a facade (no camera effect, shakes allowed, no blur). Render thread only.
class ISceneHost : public ISceneClock,
                   public ISceneDevice,
                   public ISceneSettings,
                   public ISceneMapSlots,
                   public ISceneDrawLists,
                   public ISceneEvents,
                   public ISceneSound,
                   public ISceneView
{
protected:
    ~ISceneHost() = default;
};

/// The slot of the installed host (one per process; C++17 inline, so one instance).
inline std::atomic<ISceneHost*>& SSceneHostSlot()
{
    static std::atomic<ISceneHost*> host{nullptr};
    return host;
}

/// Makes `host` (or null) the facade the scene uses; the host outlives its use.
inline void SSetSceneHost(ISceneHost* host)
{
    SSceneHostSlot().store(host);
}

/// The installed host, or null.
inline ISceneHost* SGetSceneHost()
{
    return SSceneHostSlot().load();
}

/// The installed host's parts (none without a host).
inline SSceneHost SInstalledSceneHost()
{
    return SSceneHost::Of(SGetSceneHost());
}
