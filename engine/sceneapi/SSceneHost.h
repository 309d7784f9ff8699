#pragma once

#include <type_traits>

#include "engine/base/resource/IResourceHost.h"

class ISceneClock;
class ISceneDevice;
class ISceneDrawLists;
class ISceneEvents;
class ISceneMapSlots;
class ISceneSettings;
class ISceneSound;
class ISceneView;

/// The parts of the graphics facade a scene object works with: its time, device, settings, map
/// slots, draw lists, events to the logic, sound, cameras and resources (registry, loader,
/// download switches). Whoever makes or holds an object hands it the parts (the facade the
/// objects it makes, a scene its nodes, a map what it loads, an effect its emitters); each part
/// is borrowed and outlives the objects handed it. A null part is one the object works without,
/// as without a facade. Render thread only.
struct SSceneHost
{
    ISceneClock* Clock = nullptr;
    ISceneDevice* Device = nullptr;
    ISceneSettings* Settings = nullptr;
    ISceneMapSlots* Maps = nullptr;
    ISceneDrawLists* DrawLists = nullptr;
    ISceneEvents* Events = nullptr;
    ISceneSound* Sound = nullptr;
    ISceneView* View = nullptr;
    IResourceHost* Resources = nullptr;

    /// The resources' registry, or null without the resource part or a registry.
    SResourceRegistry* Registry() const
    {
        return Resources != nullptr ? Resources->GetResourceRegistry() : nullptr;
    }

    /// Every part taken from one object that implements them all (null: no part); the
    /// resources only when it is the resource host too.
    template <class Host> static SSceneHost Of(Host* host)
    {
        SSceneHost parts;
        if (host == nullptr)
            return parts;
        parts.Clock = host;
        parts.Device = host;
        parts.Settings = host;
        parts.Maps = host;
        parts.DrawLists = host;
        parts.Events = host;
        parts.Sound = host;
        parts.View = host;
        if constexpr (std::is_base_of_v<IResourceHost, Host>)
            parts.Resources = host;
        return parts;
    }
};
