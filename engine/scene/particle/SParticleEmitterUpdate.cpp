// The per-frame update of an emitter and of every live particle.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/material/SCorrosionParticelMaterial.h"
#include "engine/scene/material/SNoiseParticelMaterial.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The span of NoiseTime, in the unit of dt. Starting again here keeps the squared term in
// UpdateMaterialTime from growing without end.
constexpr float NOISE_CYCLE = 10.0f;
// Births and particle boxes of an emitter with nothing to measure keep this box in the owner.
constexpr float EMPTY_EXTENT = 50.0f;
// Bounces leave a particle this far off the surface.
constexpr float SURFACE_GAP = 0.01f;

float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

SBox EmptyExtentBox()
{
    return {{-EMPTY_EXTENT, -EMPTY_EXTENT, -EMPTY_EXTENT},
            {EMPTY_EXTENT, EMPTY_EXTENT, EMPTY_EXTENT},
            SBox::FINITE};
}

// A curve's time: `t` reduced to its fraction, a whole nonzero value kept as it is.
float CurveTime(float t)
{
    // 2.25 becomes 0.25, but 1 stays 1: at the end of a life the curve is read at its end and does
    // not jump back to its start.
    const float fraction = t - std::floor(t);
    return fraction == 0.0f && t != 0.0f ? t : fraction;
}

// The shaping of a size curve's blend.
float Ease(float g, uint32_t ease)
{
    // Each shape keeps 0 and 1 fixed. At g = 0.5 the results are 0.75, 0.25, 0.875 and 0.125 for 1
    // to 4: odd values start fast, even values start slowly.
    switch (ease)
    {
    case 1:
        return 2.0f * g - g * g;
    case 2:
        return g * g;
    case 3:
        return 1.0f - (1.0f - g) * (1.0f - g) * (1.0f - g);
    case 4:
        return g * g * g;
    default:
        return g;
    }
}

// The values of a key of each curve kind.
std::array<float, 3> Values(const SVector3Scale& k)
{
    // The array length of each overload has to match the N that EvaluateCurve is called with for
    // that key type.
    return {k.x, k.y, k.z};
}
std::array<float, 3> Values(const SRotSpeedMultiplier& k)
{
    return {k.x, k.y, k.z};
}
std::array<float, 1> Values(const SRevolutionRadius& k)
{
    return {k.value};
}
std::array<float, 1> Values(const SParticleAlphaTest& k)
{
    return {k.value};
}
std::array<float, 4> Values(const SParticleColorScale& k)
{
    return {k.red, k.green, k.blue, k.alpha};
}

float CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    // The curve passes through p1 at 0 and p2 at 1; p0 and p3 only shape the slopes. It can
    // overshoot its keys: 0, 1, 1, 0 at t = 0.5 gives 1.125.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((-t3 + 2.0f * t2 - t) * p0 + (3.0f * t3 - 5.0f * t2 + 2.0f) * p1 +
                   (-3.0f * t3 + 4.0f * t2 + t) * p2 + (t3 - t2) * p3);
}

// The curve's value at `t` into `out`: the first key at or past t and the one before it (or
// `first` at time 0), blended straight or through the four neighbouring keys (ends repeated).
// False, `out` untouched, past the last key.
template <class Key, size_t N>
bool EvaluateCurve(const std::vector<Key>& keys, float t, const std::array<float, N>& first,
                   bool smooth, uint32_t ease, std::array<float, N>& out)
{
    // The scan stops at the first key not before t, so keys have to be sorted by rising time. An
    // empty curve returns false straight away.
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t)
        ++i;
    if (i == keys.size())
        return false;
    const float t1 = keys[i].time;
    // Before the first key the blend starts from `first` at time 0: with `first` at 1 and a key of
    // 3 at time 0.4, t = 0.1 gives g = 0.25 and a value of 1.5.
    const float t0 = i > 0 ? keys[i - 1].time : 0.0f;
    const std::array<float, N> v1 = Values(keys[i]);
    const std::array<float, N> v0 = i > 0 ? Values(keys[i - 1]) : first;
    // A first key at time 0 leaves no gap to divide by; g = 1 then takes that key's own value.
    const float g = Ease(t1 - t0 > 0.0f ? (t - t0) / (t1 - t0) : 1.0f, ease);
    if (smooth)
    {
        const std::array<float, N> before = i > 1 ? Values(keys[i - 2]) : v0;
        const std::array<float, N> after = i + 1 < keys.size() ? Values(keys[i + 1]) : v1;
        for (size_t c = 0; c < N; ++c)
            out[c] = CatmullRom(before[c], v0[c], v1[c], after[c], g);
    }
    else
        for (size_t c = 0; c < N; ++c)
            out[c] = v0[c] + (v1[c] - v0[c]) * g;
    return true;
}

// A vector curve's value at `t`, (1, 1, 1) past its last key.
template <class Key>
SVector3 VectorCurve(const std::vector<Key>& keys, float t, bool smooth, uint32_t ease)
{
    // These ones are the fallback: EvaluateCurve leaves `v` alone when it fails, so its result
    // need not be tested.
    std::array<float, 3> v{1.0f, 1.0f, 1.0f};
    EvaluateCurve(keys, t, std::array<float, 3>{1.0f, 1.0f, 1.0f}, smooth, ease, v);
    return {v[0], v[1], v[2]};
}
} // namespace

// What one update works with across the particles.
struct SParticleEmitter::FrameState
{
    SQuaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
    SVector3 effectPosition{0.0f, 0.0f, 0.0f};
    SVector3 previousEffectPosition{0.0f, 0.0f, 0.0f};
    bool spread = false;
    float step = 0.0f; ///< dt held to [0.001, 0.15] for speeds from displacement
    // Counted in a pass before any particle is updated; with rebirthIndex it gives each reborn
    // particle its share of the effect's path.
    int32_t rebirths = 0;
    int32_t rebirthIndex = 0;
    int32_t dead = 0;
    int32_t live = 0;
    // The greatest stretch speed seen in the frame, never below 1; it feeds the emitter's
    // SizeScale.
    float sizeScale = 1.0f;
    SBox particleBox{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY};
};

// Emission runs before the particle pass, so newborns are sized and coloured in the frame of their
// birth. The pass gathers its counts and box in FrameState, from which Finished, SizeScale and the
// owner's box are set at the end.
void SParticleEmitter::Update(float dt)
{
    if (Disabled != 0 || Owner == nullptr)
        return;
    // Placed before the delay test so that material noise keeps running while the emitter waits to
    // start.
    UpdateMaterialTime(dt);
    if (StartDelayLeft > 0.0f)
        return;
    if (PoolSize == 0)
    {
        UpdateBounds(EmptyExtentBox());
        return;
    }
    SBox ownerBox = Owner->GetLocalBox();
    SParticleGrowBox(ownerBox, EmitterPosition);
    Owner->SetLocalBox(ownerBox);
    const int32_t last = static_cast<int32_t>(Owner->Emitters.size()) - 1;
    // An index past the list is pulled back to the last emitter and stored: 7 in a list of 3
    // becomes 2. Negative values mean none and stay. With an empty list `last` is -1, which turns
    // any index into none.
    for (int32_t* index : {&SourceEmitter, &VelocitySourceEmitter, &CollisionEmitter})
        if (*index >= 0)
            *index = std::min(*index, last);
    if (FollowOrigin != 0)
        if (SParticleEmitter* origin = OwnerEmitter(FollowOriginIndex))
            origin->GetEmitOrigin(&EmitterPosition);
    FrameState frame;
    // These are the conditions under which Birth uses the owner's orientation, so the drag box and
    // the local revolve axes agree with the way particles were born.
    if (Space != 1 && IgnoreEffectTransform == 0 && SourceEmitter < 0 && VelocitySourceEmitter < 0)
        frame.orientation = Owner->GetOrientation();
    // Zero in every frame means the effect never appears to move, so rebirths are not spread along
    // a path.
    frame.effectPosition = IgnoreEffectMotion != 0 ? SVector3::ZERO : Owner->GetPosition();
    float rate = 0.0f;
    // Once every slot has been used the steady rate drops to 0 and only a burst can still ask for
    // births. Finished further down relies on the rate reaching exactly 0.
    if (UsedSlots < Capacity)
    {
        // This rate fills the pool in one mean lifetime: 60 slots with lifetimes of 1 to 2 give 40
        // per second.
        const float meanLifetime = (LifetimeA + LifetimeB) * 0.5f;
        if (RateFromCount == 0)
            rate = EmissionRate;
        else if (meanLifetime > 0.0f)
            rate = static_cast<float>(Capacity) / meanLifetime;
    }
    rate += static_cast<float>(Burst);
    if (Fading != 0)
        rate = 0.0f;
    if (rate > 0.0f && Stopped == 0)
        EmissionAccumulator = Emit(EmissionAccumulator, rate, dt);
    if (FirstFrameFlag != 0)
    {
        LastEffectPosition = frame.effectPosition;
        FirstFrameFlag = 0;
    }
    frame.previousEffectPosition = LastEffectPosition;
    frame.spread = (frame.effectPosition - LastEffectPosition).Length() > 1.0f && NoPathSpread == 0;
    LastEffectPosition = frame.effectPosition;
    // Drag box and blend mode, taken anew each frame: in local axes the box turns with the
    // emitter.
    DragBox[0] = DragRange.xFirst;
    DragBox[1] = DragRange.xSecond;
    DragBox[2] = DragRange.yFirst;
    DragBox[3] = DragRange.ySecond;
    DragBox[4] = DragRange.zFirst;
    DragBox[5] = DragRange.zSecond;
    if (DragInLocalAxes != 0)
    {
        const SVector3 a =
            frame.orientation.Rotate({DragRange.xFirst, DragRange.yFirst, DragRange.zFirst});
        const SVector3 b =
            frame.orientation.Rotate({DragRange.xSecond, DragRange.ySecond, DragRange.zSecond});
        // Stored as pairs by axis because DragParticle reads axis i at 2i and 2i + 1.
        const float turned[6] = {a.x, b.x, a.y, b.y, a.z, b.z};
        std::copy(turned, turned + 6, DragBox);
    }
    BlendModeInUse = Material != nullptr ? Material->BlendMode : GetOwnBlendMode();
    const int32_t slots = std::min(UsedSlots, Capacity);
    // A dt of 0 becomes 0.001, so SizeParticle can divide a displacement by it.
    frame.step = std::min(std::max(dt, 0.001f), 0.15f);
    if (slots > 0 && static_cast<size_t>(slots) <= Particles.size())
    {
        // Ageing needs a pass of its own: the number of rebirths has to be known before the first
        // reborn particle is placed on the path. Newborns with SKIP_STEP already carry their age.
        for (int32_t s = 0; s < slots; ++s)
        {
            SParticle& particle = Particles[static_cast<size_t>(s)];
            if ((particle.flags & SParticle::ALIVE) == 0)
                continue;
            if ((particle.flags & SParticle::SKIP_STEP) == 0)
                particle.age += dt;
            if (ParticleLoop != 0 && particle.age > particle.lifetime)
                ++frame.rebirths;
        }
        for (int32_t s = 0; s < slots; ++s)
        {
            SParticle& particle = Particles[static_cast<size_t>(s)];
            if ((particle.flags & SParticle::ALIVE) != 0)
                UpdateParticle(particle, s, dt, frame);
            // Tested after the update, so this counts particles that ended in this frame along
            // with those that were dead before.
            if ((particle.flags & SParticle::ALIVE) == 0)
                ++frame.dead;
        }
    }
    if (ISceneDrawLists* drawLists = SceneHost().DrawLists)
        drawLists->AddLiveParticles(frame.live);
    SVector3 curveMax{1.0f, 1.0f, 1.0f};
    if (SizeCurveOn != 0 && SizeByAge == 0)
        for (const SVector3Scale& key : SizeCurve)
            curveMax = {std::max(curveMax.x, key.x), std::max(curveMax.y, key.y),
                        std::max(curveMax.z, key.z)};
    // Starting from minus infinity lets the largest enabled factor win even below 1: 0.2 and 0.5
    // give 0.5. Without stretching the factor stays 1.
    float stretch = 1.0f;
    if (StretchX != 0 || StretchY != 0 || StretchZ != 0)
    {
        stretch = -std::numeric_limits<float>::infinity();
        if (StretchX != 0)
            stretch = std::max(stretch, StretchFactor.x);
        if (StretchY != 0)
            stretch = std::max(stretch, StretchFactor.y);
        if (StretchZ != 0)
            stretch = std::max(stretch, StretchFactor.z);
    }
    // Largest key, top speed and largest factor are multiplied: a key of 2, a speed of 30 and a
    // factor of 0.5 give 30.
    SizeScale = curveMax * (frame.sizeScale * stretch);
    // Finished needs every used slot dead, no births to come and no looping. Comparing with
    // UsedSlots covers a pool that never filled: after fading out at 20 births of 50, those 20
    // dead are enough.
    Finished =
        (frame.dead >= Capacity || frame.dead == UsedSlots) && rate == 0.0f && ParticleLoop == 0
            ? 1
            : 0;
    UpdateBounds(frame.particleBox);
    UpdateAlphaTest(dt);
}

// Noise and corrosion materials both advance NoiseTime, but offsets are computed for noise
// materials only. Other materials leave all of it untouched.
void SParticleEmitter::UpdateMaterialTime(float dt)
{
    if (Material == nullptr)
        return;
    auto* noise = Material->IsKindOf(&SNoiseParticelMaterial::s_runtime)
                      ? static_cast<SNoiseParticelMaterial*>(Material)
                      : nullptr;
    if (noise == nullptr && !Material->IsKindOf(&SCorrosionParticelMaterial::s_runtime))
        return;
    NoiseTime += dt;
    // Subtracting the cycle instead of zeroing keeps the remainder: 10.02 goes on from 0.02.
    if (NoiseTime >= NOISE_CYCLE)
        NoiseTime -= NOISE_CYCLE;
    if (noise == nullptr)
        return;
    // Distance under constant acceleration: a speed of 0.5 and an acceleration of 0.2 at t = 2
    // give 1 + 0.4 = 1.4. Computing it from the time avoids summing rounding errors over frames.
    const float t = NoiseTime;
    NoiseOffsets[0] = t * noise->NoiseSpeedU + t * t * noise->NoiseAccelU * 0.5f;
    NoiseOffsets[1] = t * noise->NoiseSpeedV + t * t * noise->NoiseAccelV * 0.5f;
}

// Update has already advanced the age. The particle ends, is reborn or moves, and only if it is
// still alive are its size, colour, drag and spin worked out, in that order.
void SParticleEmitter::UpdateParticle(SParticle& particle, int32_t slot, float dt,
                                      FrameState& frame)
{
    ++frame.live;
    // A particle that came to rest after bouncing is no longer moved, except in Space 1, where the
    // flag has no hold.
    bool moving = (particle.flags & SParticle::RESTING) != 0 ? Space == 1 : true;
    // The flag lasts one frame; the time offset given at birth stands in for this step.
    if ((particle.flags & SParticle::SKIP_STEP) != 0)
    {
        particle.flags &= ~SParticle::SKIP_STEP;
        moving = false;
    }
    if (particle.age > particle.lifetime)
    {
        if (ParticleLoop == 0)
        {
            particle.flags &= ~SParticle::ALIVE;
            return;
        }
        // Time lived past the end goes into the next life: with no age offsets, a lifetime of 2
        // and an age of 2.03 start the new life at 0.03. After a very long frame fmod drops whole
        // lives, so an age of 7 gives 5 and then 1.
        const float age =
            particle.age - particle.lifetime + SParticleDrawBetween(AgeOffsetA, AgeOffsetB);
        SpawnParticle(slot, 0, SVector3::ZERO,
                      particle.lifetime != 0.0f ? std::fmod(age, particle.lifetime) : 0.0f);
        // Like the spreading in Emit: the first of 4 rebirths is put 0.75 of the way back along
        // the effect's step and the last at its present position.
        if (frame.spread && Space == 0 && frame.rebirths > 0)
            particle.position += (frame.previousEffectPosition - frame.effectPosition) *
                                 (1.0f - static_cast<float>(frame.rebirthIndex + 1) /
                                             static_cast<float>(frame.rebirths));
        ++frame.rebirthIndex;
        // A birth on a culled mesh vertex leaves the slot dead, so there is nothing more to
        // update.
        if ((particle.flags & SParticle::ALIVE) == 0)
            return;
    }
    else if (moving && !MoveParticle(particle, slot, dt, frame))
        return; // a particle that bounced its last ends
    // ColourParticle multiplies into these values, so each frame has to start from white.
    particle.color[0] = particle.color[1] = particle.color[2] = particle.color[3] = 1.0f;
    const float fraction =
        particle.lifetime != 0.0f ? Clamp01(particle.age / particle.lifetime) : 0.0f;
    ShakeCamera(particle, fraction, dt);
    SizeParticle(particle, fraction, frame);
    ColourParticle(particle, fraction);
    SParticleGrowBox(frame.particleBox, particle.position);
    DragParticle(particle, dt, frame);
    if (Spin != 0)
    {
        // With a curve the speed varies, so the rotation is summed step by step. At constant speed
        // it follows from the age alone: 90 per second at age 1.5 gives 135.
        if (SpinCurveOn != 0 && particle.lifetime != 0.0f)
            particle.rotation +=
                SParticleMultiply(particle.spinSpeed,
                                  VectorCurve(SpinCurve,
                                              CurveTime(fraction * (SpinCurveRepeat + 1.0f)), false,
                                              0)) *
                dt;
        else
            particle.rotation = particle.spinSpeed * particle.age;
    }
    // Comes after the movement because it overwrites the position. It can also end the particle,
    // hence the test before the hook.
    FollowSourceParticle(particle, slot);
    if ((particle.flags & SParticle::ALIVE) != 0)
        UpdateSpawned(slot, dt);
}

// Returns false only when a collision ended the particle. Velocity is advanced before position, so
// the step already uses the new speed.
bool SParticleEmitter::MoveParticle(SParticle& particle, int32_t slot, float dt,
                                    const FrameState& frame)
{
    particle.velocity += Acceleration * dt;
    // This is the displacement of the previous step, as the position has not moved yet. Steps
    // shorter than about 0.32 units are too small to give a steady direction and keep the old one.
    const SVector3 moved = particle.position - particle.previousPosition;
    if (moved.LengthSquared() > 0.1f)
        particle.direction = moved.Normalised();
    particle.previousPosition = particle.position;
    particle.position += SParticleMultiply(particle.velocity, particle.velocityScale) * dt;
    if (Turbulence != 0)
        particle.position += TurbulenceRange.GetRand() * dt;
    if (Revolve != 0)
    {
        const SVector3 angle =
            SParticleMultiply(particle.revolveSpeed, particle.revolveSpeedScale) *
            (dt * SPARTICLE_DEGREES_TO_RADIANS);
        SQuaternion turn = SQuaternion::FromYawPitchRoll(angle.y, angle.x, angle.z);
        // Wrapping the turn between the orientation and its conjugate makes it a turn about the
        // emitter's own axes instead of the world's.
        if (RevolveLocalAxes != 0)
            turn = frame.orientation * turn * frame.orientation.Conjugate();
        const SVector3 turned = turn.Rotate(particle.position - particle.revolveCentre);
        float radial = RevolveRadialSpeed * dt;
        if (RevolveRadiusCurveOn != 0)
            radial *= particle.revolveRadiusScale;
        // Moves along the line from the centre. At 0.5 from it, a radial speed of -60 and a dt of
        // 0.02 ask for 1.2 inward, which would come out on the far side, so the step is cut to end
        // at the centre.
        SVector3 step = turned.Normalised() * radial;
        // An inward step never carries the particle through the centre.
        if (RevolveRadialSpeed < 0.0f && (turned + step).Dot(turned) < 0.0f)
            step = -turned;
        particle.position = turned + step + particle.revolveCentre;
    }
    // The map is queried with world positions, while those in Space 1 are relative to the effect.
    if (Collide != 0 && Space != 1)
        return CollideParticle(particle, slot, dt);
    return true;
}

// Bounces the particle off the surface, gives it a new life or ends it; false is returned when it
// is no longer alive. Without a map or a hit nothing changes.
bool SParticleEmitter::CollideParticle(SParticle& particle, int32_t slot, float dt)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr)
        return true;
    // The probe point lies ahead of the particle by the length of its scaled size: a size of (3,
    // 4, 0) with an extent of 1 looks 5 units ahead.
    const float reach = SParticleMultiply(particle.size, CollisionExtentInUse).Length();
    SVector3 hit;
    SVector3 normal;
    if (sceneMaps->QueryParticleHit(particle.position + particle.direction * reach, &hit,
                                    &normal) == 0)
        return true;
    const SVector3 surface = hit - normal * SURFACE_GAP;
    // Done before the bounce limit is tested, so the hit that ends a particle spawns as well.
    SpawnAtCollision(surface, normal);
    // The limit is drawn anew at each hit. With both counts at 3, a particle that has bounced
    // twice ends at its third hit.
    if (BounceLimit != 0 && static_cast<float>(particle.bounces + 1) >=
                                SParticleDrawBetween(BounceCountA, BounceCountB))
    {
        if (ParticleLoop != 0)
        {
            SpawnParticle(slot, 0, SVector3::ZERO, 0.0f);
            return (particle.flags & SParticle::ALIVE) != 0;
        }
        particle.flags &= ~SParticle::ALIVE;
        return false;
    }
    // MoveParticle has already added a full step of acceleration; half of it is taken back as an
    // estimate of the velocity at the moment of contact.
    SVector3 v = particle.velocity - Acceleration * (dt * 0.5f);
    // Reverses only the part along the normal: (3, -4, 0) against (0, 1, 0) becomes (3, 4, 0). The
    // sign of the normal makes no difference here.
    v -= normal * (2.0f * v.Dot(normal));
    particle.velocity = SParticleMultiply(v, BounceDamping.GetRand());
    if (BounceSpinDampingOn != 0)
        particle.spinSpeed = SParticleMultiply(particle.spinSpeed, BounceSpinDamping.GetRand());
    particle.position = surface;
    particle.bounces += 1;
    // Compared as squares to save a root: 25 stops particles slower than 5. A limit of 0 turns
    // resting off.
    if (RestSpeedSquared != 0.0f && particle.velocity.LengthSquared() < RestSpeedSquared)
        particle.flags |= SParticle::RESTING;
    return true;
}

// Gives birth in another emitter of the same owner, using that emitter's slots and ranges but this
// one's count and push.
void SParticleEmitter::SpawnAtCollision(const SVector3& point, const SVector3& normal)
{
    SParticleEmitter* target = CollisionEmitter >= 0 ? OwnerEmitter(CollisionEmitter) : nullptr;
    if (target == nullptr || target->Capacity <= 0)
        return;
    // One round of the target's slots at most: more would only overwrite its own births.
    const int32_t count = std::min(CollisionSpawnCount, target->Capacity);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t slot = static_cast<int32_t>(target->NextSlot);
        // Bits 0x3 make Birth leave out the effect's position and offset, since the collision
        // point replaces the position just below.
        target->SpawnParticle(slot, 0x3, SVector3::ZERO, 0.0f);
        if (static_cast<size_t>(slot) < target->Particles.size())
        {
            SParticle& born = target->Particles[static_cast<size_t>(slot)];
            // previousPosition has to move along with the position, or the next step would read
            // the jump to the collision point as motion and take its direction from it.
            born.position = born.previousPosition = born.origin = point;
            if (CollisionPush != 0)
                born.velocity += SParticleMultiply(CollisionPushRange.GetRand(), -normal);
        }
        // The same bookkeeping as in Emit, done on the target because SpawnParticle does not
        // advance the slots itself.
        target->UsedSlots = std::max(target->UsedSlots, slot + 1);
        target->NextSlot = static_cast<uint32_t>((slot + 1) % target->Capacity);
    }
}

void SParticleEmitter::ShakeCamera(const SParticle& particle, float fraction, float dt)
{
    if (ShakeOn == 0 || Owner->CameraShakeAllowed == 0 || particle.lifetime <= 0.0f)
        return;
    // Passes only in the frame where the life fraction crosses ShakeTime. With a lifetime of 2 and
    // a dt of 0.1 the fraction moves by 0.05, so a ShakeTime of 0.5 fires when the fraction
    // reaches 0.5 to 0.55.
    if (fraction - dt / particle.lifetime > ShakeTime || ShakeTime > fraction)
        return;
    const SSceneHost host = SceneHost();
    if (host.Maps == nullptr || host.View == nullptr)
        return;
    if (ShakeKind == 1)
    {
        if (auto* node = dynamic_cast<SSceneNode*>(
                host.Maps->FindSceneNode(static_cast<int32_t>(Owner->GetFollowedId()))))
            node->Shake(ShakeVectorD, ShakeVectorB, ShakeDuration, ShakeFrequency);
        return;
    }
    if (ShakeKind != 0)
        return;
    // The shake is meant for one viewer: it goes on only if the node the camera is focused on is
    // the one this effect is attached to.
    if (ShakeFollowedOnly != 0)
    {
        const auto* focus = dynamic_cast<SSceneNode*>(host.View->GetSceneFocusNode());
        if (focus == nullptr || Owner->AttachedNodeId < 0 ||
            focus->GetObjectId() != static_cast<uint32_t>(Owner->AttachedNodeId))
            return;
    }
    auto* camera = dynamic_cast<SCamera*>(host.View->GetSceneCamera());
    if (camera == nullptr)
        return;
    float weight = Owner->ShakeStrength;
    if (ShakeByDistance != 0)
    {
        const float d = (camera->GetPosition(1) - Owner->GetPosition()).Length();
        if (d >= ShakeDistance)
            return;
        // The weight falls from 1 at the effect to 1/36 at half the distance and towards 1/121 at
        // the limit, beyond which there is no shake. The test above also rules out a division by a
        // ShakeDistance of 0.
        const float falloff = d / ShakeDistance * 10.0f + 1.0f;
        weight = 1.0f / (falloff * falloff) * Owner->ShakeStrength;
    }
    const bool ownOnly = ShakeOwnOnly != 0 && host.Maps->FindSceneNode(Owner->OwnNodeId) != nullptr;
    camera->AddShake(ShakeVectorD, ShakeVectorC * weight, ShakeVectorB * weight, ShakeVectorA,
                     static_cast<int32_t>(ShakeWordB), static_cast<int32_t>(ShakeWordA),
                     ShakeDuration, ShakeFrequency, ownOnly ? ShakeValueE : 0.0f,
                     ownOnly ? ShakeValueD : 0.0f, ownOnly ? ShakeValueF : 0.0f,
                     ShakeValueG * Owner->ShakeStrength);
}

// The size is rebuilt from baseSize each frame: first the age or curve factor, then the stretch,
// and the limits last so that they hold for the stretched size too.
void SParticleEmitter::SizeParticle(SParticle& particle, float fraction, FrameState& frame)
{
    SVector3 factor{1.0f, 1.0f, 1.0f};
    // Takes precedence over the size curve; the size is halved at age 1 and down to a quarter at
    // age 3.
    if (SizeByAge != 0)
        factor = SVector3{1.0f, 1.0f, 1.0f} * (1.0f / (particle.age + 1.0f));
    else if (SizeCurveOn != 0 && !SizeCurve.empty())
    {
        // A repeat of 2 runs the curve three times: fraction 0.5 gives 1.5, the middle of the
        // second round.
        const float t = (SizeCurveByAge != 0 ? particle.age : fraction) * (SizeCurveRepeat + 1.0f);
        factor = VectorCurve(SizeCurve, CurveTime(t), SmoothSizeCurve != 0, SizeCurveEase);
    }
    particle.size = SParticleMultiply(factor, particle.baseSize);
    // MoveParticle reads this scale in the next frame, while the stretch speed below uses it at
    // once.
    if (VelocityCurveOn != 0 && particle.lifetime != 0.0f)
        particle.velocityScale =
            VectorCurve(VelocityCurve, CurveTime(fraction * (VelocityCurveRepeat + 1.0f)),
                        SmoothVelocityCurve != 0, 0);
    if (StretchX != 0 || StretchY != 0 || StretchZ != 0)
    {
        // Measuring the displacement also catches motion that is not in the velocity, such as
        // revolving and turbulence.
        const float speed =
            StretchByDisplacement != 0
                ? (particle.position - particle.previousPosition).Length() / frame.step
                : SParticleMultiply(particle.velocity, particle.velocityScale).Length();
        frame.sizeScale = std::max(frame.sizeScale, speed);
        if (StretchX != 0)
            particle.size.x *= speed * StretchFactor.x;
        if (StretchY != 0)
            particle.size.y *= speed * StretchFactor.y;
        if (StretchZ != 0)
            particle.size.z *= speed * StretchFactor.z;
    }
    // A MaxSize of 0 switches off both limits, MinSize included.
    if (MaxSize != 0.0f)
    {
        particle.size.x = std::min(std::max(particle.size.x, MinSize), MaxSize);
        particle.size.y = std::min(std::max(particle.size.y, MinSize), MaxSize);
        particle.size.z = std::min(std::max(particle.size.z, MinSize), MaxSize);
    }
    if (RevolveSpeedCurveOn != 0 && particle.lifetime != 0.0f)
        particle.revolveSpeedScale = VectorCurve(
            RevolveSpeedCurve, CurveTime(fraction * (RevolveSpeedCurveRepeat + 1.0f)), false, 0);
    if (RevolveRadiusCurveOn != 0 && Revolve != 0)
    {
        // Stays 1 past the last key, so the radial speed then applies in full.
        std::array<float, 1> radius{1.0f};
        EvaluateCurve(RevolveRadiusCurve, CurveTime(fraction * (RevolveRadiusCurveRepeat + 1.0f)),
                      std::array<float, 1>{1.0f}, false, 0, radius);
        particle.revolveRadiusScale = radius[0];
    }
}

// Curve, tint, fade and brightness are applied in this order, and the blend mode decides which
// channels each may touch.
void SParticleEmitter::ColourParticle(SParticle& particle, float fraction)
{
    float* c = particle.color;
    const uint32_t mode = BlendModeInUse;
    if (ColorCurveOn != 0 && particle.lifetime != 0.0f && !ColorCurve.empty())
    {
        std::array<float, 4> value{1.0f, 1.0f, 1.0f, 1.0f};
        const bool smooth = SmoothColorCurve != 0;
        float progress = 0.0f;
        // A nonzero return replaces the particle's own life fraction with the progress supplied,
        // which is used as it is and not repeated.
        const float time = GetColourCurveProgress(&progress) != 0
                               ? progress
                               : CurveTime(fraction * (ColorCurveRepeat + 1.0f));
        EvaluateCurve(ColorCurve, time, std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}, smooth, 0,
                      value);
        c[0] = value[0];
        c[1] = value[1];
        c[2] = value[2];
        // Where the curve's alpha is not kept it becomes 1. Smooth curves keep it in mode 2 only,
        // straight ones also in mode 0 or with AlphaOnlyFades.
        const bool keepsAlpha =
            smooth ? mode == 2 : (mode == 0 || mode == 2 || AlphaOnlyFades != 0);
        c[3] = keepsAlpha ? value[3] : 1.0f;
    }
    c[0] *= particle.colorTint.x;
    c[1] *= particle.colorTint.y;
    c[2] *= particle.colorTint.z;
    float g = 0.0f;
    const float* amount = nullptr;
    // Fading out wins over fading in, so one fade at most applies. g rises from 0 at FadeOutStart
    // to 1 at the end of life: a start of 3, a lifetime of 4 and an age of 3.5 give 0.5. Equal
    // times are left out because they would divide by 0.
    if (FadeOutOn != 0 && particle.age > FadeOutStart && FadeOutStart != particle.lifetime)
    {
        g = (particle.age - FadeOutStart) / (particle.lifetime - FadeOutStart);
        amount = FadeOutColor;
    }
    else if (FadeInOn != 0 && particle.age < FadeInTime && FadeInTime != 0.0f)
    {
        // Runs the other way, from 1 at birth to 0: a time of 2 and an age of 0.5 give 0.75.
        g = (FadeInTime - particle.age) / FadeInTime;
        amount = FadeInColor;
    }
    if (amount != nullptr)
    {
        // Mode 1 discards the curve and tint during a fade: the colour is held at 0.5 and only
        // alpha carries the fade, so g = 0.5 with an amount of 0.8 gives 0.6.
        if (mode == 1)
        {
            c[0] = c[1] = c[2] = 0.5f;
            c[3] = 1.0f - g * amount[3];
        }
        else if (mode == 0 || mode == 2 || AlphaOnlyFades != 0)
            c[3] = Clamp01(c[3] - g * amount[3]);
        else
            for (int32_t i = 0; i < 4; ++i)
                c[i] = Clamp01(c[i] - g * amount[i]);
    }
    // Only dims: values of 1 or more change nothing. Modes 1 and 2 are dimmed through alpha, modes
    // from 3 up through colour, and mode 0 not at all.
    if (Brightness < 1.0f)
    {
        if (mode == 1 || mode == 2)
            c[3] *= Brightness;
        else if (mode >= 3)
            for (int32_t i = 0; i < 3; ++i)
                c[i] *= Brightness;
    }
}

// Drag works only along with the velocity clamp, and after it, so it slows the limited velocity.
// It runs after the movement and shows in the next step.
void SParticleEmitter::DragParticle(SParticle& particle, float dt, const FrameState& /*frame*/)
{
    if (VelocityClamp == 0)
        return;
    float* v[3] = {&particle.velocity.x, &particle.velocity.y, &particle.velocity.z};
    const float limit[3] = {VelocityLimit.x, VelocityLimit.y, VelocityLimit.z};
    for (int32_t i = 0; i < 3; ++i)
        *v[i] = std::min(std::max(*v[i], -limit[i]), limit[i]);
    // Each axis draws its own drag. A drag of 2 over 0.1 leaves 0.8 of the speed; 15 over 0.1
    // would give -0.5 and is held to 0, so drag can stop a particle but not reverse it.
    for (int32_t i = 0; i < 3; ++i)
        *v[i] *= Clamp01(1.0f - SParticleDrawBetween(DragBox[2 * i], DragBox[2 * i + 1]) * dt);
}

// Pins the particle to its partner in the source emitter. If that emitter is missing or has no
// slots the particle ends; if only the partner is dead, the particle stays where its own movement
// took it.
void SParticleEmitter::FollowSourceParticle(SParticle& particle, int32_t slot)
{
    if (SourceEmitter < 0 || FollowSource == 0)
        return;
    SParticleEmitter* source = OwnerEmitter(SourceEmitter);
    if (source == nullptr || source->Capacity <= 0 || Capacity == 0)
    {
        particle.flags &= ~SParticle::ALIVE;
        return;
    }
    const int32_t j = SourceSlot(*source, slot);
    if (j < 0)
        return;
    const SParticle& followed = source->Particles[static_cast<size_t>(j)];
    if ((followed.flags & SParticle::ALIVE) == 0)
        return;
    SVector3 at = followed.position;
    if (source->Space == 1)
    {
        // A source in Space 1 holds local positions, so they are brought into the world first. The
        // translation is in elements 12 to 14.
        const SMatrix4& m = Owner->GetLocalToWorld();
        at = {at.x * m.m[0] + at.y * m.m[4] + at.z * m.m[8] + m.m[12],
              at.x * m.m[1] + at.y * m.m[5] + at.z * m.m[9] + m.m[13],
              at.x * m.m[2] + at.y * m.m[6] + at.z * m.m[10] + m.m[14]};
    }
    at += SpawnOffset;
    // 0 follows on all axes, 1 to 3 on x, y or z alone, 4 on x and y, 5 on y and z, 6 on x and z.
    // On other axes the particle keeps its own position.
    const bool x = FollowAxes == 0 || FollowAxes == 1 || FollowAxes == 4 || FollowAxes == 6;
    const bool y = FollowAxes == 0 || FollowAxes == 2 || FollowAxes == 4 || FollowAxes == 5;
    const bool z = FollowAxes == 0 || FollowAxes == 3 || FollowAxes == 5 || FollowAxes == 6;
    if (x)
        particle.position.x = at.x;
    if (y)
        particle.position.y = at.y;
    if (z)
        particle.position.z = at.z;
}

// The owner's box is in local axes, so a box of world positions is transformed first; in Space 1
// the positions are local already. The result is merged into the present box, which keeps what
// other emitters added.
void SParticleEmitter::UpdateBounds(const SBox& particleBox)
{
    SBox box = particleBox;
    if (Space != 1)
        box.Transform(Owner->GetWorldToLocal());
    else if (box.state == SBox::EMPTY)
        box = EmptyExtentBox();
    SBox ownerBox = Owner->GetLocalBox();
    ownerBox.Merge(box);
    // SetLocalBox marks the world box for recomputation.
    Owner->SetLocalBox(ownerBox);
}

void SParticleEmitter::UpdateAlphaTest(float dt)
{
    const bool corrosion =
        Material != nullptr && Material->IsKindOf(&SCorrosionParticelMaterial::s_runtime);
    if (AlphaTestCurveOn == 0 && !corrosion)
        return;
    // The time advances only while an alpha curve or a corrosion material is in use, so it is not
    // a general clock of the emitter.
    EmitterTime += dt;
    const float cycle = std::max(LifetimeA, LifetimeB) + std::max(StartDelayA, StartDelayB);
    if (cycle <= 0.0f)
    {
        // There is no cycle to divide by, so the curve is held at its first key, or at 0 without
        // keys.
        EmitterTime = 0.0f;
        AlphaTestValue = AlphaTestCurve.empty() ? 0.0f : AlphaTestCurve.front().value;
        return;
    }
    // With a cycle of 4, a looping emitter goes from 4.1 on to 0.1, while others stay at 4 and so
    // at the end of the curve.
    if (EmitterTime > cycle)
        EmitterTime = EmitterLoop != 0 || ParticleLoop != 0 ? EmitterTime - cycle : cycle;
    std::array<float, 1> value{0.0f};
    // Past its last key the curve keeps that key's value, unlike the particle curves, which fall
    // back to 1. An empty curve gives 0.
    if (!EvaluateCurve(AlphaTestCurve, CurveTime(Clamp01(EmitterTime / cycle)),
                       std::array<float, 1>{0.0f}, false, 0, value) &&
        !AlphaTestCurve.empty())
        value[0] = AlphaTestCurve.back().value;
    AlphaTestValue = value[0];
}
