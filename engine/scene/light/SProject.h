#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SPlane.h"
#include "engine/scene/node/SSceneNode.h"

class SMaterial;

/// A scene node that projects a material onto the world along its forward axis, parallel or
/// from an apex: from its position, orientation, the material's size times a scale and a depth
/// it derives the projected rectangle, the six planes bounding the projected volume, the far
/// corners, the texture matrix the receivers draw with, and its own box. Registered as
/// "SProject". Render thread; Serialize where the loader reads the node.
class SProject : public SSceneNode
{
    S_DECLARE_CLASS(SProject)

public:
    /// The size of the projector's own data counted into its memory size.
    static constexpr uint32_t OWN_BYTES = 2008;

    SProject();

    /// The node's fields, then the ten projector fields.
    void Serialize(SArchive& archive) override;
    /// The node's figure, the projector's own bytes and the vertex buffer's capacity.
    uint32_t GetMemorySize() override;
    /// The node's update; with rebuild on update (and not a shadow projector) the projection.
    void Update(float seconds) override;
    void PostLoad() override {}

    /// Takes one reference to `material` (null: none) and drops the one held.
    void SetProjectMaterial(SMaterial* material);
    virtual int32_t IsProjectReady() { return Ready; }
    /// Rebuilds the derived geometry from the node and the material; nothing without a loaded
    /// material.
    virtual void UpdateProjection();
    SProject* AsProject() { return this; }
    /// Nonzero for the shadow projector, which builds its projection itself.
    virtual int32_t IsShadowProject() { return 0; }

    /// The plane through three points: the unit normal of (b - a) x (c - a) (zero when shorter
    /// than 1e-8) and d = -(normal . a).
    static SPlane PlaneFromPoints(const SVector3& a, const SVector3& b, const SVector3& c);

    // The stored fields, then the derived geometry.
    uint32_t OptionA = 1;
    uint32_t OptionB = 1;
    uint32_t RebuildOnUpdate = 0;
    uint32_t Color = 0;    ///< 0xAARRGGBB
    SPlane Planes[6] = {}; ///< near, four sides, far
    SVector3 Corners[4] = {};
    SVector3 FarPoints[4] = {};
    SMatrix4 TextureMatrix = SMatrix4::IDENTITY;
    SMatrix4 SecondMatrix = SMatrix4::IDENTITY; ///< the shadow projector's
    SMaterial* Material = nullptr;              ///< one reference
    float FieldOfView = 45.0f;                  ///< degrees
    float Depth = 2000.0f;
    uint32_t Orthographic = 0;
    float Scale = 1.0f;
    std::vector<uint8_t> VertexBuffer;
    SVector3 Forward{0.0f, 0.0f, 1.0f};
    SVector3 Up{0.0f, 0.0f, 0.0f};
    SVector3 Right{0.0f, 0.0f, 0.0f};
    SVector3 Origin{0.0f, 0.0f, 0.0f};
    uint32_t Ready = 1;
    SBox ProjectorBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    uint32_t DefaultWidth = 256;
    uint32_t DefaultHeight = 256;

    // What a particle projector emitter keeps on the projector it holds; the projection does
    // not read them.
    uint32_t InUse = 0;
    uint32_t ColorEnabled = 0;
    float Size = 0.0f;
    uint32_t Mode = 0;
    uint32_t SizeWords[2] = {256, 256};
    uint32_t FurtherWords[2] = {6, 6};
    uint32_t RotateWithParticle = 0;
    float Angle = 0.0f; ///< degrees
    int32_t EmitterIndex = -1;

protected:
    /// Releases the material.
    ~SProject() override;

    /// The projector box around the corners and far points, the node's local box from it
    /// through the world-to-local matrix, and the far plane through the fourth far point.
    void UpdateBounds();

private:
    void BuildOrthographic(float width, float height, const SVector3& p);
    void BuildPerspective(float width, float height, const SVector3& p);
};
