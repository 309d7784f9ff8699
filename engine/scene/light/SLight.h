#pragma once

#include <cstdint>

#include "engine/base/math/SColorI.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ISceneLighting.h"

class ICamera;
struct SLightDescription;

/// A light of a map: a point, directional or spot light with a colour, a range, two cone angles
/// and three falloff values. It draws nothing and no pick hits it; the scene gathers the visible
/// ones each frame (their active flag and sort key are the scene's), the mesh and terrain
/// renderers read its description and effects the intensity it gives at a point.
///
/// Registered as "SLight". Render thread only.
class SLight : public SSceneNode, public ISceneLight
{
    S_DECLARE_CLASS(SLight)

public:
    /// Kinds; any other kind is never visible and lights as a point light.
    static constexpr uint32_t KIND_POINT = 0;
    static constexpr uint32_t KIND_DIRECTIONAL = 1;
    static constexpr uint32_t KIND_SPOT = 2;
    /// The render bucket of lights and the check flag of the picks that ask for them.
    static constexpr uint32_t RENDER_LAYER = 10;
    static constexpr uint32_t LIGHT_CHECK_FLAG = 0x10;
    /// The half-size of a directional light's box after loading, and of any light's box before.
    static constexpr float DIRECTIONAL_EXTENT = 524288.0f;
    static constexpr float LOADED_EXTENT = 100.0f;
    static constexpr float NEW_EXTENT = 50.0f;
    /// Shorter vectors have no direction.
    static constexpr float MIN_LENGTH = 1e-8f;

    SLight();

    /// The common fields, then kind, range, the cones, the fixed-colour flag, the colour twice
    /// (the second is kept on reading), enabled and the three falloff values.
    void Serialize(SArchive& archive) override;
    /// Bounds and lightness after loading: a directional light's box is +-DIRECTIONAL_EXTENT.
    void PostLoad() override;
    /// The stored fields of another light (lightness too); 0 for another class.
    int32_t CopyFrom(SGraphicObject* source) override;
    /// The node's buffers plus the light object.
    uint32_t GetMemorySize() override;
    /// Draws nothing.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    uint32_t GetRenderLayer() override { return RENDER_LAYER; }
    /// Never hits.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    /// The flags masked with LIGHT_CHECK_FLAG.
    uint32_t AcceptCheckFlags(uint32_t flags) override { return flags & LIGHT_CHECK_FLAG; }

    /// Bounds and lightness after the kind, range or colour changed: a directional light's box
    /// is infinite.
    void UpdateState();
    /// Whether the light can touch the camera's view: point and spot lights by their position
    /// +- range, directional lights always, other kinds never.
    int32_t IsVisible(ICamera* camera);
    /// Fills `out`; the colour is scaled by `scale` unless the colour is fixed.
    void ComputeLighting(SLightDescription* out, float scale);
    /// The diffuse intensity the light gives a vertex at `position` with `normal`.
    float FillLightData(const SVector3& position, const SVector3& normal, int32_t twoSided);
    /// The shared falloff: 2 e (2f^3 - 3f^2 + 1) with e from the direction (unit, from the light)
    /// and the normal, f = distance / range.
    static float VertexIntensity(const SVector3& direction, const SVector3& normal,
                                 int32_t twoSided, float distance, float range);
    /// The node's orientation applied to +z, normalised (zero when too short).
    SVector3 GetAxis() const;

    // ISceneLight.
    uint32_t GetLightKind() override { return Kind; }
    void GetLightColorBytes(uint8_t* rgba) override;
    SVector3 GetLightPosition() override { return m_position; }
    /// FillLightData, one-sided.
    float GetIntensityAt(const SVector3& position, const SVector3& direction) override;

    uint32_t Kind = KIND_POINT;
    float Range = 128.0f;
    float InnerCone = 0.52359878f; ///< full angle, radians (pi / 6)
    float OuterCone = 1.04719755f; ///< full angle, radians (pi / 3)
    uint32_t FixedColor = 0;       ///< 1: handed out without the caller's scale
    SColorI Color = SColorI::FromWord(0xFF999999u);
    uint32_t Enabled = 1;
    uint32_t Active = 0; ///< set by the scene for the frame
    float Lightness = 0.0f;
    float SortKey = 0.0f; ///< set by the scene: 0 directional, else distance^2 - range^2
    float Falloff[3] = {0.0f, 4.0f, 0.0f};
    /// Not stored and set by nothing: the scene's shadow-casting lights stay empty.
    uint32_t CastsShadow = 0;

protected:
    ~SLight() override = default;

private:
    // The local box +-extent (state FINITE), or infinite; the world box follows.
    void SetExtent(float extent);
    // Lightness from the colour, and the box by kind (infinite directional box or not).
    void RefreshBounds(int32_t infiniteDirectional);
};
