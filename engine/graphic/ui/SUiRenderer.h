#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/facade/SGraphicRecord.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "engine/graphic/ui/SUiGeometryBatches.h"
#include "engine/graphic/ui/SUiGeometryBlock.h"
#include "engine/graphic/ui/SUiTransform.h"
#include "engine/graphic/ui/SUiVertex.h"

class IRenderInterface;
class SGraphic;
class SGraphicObject;
class SViewport;
struct SCRuntime;

/// Called with the display size (width, height) on the logic thread.
using SUiDisplaySizeCallBack = void (*)(uint32_t width, uint32_t height);

/// The logic thread's batch of vertex entries, laid out as the "AddBatchRenderData" record
/// (posted in place): entries of {key, kind, count, texture id, mode, vertices}.
struct SUiVertexBatchRecord
{
    /// Bytes of entries the batch holds.
    static constexpr uint32_t CAPACITY = 48000;

    SRecordHeader header;
    uint32_t count = 0;
    uint32_t length = 0;
    uint8_t entries[CAPACITY];
};

/// One entry of the transform batch: a geometry key and its transform (76 bytes).
struct SUiTransformEntry
{
    uint32_t key;
    SUiTransform transform;
};
static_assert(sizeof(SUiTransformEntry) == 76, "a transform entry is 76 bytes");

/// The logic thread's batch of transforms, laid out as the "UpdateBatchRenderVerticesTransform"
/// record (posted in place).
struct SUiTransformBatchRecord
{
    static constexpr uint32_t CAPACITY = 400;

    SRecordHeader header;
    uint32_t count = 0;
    uint32_t reserved = 0;
    SUiTransformEntry entries[CAPACITY];
};

/// The logic thread's batch of geometry keys to forget, laid out as the "ClearBatchRenderData"
/// record (posted in place).
struct SUiClearBatchRecord
{
    static constexpr uint32_t CAPACITY = 400;

    SRecordHeader header;
    uint32_t count = 0;
    uint32_t reserved = 0;
    uint32_t keys[CAPACITY];
};

/// The logic thread's batch of glyph copies, laid out as the "DrawBatchTexToFont" record
/// (posted in place): entries of {texture id, x, y, width, height, byte length, texels}.
struct SUiGlyphBatchRecord
{
    static constexpr uint32_t CAPACITY = 65536;

    SRecordHeader header;
    uint32_t count = 0;
    uint32_t length = 0;
    uint8_t entries[CAPACITY];
};

/// The engine side of the user interface. The UI toolkit calls it on the logic thread: it keeps
/// every UI texture in a registry keyed by the caller's 32-bit id, the vertices of every UI
/// geometry buffer by a 32-bit key, and each UI frame's render queue with its clip rectangles;
/// the render thread draws all of it after the 3-D scene (RenderUiPass).
///
/// Threads: the interface operations on the logic thread. With the facade threaded, every
/// operation that changes state posts a record to the facade's command ring and its
/// render-thread half (the `_` functions, RenderVertices, BuildRenderBatches) runs there; the
/// four batch buffers are filled and posted on the logic thread, and everything else is touched
/// only on the render thread. Unthreaded, the halves run at once on the one thread.
/// GetFontTextureSize and ComputeAnimTextureTransform run on the caller's thread. The reference
/// count is plain: the host's start-up and shut-down code alone change it.
class SUiRenderer final : public IUiRenderer
{
public:
    /// Edge length of the font textures in texels.
    static constexpr int32_t FONT_TEXTURE_SIZE = 1024;
    /// Most texels of a glyph side that a threaded DrawTexToFont takes.
    static constexpr int32_t MAX_GLYPH_SIDE = 64;
    /// Bytes of a texture name and a URL in their records, terminator included.
    static constexpr uint32_t NAME_SIZE = 64;
    static constexpr uint32_t URL_SIZE = 512;

    /// A renderer posting through `graphic` (borrowed; it owns the renderer).
    explicit SUiRenderer(SGraphic* graphic);

    // Reference counting.

    uint32_t AddRef();
    /// Destroys the renderer at 0; the new count.
    uint32_t Release();
    uint32_t GetRefCount() const { return m_refCount; }

    // The interface, in its order.

    /// Keeps the pointer; nothing reads it.
    void ReservedSlot3(void* pointer) { m_reserved = pointer; }
    /// Keeps the callback the facade calls with the display size.
    void ReservedSlot4(SUiDisplaySizeCallBack callback) { m_sizeCallback = callback; }
    /// Loads the UI texture `name` ("object.Class") under `id`; `value` is carried and ignored.
    /// 0 for a null name (nothing posted), else 1.
    int32_t CreateTexture(int32_t id, const char* name, int32_t value) override;
    /// No effect.
    void ReservedSlot7(int32_t, const int32_t*) override {}
    void ReservedSlot10() {}
    void ReservedSlot11() {}
    /// No effect; 1.
    int32_t ReservedSlot12(int32_t, uint32_t, uint32_t, int32_t) override { return 1; }
    /// No effect; 0.
    int32_t ReservedSlot13(int32_t, const void*, uint32_t, uint32_t, int32_t) override { return 0; }
    /// A texture under `id` that fills itself from `url` (http or https only); 0 for a null or
    /// empty URL (nothing posted), else 1.
    int32_t CreateTextureFromURL(int32_t id, const char* url) override;
    /// DestroyTexture.
    void DestroySceneNodeTexture(int32_t id) override { DestroyTexture(id); }
    /// Drops the texture under `id`.
    void DestroyTexture(int32_t id) override;
    /// Appends the geometry buffer `key` to the frame's render queue with the current clip.
    void AddRenderQueue(uint32_t key) override;
    /// Starts a clip rectangle of screen pixels (y downwards), keeping the active one.
    void StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom) override;
    /// Restores the clip rectangle kept by the matching StartClip, or turns clipping off.
    void FinishClip() override;
    /// Attaches the UI effect `effectId` at (x, y) to the buffer `key` (the gathered removals
    /// go first).
    void AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y) override;
    /// Detaches every effect of the buffer `key`.
    void RemoveRenderEffect(uint32_t key) override;
    /// Empties the frame's render queue.
    void ClearRenderQueue() override;
    /// Writes the font textures' edge length (1024).
    void GetFontTextureSize(int32_t* edge) const override;
    /// Makes the font texture `id`; 1.
    int32_t CreateFontTexture(int32_t id) override;
    /// Copies a glyph of `width` x `height` 16-bit texels to (x, y) of the font texture `id`
    /// (made on the render thread when missing); 1 when taken, 0 when refused.
    int32_t DrawTexToFont(int32_t id, const void* texels, int32_t x, int32_t y, int32_t width,
                          int32_t height) override;
    void ReservedSlot33() {}
    /// Ends the recording of a UI frame: the glyphs, removals, vertices and transforms gathered,
    /// then the rebuild of the batches.
    void DoRender() override;
    /// Appends a block of vertices to its geometry buffer.
    void AddBatchRenderData(const SUiGeometryBlock* block) override;
    /// Forgets the render data of the buffer `key`.
    void ClearBatchRenderData(uint32_t key) override;
    /// Forgets the buffer `key` (posted at once).
    void DestoryGeomeBuffer(uint32_t key) override;
    /// Sets the transform of the buffer `key`.
    void UpdateBatchRenderVerticesTransform(uint32_t key, const SUiTransform* transform) override;
    /// Maps a screen point into the space of a buffer with that transform (without a second
    /// rotation): the inverse of TransformUiVertices. A singular transform leaves the point.
    void ComputeAnimTextureTransform(SVector3* point, const SVector3& translation,
                                     const SVector3& rotation, const SVector3& pivot,
                                     const SVector3& scale) const override;
    void ReservedSlot40() override {}
    void ReservedSlot41() {}
    void ReservedSlot42() {}
    /// Sets the head-info visibility flag.
    void ReservedSlot43(int32_t flag) { m_headInfoVisible = flag; }
    void ReservedSlot47() {}
    void ReservedSlot50() {}

    // The logic thread's flushes: each posts its batch (blocking, but the glyphs) when it holds
    // 1 to its capacity of entries, then empties it.

    void FlushClearBatchRenderData();
    void FlushAddBatchRenderData();
    void FlushUpdateBatchRenderVerticesTransform();
    void DrawBatchTexToFont();

    // Render thread.

    /// Draws the batches over the frame with the main view.
    void RenderUiPass(IRenderInterface* renderInterface, SViewport* view);
    /// The render-thread halves; 1 on success, 0 with a log line where the operation logs.
    int32_t _CreateTexture(int32_t id, const char* name);
    int32_t _CreateTextureFromURL(int32_t id, const char* url);
    void _DestroyTexture(int32_t id);
    int32_t _CreateFontTexture(int32_t id);
    int32_t _DrawTexToFont(int32_t id, const uint8_t* texels, int32_t x, int32_t y, int32_t width,
                           int32_t height);
    /// The geometry buffers, the render queue, the clip stack and the batches.
    SUiGeometryBatches& GetGeometry() { return m_geometry; }
    /// The texture under `id` (borrowed), or null.
    SGraphicObject* FindTexture(int32_t id) const;
    size_t GetTextureCount() const { return m_textures.size(); }
    /// Drops every texture and the fallback materials (before the resource registry goes).
    void ReleaseTextures();

    // Read by the facade and by tests.

    SUiDisplaySizeCallBack GetSizeCallback() const { return m_sizeCallback; }
    int32_t IsHeadInfoVisible() const { return m_headInfoVisible; }
    /// Logic thread: what the batch buffers hold now.
    const SUiVertexBatchRecord& GetVertexBatch() const { return m_vertexBatch; }
    const SUiTransformBatchRecord& GetTransformBatch() const { return m_transformBatch; }
    const SUiClearBatchRecord& GetClearBatch() const { return m_clearBatch; }
    const SUiGlyphBatchRecord& GetGlyphBatch() const { return m_glyphBatch; }

    /// Level bytes of an e x e texture of engine pixel format `format` (0 for codes from 21).
    static uint32_t FontLevelSize(uint32_t format, uint32_t edge);
    /// The clip rectangle of `element` moved by its transform, as a bounding box clamped to a
    /// `width` x `height` view; marks it ready.
    static void ComputeElementScissor(SUiBatchElement& element, int32_t width, int32_t height);

private:
    ~SUiRenderer();

    int32_t IsThreaded() const;
    // The three geometry flushes in their order: clear, vertices, transforms.
    void FlushGeometryBatches();
    // The fallback material `index` (FALLBACK_A, _B, _C): a final material over an opaque white
    // constant colour, made on first use; null when those classes cannot be made.
    SGraphicObject* Fallback(int32_t index);
    // One element of the pass.
    void RenderElement(IRenderInterface* renderInterface, SUiBatchElement& element, int32_t width,
                       int32_t height);
    // Draws the element's primitives with `material`; 1 when the material was accepted.
    int32_t DrawWith(IRenderInterface* renderInterface, const SUiBatchElement& element,
                     SGraphicObject* material);

    // The executors of the posted records (render thread).
    static void ExecCreateTexture(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecCreateTextureFromURL(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecDestroyTexture(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecAddRenderQueue(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecStartClip(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecFinishClip(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecAddRenderEffect(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecRemoveRenderEffect(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecClearRenderQueue(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecCreateFontTexture(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecDoRender(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecDestoryGeomeBuffer(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecAddBatchRenderData(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecClearBatchRenderData(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecUpdateTransforms(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecDrawBatchTexToFont(SGraphic* graphic, const uint8_t* record, uint32_t size);

    uint32_t m_refCount = 0;
    SGraphic* m_graphic; // not owned: the facade owns the renderer
    int32_t m_fontTextureSize = FONT_TEXTURE_SIZE;
    int32_t m_headInfoVisible = 1;
    void* m_reserved = nullptr;
    SUiDisplaySizeCallBack m_sizeCallback = nullptr;

    // Render thread: geometry, queue, clip stack, batches and streams.
    SUiGeometryBatches m_geometry;
    // Render thread: texture id -> material holding one reference.
    std::unordered_map<int32_t, SGraphicObject*> m_textures;
    // Render thread: the pass's fallback materials and their colours (one reference each).
    enum
    {
        FALLBACK_A, // mode-1 triangles without texture
        FALLBACK_B, // lines whose material was refused
        FALLBACK_C, // triangles without texture
        FALLBACK_COUNT
    };
    SGraphicObject* m_fallbacks[FALLBACK_COUNT] = {};
    SGraphicObject* m_fallbackColors[FALLBACK_COUNT] = {};
    int32_t m_sharedTargetUsed = 0;
    // The classes the renderer tells apart, looked up once.
    const SCRuntime* m_materialClass;
    const SCRuntime* m_textureClass;

    // Logic thread: the batch buffers, posted in place.
    SUiVertexBatchRecord m_vertexBatch;
    SUiTransformBatchRecord m_transformBatch;
    SUiClearBatchRecord m_clearBatch;
    SUiGlyphBatchRecord m_glyphBatch;
};

/// The UI renderer, from its creation by the facade until the facade's tear-down; null
/// otherwise. Every posted record checks it and does nothing while it is null.
extern std::atomic<SUiRenderer*> g_UiRenderer;
