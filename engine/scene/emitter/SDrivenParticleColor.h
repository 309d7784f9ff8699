#pragma once

#include <cstdint>

class SParticleEmitter;
struct SParticle;

/// The colour a driving emitter (cover, corrosion, motion blur) reads from its particle: the
/// particle's colour, replaced by the emitter's colour curve at the particle's age when the
/// curve is on and not smoothed, the tint on red, green and blue, then all four channels times
/// the brightness when it is below 1. Writes red, green, blue, alpha to `out`.
void SDrivenParticleColor(const SParticleEmitter& emitter, const SParticle& particle, float out[4]);

/// A colour as a 32-bit word with alpha in the top byte, then red, green and blue: each channel
/// clamped to [0, 1] (NaN as 0), times 255, truncated.
uint32_t SPackDriverColor(const float rgba[4]);
