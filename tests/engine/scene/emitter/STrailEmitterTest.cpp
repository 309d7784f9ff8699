// The trail emitter: its rings of points, recording at the spacing, expiry, fades, the strips it
// draws, its counts and indices, and the effect's change of scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/emitter/STrailEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Drives one emitter by hand: One starts it and plants a particle, MoveTo runs a single trail
// step, and Points and Vertices read back the trail that is kept and the strips that are drawn.
// One calls Start itself, so a setting that shapes the rings or the first points has to be written
// before it.
struct TTrailPool : TParticlePool<STrailEmitter>
{
    TTrailPool() : TParticlePool<STrailEmitter>(TCreate<STrailEmitter>("STrailEmitter")) {}

    // Started with rings of `points` points, one live particle in slot 0 at `at` with its
    // two-point trail.
    void One(int32_t points, const SVector3& at, float size = 1.0f)
    {
        // The ring length is settled in Start, so the point count must be in place by then. The
        // particle slots are touched only after it.
        Emitter->MaxParticleCount = 2;
        Emitter->PointsPerTrail = points;
        Emitter->FollowOwner = 0;
        Emitter->Start(2);
        Emitter->UsedSlots = 2;
        SParticle& p = Emitter->Particles[0];
        p.flags = SParticle::ALIVE;
        p.position = at;
        p.size = {size, size, size};
        // A lifetime of 100 against steps of 0.1 keeps the particle from dying of age in the
        // middle of a test.
        p.lifetime = 100.0f;
        for (float& c : p.color)
            c = 1.0f;
        // The hook runs last because the trail's first two points are made from the position, size
        // and colour written above.
        Emitter->OnParticleSpawned(0);
    }
    // Moves the particle to `to` and runs its per-frame trail step.
    void MoveTo(const SVector3& to)
    {
        Emitter->Particles[0].position = to;
        Emitter->UpdateSpawned(0, 0.1f);
    }
    // Lists the trail from index 0, the moving head, back to the oldest point. A slot without a
    // record, as after Stop, gives an empty list.
    std::vector<SVector3> Points() const
    {
        std::vector<SVector3> out;
        const STrailInfo* info = Emitter->GetInfo(0);
        for (int32_t k = 0; info != nullptr && k < info->count; ++k)
            out.push_back(Emitter->GetPoint(0, k)->position);
        return out;
    }
    std::vector<SParticleVertex> Vertices()
    {
        // The batch has to be submitted first: the vertex count and the fill below describe the
        // strips for the settings and the view at that moment, so each call picks up a changed
        // Cross or FacingMode.
        Emitter->SubmitBatch(nullptr, &View);
        std::vector<SParticleVertex> v(Emitter->GetBatchVertexCount());
        // A vertex takes 24 bytes, and the fill must report that it wrote the whole buffer. EXPECT
        // is used because ASSERT cannot return from a function that yields a value.
        EXPECT_EQ(v.size() * 24,
                  Emitter->FillBatchVertices(v.data(), static_cast<uint32_t>(v.size() * 24)));
        return v;
    }
};

void ExpectPoints(const std::vector<SVector3>& expected, const std::vector<SVector3>& actual,
                  const std::string& what)
{
    // A wrong count ends the helper here, before the loop could index past the shorter list. The
    // calling test still goes on.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-3f) << what << " " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-3f) << what << " " << i;
        EXPECT_NEAR(expected[i].z, actual[i].z, 1e-3f) << what << " " << i;
    }
}

SVector3 TrailAt(const SParticleVertex& v)
{
    return {v.x, v.y, v.z};
}
} // namespace

TEST(STrailEmitterTest, PointsPerTrailBelowTwoBecomeTwoAndEverySlotHasItsRing)
{
    // Zero, one and a negative count are all raised to two, the fewest points that make a segment.
    for (int32_t points : {0, 1, -5})
    {
        TTrailPool pool;
        pool.One(points, SVector3::ZERO);
        EXPECT_EQ(2, pool.Emitter->PointsPerTrail) << points;
        EXPECT_EQ(2, pool.Emitter->GetRingSize()) << points;
    }
    TTrailPool dense;
    // A density of 200 % turns 3 particles into 6 slots, and 6 rings of 4 points make the 24
    // expected below.
    dense.Host.CurrentRow().ParticleDensity = 200;
    dense.Emitter->MaxParticleCount = 3;
    dense.Emitter->PointsPerTrail = 4;
    dense.Emitter->Start(6);
    ASSERT_EQ(6u, dense.Emitter->Particles.size());
    EXPECT_EQ(24u, dense.Emitter->TotalPoints);
    EXPECT_EQ(6u, dense.Emitter->InfoCount);
    // The last slot is the one that would lack a ring if the rings were sized by MaxParticleCount
    // (3) instead of by the slots given to Start.
    SParticle& last = dense.Emitter->Particles[5];
    last.flags = SParticle::ALIVE;
    last.position = {1.0f, 2.0f, 3.0f};
    dense.Emitter->OnParticleSpawned(5);
    ASSERT_NE(nullptr, dense.Emitter->GetInfo(5));
    EXPECT_EQ(2, dense.Emitter->GetInfo(5)->count);
    EXPECT_EQ(3.0f, dense.Emitter->GetPoint(5, 1)->position.z);
    // Stop gives up the rings and the records, so a lookup that worked a moment ago now returns
    // null.
    dense.Emitter->Stop();
    EXPECT_EQ(0u, dense.Emitter->TotalPoints);
    EXPECT_EQ(nullptr, dense.Emitter->GetInfo(5));
}

TEST(STrailEmitterTest, ADensePoolKeepsShorterRingsWithinThePointsAnEmitterKeeps)
{
    // The body's 32 rings of 32,768 points are the most an emitter keeps; ten times the slots
    // at a density of 1,000 % share them.
    TTrailPool dense;
    dense.Host.CurrentRow().ParticleDensity = 1000;
    dense.Emitter->MaxParticleCount = 32;
    dense.Emitter->PointsPerTrail = 32768;
    dense.Emitter->Start(320);
    ASSERT_EQ(320u, dense.Emitter->Particles.size());
    EXPECT_EQ(320u, dense.Emitter->InfoCount) << "every slot keeps its record";
    // 1,048,576 / 320 is 3276.8 and is rounded down. The rings then take 1,048,320 points, where
    // rounding up to 3277 would take 1,048,640 and pass the limit.
    EXPECT_EQ(3276, dense.Emitter->GetRingSize()) << "1,048,576 points over 320 slots";
    EXPECT_EQ(320u * 3276u, dense.Emitter->TotalPoints);
    EXPECT_LE(dense.Emitter->TotalPoints, SParticleEmitter::MAX_KEPT_POINTS);
    // At the body's own density the rings are as long as it says.
    TTrailPool plain;
    plain.Emitter->MaxParticleCount = 32;
    plain.Emitter->PointsPerTrail = 32768;
    plain.Emitter->Start(32);
    EXPECT_EQ(32768, plain.Emitter->GetRingSize());
}

TEST(STrailEmitterTest, ASlowParticleKeepsOneFixedPointBehindItsHead)
{
    TTrailPool pool;
    pool.One(10, SVector3::ZERO);
    // The spacing is left at its default, which the expected points show to be 2. A move of 0.5
    // only shifts the head and leaves the spawn point as the tail.
    pool.MoveTo({0.5f, 0.0f, 0.0f});
    ExpectPoints({{0.5f, 0.0f, 0.0f}, SVector3::ZERO}, pool.Points(), "the head follows");
    pool.MoveTo({1.5f, 0.0f, 0.0f});
    ExpectPoints({{1.5f, 0.0f, 0.0f}, SVector3::ZERO}, pool.Points(), "still within a spacing");
    // The new point lands at 2.0, exactly one spacing from the last recorded one, and not at 2.5
    // where the particle happens to be. This keeps the points evenly spread whatever the frame
    // rate.
    pool.MoveTo({2.5f, 0.0f, 0.0f});
    ExpectPoints({{2.5f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, SVector3::ZERO}, pool.Points(),
                 "a point at the spacing");
    // The next spacing is measured from this recorded point and not from the head, so the leftover
    // 0.5 counts towards the next one.
    EXPECT_EQ(2.0f, pool.Emitter->GetInfo(0)->last.x);
}

TEST(STrailEmitterTest, AMoveOfSeveralSpacingsRecordsEachOnce)
{
    TTrailPool pool;
    pool.One(10, SVector3::ZERO);
    // 7 holds three whole spacings of 2, so one step records 2, 4 and 6. With the spawn point and
    // the head that makes five points.
    pool.MoveTo({7.0f, 0.0f, 0.0f});
    ExpectPoints({{7.0f, 0.0f, 0.0f},
                  {6.0f, 0.0f, 0.0f},
                  {4.0f, 0.0f, 0.0f},
                  {2.0f, 0.0f, 0.0f},
                  SVector3::ZERO},
                 pool.Points(), "s, 2s, 3s and the head");
}

TEST(STrailEmitterTest, AHugeMoveRecordsOnlyTwoSpacings)
{
    TTrailPool pool;
    pool.One(10, SVector3::ZERO);
    // At a spacing of 2 this move spans 100,000 spacings. Only the first two are recorded,
    // although the ring of 10 has room for more, and the head still jumps the whole way.
    pool.MoveTo({0.0f, 200000.0f, 0.0f});
    ExpectPoints({{0.0f, 200000.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, SVector3::ZERO},
                 pool.Points(), "s, 2s and the head");
}

TEST(STrailEmitterTest, ANonPositiveOrTinySpacingEndsWithAtMostARingOfPoints)
{
    // Zero and negative spacings must not be divided by or stepped through. With 1e-6 the move
    // spans 5e9 spacings, more than a 32-bit count holds, and with 1e-38 the quotient exceeds the
    // largest float.
    for (float spacing : {0.0f, -1.0f, 1e-6f, 1e-38f})
    {
        TTrailPool pool;
        pool.Emitter->Spacing = spacing;
        pool.One(8, SVector3::ZERO);
        pool.MoveTo({5000.0f, 0.0f, 0.0f});
        const std::vector<SVector3> points = pool.Points();
        ASSERT_LE(points.size(), 8u) << spacing;
        EXPECT_EQ(5000.0f, points[0].x) << "the head follows " << spacing;
        if (spacing <= 0.0f)
        {
            EXPECT_EQ(2u, points.size()) << "nothing between " << spacing;
        }
        else if (spacing == 1e-6f)
        {
            // The points that remain are those nearest the head: a ring of 8 covers only a few
            // millionths of a unit behind it, so the second point also reads as 5000.
            EXPECT_NEAR(5000.0f, points[1].x, 1e-3f) << "the last spacings kept";
        }
    }
}

TEST(STrailEmitterTest, PointsExpireAfterTheirLifeUnlessItIsZero)
{
    for (float life : {0.0f, 1.0f})
    {
        TTrailPool pool;
        pool.Emitter->PointLife = life;
        pool.One(4, SVector3::ZERO);
        for (int i = 1; i <= 6; ++i)
        {
            // The points' age is judged by the effect's clock and not by the 0.1 passed to the
            // step, so the clock is set before each move.
            pool.Effect->DilatedTime = static_cast<float>(i);
            pool.MoveTo({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        }
        // With a life of 1 s every point but the two newest has expired by then.
        EXPECT_EQ(life == 0.0f ? 4 : 3, pool.Emitter->GetInfo(0)->count) << life;
    }
}

TEST(STrailEmitterTest, AStoppingEmittersTwoPointTrailEndsItsParticleAtOnce)
{
    TTrailPool pool;
    pool.One(4, SVector3::ZERO);
    pool.Emitter->Stopped = 1;
    pool.Emitter->Update(0.1f);
    // The particle has a lifetime of 100 and was updated by only 0.1, so an age beyond its
    // lifetime shows that it was ended on purpose and did not grow old.
    EXPECT_EQ(0u, pool.Emitter->Particles[0].flags & SParticle::ALIVE);
    EXPECT_GT(pool.Emitter->Particles[0].age, pool.Emitter->Particles[0].lifetime);
}

TEST(STrailEmitterTest, FadeModesAndTheChannelsTheyTouch)
{
    const struct
    {
        // Blend modes 1 and 2 fade alpha alone, 3 fades the colour channels alone, and 0 leaves
        // both as they were. Each row is checked on both sides, so a fade of the wrong channel
        // shows too.
        uint32_t blendMode;
        bool alpha, rgb;
    } cases[] = {{2, true, false}, {1, true, false}, {3, false, true}, {0, false, false}};
    for (const auto& c : cases)
    {
        TTrailPool pool;
        pool.Material->BlendMode = c.blendMode;
        pool.Emitter->FadeMode = 3;
        pool.One(4, SVector3::ZERO);
        // The points are 4.5 (the head), 4, 2 and 0.
        pool.MoveTo({4.5f, 0.0f, 0.0f}); // four points
        ASSERT_EQ(4, pool.Emitter->GetInfo(0)->count);
        for (int32_t k = 0; k < 4; ++k)
        {
            // The fade falls evenly by index over the count: with four points the factors are 1,
            // 0.75, 0.5 and 0.25, so the oldest point does not quite reach zero.
            const float factor = 1.0f - 0.25f * static_cast<float>(k);
            const STrailPoint* p = pool.Emitter->GetPoint(0, k);
            EXPECT_FLOAT_EQ(c.alpha ? factor : 1.0f, p->color[3]) << c.blendMode << " " << k;
            EXPECT_FLOAT_EQ(c.rgb ? factor : 1.0f, p->color[0]) << c.blendMode << " " << k;
            EXPECT_FLOAT_EQ(c.rgb ? factor : 1.0f, p->color[2]) << c.blendMode << " " << k;
        }
    }
    TTrailPool none;
    // Without a material there is no blend mode to choose by, and the emitter takes the colour
    // branch, as for mode 3: point 3 of 4 has 0.25 in its colour and a full alpha.
    none.Emitter->SetMaterial(nullptr);
    none.Emitter->FadeMode = 3;
    none.One(4, SVector3::ZERO);
    none.MoveTo({4.5f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(0.25f, none.Emitter->GetPoint(0, 3)->color[1]) << "no material fades colour";
    EXPECT_FLOAT_EQ(1.0f, none.Emitter->GetPoint(0, 3)->color[3]);
}

TEST(STrailEmitterTest, CountsVerticesAndIndicesOfAStripAndItsCross)
{
    TTrailPool pool;
    pool.One(8, SVector3::ZERO);
    pool.MoveTo({0.0f, 0.0f, 6.5f}); // five points
    for (uint32_t cross : {0u, 1u})
    {
        pool.Emitter->Cross = cross;
        // The counts belong to the submitted batch, so it is submitted again after Cross has
        // changed.
        pool.Emitter->SubmitBatch(nullptr, &pool.View);
        const uint32_t strips = cross + 1;
        // Five points give two vertices each, 10 in all, and their four segments give six indices
        // each, 24 in all. The cross doubles both.
        EXPECT_EQ(10u * strips, pool.Emitter->GetBatchVertexCount()) << cross;
        EXPECT_EQ(24u * strips, pool.Emitter->GetBatchIndexCount()) << cross;
        // The value is added to every index, as if seven vertices of other batches came first in a
        // shared buffer.
        pool.Emitter->SetBatchOwner(7);
        std::vector<uint16_t> indices(pool.Emitter->GetBatchIndexCount());
        ASSERT_EQ(indices.size() * 2,
                  pool.Emitter->FillBatchIndices(indices.data(),
                                                 static_cast<uint32_t>(indices.size() * 2)));
        EXPECT_EQ(std::vector<uint16_t>({7, 9, 8, 8, 9, 10}),
                  std::vector<uint16_t>(indices.begin(), indices.begin() + 6));
        if (cross != 0)
        {
            // Index 24 is the first one after the first strip's 24, and its vertex is 7 + 10. The
            // strips share no vertices, so no triangle joins them.
            EXPECT_EQ(17u, indices[24]) << "the second strip starts at the next pair";
        }
    }
}

TEST(STrailEmitterTest, StripsFaceTheCameraOrLieAcrossUp)
{
    TTrailPool pool;
    pool.One(8, SVector3::ZERO, 0.5f);
    pool.MoveTo({0.0f, 0.0f, 4.5f}); // points at z 4.5, 4, 2, 0
    pool.Emitter->Cross = 1;
    // Facing 0: the eye at the origin, the side across (p - eye) x z: both strips coincide.
    pool.Emitter->FacingMode = 0;
    pool.Emitter->Particles[0].position = {0.0f, 0.0f, 4.5f};
    std::vector<SParticleVertex> v = pool.Vertices();
    ASSERT_EQ(16u, v.size());
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, v[8 + i].x) << i;
        EXPECT_FLOAT_EQ(v[i].y, v[8 + i].y) << i;
    }
    EXPECT_FLOAT_EQ(0.0f, v[0].u);
    // Each point has a pair of vertices, so v[2] belongs to point 1 of 4 and its u is 1 / 4. The
    // even vertex of a pair has v = 1, the odd one v = 0.
    EXPECT_FLOAT_EQ(0.25f, v[2].u);
    EXPECT_EQ(1.0f, v[0].v);
    EXPECT_EQ(0.0f, v[1].v);
    // Facing 1: the direction runs back along the trail (-z), y x -z = -x, width 0.5 each way;
    // the cross turns it a quarter about the trail.
    pool.Emitter->FacingMode = 1;
    v = pool.Vertices();
    ASSERT_EQ(16u, v.size());
    // Both differences are taken at the point at z 4: pair 2 and 3 in the first strip, and the
    // same pair 8 vertices later in the second.
    const SVector3 first = TrailAt(v[2]) - TrailAt(v[3]);
    const SVector3 second = TrailAt(v[10]) - TrailAt(v[11]);
    EXPECT_NEAR(-1.0f, first.x, 1e-4f);
    EXPECT_NEAR(0.0f, first.y, 1e-4f);
    EXPECT_NEAR(0.0f, second.Dot(first), 2e-3f) << "a quarter turn";
    EXPECT_NEAR(1.0f, second.Length(), 2e-3f);
    EXPECT_NEAR(0.0f, second.z, 1e-4f) << "about the trail's direction";
}

TEST(STrailEmitterTest, TheEffectsChangeOfScaleWidensEveryPointOnce)
{
    TTrailPool pool;
    SEffect& effect = *pool.Effect;
    STrailEmitter& e = *pool.Emitter;
    e.PointsPerTrail = 4;
    effect.SetName("trail");
    effect.FileOverlapAsynComplete(nullptr, 1);
    // The effect has to start the emitter here, which is why One is not used: the change of scale
    // reaches the points through the effect's own update.
    effect.Update(0.0f); // starts the emitter
    ASSERT_EQ(1u, e.Started);
    // Emission is switched off so that the updates below add no particles beside the one set by
    // hand.
    e.EmissionRate = 0.0f;
    e.Burst = 0;
    e.FollowOwner = 0;
    e.UsedSlots = 1;
    SParticle& p = e.Particles[0];
    p.flags = SParticle::ALIVE;
    p.size = p.baseSize = {1.5f, 1.5f, 1.5f};
    p.lifetime = 100.0f;
    e.OnParticleSpawned(0);
    pool.MoveTo({0.0f, 0.0f, 2.5f}); // points at 2.5 (the head), 2 and 0
    ASSERT_EQ(3, e.GetInfo(0)->count);
    effect.SetScale(0, 2.0f);
    effect.Update(0.0f);
    // 1.5 times the change from 1 to 2 is 3. The points were recorded before the change, so their
    // stored sizes must be rewritten.
    EXPECT_FLOAT_EQ(3.0f, e.GetPoint(0, 1)->size);
    EXPECT_FLOAT_EQ(3.0f, e.GetPoint(0, 2)->size);
    effect.Update(0.0f);
    // The second update sees no further change. Multiplying by the scale itself on each update
    // would give 6 here.
    EXPECT_FLOAT_EQ(3.0f, e.GetPoint(0, 1)->size) << "once";
}

TEST(STrailEmitterTest, TheBodyCarriesTheEightSettingsAfterTheBase)
{
    TObjectPtr<STrailEmitter> from = TCreate<STrailEmitter>("STrailEmitter");
    from->FadeMode = 4;
    from->FacingMode = 2;
    from->FollowOwner = 0;
    from->PointsPerTrail = 1;
    from->Spacing = 3.5f;
    from->Cross = 1;
    from->CrossAngle = 0.25f;
    from->PointLife = 7.5f;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // Eight values of four bytes, compared with the end of the body only, so the test does not
    // depend on the length of the base's fields.
    tail.U32(4).U32(2).U32(0).I32(1).F32(3.5f).U32(1).F32(0.25f).F32(7.5f);
    // Guards the subtraction below, which would wrap round if the body were shorter than the tail.
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<STrailEmitter> to = TCreate<STrailEmitter>("STrailEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    // The raising to two belongs to Start, so a file's value survives reading and writing
    // unchanged.
    EXPECT_EQ(1, to->PointsPerTrail) << "kept as read until started";
    EXPECT_EQ(7.5f, to->PointLife);
    TObjectPtr<STrailEmitter> copy = TCreate<STrailEmitter>("STrailEmitter");
    ASSERT_EQ(1, to->CopyTo(copy.get()));
    EXPECT_EQ(0.25f, copy->CrossAngle);
    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    // Copying onto a plain base emitter is refused with 0, since it has no trail settings to
    // receive.
    EXPECT_EQ(0, to->CopyTo(plain.get()));
}
