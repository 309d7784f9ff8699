/*
 * Collects UI geometry additions, removals and transform changes into three fixed-size records and
 * posts each record as one command; without threading, the calls go straight to m_geometry. A full
 * flush sends removals, then vertices, then transforms, and sets the counters back to zero so that
 * filling starts over. The Exec functions take the posted bytes apart again, bound each read by
 * the record's size, and call the same m_geometry methods that the direct path uses.
 */
#include "engine/graphic/ui/SUiRenderer.h"

#include <cstddef>
#include <cstring>

#include "engine/graphic/ui/IUiHost.h"

namespace
{
// The fields before the vertices of a vertex entry: key, kind, count, texture id, mode.
struct SVertexEntryHead
{
    uint32_t key;
    int32_t kind;
    int32_t count;
    int32_t textureId;
    int32_t mode;
};
static_assert(sizeof(SVertexEntryHead) == 20, "a vertex entry starts with 20 bytes");

// Bytes of a batch record before its entries.
constexpr uint32_t RECORD_HEAD = 24;
static_assert(offsetof(SUiVertexBatchRecord, entries) == RECORD_HEAD, "entries at 24");
static_assert(offsetof(SUiTransformBatchRecord, entries) == RECORD_HEAD, "entries at 24");
static_assert(offsetof(SUiClearBatchRecord, keys) == RECORD_HEAD, "keys at 24");

// The count and the entries' byte length of a batch record; 0 when it is too short for them.
int32_t ReadCounts(const uint8_t* record, uint32_t size, uint32_t* count, uint32_t* second)
{
    if (record == nullptr || size < RECORD_HEAD)
        return 0;
    // The two counts fill the last 8 bytes of the 24-byte head, so the size check above covers
    // both reads. They are left untouched when 0 is returned.
    std::memcpy(count, record + 16, sizeof(uint32_t));
    std::memcpy(second, record + 20, sizeof(uint32_t));
    return 1;
}
} // namespace

void SUiRenderer::AddBatchRenderData(const SUiGeometryBlock* block)
{
    // A block holds at most 64 vertices; a count beyond that would read past it.
    if (block == nullptr || block->count <= 0 || block->count > SUiGeometryBlock::MAX_VERTICES)
        return;
    if (!IsThreaded())
    {
        m_geometry.RenderVertices(block->key, block->kind, block->vertices, block->count,
                                  block->textureId, block->mode);
        return;
    }
    // The multiplication cannot overflow because the count was limited to MAX_VERTICES above.
    const uint32_t vertexBytes = static_cast<uint32_t>(block->count) * sizeof(_SUiVertex);
    const uint32_t entrySize = static_cast<uint32_t>(sizeof(SVertexEntryHead)) + vertexBytes;
    if (entrySize > SUiVertexBatchRecord::CAPACITY)
        return;
    // An entry that would exactly fill the batch flushes first as well. Afterwards the length is
    // 0, and the check above ensures that the entry fits an empty batch.
    if (m_vertexBatch.length + entrySize >= SUiVertexBatchRecord::CAPACITY)
        FlushGeometryBatches();
    const SVertexEntryHead head{block->key, block->kind, block->count, block->textureId,
                                block->mode};
    uint8_t* at = m_vertexBatch.entries + m_vertexBatch.length;
    // Head and vertices are packed without a gap; ExecAddBatchRenderData walks the entries by this
    // same layout.
    std::memcpy(at, &head, sizeof(head));
    std::memcpy(at + sizeof(head), block->vertices, vertexBytes);
    m_vertexBatch.length += entrySize;
    ++m_vertexBatch.count;
}

void SUiRenderer::ClearBatchRenderData(uint32_t key)
{
    if (!IsThreaded())
    {
        m_geometry.ClearBatchRenderData(key);
        return;
    }
    // Sending the removals alone keeps the order intact, because a full flush would send them
    // first anyway.
    if (m_clearBatch.count >= SUiClearBatchRecord::CAPACITY)
        FlushClearBatchRenderData();
    m_clearBatch.keys[m_clearBatch.count++] = key;
}

void SUiRenderer::UpdateBatchRenderVerticesTransform(uint32_t key, const SUiTransform* transform)
{
    if (transform == nullptr)
        return;
    if (!IsThreaded())
    {
        m_geometry.UpdateBatchRenderVerticesTransform(key, *transform);
        return;
    }
    // A full transform batch flushes everything, not just itself: the vertices its entries refer
    // to may still wait in m_vertexBatch and must arrive before them.
    if (m_transformBatch.count >= SUiTransformBatchRecord::CAPACITY)
        FlushGeometryBatches();
    m_transformBatch.entries[m_transformBatch.count++] = SUiTransformEntry{key, *transform};
}

void SUiRenderer::FlushGeometryBatches()
{
    // Removals before the new vertices of the same key, vertices before their transforms.
    FlushClearBatchRenderData();
    FlushAddBatchRenderData();
    FlushUpdateBatchRenderVerticesTransform();
}

void SUiRenderer::FlushClearBatchRenderData()
{
    const uint32_t count = m_clearBatch.count;
    // Only the used part of the record is posted: 3 keys make 24 + 4 * 3 = 36 bytes. An empty
    // batch posts nothing.
    if (count >= 1 && count <= SUiClearBatchRecord::CAPACITY)
        m_host->PostCommandRecord(&m_clearBatch, RECORD_HEAD + 4 * count, 1,
                                  "ClearBatchRenderData");
    m_clearBatch.count = 0;
}

void SUiRenderer::FlushAddBatchRenderData()
{
    const uint32_t length = m_vertexBatch.length;
    // Vertex entries differ in size, so the posted size follows the running byte length and not
    // the entry count.
    if (m_vertexBatch.count != 0 && length >= 1 && length <= SUiVertexBatchRecord::CAPACITY)
        m_host->PostCommandRecord(&m_vertexBatch, RECORD_HEAD + length, 1, "AddBatchRenderData");
    m_vertexBatch.count = 0;
    m_vertexBatch.length = 0;
}

void SUiRenderer::FlushUpdateBatchRenderVerticesTransform()
{
    const uint32_t count = m_transformBatch.count;
    // Entries have a fixed size here, so the count alone gives the posted length.
    if (count >= 1 && count <= SUiTransformBatchRecord::CAPACITY)
        m_host->PostCommandRecord(&m_transformBatch,
                                  RECORD_HEAD +
                                      static_cast<uint32_t>(sizeof(SUiTransformEntry)) * count,
                                  1, "UpdateBatchRenderVerticesTransform");
    m_transformBatch.count = 0;
}

void SUiRenderer::ExecAddBatchRenderData(SGraphic*, const uint8_t* record, uint32_t size)
{
    // The record carries no pointer to its renderer. It is looked up when the command runs, and
    // the record is dropped if there is none by then.
    SUiRenderer* renderer = g_UiRenderer.load();
    uint32_t count = 0;
    uint32_t length = 0;
    if (renderer == nullptr || ReadCounts(record, size, &count, &length) == 0)
        return;
    // Every entry is read only where the record holds it whole.
    const uint32_t end = size - RECORD_HEAD < length ? size - RECORD_HEAD : length;
    const uint8_t* entries = record + RECORD_HEAD;
    uint32_t at = 0;
    // The subtraction cannot wrap: at moves only after a check that the bytes it passes lie before
    // end.
    for (uint32_t i = 0; i < count && end - at >= sizeof(SVertexEntryHead); ++i)
    {
        SVertexEntryHead head;
        std::memcpy(&head, entries + at, sizeof(head));
        at += static_cast<uint32_t>(sizeof(head));
        // A bad entry ends the whole record, since the place of the next entry depends on this
        // one's count. Entries already handed to m_geometry stay.
        if (head.count <= 0 || head.count > SUiGeometryBlock::MAX_VERTICES ||
            end - at < static_cast<uint32_t>(head.count) * sizeof(_SUiVertex))
            return;
        // The vertices lie at a 4-byte boundary of the record, as their fields need.
        renderer->m_geometry.RenderVertices(head.key, head.kind,
                                            reinterpret_cast<const _SUiVertex*>(entries + at),
                                            head.count, head.textureId, head.mode);
        at += static_cast<uint32_t>(head.count) * static_cast<uint32_t>(sizeof(_SUiVertex));
    }
}

void SUiRenderer::ExecClearBatchRenderData(SGraphic*, const uint8_t* record, uint32_t size)
{
    SUiRenderer* renderer = g_UiRenderer.load();
    uint32_t count = 0;
    uint32_t unused = 0;
    if (renderer == nullptr || ReadCounts(record, size, &count, &unused) == 0)
        return;
    // Bounds the loop by the bytes really present: a record of 34 bytes holds (34 - 24) / 4 = 2
    // whole keys, whatever its count says.
    const uint32_t held = (size - RECORD_HEAD) / 4;
    for (uint32_t i = 0; i < count && i < held; ++i)
    {
        uint32_t key = 0;
        std::memcpy(&key, record + RECORD_HEAD + 4 * i, sizeof(key));
        renderer->m_geometry.ClearBatchRenderData(key);
    }
}

void SUiRenderer::ExecUpdateTransforms(SGraphic*, const uint8_t* record, uint32_t size)
{
    SUiRenderer* renderer = g_UiRenderer.load();
    uint32_t count = 0;
    uint32_t unused = 0;
    if (renderer == nullptr || ReadCounts(record, size, &count, &unused) == 0)
        return;
    // As for the keys, a trailing part of an entry is left out by the integer division.
    const uint32_t held = (size - RECORD_HEAD) / static_cast<uint32_t>(sizeof(SUiTransformEntry));
    for (uint32_t i = 0; i < count && i < held; ++i)
    {
        SUiTransformEntry entry;
        std::memcpy(&entry, record + RECORD_HEAD + sizeof(SUiTransformEntry) * i, sizeof(entry));
        renderer->m_geometry.UpdateBatchRenderVerticesTransform(entry.key, entry.transform);
    }
}
