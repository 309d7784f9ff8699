#pragma once

#include <cstdint>

struct SUiGeometryBlock;
struct SUiTransform;
struct SVector3;

/// The engine's UI renderer as the UI toolkit's renderer sees it: textures by a 32-bit id the
/// caller chooses, the vertices of each geometry buffer by a 32-bit key, and the frame's queue of
/// keys with its clip rectangles. Called on the logic thread; the implementation forwards what
/// changes render state to the render thread and never makes the caller wait for a result.
class IUiRenderer
{
public:
    /// Loads the texture `name` under `id`; `value` travels along. The engine handle, 0 for none.
    virtual int32_t CreateTexture(int32_t id, const char* name, int32_t value) = 0;
    /// The ten draw values of the texture `id`.
    virtual void ReservedSlot7(int32_t id, const int32_t* drawValues) = 0;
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
    /// As DestroyTexture.
    virtual void DestroySceneNodeTexture(int32_t id) = 0;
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

protected:
    ~IUiRenderer() = default;
};
