#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

class SOpenGLES2Adapter;

/// The vertex layout of a set of engine vertex streams: for each stream (at
/// most 16) the element records it reports (at most 8) and their count. The
/// adapter keeps one per distinct element list, under MakeVertexDeclKey, for
/// the device's life. Render thread only.
class SOpenGLES2VertexDecl
{
public:
    /// Most streams one declaration describes.
    static constexpr int32_t MAX_STREAMS = 16;

    /// One stream's elements.
    struct StreamRecord
    {
        SVertexElement Elements[SVertexStream::MAX_ELEMENTS];
        int32_t ElementCount = 0;
    };

    /// The layout of `count` streams, each asked for its elements in order.
    SOpenGLES2VertexDecl(SOpenGLES2Adapter* adapter, SVertexStream* const* streams, int32_t count);
    virtual ~SOpenGLES2VertexDecl() = default;
    SOpenGLES2VertexDecl(const SOpenGLES2VertexDecl&) = delete;
    SOpenGLES2VertexDecl& operator=(const SOpenGLES2VertexDecl&) = delete;

    /// 1 when the set can be described: 0 to MAX_STREAMS streams, none of them missing.
    static int32_t IsDescribable(SVertexStream* const* streams, int32_t count);
    /// The CRC-32 of the streams' element records in order, each stream's followed by a marker
    /// record whose usage index is the stream's position + 8 (20 bytes a record); 0 when no
    /// stream has an element, or for a set that cannot be described.
    static uint32_t MakeVertexDeclKey(SVertexStream* const* streams, int32_t count);

    /// Streams described.
    int32_t GetStreamCount() const { return m_streamCount; }
    /// The record of stream `index` (0..MAX_STREAMS - 1).
    const StreamRecord& GetStream(int32_t index) const { return m_streams[index]; }
    /// The adapter that keeps the declaration (non-owning).
    SOpenGLES2Adapter* GetAdapter() const { return m_adapter; }

private:
    StreamRecord m_streams[MAX_STREAMS];
    int32_t m_streamCount = 0;
    SOpenGLES2Adapter* m_adapter; // non-owning: the adapter owns this object
};
