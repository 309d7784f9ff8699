// The circle emitter: the radial wipe's fan, its counts and indices, and the progress run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/emitter/SCircleSmipleEmitter.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Checks a radial wipe drawn as a triangle fan: the wipe angle decides how many vertices the fan
// needs, and its indices, positions and texture coordinates follow. Progress sets that angle as a
// share of a full turn, and it moves by the emitter's own run, by SetProgress, or through the
// effect for circles driven from outside. The geometry tests set WipeAngle directly and do not
// call Update, which would replace it with the angle of the progress. The remaining tests cover
// the saved body, copying and the colour curve.
constexpr float CIRCLE_TEST_PI = 3.14159265f;

struct TCirclePool : TParticlePool<SCircleSmipleEmitter>
{
    TCirclePool()
        : TParticlePool<SCircleSmipleEmitter>(TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter"))
    {
    }

    // One particle at the origin, `w` wide and `h` high in particle size (a 2w x 2h quad).
    void One(float w, float h)
    {
        Fill(1, {0});
        Emitter->Particles[0].size = {w, h, 0.0f};
        Emitter->Particles[0].lifetime = 1.0f;
    }

    // Submits first, so that the counts belong to the angle set just before. A vertex takes 96
    // bytes, which gives both the buffer's size and the expected result.
    std::vector<SSimpleVertex> Vertices()
    {
        Emitter->SubmitBatch(nullptr, &View);
        std::vector<SSimpleVertex> v(Emitter->GetBatchVertexCount());
        EXPECT_EQ(v.size() * 96,
                  Emitter->FillBatchVertices(v.data(), static_cast<uint32_t>(v.size() * 96)));
        return v;
    }
};

SVector3 FanAt(const SSimpleVertex& v)
{
    return {v.position[0], v.position[1], v.position[2]};
}
} // namespace

TEST(SCircleSmipleEmitterTest, TheWipeAngleChoosesTheFanSize)
{
    TObjectPtr<SCircleSmipleEmitter> e = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(&SSimpleEmitter::s_runtime));
    // A fan needs the centre, the top edge's middle and the hand, plus one vertex for each corner
    // the hand has reached. Half a turn passes two corners, so n = 3 + 2 = 5. A quarter of pi lies
    // right on the first corner, which already counts.
    const struct
    {
        float angle;
        uint32_t n;
    } cases[] = {{0.0f, 3},
                 {CIRCLE_TEST_PI * 0.25f, 4},
                 {CIRCLE_TEST_PI, 5},
                 {CIRCLE_TEST_PI * 1.5f, 6},
                 {2.0f * CIRCLE_TEST_PI, 7}};
    for (const auto& c : cases)
    {
        e->WipeAngle = c.angle;
        EXPECT_EQ(2 * c.n, e->GetVertexCount(2, 5)) << c.angle << ": extra quads ignored";
        // A fan of n vertices has n - 2 triangles.
        EXPECT_EQ(2 * 3 * (c.n - 2), e->GetIndexCount(2, 5)) << c.angle;
    }
}

TEST(SCircleSmipleEmitterTest, FanIndicesFollowTheDirection)
{
    TObjectPtr<SCircleSmipleEmitter> e = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    e->WipeAngle = CIRCLE_TEST_PI; // five vertices
    // Two fans x 3 triangles x 3 indices.
    std::vector<uint16_t> out(18);
    uint32_t base = 10;
    EXPECT_EQ(1, e->FillIndices(out.data(), 2, 0, &base));
    // The call uses the base of 10 and then sets it to 0, so the second fill below starts at
    // vertex 0. The second fan starts at 15, five vertices after the first.
    EXPECT_EQ(0u, base);
    EXPECT_EQ(std::vector<uint16_t>(
                  {10, 11, 12, 10, 12, 13, 10, 13, 14, 15, 16, 17, 15, 17, 18, 15, 18, 19}),
              out);
    // The other direction mirrors the fan, so the last two indices of a triangle change places and
    // it still faces the same way.
    e->Direction = 0;
    EXPECT_EQ(1, e->FillIndices(out.data(), 1, 0, &base));
    EXPECT_EQ(std::vector<uint16_t>({0, 2, 1, 0, 3, 2, 0, 4, 3}),
              std::vector<uint16_t>(out.begin(), out.begin() + 9));
}

TEST(SCircleSmipleEmitterTest, TheHandReachesEachCornerAtItsSectorBoundary)
{
    // A 4 wide, 2 high quad centred on the origin: corners at x = +-2, y = +-1.
    for (uint32_t direction : {1u, 0u})
    {
        // The anticlockwise wipe is the clockwise one mirrored in x, so one table serves both.
        const float side = direction != 0 ? 1.0f : -1.0f;
        const struct
        {
            float angle;
            float x, y;
        } cases[] = {{CIRCLE_TEST_PI * 0.25f, 2.0f * side, 1.0f},
                     {CIRCLE_TEST_PI * 0.75f, 2.0f * side, -1.0f},
                     {CIRCLE_TEST_PI * 1.25f, -2.0f * side, -1.0f},
                     {CIRCLE_TEST_PI * 1.75f, -2.0f * side, 1.0f},
                     {CIRCLE_TEST_PI * 2.0f, 0.0f, 1.0f},
                     {CIRCLE_TEST_PI * 0.5f, 2.0f * side, 0.0f}};
        for (const auto& c : cases)
        {
            TCirclePool pool;
            // The quad is twice as wide as it is high, yet the hand reaches the corner (2, 1) at
            // pi / 4. The angle is thus measured as on a square and stretched to the quad; a true
            // angle from the top would be about 63 degrees there.
            pool.One(2.0f, 1.0f);
            pool.Emitter->Direction = direction;
            pool.Emitter->WipeAngle = c.angle;
            const std::vector<SSimpleVertex> v = pool.Vertices();
            ASSERT_GE(v.size(), 4u);
            EXPECT_NEAR(0.0f, FanAt(v[0]).x, 1e-5f);
            EXPECT_NEAR(0.0f, FanAt(v[0]).y, 1e-5f);
            EXPECT_NEAR(1.0f, FanAt(v[1]).y, 1e-5f) << "the top edge's middle";
            // The hand is the last vertex of the fan, whatever the number of corners before it.
            EXPECT_NEAR(c.x, FanAt(v.back()).x, 1e-3f) << c.angle << " direction " << direction;
            EXPECT_NEAR(c.y, FanAt(v.back()).y, 1e-3f) << c.angle << " direction " << direction;
        }
    }
}

TEST(SCircleSmipleEmitterTest, AFullTurnCoversTheQuadWithTheTextureMap)
{
    TCirclePool pool;
    pool.One(1.0f, 1.0f);
    pool.Emitter->WipeAngle = 2.0f * CIRCLE_TEST_PI;
    const std::vector<SSimpleVertex> v = pool.Vertices();
    ASSERT_EQ(7u, v.size());
    EXPECT_NEAR(0.5f, v[0].uv0[0], 1e-6f);
    EXPECT_NEAR(0.5f, v[0].uv0[1], 1e-6f);
    // The top +B corner: u at the right, v at the top row.
    EXPECT_NEAR(1.0f, v[2].uv0[0], 1e-6f);
    EXPECT_NEAR(0.0f, v[2].uv0[1], 1e-6f);
    // After a full turn the hand is back at the top edge's middle, so it has that point's texture
    // coordinates.
    EXPECT_NEAR(0.5f, v[6].uv0[0], 1e-4f);
    EXPECT_NEAR(0.0f, v[6].uv0[1], 1e-6f);
}

TEST(SCircleSmipleEmitterTest, AQuadOfNoSizeGivesFiniteVerticesAtItsCentre)
{
    TCirclePool pool;
    // Dividing by the width or height would give undefined values here, and those fail the
    // comparison with 0.
    pool.One(0.0f, 0.0f);
    pool.Emitter->WipeAngle = CIRCLE_TEST_PI * 0.6f;
    for (const SSimpleVertex& v : pool.Vertices())
        for (float f : v.position)
            EXPECT_EQ(0.0f, f);
}

TEST(SCircleSmipleEmitterTest, TheAutomaticRun)
{
    struct Case
    {
        const char* name;
        float start, runTime;
        uint32_t accelerated, outside;
        float afterHalf, afterAll;
    };
    const Case cases[] = {
        {"linear", 0.0f, 1.0f, 0, 0, 0.5f, 1.0f},
        {"accelerated, symmetric", 0.0f, 1.0f, 1, 0, 0.5f, 1.0f},
        {"from 0.5", 0.5f, 2.0f, 0, 0, 0.75f, 1.0f},
        {"start at 1: no run", 1.0f, 1.0f, 0, 0, 1.0f, 1.0f},
        {"run time 0: no run", 0.2f, 0.0f, 0, 0, 0.2f, 0.2f},
        {"driven from outside", 0.3f, 1.0f, 0, 1, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        TObjectPtr<SCircleSmipleEmitter> e = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
        e->StartProgress = c.start;
        e->RunTime = c.runTime;
        e->Accelerated = c.accelerated;
        e->DrivenFromOutside = c.outside;
        // Takes Progress from StartProgress and sets up the run, so the fields above have to be
        // set first.
        e->Reset();
        e->Disabled = 1; // the progress runs on while disabled
        // Two quarters of the run time bring the run to its half: from 0.5 over 2 seconds, one
        // second gives 0.5 + 0.5 / 2 = 0.75. A run time of 0 is replaced by 1 so that time still
        // passes.
        e->Update(0.25f * (c.runTime > 0.0f ? c.runTime : 1.0f));
        e->Update(0.25f * (c.runTime > 0.0f ? c.runTime : 1.0f));
        EXPECT_NEAR(c.afterHalf, e->Progress, 1e-5f) << c.name;
        // Far past the end of the run, to show that the progress stops at 1.
        e->Update(10.0f);
        EXPECT_NEAR(c.afterAll, e->Progress, 1e-5f) << c.name;
        EXPECT_NEAR(c.afterAll * 6.2831855f, e->WipeAngle, 1e-5f) << c.name;
    }
}

TEST(SCircleSmipleEmitterTest, SetProgressRunsLinearlyOrJumps)
{
    TObjectPtr<SCircleSmipleEmitter> e = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    // Keeps the automatic run out, so the progress moves only through SetProgress.
    e->DrivenFromOutside = 1;
    e->StartProgress = 0.1f;
    e->Reset();
    // The time is in milliseconds while Update takes seconds: 0.4 in 0.5 s is 0.8 a second, so
    // 0.25 s adds 0.2 to the 0.1.
    e->SetProgress(500, 0.5f);
    e->Update(0.25f);
    EXPECT_NEAR(0.3f, e->Progress, 1e-5f) << "0.8 a second";
    e->Update(1.0f);
    EXPECT_NEAR(0.5f, e->Progress, 1e-5f);
    // A time of 0 sets the value at once, without an update, and leaves no run behind to move it
    // later.
    e->SetProgress(0, 0.9f);
    EXPECT_EQ(0.9f, e->Progress);
    e->Update(0.1f);
    EXPECT_EQ(0.9f, e->Progress);
}

TEST(SCircleSmipleEmitterTest, TheBodyCarriesTheColourFlagFrom355)
{
    TSceneHost host;
    TObjectPtr<SCircleSmipleEmitter> from = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    from->Direction = 0;
    from->DrivenFromOutside = 1;
    from->RunTime = 2.5f;
    from->Accelerated = 1;
    from->StartProgress = 0.25f;
    from->ColorFollowsProgress = 1;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.U32(0).U32(1).F32(2.5f).U32(1).F32(0.25f).U32(1);
    // The circle's own settings end the body, so comparing the end leaves the common part out.
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));

    TObjectPtr<SCircleSmipleEmitter> to = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(2.5f, to->RunTime);
    EXPECT_EQ(1u, to->ColorFollowsProgress);

    // Without the flag's four bytes a 354 body ends after the start progress.
    TObjectPtr<SCircleSmipleEmitter> old = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    TReadArchive in354(bytes.substr(0, bytes.size() - 4), 366);
    old->Serialize(*in354);
    EXPECT_EQ(0.25f, old->StartProgress);
}

TEST(SCircleSmipleEmitterTest, CopiesReportATargetOfAnotherKind)
{
    TObjectPtr<SCircleSmipleEmitter> from = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    from->RunTime = 3.0f;
    from->ColorFollowsProgress = 1;
    TObjectPtr<SCircleSmipleEmitter> to = TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    EXPECT_EQ(1, from->CopyTo(to.get()));
    EXPECT_EQ(3.0f, to->RunTime);
    EXPECT_EQ(1u, to->ColorFollowsProgress);
    TObjectPtr<SSimpleEmitter> simple = TCreate<SSimpleEmitter>("SSimpleEmitter");
    // Even the class the circle derives from is refused: the result is 1 only for another circle.
    EXPECT_EQ(0, from->CopyTo(simple.get()));
    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    EXPECT_EQ(0, from->CopyTo(plain.get()));
}

TEST(SCircleSmipleEmitterTest, TheEffectsProgressReachesCirclesDrivenFromOutside)
{
    TCirclePool pool;
    pool.Emitter->DrivenFromOutside = 1;
    TObjectPtr<SCircleSmipleEmitter> running =
        TCreate<SCircleSmipleEmitter>("SCircleSmipleEmitter");
    pool.Effect->AddEmitter(running.get());
    // The qualified name calls SGraphicObject's version directly and bypasses any override, which
    // is enough to make IsLoaded report true.
    pool.Effect->SGraphicObject::FileOverlapAsynComplete(nullptr, 1);
    ASSERT_NE(0, pool.Effect->IsLoaded());
    pool.Effect->SetProgress(0, 0.75f);
    EXPECT_EQ(0.75f, pool.Emitter->Progress);
    EXPECT_EQ(0.0f, running->Progress) << "a circle running by itself is left alone";
}

TEST(SCircleSmipleEmitterTest, TheColourCurveFollowsTheProgressWhenAsked)
{
    for (uint32_t follows : {0u, 1u})
    {
        TCirclePool pool;
        pool.One(1.0f, 1.0f);
        SCircleSmipleEmitter& e = *pool.Emitter;
        e.Particles[0].lifetime = 10.0f;
        // A white tint leaves the particle's colour equal to the value read from the curve.
        e.Particles[0].colorTint = {1.0f, 1.0f, 1.0f};
        e.ColorCurveOn = 1;
        SParticleColorScale black;
        black.red = black.green = black.blue = black.alpha = 0.0f;
        black.time = 1.0f;
        // The only key lies at time 1, so the curve falls from white at 0 to black: 0.1 s of a 10
        // s life reads 1 - 0.01 = 0.99.
        e.ColorCurve = {black};
        e.ColorFollowsProgress = follows;
        e.SetProgress(0, 0.5f); // stops the automatic run the pool's reset started
        e.Update(0.1f);
        // Life fraction 0.01 reads the curve near white; a progress of 0.5 half way to black.
        EXPECT_NEAR(follows != 0 ? 0.5f : 0.99f, e.Particles[0].color[0], 1e-4f) << follows;
    }
}
