#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/graphic/ui/SUiTransform.h"
#include "engine/graphic/ui/SUiVertex.h"
#include "engine/graphic/ui/SUiVertexStream.h"

/// A rectangle of four 32-bit integers; as a clip rectangle: left, right,
/// bottom and top in framebuffer pixels (origin at the bottom left).
struct SIRect
{
    int32_t left;
    int32_t right;
    int32_t bottom;
    int32_t top;
};

/// A run of one geometry buffer's vertices drawn with one texture and mode.
struct SGeomeBufferElemInfo
{
    int32_t kind;      ///< 0 triangles, 1 lines
    int32_t first;     ///< first vertex
    int32_t last;      ///< last vertex; -1 until vertices arrive
    int32_t mode;      ///< 1 selects the alternative material state
    int32_t textureId; ///< -1 for none
};

/// A UI effect attached to a geometry buffer.
struct SUiEffectRenderStyle
{
    int32_t x;
    int32_t y;
    int32_t reserved;
    int32_t effectId;
};

/// One entry of the render queue: a geometry buffer and its clip state.
struct SUiRenderDescQueue
{
    uint32_t key;
    int32_t clip;
    SIRect rect;
};

/// A saved clip rectangle.
struct SUiClipDesc
{
    SIRect rect;
};

/// One draw of the UI pass over the current stream.
struct SUiBatchElement
{
    int32_t first = 0;
    int32_t count = 0;
    int32_t kind = 0;
    int32_t mode = 0;
    int32_t textureId = -1;
    std::vector<SUiEffectRenderStyle> styles;
    int32_t secondRotation = 0;
    SUiTransform transform;
    int32_t clip = 0;
    SIRect clipRect{0, 0, 0, 0};
    int32_t scissorReady = 0; ///< 0 until the pass has transformed the clip rectangle
    /// For a texture addressed in pixels: the size its coordinates were divided by (0 while
    /// they are still pixels).
    uint32_t texelWidth = 0;
    uint32_t texelHeight = 0;
};

/// What the renderer keeps of one geometry buffer.
struct SGeomeBufferRenderData
{
    SUiTransform transform;
    int32_t dirty = 1; ///< the transformed vertices must be recomputed
    std::vector<_SUiVertex> raw;
    std::vector<_SUiVertex> transformed;
    std::vector<SGeomeBufferElemInfo> runs;
    std::vector<SUiEffectRenderStyle> styles;
    uint32_t frameStamp = 0; ///< frame id of the last rebuild that used this buffer
};

/// Brings a buffer's transformed vertices up to date with its raw vertices and transform.
void RefreshTransformedVertices(SGeomeBufferRenderData& data);

/// Appends the runs of `data`'s transformed vertices to `batches`. A run continues `open` when
/// kind, mode and texture match and `open` carries no styles (it then takes `proto`'s transform);
/// otherwise it starts a batch with `proto`'s transform and clip, first vertex `nextVertex()`.
/// `emit(first, count)` appends a run's vertices to the output. Runs outside the vertices draw
/// nothing and are skipped. The buffer's styles go to the batch left open, which is returned.
SUiBatchElement* AppendRunBatches(const SGeomeBufferRenderData& data, const SUiBatchElement& proto,
                                  std::vector<SUiBatchElement>& batches, SUiBatchElement* open,
                                  const std::function<int32_t()>& nextVertex,
                                  const std::function<void(int32_t, int32_t)>& emit);

/// The render-thread side of the UI geometry: every geometry buffer's
/// vertices split into runs, its transform and effects; the render queue and
/// clip stack of a UI frame; and the batch list that BuildRenderBatches makes
/// from them over two alternating vertex streams, so that the stream being
/// rebuilt is never the one last drawn. Render thread only.
class SUiGeometryBatches
{
public:
    /// Most vertices a geometry buffer holds.
    static constexpr int32_t MAX_BUFFER_VERTICES = 5000;

    SUiGeometryBatches();

    /// Appends `count` vertices to the buffer of `key` in a run of (kind,
    /// texture, mode); a buffer that would reach MAX_BUFFER_VERTICES keeps
    /// what it had and logs.
    void RenderVertices(uint32_t key, int32_t kind, const _SUiVertex* vertices, int32_t count,
                        int32_t textureId, int32_t mode);
    /// Forgets the render data of `key`.
    void ClearBatchRenderData(uint32_t key);
    /// Forgets the buffer `key`.
    void DestoryGeomeBuffer(uint32_t key);
    /// Sets the transform of `key` (creating its entry).
    void UpdateBatchRenderVerticesTransform(uint32_t key, const SUiTransform& transform);
    /// Attaches a UI effect at (x, y) to `key` (creating its entry).
    void AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y);
    /// Detaches every effect of `key`; an entry left without vertices and runs goes.
    void RemoveRenderEffect(uint32_t key);

    /// Appends `key` with the current clip state to the render queue.
    void AddRenderQueue(uint32_t key);
    /// Empties the render queue.
    void ClearRenderQueue();
    /// Starts a clip of screen pixels (y downwards) on a view of `viewWidth` x
    /// `viewHeight`, saving an active one.
    void StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t viewWidth,
                   int32_t viewHeight);
    /// Restores the saved clip, or turns clipping off when none is saved.
    void FinishClip();

    /// Rebuilds the batch list and the current stream when the queue or a
    /// buffer it used changed; otherwise keeps both as they are.
    void BuildRenderBatches();

    /// The batches of the last rebuild, drawn from GetCurrentStream.
    std::vector<SUiBatchElement>& GetBatches() { return m_batches; }
    SUiVertexStream& GetCurrentStream() { return m_streams[m_currentStream]; }
    uint32_t GetFrameId() const { return m_frameId; }
    int32_t IsQueueChanged() const { return m_queueChanged; }
    int32_t IsClipActive() const { return m_clipActive; }
    const SIRect& GetClipRect() const { return m_clipRect; }
    /// The render data of `key`, or null.
    const SGeomeBufferRenderData* FindRenderData(uint32_t key) const;

private:
    SGeomeBufferRenderData& FindOrCreate(uint32_t key);
    void MarkChangedIfUsed(const SGeomeBufferRenderData& data);
    void Remove(uint32_t key);
    void AppendBufferBatches(SGeomeBufferRenderData& data, const SUiRenderDescQueue& entry,
                             SUiBatchElement*& open);
    void AppendStylesOnly(SGeomeBufferRenderData& data, const SUiRenderDescQueue& entry,
                          SUiBatchElement*& open);
    void ReportStreamSize();

    std::unordered_map<uint32_t, SGeomeBufferRenderData> m_geometry;
    uint32_t m_frameId = 0;
    int32_t m_queueChanged = 0;
    std::vector<SUiBatchElement> m_batches;
    std::vector<SUiRenderDescQueue> m_queue;
    SUiVertexStream m_streams[2];
    int32_t m_currentStream = 0;
    int32_t m_otherStream = 1;
    std::deque<SUiClipDesc> m_clipStack;
    SIRect m_clipRect{0, 0, 0, 0};
    int32_t m_clipActive = 0;
    int32_t m_largestDataSize = 0;
};
