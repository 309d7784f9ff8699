// The common particle simulation: the pool, emission, one birth and the per-frame update of an
// emitter inside an effect, on scripted sequences of the engine's random source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SCorrosionParticelMaterial.h"
#include "engine/scene/material/SNoiseParticelMaterial.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/ISpawnMesh.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleSound.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// Expects two vectors equal within `tolerance` per component.
void TExpectParticleVec(const SVector3& expected, const SVector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The source value that gives u.
int32_t Draw(double u)
{
    // Scales by 2^31, so 0.5 becomes 1073741824. u must stay below 1, since 1 itself would give
    // 2147483648, which an int32_t cannot hold.
    return static_cast<int32_t>(u * 2147483648.0);
}

// The value every draw of a scripted source gives.
std::vector<int32_t> Always(double u)
{
    return {Draw(u)};
}

// Both ends of each axis are equal, so a draw gives the same value whatever the random source
// says.
SRangeVector Fixed(float x, float y, float z)
{
    return {x, x, y, y, z, z};
}

// A range whose draws give u itself.
constexpr SRangeVector UNIT_RANGE{1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};

// An effect at the origin with one emitter, on the scene's test bench.
struct TSimulation
{
    // Declared first, so the host exists before the effect and the emitter are created and is
    // still there when they are destroyed.
    TSceneHost Host;
    TObjectPtr<SEffect> Effect = TCreate<SEffect>("SEffect");
    TObjectPtr<SParticleEmitter> Emitter = TCreate<SParticleEmitter>("SParticleEmitter");

    TSimulation()
    {
        // A density of 100 leaves the pool at MaxParticleCount; lower values would shrink it and
        // upset the slot numbers the tests use.
        Host.CurrentRow().ParticleDensity = 100;
        // The emitter becomes index 0 of the effect. Tests that add a second one reach it as index
        // 1.
        Effect->AddEmitter(Emitter.get());
    }

    // The slot must lie inside the present pool. Starting or resetting may resize the vector, so a
    // reference must not be kept across either.
    SParticle& At(int32_t slot) { return Emitter->Particles[static_cast<size_t>(slot)]; }
    bool Alive(int32_t slot) { return (At(slot).flags & SParticle::ALIVE) != 0; }
    // Starts with `count` slots and no births of its own (rate 0) while the test drives births.
    void Start(int32_t count)
    {
        // The maximum has to be set first: Start sizes the pool from it and clamps the requested
        // count to that pool.
        Emitter->MaxParticleCount = count;
        Emitter->Start(count);
    }
};

// A mesh of 64 vertices, vertex i at (i, 2i, 3i) with the normal given; one section of
// 2 triangles walking vertices 10 to 15.
class TSpawnMesh : public SGraphicObject, public ISpawnMesh
{
public:
    // Points up by default, which passes the facing test. One test turns it down to have the birth
    // refused.
    SVector3 Normal{0.0f, 1.0f, 0.0f};
    uint32_t GetSpawnVertexCount() override { return 64; }
    void GetSpawnVertex(uint32_t index, SVector3* position, SVector3* normal) override
    {
        // The three axes grow at different rates, so a resulting position tells both which vertex
        // was picked and whether the axes were mixed up.
        const float i = static_cast<float>(index);
        *position = {i, 2.0f * i, 3.0f * i};
        *normal = Normal;
    }
    uint32_t GetSpawnSectionCount() override { return 1; }
    uint32_t GetSpawnSectionTriangleCount(uint32_t) override { return 2; }
    // Entries count corners, not triangles: two triangles have entries 0 to 5, hence vertices 10
    // to 15.
    uint32_t GetSpawnSectionVertex(uint32_t, uint32_t entry) override { return 10 + entry; }
};

TObjectPtr<SParticleSound> NewSound(const char* file, uint32_t loop = 0)
{
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    sound->FileName = file;
    sound->Loop = loop;
    return sound;
}
} // namespace

// Emit takes the fraction carried in, the rate and the frame time, and returns the new fraction.
// 10 * 0.25 = 2.5 gives two births and 0.5 left. They fall 0.1 and 0.2 into the frame, so at its
// end they are 0.15 and 0.05 old.
TEST(SParticleEmitTest, BirthsAreSpacedOverTheFrameAndTheFractionCarries)
{
    TSimulation sim;
    sim.Start(10);
    TScriptedRandom random(Always(0.0));
    const float left = sim.Emitter->Emit(0.0f, 10.0f, 0.25f);
    EXPECT_FLOAT_EQ(0.5f, left);
    ASSERT_EQ(2, sim.Emitter->UsedSlots);
    EXPECT_FLOAT_EQ(0.15f, sim.At(0).age);
    EXPECT_FLOAT_EQ(0.05f, sim.At(1).age);
    EXPECT_EQ(SParticle::ALIVE | SParticle::SKIP_STEP, sim.At(0).flags);

    // The carried 0.5 plus 2.5 makes exactly 3 births, which brings the used slots to 5 and leaves
    // nothing over. Dropping the fraction would lose a birth every second frame.
    EXPECT_FLOAT_EQ(0.0f, sim.Emitter->Emit(left, 10.0f, 0.25f));
    EXPECT_EQ(5, sim.Emitter->UsedSlots);
    EXPECT_EQ(5u, sim.Emitter->NextSlot);
}

TEST(SParticleEmitTest, ABurstStaysWithinTheFreeSlots)
{
    TSimulation sim;
    sim.Start(4);
    TScriptedRandom random(Always(0.0));
    sim.Emitter->Burst = 2;
    // 10 * 0.35 = 3.5, and the fraction of 0.5 is returned even though births and burst together
    // ask for more than the 4 slots. The burst is used up by this one call.
    EXPECT_FLOAT_EQ(0.5f, sim.Emitter->Emit(0.0f, 10.0f, 0.35f));
    EXPECT_EQ(2, sim.Emitter->UsedSlots);
    EXPECT_EQ(0, sim.Emitter->Burst);

    // A full pool: nothing born, the burst cut to the free slots (none).
    sim.Emitter->UsedSlots = 4;
    sim.Emitter->Burst = 2;
    // 20 * 0.25 is exactly 5 births, so no fraction is left to return. The births that found no
    // slot are not carried over.
    EXPECT_FLOAT_EQ(0.0f, sim.Emitter->Emit(0.0f, 20.0f, 0.25f));
    EXPECT_EQ(0, sim.Emitter->Burst);
    // No owner or no rate: nothing.
    EXPECT_FLOAT_EQ(0.0f, sim.Emitter->Emit(0.5f, 0.0f, 0.25f));
    // A rate no count can hold takes the free slots only.
    sim.Emitter->UsedSlots = 0;
    sim.Emitter->NextSlot = 0;
    // About 3.4e38 births do not fit an int32_t, so the number has to be limited to the free slots
    // before it becomes an integer.
    sim.Emitter->Emit(0.0f, std::numeric_limits<float>::max(), 1.0f);
    EXPECT_EQ(4, sim.Emitter->UsedSlots);
}

TEST(SParticleEmitTest, BirthsTakeOnlyTheFreeSlotsAndLeaveTheLiveOnesAlone)
{
    // Four slots, three of them born; a frame that asks for five more births fills the last
    // free slot only: the slots born before keep their particles (their ages show it).
    TSimulation sim;
    sim.Start(4);
    TScriptedRandom random(Always(0.0));
    // Three births fill slots 0 to 2. The ages written next mark those particles, because a new
    // birth in the same slot would overwrite them.
    sim.Emitter->Emit(0.0f, 3.0f, 1.0f);
    ASSERT_EQ(3, sim.Emitter->BirthCount);
    for (int32_t slot = 0; slot < 3; ++slot)
        sim.At(slot).age = 100.0f + static_cast<float>(slot);
    sim.Emitter->Emit(0.0f, 5.0f, 1.0f);
    EXPECT_EQ(4, sim.Emitter->BirthCount) << "one birth, into the one free slot";
    EXPECT_EQ(4, sim.Emitter->UsedSlots);
    // Slot 3 was the last of four, so the next slot wraps round to 0, which is occupied. From here
    // on only the count of free slots protects the live particles.
    EXPECT_EQ(0u, sim.Emitter->NextSlot);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(100.0f + static_cast<float>(slot), sim.At(slot).age) << slot;
    EXPECT_TRUE(sim.Alive(3));
    // A full pool takes no birth, however many are asked for, and a burst none either.
    sim.Emitter->Burst = 3;
    sim.Emitter->Emit(0.0f, 1000.0f, 1.0f);
    EXPECT_EQ(4, sim.Emitter->BirthCount);
    EXPECT_EQ(100.0f, sim.At(0).age);
}

// 3 at 50 percent is 1.5 and gives 2 slots, 1 at 50 percent is 0.5 and gives 1, and a maximum of 0
// still leaves one slot. A pool is thus not left empty by a reset.
TEST(SParticlePoolTest, ResetSizesThePoolByTheParticleDensity)
{
    struct Case
    {
        int32_t maximum;
        int32_t density;
        uint32_t slots;
    };
    for (const Case& c : {Case{3, 50, 2}, Case{1, 50, 1}, Case{0, 100, 1}, Case{10, 100, 10}})
    {
        TSimulation sim;
        sim.Host.CurrentRow().ParticleDensity = c.density;
        sim.Emitter->MaxParticleCount = c.maximum;
        // The pool starts larger than any case needs and with each slot marked. Merely shortening
        // the vector would keep the marks, so the check shows that the remaining slots are cleared
        // too.
        sim.Emitter->Particles.resize(12);
        for (SParticle& particle : sim.Emitter->Particles)
            particle.bornBefore = 1;
        sim.Emitter->Reset();
        EXPECT_EQ(c.slots, sim.Emitter->PoolSize) << c.maximum << " at " << c.density;
        EXPECT_EQ(static_cast<int32_t>(c.slots), sim.Emitter->Capacity);
        ASSERT_EQ(c.slots, sim.Emitter->Particles.size());
        for (const SParticle& particle : sim.Emitter->Particles)
            EXPECT_EQ(0u, particle.bornBefore);
    }
}

TEST(SParticlePoolTest, StartClampsTheSlotsToThePoolAndStopEmptiesIt)
{
    TSimulation sim;
    sim.Emitter->MaxParticleCount = 4;
    // Both lifetimes are 4 by default, so an offset of 5 would let particles be born already past
    // their end.
    sim.Emitter->AgeOffsetA = 5.0f;
    sim.Emitter->Start(100);
    EXPECT_EQ(4, sim.Emitter->Capacity);
    EXPECT_EQ(1u, sim.Emitter->Started);
    // Age offsets above the shorter lifetime are dropped.
    EXPECT_EQ(0.0f, sim.Emitter->AgeOffsetA);
    sim.Emitter->Start(0);
    EXPECT_EQ(1, sim.Emitter->Capacity);

    // Finishing leaves the pool without slots, so a birth requested afterwards has nowhere to go
    // and must return before touching slot 0.
    sim.Emitter->Finish();
    EXPECT_EQ(0u, sim.Emitter->PoolSize);
    EXPECT_EQ(1u, sim.Emitter->Finished);
    // No births without a pool.
    sim.Emitter->SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    EXPECT_EQ(0, sim.Emitter->BirthCount);
}

// Turns on the random features of a birth together and gives each draw its own value, so each
// result names the draw it came from. Adding, removing or moving a single draw in the birth code
// shifts the values behind it and fails the checks from that point on.
TEST(SParticleSpawnTest, EachDrawOfABirthComesInItsTurn)
{
    TSimulation sim;
    SParticleEmitter& e = *sim.Emitter;
    sim.Start(4);
    // The mesh's first reference is handed to the emitter by the plain assignment, and the emitter
    // releases it when it goes.
    auto* mesh = new TSpawnMesh;
    e.SpawnMesh = mesh;
    e.VertexPick = 2;
    e.FaceCull = 1;
    e.UseVertexNormal = 1;
    e.SpawnOnPath = 1;
    // Point i lies at x = i, so path point 7 adds 7 to x and nothing to y and z in the expected
    // position.
    for (int32_t i = 0; i < 64; ++i)
        e.PathPoints.push_back({static_cast<float>(i), 0.0f, 0.0f});
    e.PathScale = {1.0f, 1.0f, 1.0f};
    e.PathPositionA = 1.0f;
    e.PathPositionB = 0.0f;
    // With 1 as the first end and 0 as the second, a drawn value equals u itself. The expected
    // vectors can therefore be written directly as u(n).
    for (SRangeVector* range :
         {&e.VelocityRange, &e.BoxRange, &e.VertexOffsetRange, &e.NormalSpeedRange,
          &e.RevolveCentreRange, &e.RevolveSpeedRange, &e.ColorRandom, &e.SizeRange,
          &e.InheritRange, &e.StartRotationRange, &e.SpinSpeedRange})
        *range = UNIT_RANGE;
    e.FaceThresholdA = 1.0f;
    // The lifetime lies between 1 and 2, so draw 24 gives 1 + 25/64 = 1.390625. The age offset
    // runs from 0 to 1 and takes draw 25 as it is.
    e.LifetimeA = 2.0f;
    e.LifetimeB = 1.0f;
    e.AgeOffsetA = 1.0f;
    e.AgeOffsetB = 0.0f;
    e.DirectionMode = 4;
    e.SpeedA = 1.0f;
    e.SpeedB = 0.0f;
    e.InheritEffectVelocity = 1;
    sim.Effect->Velocity = {1.0f, 2.0f, 3.0f};
    e.SpinRandomSign = 1;
    // Draws 39 to 41 are 0.625, 0.640625 and 0.65625. The first two lie below their chances of
    // 0.63 and 0.7 and turn the spin round, while the third lies above 0.6 and keeps its sign.
    e.SpinSignChance = {0.63f, 0.7f, 0.6f};
    e.RandomStartFrame = 1;
    // 8 by 8 gives 64 frames, so draw 42 with 43/64 picks frame 43.
    e.TextureColumns = 8;
    e.TextureRows = 8;
    e.SoundPick = 3;
    e.SoundChanceB = 0.0f;
    TObjectPtr<SParticleSound> first = NewSound("a.ogg");
    TObjectPtr<SParticleSound> second = NewSound("b.ogg");
    for (SParticleSound* sound : {first.get(), second.get()})
    {
        sound->Chance2 = 0.0f;
        sound->RefDistance2 = 0.0f;
        sound->Volume2 = 0.0f;
        sound->AddRef();
        e.Sounds.push_back(sound);
    }
    // Bit 0 must be set, or no sound is played and the sound draws do not match.
    sim.Effect->SetSoundFlags(1);
    e.Scripts.push_back({"cast()"});

    // Draw i gives u(i) = (i + 1) / 64; the draw against the sound's chance gives 1/128.
    auto u = [](int32_t i) { return static_cast<float>(i + 1) / 64.0f; };
    std::vector<int32_t> draws;
    // Draw 46 is kept small so that the sound passes its chance test. Otherwise 47/64 would be
    // compared there, and the draws for reference distance and volume might never come.
    for (int32_t i = 0; i < 49; ++i)
        draws.push_back(i == 46 ? Draw(1.0 / 128.0) : Draw(u(i)));
    TScriptedRandom random(draws);
    e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    // The total also guards the end of the sequence: an extra draw after the last checked value
    // would not show in any field.
    EXPECT_EQ(49u, TScriptedRandom::Drawn());

    const SParticle& p = sim.At(0);
    // Velocity 0-2, box 3-5, mesh vertex (int)(u6 * 64) = 7 with offset 8-10, normal speed
    // 11-13, path point (int)(u14 * 32) = 7.
    EXPECT_EQ(7, p.pathIndex);
    // The drawn box point, plus vertex 7 at (7, 14, 21) scaled by the vertex offsets, plus the
    // path point at x = 7.
    const SVector3 position{u(3) + 7.0f * u(8) + 7.0f, u(4) + 14.0f * u(9), u(5) + 21.0f * u(10)};
    TExpectParticleVec(position, p.origin);
    TExpectParticleVec({u(15), u(16), u(17)}, p.revolveCentre);
    TExpectParticleVec({u(18), u(19), u(20)}, p.revolveSpeed);
    TExpectParticleVec({u(21), u(22), u(23)}, p.colorTint);
    EXPECT_FLOAT_EQ(1.0f + u(24), p.lifetime);
    EXPECT_FLOAT_EQ(u(25), p.age);
    TExpectParticleVec({u(26), u(27), u(28)}, p.baseSize);
    // Direction mode 4 gives the drawn speed, then the effect's velocity is inherited.
    const SVector3 direction = SVector3{u(0), u(1) + u(12), u(2)}.Normalised();
    TExpectParticleVec(direction * u(29) + SVector3{u(30), 2.0f * u(31), 3.0f * u(32)}, p.velocity);
    TExpectParticleVec({u(33), u(34), u(35)}, p.startRotation);
    TExpectParticleVec({-u(36), -u(37), u(38)}, p.spinSpeed);
    EXPECT_EQ(static_cast<int32_t>(u(42) * 64.0f), p.frame);
    // Sound (int)(u43 * 1000) = 687 over a span of the 2 sounds from index 1: the last one.
    ASSERT_EQ(1u, sim.Host.PlayedSounds.size());
    EXPECT_EQ("b.ogg", sim.Host.PlayedSounds[0].name);
    EXPECT_FLOAT_EQ(1000.0f * u(47), sim.Host.PlayedSounds[0].referenceDistance);
    EXPECT_FLOAT_EQ(u(48), sim.Host.PlayedSounds[0].volume);
    ASSERT_EQ(1u, sim.Host.Scripts.size());
    EXPECT_EQ("cast()", sim.Host.Scripts[0]);
    EXPECT_EQ(1, e.BirthCount);
    EXPECT_EQ(1u, p.bornBefore);
}

TEST(SParticleSpawnTest, ASphereShellPlacesAtTheRadiusTimesTheEmitterScale)
{
    TSimulation sim;
    sim.Start(8);
    sim.Emitter->Shape = 1;
    sim.Emitter->SphereRadiusA = 10.0f;
    sim.Emitter->SphereRadiusB = 10.0f;
    sim.Emitter->EmitterScale = 2.0f;
    sim.Emitter->SpawnOffset = {5.0f, 0.0f, 0.0f};
    // After the velocity (3 draws) and the radius: the direction (0.8, -0.2, 0.5); then for the
    // second birth (0, 0, 0) refused (too short), (1, 1, 1) refused (too long), and
    // (0.2, 0.4, -0.6). The draws after the shape change nothing here.
    {
        // A component is 1 - 2u, so 0.1, 0.6 and 0.25 give 0.8, -0.2 and 0.5. The four leading
        // zeros feed the velocity and the radius.
        TScriptedRandom random({0, 0, 0, 0, Draw(0.1), Draw(0.6), Draw(0.25)});
        sim.Emitter->SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    }
    {
        // Three draws of 0.5 make the zero vector, which has no direction, and three zeros make
        // (1, 1, 1) with length 1.73, outside the unit sphere. Refusing such points and drawing
        // again keeps the directions evenly spread, at the price of a varying number of draws.
        TScriptedRandom random({0, 0, 0, 0, Draw(0.5), Draw(0.5), Draw(0.5), 0, 0, 0, Draw(0.4),
                                Draw(0.3), Draw(0.8)});
        sim.Emitter->SpawnParticle(1, 0, SVector3::ZERO, 0.0f);
    }
    const SVector3 centre{5.0f, 0.0f, 0.0f};
    for (int32_t slot : {0, 1})
        EXPECT_NEAR(20.0f, (sim.At(slot).origin - centre).Length(), 1e-4f) << slot;
    TExpectParticleVec(centre + SVector3{0.8f, -0.2f, 0.5f}.Normalised() * 20.0f, sim.At(0).origin);
    TExpectParticleVec(centre + SVector3{0.2f, 0.4f, -0.6f}.Normalised() * 20.0f, sim.At(1).origin);
}

TEST(SParticleSpawnTest, ASequentialRingTakesItsStepPerSlot)
{
    TSimulation sim;
    sim.Start(8);
    sim.Emitter->Shape = 2;
    sim.Emitter->RingSequential = 1;
    sim.Emitter->RingStart = {0.0f, 90.0f, 10.0f};
    // The members are yaw, pitch and radius. Slot s takes the start plus s times the step, so slot
    // 2 has yaw 180 and radius 10 + 2 * 5 = 20, which puts it at z = -20 with a height of 2.
    sim.Emitter->RingStep = {90.0f, 0.0f, 5.0f};
    sim.Emitter->RingHeightStep = 1.0f;
    TScriptedRandom random(Always(0.0));
    for (int32_t slot : {0, 1, 2})
        sim.Emitter->SpawnParticle(slot, 0, SVector3::ZERO, 0.0f);
    // Yaw 0, 90, 180 at pitch 90, radius 10, 15, 20, rising by the slot.
    TExpectParticleVec({0.0f, 0.0f, 10.0f}, sim.At(0).origin, 1e-3f);
    TExpectParticleVec({15.0f, 1.0f, 0.0f}, sim.At(1).origin, 1e-3f);
    TExpectParticleVec({0.0f, 2.0f, -20.0f}, sim.At(2).origin, 1e-3f);
}

TEST(SParticleSpawnTest, AVertexFacingAwayAbandonsTheBirth)
{
    TSimulation sim;
    sim.Start(4);
    auto* mesh = new TSpawnMesh;
    mesh->Normal = {0.0f, -1.0f, 0.0f};
    sim.Emitter->SpawnMesh = mesh;
    sim.Emitter->VertexPick = 1;
    sim.Emitter->FaceCull = 1;
    TScriptedRandom random(Always(0.0));
    sim.Emitter->SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    // A refused vertex leaves the slot dead and the birth uncounted. The caller gets no result
    // that tells it so.
    EXPECT_FALSE(sim.Alive(0));
    EXPECT_EQ(0, sim.Emitter->BirthCount);

    // Facing the same way, in turn over the section's list: entries 0, 1, ... of vertices 10+.
    mesh->Normal = {0.0f, 1.0f, 0.0f};
    sim.Emitter->SpawnOnSection = 1;
    sim.Emitter->SpawnParticle(1, 0, SVector3::ZERO, 0.0f);
    sim.Emitter->SpawnParticle(2, 0, SVector3::ZERO, 0.0f);
    EXPECT_TRUE(sim.Alive(1));
    // Entry 2 of the section's list is vertex 12, which lies at (12, 24, 36).
    TExpectParticleVec({12.0f, 24.0f, 36.0f}, sim.At(2).origin);
}

TEST(SParticleSpawnTest, ALifetimeRunOutByTheTimeOffsetIsBornAgainOnce)
{
    TSimulation sim;
    sim.Start(2);
    sim.Emitter->LifetimeA = 1.0f;
    sim.Emitter->LifetimeB = 1.0f;
    TScriptedRandom random(Always(0.0));
    // The last argument is time already passed. 1.5 exceeds the lifetime of 1, so the particle is
    // born again with the remaining 0.5, and both births are counted.
    sim.Emitter->SpawnParticle(0, 0, SVector3::ZERO, 1.5f);
    EXPECT_FLOAT_EQ(0.5f, sim.At(0).age);
    EXPECT_EQ(2, sim.Emitter->BirthCount);

    // A lifetime drawn at or below 0 is not born again (it once recursed without end).
    sim.Emitter->LifetimeA = -3.0f;
    sim.Emitter->LifetimeB = 1.0f;
    // This source takes over from the first for the rest of the test. Half way between -3 and 1
    // gives a lifetime of -1, which no time offset can be brought below, so a repeat must not
    // depend on the remaining time alone.
    TScriptedRandom half(Always(0.5));
    sim.Emitter->SpawnParticle(1, 0, SVector3::ZERO, 5.0f);
    EXPECT_FLOAT_EQ(-1.0f, sim.At(1).lifetime);
    EXPECT_EQ(3, sim.Emitter->BirthCount);
    // Update works on the used slots. Tests that call SpawnParticle directly set the count
    // themselves, here and below.
    sim.Emitter->UsedSlots = 2;
    sim.Emitter->Update(0.1f);
    EXPECT_FALSE(sim.Alive(1));
}

TEST(SParticleUpdateTest, OneSlotIsReusedWithParticleLoopAndFinishesWithout)
{
    for (uint32_t loop : {1u, 0u})
    {
        TSimulation sim;
        sim.Start(1);
        sim.Emitter->ParticleLoop = loop;
        sim.Emitter->LifetimeA = sim.Emitter->LifetimeB = 0.5f;
        // 10 * 0.2 asks for two births a frame, but there is one slot. The first is born at 0.1
        // into the frame, so without the loop its age after each update is 0.1, 0.3, 0.5 and 0.7,
        // which makes four counted updates before it is gone.
        sim.Emitter->EmissionRate = 10.0f;
        TScriptedRandom random(Always(0.0));
        for (int32_t frame = 0; frame < 10; ++frame)
            sim.Emitter->Update(0.2f);
        EXPECT_EQ(1, sim.Emitter->UsedSlots);
        EXPECT_EQ(loop != 0, sim.Alive(0)) << loop;
        EXPECT_EQ(loop == 0 ? 1u : 0u, sim.Emitter->Finished) << loop;
        // Counted in every update it lived in, the last one included.
        EXPECT_EQ(loop != 0 ? 10 : 4, sim.Host.LiveParticles) << loop;
    }
}

TEST(SParticleUpdateTest, TheSizeCurveFollowsItsKeysRepeatsAndEases)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    e.SizeCurveOn = 1;
    // Each key is x, y, z and then its time as a fraction of the life. The key values differ per
    // axis, while the cases below check x only.
    e.SizeCurve = {{2.0f, 2.0f, 2.0f, 0.5f}, {4.0f, 6.0f, 8.0f, 1.0f}};
    struct Case
    {
        float fraction;
        float repeat;
        uint32_t ease;
        uint32_t smooth;
        float x;
    };
    // Straight from (1, 1, 1) at 0 to 2 at 0.5; eased at g = 0.5; twice over a life; smooth
    // through the repeated ends; past the last key back to 1.
    const Case cases[] = {
        {0.25f, 0.0f, 0, 0, 1.5f},   {0.25f, 0.0f, 1, 0, 1.75f},  {0.25f, 0.0f, 2, 0, 1.25f},
        {0.25f, 0.0f, 3, 0, 1.875f}, {0.25f, 0.0f, 4, 0, 1.125f}, {0.375f, 1.0f, 0, 0, 3.0f},
        {0.125f, 1.0f, 0, 0, 1.5f},  {0.25f, 0.0f, 0, 1, 1.375f}, {0.75f, 0.0f, 0, 1, 3.0f}};
    // With repeat 1 the life fraction is doubled: 0.375 becomes 0.75, half way from 2 to 4, hence
    // 3. The eases at 0.5 give 0.75 and 0.25 for the squared forms, 0.875 and 0.125 for the cubed
    // ones. The smooth 1.375 is what a Catmull-Rom curve through 1, 1, 2, 4 gives half way.
    TScriptedRandom random(Always(0.0));
    for (const Case& c : cases)
    {
        e.SizeCurveRepeat = c.repeat;
        e.SizeCurveEase = c.ease;
        e.SmoothSizeCurve = c.smooth;
        e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
        // Overwritten after the birth, since the birth sets these fields itself. The update of
        // zero length that follows then evaluates the curve at exactly this age.
        sim.At(0).lifetime = 1.0f;
        sim.At(0).age = c.fraction;
        sim.At(0).baseSize = {10.0f, 10.0f, 10.0f};
        e.UsedSlots = 1;
        e.Update(0.0f);
        EXPECT_NEAR(c.x * 10.0f, sim.At(0).size.x, 1e-4f)
            << c.fraction << " repeat " << c.repeat << " ease " << c.ease;
    }
    // Past the last key (repeat 1 at the end of the life: t = 2).
    e.SizeCurve = {{2.0f, 2.0f, 2.0f, 0.5f}};
    e.SizeCurveRepeat = 0.0f;
    e.SmoothSizeCurve = 0;
    e.SizeCurveEase = 0;
    // 0.75 lies behind the single key at 0.5, so there is no next key to move towards and the size
    // falls back to the base of 10.
    sim.At(0).age = 0.75f;
    e.Update(0.0f);
    TExpectParticleVec({10.0f, 10.0f, 10.0f}, sim.At(0).size);
    // The emitter's size scale takes the curve's largest key.
    TExpectParticleVec({2.0f, 2.0f, 2.0f}, e.SizeScale);
}

TEST(SParticleUpdateTest, FadesFollowTheBlendMode)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    e.SetMaterial(material.get());
    e.FadeOutOn = 1;
    // The fade takes (age - start) / (lifetime - start). One case below sets the lifetime to 1 as
    // well, where the divisor would be 0.
    e.FadeOutStart = 1.0f;
    // Red, green, blue and alpha amounts. In mode 3 each channel loses g times its amount: at g =
    // 0.5 that is 1 - 0.25, 1 - 0.5 and 1 - 1, with alpha 1 - 0.4. Mode 2 fades alpha alone, and
    // mode 1 lowers the three colours alike, whatever their amounts.
    const float amounts[4] = {0.5f, 1.0f, 2.0f, 0.8f};
    std::copy(amounts, amounts + 4, e.FadeOutColor);
    TScriptedRandom random(Always(0.0));
    auto colourAt = [&](uint32_t mode, float age, float lifetime)
    {
        // The mode has to be set before the birth and the update, because the colour is worked out
        // for the mode found then.
        material->BlendMode = mode;
        e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
        sim.At(0).lifetime = lifetime;
        sim.At(0).age = age;
        e.UsedSlots = 1;
        e.Update(0.0f);
        const float* c = sim.At(0).color;
        return std::vector<float>{c[0], c[1], c[2], c[3]};
    };
    // g = (1.5 - 1) / (2 - 1) = 0.5.
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 0.6f}), colourAt(1, 1.5f, 2.0f));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 0.6f}), colourAt(2, 1.5f, 2.0f));
    EXPECT_EQ((std::vector<float>{0.75f, 0.5f, 0.0f, 0.6f}), colourAt(3, 1.5f, 2.0f));
    // A fade-out that starts at the end of the life is none.
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}), colourAt(3, 1.0f, 1.0f));
    // Brightness below 1 darkens alpha in mode 2, the colour in mode 3.
    e.FadeOutOn = 0;
    e.Brightness = 0.5f;
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}), colourAt(2, 0.5f, 2.0f));
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}), colourAt(3, 0.5f, 2.0f));
}

TEST(SParticleUpdateTest, TheColourCurveKeepsAlphaOnlyInTheModesThatUseIt)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    e.SetMaterial(material.get());
    e.ColorCurveOn = 1;
    // Red 0, green 0.5, blue 1, alpha 0 at time 1. At half the life red is 0.5 and the tint of 0.5
    // makes it 0.25, green is 0.75, and alpha is 0.5 in mode 0 but stays 1 in mode 1.
    e.ColorCurve = {{0.0f, 0.5f, 1.0f, 0.0f, 1.0f}};
    e.ColorRandom = Fixed(0.5f, 1.0f, 1.0f);
    TScriptedRandom random(Always(0.0));
    for (uint32_t mode : {0u, 1u})
    {
        material->BlendMode = mode;
        e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
        sim.At(0).lifetime = 2.0f;
        sim.At(0).age = 1.0f;
        e.UsedSlots = 1;
        e.Update(0.0f);
        // Half way from (1, 1, 1, 1) to the key, red tinted by half.
        EXPECT_FLOAT_EQ(0.25f, sim.At(0).color[0]);
        EXPECT_FLOAT_EQ(0.75f, sim.At(0).color[1]);
        EXPECT_FLOAT_EQ(mode == 0 ? 0.5f : 1.0f, sim.At(0).color[3]) << mode;
    }
}

TEST(SParticleUpdateTest, TheCameraShakeFiresOnceScaledByDistance)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    TObjectPtr<SCamera> camera(static_cast<SCamera*>(SCamera::Create()));
    sim.Host.Camera = camera.get();
    sim.Effect->ShakeStrength = 2.0f;
    e.ShakeOn = 1;
    e.ShakeTime = 0.5f;
    e.ShakeVectorC = {4.0f, 4.0f, 4.0f};
    e.ShakeVectorB = {8.0f, 8.0f, 8.0f};
    e.ShakeVectorD = {3.0f, 3.0f, 3.0f};
    TScriptedRandom random(Always(0.0));
    auto shakesAfter = [&](float cameraZ, float age)
    {
        // Clears the shakes of the previous call, so the count covers this update alone.
        camera->StopShake();
        camera->SetPosition({0.0f, 0.0f, cameraZ});
        e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
        sim.At(0).lifetime = 1.0f;
        sim.At(0).age = age;
        e.UsedSlots = 1;
        // The shake fires in the update whose step carries the life fraction over 0.5. From 0.2
        // the step ends at 0.3, too early, and 0.8 is past it before the step begins.
        e.Update(0.1f);
        int32_t active = 0;
        for (int32_t i = 0; i < 8; ++i)
            active += camera->GetShakeSet().GetSlot(i).active;
        return active;
    };
    // The life fraction passes 0.5 in this update (0.45 + 0.1): w = 1 / (300 / 3000 * 10 + 1)^2.
    ASSERT_EQ(1, shakesAfter(300.0f, 0.45f));
    const SCameraShake& shake = camera->GetShakeSet().GetSlot(0);
    TExpectParticleVec({3.0f, 3.0f, 3.0f}, shake.frequency);
    // At distance 300 the weight is 1 / (1 + 1)^2 = 0.25, and the effect's strength doubles it, so
    // the amplitudes are 2 and 4. The frequency is not scaled.
    TExpectParticleVec(SVector3{4.0f, 4.0f, 4.0f} * (0.25f * 2.0f), shake.angularAmplitude);
    TExpectParticleVec(SVector3{8.0f, 8.0f, 8.0f} * (0.25f * 2.0f), shake.positionalAmplitude);
    // Not yet, already past, or too far.
    EXPECT_EQ(0, shakesAfter(300.0f, 0.2f));
    EXPECT_EQ(0, shakesAfter(300.0f, 0.8f));
    EXPECT_EQ(0, shakesAfter(3000.0f, 0.45f));
    // Kind 1 shakes the followed node instead.
    TObjectPtr<SEffect> followed = TCreate<SEffect>("SEffect");
    // The host finds the followed node by this id, which is the one given to the effect below.
    sim.Host.Nodes[7] = followed.get();
    sim.Effect->SetFollowedId(7);
    e.ShakeKind = 1;
    EXPECT_EQ(0, shakesAfter(300.0f, 0.45f));
    EXPECT_EQ(1u, followed->IsShaking());
    // followed is destroyed before sim, so the host's entry for it is removed first.
    sim.Host.Nodes.clear();
}

TEST(SParticleUpdateTest, ABounceReflectsDampsAndRests)
{
    TSimulation sim;
    sim.Start(2);
    SParticleEmitter& e = *sim.Emitter;
    e.EmissionRate = 0.0f;
    e.Collide = 1;
    e.BounceDamping = Fixed(0.5f, 0.5f, 0.5f);
    e.RestSpeedSquared = 1.0f;
    // Describes flat ground at y = 0: points above it report no hit, others a hit straight above
    // them with an upward normal.
    sim.Host.HitAnswer = [](const SVector3& point, SVector3* hit, SVector3* normal)
    {
        if (point.y > 0.0f)
            return 0;
        *hit = {point.x, 0.0f, point.z};
        *normal = {0.0f, 1.0f, 0.0f};
        return 1;
    };
    TScriptedRandom random(Always(0.0));
    e.SpawnParticle(0, 0, {0.0f, 1.0f, 0.0f}, 0.0f);
    sim.At(0).velocity = {2.0f, -20.0f, 0.0f};
    e.UsedSlots = 1;
    // The step takes y from 1 to 1 - 20 * 0.1 = -1. The speed afterwards is 1 + 100 = 101 squared,
    // well over the rest limit of 1, so the particle keeps moving.
    e.Update(0.1f);
    // Moved to y = -1, reflected about the ground and halved, left 0.01 below the hit point.
    TExpectParticleVec({1.0f, 10.0f, 0.0f}, sim.At(0).velocity);
    TExpectParticleVec({0.2f, -0.01f, 0.0f}, sim.At(0).position);
    EXPECT_EQ(1, sim.At(0).bounces);
    EXPECT_EQ(0u, sim.At(0).flags & SParticle::RESTING);

    // A slow particle rests after its bounce; a bounce limit reached ends it.
    sim.At(0).position = {0.0f, 0.05f, 0.0f};
    sim.At(0).velocity = {0.0f, -1.0f, 0.0f};
    // It falls from 0.05 to -0.05 and bounces with 0.5 upwards. 0.25 squared speed is below the
    // limit of 1, so it rests.
    e.Update(0.1f);
    EXPECT_NE(0u, sim.At(0).flags & SParticle::RESTING);
    e.BounceLimit = 1;
    e.BounceCountA = e.BounceCountB = 2.0f;
    e.SpawnParticle(1, 0, {0.0f, 0.05f, 0.0f}, 0.0f);
    sim.At(1).velocity = {0.0f, -1.0f, 0.0f};
    // Starting from one bounce, the next is the second and reaches the limit of 2, which ends the
    // particle.
    sim.At(1).bounces = 1;
    e.UsedSlots = 2;
    e.Update(0.1f);
    EXPECT_FALSE(sim.Alive(1));
}

TEST(SParticleSpawnTest, SoundsPlayByTheOwnersFlags)
{
    TSimulation sim;
    sim.Start(4);
    SParticleEmitter& e = *sim.Emitter;
    e.SoundPick = 1;
    e.SoundIndexA = 0.0f;
    e.SoundIndexB = 1.0f;
    TObjectPtr<SParticleSound> first = NewSound("a.ogg", 1);
    TObjectPtr<SParticleSound> second = NewSound("b.ogg");
    for (SParticleSound* sound : {first.get(), second.get()})
    {
        // The raw pointers in the list need references of their own, because first and second keep
        // theirs.
        sound->AddRef();
        e.Sounds.push_back(sound);
    }
    TScriptedRandom random(Always(0.0));
    sim.Effect->SetSoundVolume(0.5f);
    // Bit 0 clear: none.
    sim.Effect->SetSoundFlags(0);
    e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    EXPECT_TRUE(sim.Host.PlayedSounds.empty());
    // In turn: a, b, a; flags 8 (+1 for the looping sound in slot 0), 0 with bit 1.
    sim.Effect->SetSoundFlags(1);
    e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    e.SpawnParticle(1, 0, SVector3::ZERO, 0.0f);
    // Adding bit 1 removes the 8 from the play flags; bit 0 still lets the sound play.
    sim.Effect->SetSoundFlags(3);
    e.SpawnParticle(2, 0, SVector3::ZERO, 0.0f);
    ASSERT_EQ(3u, sim.Host.PlayedSounds.size());
    EXPECT_EQ("a.ogg", sim.Host.PlayedSounds[0].name);
    EXPECT_EQ(9u, sim.Host.PlayedSounds[0].flags);
    EXPECT_EQ("b.ogg", sim.Host.PlayedSounds[1].name);
    EXPECT_EQ(8u, sim.Host.PlayedSounds[1].flags);
    EXPECT_EQ("a.ogg", sim.Host.PlayedSounds[2].name);
    EXPECT_EQ(0u, sim.Host.PlayedSounds[2].flags);
    EXPECT_FLOAT_EQ(0.5f, sim.Host.PlayedSounds[0].volume);
    EXPECT_EQ(sim.Effect.get(), sim.Host.PlayedSounds[0].owner);
    // Without an audio system nothing is drawn for sounds.
    sim.Host.Audio = 0;
    // A random pick would normally cost draws. Without audio a birth must use as many as one with
    // sounds switched off, or the rest of the random sequence would depend on whether audio is
    // present.
    e.SoundPick = 3;
    size_t before = TScriptedRandom::Drawn();
    e.SpawnParticle(3, 0, SVector3::ZERO, 0.0f);
    const size_t withSounds = TScriptedRandom::Drawn() - before;
    EXPECT_EQ(3u, sim.Host.PlayedSounds.size());
    e.SoundPick = 0;
    before = TScriptedRandom::Drawn();
    e.SpawnParticle(3, 0, SVector3::ZERO, 0.0f);
    EXPECT_EQ(withSounds, TScriptedRandom::Drawn() - before);
}

TEST(SParticleUpdateTest, TheOwnersBoxHoldsTheParticles)
{
    TSimulation sim;
    SParticleEmitter& e = *sim.Emitter;
    TScriptedRandom random(Always(0.0));
    // No pool: the box of 50 around the origin.
    sim.Emitter->Update(0.1f);
    SBox box = sim.Effect->GetLocalBox();
    ASSERT_EQ(SBox::FINITE, box.state);
    TExpectParticleVec({-50.0f, -50.0f, -50.0f}, box.minimum);
    TExpectParticleVec({50.0f, 50.0f, 50.0f}, box.maximum);

    // World-space particles are turned into the effect's space.
    sim.Effect->SetLocalBox({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY});
    sim.Effect->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    // The qualified call bypasses the effect's own Update, so the transform is taken over without
    // stepping the emitters.
    sim.Effect->SSceneNode::Update(0.0f); // the node's own step takes the new transform
    sim.Start(2);
    e.EmissionRate = 0.0f;
    // The effect stands at x = 100, so the two particles are at (110, 0, 0) and (100, 0, -20) in
    // the world. Taking 100 off again gives the corners expected below.
    e.SpawnParticle(0, 0, {10.0f, 0.0f, 0.0f}, 0.0f);
    e.SpawnParticle(1, 0, {0.0f, 0.0f, -20.0f}, 0.0f);
    e.UsedSlots = 2;
    e.Update(0.1f);
    box = sim.Effect->GetLocalBox();
    TExpectParticleVec({0.0f, 0.0f, -20.0f}, box.minimum);
    TExpectParticleVec({10.0f, 0.0f, 0.0f}, box.maximum);
    EXPECT_EQ(2, sim.Host.LiveParticles);
}

TEST(SParticleUpdateTest, NoiseTimeWrapsAndTheAlphaTestCurveCycles)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    TObjectPtr<SNoiseParticelMaterial> noise =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    noise->NoiseSpeedU = 2.0f;
    noise->NoiseAccelU = 1.0f;
    noise->NoiseSpeedV = 0.5f;
    noise->NoiseAccelV = 0.0f;
    e.SetMaterial(noise.get());
    e.Update(4.0f);
    EXPECT_FLOAT_EQ(16.0f, e.NoiseOffsets[0]); // 4 * 2 + 16 / 2
    EXPECT_FLOAT_EQ(2.0f, e.NoiseOffsets[1]);
    // 4 + 7 = 11 comes back as 1, so the noise time wraps at 10.
    e.Update(7.0f);
    EXPECT_FLOAT_EQ(1.0f, e.NoiseTime);

    TObjectPtr<SCorrosionParticelMaterial> corrosion =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    e.SetMaterial(corrosion.get());
    e.EmitterLoop = 1;
    e.LifetimeA = e.LifetimeB = 2.0f;
    // One key with value 1 at the end of the cycle. With a lifetime of 2 the value rises evenly,
    // and the time of 1 after the first update gives 0.5.
    e.AlphaTestCurve = {{1.0f, 1.0f}};
    e.Update(1.0f);
    EXPECT_FLOAT_EQ(0.5f, e.AlphaTestValue);
    e.Update(1.5f); // 2.5 wraps to 0.5 of a cycle of 2
    EXPECT_FLOAT_EQ(0.5f, e.EmitterTime);
    EXPECT_FLOAT_EQ(0.25f, e.AlphaTestValue);
    e.EmitterLoop = 0;
    // Without the loop the time of 0.5 + 5 is held at the lifetime of 2 instead of wrapping, so
    // the curve stays at its last value.
    e.Update(5.0f);
    EXPECT_FLOAT_EQ(2.0f, e.EmitterTime);
    EXPECT_FLOAT_EQ(1.0f, e.AlphaTestValue);
}

TEST(SParticleEmitterLifeTest, TheLifetimeOfAnEmitterAndScaling)
{
    TSimulation sim;
    SParticleEmitter& e = *sim.Emitter;
    EXPECT_EQ(std::numeric_limits<float>::infinity(), e.GetLifetime()); // emitter loop
    e.EmitterLoop = 0;
    e.Capacity = 20;
    e.EmissionRate = 10.0f;
    e.LifetimeA = 3.0f;
    e.LifetimeB = 1.0f;
    e.StartDelayA = 0.5f;
    // 20 slots at 10 a second take 2 seconds to emit. The longer of the two lifetimes and the
    // start delay are added, which makes 5.5.
    EXPECT_FLOAT_EQ(2.0f + 3.0f + 0.5f, e.GetLifetime());
    e.RateFromCount = 1;
    EXPECT_FLOAT_EQ(2.0f + 3.0f + 0.5f, e.GetLifetime());

    e.RingRange = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    e.Scale(2.0f);
    EXPECT_FLOAT_EQ(10.0f, e.SizeRange.xFirst);
    EXPECT_FLOAT_EQ(100000.0f, e.VelocityLimit.y);
    // Only lengths are scaled. The ring's x and y are angles and keep their values, while z is the
    // radius and doubles from 6 to 12.
    EXPECT_FLOAT_EQ(1.0f, e.RingRange.xFirst);
    EXPECT_FLOAT_EQ(12.0f, e.RingRange.zSecond);
}

TEST(SSceneNodeBoxTest, LocalBoxExpandGrowsOrMakesTheBox)
{
    TObjectPtr<SEffect> node = TCreate<SEffect>("SEffect");
    node->SetLocalBox({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY});
    // Growing an empty box by zero still makes it finite, as a single point at the origin.
    node->LocalBoxExpand(SVector3::ZERO);
    EXPECT_EQ(SBox::FINITE, node->GetLocalBox().state);
    TExpectParticleVec(SVector3::ZERO, node->GetLocalBox().maximum);
    node->SetBoxFollowsTransform(1);
    // The argument is a half extent, not a point: the box grows by it to both sides.
    node->LocalBoxExpand({1.0f, 2.0f, 3.0f});
    TExpectParticleVec({-1.0f, -2.0f, -3.0f}, node->GetLocalBox().minimum);
    TExpectParticleVec({1.0f, 2.0f, 3.0f}, node->GetLocalBox().maximum);
    EXPECT_EQ(1u, node->IsReplaceNeeded());
    EXPECT_EQ(1u, node->IsWorldBoxDirty());
}

TEST(SParticleSpawnTest, ASourceEmitterGivesPositionsAndFollowersKeepToThem)
{
    TSimulation sim;
    TObjectPtr<SParticleEmitter> follower = TCreate<SParticleEmitter>("SParticleEmitter");
    // Added second, so it is index 1 and sim.Emitter stays index 0, the source used below.
    sim.Effect->AddEmitter(follower.get());
    sim.Start(4);
    sim.Emitter->Space = 1;
    sim.Emitter->EmissionRate = 0.0f;
    follower->MaxParticleCount = 2;
    follower->Start(2);
    follower->EmissionRate = 0.0f;
    TScriptedRandom random(Always(0.0));
    sim.Emitter->SpawnParticle(0, 0, {1.0f, 2.0f, 3.0f}, 0.0f);
    sim.Emitter->SpawnParticle(2, 0, {7.0f, 0.0f, 0.0f}, 0.0f);
    // Slot 2 must count as used, because it is the one the follower's slot 1 maps to: 1 * 4 / 2 =
    // 2.
    sim.Emitter->UsedSlots = 3;
    // Index mode: slot s follows source slot s * 4 / 2.
    follower->SourceEmitter = 0;
    follower->SourceIndexMode = 1;
    follower->SpawnParticle(1, 0, SVector3::ZERO, 0.0f);
    TExpectParticleVec({7.0f, 0.0f, 0.0f}, follower->Particles[1].origin);

    // Following on x only: the source particle moves, the follower takes its x.
    follower->FollowSource = 1;
    // Bit 0 chooses x. The follower keeps its own y and z of 5 and 6 and takes the source's 9.
    follower->FollowAxes = 1;
    follower->UsedSlots = 2;
    follower->Particles[1].position = {0.0f, 5.0f, 6.0f};
    sim.At(2).position = {9.0f, 9.0f, 9.0f};
    follower->Update(0.0f);
    TExpectParticleVec({9.0f, 5.0f, 6.0f}, follower->Particles[1].position);

    // Indexes past the list are clamped to its last entry; a source without slots ends the
    // followers.
    follower->SourceEmitter = 9;
    follower->Update(0.0f);
    // The effect has two emitters, so 9 becomes 1. The corrected index is written back to the
    // emitter.
    EXPECT_EQ(1, follower->SourceEmitter);
    follower->SourceEmitter = 0;
    sim.Emitter->Capacity = 0;
    follower->Update(0.0f);
    EXPECT_EQ(0u, follower->Particles[1].flags & SParticle::ALIVE);
}

TEST(SParticleSpawnTest, DirectionModesPointAlongTheOutwardDirection)
{
    // The outward direction from the effect to the birth is +z. Mode 0 leaves the velocity alone,
    // 1 and 2 send its length of 5 inwards or outwards, 3 adds the drawn speed of 2 along z, and 4
    // gives (3, 4, 0) / 5 the length 2.
    struct Case
    {
        uint32_t mode;
        SVector3 velocity;
    };
    // Born at (0, 0, 10) from the effect at the origin with velocity (3, 4, 0) (length 5);
    // the drawn speed is 2.
    const Case cases[] = {{0, {3.0f, 4.0f, 0.0f}},
                          {1, {0.0f, 0.0f, -5.0f}},
                          {2, {0.0f, 0.0f, 5.0f}},
                          {3, {3.0f, 4.0f, 2.0f}},
                          {4, {1.2f, 1.6f, 0.0f}}};
    for (const Case& c : cases)
    {
        TSimulation sim;
        sim.Start(1);
        sim.Emitter->VelocityRange = Fixed(3.0f, 4.0f, 0.0f);
        sim.Emitter->SpawnOffset = {0.0f, 0.0f, 10.0f};
        sim.Emitter->DirectionMode = c.mode;
        sim.Emitter->SpeedA = sim.Emitter->SpeedB = 2.0f;
        TScriptedRandom random(Always(0.0));
        sim.Emitter->SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
        TExpectParticleVec(c.velocity, sim.At(0).velocity);
    }
}

TEST(SParticleUpdateTest, VelocityIsClampedThenDragged)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    e.EmissionRate = 0.0f;
    e.VelocityClamp = 1;
    e.VelocityLimit = {10.0f, 10.0f, 10.0f};
    // Over 0.1 seconds a drag of 1 takes a tenth, so the clamped 10 becomes 9. A drag of 20 would
    // take twice the speed and turn 3 into -3, so it must stop at 0.
    e.DragRange = {1.0f, 1.0f, 0.0f, 0.0f, 20.0f, 20.0f};
    TScriptedRandom random(Always(0.0));
    e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    sim.At(0).velocity = {50.0f, -4.0f, 3.0f};
    e.UsedSlots = 1;
    e.Update(0.1f);
    // x held at 10 and lost 10 %, y kept, z stopped (drag above 1 / dt).
    TExpectParticleVec({9.0f, -4.0f, 0.0f}, sim.At(0).velocity);
}

TEST(SParticleUpdateTest, AnInwardRevolveStopsAtTheCentre)
{
    TSimulation sim;
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    e.EmissionRate = 0.0f;
    e.Revolve = 1;
    e.RevolveSpeedRange = Fixed(0.0f, 90.0f, 0.0f);
    // From a radius of 10 this would lead to -90, which would put the particle on the far side.
    // The radius is held at 0 instead.
    e.RevolveRadialSpeed = -100.0f;
    TScriptedRandom random(Always(0.0));
    e.SpawnParticle(0, 0, {10.0f, 0.0f, 0.0f}, 0.0f);
    e.UsedSlots = 1;
    // A quarter turn about y in one second, the radius shrinking by 100 would pass the centre.
    e.Update(1.0f);
    TExpectParticleVec(SVector3::ZERO, sim.At(0).position, 1e-3f);

    e.RevolveRadialSpeed = -2.0f;
    // The start position is restored because the first update left the particle at the centre. Now
    // 10 - 2 = 8 remains, and the quarter turn leaves nothing on x.
    sim.At(0).position = {10.0f, 0.0f, 0.0f};
    e.Update(1.0f);
    EXPECT_NEAR(8.0f, sim.At(0).position.Length(), 1e-3f);
    EXPECT_NEAR(0.0f, sim.At(0).position.x, 1e-3f);
}

TEST(SParticleEmitTest, BirthsSpreadAlongTheEffectsMove)
{
    TSimulation sim;
    sim.Start(4);
    // Pretends that the effect moved from x = 40 to the origin during the frame. Birth n of four
    // lies n quarters along that way, so slot 0 is at 30 and the last at 0, the present position.
    sim.Effect->LastPosition = {40.0f, 0.0f, 0.0f};
    TScriptedRandom random(Always(0.0));
    sim.Emitter->Emit(0.0f, 4.0f, 1.0f);
    // Four births between the last position and the current one.
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_NEAR(30.0f - 10.0f * static_cast<float>(slot), sim.At(slot).position.x, 1e-4f)
            << slot;
    sim.Emitter->NoPathSpread = 1;
    // Frees the slots for another birth. The next slot has wrapped to 0 after four births, so the
    // new particle is found there again.
    sim.Emitter->UsedSlots = 0;
    sim.Emitter->Emit(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(0.0f, sim.At(0).position.x);
}

TEST(SParticleEmitterLifeTest, ReplayResetsOrTogglesAndAddsABurst)
{
    TSimulation sim;
    SParticleEmitter& e = *sim.Emitter;
    sim.Start(4);
    TScriptedRandom random(Always(0.0));
    // Equal ends make the burst exactly 3 for each replay, which the sums below count on.
    e.BurstA = 3.0f;
    e.BurstB = 3.0f;
    e.Finished = 1;
    e.UsedSlots = 2;
    e.Replay();
    EXPECT_EQ(2, e.UsedSlots); // replay off
    e.ReplayOn = 1;
    e.Replay();
    // ReplayResets is on by default, so this replay empties the slots and clears Finished before
    // its burst is added.
    EXPECT_EQ(0, e.UsedSlots);
    EXPECT_EQ(3, e.Burst);
    EXPECT_EQ(0u, e.Finished);
    e.ReplayResets = 0;
    e.ReplayToggles = 1;
    e.Replay();
    EXPECT_EQ(1u, e.Disabled);
    // Toggling does not clear the pending burst: 3 from the first replay and 3 from this one.
    // While disabled the emitter leaves these births waiting.
    EXPECT_EQ(6, e.Burst);
    // A disabled emitter does not update.
    e.Update(1.0f);
    EXPECT_EQ(0, e.UsedSlots);
}

TEST(SParticleUpdateTest, AHitSpawnsInTheCollisionEmitter)
{
    TSimulation sim;
    TObjectPtr<SParticleEmitter> sparks = TCreate<SParticleEmitter>("SParticleEmitter");
    sim.Effect->AddEmitter(sparks.get());
    sparks->MaxParticleCount = 3;
    sparks->Start(3);
    sim.Start(1);
    SParticleEmitter& e = *sim.Emitter;
    e.EmissionRate = 0.0f;
    e.Collide = 1;
    e.CollisionEmitter = 1;
    e.CollisionSpawnCount = 5; // one round of the sparks' 3 slots at most
    e.CollisionPush = 1;
    e.CollisionPushRange = Fixed(2.0f, 2.0f, 2.0f);
    // Reports a hit for any point, so the first step of the single particle is enough to trigger
    // the spawn.
    sim.Host.HitAnswer = [](const SVector3&, SVector3* hit, SVector3* normal)
    {
        *hit = {1.0f, 0.0f, 0.0f};
        *normal = {0.0f, 1.0f, 0.0f};
        return 1;
    };
    TScriptedRandom random(Always(0.0));
    e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    e.UsedSlots = 1;
    e.Update(0.1f);
    // Five births were asked for, but more than one round of the 3 slots would overwrite sparks
    // just born.
    EXPECT_EQ(3, sparks->UsedSlots);
    for (const SParticle& spark : sparks->Particles)
    {
        EXPECT_NE(0u, spark.flags & SParticle::ALIVE);
        // The sparks start 0.01 off the hit point against the normal, as a bounced particle does,
        // and the push of 2 likewise points against the normal (0, 1, 0).
        TExpectParticleVec({1.0f, -0.01f, 0.0f}, spark.position);
        TExpectParticleVec({0.0f, -2.0f, 0.0f}, spark.velocity);
    }
}

TEST(SParticleSpawnTest, StartRotationsAccumulateOrTurnWithTheEffect)
{
    TSimulation sim;
    sim.Start(4);
    SParticleEmitter& e = *sim.Emitter;
    e.StartRotationRange = Fixed(30.0f, 0.0f, 0.0f);
    e.StartRotationStepRange = Fixed(0.0f, 0.0f, 15.0f);
    e.StartRotationAccumulate = 1;
    TScriptedRandom random(Always(0.0));
    for (int32_t slot : {0, 1, 2})
        e.SpawnParticle(slot, 0, SVector3::ZERO, 0.0f);
    // Each birth adds one more step of 15 to the drawn rotation: none for the first, 2 * 15 = 30
    // on z for the third.
    TExpectParticleVec({30.0f, 0.0f, 30.0f}, sim.At(2).startRotation);
    TExpectParticleVec({30.0f, 0.0f, 0.0f}, sim.At(0).startRotation);

    // Relative to an effect turned a quarter about y.
    e.StartRotationAccumulate = 0;
    e.RelativeStartRotation = 1;
    e.StartRotationRange = Fixed(0.0f, 0.0f, 0.0f);
    // A quaternion of sin 45 and cos 45 degrees is a turn of 90 degrees about y. The check below
    // is looser because the angles come back out of the quaternion.
    sim.Effect->SetOrientation({0.0f, 0.70710678f, 0.0f, 0.70710678f});
    e.SpawnParticle(3, 0, SVector3::ZERO, 0.0f);
    TExpectParticleVec({0.0f, 90.0f, 0.0f}, sim.At(3).startRotation, 0.05f);
    // Kept rotation adds what the slot's last particle turned.
    e.RelativeStartRotation = 0;
    e.KeepRotation = 1;
    sim.At(0).rotation = {5.0f, 0.0f, 0.0f};
    e.SpawnParticle(0, 0, SVector3::ZERO, 0.0f);
    // The range now draws 0, so the result is made of what the slot held before: its start
    // rotation of 30 plus the 5 it had turned since.
    TExpectParticleVec({35.0f, 0.0f, 0.0f}, sim.At(0).startRotation);
}
