#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/graphic/ui/SRenderUIRTVertexStream.h"
#include "engine/graphic/ui/SSpriteUiVertexStream.h"
#include "engine/graphic/ui/SUiGeometryBatches.h"
#include "engine/graphic/ui/SUiGeometryBlock.h"
#include "engine/graphic/ui/SUiTransform.h"
#include "engine/graphic/ui/SUiVertex.h"

class IMaterialSource;
class IRenderInterface;
class ISceneNode;
class ISkeletalInstance;
class IUiSceneNodeTexture;
class IUiHost;
class SGraphic;
class SGraphicObject;
class SViewport;
struct SAttackInfoState;
struct SCRuntime;
struct SHeadInfoTextureState;
struct SUiTargetContent;
struct SUiSceneNodeFields;

/// One of the renderer's hit masks: one bit a texel (bit 7 of a byte is its leftmost texel),
/// rows of `stride` bytes.
struct SUiHitMask
{
    int32_t active = 0;
    int32_t textureId = -1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> bits;
};

/// A head info listed under a node: whether it fades out when destroyed.
struct SUiHeadElem
{
    int32_t fade = 0;
};

/// The head infos of one node: texture id to its listing.
struct SHeadInfoDesc
{
    std::map<int32_t, SUiHeadElem> textures;
};

/// A billboard waiting in a group for its turn (it holds one reference on the billboard).
struct SGroupedInteractiveDesc
{
    int32_t nodeId = -1;
    int32_t kind = 0;
    SGraphicObject* billboard = nullptr;
};

/// The model step's rectangle of the UI pass: its box and its rotation about z (radians).
struct SUiModelPlacement
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float rotation = 0.0f;
    const SUiTransform* transform = nullptr; ///< the element's, for a clip rectangle's scale
};

/// A model texture of the UI with its node, found and ready to draw (render thread).
struct SUiModelSubject
{
    const SUiSceneNodeFields* model = nullptr;
    SGraphicObject* nodeObject = nullptr;
    ISceneNode* node = nullptr;
    ISkeletalInstance* skeletal = nullptr;
};

/// The size of a rotated model's image in the shared model target: `width` x `height` pixels
/// at the target's top left, drawn a quarter turn on when `turned`.
struct SUiModelImage
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t turned = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
};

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

    /// A renderer posting through `host` (borrowed; it owns the renderer).
    explicit SUiRenderer(IUiHost* host);
    /// The graphics the renderer posts through and reads the views of (borrowed).
    IUiHost* GetHost() const { return m_host; }

    // Reference counting.

    uint32_t AddRef() override;
    /// Destroys the renderer at 0; the new count.
    uint32_t Release() override;
    uint32_t GetRefCount() override { return m_refCount; }

    // The interface, in its order.

    /// Keeps the pointer; nothing reads it.
    void ReservedSlot3(void* pointer) override { m_reserved = pointer; }
    /// Keeps the callback the facade calls with the display size.
    void ReservedSlot4(SUiDisplaySizeCallBack callback) override { m_sizeCallback = callback; }
    /// Loads the UI texture `name` ("object.Class") under `id`; `value` is carried and ignored.
    /// 0 for a null name (nothing posted), else 1.
    int32_t CreateTexture(int32_t id, const char* name, int32_t value) override;
    /// 0 when the texel of the first active hit mask of `id` is opaque, 1 when transparent or
    /// without mask; coordinates outside the mask read its nearest edge texel.
    int32_t HitTestInteractiveTexture(int32_t id, int32_t x, int32_t y) override;
    /// No effect.
    void ReservedSlot7(int32_t, const int32_t*) override {}
    /// Shows the node as a model under `id`; 0 for node -1 or no data (nothing posted), else 1.
    int32_t CreateAnimRenderTarget(int32_t id, int32_t nodeId,
                                   const SUiAnimRenderData* data) override;
    void SetAnimRenderData(int32_t id, const SUiAnimRenderData* data) override;
    void ReservedSlot10() override {}
    void ReservedSlot11() override {}
    /// No effect; 1.
    int32_t ReservedSlot12(int32_t, uint32_t, uint32_t, int32_t) override { return 1; }
    /// No effect; 0.
    int32_t ReservedSlot13(int32_t, const void*, uint32_t, uint32_t, int32_t) override { return 0; }
    /// A texture under `id` that fills itself from `url` (http or https only); 0 for a null or
    /// empty URL (nothing posted), else 1.
    int32_t CreateTextureFromURL(int32_t id, const char* url) override;
    void CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                    int32_t fade, int32_t anchorKind, int32_t distanceLimit,
                                    int32_t cameraOffset) override;
    void CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                          int32_t kind) override;
    /// DestroyTexture.
    void DestroySceneNodeTexture(int32_t id) override { DestroyTexture(id); }
    void DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id) override;
    void HideSceneNodeHeadTexture(int32_t nodeId, int32_t id) override;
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
    void BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y) override;
    /// Flushes the gathered removals, vertices and transforms first, so that the buffer is
    /// whole when it moves.
    void AddRenderTargetQueue(int32_t id, uint32_t key) override;
    void EndAddRenderTargetQueue(int32_t id) override;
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
    void ReservedSlot33() override {}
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
    void ReservedSlot41() override {}
    void ReservedSlot42() override {}
    /// Sets the head-info visibility flag (posted).
    void ReservedSlot43(int32_t flag) override;
    void BegineCreateInteractiveTexture() override;
    void EndCreateInteractiveTexture() override;
    void SetAnimClipRect(int32_t id, const SUiAnimClipRect* rect) override;
    void ReservedSlot47() override {}
    void AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t value, int32_t x,
                             int32_t y) override;
    void ClearEffectFromHeadInfo(int32_t nodeId, int32_t value) override;
    void ReservedSlot50() override {}
    void EnableAnimTextureAutoRotation(int32_t id, int32_t enable, float rate1, float rate2,
                                       float rate3) override;
    void SetAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1, float angle2,
                                    float angle3) override;
    void ChangeAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1, float angle2,
                                       float angle3, float seconds) override;
    void EnableAnimTextureHorizontalFlip(int32_t id, int32_t flag) override;
    void SetAnimTextureMask(int32_t id, int32_t maskId) override;
    void SetAnimTextureShadowPower(int32_t id, int32_t enable, float power) override;

    // The logic thread's flushes: each posts its batch (blocking, but the glyphs) when it holds
    // 1 to its capacity of entries, then empties it.

    void FlushClearBatchRenderData();
    void FlushAddBatchRenderData();
    void FlushUpdateBatchRenderVerticesTransform();
    void DrawBatchTexToFont();

    // Render thread.

    /// Draws the batches over the frame with the main view.
    void RenderUiPass(IRenderInterface* renderInterface, SViewport* view);
    /// The frame's step: head-info animations, then the billboards and the group's next one.
    void Update(float seconds);
    /// Head infos and billboards over their nodes, after the scene and before the post effects.
    void RenderHeadInfoPass(IRenderInterface* renderInterface, SViewport* view);
    void RenderAttackInfoPass(IRenderInterface* renderInterface, SViewport* view);
    /// Drops the billboards; with `removeAll` 0 those of kinds 6 and 7 stay.
    void ClearAttackInfos(int32_t removeAll);
    /// Draws the model texture straight into its rectangle of the main view.
    void RenderSceneNodeToUI(SGraphicObject* texture, IRenderInterface* renderInterface,
                             SViewport* view, const SUiModelPlacement& placement);
    /// Draws the model texture into the post processor's shared model target and lays that
    /// image on the element's quad, whose `corners` run top left, bottom left, bottom right,
    /// top right; nothing without the target. `placement` is the quad's bounding box.
    void RenderSceneNodeToUIWithRenderTarget(SGraphicObject* texture,
                                             IRenderInterface* renderInterface, SViewport* view,
                                             const SVector3 corners[4],
                                             const SUiModelPlacement& placement);
    /// The image of a quad with sides `e` (across) and `f` (down) in a shared model target of
    /// `targetWidth` x `targetHeight` on a screen of `screenWidth` x `screenHeight`.
    static SUiModelImage FitModelImage(float e, float f, uint32_t screenWidth,
                                       uint32_t screenHeight, uint32_t targetWidth,
                                       uint32_t targetHeight);
    /// Records a model rectangle of this pass (left, right, bottom, top in framebuffer pixels);
    /// 1 when it overlaps one recorded before.
    int32_t TestModelOverlap(const SIRect& rect, IRenderInterface* renderInterface);
    const std::vector<SIRect>& GetModelRects() const { return m_modelRects; }

    int32_t _CreateAnimRenderTarget(int32_t id, int32_t nodeId, const SUiAnimRenderData& data);
    void _SetAnimRenderData(int32_t id, const SUiAnimRenderData& data);
    int32_t _CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                        int32_t fade, int32_t anchorKind, int32_t distanceLimit,
                                        int32_t cameraOffset);
    void _DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id);
    void _HideSceneNodeHeadTexture(int32_t id);
    void _BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y);
    void _AddRenderTargetQueue(int32_t id, uint32_t key);
    void _EndAddRenderTargetQueue(int32_t id);
    void _AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t x, int32_t y);
    void _ClearEffectFromHeadInfo(int32_t nodeId);
    int32_t _CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height,
                                              int32_t nodeId, int32_t kind);
    void _SetHeadInfoVisible(int32_t flag) { m_headInfoVisible = flag; }
    void _BegineCreateInteractiveTexture() { m_grouping = 1; }
    void _EndCreateInteractiveTexture();

    /// The hit-mask seam for the owner of a texture: mask `slot` (0 to 15) for texture `id`,
    /// `width` x `height` texels in rows of `stride` bytes copied from `bits`; a null `bits` or
    /// a stride too short for the width frees the slot. 1 when set.
    int32_t SetHitMask(int32_t slot, int32_t id, int32_t width, int32_t height, int32_t stride,
                       const uint8_t* bits);

    /// The head infos listed per node, the parked fading ones, the billboards and the waiting
    /// group (render thread).
    const std::map<int32_t, SHeadInfoDesc>& GetHeadInfos() const { return m_headInfos; }
    const std::map<int32_t, SGraphicObject*>& GetFadingHeadInfos() const { return m_fading; }
    const std::map<int32_t, SGraphicObject*>& GetAttackInfos() const { return m_attackInfos; }
    const std::vector<SGroupedInteractiveDesc>& GetPendingAttackInfos() const { return m_pending; }
    SSpriteUiVertexStream& GetSpriteStream() { return m_sprite; }
    /// The state of the head info, billboard or model under `id`, or null for another class.
    SHeadInfoTextureState* FindHeadInfo(int32_t id) const;
    SAttackInfoState* FindAttackInfo(int32_t id) const;
    SUiSceneNodeFields* FindModel(int32_t id) const;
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
    // A new texture of `className` registered under `id` (one reference held), marked loaded;
    // null when the class cannot be made.
    SGraphicObject* CreateRegistered(int32_t id, const char* className);
    // Drops `key` from the renderer's geometry map for each of the content's keys.
    void DropContentKeys(SHeadInfoTextureState& state);
    // Head infos: the step of Update, the elements of the pass and their drawing.
    void UpdateHeadInfos(float seconds);
    void CollectHeadInfos(SViewport* view);
    void ReleaseHeadInfo(int32_t id);
    // Billboards: the step of Update and the next of the group.
    void UpdateAttackInfos(float seconds);
    void ProcessPendingAttackInfo(float seconds);
    void SetupAttackInfo(SGraphicObject* billboard, SGraphicObject* node, int32_t kind);
    // Appends a target's content to the sprite stream, placed by `matrix`, its alpha bytes
    // scaled by `alpha` (0..255).
    void AppendSpriteContent(SUiTargetContent& content, const SMatrix4& matrix, uint32_t alpha);
    // Draws the sprite stream's batch list over `view`.
    void DrawSprites(IRenderInterface* renderInterface, SViewport* view);
    // The model step of the pass for one element of a model texture.
    void RenderModelElement(IRenderInterface* renderInterface, SViewport* view,
                            SUiBatchElement& element, SGraphicObject* texture);
    // 1 when a model element turned by `rotation` (radians) goes through the shared target.
    int32_t CanUseModelTarget(float rotation) const;
    // The steps both model paths start with: the texture's node, a skeletal instance with a
    // loaded mesh, and a rectangle on the screen; 0 (with the path's warning) otherwise.
    int32_t FindModelSubject(SGraphicObject* texture, const SUiModelPlacement& placement,
                             SViewport* view, int32_t toTarget, SUiModelSubject* subject);
    // Points the models' own view's camera at the node for the view's size, turned by `roll`;
    // hides the node from the scene's own pass. 0 without a camera or for an empty view.
    int32_t PlaceModelCamera(const SUiModelSubject& subject, float roll);
    // Draws the instance and the particles it emits meanwhile into the models' own view.
    void DrawModel(IRenderInterface* renderInterface, const SUiModelSubject& subject);
    // Lays the shared target's image on the element's quad.
    void DrawModelQuad(IRenderInterface* renderInterface, IMaterialSource* target,
                       const SVector3 corners[4], const SUiModelImage& image);
    // The node a model or head info is bound to, as a skeletal instance; null otherwise.
    ISkeletalInstance* FindSkeletal(int32_t nodeId, SGraphicObject** node) const;
    // The three geometry flushes in their order: clear, vertices, transforms.
    void FlushGeometryBatches();
    // The fallback material `index` (FALLBACK_A, _B, _C): a final material over an opaque white
    // constant colour, made on first use; null when those classes cannot be made.
    SGraphicObject* Fallback(int32_t index);
    // Before the elements are drawn: the effects of every element with effect styles lay their
    // geometry out into the shared buffers of the elements' effect slot.
    void UpdateElementEffects(IRenderInterface* renderInterface,
                              std::vector<SUiBatchElement>& batches);
    // One element of the pass.
    void RenderElement(IRenderInterface* renderInterface, SUiBatchElement& element,
                       SViewport* view);
    // Divides the texture coordinates of the elements whose texture is addressed in pixels by
    // the texture's size, once it is loaded (and again only when that size changes); 1 when a
    // vertex of `vertices` changed.
    int32_t NormaliseTexelCoordinates(std::vector<SUiBatchElement>& batches,
                                      std::vector<_SUiVertex>& vertices) const;
    // An element's own geometry with its texture, or the fallback for its kind.
    void DrawElement(IRenderInterface* renderInterface, const SUiBatchElement& element,
                     SGraphicObject* texture);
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
    IUiHost* m_host; // not owned: the facade owns the renderer
    int32_t m_fontTextureSize = FONT_TEXTURE_SIZE;
    int32_t m_headInfoVisible = 1;
    void* m_reserved = nullptr;
    SUiDisplaySizeCallBack m_sizeCallback = nullptr;

    // Render thread: geometry, queue, clip stack, batches and streams.
    SUiGeometryBatches m_geometry;
    // Render thread: texture id -> material holding one reference.
    std::unordered_map<int32_t, SGraphicObject*> m_textures;
    // Render thread: the ids of the textures loaded by name or URL. The toolkit knows their size
    // only once the render thread has loaded them, so their geometry comes with texture
    // coordinates in pixels, which the passes divide by the loaded size.
    std::unordered_set<int32_t> m_pixelAddressed;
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
    const SCRuntime* m_bitmapClass;

    // Render thread: the overlays.
    std::map<int32_t, SHeadInfoDesc> m_headInfos;
    std::map<int32_t, SGraphicObject*> m_attackInfos; // also in m_textures
    std::map<int32_t, SGraphicObject*> m_fading;      // one reference each
    std::vector<SGroupedInteractiveDesc> m_pending;
    float m_lastStep = 0.0f;
    int32_t m_grouping = 0;
    float m_groupTimer = -1.0f;
    SSpriteUiVertexStream m_sprite;
    std::vector<SUiEffectRenderStyle> m_headEffects; // the head-info pass's effect places
    int32_t m_modelRendering = 0;
    std::vector<SIRect> m_modelRects;
    SRenderUIRTVertexStream m_modelQuad;
    std::unique_ptr<SViewport> m_modelView; // the models' own view, made on first use
    // Set once; read by HitTestInteractiveTexture on the caller's thread.
    SUiHitMask m_hitMasks[16];

    // Logic thread: the batch buffers, posted in place.
    SUiVertexBatchRecord m_vertexBatch;
    SUiTransformBatchRecord m_transformBatch;
    SUiClearBatchRecord m_clearBatch;
    SUiGlyphBatchRecord m_glyphBatch;
};

/// The UI renderer, from its creation by the facade until the facade's tear-down; null
/// otherwise. Every posted record checks it and does nothing while it is null.
extern std::atomic<SUiRenderer*> g_UiRenderer;
