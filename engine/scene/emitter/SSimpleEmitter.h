#pragma once

#include <cstdint>

#include "engine/scene/emitter/SSimpleEmitterVertexStream.h"
#include "engine/scene/particle/SParticleEmitter.h"

/// One laid-out quad of a simple emitter: first corner, height axis A and width axis B (both
/// already doubled), the particle's drawn position, the packed colour and the two texture
/// rectangles (umin, vmin, umax, vmax).
struct SSimpleQuad
{
    SVector3 corner;
    SVector3 height;
    SVector3 width;
    SVector3 position;
    uint32_t color;
    float rect[4];
    float second[4];
};

/// The billboard emitter: every live particle becomes one textured quad (and as many extra
/// quads turned about its height axis as the base asks for), laid out by one of fifteen
/// orientation modes, with an animated texture frame. The vertices carry the drawing transform
/// for the shader (vertex format 10); they go to effect batch kind 3 or are drawn at once.
/// Render thread; Serialize where the loader reads the effect.
class SSimpleEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SSimpleEmitter)

public:
    SSimpleEmitter();

    /// The base body, then the thirteen settings (the effect-box flag last).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a simple emitter as target also the thirteen settings and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// The base start, then the normalised axis from the axis setting.
    void Start(int32_t count) override;
    /// Nothing while disabled; else the base update, then the owner's box grows by the quads.
    void Update(float dt) override;
    /// Own axis and random frame offset of a new particle.
    void OnParticleSpawned(int32_t slot) override;
    /// Counts the live particles into both streams, then batches (kind 3) or draws them.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;
    /// Draws the last submission through the dynamic buffers of the slots.
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                uint32_t indexSlot) override;
    /// The distortion pass's 24-byte vertices, at most `capacity` bytes; the bytes written.
    uint32_t FillPostVertices(void* destination, uint32_t capacity) override;

    int32_t GetBatchVertexDecl(int32_t* records) override;
    uint32_t GetBatchVertexCount() override;
    uint32_t GetBatchVertexStride() override { return sizeof(SSimpleVertex); }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t GetBatchVertexDataSize() override;
    uint32_t GetBatchIndexDataSize() override;
    uint32_t GetBatchIndexCount() override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;
    /// Half the UI box (plus `plus`) or half the effect's UI size as the size range, by the
    /// screen-box and effect-box settings; 1 when the UI box sized it.
    int32_t SizeFromUi(const SEffect& effect, float plus) override;
    void SetBatchOwner(uint32_t baseVertex) override;

    virtual uint32_t GetVertexCount(uint32_t particles, uint32_t extraQuads) const;
    virtual uint32_t GetIndexCount(uint32_t particles, uint32_t extraQuads) const;
    /// The quad indices of `particles` particles from `*baseVertex` on; the base vertex is 0
    /// afterwards. 1.
    virtual int32_t FillIndices(uint16_t* destination, uint32_t particles, uint32_t extraQuads,
                                uint32_t* baseVertex);
    /// The 96-byte vertices of the submission's particles through `view`'s camera.
    virtual void FillVertices(void* destination, SViewport* view);
    /// The 24-byte world-space vertices of the submission's particles.
    virtual void FillDistortionVertices(void* destination, SViewport* view);

    uint32_t OrientationMode = 0;
    SVector3 Axis{0.0f, 1.0f, 0.0f};
    uint32_t OwnAxis = 0;
    SRangeVector AxisRange{1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float AnchorAcross = 0.5f;
    float AnchorAlong = 0.5f;
    uint32_t RowMajorFrames = 1;
    uint32_t HoldLastFrame = 0;
    uint32_t ScreenBox = 0;
    uint32_t EffectBox = 0;
    uint32_t RandomFrameOffset = 0;
    uint32_t DistortionShrink = 0;
    uint32_t ReverseFrames = 0;
    SVector3 NormalisedAxis{0.0f, 0.0f, 1.0f}; ///< run time
    SSimpleEmitterVertexStream Stream;
    SSimpleIndexStream Indices;

protected:
    ~SSimpleEmitter() override;

    /// Receives every laid-out quad of a fill, extra quads included.
    class QuadSink
    {
    public:
        virtual void Quad(const SSimpleQuad& quad) = 0;

    protected:
        ~QuadSink() = default;
    };
    /// Lays out the quads of at most the submission's particles; `distortion` selects the
    /// distortion rules (plain colour, no reverse, wrapped frames, shrink); `extraQuads` whether
    /// the turned quads are laid out. The transform F is written to `transform`.
    void LayOutQuads(SViewport* view, bool distortion, bool extraQuads, float transform[16],
                     QuadSink& sink);
    /// Both streams counted for `particles` particles of the submission through `view`.
    void PrepareStreams(SViewport* view, uint32_t particles);
    /// The extra-quad setting as a count (0 for negative values).
    uint32_t ExtraQuadsInUse() const;

private:
    void DrawDirect(IRenderInterface* renderInterface, uint32_t vertexCount, uint32_t indexCount);
};
