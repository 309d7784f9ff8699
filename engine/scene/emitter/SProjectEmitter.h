#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/particle/SParticleEmitter.h"

class SProject;
class STexture;

/// Gives each live particle a projector from the facade's projector list and keeps it on the
/// particle: the projector looks straight down and casts the emitter's texture with the
/// particle's colour, size and spin. It draws no geometry; the facade draws the projectors.
/// Render thread; Serialize where the loader reads the effect.
class SProjectEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SProjectEmitter)

public:
    /// How high above its particle a projector hangs once the particle moves.
    static constexpr float HANG_HEIGHT = 200.0f;

    SProjectEmitter();

    /// The base body, the eleven settings, then the texture as a reference (another class
    /// reads as none).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a projector emitter as target also the settings and the texture
    /// (one more reference) and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// The base reset; every held projector handed back, one empty slot per particle.
    void Reset() override;
    /// The base start; one empty slot per particle.
    void Start(int32_t count) override;
    /// The base stop; every held projector handed back and the slots gone.
    void Stop() override;
    /// A live birth takes a projector for its slot.
    void OnParticleSpawned(int32_t slot) override;
    /// Nothing while disabled; else the base simulation, then each held projector follows its
    /// particle or goes back with it.
    void Update(float dt) override;
    /// Without a material the projector mode is the blend mode in use.
    uint32_t GetOwnBlendMode() const override { return ProjectorMode; }
    /// No geometry; the texture's load is asked for.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;

    /// Takes one reference to `texture` (null: none) and drops the one held.
    void SetTexture(STexture* texture);
    /// The projector index of each slot (-1: none).
    const std::vector<int32_t>& GetProjectorSlots() const { return m_projectors; }

    uint32_t ProjectorFlags = 3;
    uint32_t ColorFollowsParticle = 1;
    float FieldOfView = 5.0f;
    float FarDistance = 500.0f;
    float Size = 1.0f;
    uint32_t ProjectorMode = 2;
    uint32_t TargetWidth = 256;
    uint32_t TargetHeight = 256;
    uint32_t FurtherWords[2] = {6, 6};
    uint32_t AlternateAngle = 0;
    STexture* Texture = nullptr; ///< one reference

protected:
    /// Hands every projector back; releases the texture.
    ~SProjectEmitter() override;

private:
    void HandBackAll();
    void HandBack(int32_t& index);
    /// The projector's angle from the particle's spin (degrees).
    float SpinAngle(const SParticle& particle) const;
    void Configure(SProject& projector, const SParticle& particle);
    void Follow(SProject& projector, const SParticle& particle, float dt);

    std::vector<int32_t> m_projectors;
};
