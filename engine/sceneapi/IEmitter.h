#pragma once

#include <cstdint>

class SGraphicObject;

/// What the emitter batches use of a particle emitter (`SParticleEmitter` and
/// its kinds) that hands its draw to them: its flags and material, its batch
/// geometry written into the batch's buffers, and what it sets up for its
/// draw. Render thread only.
class IEmitter
{
public:
    /// Bits of GetBatchFlags.
    static constexpr uint32_t BATCH_DRAW_LAST = 0x1;
    static constexpr uint32_t BATCH_UNBATCHABLE = 0x2;
    /// The emitter distorts the scene behind it: the post processor lists it for the frame.
    static constexpr uint32_t BATCH_DISTORT = 0x4;
    /// A distorting emitter is drawn as well (otherwise only listed).
    static constexpr uint32_t BATCH_DISTORT_DRAWN = 0x8;

    virtual uint32_t GetBatchFlags() = 0;
    /// The material the emitter draws with (borrowed), or null.
    virtual SGraphicObject* GetBatchMaterial() = 0;

    /// Writes its vertex layout as at most 8 records of five 32-bit values each (type, usage,
    /// two further values, usage index: the layout of the device's element records); their
    /// count.
    virtual int32_t GetBatchVertexDecl(int32_t* records) = 0;
    virtual uint32_t GetBatchVertexCount() = 0;
    virtual uint32_t GetBatchVertexStride() = 0;
    /// Writes its vertices at `destination`, at most `capacity` bytes; the bytes written.
    virtual uint32_t FillBatchVertices(void* destination, uint32_t capacity) = 0;
    virtual uint32_t GetBatchVertexDataSize() = 0;
    virtual uint32_t GetBatchIndexDataSize() = 0;
    virtual uint32_t GetBatchIndexCount() = 0;
    /// Writes its 16-bit indices at `destination`, at most `capacity` bytes, counting from the
    /// base vertex last given to SetBatchOwner; the bytes written.
    virtual uint32_t FillBatchIndices(void* destination, uint32_t capacity) = 0;
    /// The first vertex of the emitter within its batch record.
    virtual void SetBatchOwner(uint32_t baseVertex) = 0;

    /// 1 for a mesh emitter (`SMeshEmitter`).
    virtual int32_t IsMeshEmitter() = 0;
    /// A sprite emitter's point-sprite material, built from its sprite settings and its
    /// material (borrowed; the emitter keeps it); null for other kinds.
    virtual SGraphicObject* GetPointSpriteMaterial() = 0;
    /// Copies the emitter's draw parameters into `material` (its own material) before the
    /// batch draws it.
    virtual void ApplyBatchParameters(SGraphicObject* material) = 0;

    /// A simple emitter drawn in screen space takes the screen's centre (half the width and
    /// half the height in pixels); other emitters ignore it.
    virtual void SetScreenSpaceCentre(float /*x*/, float /*y*/) = 0;

protected:
    ~IEmitter() = default;
};
