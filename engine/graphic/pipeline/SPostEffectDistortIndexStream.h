#pragma once

#include <cstdint>

#include "engine/graphic/device/SIndexStream.h"

/// The 16-bit indices of the frame's distortion emitters, each emitter's
/// counted from its first vertex in the distortion vertex stream: the post
/// processor counts them as it lists the emitters, and the data comes from its
/// FillDistortIndices. Render thread only.
class SPostEffectDistortIndexStream : public SIndexStream
{
public:
    SPostEffectDistortIndexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override { return static_cast<int32_t>(m_indexCount * 2); }
    int32_t GetIndexCount() override { return static_cast<int32_t>(m_indexCount); }
    uint32_t IsDynamic() override { return 1; }
    /// Lets the post processor (g_PostProcessor) write the listed emitters' indices; the data
    /// size, or 0 for a null destination or without a post processor.
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    /// Counts `indexCount` more indices.
    void AddIndices(uint32_t indexCount) { m_indexCount += indexCount; }
    /// No indices.
    void Empty() { m_indexCount = 0; }
    uint32_t GetPrimitiveCount() const { return m_primitiveCount; }
    void SetPrimitiveCount(uint32_t count) { m_primitiveCount = count; }

private:
    uint32_t m_indexCount = 0;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
    uint32_t m_primitiveCount = 0;
};
