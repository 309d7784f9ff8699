#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

struct SUiGeometryBlock;
struct SUiTransform;
struct SVector3;

/// Called with the display size (width, height) on the logic thread.
using SUiDisplaySizeCallBack = void (*)(uint32_t width, uint32_t height);

/// How a model texture shows its scene node (CreateAnimRenderTarget, SetAnimRenderData): 284
/// bytes as they travel in the records.
struct SUiAnimRenderData
{
    float width = 0.0f;
    float height = 0.0f;
    float pitch = 0.0f; ///< degrees
    float yaw = 0.0f;   ///< degrees
    float roll = 0.0f;  ///< degrees, not used
    int32_t animType = 0;
    float scale = 0.0f;
    char actionName[256] = {}; ///< zero-terminated
};
static_assert(sizeof(SUiAnimRenderData) == 284, "anim data is 284 bytes");

/// A screen rectangle of SetAnimClipRect, in screen pixels.
struct SUiAnimClipRect
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

/// The engine's UI renderer as the UI toolkit's renderer sees it: textures by a 32-bit id the
/// caller chooses, the vertices of each geometry buffer by a 32-bit key, and the frame's queue of
/// keys with its clip rectangles; scene nodes shown as models inside the UI, head infos and
/// attack billboards drawn over scene nodes. Called on the logic thread; the implementation
/// forwards what changes render state to the render thread and never makes the caller wait for
/// a result. The operations are in the order of the renderer's operation table.
class IUiRenderer : public ITolvek
{
public:
    /// Keeps the pointer; nothing reads it.
    virtual void ReservedSlot3(void* pointer) = 0;
    /// Keeps the callback the facade calls with the display size.
    virtual void ReservedSlot4(SUiDisplaySizeCallBack callback) = 0;
    /// Loads the texture `name` under `id`; `value` travels along. The engine handle, 0 for none.
    virtual int32_t CreateTexture(int32_t id, const char* name, int32_t value) = 0;
    /// 0 when the texel (x, y) of the hit mask of `id` is opaque, 1 when it is transparent or
    /// `id` has no mask. Runs on the caller's thread.
    virtual int32_t HitTestInteractiveTexture(int32_t id, int32_t x, int32_t y) = 0;
    /// The ten draw values of the texture `id`.
    virtual void ReservedSlot7(int32_t id, const int32_t* drawValues) = 0;
    /// Shows the scene node `nodeId` as a model under `id`; 0 for node -1 (nothing posted).
    virtual int32_t CreateAnimRenderTarget(int32_t id, int32_t nodeId,
                                           const SUiAnimRenderData* data) = 0;
    /// Changes the scale, action and angles of the model `id`.
    virtual void SetAnimRenderData(int32_t id, const SUiAnimRenderData* data) = 0;
    virtual void ReservedSlot10() = 0;
    virtual void ReservedSlot11() = 0;
    /// A render texture of `width` x `height` under `id` (`forTarget` 1 for a texture target's,
    /// 0 for a screen render texture); the engine handle.
    virtual int32_t ReservedSlot12(int32_t id, uint32_t width, uint32_t height,
                                   int32_t forTarget) = 0;
    /// A texture under `id` from `width` x `height` pixels (`format` 1: 2 bytes a pixel, 2: 4
    /// bytes); the engine handle.
    virtual int32_t ReservedSlot13(int32_t id, const void* pixels, uint32_t width, uint32_t height,
                                   int32_t format) = 0;
    /// A texture under `id` that fills itself from `url`; the engine handle, 0 for none.
    virtual int32_t CreateTextureFromURL(int32_t id, const char* url) = 0;
    /// A head info of `width` x `height` UI pixels over the node `nodeId`, placed by
    /// `anchorKind`; with `fade` it grows in and fades out.
    virtual void CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height,
                                            int32_t nodeId, int32_t fade, int32_t anchorKind,
                                            int32_t distanceLimit, int32_t cameraOffset) = 0;
    /// An attack billboard of `width` x `height` UI pixels over the node `nodeId`, animated by
    /// `kind` (1 to 7).
    virtual void CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height,
                                                  int32_t nodeId, int32_t kind) = 0;
    /// As DestroyTexture.
    virtual void DestroySceneNodeTexture(int32_t id) = 0;
    /// Drops the head info `id` of the node, or all of the node's for -1.
    virtual void DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id) = 0;
    /// Hides the head info `id` (the node is not consulted).
    virtual void HideSceneNodeHeadTexture(int32_t nodeId, int32_t id) = 0;
    /// Releases the texture under `id`; an id it does not hold (such as -1) is ignored.
    virtual void DestroyTexture(int32_t id) = 0;
    /// Appends the geometry buffer `key` to the frame's render queue.
    virtual void AddRenderQueue(uint32_t key) = 0;
    /// Clips the following queue entries to screen pixels (y downwards).
    virtual void StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom) = 0;
    /// Ends the clip of the matching StartClip.
    virtual void FinishClip() = 0;
    /// Attaches the UI effect `effectId` at (x, y) to the buffer `key`.
    virtual void AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y) = 0;
    /// Detaches every effect of the buffer `key`.
    virtual void RemoveRenderEffect(uint32_t key) = 0;
    /// Starts filling the head info or billboard `id` with geometry, its content moved by
    /// (x, y).
    virtual void BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y) = 0;
    /// Moves the geometry buffer `key` into the head info or billboard `id`.
    virtual void AddRenderTargetQueue(int32_t id, uint32_t key) = 0;
    /// Ends the filling of `id`.
    virtual void EndAddRenderTargetQueue(int32_t id) = 0;
    /// Empties the frame's render queue.
    virtual void ClearRenderQueue() = 0;
    /// Writes the edge length of the square font textures.
    virtual void GetFontTextureSize(int32_t* edge) const = 0;
    /// Makes the font texture `id`.
    virtual int32_t CreateFontTexture(int32_t id) = 0;
    /// Copies a glyph of `width` x `height` 16-bit texels to (x, y) of the font texture `id`; 1
    /// when taken.
    virtual int32_t DrawTexToFont(int32_t id, const void* texels, int32_t x, int32_t y,
                                  int32_t width, int32_t height) = 0;
    virtual void ReservedSlot33() = 0;
    /// Renders what is queued.
    virtual void DoRender() = 0;
    /// Appends a block of vertices to its geometry buffer.
    virtual void AddBatchRenderData(const SUiGeometryBlock* block) = 0;
    /// Empties the vertices of the buffer `key`.
    virtual void ClearBatchRenderData(uint32_t key) = 0;
    /// Forgets the buffer `key`.
    virtual void DestoryGeomeBuffer(uint32_t key) = 0;
    /// Sets the transform applied to the vertices of the buffer `key` when drawn.
    virtual void UpdateBatchRenderVerticesTransform(uint32_t key,
                                                    const SUiTransform* transform) = 0;
    /// Maps a screen point back through a buffer's transform.
    virtual void ComputeAnimTextureTransform(SVector3* point, const SVector3& translation,
                                             const SVector3& rotation, const SVector3& pivot,
                                             const SVector3& scale) const = 0;
    virtual void ReservedSlot40() = 0;
    virtual void ReservedSlot41() = 0;
    virtual void ReservedSlot42() = 0;
    /// Shows (non-zero) or hides (0) every head info.
    virtual void ReservedSlot43(int32_t flag) = 0;
    /// Billboards made from here on wait and start one after another.
    virtual void BegineCreateInteractiveTexture() = 0;
    /// Ends the group of BegineCreateInteractiveTexture.
    virtual void EndCreateInteractiveTexture() = 0;
    /// Clips the model `id` to the screen rectangle.
    virtual void SetAnimClipRect(int32_t id, const SUiAnimClipRect* rect) = 0;
    virtual void ReservedSlot47() = 0;
    /// Attaches the UI effect `effectId` at (x, y) to the first head info of the node.
    virtual void AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t value, int32_t x,
                                     int32_t y) = 0;
    /// Detaches every effect of every head info of the node.
    virtual void ClearEffectFromHeadInfo(int32_t nodeId, int32_t value) = 0;
    virtual void ReservedSlot50() = 0;
    /// Turns the model's node by itself at the three rates (degrees per second).
    virtual void EnableAnimTextureAutoRotation(int32_t id, int32_t enable, float rate1, float rate2,
                                               float rate3) = 0;
    /// Keeps the model's node at the three angles (degrees) when `enable` is set.
    virtual void SetAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1, float angle2,
                                            float angle3) = 0;
    /// As SetAnimTextureSceneNodeRot, turning to the angles over `seconds`.
    virtual void ChangeAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1,
                                               float angle2, float angle3, float seconds) = 0;
    /// Shows the model mirrored left to right.
    virtual void EnableAnimTextureHorizontalFlip(int32_t id, int32_t flag) = 0;
    /// Masks the model with the bitmap texture `maskId` (-1 none).
    virtual void SetAnimTextureMask(int32_t id, int32_t maskId) = 0;
    /// Draws the model's shadow with `power` when `enable` is set.
    virtual void SetAnimTextureShadowPower(int32_t id, int32_t enable, float power) = 0;

protected:
    ~IUiRenderer() override = default;
};
