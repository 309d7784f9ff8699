#pragma once

#include <cstdint>

class SGraphicObject;

/// What the UI renderer writes of a material (`SMaterial`, any kind) that it draws: the mark
/// that keeps it from being swept as idle; and what the emitter batches compare of two
/// materials to draw them together. Render thread only.
class IMaterial
{
public:
    /// Idle time 0 and the used-this-frame flag set.
    virtual void MarkUsed() = 0;

    // The batching rule of particle materials: two may share a draw when they have the same
    // texture, the same second texture and the same batch key. A kind without them answers
    // null and 0.

    /// The material's texture (borrowed), or null.
    virtual SGraphicObject* GetTexture() = 0;
    /// The second input when it is a texture (borrowed), else null.
    virtual SGraphicObject* GetTexture2() = 0;
    /// The key of the settings that decide how the material draws.
    virtual uint32_t GetBatchKey() = 0;
    /// 1 when an emitter drawn with `other` may join a batch drawn with this material: the same
    /// object, or the same texture, second texture and batch key. Kinds that are never batched
    /// answer 0.
    virtual int32_t CanShareBatch(IMaterial* other) = 0;

protected:
    ~IMaterial() = default;
};
