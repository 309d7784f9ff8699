/*
 * Gathers UI geometry under numeric keys and turns an ordered queue of those keys into draw
 * batches over one vertex stream. Vertices, a transform and effect styles collect in the entry of
 * a key, while the queue records the order of the keys and the clip in force when each was added.
 * BuildRenderBatches then walks the queue, transforms stale vertices, copies them into the current
 * stream and joins neighbouring runs that share their settings. The work is skipped while
 * m_queueChanged is 0; queue edits set it, and so do changes to a buffer that carries the stamp of
 * the last build.
 */
#include "engine/graphic/ui/SUiGeometryBatches.h"

#include <algorithm>
#include <string>

#include "engine/base/resource/IResourceHost.h"

namespace
{
// Stream sizes above this are worth a line in the log.
constexpr int32_t LARGE_STREAM_BYTES = 1048576;
// Queue entries a UI frame usually has.
constexpr size_t QUEUE_RESERVE = 90;

// Taking the maximum first lets `high` win when it is negative, a case std::clamp leaves
// undefined. With `high` 768, -5 gives 0 and 900 gives 768.
int32_t ClampBatchTo(int32_t value, int32_t high)
{
    return std::min(std::max(value, 0), high);
}
} // namespace

SUiGeometryBatches::SUiGeometryBatches()
{
    m_queue.reserve(QUEUE_RESERVE);
}

SGeomeBufferRenderData& SUiGeometryBatches::FindOrCreate(uint32_t key)
{
    return m_geometry[key]; // a new entry starts with the identity transform
}

// Unlike FindOrCreate this inserts nothing. The pointer is borrowed from m_geometry, so removing
// the key ends its life.
const SGeomeBufferRenderData* SUiGeometryBatches::FindRenderData(uint32_t key) const
{
    auto found = m_geometry.find(key);
    return found != m_geometry.end() ? &found->second : nullptr;
}

void SUiGeometryBatches::MarkChangedIfUsed(const SGeomeBufferRenderData& data)
{
    // A buffer drawn by the current batches changes what they show.
    if (data.frameStamp == m_frameId)
        m_queueChanged = 1;
}

// Appends a copy of the vertices to the key's buffer; null or empty input returns before an entry
// is created. Runs hold inclusive index ranges into `raw`: six vertices followed by six more with
// the same kind, texture and mode make one run 0..11, while another texture makes a second run
// 6..11.
void SUiGeometryBatches::RenderVertices(uint32_t key, int32_t kind, const _SUiVertex* vertices,
                                        int32_t count, int32_t textureId, int32_t mode)
{
    if (vertices == nullptr || count <= 0)
        return;
    SGeomeBufferRenderData& data = FindOrCreate(key);
    MarkChangedIfUsed(data);
    const int32_t have = static_cast<int32_t>(data.raw.size());
    if (data.runs.empty() || data.runs.back().kind != kind ||
        data.runs.back().textureId != textureId || data.runs.back().mode != mode)
        data.runs.push_back(SGeomeBufferElemInfo{kind, have, -1, mode, textureId});
    data.dirty = 1;
    const int64_t total = static_cast<int64_t>(have) + count; // no overflow for any count
    // A refused call adds no vertices; if it opened a new run, that run keeps its last index of -1
    // and AppendRunBatches passes over it.
    if (total >= MAX_BUFFER_VERTICES)
    {
        SGraphicOutputLine("Warning: RenderVertices Count Out of Range! " + std::to_string(total));
        return;
    }
    data.raw.insert(data.raw.end(), vertices, vertices + count);
    data.runs.back().last = have + count - 1;
}

// Drops the whole entry, transform and styles included. Queue entries with the key may stay
// behind, since BuildRenderBatches skips keys it can't find.
void SUiGeometryBatches::Remove(uint32_t key)
{
    auto found = m_geometry.find(key);
    if (found == m_geometry.end())
        return;
    // Must come before the erase, which destroys the stamp it reads.
    MarkChangedIfUsed(found->second);
    m_geometry.erase(found);
}

void SUiGeometryBatches::ClearBatchRenderData(uint32_t key)
{
    Remove(key);
}

void SUiGeometryBatches::DestoryGeomeBuffer(uint32_t key)
{
    Remove(key);
}

// Only stores the transform; the vertices are recomputed at the next build that draws the buffer.
// The key may be new, so the transform can be set before any vertices arrive.
void SUiGeometryBatches::UpdateBatchRenderVerticesTransform(uint32_t key,
                                                            const SUiTransform& transform)
{
    SGeomeBufferRenderData& data = FindOrCreate(key);
    data.transform = transform;
    data.dirty = 1;
    MarkChangedIfUsed(data);
}

void SUiGeometryBatches::AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y)
{
    FindOrCreate(key).styles.push_back(SUiEffectRenderStyle{x, y, 0, effectId});
}

void SUiGeometryBatches::RemoveRenderEffect(uint32_t key)
{
    auto found = m_geometry.find(key);
    if (found == m_geometry.end())
        return;
    SGeomeBufferRenderData& data = found->second;
    data.styles.clear();
    MarkChangedIfUsed(data);
    // An entry left without geometry goes entirely, its transform too, so reusing the key starts
    // from identity again.
    if (data.raw.empty() && data.runs.empty())
        m_geometry.erase(found);
}

void SUiGeometryBatches::AddRenderQueue(uint32_t key)
{
    // The clip is copied by value, so later StartClip or FinishClip calls don't alter entries
    // already queued. The key itself is looked up only at build time.
    m_queue.push_back(SUiRenderDescQueue{key, m_clipActive, m_clipRect});
    m_queueChanged = 1;
}

void SUiGeometryBatches::ClearRenderQueue()
{
    m_queue.clear();
    m_queueChanged = 1;
}

void SUiGeometryBatches::StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                   int32_t viewWidth, int32_t viewHeight)
{
    // Only an enclosing clip is saved, so the stack holds one entry fewer than the nesting depth.
    // The new rectangle replaces the outer one and is not intersected with it.
    if (m_clipActive)
        m_clipStack.push_back(SUiClipDesc{m_clipRect});
    // Screen y runs down, framebuffer y up.
    m_clipRect.left = ClampBatchTo(left, viewWidth);
    m_clipRect.right = ClampBatchTo(right, viewWidth);
    // With a view 768 high, top 100 and bottom 300 become top 668 and bottom 468.
    m_clipRect.bottom = ClampBatchTo(viewHeight - bottom, viewHeight);
    m_clipRect.top = ClampBatchTo(viewHeight - top, viewHeight);
    m_clipActive = 1;
}

void SUiGeometryBatches::FinishClip()
{
    // An empty stack means the outermost clip ends here, or none was open; either way clipping is
    // off afterwards.
    if (m_clipStack.empty())
    {
        m_clipActive = 0;
        return;
    }
    m_clipRect = m_clipStack.back().rect;
    m_clipStack.pop_back();
}

void RefreshTransformedVertices(SGeomeBufferRenderData& data)
{
    if (!data.dirty && data.transformed.size() == data.raw.size())
        return;
    // Starts again from the raw vertices each time, so successive transforms never accumulate.
    data.transformed = data.raw;
    TransformUiVertices(data.transformed.data(), data.transformed.data(),
                        static_cast<int32_t>(data.transformed.size()), data.transform);
    data.dirty = 0;
}

// Turns the buffer's runs into batches, extending `open` where it can, and returns the batch now
// open. Callers must continue with the returned pointer, because push_back may move the elements.
// With 12 vertices in the stream and no open batch, runs 0..5 and 6..11 of different textures give
// batches starting at 12 and 18.
SUiBatchElement* AppendRunBatches(const SGeomeBufferRenderData& data, const SUiBatchElement& proto,
                                  std::vector<SUiBatchElement>& batches, SUiBatchElement* open,
                                  const std::function<int32_t()>& nextVertex,
                                  const std::function<void(int32_t, int32_t)>& emit)
{
    const int32_t vertexCount = static_cast<int32_t>(data.transformed.size());
    for (const SGeomeBufferElemInfo& run : data.runs)
    {
        // A run whose vertices were refused ends before it starts: it has
        // nothing to draw, and counting it would read outside the vertices.
        if (run.first == run.last || run.last < run.first || run.first < 0 ||
            run.last >= vertexCount)
            continue;
        const int32_t count = run.last - run.first + 1;
        // Buffers with different transforms can share a batch because their vertices are already
        // transformed. A batch that has styles takes no more vertices, which keeps later geometry
        // behind those effects in the list.
        if (open != nullptr && open->kind == run.kind && open->mode == run.mode &&
            open->textureId == run.textureId && open->styles.empty())
        {
            open->count += count;
            open->transform = proto.transform;
            open->secondRotation = proto.secondRotation;
        }
        else
        {
            SUiBatchElement element;
            // Read before emit appends the run, otherwise the batch would start past its own
            // vertices.
            element.first = nextVertex();
            element.count = count;
            element.kind = run.kind;
            element.mode = run.mode;
            element.textureId = run.textureId;
            element.secondRotation = proto.secondRotation;
            element.transform = proto.transform;
            element.clip = proto.clip;
            element.clipRect = proto.clipRect;
            batches.push_back(std::move(element));
            open = &batches.back();
        }
        emit(run.first, count);
    }
    if (open != nullptr)
        open->styles.insert(open->styles.end(), data.styles.begin(), data.styles.end());
    return open;
}

void SUiGeometryBatches::AppendBufferBatches(SGeomeBufferRenderData& data,
                                             const SUiRenderDescQueue& entry,
                                             SUiBatchElement*& open)
{
    // Needed first, as AppendRunBatches checks run ranges against the transformed vertices and
    // emits from them.
    RefreshTransformedVertices(data);
    SUiVertexStream& stream = GetCurrentStream();
    SUiBatchElement proto;
    proto.transform = data.transform;
    proto.secondRotation = data.transform.HasSecondRotation();
    proto.clip = entry.clip;
    proto.clipRect = entry.rect;
    open = AppendRunBatches(
        data, proto, m_batches, open, [&stream] { return stream.GetVertexCount(); },
        [&stream, &data](int32_t first, int32_t count)
        { stream.AppendVertices(data.transformed.data() + first, count); });
}

// Handles a buffer that has effects but no vertices: nothing goes into the stream, and the styles
// join the open element or a new one.
void SUiGeometryBatches::AppendStylesOnly(SGeomeBufferRenderData& data,
                                          const SUiRenderDescQueue& entry, SUiBatchElement*& open)
{
    const int32_t secondRotation = data.transform.HasSecondRotation();
    if (open != nullptr && open->clip == entry.clip)
    {
        open->transform = data.transform;
        open->secondRotation = secondRotation;
    }
    else
    {
        SUiBatchElement element;
        element.first = GetCurrentStream().GetVertexCount();
        element.transform = data.transform;
        element.secondRotation = secondRotation;
        m_batches.push_back(std::move(element));
        open = &m_batches.back();
    }
    open->clip = entry.clip;
    open->clipRect = entry.rect;
    open->scissorReady = 0;
    open->styles.insert(open->styles.end(), data.styles.begin(), data.styles.end());
}

void SUiGeometryBatches::BuildRenderBatches()
{
    if (!m_queueChanged)
        return;
    // The stream swapped out is emptied below, so it is ready to fill when the next build swaps it
    // back in.
    std::swap(m_currentStream, m_otherStream);
    GetCurrentStream().IncrementRevision();
    m_streams[m_otherStream].ClearVertices();

    m_batches.clear();
    // A new id makes every earlier stamp stale; only buffers reached by the loop below count as
    // used.
    ++m_frameId;
    // The open element is the last one appended; `open` points into m_batches
    // and is refreshed after every append, which may move the elements.
    SUiBatchElement* open = nullptr;
    for (const SUiRenderDescQueue& entry : m_queue)
    {
        auto found = m_geometry.find(entry.key);
        if (found == m_geometry.end())
            continue;
        SGeomeBufferRenderData& data = found->second;
        // Stamped even if the buffer adds nothing now, so that vertices given to it later trigger
        // a rebuild.
        data.frameStamp = m_frameId;
        if ((!data.runs.empty() || !data.styles.empty()) && !data.raw.empty())
            AppendBufferBatches(data, entry, open);
        else if (!data.styles.empty())
            AppendStylesOnly(data, entry, open);
    }
    ReportStreamSize();
    m_queueChanged = 0;
}

void SUiGeometryBatches::ReportStreamSize()
{
    const int32_t size = GetCurrentStream().GetDataSize();
    // Only a new maximum gets past here, so a large but steady stream is logged once and not on
    // every build.
    if (size <= m_largestDataSize)
        return;
    m_largestDataSize = size;
    if (size > LARGE_STREAM_BYTES)
        SGraphicOutputLine("UiVertexDataSize: " + std::to_string(size));
}
