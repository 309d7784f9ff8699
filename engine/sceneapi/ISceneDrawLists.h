#pragma once

#include <cstdint>

class IEmitter;
class ITolvek;
class SEmitterBatch;
class SGraphicObject;
class SStaticMeshRoseVertexStreamBatch;
class STerrainRoseBatch;
struct SVector3;

/// The facade's lists and batches the scene fills each frame: the render batches, the
/// distortion list, the placeholder points, the static mesh tree, the UI effect layer's
/// streams and hand-over, and the frame's counts of live particles and updated effects.
/// Render thread only.
class ISceneDrawLists
{
public:
    /// The render batches the scene fills and draws, two of each (borrowed; null before the
    /// facade's Init): the emitter batches, the terrain and the static-mesh vegetation.
    virtual SEmitterBatch* GetSceneEmitterBatch(uint32_t index) = 0;
    virtual STerrainRoseBatch* GetSceneTerrainRoseBatch(uint32_t index) = 0;
    virtual SStaticMeshRoseVertexStreamBatch* GetSceneStaticMeshRoseBatch(uint32_t index) = 0;
    /// Raises the frame's count of live particles updated by `count` (the facade clears it at
    /// the start of each frame).
    virtual void AddLiveParticles(int32_t count) = 0;
    /// Nonzero while effects are drawn into the UI: emitters hand their streams to the
    /// dynamic buffers (UpdateVertexStream, UpdateIndexStream) instead of drawing.
    virtual int32_t IsStreamUpdateOnly() = 0;
    /// Nonzero while the UI effect layer draws effects with an orientation of their own (the
    /// effects of a UI element), and while it updates an effect such an element turned: each
    /// effect's UI rotation enters its emitters' transforms.
    virtual int32_t IsUiEffectOriented() = 0;
    /// Nonzero while those draws use the layer's perspective view (its 3-D mode).
    virtual int32_t IsUiEffect3D() = 0;
    /// The UI effect layer's dynamic-buffer slot `index` (0 vertices, 1 indices) of the
    /// stream-update-only mode.
    virtual uint32_t GetUiEffectStreamSlot(uint32_t index) = 0;
    /// Lists `emitter` for the frame's distortion post pass.
    virtual void AddSceneDistortEmitter(IEmitter* emitter) = 0;
    /// The frame's count of live particles updated so far.
    virtual int32_t GetLiveParticles() = 0;
    /// Puts the frame's count back to `count` (a prewarm's particles are not the frame's).
    virtual void SetLiveParticles(int32_t count) = 0;
    /// Raises the frame's count of effects updated by one.
    virtual void CountSceneEffectUpdate() = 0;
    /// The UI effect layer: its UI box, a screen point turned into a position in its view, and
    /// the hand-over of a UI effect it draws this frame.
    virtual void GetUiEffectBox(float* width, float* height) = 0;
    virtual void UiScreenToPosition(float x, float y, SVector3* position) = 0;
    virtual void SubmitUiEffect(SGraphicObject* effect) = 0;
    /// The placeholder-point list the facade made at start-up with on-demand download
    /// (`SCasualDrawList`, borrowed), or null.
    virtual ITolvek* GetSceneCasualDrawList() = 0;
    /// The static mesh tree the facade made at start-up (borrowed), or null.
    virtual ITolvek* GetSceneStaticMeshTree() = 0;

protected:
    ~ISceneDrawLists() = default;
};
