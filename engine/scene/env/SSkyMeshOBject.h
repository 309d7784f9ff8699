#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/env/SSkyStreams.h"

class IRenderInterface;
class SMaterial;
struct SMatrix4;

/// A cylindrical band of the sky (a ring of mountains or clouds): a strip of quads around the
/// camera at a fixed pitch and yaw, or turning. Its geometry is generated. Render thread only.
class SSkyMeshOBject : public SGraphicObject
{
    S_DECLARE_CLASS(SSkyMeshOBject)

public:
    /// The vertex format of the band's streams.
    static constexpr uint32_t VERTEX_FORMAT = 6;
    /// The band's scale around the camera.
    static constexpr float BAND_SCALE = 20000.0f;

    SSkyMeshOBject() = default;

    /// Pitch, yaw, columns, height, arc, lift, the material reference, turning, rate, fogged and
    /// fog amount.
    void Serialize(SArchive& archive) override;
    /// Copies the columns, arc and height into the streams and marks both changed.
    void PrepareStreams();
    /// Advances the turning angle, kept in [0, 2 pi).
    void Breath(float seconds);
    /// Draws the band around `eye` with the view matrix the sky chose (mirrored or not).
    void Draw(IRenderInterface* renderInterface, const SVector3& eye, const SMatrix4& viewMatrix,
              const SMatrix4& projection);

    SSkyPlaneVertexStream& GetVertexStream() { return m_vertices; }
    SSkyPlaneIndexStream& GetIndexStream() { return m_indices; }

    float Pitch = 0.0f; ///< degrees
    float Yaw = 0.0f;   ///< degrees
    uint32_t Columns = 16;
    float Height = 0.5f;
    float Arc = 15.0f; ///< degrees
    float Lift = 0.0f;
    SMaterial* Material = nullptr; ///< counted
    uint32_t Turning = 0;
    float Angle = 0.0f; ///< radians
    float Rate = 0.0f;  ///< radians per second
    uint32_t Fogged = 0;
    float FogAmount = 0.0f;

protected:
    /// Releases the material and the device buffers of both streams.
    ~SSkyMeshOBject() override;

private:
    SSkyPlaneIndexStream m_indices;
    SSkyPlaneVertexStream m_vertices;
};

/// Advances a turning angle by rate x seconds and brings it back into [0, 2 pi).
float SSkyAdvanceAngle(float angle, float rate, float seconds);
