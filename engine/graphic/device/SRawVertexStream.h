#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SVertexStream.h"

/// A CPU-side vertex stream over a growing sequence of `Vertex` records: the
/// base of the UI streams. Its key is a fresh render-resource key of type 15;
/// its revision starts at 1 and moves only when the owner says the data
/// changed, so the device uploads again exactly then. The owner fills and
/// empties it on the render thread; emptying keeps the capacity, so a stream
/// refilled every rebuild allocates only while it grows.
template <typename Vertex> class SRawVertexStream : public SVertexStream
{
    static_assert(std::is_trivially_copyable<Vertex>::value, "vertices are copied as bytes");

public:
    SRawVertexStream() : m_resourceKey(SNewResourceKey(15)) {}

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return static_cast<uint32_t>(sizeof(Vertex)); }
    int32_t GetDataSize() override
    {
        return static_cast<int32_t>(m_vertices.size() * sizeof(Vertex));
    }
    int32_t GetVertexCount() override { return static_cast<int32_t>(m_vertices.size()); }
    uint32_t IsDynamic() override { return m_usage; }
    /// Copies the vertices; 0 (nothing written) when the stream is empty.
    int32_t GetData(void* destination) override
    {
        if (m_vertices.empty() || destination == nullptr)
            return 0;
        std::memcpy(destination, m_vertices.data(), m_vertices.size() * sizeof(Vertex));
        return 1;
    }
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// The vertices, for the owner to fill.
    std::vector<Vertex>& GetVertices() { return m_vertices; }
    /// Appends `count` vertices.
    void AppendVertices(const Vertex* vertices, int32_t count)
    {
        if (vertices == nullptr || count <= 0)
            return;
        const size_t first = m_vertices.size();
        m_vertices.resize(first + static_cast<size_t>(count));
        std::memcpy(&m_vertices[first], vertices, static_cast<size_t>(count) * sizeof(Vertex));
    }
    /// Empties the vertices and keeps their storage.
    void ClearVertices() { m_vertices.clear(); }
    /// Marks the data changed: the device copies it again before the next draw.
    void IncrementRevision() { ++m_revision; }

private:
    uint64_t m_resourceKey;
    std::vector<Vertex> m_vertices;
    uint32_t m_revision = 1;
    uint32_t m_usage = 0;
};
