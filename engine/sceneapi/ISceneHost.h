#pragma once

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
/// map slots, draw lists, events to the logic, sound and cameras. The facade hands its parts
/// (SSceneHost) to the scene objects it makes; an object without them runs as without a facade
/// (no camera effect, shakes allowed, no blur). Render thread only.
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
