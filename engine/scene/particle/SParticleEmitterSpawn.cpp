// The pool, emission and the birth of one particle.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/scene/particle/ISpawnMesh.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/scene/particle/SParticleSound.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Births placed on a sphere shell retry a direction outside [0.1, 1] in length; a source that
// keeps giving such directions ends the retries and the last direction is used.
constexpr int32_t SPHERE_TRIES = 100;
// Without a host the quality is full.
constexpr int32_t FULL_DENSITY = 100;

// A non-negative remainder of `value` by `divisor` (above 0).
int32_t Wrap(int64_t value, int64_t divisor)
{
    // The built-in remainder takes the sign of the dividend, so -1 by 5 gives -1 and is lifted to
    // 4. The result lies in [0, divisor), and callers have to rule out a divisor of 0 first.
    const int64_t r = value % divisor;
    return static_cast<int32_t>(r < 0 ? r + divisor : r);
}

// The quaternion of angles in degrees about x, y and z (z, then y, then x applied last).
SQuaternion AnglesToQuaternion(const SVector3& degrees)
{
    // A quaternion holds the sine and cosine of half the angle, hence the 0.5. A turn of 180
    // degrees about x alone gives sx = 1 and cx = 0, so about (1, 0, 0, 0).
    float sx = 0.0f, cx = 0.0f, sy = 0.0f, cy = 0.0f, sz = 0.0f, cz = 0.0f;
    SFastSinCos(degrees.x * SPARTICLE_DEGREES_TO_RADIANS * 0.5f, &sx, &cx);
    SFastSinCos(degrees.y * SPARTICLE_DEGREES_TO_RADIANS * 0.5f, &sy, &cy);
    SFastSinCos(degrees.z * SPARTICLE_DEGREES_TO_RADIANS * 0.5f, &sz, &cz);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

// The angles in degrees of a unit quaternion, the inverse of AnglesToQuaternion; the y angle is
// held at a quarter turn at the poles.
SVector3 QuaternionToAngles(const SQuaternion& q)
{
    constexpr float RADIANS_TO_DEGREES = 57.29578f;
    // Rounding can carry the sine slightly past 1 in size, and asin would then return NaN; the
    // clamp prevents that.
    const float sinY = std::min(std::max(-2.0f * (q.x * q.z - q.y * q.w), -1.0f), 1.0f);
    const float x =
        std::atan2(2.0f * (q.y * q.z + q.x * q.w), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float z =
        std::atan2(2.0f * (q.x * q.y + q.z * q.w), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    return {x * RADIANS_TO_DEGREES, std::asin(sinY) * RADIANS_TO_DEGREES, z * RADIANS_TO_DEGREES};
}
} // namespace

// Puts the emitter back before its first birth and sizes the pool. Particles already in the pool
// keep their other fields; with UsedSlots at 0 the update does not visit them until births raise
// it again.
void SParticleEmitter::Reset()
{
    UsedSlots = 0;
    NextSlot = 0;
    BirthCount = 0;
    Finished = 0;
    PrewarmDone = 0;
    EmitterTime = 0.0f;
    NoiseOffsets[0] = 0.0f;
    NoiseOffsets[1] = 0.0f;
    NoiseTime = 0.0f;

    StartDelayLeft = SParticleDrawBetween(StartDelayA, StartDelayB);
    RestartDelayLeft = SParticleDrawBetween(RestartDelayA, RestartDelayB);
    Stopped = 0;
    // The next accumulated start rotation is drawn from the full start range instead of adding a
    // step to the last one; see DrawStartRotation.
    FirstRotation = 1;
    RotationAccumulator = SVector3::ZERO;

    int32_t density = FULL_DENSITY;
    if (ISceneDevice* sceneDevice = SceneHost().Device)
        density = sceneDevice->GetQualityTable().Current().ParticleDensity;
    // The density is a percentage, and the 0.5 makes the later truncation round to nearest: 10
    // particles at 33 give 3.8 and so 3 slots. Working in double keeps a large count from
    // overflowing.
    const double wanted = static_cast<double>(MaxParticleCount) * 0.01 * density + 0.5;
    // The density comes from a configuration file too: whatever it says, no pool passes what
    // one emitter can draw.
    int32_t slots = wanted >= static_cast<double>(MAX_PARTICLE_COUNT)
                        ? MAX_PARTICLE_COUNT
                        : static_cast<int32_t>(wanted);
    // Zero and negative results also become 1, so after a reset Capacity can serve as a divisor
    // when NextSlot wraps.
    if (slots < 2)
        slots = 1;
    Capacity = slots;
    PoolSize = static_cast<uint32_t>(slots);
    Particles.resize(PoolSize);
    // With bornBefore cleared, the first birth in a slot draws a fresh start rotation even under
    // KeepRotation, rather than adding to one from an earlier run.
    for (SParticle& particle : Particles)
        particle.bornBefore = 0;

    // A StartDisabled of 0 leaves Disabled as it stands, so a reset alone does not enable an
    // emitter.
    if (StartDisabled != 0)
        Disabled = StartDisabled;
}

// The reset has to come before the toggle, because it may copy StartDisabled into Disabled. With
// StartDisabled at 1 and both options on, Disabled is set to 1 and then flipped to 0.
void SParticleEmitter::Replay()
{
    if (ReplayOn == 0)
        return;
    if (ReplayResets != 0)
        Reset();
    if (ReplayToggles != 0)
        Disabled = Disabled != 0 ? 0 : 1;
    // The new draw is added to births still pending from an earlier burst. The sum is taken in 64
    // bits and then held to the 32-bit range, so repeated replays cannot overflow it.
    const int64_t burst =
        static_cast<int64_t>(Burst) + SParticleToInt(SParticleDrawBetween(BurstA, BurstB));
    Burst = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(burst, INT32_MIN), INT32_MAX));
    // Births are pending again, so the emitter no longer counts as finished.
    if (Burst != 0)
        Finished = 0;
}

// The answer given here is the zero vector. Birth and Update ask the emitter at FollowOriginIndex
// for it and store it in their own EmitterPosition.
void SParticleEmitter::GetEmitOrigin(SVector3* origin)
{
    if (origin != nullptr)
        *origin = SVector3::ZERO;
}

// Reset has to run first: it sizes the pool that `count` is held to, and it writes a Capacity of
// its own that is replaced here. With a pool of 50, a count of 80 gives 50 and a count of 0 gives
// 1.
void SParticleEmitter::Start(int32_t count)
{
    Reset();
    CollisionExtentInUse = CollisionExtent;
    // Kept at unit length so that the dot product with a unit normal in PlaceOnMesh is a cosine.
    FacingDirectionInUse = FacingDirection.Normalised();
    // The pool Reset sized is what the slots index, so more slots than it holds are refused.
    Capacity = std::min(std::max(count, 1), static_cast<int32_t>(PoolSize));
    Started = 1;
    EmitterTime = 0.0f;
    // Makes the first Update take the effect's present position as its last one. Otherwise the
    // zero stored below would read as a jump from the world origin, and reborn particles would be
    // spread along it.
    FirstFrameFlag = 1;
    LastEffectPosition = SVector3::ZERO;
    // An age offset above the shortest lifetime could give a particle that is expired at birth, so
    // both offsets are dropped. Lifetimes of 2 to 3 with offsets of 0 to 2.5 are such a case,
    // since 2.5 is above 2.
    if (std::max(AgeOffsetA, AgeOffsetB) > std::min(LifetimeA, LifetimeB))
    {
        AgeOffsetA = 0.0f;
        AgeOffsetB = 0.0f;
    }
}

// A PoolSize of 0 is what shuts the emitter down: Birth refuses every slot and Update stops after
// its bounds. The particle storage and Capacity stay, and Reset has to size the pool again before
// further births.
void SParticleEmitter::Stop()
{
    Started = 0;
    PoolSize = 0;
    UsedSlots = 0;
    NextSlot = 0;
}

void SParticleEmitter::Finish()
{
    Finished = 1;
    Stop();
}

// The ranges are changed in place, so calls compound: scaling by 2 twice gives 4. Particles
// already born keep the base size and velocity they drew.
void SParticleEmitter::Scale(float k)
{
    for (SRangeVector* range : {&BoxRange, &SizeRange, &VelocityRange})
    {
        range->xFirst *= k;
        range->xSecond *= k;
        range->yFirst *= k;
        range->ySecond *= k;
        range->zFirst *= k;
        range->zSecond *= k;
    }
    VelocityLimit *= k;
    // Only the z pair is a radius; PlaceByShapes reads the x and y pairs as angles, which must not
    // grow with the size.
    RingRange.zFirst *= k;
    RingRange.zSecond *= k;
}

// The sum of the time to emit, the longest life and the longest start delay, or infinity when
// anything loops. A capacity of 100 at 50 per second, lives up to 2 and delays up to 0.5 give 2 +
// 2 + 0.5 = 4.5.
float SParticleEmitter::GetLifetime() const
{
    if (EmitterLoop != 0 || ParticleLoop != 0)
        return std::numeric_limits<float>::infinity();
    // With RateFromCount the rate is Capacity divided by the mean lifetime, so filling the pool
    // takes one mean lifetime whatever the capacity.
    const float emission = RateFromCount != 0 ? (LifetimeA + LifetimeB) * 0.5f
                                              : static_cast<float>(Capacity) / EmissionRate;
    return emission + std::max(LifetimeA, LifetimeB) + std::max(StartDelayA, StartDelayB);
}

// Turns rate and time into whole births and returns the fraction for the next call. A rate of 30,
// a dt of 0.05 and 0.6 carried in make 2.1: two births, 0.1 carried out. Whole births that find no
// free slot are dropped, not carried.
float SParticleEmitter::Emit(float accumulator, float rate, float dt)
{
    if (rate <= 0.0f || Owner == nullptr)
        return 0.0f;
    const float e = rate * dt + accumulator;
    const float whole = std::floor(e);
    const float carried = e - whole;
    // UsedSlots is a high-water mark, not a count of the living. Slots of dead particles are not
    // free here; looping particles reuse their own slot in UpdateParticle instead.
    const int32_t free = std::max(Capacity - UsedSlots, 0);
    int32_t n = std::min(std::max(SParticleToInt(e), 0), free);
    // A pending burst caps the births of this call, and what remains waits for later ones, held to
    // the slots that were free. At a rate of 40 and a dt of 0.05 a burst of 40 yields 2 births and
    // leaves 38, or 10 if only 10 slots were free.
    if (Burst != 0)
    {
        n = std::max(std::min(n, Burst), 0);
        Burst -= n;
        Burst = std::min(std::max(Burst, 0), free);
    }
    if (n <= 0 || Capacity <= 0)
        return carried;

    const SVector3 position = Owner->GetPosition();
    const SVector3 moved = Owner->LastPosition - position;
    // `moved` points from the present position back to the last one. Steps of one unit or less are
    // not worth spreading.
    const bool spread = NoPathSpread == 0 && moved.Length() > 1.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t slot = static_cast<int32_t>(NextSlot);
        if (static_cast<size_t>(slot) >= Particles.size())
            break; // slots set beyond the pool (a copied capacity before a start)
        // The age birth i has reached by the end of the frame. With a rate of 30, a dt of 0.05 and
        // 0.6 carried in, the two births get about 0.037 and 0.003, evenly 1/30 apart and
        // continuing the rhythm of the last frame.
        const float offset = accumulator / rate + dt - 1.0f / rate - static_cast<float>(i) / rate;
        // SKIP_STEP keeps the particle pass of the same Update from ageing and moving the newborn,
        // because the offset already covers its part of the frame.
        SpawnParticle(slot, SParticle::SKIP_STEP, SVector3::ZERO, offset);
        // Strings the births along the path of a fast effect. Four births are put 0.75, 0.5, 0.25
        // and 0 of the way back, so the last one sits at the present position.
        if (spread && Space == 0)
            Particles[static_cast<size_t>(slot)].position +=
                moved * (1.0f - static_cast<float>(i + 1) / static_cast<float>(n));
        UsedSlots = std::max(UsedSlots, slot + 1);
        NextSlot = static_cast<uint32_t>((slot + 1) % Capacity);
    }
    return carried;
}

// Birth calls this before it writes the slot, so the particle still holds the values of its
// previous life at that point.
void SParticleEmitter::ResetSpawned(int32_t /*slot*/)
{
}

// UpdateParticle calls this last, when position, size and colour of a living particle are settled
// for the frame.
void SParticleEmitter::UpdateSpawned(int32_t /*slot*/, float /*dt*/)
{
}

// The hook runs even when Birth returned early, so an implementation cannot assume that the slot
// holds a living particle.
void SParticleEmitter::SpawnParticle(int32_t slot, uint32_t flags, const SVector3& positionOffset,
                                     float timeOffset)
{
    Birth(slot, flags, positionOffset, timeOffset, true);
    OnParticleSpawned(slot);
}

void SParticleEmitter::OnParticleSpawned(int32_t /*slot*/)
{
}

// Null stands for no owner, a negative index (the mark for "none") or one past the list, so
// callers test the result instead of the index.
SParticleEmitter* SParticleEmitter::OwnerEmitter(int32_t index) const
{
    if (Owner == nullptr || index < 0 || static_cast<size_t>(index) >= Owner->Emitters.size())
        return nullptr;
    return Owner->Emitters[static_cast<size_t>(index)];
}

// Pairs a slot of this emitter with a slot of `source`, or gives -1. By default the index wraps:
// slot 7 on 5 source slots gives 2. Otherwise it is stretched in proportion: slot 7 of 10 on 5
// gives 35 / 10 = 3. The product needs 64 bits.
int32_t SParticleEmitter::SourceSlot(const SParticleEmitter& source, int32_t slot) const
{
    const int64_t k = source.Capacity;
    if (k <= 0)
        return -1;
    int64_t j = slot;
    if (SourceIndexMode != 0)
    {
        if (Capacity == -1)
            j = -(static_cast<int64_t>(slot) * k);
        else if (Capacity == 0)
            j = 0;
        else
            j = static_cast<int64_t>(slot) * k / Capacity;
    }
    // Capacity can be larger than the pool that exists, so the wrapped index is checked against
    // the real size as well.
    const int32_t index = Wrap(j, k);
    return static_cast<size_t>(index) < source.Particles.size() ? index : -1;
}

// Builds the position in the emitter's axes (shapes, mesh, path, source), turns and shifts it into
// place, then settles velocity, size, rotation and frame. If the first checks fail the slot is
// left untouched. `mayRebirth` is false on the inner call, which limits the recursion to one
// level.
void SParticleEmitter::Birth(int32_t slot, uint32_t flags, const SVector3& positionOffset,
                             float timeOffset, bool mayRebirth)
{
    if (MaxParticleCount == 0 || Owner == nullptr || Stopped != 0 || LifetimeB <= 0.0f ||
        PoolSize == 0 || slot < 0 || static_cast<size_t>(slot) >= Particles.size())
        return;
    SParticle& particle = Particles[static_cast<size_t>(slot)];
    ResetSpawned(slot);
    const float f = Space == 0 ? EmitterScale : 1.0f;
    if (FollowOrigin != 0)
        if (SParticleEmitter* origin = OwnerEmitter(FollowOriginIndex))
            origin->GetEmitOrigin(&EmitterPosition);
    SVector3 p = SpawnOffset;
    if (Owner->UseAttachPoints != 0 && Owner->PlayKind == 0)
        p = SParticleMultiply(p, Owner->GetScale());
    SVector3 v = VelocityRange.GetRand();
    PlaceByShapes(particle, slot, f, p);
    particle.colorTint = {1.0f, 1.0f, 1.0f};
    // A culled mesh vertex ends the birth here, with ALIVE already cleared and BirthCount not
    // advanced.
    if (!PlaceOnMesh(particle, p, v))
        return;
    PlaceOnPath(particle, p);
    // InheritVelocities pairs by this count after the increment: with 4 used slots in the source,
    // the first five births after a reset read slots 1, 2, 3, 0 and 1.
    BirthCount += 1;
    PlaceBySource(slot, p);
    SQuaternion q = Owner->GetOrientation();
    SVector3 t = Owner->GetPosition();
    // In Space 1 the position stays relative to the effect: it is not turned here and the effect's
    // position is not added below.
    if (Space == 1)
    {
        q = SQuaternion::IDENTITY;
        if (IgnoreEffectTransform != 0)
            t = SVector3::ZERO;
    }
    else if (IgnoreEffectTransform != 0)
    {
        q = SQuaternion::IDENTITY;
        t = SVector3::ZERO;
    }
    else if (SourceEmitter >= 0 || VelocitySourceEmitter >= 0)
        q = SQuaternion::IDENTITY;
    p = q.Rotate(p);
    particle.revolveCentre = RevolveCentreRange.GetRand();
    particle.revolveSpeed = RevolveSpeedRange.GetRand();
    if (Space == 0)
    {
        // Bit 0x2 leaves out the effect's position and bit 0x1 the effect offset. SpawnAtCollision
        // passes both, since it sets the position itself.
        if ((flags & 0x2) == 0)
            p += t;
        particle.revolveCentre += t;
    }
    if ((flags & 0x1) == 0)
        p += EffectOffset;
    p += positionOffset;
    particle.position = p;
    particle.previousPosition = p;
    particle.origin = p;
    particle.direction = SVector3::ZERO;
    particle.colorTint = SParticleMultiply(particle.colorTint, ColorRandom.GetRand());
    particle.lifetime = SParticleDrawBetween(LifetimeA, LifetimeB);
    // A birth partway through a frame starts already as old as its time offset.
    particle.age = SParticleDrawBetween(AgeOffsetA, AgeOffsetB) + timeOffset;
    particle.bounces = 0;
    // The whole word is replaced, which also ends a RESTING state left from the slot's previous
    // life.
    particle.flags = flags | SParticle::ALIVE;
    particle.revolveRadiusScale = 0.0f;
    particle.baseSize = SizeRange.GetRand() * f;
    if (SizeByIndex != 0)
        particle.baseSize +=
            SVector3{1.0f, 1.0f, 1.0f} * (static_cast<float>(slot) * SizeIndexStep);
    if (UniformSize != 0)
        particle.baseSize.y = particle.baseSize.z = particle.baseSize.x;
    particle.size = particle.baseSize;
    v = v * f + Acceleration * timeOffset;
    particle.velocityScale = {1.0f, 1.0f, 1.0f};
    particle.revolveSpeedScale = {1.0f, 1.0f, 1.0f};
    v = q.Rotate(v);
    // The position has to be final and the velocity turned before this, because the direction is
    // measured from the effect's centre. Inherited velocity comes afterwards so that it is not
    // redirected.
    ApplyDirectionMode(particle.position, v);
    InheritVelocities(v);
    particle.velocity = v;
    // Catches up on the part of the frame already lived: a speed of 100 and an offset of 0.02 move
    // it 2 units. The origin and previousPosition keep the birth point.
    particle.position += v * timeOffset;
    particle.direction = v.Normalised();
    // Only `size` is stretched. SizeParticle starts again from baseSize, so this factor does not
    // build up over frames.
    const float l = std::min(v.Length(), StretchSpeedLimit);
    if (StretchX != 0)
        particle.size.x *= l * StretchFactor.x;
    if (StretchY != 0)
        particle.size.y *= l * StretchFactor.y;
    if (StretchZ != 0)
        particle.size.z *= l * StretchFactor.z;
    // Has to run before the rotation is zeroed further down, because KeepRotation folds the old
    // rotation into the new start rotation.
    DrawStartRotation(particle, q);
    particle.spinSpeed = SpinSpeedRange.GetRand();
    if (SpinRandomSign != 0)
    {
        // Each axis draws for itself; a chance of 0.25 flips the sign for draws below 0.25.
        if (SpinSignChance.x > SParticleDrawUnit())
            particle.spinSpeed.x = -particle.spinSpeed.x;
        if (SpinSignChance.y > SParticleDrawUnit())
            particle.spinSpeed.y = -particle.spinSpeed.y;
        if (SpinSignChance.z > SParticleDrawUnit())
            particle.spinSpeed.z = -particle.spinSpeed.z;
    }
    if (RandomStartFrame != 0)
    {
        // A nonzero LastFrame picks between the two frames: 4 to 8 with a draw of 0.5 gives 6.
        // With LastFrame 0 the whole sheet is used and FirstFrame is ignored: 4 by 4 cells give 8.
        const float u = SParticleDrawUnit();
        // The frames come from the file: their distance is taken in 64 bits.
        const float frame =
            LastFrame != 0
                ? static_cast<float>(FirstFrame) +
                      u * static_cast<float>(static_cast<int64_t>(LastFrame) - FirstFrame)
                : u * static_cast<float>(TextureColumns) * static_cast<float>(TextureRows);
        particle.frame = SParticleToInt(frame);
    }
    else
        particle.frame = -1;
    particle.rotation = SVector3::ZERO;
    // A lifetime already run out by the time offset is born again with what is left of it,
    // once: a lifetime at or below 0 is not born again (the update ends it as past its life).
    if (mayRebirth && particle.lifetime > 0.0f && particle.age > particle.lifetime)
        Birth(slot, 0, SVector3::ZERO, std::fmod(particle.age, particle.lifetime), false);
    PlaySpawnSound(slot);
    if (!Scripts.empty())
        if (ISceneEvents* sceneEvents = SceneHost().Events)
            for (const SShellScript& script : Scripts)
                sceneEvents->ExecSceneScript(script.text.c_str());
    Finished = 0;
}

// Adds to `p` rather than setting it, so Shape 3 sums the box, sphere and ring offsets. A shape
// outside 0 to 3 adds nothing.
void SParticleEmitter::PlaceByShapes(SParticle& /*particle*/, int32_t slot, float f, SVector3& p)
{
    if (Shape == 0 || Shape == 3)
        p += BoxRange.GetRand() * f;
    if (Shape == 1 || Shape == 3)
    {
        const float radius = SParticleDrawBetween(SphereRadiusA, SphereRadiusB);
        SVector3 d{0.0f, 1.0f, 0.0f};
        float length = 1.0f;
        for (int32_t tries = 0; tries < SPHERE_TRIES; ++tries)
        {
            // Points are drawn in a cube and kept only inside the unit ball, because the corners
            // would otherwise favour the diagonals. Dividing by the length then puts them on the
            // shell: (0.3, 0, 0.4) has length 0.5 and at radius 10 becomes (6, 0, 8).
            const float x = 1.0f - 2.0f * SParticleDrawUnit();
            const float y = 1.0f - 2.0f * SParticleDrawUnit();
            const float z = 1.0f - 2.0f * SParticleDrawUnit();
            d = {x, y, z};
            length = d.Length();
            if (length >= 0.1f && length <= 1.0f)
                break;
        }
        if (length > 0.0f)
            p += d * (f * radius / length);
    }
    if (Shape == 2 || Shape == 3)
    {
        const float s = static_cast<float>(slot);
        // x is the yaw, y the angle down from the +y axis and z the radius, so a y of 90 lies
        // flat. In sequence the slot sets the place: with f at 1, a yaw step of 30 from 0 puts
        // slot 4 at 120 degrees.
        const SVector3 ring =
            (RingSequential != 0 ? RingStart + RingStep * s : RingRange.GetRand()) * f;
        float sinYaw = 0.0f, cosYaw = 0.0f, sinPitch = 0.0f, cosPitch = 0.0f;
        SFastSinCos(ring.x * SPARTICLE_DEGREES_TO_RADIANS, &sinYaw, &cosYaw);
        SFastSinCos(ring.y * SPARTICLE_DEGREES_TO_RADIANS, &sinPitch, &cosPitch);
        float rise = 0.0f;
        // Mode 0 climbs evenly with the slot. Mode 1 is a sine wave with the mean radius as its
        // height and the mean y as its degrees per slot: z of 10 to 20 and y of 20 to 40 give slot
        // 3 a rise of 15. Other modes stay level.
        if (RingHeightMode == 0)
            rise = f * s * RingHeightStep;
        else if (RingHeightMode == 1)
            rise = (RingRange.zFirst + RingRange.zSecond) * 0.5f *
                   SFastSin(s * (RingRange.yFirst + RingRange.ySecond) * 0.5f *
                            SPARTICLE_DEGREES_TO_RADIANS);
        p.x += ring.z * sinPitch * sinYaw;
        p.y += ring.z * cosPitch + rise;
        p.z += ring.z * sinPitch * cosYaw;
    }
}

// The count runs on past the size of the mesh and PlaceOnMesh wraps it, so 8 vertices are taken as
// 0 to 7 and then 0 again.
int64_t SParticleEmitter::NextVertexInTurn()
{
    // Counted from 0 after a reset of the counter (-1); it starts again rather than overflow.
    VertexCounter = VertexCounter == std::numeric_limits<int32_t>::max() ? 0 : VertexCounter + 1;
    return VertexCounter;
}

// Returns false only for a vertex culled by its facing. Without a pick mode, a mesh or a usable
// vertex it returns true with `p` and `v` unchanged, and the birth goes on from the shapes alone.
bool SParticleEmitter::PlaceOnMesh(SParticle& particle, SVector3& p, SVector3& v)
{
    if (VertexPick == 0)
        return true;
    ISpawnMesh* mesh = nullptr;
    if (SpawnOnOwnerMesh != 0)
    {
        if (auto* node = dynamic_cast<ISpawnMeshNode*>(Owner->MeshSourceNode))
            mesh = node->GetNodeSpawnMesh();
    }
    else
        mesh = dynamic_cast<ISpawnMesh*>(SpawnMesh);
    if (mesh == nullptr)
        return true;

    uint32_t vertex = 0;
    if (SpawnOnSection != 0)
    {
        const uint32_t sections = mesh->GetSpawnSectionCount();
        if (sections == 0)
            return true;
        // A section number past the end wraps instead of failing: 5 with 3 sections gives 2.
        const uint32_t section = SpawnSection % sections;
        // The pick is among triangle corners, not distinct vertices, so a vertex shared by six
        // triangles is six times as likely in a random pick.
        const int64_t entries =
            3 * static_cast<int64_t>(mesh->GetSpawnSectionTriangleCount(section));
        if (entries == 0)
            return true;
        const int64_t pick = VertexPick == 1 ? NextVertexInTurn()
                                             : static_cast<int64_t>(SParticleDrawUnit() * entries);
        // Wrap also covers a random draw of exactly 1, which would point one past the last entry.
        vertex = mesh->GetSpawnSectionVertex(section, static_cast<uint32_t>(Wrap(pick, entries)));
    }
    else
    {
        const int64_t count = mesh->GetSpawnVertexCount();
        if (count == 0)
            return true;
        const int64_t pick = VertexPick == 1 ? NextVertexInTurn()
                                             : static_cast<int64_t>(SParticleDrawUnit() * count);
        vertex = static_cast<uint32_t>(Wrap(pick, count));
    }
    // The index may come from the section's own data, so it is checked against the vertex count
    // before use.
    if (vertex >= mesh->GetSpawnVertexCount())
        return true;

    SVector3 position;
    SVector3 normal;
    mesh->GetSpawnVertex(vertex, &position, &normal);
    // The drawn threshold sets the least cosine that passes: 0 asks for 1, 0.5 for 0 (the facing
    // half) and 1 for -1, which lets every unit normal through.
    if (FaceCull != 0 && normal.Dot(FacingDirectionInUse) <
                             1.0f - 2.0f * SParticleDrawBetween(FaceThresholdA, FaceThresholdB))
    {
        particle.flags &= ~SParticle::ALIVE;
        return false;
    }
    // Used as a factor per axis and not as a distance: 1 lands on the vertex, 0.5 halfway from the
    // mesh origin to it.
    SVector3 offset = VertexOffsetRange.GetRand();
    if (UniformVertexOffset != 0)
        offset.y = offset.z = offset.x;
    p += SParticleMultiply(position, offset);
    if (UseVertexNormal != 0)
    {
        SVector3 speed = NormalSpeedRange.GetRand();
        if (UniformNormalSpeed != 0)
            speed.y = speed.z = speed.x;
        v += SParticleMultiply(normal, speed);
    }
    return true;
}

void SParticleEmitter::PlaceOnPath(SParticle& particle, SVector3& p)
{
    if (SpawnOnPath == 0 || PathPoints.empty())
        return;
    // Only the first half of PathPoints is picked from, so a single point gives 0 and no
    // placement.
    const int32_t m = static_cast<int32_t>(PathPoints.size() / 2);
    if (m == 0)
        return;
    // With m at 10, a path position of 0.5 gives point 5, while 1 would give 10 and is held to 9.
    const int32_t k =
        std::min(std::max(SParticleToInt(static_cast<float>(m) *
                                         SParticleDrawBetween(PathPositionA, PathPositionB)),
                          0),
                 m - 1);
    particle.pathIndex = k;
    particle.pathOffset = SParticleMultiply(PathPoints[static_cast<size_t>(k)], PathScale);
    p += particle.pathOffset;
}

// Birth adds the owner's position later, so it is taken off here for a source in world space. With
// the owner at 100 and the source particle at 130 this adds 30, and the shift in Birth brings it
// back to 130.
void SParticleEmitter::PlaceBySource(int32_t slot, SVector3& p)
{
    if (SourceEmitter < 0)
        return;
    const SParticleEmitter* source = OwnerEmitter(SourceEmitter);
    if (source == nullptr)
        return;
    const int32_t j = SourceSlot(*source, slot);
    if (j < 0)
        return;
    const SVector3& at = source->Particles[static_cast<size_t>(j)].position;
    p += source->Space == 1 ? at : at - Owner->GetPosition();
}

// Modes 1 and 2 keep the speed and aim it at or away from the centre, mode 3 adds a drawn outward
// speed, and mode 4 keeps the direction with a drawn speed. Other modes leave `v` alone.
void SParticleEmitter::ApplyDirectionMode(const SVector3& position, SVector3& v)
{
    if (DirectionMode < 1 || DirectionMode > 4)
        return;
    const SVector3 centre = Space == 1 ? SVector3::ZERO : Owner->GetPosition();
    const SVector3 n = (position - centre).Normalised();
    const float w = v.Length();
    switch (DirectionMode)
    {
    case 1:
        v = n * -w;
        break;
    case 2:
        v = n * w;
        break;
    case 3:
        v += n * SParticleDrawBetween(SpeedA, SpeedB);
        break;
    default:
    {
        // The range check above leaves only mode 4 for this branch. A velocity of (3, 0, 4) with a
        // drawn speed of 10 becomes (6, 0, 8); one too short to have a direction becomes zero
        // instead of being divided by.
        const float speed = SParticleDrawBetween(SpeedA, SpeedB);
        v = w < 1e-8f ? SVector3::ZERO : v * (speed / w);
        break;
    }
    }
}

void SParticleEmitter::InheritVelocities(SVector3& v)
{
    if (InheritEffectVelocity != 0 && Space != 1)
        v += SParticleMultiply(Owner->Velocity, InheritRange.GetRand());
    if (VelocitySourceEmitter < 0)
        return;
    const SParticleEmitter* source = OwnerEmitter(VelocitySourceEmitter);
    // UsedSlots is the divisor in Wrap below, so it has to be above 0.
    if (source == nullptr || source->UsedSlots <= 0 || source->Particles.empty())
        return;
    const int32_t i = std::min(Wrap(BirthCount, source->UsedSlots),
                               static_cast<int32_t>(source->Particles.size()) - 1);
    v += SParticleMultiply(InheritRange.GetRand(),
                           source->Particles[static_cast<size_t>(i)].velocity);
}

// Under KeepRotation a reborn particle goes on from where it had turned to: a start of 30 and a
// rotation of 45 give a new start of 75, with no draw.
void SParticleEmitter::DrawStartRotation(SParticle& particle, const SQuaternion& q)
{
    if (KeepRotation != 0 && particle.bornBefore != 0)
        particle.startRotation += particle.rotation;
    else
    {
        SVector3 angles;
        // The accumulator belongs to the emitter, so successive births fan out whatever their
        // slot: a first draw of 10 and steps of 15 give 10, 25, 40.
        if (StartRotationAccumulate != 0)
        {
            if (FirstRotation != 0)
                RotationAccumulator = StartRotationRange.GetRand();
            else
                RotationAccumulator += StartRotationStepRange.GetRand();
            FirstRotation = 0;
            angles = RotationAccumulator;
        }
        else
            angles = StartRotationRange.GetRand();
        // The angles go through quaternions because turns about different axes cannot simply be
        // added.
        if (RelativeStartRotation != 0)
            angles = QuaternionToAngles(q * AnglesToQuaternion(angles));
        particle.startRotation = angles;
    }
    particle.bornBefore = 1;
}

void SParticleEmitter::PlaySpawnSound(int32_t slot)
{
    if (Sounds.empty() || SoundPick == 0)
        return;
    ISceneSound* sceneSound = SceneHost().Sound;
    if (sceneSound == nullptr || sceneSound->HasSceneAudio() == 0)
        return;
    const uint32_t ownerFlags = Owner->GetSoundFlags();
    if ((ownerFlags & 0x1) == 0)
        return;
    int64_t index = 0;
    // Pick 3 is random, picks 1 and 2 go in turn, and other nonzero values stay at index 0, the
    // start of the range.
    if (SoundPick == 3)
        index = static_cast<int64_t>(SParticleDrawUnit() * 1000.0f);
    else if (SoundPick == 1 || SoundPick == 2)
    {
        index = SoundCounter;
        SoundCounter = SoundCounter == std::numeric_limits<int32_t>::max() ? 0 : SoundCounter + 1;
    }
    const int64_t count = static_cast<int64_t>(Sounds.size());
    // The two bounds may come in either order. Bounds 2 and 4 give lo = 2 and a divisor of 3, so
    // index 7 becomes 1 + 2 = 3. Equal bounds wrap over the whole list instead, and the final
    // clamp keeps the index inside it.
    const int64_t lo = SParticleToInt(std::min(SoundIndexA, SoundIndexB));
    const int64_t span = SParticleToInt(std::max(SoundIndexA, SoundIndexB)) - lo;
    const int64_t divisor = span <= 0 ? count : span + 1;
    index = std::min(std::max(Wrap(index, divisor) + lo, int64_t{0}), count - 1);
    SParticleSound* sound = Sounds[static_cast<size_t>(index)];
    if (sound == nullptr)
        return;
    // The sound's chance, the emitter's, then the draw against both.
    const float chance = SParticleDrawBetween(sound->Chance1, sound->Chance2);
    const float scale = SParticleDrawBetween(SoundChanceA, SoundChanceB);
    if (SParticleDrawUnit() > chance * scale)
        return;
    const float distance = SParticleDrawBetween(sound->RefDistance1, sound->RefDistance2);
    const float volume = SParticleDrawBetween(sound->Volume1, sound->Volume2);
    // Only a birth in slot 0 adds the loop bit, so one looping sound is not requested for each
    // slot of the pool.
    uint32_t flags = (ownerFlags & 0x2) != 0 ? 0u : 8u;
    if (sound->Loop != 0 && slot == 0)
        flags += 1;
    sceneSound->PlaySceneOwnerSound(Owner, sound->FileName.c_str(), flags, Owner->GetPosition(),
                                    distance, volume * Owner->GetSoundVolume(), sound->Rolloff,
                                    sound->MaxDistance);
}
