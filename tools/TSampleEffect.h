#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// The sample's particle effect in the client's own files, written by the engine's writers:
/// "Effect/sampleeffect.SEffect", a looping effect of one billboard emitter that keeps giving
/// birth to rising, camera-facing particles, beside its texture "Texture/sampleeffect.STexture"
/// (written by TTextureFileWriter): a soft round spot of TSampleMap::EFFECT_RGB, opaque in its
/// core and fading to nothing at its rim. The particles are alpha-blended, so each shows as a
/// round spot of the texture's colour whose rim melts into what lies behind it.
class TSampleEffect
{
public:
    /// The particles: at most MAX_PARTICLES alive, BIRTHS_PER_SECOND born a second, each living
    /// LIFETIME seconds as a square PARTICLE_SIZE across, rising slowly from a box above the
    /// effect, wide enough that they seldom cover each other. They live longer than the slowest
    /// frames of a machine busy under sanitizers (a few seconds each): a frame whose step is
    /// longer than their lives would show none.
    static constexpr int MAX_PARTICLES = 24;
    static constexpr float BIRTHS_PER_SECOND = 3.0f;
    static constexpr float LIFETIME = 8.0f;
    static constexpr float PARTICLE_SIZE = 36.0f;
    /// Births are BIRTH_LOWEST to BIRTH_LOWEST + BIRTH_RISE above the effect's place (the
    /// ground): a whole particle above it, so that no part of a camera-facing particle reaches
    /// into the ground, where the terrain would hide it behind a straight edge.
    static constexpr float BIRTH_LOWEST = PARTICLE_SIZE;
    static constexpr float BIRTH_RISE = 120.0f;
    /// Births lie within BIRTH_HALF_BOX of the effect's place across and in depth; each
    /// particle drifts at most DRIFT world units a second to either side.
    static constexpr float BIRTH_HALF_BOX = 180.0f;
    static constexpr float DRIFT = 10.0f;

    /// The texture: TEXTURE_SIDE x TEXTURE_SIDE texels; the spot's alpha is 255 out to
    /// CORE_FRACTION of its radius (half the side), then falls smoothly to 0 at the radius and
    /// stays 0 beyond it. Every texel has the effect's colour.
    static constexpr uint32_t TEXTURE_SIDE = 32;
    static constexpr float CORE_FRACTION = 0.4f;

    /// The texture's RGBA texels (rows top first).
    static std::vector<uint8_t> SpotTexels();

    /// The files as entries (relative path, bytes); a file that cannot be written is "".
    static std::vector<std::pair<std::string, std::string>> Entries();
};
