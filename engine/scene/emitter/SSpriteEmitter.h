#pragma once

#include <cstdint>

#include "engine/scene/emitter/SSpriteEmitterVertexStream.h"
#include "engine/scene/particle/SParticleEmitter.h"

class SPointSpriteMaterial;

/// The simplest particle emitter: every live particle is drawn as one screen-aligned point
/// sprite of the particle's size, through a point-sprite material built around the emitter's
/// particle material from the emitter's seven point-sprite settings. It hands itself to the
/// effect batch (points, kind 0) or draws its points at once. Render thread; Serialize where
/// the loader reads the effect.
class SSpriteEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SSpriteEmitter)

public:
    SSpriteEmitter();

    /// The base body, then the switch and the six point-sprite values.
    void Serialize(SArchive& archive) override;
    /// The base copy; with a sprite emitter as target also the seven settings and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// Nothing while disabled.
    void Update(float dt) override;
    /// Counts the live particles into the stream, then batches or draws them as points.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;

    int32_t GetBatchVertexDecl(int32_t* records) override;
    uint32_t GetBatchVertexCount() override;
    uint32_t GetBatchVertexStride() override { return sizeof(SSpritePoint); }
    /// The live particles as points, at most `capacity` bytes and the submission's count; the
    /// bytes written. Nothing without a submission's view or a pool.
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t GetBatchVertexDataSize() override;
    /// The point-sprite material of the batch draw, rebuilt from the settings (kept by the
    /// emitter); null without a particle material.
    SGraphicObject* GetPointSpriteMaterial() override;

    /// A point-sprite material from the seven settings around the particle material (one
    /// reference for the caller).
    SPointSpriteMaterial* NewPointSpriteMaterial() const;

    uint32_t PointSpriteSwitch = 1;
    float PointSpriteValues[4] = {1.0f, 0.0f, 100.0f, 1.0f}; ///< values 1 to 4
    float PointSpriteValue5 = 1.0f;
    float PointSpriteValue6 = 1.0f;
    SSpriteEmitterVertexStream Stream;

protected:
    /// Releases the batch's point-sprite material.
    ~SSpriteEmitter() override;

private:
    void CopySettingsTo(SPointSpriteMaterial& material) const;
    void DrawPoints(IRenderInterface* renderInterface, uint32_t count);

    SPointSpriteMaterial* m_batchMaterial = nullptr; // one reference, made on first use
};
