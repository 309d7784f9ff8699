#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/emitter/SSparkStreams.h"
#include "engine/scene/particle/SParticleEmitter.h"

/// Draws every particle as a spark: a chain of line segments along the particle's ballistic
/// path (start + velocity t + acceleration t squared), reaching back in time from its present
/// age by a time step drawn at its birth. Hands its lines to effect batch kind 1 or draws them
/// at once; it has no indices and never takes part in the distortion pass. Render thread;
/// Serialize where the loader reads the effect.
class SSparkEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SSparkEmitter)

public:
    SSparkEmitter();

    /// The base body, then the six bounds.
    void Serialize(SArchive& archive) override;
    /// The base copy; with a spark emitter as target also the six bounds and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// The base start, the segment count from the bounds and one record per pool slot.
    void Start(int32_t count) override;
    /// The record of a new particle: the spare value, the step, its position and velocity.
    void OnParticleSpawned(int32_t slot) override;
    /// Nothing while disabled; else the base update and the owner's box grown.
    void Update(float dt) override;
    /// Counts the live sparks into the stream, then batches (kind 1) or draws the lines.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                uint32_t indexSlot) override;

    int32_t GetBatchVertexDecl(int32_t* records) override;
    uint32_t GetBatchVertexCount() override;
    uint32_t GetBatchVertexStride() override { return 24; }
    /// The lines of the submission's sparks, at most `capacity` bytes; the bytes written.
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t GetBatchVertexDataSize() override;

    /// The segment count the bounds give: the larger one truncated, 2 when that is 2 or less.
    int32_t SegmentsFromBounds() const;
    const std::vector<SParticleSparkData>& GetSparks() const { return m_sparks; }

    float SegmentBoundA = 5.0f;
    float SegmentBoundB = 5.0f;
    float SpareBoundA = 0.0f;
    float SpareBoundB = 0.0f;
    float StepBoundA = 0.2f;
    float StepBoundB = 0.2f;
    int32_t Segments = 0; ///< run time, set by Start
    SSparkVertexStream Stream;

protected:
    ~SSparkEmitter() override;

private:
    void DrawLines(IRenderInterface* renderInterface, uint32_t live);

    std::vector<SParticleSparkData> m_sparks; // one per pool slot
};
