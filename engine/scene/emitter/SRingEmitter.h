#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/scene/emitter/SRingStreams.h"
#include "engine/scene/particle/SParticleEmitter.h"

/// Draws every particle as a ring in its own plane: a flat annulus, a vertical band, or both,
/// divided into segments. The particle's size is the outer radius, its rotation turns the ring
/// and the inner radius follows one of three rules; with face camera the ring turns to the
/// viewer and spins about its axis. Hands its geometry to effect batch kind 4 or draws it at
/// once. Render thread; Serialize where the loader reads the effect.
class SRingEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SRingEmitter)

public:
    /// Inner radius modes.
    static constexpr uint32_t INNER_BY_THICKNESS = 0;
    static constexpr uint32_t INNER_BY_FRACTION = 1;
    static constexpr uint32_t INNER_BY_BIRTH_SIZE = 2;
    /// Shapes.
    static constexpr uint32_t SHAPE_FLAT = 0;
    static constexpr uint32_t SHAPE_FLAT_AND_BAND = 1;
    static constexpr uint32_t SHAPE_BAND = 2;

    SRingEmitter();

    /// The base body, then the seven settings; a segment count below 1 reads as 1.
    void Serialize(SArchive& archive) override;
    /// The base copy; with a ring emitter as target also the seven settings and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// Nothing while disabled; else the base update and the owner's box grown by the largest
    /// ring.
    void Update(float dt) override;
    /// Counts the live rings into both streams, then batches (kind 4) or draws them.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                uint32_t indexSlot) override;

    SParticleVertexStream* GetOwnVertexStream() override { return &VertexStream; }
    SParticleIndexStream* GetOwnIndexStream() override { return &IndexStream; }
    uint32_t GetBatchVertexStride() override { return 24; }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;

    /// Strips per ring: 2 for a flat ring with its band, 1 for the other shapes, 0 for a shape
    /// that draws nothing.
    uint32_t StripsPerRing() const;
    /// The inner radius of a particle.
    float InnerRadius(const SParticle& particle) const;
    /// The transform of a particle's ring: its rotation (turned to the viewer with face camera,
    /// `toViewer` the direction from the particle towards the eye) and its position; followed
    /// by the owner's transform in local space.
    SMatrix4 RingTransform(const SParticle& particle, const SVector3& toViewer);

    uint32_t InnerRadiusMode = INNER_BY_THICKNESS;
    uint32_t RingShape = SHAPE_FLAT;
    int32_t Segments = 12;
    float Thickness = 10.0f;
    float InnerFraction = 0.3f;
    float InnerFactor = 0.9f;
    uint32_t FaceCamera = 0;
    SRingVertexStream VertexStream;
    SRingIndexStream IndexStream;

protected:
    ~SRingEmitter() override;

private:
    uint32_t SegmentsInUse() const;

    uint32_t m_drawnRings = 0;
};
