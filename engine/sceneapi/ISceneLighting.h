#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// One light of a scene as an effect samples it: its kind, its colour bytes (red, green, blue,
/// alpha), its position and the intensity it gives at a point. Render thread only.
class ISceneLight
{
public:
    static constexpr uint32_t KIND_POINT = 0;
    static constexpr uint32_t KIND_DIRECTIONAL = 1;

    virtual uint32_t GetLightKind() = 0;
    virtual void GetLightColorBytes(uint8_t* rgba) = 0;
    virtual SVector3 GetLightPosition() = 0;
    /// The intensity at `position` for a surface facing `direction`.
    virtual float GetIntensityAt(const SVector3& position, const SVector3& direction) = 0;

protected:
    ~ISceneLight() = default;
};

/// What a scene manager answers about its lights: the lights near a point and the ambient
/// colour of the environment at a point. A scene manager without lights does not implement it
/// (effects are then lit white). Render thread only.
class ISceneLighting
{
public:
    /// Up to `capacity` of the frame's active lights around `centre` within `range` (borrowed,
    /// good for the frame); their count.
    virtual int32_t CollectLights(const SVector3& centre, float range, ISceneLight** lights,
                                  int32_t capacity) = 0;
    /// The ambient colour bytes (red, green, blue, alpha) at `position`.
    virtual void GetAmbientColorAt(const SVector3& position, uint8_t* rgba) = 0;

protected:
    ~ISceneLighting() = default;
};
