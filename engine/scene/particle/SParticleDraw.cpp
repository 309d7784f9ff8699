/*
 * Turns an emitter's state into what its geometry is built from: packed colours, a
 * particle-to-world matrix, the eye in the particles' space and an item count that 16-bit indices
 * can reach. A colour stays in floats while the owner's light and then its fade are multiplied in,
 * and is clamped and packed last. The matrix and the eye functions test the same space setting, so
 * a change to what it means has to be made in both.
 */
#include "engine/scene/particle/SParticleDraw.h"

#include "engine/graphic/device/SViewport.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/scene/particle/SQuatMatrix.h"
#include "engine/sceneapi/ICamera.h"

namespace
{
// The space setting of particles kept in the owner effect's space.
constexpr uint32_t LOCAL_SPACE = 1;

// `v` turned by the inverse of a rotation of any length (q* v q / |q|^2); unchanged by a
// quaternion of no length.
SVector3 TurnBack(const SQuaternion& q, const SVector3& v)
{
    const float lengthSquared = q.Dot(q);
    // Negated so that a NaN length leaves here too, along with zero.
    if (!(lengthSquared > 0.0f))
        return v;
    // The conjugate undoes a rotation only at unit length, hence the normalising first.
    return q.Normalised().Conjugate().Rotate(v);
}
} // namespace

uint32_t SPackParticleChannel(float channel)
{
    // Catches NaN as well as negatives, whose conversion to an unsigned integer is undefined.
    if (!(channel > 0.0f))
        return 0;
    // A value over 255 would spill into the next channel's byte once shifted.
    if (channel >= 1.0f)
        return 255;
    // Truncates: 0.5 gives 127.5 and so 127.
    return static_cast<uint32_t>(channel * 255.0f);
}

uint32_t SPackParticleColor(const float rgba[4])
{
    // Red lands in the lowest byte: (1, 0.5, 0, 1) packs to 0xFF007FFF.
    return SPackParticleChannel(rgba[0]) | (SPackParticleChannel(rgba[1]) << 8) |
           (SPackParticleChannel(rgba[2]) << 16) | (SPackParticleChannel(rgba[3]) << 24);
}

int32_t SParticleVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    // The caller's array needs room for three elements, the count returned.
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 3;
}

namespace
{
// A fading owner scales alpha (blend modes 1 and 2) or red, green and blue (other modes but 0).
void FadeColor(const SParticleEmitter& emitter, float c[4])
{
    SParticleOwner* owner = emitter.Owner;
    if (owner == nullptr || emitter.BlendModeInUse == 0)
        return;
    const SNodeFade* fade = owner->GetFade();
    if ((fade->flags & SNodeFade::FADING) == 0)
        return;
    // With a fade of 0.5, white becomes (1, 1, 1, 0.5) in modes 1 and 2, and (0.5, 0.5, 0.5, 1) in
    // the others.
    if (emitter.BlendModeInUse == 1 || emitter.BlendModeInUse == 2)
        c[3] *= fade->value;
    else
        for (int i = 0; i < 3; ++i)
            c[i] *= fade->value;
}
} // namespace

uint32_t SParticleOutputColor(const SParticleEmitter& emitter, const SParticle& particle)
{
    return SParticleOutputColor(emitter, particle.color);
}

uint32_t SParticleOutputColor(const SParticleEmitter& emitter, const float rgba[4])
{
    float c[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    SParticleOwner* owner = emitter.Owner;
    // Light scales alpha too, not just the three colours.
    if (owner != nullptr && emitter.Lighting != 0)
        for (int i = 0; i < 4; ++i)
            c[i] *= owner->LightColor[i];
    FadeColor(emitter, c);
    return SPackParticleColor(c);
}

void SParticleFadedColor(const SParticleEmitter& emitter, const SParticle& particle, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = particle.color[i];
    FadeColor(emitter, out);
}

SMatrix4 SParticleDrawTransform(SParticleEmitter& emitter, bool uiRotation)
{
    SMatrix4 m = SMatrix4::FromRotation(emitter.EmitterRotation);
    m.m[12] = emitter.EmitterPosition.x;
    m.m[13] = emitter.EmitterPosition.y;
    m.m[14] = emitter.EmitterPosition.z;
    SParticleOwner* owner = emitter.Owner;
    if (owner == nullptr)
        return m;
    // Points multiply from the left, so this turn comes after the emitter's own transform and
    // swings its position as well.
    if (uiRotation)
        m = m * SQuatMatrix(owner->UiRotation);
    if (emitter.Space != LOCAL_SPACE)
        m = owner->GetWorldToLocal() * m;
    return m * owner->GetLocalToWorld();
}

SVector3 SParticleTransformPoint(const SMatrix4& m, const SVector3& p)
{
    return m.TransformPoint(p);
}

SVector3 SParticleEyeInEmitterSpace(const SParticleEmitter& emitter, SViewport* view)
{
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (camera == nullptr)
        return SVector3::ZERO;
    return SParticleEyeInEmitterSpace(emitter, camera->GetPosition(0));
}

SVector3 SParticleEyeInEmitterSpace(const SParticleEmitter& emitter, const SVector3& eye)
{
    if (emitter.Space != LOCAL_SPACE || emitter.Owner == nullptr)
        return eye;
    return TurnBack(emitter.Owner->GetOrientation(), eye - emitter.Owner->GetPosition());
}

uint32_t SParticleCutToIndexRange(uint32_t items, uint32_t verticesPerItem)
{
    if (verticesPerItem == 0)
        return items;
    // Rounds down to whole items: at 4 vertices each, 65536 / 4 allows 16384.
    const uint32_t most = PARTICLE_MAX_VERTICES / verticesPerItem;
    return items < most ? items : most;
}
