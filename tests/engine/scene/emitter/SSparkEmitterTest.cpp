// The spark emitter: its segment count, its records, the ballistic lines it draws and its
// submission (line lists, never the distortion pass).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/emitter/SSparkEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Drives the emitter by hand, with no Update: One() puts a single spark into slot 0, and
// Vertices() submits it and reads back the line ends.
struct TSparkPool : TParticlePool<SSparkEmitter>
{
    TSparkPool() : TParticlePool<SSparkEmitter>(TCreate<SSparkEmitter>("SSparkEmitter")) {}

    // Started with `segments` segments and one live spark in slot 0 born at `start` with
    // `velocity` and a step of `step` seconds, now `age` seconds old at `position`.
    void One(int segments, float step, const SVector3& start, const SVector3& velocity, float age,
             const SVector3& position)
    {
        Emitter->MaxParticleCount = 2;
        Emitter->SegmentBoundA = Emitter->SegmentBoundB = static_cast<float>(segments);
        Emitter->StepBoundA = Emitter->StepBoundB = step;
        // Start derives Segments from the bounds, so the bounds have to be set before it.
        Emitter->Start(2);
        Emitter->UsedSlots = 2;
        SParticle& p = Emitter->Particles[0];
        p.flags = SParticle::ALIVE;
        p.position = start;
        p.velocity = velocity;
        for (float& c : p.color)
            c = 1.0f;
        // This records where the spark starts, taken from the particle, so it must come before the
        // position below is replaced; otherwise the path would begin at the moved position.
        Emitter->OnParticleSpawned(0);
        p.age = age;
        p.position = position; // moved by forces the path does not know
    }

    std::vector<SParticleVertex> Vertices()
    {
        // The submission sets the vertex count that sizes the buffer, so it has to come first; a
        // null render interface is enough for that.
        Emitter->SubmitBatch(nullptr, &View);
        std::vector<SParticleVertex> v(Emitter->GetBatchVertexCount());
        EXPECT_EQ(v.size() * 24,
                  Emitter->FillBatchVertices(v.data(), static_cast<uint32_t>(v.size() * 24)));
        return v;
    }
};

// The emitter has to match this curve, with a * t * t and no factor of one half. In the ballistic
// test at t = 1.2: x = 1 + 10 x 1.2 = 13 and y = 2 - 2 x 1.44 = -0.88.
SVector3 SparkPath(const SVector3& s, const SVector3& v, const SVector3& a, float t)
{
    t = t > 0.0f ? t : 0.0f;
    return s + v * t + a * (t * t);
}

void SparkExpectAt(const SVector3& expected, const SParticleVertex& v, const std::string& what)
{
    EXPECT_NEAR(expected.x, v.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, v.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, v.z, 1e-4f) << what;
}
} // namespace

TEST(SSparkEmitterTest, TheSegmentCountComesFromTheLargerBound)
{
    TObjectPtr<SSparkEmitter> e = TCreate<SSparkEmitter>("SSparkEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(0, e->Segments) << "until started";
    const struct
    {
        float a, b;
        int32_t segments;
    } cases[] = {
        {7.9f, 1.0f, 7}, {1.0f, 7.9f, 7}, {2.0f, 1.5f, 2}, {0.0f, -3.0f, 2}, {3.0f, 3.0f, 3}};
    // The larger bound is cut to a whole number, 7.9 to 7, and raised to at least 2: the pair 0
    // and -3 gives 2.
    for (const auto& c : cases)
    {
        e->SegmentBoundA = c.a;
        e->SegmentBoundB = c.b;
        e->Start(1);
        EXPECT_EQ(c.segments, e->Segments) << c.a << " " << c.b;
    }
}

TEST(SSparkEmitterTest, SegmentsFollowTheBallisticPathBackFromThePresentAge)
{
    TSparkPool pool;
    pool.Emitter->Acceleration = {0.0f, -2.0f, 0.0f};
    const SVector3 s{1.0f, 2.0f, 3.0f};
    const SVector3 v{10.0f, 0.0f, 0.0f};
    const SVector3 a = pool.Emitter->Acceleration;
    // The particle is put far off at 100, so a line end taken from its present position instead of
    // the path would fail.
    pool.One(3, 0.5f, s, v, 1.2f, {100.0f, 100.0f, 100.0f});
    const std::vector<SParticleVertex> out = pool.Vertices();
    ASSERT_EQ(6u, out.size());
    // Going back from age 1.2 by 0.5 gives 0.7, 0.2 and then -0.3, which becomes 0.
    const float times[4] = {1.2f, 0.7f, 0.2f, 0.0f}; // the last is clamped to the start
    for (int j = 0; j < 3; ++j)
    {
        // Neighbouring segments do not share vertices: the end of one is written again as the
        // start of the next, which makes 3 x 2 = 6.
        SparkExpectAt(SparkPath(s, v, a, times[j]), out[2 * j], "from " + std::to_string(j));
        SparkExpectAt(SparkPath(s, v, a, times[j + 1]), out[2 * j + 1], "to " + std::to_string(j));
        EXPECT_EQ(0.0f, out[2 * j].u);
        EXPECT_EQ(1.0f, out[2 * j + 1].u);
        // v is the same at both ends and steps by a third per segment, while u runs from 0 to 1
        // along it.
        EXPECT_FLOAT_EQ(static_cast<float>(j) / 3.0f, out[2 * j].v);
        EXPECT_FLOAT_EQ(static_cast<float>(j) / 3.0f, out[2 * j + 1].v);
        EXPECT_EQ(0xFFFFFFFFu, out[2 * j].color);
    }
}

TEST(SSparkEmitterTest, AYoungSparkReachesBackToItsStartAndAStepOfZeroIsAPoint)
{
    const SVector3 s{1.0f, 0.0f, 0.0f};
    const SVector3 v{0.0f, 4.0f, 0.0f};
    {
        TSparkPool young;
        // Age 0.3 less a step of 0.5 is already below 0, so apart from the first vertex at y = 4 x
        // 0.3 = 1.2 the rest fall on the start.
        young.One(3, 0.5f, s, v, 0.3f, s);
        const std::vector<SParticleVertex> out = young.Vertices();
        ASSERT_EQ(6u, out.size());
        SparkExpectAt(SparkPath(s, v, SVector3::ZERO, 0.3f), out[0], "the present");
        for (size_t i = 1; i < out.size(); ++i)
            SparkExpectAt(s, out[i], "the start " + std::to_string(i));
    }
    {
        TSparkPool still;
        // With no step the time stays at 0.75, so all six vertices meet at y = 4 x 0.75 = 3.
        still.One(3, 0.0f, s, v, 0.75f, s);
        const std::vector<SParticleVertex> out = still.Vertices();
        ASSERT_EQ(6u, out.size());
        for (size_t i = 0; i < out.size(); ++i)
            SparkExpectAt(SparkPath(s, v, SVector3::ZERO, 0.75f), out[i], std::to_string(i));
    }
}

TEST(SSparkEmitterTest, SparksGoToBatchKindOneAndNeverToTheDistortionPass)
{
    TSparkPool pool;
    pool.One(4, 0.1f, SVector3::ZERO, SVector3::UNIT_X, 1.0f, SVector3::ZERO);
    pool.Emitter->AlphaOnlyFades = 1;
    pool.Batches[1].SetBatching(1);
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    // Counts sparks, not segments: one live spark with four segments gives 1.
    EXPECT_EQ(1u, pool.Emitter->BatchCount);
    ASSERT_EQ(1u, pool.Batches[1].GetRecordCount());
    EXPECT_EQ(1u, pool.Batches[1].GetRecord(0).kind);
    EXPECT_TRUE(pool.Host.DistortEmitters.empty());
    EXPECT_EQ(0u, pool.Emitter->GetBatchIndexCount());
    pool.Batches[1].SetBatching(0);
}

TEST(SSparkEmitterTest, ADirectDrawIsALineListOfSegmentsTimesSparks)
{
    TSparkPool pool;
    pool.One(4, 0.1f, SVector3::ZERO, SVector3::UNIT_X, 1.0f, SVector3::ZERO);
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_EQ(std::vector<std::string>({"SetVertexFormat 1 stream"}), ri.Of("SetVertexFormat"));
    // The 4 is the number of lines, 1 spark x 4 segments.
    EXPECT_EQ(std::vector<std::string>({"DrawPrimitive 1 0 4 0 0 0"}), ri.Of("DrawPrimitive"));
    EXPECT_EQ(std::vector<std::string>({"SetIndexStream none"}), ri.Of("SetIndexStream"));
    EXPECT_EQ(2u, pool.Emitter->Stream.GetRevision());
    for (const char* slot : {"SetVertexFormat", "SetMaterial"})
    {
        TSceneRenderInterface failing;
        failing.FailingSlots = {slot};
        pool.Emitter->SubmitBatch(&failing, &pool.View);
        EXPECT_TRUE(failing.Of("DrawPrimitive").empty()) << slot;
    }
    TSceneRenderInterface again;
    // Render draws what the last submission counted, without submitting again; its second
    // argument, 3, comes back in the SetVertexStream call.
    pool.Emitter->Render(&again, 3, 0);
    EXPECT_EQ(std::vector<std::string>({"SetVertexStream 1 3 stream"}),
              again.Of("SetVertexStream"));
    EXPECT_EQ(std::vector<std::string>({"DrawPrimitive 1 0 4 0 0 0"}), again.Of("DrawPrimitive"));
}

TEST(SSparkEmitterTest, NoLiveSparkSubmitsNothing)
{
    TSparkPool pool;
    pool.One(4, 0.1f, SVector3::ZERO, SVector3::UNIT_X, 1.0f, SVector3::ZERO);
    pool.Emitter->Particles[0].flags = 0;
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_EQ(0u, pool.Emitter->BatchCount);
    EXPECT_EQ(0u, pool.Emitter->GetBatchVertexCount());
    EXPECT_TRUE(ri.Calls.empty());
}

TEST(SSparkEmitterTest, AtADensityAbove100EverySlotOfThePoolHasItsRecord)
{
    TSparkPool pool;
    // At 200 percent the pool may hold 3 x 2 = 6 slots, so Start(6) is not cut back to 3.
    pool.Host.CurrentRow().ParticleDensity = 200;
    pool.Emitter->MaxParticleCount = 3;
    pool.Emitter->Start(6);
    ASSERT_EQ(6u, pool.Emitter->Particles.size());
    EXPECT_EQ(6u, pool.Emitter->GetSparks().size());
    SParticle& last = pool.Emitter->Particles[5];
    last.flags = SParticle::ALIVE;
    last.position = {1.0f, 2.0f, 3.0f};
    // Slot 5 is the last one; with records sized by MaxParticleCount there would be three and this
    // would write past them.
    pool.Emitter->OnParticleSpawned(5);
    EXPECT_EQ(2.0f, pool.Emitter->GetSparks()[5].start.y);
}

TEST(SSparkEmitterTest, TheBodyCarriesTheSixBoundsAfterTheBase)
{
    TObjectPtr<SSparkEmitter> from = TCreate<SSparkEmitter>("SSparkEmitter");
    // Six different values, so two swapped fields would show in the bytes.
    from->SegmentBoundA = 1.5f;
    from->SegmentBoundB = 2.5f;
    from->SpareBoundA = 3.5f;
    from->SpareBoundB = 4.5f;
    from->StepBoundA = 5.5f;
    from->StepBoundB = 6.5f;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.F32(1.5f).F32(2.5f).F32(3.5f).F32(4.5f).F32(5.5f).F32(6.5f);
    ASSERT_GE(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SSparkEmitter> to = TCreate<SSparkEmitter>("SSparkEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(3.5f, to->SpareBoundA);
    TObjectPtr<SSparkEmitter> copy = TCreate<SSparkEmitter>("SSparkEmitter");
    ASSERT_EQ(1, from->CopyTo(copy.get()));
    EXPECT_EQ(6.5f, copy->StepBoundB);
    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    EXPECT_EQ(0, from->CopyTo(plain.get()));
}
