#pragma once

#include <cstdint>

class IMaterialSource;
class SIndexStream;
class SVertexStream;
struct SMatrix4;
struct SRenderLight;

/// The object every draw of the engine goes through: render state is kept in
/// a stack of snapshots, setters write the top one and GL state waits for the
/// draw; viewport, clear, render target, depth bias and scissor act at once,
/// a pop returns to the frame buffer and viewport below, and stream bindings
/// upload buffer data at once. 35 operations in this order. Colours are
/// pointers to one 0xAARRGGBB value; matrices are row-major for row vectors
/// (a point maps as p * M). Render thread only.
class IRenderInterface
{
public:
    /// Copies the top snapshot into a new top entry, adding a reference to each material
    /// state; refused when the stack is full.
    virtual void PushState() = 0;
    /// Returns to the entry below, rebinding its frame buffer and viewport where they differ;
    /// nothing at the bottom.
    virtual void PopState() = 0;
    /// Sets the GL viewport at once and keeps it.
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    /// Clears the chosen buffers of the bound frame buffer at once.
    virtual void Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag,
                       uint32_t stencilFlag, uint32_t stencilValue, float depth) = 0;
    /// Draws into the render-target material's frame buffer at its size; 1, or 0 when it has
    /// no GPU texture.
    virtual int32_t SetRenderTarget(IMaterialSource* target) = 0;
    /// 0 no culling, 1 culls back faces, 2 front faces.
    virtual void SetCullMode(uint32_t mode) = 0;
    virtual void SetAmbientColor(const uint32_t* color) = 0;
    /// Dynamic lighting and what the next compile takes of it (the light map is borrowed);
    /// lighting off also drops the lights.
    virtual void SetLighting(uint32_t enable, uint32_t doubleModulate, uint32_t vertexColorModulate,
                             uint32_t doubleIntensity, IMaterialSource* lightMap,
                             uint32_t lightMapTexCoord) = 0;
    /// Light `index` (0..7, set in ascending order; 0 starts a new set), or none.
    virtual void SetLight(uint32_t index, const SRenderLight* light) = 0;
    virtual void SetFog(uint32_t enable, const uint32_t* color, float start, float end) = 0;
    /// No effect.
    virtual void Reserved1() = 0;
    /// Kind 0 world, 1 view, 2 projection; other kinds are ignored.
    virtual void SetTransform(uint32_t kind, const SMatrix4* matrix) = 0;
    /// Sets or clears the polygon offset of filled faces at once.
    virtual void SetDepthBias(uint32_t flag, float factor, float units) = 0;
    /// No effect.
    virtual void Reserved2() = 0;
    /// No effect.
    virtual void Reserved3() = 0;
    /// Every draw outputs gray while set.
    virtual void SetGrayOutput(uint32_t flag) = 0;
    /// Binds the first of `streams` as the one static stream of `vertexType`; 1, or 0 when no
    /// declaration or GPU buffer can be had.
    virtual int32_t SetVertexFormat(uint32_t vertexType, SVertexStream* const* streams) = 0;
    /// Binds `stream` through dynamic vertex buffer `slot`; 1, or 0 without declaration or
    /// buffer.
    virtual int32_t SetVertexStream(uint32_t vertexType, SVertexStream* stream, uint32_t slot) = 0;
    /// Binds `count` streams; 1, or 0 without declaration or a buffer.
    virtual int32_t SetVertexStreams(uint32_t vertexType, SVertexStream* const* streams,
                                     uint32_t count) = 0;
    /// Binds a static index stream, or none for draws without indices; 1, or 0 without buffer.
    virtual int32_t SetIndexStream(SIndexStream* stream) = 0;
    /// Binds an index stream through dynamic index buffer `slot`; 1, or 0 on failure.
    virtual int32_t SetDynamicIndexStream(SIndexStream* stream, uint32_t slot) = 0;
    /// Compiles the material into the top snapshot's material states; nonzero on success.
    virtual int32_t SetMaterial(IMaterialSource* material) = 0;
    /// Applies the state and draws; 1, or 0 when nothing could be drawn.
    virtual int32_t DrawPrimitive(uint32_t primitiveType, uint32_t firstVertex,
                                  uint32_t primitiveCount, uint32_t firstIndex,
                                  uint32_t vertexCount, uint32_t lowestVertex) = 0;
    /// Keeps at most 24 skinning matrices for the next draw that uses bones.
    virtual void SetBoneMatrices(int32_t count, const SMatrix4* matrices) = 0;
    /// While set, every draw compares depth by `compareIndex` (0 never .. 7 always, else less
    /// or equal) instead of its material's compare.
    virtual void SetDepthFuncOverride(uint32_t flag, int32_t compareIndex) = 0;
    /// Sets or clears the scissor rectangle at once; 1.
    virtual int32_t SetScissor(uint32_t flag, int32_t top, int32_t bottom, int32_t left,
                               int32_t right) = 0;
    /// No effect; 1.
    virtual int32_t Reserved4() = 0;
    /// No effect; 0.
    virtual int32_t Reserved5() = 0;
    /// Depth of field: draws write their depth blur into destination alpha while set.
    virtual void SetDepthOfField(uint32_t flag, float nearDistance, float focusDistance,
                                 float farDistance) = 0;
    /// Batching of dynamic vertex buffer `slot`: 1 gathers streams, 2 sends them in one
    /// transfer and draws from it, 0 returns to appending per draw.
    virtual void SetVertexStreamUsage(uint32_t mode, uint32_t slot) = 0;
    /// While `slot` gathers, adds the stream to the batch and tells it where its data lies.
    virtual void UpdateVertexStream(SVertexStream* stream, uint32_t slot) = 0;
    /// SetVertexStreamUsage for dynamic index buffer `slot`.
    virtual void SetIndexStreamUsage(uint32_t mode, uint32_t slot) = 0;
    /// UpdateVertexStream for index streams.
    virtual void UpdateIndexStream(SIndexStream* stream, uint32_t slot) = 0;
    /// While set, cull modes 1 and 2 are exchanged (drawing into a reflection).
    virtual void SetMirror(uint32_t flag) = 0;
    /// Holds a reference to the mask material (or none) whose red channel masks every later
    /// material's fragments, dropping the previous one.
    virtual void SetViewportMask(IMaterialSource* mask) = 0;

protected:
    /// Not deleted through this interface: its implementation lives in the device.
    ~IRenderInterface() = default;
};
