#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/SSceneHost.h"

class IRenderInterface;
class SEffect;
class SViewport;

/// A particle effect of the sky, kept at a fixed distance in a fixed direction from the camera.
/// Render thread only.
class SSkyEffect : public SGraphicObject
{
    S_DECLARE_CLASS(SSkyEffect)

public:
    /// The file version from which the scale is read.
    static constexpr uint32_t SCALE_VERSION = 324;

    SSkyEffect() = default;

    /// Name, distance, elevation, azimuth, then (from SCALE_VERSION) the scale.
    void Serialize(SArchive& archive) override;
    /// Makes or drops the effect node as the name says, places it around `eye` and updates it;
    /// a new node reads its file from `resources` (the sky's; null: it finds none).
    void Breath(float seconds, const SVector3* eye, IResourceHost* resources);
    /// Places the node: camera position (when known) + direction x distance, scaled and aimed.
    void PlaceNode(const SVector3* eye);
    /// The node's draw.
    void Render(IRenderInterface* renderInterface, SViewport* view);

    SEffect* GetNode() const { return m_node; }
    /// The unit direction of the elevation and azimuth.
    SVector3 GetDirection() const;

    std::string EffectName;
    float Distance = 500.0f;
    float Elevation = 0.0f; ///< degrees
    float Azimuth = 0.0f;   ///< degrees
    float Scale = 1.0f;
    float Rotation[3] = {0.0f, 0.0f, 0.0f}; ///< degrees; not in the file

protected:
    /// Releases the effect node.
    ~SSkyEffect() override;

private:
    void ReleaseNode();

    SEffect* m_node = nullptr; ///< owned
    /// What the node is handed: the sky's resources, which its file comes from; the sky places
    /// and draws it and it needs no other part. It lets go of them when released.
    SSceneHost m_nodeParts;
};
