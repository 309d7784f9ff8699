#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SIndexStream;
class SOpenGLES2IndexStream_IOB;
class SOpenGLES2VertexStream_VBO;
class SVertexStream;

/// The device's three byte buffers for vertex and index transfers: the
/// vertex and index staging buffers, in which the small streams of one batch
/// are gathered and then sent to a dynamic buffer in one transfer, and the
/// scratch buffer that holds one stream's data when it cannot be written
/// through a mapping. They grow as needed and are emptied, never shrunk. The
/// adapter owns the one instance; render thread only, and the render
/// interface's batching fills one staging buffer at a time.
class SOpenGLES2StreamStaging
{
public:
    /// Bytes reserved at the start for vertex and for index data.
    static constexpr size_t VERTEX_RESERVE = 163840;
    static constexpr size_t INDEX_RESERVE = 65536;
    /// Staged bytes beyond which a batch is reported as too large (it is staged all the same).
    static constexpr uint64_t VERTEX_WARNING = 0x100000;
    static constexpr uint64_t INDEX_WARNING = 0x80000;

    /// Empty staging buffers with their room reserved.
    SOpenGLES2StreamStaging();

    /// Appends the stream's vertex data at the next multiple of its stride and tells the stream
    /// that offset (its buffer offset). Colours are not converted.
    void StageVertices(SVertexStream* stream);
    /// Sends the staged vertex data to the dynamic buffer in one transfer and empties the
    /// staging buffer; nothing when nothing is staged.
    void FlushVertices(SOpenGLES2VertexStream_VBO* buffer);
    /// Appends the stream's index data and tells the stream where (its start offset).
    void StageIndices(SIndexStream* stream);
    /// Sends the staged index data to the dynamic buffer in one transfer and empties the
    /// staging buffer; nothing when nothing is staged.
    void FlushIndices(SOpenGLES2IndexStream_IOB* buffer);

    /// Empties the vertex staging buffer (its room stays).
    void ClearVertices() { m_vertexData.clear(); }
    /// Empties the index staging buffer (its room stays).
    void ClearIndices() { m_indexData.clear(); }

    const std::vector<uint8_t>& GetVertexData() const { return m_vertexData; }
    const std::vector<uint8_t>& GetIndexData() const { return m_indexData; }
    /// One stream's data on its way to GL; users empty it when done.
    std::vector<uint8_t>& GetScratch() { return m_scratch; }

private:
    std::vector<uint8_t> m_vertexData;
    std::vector<uint8_t> m_indexData;
    std::vector<uint8_t> m_scratch;
};
