#pragma once

#include <string>
#include <utility>
#include <vector>

/// The sample's particle effect in the client's own files, written by the engine's writers:
/// "Effect/sampleeffect.SEffect", a looping effect of one billboard emitter that keeps giving
/// birth to rising, camera-facing squares of TSampleMap::EFFECT_RGB (alpha-blended, so their
/// colour is the texture's), beside "Texture/sampleeffect.STexture".
class TSampleEffect
{
public:
    /// The particles: at most MAX_PARTICLES alive, BIRTHS_PER_SECOND born a second, each living
    /// LIFETIME seconds as a square PARTICLE_SIZE across, rising slowly from a box around the
    /// effect. They live longer than the slowest frames of a machine busy under sanitizers (a
    /// few seconds each): a frame whose step is longer than their lives would show none.
    static constexpr int MAX_PARTICLES = 40;
    static constexpr float BIRTHS_PER_SECOND = 5.0f;
    static constexpr float LIFETIME = 8.0f;
    static constexpr float PARTICLE_SIZE = 60.0f;

    /// The files as entries (relative path, bytes); a file that cannot be written is "".
    static std::vector<std::pair<std::string, std::string>> Entries();
};
