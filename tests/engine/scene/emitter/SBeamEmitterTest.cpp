// The beam emitter: its settings and body, the beam built at each birth (target modes, noise,
// circle, side spawning), the re-pathing of the following modes, jitter, strands, scaling and
// its strips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/emitter/SBeamEmitter.h"
#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/particle/TEmitterFixture.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// A beam emitter in an effect at the origin with fixed noise (every range a single value), so
// each point is exact: control noise (1, 1, 1), render noise (0.25, 0.25, 0.25).
struct TBeam : TParticlePool<SBeamEmitter>
{
    // Only noise and jitter are fixed here. Mode, target range and point counts keep the emitter's
    // defaults, so a test changes them on Emitter before Spawn builds the points.
    TBeam() : TParticlePool<SBeamEmitter>(TCreate<SBeamEmitter>("SBeamEmitter"))
    {
        SBeamEmitter& e = *Emitter;
        e.ControlNoise = SRangeVector::Uniform(1.0f);
        e.RenderNoise = SRangeVector::Uniform(0.25f);
        e.JitterRange = SRangeVector::Uniform(0.0f);
    }

    // Starts with `slots` slots and gives slot 0 a particle born at `at` of size `size`.
    SBeamEmitter& Spawn(const SVector3& at, float size = 1.0f, int32_t slots = 1)
    {
        SBeamEmitter& e = *Emitter;
        // Start sizes the point arrays from the counts set so far; a count changed later does not
        // resize them until the next start.
        e.Start(slots);
        e.UsedSlots = 1;
        SParticle& p = e.Particles[0];
        p.flags = SParticle::ALIVE;
        p.position = at;
        p.size = p.baseSize = {size, size, size};
        p.lifetime = 100.0f;
        for (float& c : p.color)
            c = 1.0f;
        // Comes last because the beam is built from the slot's fields. Tests call it again on the
        // same slot to rebuild the beam after changing the mode or the particle.
        e.OnParticleSpawned(0);
        return e;
    }

    // Call SubmitBatch first, since the buffer is sized from the vertex count it leaves. A fill is
    // more than a read: with a jitter range set it moves the stored render points.
    std::vector<SParticleVertex> Vertices()
    {
        std::vector<SParticleVertex> out(static_cast<size_t>(Emitter->GetBatchVertexCount()));
        const uint32_t size = Emitter->FillBatchVertices(
            out.data(), static_cast<uint32_t>(out.size() * sizeof(SParticleVertex)));
        EXPECT_EQ(out.size() * sizeof(SParticleVertex), size);
        return out;
    }
};

// A beam whose facade reports a hit at a fixed distance.
class THitBeam : public SBeamEmitter
{
public:
    // Stands in for the scene query: the result 1 reports a hit and `distance` receives its range,
    // which mode 8 then uses as the beam's length.
    int32_t QueryHitDistance(const SVector3& /*from*/, const SVector3& direction,
                             float* distance) override
    {
        // Kept so that the test can check which way the emitter asked.
        Direction = direction;
        *distance = 7.0f;
        return 1;
    }
    SVector3 Direction{0.0f, 0.0f, 0.0f};
};

// Compares the components one by one within 1e-4, as the expected points are worked out by hand;
// `what` names the point in a failure.
void BeamExpectNear(const SVector3& expected, const SVector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}
} // namespace

TEST(SBeamEmitterTest, DefaultsRegistrationAndStartSizing)
{
    TObjectPtr<SBeamEmitter> e = TCreate<SBeamEmitter>("SBeamEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(&SParticleEmitter::s_runtime));
    EXPECT_EQ(1.0f, e->LifetimeA);
    EXPECT_EQ(1.0f, e->LifetimeB);
    EXPECT_EQ(1, e->MaxParticleCount);
    EXPECT_EQ(1u, e->ParticleLoop);
    EXPECT_EQ(2u, e->TargetMode);
    EXPECT_EQ(50.0f, e->TargetRange.yFirst);
    EXPECT_EQ(5, e->ControlPointCount);
    EXPECT_EQ(10, e->RenderPointCount);
    EXPECT_EQ(-1, e->SideEmitter);

    TSceneHost host;
    // The density is a percentage, so 100 leaves the number of slots unscaled.
    host.CurrentRow().ParticleDensity = 100;
    e->StrandCount = 0;
    e->Start(3);
    EXPECT_EQ(1u, e->GetStrandsInUse()) << "0 strands count as 1";
    // The capacity asked for is larger than the maximum count: every slot has its points.
    EXPECT_NE(nullptr, e->GetControlPoints(2));
    EXPECT_NE(nullptr, e->GetRenderPoints(2));
    // A slot past the arrays gives null rather than a pointer beyond their end, so callers have to
    // check the result.
    EXPECT_EQ(nullptr, e->GetRenderPoints(static_cast<int32_t>(e->Particles.size()) + 3));
    e->Stop();
    EXPECT_EQ(nullptr, e->GetRenderPoints(0)) << "emptied until the next start";
}

TEST(SBeamEmitterTest, AnAbsoluteTargetPinsTheEndsUnlessKeptLoose)
{
    TBeam beam;
    // The offset is (4, 0, 8) and five control points cut it into quarters of (1, 0, 2). Control 1
    // is therefore (1, 0, 0) + (1, 0, 2) + noise (1, 1, 1) = (3, 1, 3), while control 4 drops its
    // noise and sits on the end.
    beam.Emitter->TargetRange = {4.0f, 4.0f, 0.0f, 0.0f, 8.0f, 8.0f};
    SBeamEmitter& e = beam.Spawn({1.0f, 0.0f, 0.0f});
    const SVector3* c = e.GetControlPoints(0);
    const SBeamRenderPoint* r = e.GetRenderPoints(0);
    BeamExpectNear({1.0f, 0.0f, 0.0f}, c[0], "control 0 is the start");
    BeamExpectNear({2.0f + 1.0f, 1.0f, 2.0f + 1.0f}, c[1], "a quarter of the way plus noise");
    BeamExpectNear({5.0f, 0.0f, 8.0f}, c[4], "pinned to the end");
    BeamExpectNear({1.0f, 0.0f, 0.0f}, r[0].position, "render 0");
    EXPECT_EQ(0.0f, r[0].t);
    // Ten render points leave nine gaps, so t grows by 1/9 and reaches exactly 1 at index 9.
    EXPECT_FLOAT_EQ(1.0f / 9.0f, r[1].t);
    BeamExpectNear({5.0f, 0.0f, 8.0f}, r[9].position, "the last render point pinned");
    EXPECT_EQ(1.0f, r[9].t);

    // Mode 5: the range is the end itself.
    TBeam loose;
    loose.Emitter->TargetMode = 5;
    loose.Emitter->KeepEndLoose = 1;
    loose.Emitter->TargetRange = {4.0f, 4.0f, 0.0f, 0.0f, 8.0f, 8.0f};
    SBeamEmitter& l = loose.Spawn({1.0f, 0.0f, 0.0f});
    // The start's x of 1 is not added here: (4, 0, 8) + noise gives (5, 1, 9), where a range taken
    // as an offset would give (6, 1, 9).
    BeamExpectNear({5.0f, 1.0f, 9.0f}, l.GetControlPoints(0)[4], "loose: the end plus noise");
}

TEST(SBeamEmitterTest, ModesWithoutOffsetKeepEveryPointAtTheStartPlusNoise)
{
    // These modes yield a zero offset here, so there is no end to pin and the last points keep
    // their noise.
    for (uint32_t mode : {3u, 4u, 9u})
    {
        TBeam beam;
        beam.Emitter->TargetMode = mode;
        SBeamEmitter& e = beam.Spawn({2.0f, 3.0f, 4.0f});
        const SVector3* c = e.GetControlPoints(0);
        // Control 0 is left out of the loop because it is the start itself, without noise.
        for (int32_t k = 1; k < 5; ++k)
            BeamExpectNear({3.0f, 4.0f, 5.0f}, c[k], "start + noise");
        // The last render point lies on the last control point and keeps its noise.
        BeamExpectNear({3.25f, 4.25f, 5.25f}, e.GetRenderPoints(0)[9].position, "kept noise");
    }
}

TEST(SBeamEmitterTest, VelocityModesAimAlongTheMotion)
{
    TBeam beam;
    beam.Emitter->TargetMode = 1;
    // Equal bounds make the drawn length exact.
    beam.Emitter->LengthA = beam.Emitter->LengthB = 8.0f;
    beam.Emitter->ControlNoise = SRangeVector::Uniform(0.0f);
    SBeamEmitter& e = beam.Spawn({0.0f, 0.0f, 0.0f});
    // The birth again with a velocity.
    e.Particles[0].velocity = {0.0f, 3.0f, 0.0f};
    // The velocity (0, 3, 0) is replaced in the particle by its unit vector, and the end lies 8
    // along it. Later cases that need a real speed must therefore set the velocity again.
    e.OnParticleSpawned(0);
    BeamExpectNear({0.0f, 1.0f, 0.0f}, e.Particles[0].velocity, "normalised and stored");
    BeamExpectNear({0.0f, 8.0f, 0.0f}, e.GetControlPoints(0)[4], "the drawn length");

    e.TargetMode = 6;
    // Three different sizes show which axis is read: birth gives 8 x 2 = 16 from x, and
    // RebuildBeams gives 8 x 3 = 24 from y.
    e.Particles[0].size = {2.0f, 3.0f, 1.0f};
    e.OnParticleSpawned(0);
    BeamExpectNear({0.0f, 16.0f, 0.0f}, e.GetControlPoints(0)[4], "times the size on x at birth");
    e.RebuildBeams();
    BeamExpectNear({0.0f, 24.0f, 0.0f}, e.GetControlPoints(0)[4], "times the size on y re-pathed");

    // Mode 0 uses the velocity as it is: 2 a second for a lifetime of 5 ends the beam 10 along z.
    // A normalised velocity would give only 5.
    e.TargetMode = 0;
    e.Particles[0].velocity = {0.0f, 0.0f, 2.0f};
    e.Particles[0].lifetime = 5.0f;
    e.OnParticleSpawned(0);
    BeamExpectNear({0.0f, 0.0f, 10.0f}, e.GetControlPoints(0)[4], "where the particle ends");
}

TEST(SBeamEmitterTest, ModeEightRunsAlongTheEffectsHeadingToTheHitOrTheMeanLength)
{
    TBeam beam;
    beam.Emitter->TargetMode = 8;
    // Unequal bounds on purpose: without a hit the length is their mean, (10 + 30) / 2 = 20, and
    // not a random draw between them, so the expected point is exact.
    beam.Emitter->LengthA = 10.0f;
    beam.Emitter->LengthB = 30.0f;
    beam.Emitter->ControlNoise = SRangeVector::Uniform(0.0f);
    SBeamEmitter& e = beam.Spawn({0.0f, 0.0f, 0.0f});
    BeamExpectNear({0.0f, 0.0f, 20.0f}, e.GetControlPoints(0)[4], "no hit: the mean of the bounds");
    BeamExpectNear({0.0f, 0.0f, 20.0f}, e.GetRenderPoints(0)[9].position, "pinned");

    // Re-pathed every update from the effect's position.
    beam.Effect->SetPosition(SVector3{0.0f, 5.0f, 0.0f}, 0);
    // The particle still lies at the origin; only the effect has moved. The start at y = 5 shows
    // that the rebuild takes the effect's position and not the particle's.
    e.RebuildBeams();
    BeamExpectNear({0.0f, 5.0f, 0.0f}, e.GetControlPoints(0)[0], "from the effect");
    BeamExpectNear({0.0f, 5.0f, 20.0f}, e.GetControlPoints(0)[4], "same length");

    THitBeam hit;
    hit.TargetMode = 8;
    // This emitter is not added to the effect, so its owner is set by hand; the start and the
    // heading come from there.
    hit.Owner = beam.Effect.get();
    hit.ControlNoise = SRangeVector::Uniform(0.0f);
    hit.MaxParticleCount = 1;
    hit.Start(1);
    hit.UsedSlots = 1;
    hit.Particles[0].flags = SParticle::ALIVE;
    hit.OnParticleSpawned(0);
    BeamExpectNear({0.0f, 0.0f, 1.0f}, hit.Direction, "the unit z axis turned by the effect");
    BeamExpectNear({0.0f, 0.0f, 7.0f}, hit.GetControlPoints(0)[4], "the hit's distance");
    hit.Stop();
}

TEST(SBeamEmitterTest, CurvesScaleTheNoiseOrRepeatThePreviousPoint)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    // No offset and a start at the origin leave each control point equal to its scaled noise.
    e.TargetMode = 3;
    e.ControlCurveOn = 1;
    // Keys at 0.5 (x2) and 0.75 (x4): p = E / 5 for E = 1 .. 4 (0.2, 0.4, 0.6, 0.8).
    e.ControlCurve = {SBeamVector3Noise{2.0f, 2.0f, 2.0f, 0.5f},
                      SBeamVector3Noise{4.0f, 4.0f, 4.0f, 0.75f}};
    // The noise is (1, 1, 1), so a point shows the curve's factor directly. 0.2 is 0.4 of the way
    // to the key at 0.5, giving 1 + 0.4 x 1 = 1.4; 0.6 is 0.4 of the way from 0.5 to 0.75, giving
    // 2 + 0.4 x 2 = 2.8.
    beam.Spawn({0.0f, 0.0f, 0.0f});
    const SVector3* c = e.GetControlPoints(0);
    BeamExpectNear({1.4f, 1.4f, 1.4f}, c[1], "between (1,1,1) at 0 and the first key");
    BeamExpectNear({1.8f, 1.8f, 1.8f}, c[2], "0.4");
    BeamExpectNear({2.8f, 2.8f, 2.8f}, c[3], "0.6 between the keys");
    BeamExpectNear({2.8f, 2.8f, 2.8f}, c[4], "0.8 past every key: the previous point's noise");
}

TEST(SBeamEmitterTest, CircleModeLaysTheControlPointsOnACircle)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    e.TargetMode = 3;
    e.CircleRadius = 10.0f;
    e.CircleRadiusStep = 2.0f;
    // Five points make four steps of a quarter turn: control 1 lies on +z and control 2 on -x.
    // Both still lie at radius 10, so neither the noise of 1 nor the radius step of 2 shows in
    // them.
    e.ControlPointCount = 5;
    beam.Spawn({0.0f, 0.0f, 0.0f});
    const SVector3* c = e.GetControlPoints(0);
    BeamExpectNear({10.0f, 0.0f, 0.0f}, c[0], "moved out by the radius");
    EXPECT_NEAR(0.0f, c[1].x, 0.01f);
    EXPECT_NEAR(10.0f, c[1].z, 0.01f);
    EXPECT_NEAR(-10.0f, c[2].x, 0.01f);
    BeamExpectNear(c[4], e.GetRenderPoints(0)[9].position, "the last render point");
}

TEST(SBeamEmitterTest, TooFewPointsGiveBeamsThatDrawNothing)
{
    // The first round has one control point and ten render points, the second five control points
    // and one render point.
    for (int32_t control : {1, 5})
    {
        TBeam beam;
        beam.Emitter->ControlPointCount = control;
        beam.Emitter->RenderPointCount = control == 1 ? 10 : 1;
        SBeamEmitter& e = beam.Spawn({1.0f, 2.0f, 3.0f});
        e.Update(0.016f);
        BeamExpectNear({1.0f, 2.0f, 3.0f}, e.GetRenderPoints(0)[0].position, "only point 0");
        // A single point leaves no gap to divide the beam by, so a division by count minus one
        // would show here as an infinite or undefined position.
        for (int32_t k = 0; k < e.RenderPointCount; ++k)
            EXPECT_TRUE(std::isfinite(e.GetRenderPoints(0)[k].position.x)) << k;
        // Without a render interface the submit still settles the batch's counts, so they can be
        // read and filled without a device.
        e.SubmitBatch(nullptr, &beam.View);
        EXPECT_EQ(0u, e.GetBatchIndexCount()) << control;
        EXPECT_EQ(0u, e.GetBatchVertexCount()) << control;
    }
}

TEST(SBeamEmitterTest, StripsPerBeamAndStrand)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    e.StrandCount = 2;
    e.RenderPointCount = 4;
    // The offset (0, 3, 0) puts the four render points at y = 0, 1, 2 and 3, and with zero noise
    // the strip is straight.
    e.TargetRange = {0.0f, 0.0f, 3.0f, 3.0f, 0.0f, 0.0f};
    e.RenderNoise = SRangeVector::Uniform(0.0f);
    e.ControlNoise = SRangeVector::Uniform(0.0f);
    e.TextureRepeat = 2.0f;
    e.FarEdgeV = 0.5f;
    beam.Spawn({0.0f, 0.0f, -5.0f}, 0.5f);
    e.SubmitBatch(nullptr, &beam.View);
    EXPECT_EQ(1u, e.BatchCount);
    EXPECT_EQ(16u, e.GetBatchVertexCount()) << "1 beam x 2 strands x 4 points x 2";
    EXPECT_EQ(36u, e.GetBatchIndexCount()) << "1 x 2 x 3 quads x 6";
    // The value is added to the indices as the first vertex, as for a batch placed behind others
    // in a shared buffer.
    e.SetBatchOwner(100);
    std::vector<uint16_t> indices(36);
    // The size is in bytes: 36 indices of 2 bytes.
    EXPECT_EQ(72u, e.FillBatchIndices(indices.data(), 72));
    EXPECT_EQ(100u, indices[0]);
    // A strand has 3 quads x 6 = 18 indices and 4 x 2 = 8 vertices, so index 18 opens the second
    // strand at 100 + 8.
    EXPECT_EQ(108u, indices[18]) << "the second strand starts 2 x 4 vertices on";
    const std::vector<SParticleVertex> v = beam.Vertices();
    ASSERT_EQ(16u, v.size());
    // The beam runs up y, 5 in front of the eye (the origin for a view without camera): the
    // first strand's side is along x, the second turned a quarter turn about the beam.
    const SVector3 a{v[2].x - v[3].x, v[2].y - v[3].y, v[2].z - v[3].z};
    // Vertices 10 and 11 are the two edges of render point 1 in the second strand (8 + 2), the
    // partners of 2 and 3 in the first.
    const SVector3 b{v[10].x - v[11].x, v[10].y - v[11].y, v[10].z - v[11].z};
    EXPECT_NEAR(1.0f, a.Length(), 1e-4f) << "twice the width";
    EXPECT_NEAR(0.0f, a.y, 1e-4f);
    EXPECT_NEAR(0.0f, a.Dot(b), 1e-4f) << "a quarter turn apart";
    // Render point 1 of 4 has t = 1/3, times the repeat of 2.
    EXPECT_FLOAT_EQ(2.0f / 3.0f, v[2].u) << "t x texture repeat";
    EXPECT_EQ(0.0f, v[2].v);
    EXPECT_EQ(0.5f, v[3].v);
}

TEST(SBeamEmitterTest, JitterMovesTheWindowedPointsOncePerStrandEachFill)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    e.TargetMode = 3;
    e.StrandCount = 2;
    e.RenderPointCount = 6;
    // An interval of 0 means one step per strand in a fill, with no time needed. Both strands move
    // the same stored points, so a range fixed at 1 shifts index 3 by 2.
    e.JitterIntervalA = e.JitterIntervalB = 0.0f;
    e.JitterRange = SRangeVector::Uniform(1.0f);
    beam.Spawn({0.0f, 0.0f, 0.0f});
    // A copy, because GetRenderPoints points at the live array that the fill is about to change.
    const std::vector<SBeamRenderPoint> before(e.GetRenderPoints(0), e.GetRenderPoints(0) + 6);
    e.SubmitBatch(nullptr, &beam.View);
    beam.Vertices();
    const SBeamRenderPoint* after = e.GetRenderPoints(0);
    BeamExpectNear(before[2].position, after[2].position, "index 2 is not above the first index");
    BeamExpectNear(before[3].position + SVector3{2.0f, 2.0f, 2.0f}, after[3].position,
                   "once per strand");
    BeamExpectNear(before[4].position, after[4].position, "index 4 is not below the last index");

    // With an interval: whole intervals of the time gathered by the updates, the rest kept.
    e.JitterIntervalA = e.JitterIntervalB = 0.5f;
    // 1.25 holds two whole intervals of 0.5 and leaves 0.25 for later. Two steps x two strands x 1
    // shift the point by 4.
    e.Update(1.25f);
    // Taken by value after the update and before the fill, so that the difference is the jitter
    // alone.
    const SVector3 at = e.GetRenderPoints(0)[3].position;
    e.SubmitBatch(nullptr, &beam.View);
    beam.Vertices();
    BeamExpectNear(at + SVector3{4.0f, 4.0f, 4.0f}, e.GetRenderPoints(0)[3].position,
                   "two steps per strand");
    EXPECT_NEAR(0.25f, e.GetJitterTime(), 1e-5f);
}

TEST(SBeamEmitterTest, SideSpawningFeedsAnotherEmitterOfTheEffect)
{
    TBeam beam;
    TObjectPtr<SSpriteEmitter> sparks = TCreate<SSpriteEmitter>("SSpriteEmitter");
    // The beam is the effect's emitter 0, which makes the sprite emitter number 1.
    beam.Effect->AddEmitter(sparks.get());
    sparks->MaxParticleCount = 8;
    sparks->Start(8);
    SBeamEmitter& e = *beam.Emitter;
    e.TargetMode = 3;
    e.SideSpawnOn = 1;
    // A chance of 1 makes the spawning certain. Points 1 and 2 are both included, and a fixed
    // count of 2 gives 2 x 2 = 4 particles, within the pool of 8.
    e.SideChanceA = e.SideChanceB = 1.0f;
    e.SideFirst = 1.0f;
    e.SideLast = 2.0f;
    e.SideCountA = e.SideCountB = 2.0f;

    e.SideEmitter = 0;
    beam.Spawn({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(0, sparks->UsedSlots) << "its own slot spawns nothing";

    e.SideEmitter = 1;
    beam.Emitter->Particles[0].age = 0.5f;
    // A lifetime the sparks would not otherwise be known to have, so that finding 3 in them shows
    // it was taken from the beam's particle.
    beam.Emitter->Particles[0].lifetime = 3.0f;
    e.OnParticleSpawned(0);
    EXPECT_EQ(4, sparks->UsedSlots) << "two points of two particles each";
    EXPECT_EQ(4u, sparks->NextSlot);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(3.0f, sparks->Particles[static_cast<size_t>(k)].lifetime) << k;

    // The index is put right by Update, not when it is set: the effect has two emitters, so 7
    // becomes 1.
    e.SideEmitter = 7;
    e.Update(0.0f);
    EXPECT_EQ(1, e.SideEmitter) << "clamped to the effect's last emitter";
}

TEST(SBeamEmitterTest, ScaleAndTheEffectsScaleStep)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    e.LengthA = 10.0f;
    e.ControlNoise = {-3.0f, 3.0f, -1.0f, 1.0f, 0.0f, 2.0f};
    beam.Effect->SetName("beam");
    // The effect has to be loaded and updated once before the scale steps below are applied.
    beam.Effect->FileOverlapAsynComplete(nullptr, 1);
    beam.Effect->Update(0.0f); // loaded and playing
    beam.Effect->SetScale(0, 2.0f);
    beam.Effect->Update(0.0f);
    // SetScale takes the total scale and the emitter gets the ratio to the previous one, 4 / 2 =
    // 2. Lengths thus go 10, 20, 40; applying the total each time would reach 80.
    beam.Effect->SetScale(0, 4.0f);
    beam.Effect->Update(0.0f);
    EXPECT_FLOAT_EQ(40.0f, e.LengthA) << "four times, not eight";
    EXPECT_FLOAT_EQ(200.0f, e.LengthB);
    EXPECT_FLOAT_EQ(-12.0f, e.ControlNoise.xFirst);
    EXPECT_FLOAT_EQ(8.0f, e.ControlNoise.zSecond);
    EXPECT_FLOAT_EQ(1.0f, e.RenderNoise.xFirst);

    // Scale itself is relative: it halves the values already multiplied by four, 40 to 20 and 1 to
    // 0.5.
    e.Scale(0.5f);
    EXPECT_FLOAT_EQ(20.0f, e.LengthA);
    EXPECT_FLOAT_EQ(0.5f, e.RenderNoise.ySecond);
}

TEST(SBeamEmitterTest, UpdateGrowsTheEffectsBoxAroundTheBeams)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    e.Space = 1;
    e.SizeRange = SRangeVector::Uniform(2.0f);
    e.TargetRange = {0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f};
    beam.Spawn({0.0f, 0.0f, 0.0f});
    e.SizeScale = {1.0f, 1.0f, 1.0f};
    // Starts from an empty box, so the extents below come from the beam alone.
    beam.Effect->SetLocalBox(SBox{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY});
    e.Update(0.0f);
    const SBox& box = beam.Effect->GetLocalBox();
    // Pad = size 2 + noise widths 0 + 0 (single-valued ranges).
    EXPECT_NEAR(-2.0f, box.minimum.x, 1e-4f);
    // The beam runs from y = 0 to 10 and the pad of 2 widens it to -2 and 12. Noise counts by the
    // width of its range, so the fixed control noise of 1 adds nothing.
    EXPECT_NEAR(12.0f, box.maximum.y, 1e-4f);
}

TEST(SBeamEmitterTest, TheBodyEndsWithTheBeamSettingsAnd347CarriesFourMoreBytes)
{
    TSceneHost host;
    TObjectPtr<SBeamEmitter> from = TCreate<SBeamEmitter>("SBeamEmitter");
    from->StrandCount = 3;
    from->RenderCurve = {SBeamVector3Noise{1.0f, 2.0f, 3.0f, 0.5f}};
    from->SideEmitter = 2;
    from->InheritAge = 0;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.F32(50.0f).F32(50.0f).F32(0.0f).F32(0.0f).F32(50.0f).F32(50.0f).F32(0.0f).F32(0.0f);
    // The first piece stops after the strand count, because a 347 body has four more bytes there;
    // the same two pieces then build both versions.
    tail.U32(2).F32(1.0f).F32(1.0f).U32(3);
    const std::string head = tail.Bytes();
    TFixtureWriter rest;
    rest.F32(-3.0f).F32(3.0f).F32(-3.0f).F32(3.0f).F32(-3.0f).F32(3.0f).U32(5);
    rest.F32(-0.5f).F32(0.5f).F32(-0.5f).F32(0.5f).F32(-0.5f).F32(0.5f).U32(10);
    rest.U32(0).U32(1).F32(1.0f).F32(2.0f).F32(3.0f).F32(0.5f);
    rest.F32(0.0f).F32(0.0f).U32(0).U32(0).U32(0);
    rest.F32(-0.1f).F32(0.1f).F32(-0.1f).F32(0.1f).F32(-0.1f).F32(0.1f);
    rest.F32(2.0f).F32(4.0f).F32(0.1f).F32(0.1f).F32(0.0f).F32(0.0f);
    rest.U32(0).F32(0.5f).F32(0.5f).F32(1.0f).F32(4.0f).U32(2).F32(4.0f).F32(4.0f).U32(0);
    const std::string settings = head + rest.Bytes();
    ASSERT_GT(bytes.size(), settings.size());
    // Only the end is compared, as the common emitter settings come first in the body.
    EXPECT_EQ(settings, bytes.substr(bytes.size() - settings.size()));

    TObjectPtr<SBeamEmitter> to = TCreate<SBeamEmitter>("SBeamEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(3, to->StrandCount);
    ASSERT_EQ(1u, to->RenderCurve.size());
    EXPECT_EQ(3.0f, to->RenderCurve[0].z);
    EXPECT_EQ(2, to->SideEmitter);
    EXPECT_EQ(0u, to->InheritAge);

    // The same settings in a 347 body, with 4 bytes after the strand count.
    TEmitterFixture old;
    old.Version = 347;
    TObjectPtr<SBeamEmitter> source = TCreate<SBeamEmitter>("SBeamEmitter");
    // The explicit length of 4 keeps the filler at four bytes. If the reader did not skip them,
    // the noise ranges and point counts that follow would be read four bytes out of place.
    const std::string body347 =
        old.Body(*source) + head + std::string("\xAA\xBB\xCC\xDD", 4) + rest.Bytes();
    TObjectPtr<SBeamEmitter> aged = TCreate<SBeamEmitter>("SBeamEmitter");
    TReadArchive in347(body347, 347);
    aged->Serialize(*in347);
    EXPECT_FALSE(in347->HasFailed());
    // The end of the data shows that the filler was consumed and nothing was left over.
    EXPECT_EQ(1, in347->IsEOF());
    EXPECT_EQ(3, aged->StrandCount);
    EXPECT_EQ(5, aged->ControlPointCount);
    ASSERT_EQ(1u, aged->RenderCurve.size());
    EXPECT_EQ(0.5f, aged->RenderCurve[0].t);
    EXPECT_EQ(2, aged->SideEmitter);

    // A curve claiming more keys than bytes are left fails the read.
    TFixtureWriter liar;
    liar.F32(-3.0f).F32(3.0f).F32(-3.0f).F32(3.0f).F32(-3.0f).F32(3.0f).U32(5);
    liar.F32(-0.5f).F32(0.5f).F32(-0.5f).F32(0.5f).F32(-0.5f).F32(0.5f).U32(10);
    // A key is four floats, 16 bytes, so this count asks for 2^32 bytes, which would wrap to 0 in
    // 32 bits. The data ends right after it, so the read has to fail on the count and not allocate
    // for it.
    liar.U32(0x10000000u);
    TObjectPtr<SBeamEmitter> bad = TCreate<SBeamEmitter>("SBeamEmitter");
    TReadArchive short_(old.Body(*source) + head + std::string(4, '\0') + liar.Bytes(), 347);
    bad->Serialize(*short_);
    EXPECT_TRUE(short_->HasFailed());
}

TEST(SBeamEmitterTest, CopiesCarryTheSettingsOnlyToBeams)
{
    TSceneHost host;
    TObjectPtr<SBeamEmitter> from = TCreate<SBeamEmitter>("SBeamEmitter");
    from->LengthB = 9.0f;
    from->ControlCurve = {SBeamVector3Noise{1.0f, 1.0f, 1.0f, 1.0f}};
    from->SideCountB = 6.0f;
    TObjectPtr<SBeamEmitter> to = TCreate<SBeamEmitter>("SBeamEmitter");
    // The result tells whether the target took the settings: 1 for another beam, 0 for a sprite
    // emitter.
    EXPECT_EQ(1, from->CopyTo(to.get()));
    EXPECT_EQ(9.0f, to->LengthB);
    EXPECT_EQ(1u, to->ControlCurve.size());
    EXPECT_EQ(6.0f, to->SideCountB);
    TObjectPtr<SSpriteEmitter> sprite = TCreate<SSpriteEmitter>("SSpriteEmitter");
    EXPECT_EQ(0, from->CopyTo(sprite.get()));
}

TEST(SBeamEmitterTest, ModeSevenAimsAtTheEffectsTarget)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    e.TargetMode = 7;
    e.ControlNoise = SRangeVector::Uniform(0.0f);
    e.TargetRange = {4.0f, 4.0f, 5.0f, 5.0f, 6.0f, 6.0f};
    // With play mode 1 the drawn point is the end itself: from a start at x = 1 the beam ends at
    // (4, 5, 6), not at (5, 5, 6).
    beam.Effect->PlayMode = 1;
    beam.Spawn({1.0f, 0.0f, 0.0f});
    BeamExpectNear({4.0f, 5.0f, 6.0f}, e.GetControlPoints(0)[4], "a point of the target range");

    TObjectPtr<SEffect> node = TCreate<SEffect>("SEffect");
    node->SetLocalBox(SBox{{1.0f, 1.0f, 1.0f}, {3.0f, 5.0f, 7.0f}, SBox::FINITE});
    beam.Host.Nodes[42] = node.get();
    // Play mode 2 looks the target up by id in the host's nodes and aims at the middle of its box:
    // (1 + 3) / 2, (1 + 5) / 2, (1 + 7) / 2.
    beam.Effect->PlayMode = 2;
    beam.Effect->TargetId = 42;
    e.OnParticleSpawned(0);
    BeamExpectNear({2.0f, 3.0f, 4.0f}, e.GetControlPoints(0)[4], "the node's centre");

    // No node has this id, so the beam collapses onto its start.
    beam.Effect->TargetId = 43;
    e.OnParticleSpawned(0);
    BeamExpectNear({1.0f, 0.0f, 0.0f}, e.GetControlPoints(0)[4], "no node: no offset");
}

TEST(SBeamEmitterTest, ADensePoolGivesPointsToNoMoreSlotsThanTheEmitterKeeps)
{
    // The body's 32 slots of 32,768 control points are the most an emitter keeps; the pool of
    // 320 slots at a density of 1,000 % leaves the slots past them without a beam.
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    beam.Host.CurrentRow().ParticleDensity = 1000;
    e.MaxParticleCount = 32;
    e.ControlPointCount = 32768;
    e.RenderPointCount = 0;
    // 1,000 % of 32 slots. Slot 31 is the last one with points, so the particles in slots 32 to
    // 319 live without a beam.
    e.Start(320);
    ASSERT_EQ(320u, e.Particles.size());
    EXPECT_NE(nullptr, e.GetControlPoints(31));
    EXPECT_EQ(nullptr, e.GetControlPoints(32)) << "past the points the emitter keeps";
    // A capacity past any pool asks for no more slots than a pool may hold.
    e.ControlPointCount = 5;
    e.RenderPointCount = 10;
    // The slots have to be limited before they are multiplied by the points: 0x7FFFFFFF x 5 would
    // overflow 32 bits.
    e.Start(0x7FFFFFFF);
    EXPECT_NE(nullptr, e.GetRenderPoints(SParticleEmitter::MAX_PARTICLE_COUNT - 1));
    EXPECT_EQ(nullptr, e.GetRenderPoints(SParticleEmitter::MAX_PARTICLE_COUNT));
}

TEST(SBeamEmitterTest, BirthsInSlotsBeyondThePointArraysBuildNoBeam)
{
    TBeam beam;
    SBeamEmitter& e = beam.Spawn({0.0f, 0.0f, 0.0f});
    // The pool grows past the arrays sized at the start (a reset at a higher density).
    beam.Fill(4, {0, 1, 2, 3});
    // Slots 1 to 3 are alive but have no room in the arrays, so their births must write nothing.
    for (int32_t slot = 0; slot < 4; ++slot)
        e.OnParticleSpawned(slot);
    EXPECT_EQ(nullptr, e.GetRenderPoints(3));
    e.Update(0.0f);
    e.SubmitBatch(nullptr, &beam.View);
    EXPECT_EQ(1u, e.BatchCount) << "only the slot with points";
    // One beam of 10 render points x 2 edges; the slots without points add no vertices.
    EXPECT_EQ(20u, beam.Vertices().size());
}

TEST(SBeamEmitterTest, BeamsSpawningIntoEachOtherStopAtTheFirstRoundAndFitThePool)
{
    TBeam beam;
    TObjectPtr<SBeamEmitter> other = TCreate<SBeamEmitter>("SBeamEmitter");
    beam.Effect->AddEmitter(other.get());
    for (SBeamEmitter* e : {beam.Emitter.get(), other.get()})
    {
        e->TargetMode = 3;
        e->SideSpawnOn = 1;
        e->SideChanceA = e->SideChanceB = 1.0f;
        // Far more than the pool of 3 can hold, so the count has to be cut before it drives a
        // loop.
        e->SideCountA = e->SideCountB = 1e9f;
        e->MaxParticleCount = 3;
    }
    // Each beam feeds the other, so a birth in one could set off births in the other without end
    // if a round already running did not stop it.
    beam.Emitter->SideEmitter = 1;
    other->SideEmitter = 0;
    // Started before the spawn, since the first beam's birth puts particles into this pool at
    // once.
    other->Start(3);
    beam.Spawn({0.0f, 0.0f, 0.0f}, 1.0f, 3);
    EXPECT_EQ(3, other->UsedSlots) << "at most the other pool per point";
    EXPECT_LE(beam.Emitter->UsedSlots, 3);
}

TEST(SBeamEmitterTest, TheSimulationBornBeamsAndDrawsThem)
{
    TBeam beam;
    SBeamEmitter& e = *beam.Emitter;
    beam.Effect->SetName("beam");
    beam.Effect->FileOverlapAsynComplete(nullptr, 1);
    // The first update starts the emitter without any time passing; the next one, with 0.1 to
    // spend, gives birth to the particle.
    beam.Effect->Update(0.0f);
    ASSERT_EQ(1u, e.Started);
    beam.Effect->Update(0.1f);
    ASSERT_TRUE((e.Particles[0].flags & SParticle::ALIVE) != 0);
    // The default target: 50 up from the particle, pinned.
    const SVector3 start = e.GetRenderPoints(0)[0].position;
    BeamExpectNear(start + SVector3{0.0f, 50.0f, 0.0f}, e.GetRenderPoints(0)[9].position, "pinned");
    e.SubmitBatch(nullptr, &beam.View);
    EXPECT_EQ(1u, e.BatchCount);
    // 10 render points make 9 quads of 6 indices.
    EXPECT_EQ(54u, e.GetBatchIndexCount());
}
