#pragma once

#include <cstdint>

#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/particle/SParticleEmitter.h"

/// The base of the emitters that build strips in streams of their own (beams, ribbons, trace
/// ribbons, trails): 24-byte particle vertices in `VertexStream`, their quads in `IndexStream`,
/// handed to the effect's ribbon batch or drawn at once. A kind counts the strips of the frame
/// (CountStrips), says whether they are still there when drawn (HasStrips) and writes the
/// streams in its fills. Not a class of the registry: each kind registers with the particle
/// emitter as its base. Render thread.
template <class TVertices, class TIndices> class SStripEmitter : public SParticleEmitter
{
public:
    /// Counts the frame's strips (CountStrips), then batches them under the ribbon kind or
    /// draws them at once.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override
    {
        BatchCount = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        CountStrips(&vertexCount, &indexCount);
        SubmitStreams(renderInterface, view, VertexStream, IndexStream, vertexCount, indexCount,
                      SEmitterBatch::KIND_RIBBON);
    }
    /// Draws the counted strips through the dynamic buffers of the slots; nothing when none
    /// are left to draw.
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot, uint32_t indexSlot) override
    {
        if (HasStrips() == 0 || BatchCount == 0)
            return;
        DrawStreams(renderInterface, VertexStream, IndexStream, vertexSlot, indexSlot);
    }

    SParticleVertexStream* GetOwnVertexStream() override { return &VertexStream; }
    SParticleIndexStream* GetOwnIndexStream() override { return &IndexStream; }
    uint32_t GetBatchVertexStride() override { return 24; }

    TVertices VertexStream;
    TIndices IndexStream;

protected:
    /// The frame's strips: their vertex and index counts written, BatchCount set to the strips
    /// drawn (it is 0 on entry).
    virtual void CountStrips(uint32_t* vertexCount, uint32_t* indexCount) = 0;
    /// 1 while the counted strips are there to draw, else 0.
    virtual int32_t HasStrips() = 0;
};
