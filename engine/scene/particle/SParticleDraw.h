#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"

class SParticleEmitter;
class SViewport;
struct SParticle;

/// Most vertices one emitter's geometry may hold: its indices are 16 bits.
constexpr uint32_t PARTICLE_MAX_VERTICES = 65536;

/// The colour a particle is drawn with, packed: its colour, times the owner effect's light
/// colour when the emitter is lit, and the owner's visible alpha while it fades (on alpha for
/// blend modes 1 and 2, on red, green and blue for the others; nothing for mode 0).
uint32_t SParticleOutputColor(const SParticleEmitter& emitter, const SParticle& particle);
/// The same for a colour of the emitter's own (red, green, blue, alpha), such as a trail point's.
uint32_t SParticleOutputColor(const SParticleEmitter& emitter, const float rgba[4]);
/// The fading step of the output colour alone, in floats: a fading owner scales alpha (blend
/// modes 1 and 2) or red, green and blue (other modes but 0) by its visible alpha.
void SParticleFadedColor(const SParticleEmitter& emitter, const SParticle& particle, float out[4]);

/// The matrix that takes a particle position to world space: the emitter's own rotation and
/// position, the owner's UI rotation when `uiRotation` is set, the owner's world-to-local
/// matrix first for particles not kept in the owner's space, then the owner's local-to-world
/// matrix. Without an owner only the emitter's own transform.
SMatrix4 SParticleDrawTransform(SParticleEmitter& emitter, bool uiRotation);

/// (p, 1) times `m`, divided by the resulting w (see SMatrix4::TransformPoint).
SVector3 SParticleTransformPoint(const SMatrix4& m, const SVector3& p);

/// The eye position of `view`'s camera in the space the emitter's particles live in: turned
/// into the owner's space for particles kept there. Zero without a view or camera.
SVector3 SParticleEyeInEmitterSpace(const SParticleEmitter& emitter, SViewport* view);
/// `eye` (a world position) in the space the emitter's particles live in.
SVector3 SParticleEyeInEmitterSpace(const SParticleEmitter& emitter, const SVector3& eye);

/// How many whole items of `verticesPerItem` vertices each, out of `items`, stay within
/// PARTICLE_MAX_VERTICES vertices.
uint32_t SParticleCutToIndexRange(uint32_t items, uint32_t verticesPerItem);
