// The ring emitter: its counts, the ring and band geometry, the inner radius rules, the turn
// to the viewer, its space and its indices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/emitter/SRingEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Builds small sets of particles, lets the ring emitter turn them into strips of vertices and
// indices, and compares these with numbers worked out by hand. A null render interface passed to
// SubmitBatch keeps the work off any device; the counts and fills read afterwards describe that
// batch, so a changed setting needs a new SubmitBatch before its effect is read. Vertices runs
// submit, count and fill in that order for the geometry tests. The inner radius, transform and
// archive tests call the emitter directly, without a batch.
struct TRingPool : TParticlePool<SRingEmitter>
{
    TRingPool() : TParticlePool<SRingEmitter>(TCreate<SRingEmitter>("SRingEmitter")) {}

    std::vector<SParticleVertex> Vertices()
    {
        Emitter->SubmitBatch(nullptr, &View);
        std::vector<SParticleVertex> v(Emitter->GetBatchVertexCount());
        // A vertex takes 24 bytes, and the fill must report as many bytes as the buffer holds;
        // another total would mean that the count and the fill disagree about the batch.
        EXPECT_EQ(v.size() * 24,
                  Emitter->FillBatchVertices(v.data(), static_cast<uint32_t>(v.size() * 24)));
        return v;
    }
};

SVector3 RingAt(const SParticleVertex& v)
{
    return {v.x, v.y, v.z};
}

// The tolerance is absolute and applies per component, which leaves room for rounded sines and
// cosines at radii of a few units. `what` tells the loop passes apart when a check fails.
void RingExpectNear(const SVector3& expected, const SVector3& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 2e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 2e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 2e-3f) << what;
}
} // namespace

TEST(SRingEmitterTest, CountsFollowTheShapeAndTheSegments)
{
    TRingPool pool;
    // Three of the four slots are live, and the dead one adds nothing. Five segments need six
    // pairs, as the last pair closes the ring: one strip per ring gives 3 x 6 x 2 = 36 vertices
    // and 3 x 5 x 6 = 90 indices, two strips give twice that, and shape 3 gives an empty batch.
    pool.Fill(4, {0, 2, 3});
    pool.Emitter->Segments = 5;
    const struct
    {
        uint32_t shape, vertices, indices;
    } cases[] = {{0, 3 * 6 * 2, 3 * 5 * 6},
                 {1, 3 * 6 * 4, 3 * 5 * 12},
                 {2, 3 * 6 * 2, 3 * 5 * 6},
                 {3, 0, 0}};
    for (const auto& c : cases)
    {
        pool.Emitter->RingShape = c.shape;
        pool.Emitter->SubmitBatch(nullptr, &pool.View);
        EXPECT_EQ(c.vertices, pool.Emitter->GetBatchVertexCount()) << c.shape;
        EXPECT_EQ(c.indices, pool.Emitter->GetBatchIndexCount()) << c.shape;
        EXPECT_EQ(c.vertices * 24, pool.Emitter->GetBatchVertexDataSize()) << c.shape;
    }
}

TEST(SRingEmitterTest, AFlatRingAndItsBandAroundTheParticle)
{
    TRingPool pool;
    pool.Fill(1, {0});
    SParticle& p = pool.Emitter->Particles[0];
    p.position = {5.0f, 0.0f, 0.0f};
    // The x size is the outer radius. With the thickness of 1 taken off, 2 leaves an inner radius
    // of 1 and a middle radius of 1.5, where the band stands.
    p.size = {2.0f, 0.0f, 0.0f};
    pool.Emitter->Segments = 4;
    pool.Emitter->Thickness = 1.0f; // inner radius 1
    pool.Emitter->RingShape = SRingEmitter::SHAPE_FLAT_AND_BAND;
    const std::vector<SParticleVertex> v = pool.Vertices();
    // Four segments make five pairs, so a strip has 10 vertices: 0 to 9 are the flat ring, 10 to
    // 19 the band.
    ASSERT_EQ(20u, v.size());
    // Flat strip: outer then inner at each of the five angles 0, 90, 180, 270, 360 degrees.
    const float c[5] = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    const float s[5] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    for (int j = 0; j < 5; ++j)
    {
        const std::string at = std::to_string(j);
        // Angles run from +x towards +z: at j = 1 the outer vertex is (5, 0, 2).
        RingExpectNear({5.0f + 2.0f * c[j], 0.0f, 2.0f * s[j]}, RingAt(v[2 * j]), "outer " + at);
        RingExpectNear({5.0f + c[j], 0.0f, s[j]}, RingAt(v[2 * j + 1]), "inner " + at);
        // The fifth pair lies on the first but has u = 1 instead of 0, so the texture runs once
        // round the ring without a jump back in the last segment.
        EXPECT_FLOAT_EQ(static_cast<float>(j) / 4.0f, v[2 * j].u);
        EXPECT_EQ(0.0f, v[2 * j].v);
        EXPECT_EQ(1.0f, v[2 * j + 1].v);
        // The band: at the middle radius, half the thickness up and down.
        RingExpectNear({5.0f + 1.5f * c[j], 0.5f, 1.5f * s[j]}, RingAt(v[10 + 2 * j]),
                       "band top " + at);
        RingExpectNear({5.0f + 1.5f * c[j], -0.5f, 1.5f * s[j]}, RingAt(v[11 + 2 * j]),
                       "band bottom " + at);
    }
}

// Mode 0 subtracts the thickness from the size and stops at 0: 4 - 1.5 = 2.5, while 4 - 9 gives 0.
// Mode 1 takes the fraction off the size, 4 x (1 - 0.25) = 3. Mode 2 scales the base size, 10 x
// 0.5 = 5, and is not held below the current outer radius of 4. Mode 7 acts as mode 0.
TEST(SRingEmitterTest, InnerRadiusRules)
{
    TObjectPtr<SRingEmitter> e = TCreate<SRingEmitter>("SRingEmitter");
    SParticle p;
    p.size = {4.0f, 0.0f, 0.0f};
    p.baseSize = {10.0f, 0.0f, 0.0f};
    e->Thickness = 1.5f;
    e->InnerFraction = 0.25f;
    e->InnerFactor = 0.5f;
    const struct
    {
        uint32_t mode;
        float thickness, inner;
    } cases[] = {{0, 1.5f, 2.5f}, {0, 4.0f, 0.0f}, {0, 9.0f, 0.0f},
                 {1, 1.5f, 3.0f}, {2, 1.5f, 5.0f}, {7, 1.5f, 2.5f}};
    for (const auto& c : cases)
    {
        e->InnerRadiusMode = c.mode;
        e->Thickness = c.thickness;
        EXPECT_FLOAT_EQ(c.inner, e->InnerRadius(p)) << c.mode << " " << c.thickness;
    }
}

TEST(SRingEmitterTest, FacingTheViewerOnlyTheXRotationSpinsTheRing)
{
    TRingPool pool;
    pool.Fill(1, {0});
    SRingEmitter& e = *pool.Emitter;
    e.FaceCamera = 1;
    SParticle p;
    for (const SVector3& toViewer :
         {SVector3{0.0f, 0.0f, 1.0f}, SVector3{1.0f, 1.0f, 0.0f}.Normalised(),
          SVector3{-0.3f, -0.9f, 0.2f}.Normalised()})
    {
        p.startRotation = {0.0f, 0.0f, 0.0f};
        // The particle is reused between passes, so this also clears the x rotation of 1 that the
        // previous pass left behind.
        p.rotation = {0.0f, 0.7f, -1.1f}; // yaw and roll: no effect
        const SMatrix4 m = e.RingTransform(p, toViewer);
        // The ring's axis (its local y) points at the viewer.
        RingExpectNear(toViewer, {m.m[4], m.m[5], m.m[6]}, "axis");
        const SMatrix4 still = e.RingTransform(SParticle{}, toViewer);
        RingExpectNear({still.m[0], still.m[1], still.m[2]}, {m.m[0], m.m[1], m.m[2]}, "unspun");
        p.rotation.x = 1.0f;
        const SMatrix4 spun = e.RingTransform(p, toViewer);
        const SVector3 before{still.m[0], still.m[1], still.m[2]};
        const SVector3 after{spun.m[0], spun.m[1], spun.m[2]};
        // The cosine fixes the angle at one radian but not its sense; together with the next check
        // it shows that the turn stays in the ring's plane.
        EXPECT_NEAR(std::cos(1.0f), before.Dot(after), 2e-3f) << "turned about the axis";
        EXPECT_NEAR(0.0f, after.Dot(toViewer), 2e-3f) << "in the ring's plane";
    }
}

TEST(SRingEmitterTest, WorldRingsIgnoreTheOwnerAndLocalRingsFollowIt)
{
    for (uint32_t space : {0u, 1u})
    {
        TRingPool pool;
        pool.Fill(1, {0});
        pool.Effect->SetPosition({100.0f, 0.0f, 0.0f}, 0);
        pool.Emitter->Space = space;
        pool.Emitter->Segments = 4;
        pool.Emitter->Particles[0].position = SVector3::ZERO;
        pool.Emitter->Particles[0].size = {1.0f, 0.0f, 0.0f};
        const std::vector<SParticleVertex> v = pool.Vertices();
        ASSERT_EQ(10u, v.size());
        // Vertex 0 is the outer one at angle 0, so a radius of 1 puts it at x = 1; in space 1 the
        // owner's 100 is added.
        RingExpectNear({space == 1 ? 101.0f : 1.0f, 0.0f, 0.0f}, RingAt(v[0]),
                       std::to_string(space));
    }
}

TEST(SRingEmitterTest, EachStripOfEachRingStartsAtItsOwnPairs)
{
    TRingPool pool;
    pool.Fill(2, {0, 1});
    pool.Emitter->Segments = 3;
    pool.Emitter->RingShape = SRingEmitter::SHAPE_FLAT_AND_BAND;
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    ASSERT_EQ(2u * 3 * 2 * 6, pool.Emitter->GetBatchIndexCount());
    // The argument is the vertex number at which the next index fill starts.
    pool.Emitter->SetBatchOwner(100);
    std::vector<uint16_t> indices(pool.Emitter->GetBatchIndexCount());
    ASSERT_EQ(indices.size() * 2, pool.Emitter->FillBatchIndices(
                                      indices.data(), static_cast<uint32_t>(indices.size() * 2)));
    // Strip s of ring r starts at 100 + 2 x 4 x (2 r + s); one quad per segment.
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t s = 0; s < 2; ++s)
        {
            // Three segments make four pairs, or 8 vertices per strip. The second strip of the
            // second ring thus starts at 100 + 8 x 3 = 124, and its indices at 3 x 18 = 54.
            const uint16_t b = static_cast<uint16_t>(100 + 8 * (2 * r + s));
            const size_t at = (2 * r + s) * 3 * 6;
            EXPECT_EQ(std::vector<uint16_t>({b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1),
                                             uint16_t(b + 2), uint16_t(b + 3)}),
                      std::vector<uint16_t>(indices.begin() + at, indices.begin() + at + 6))
                << r << " " << s;
        }
    std::vector<uint16_t> again(indices.size());
    pool.Emitter->FillBatchIndices(again.data(), static_cast<uint32_t>(again.size() * 2));
    EXPECT_EQ(0u, again[0]) << "the base is used once";
}

TEST(SRingEmitterTest, TheBodyReadsSegmentsBelowOneAsOne)
{
    TObjectPtr<SRingEmitter> from = TCreate<SRingEmitter>("SRingEmitter");
    from->InnerRadiusMode = 2;
    from->RingShape = 1;
    from->Segments = -4;
    from->Thickness = 3.5f;
    from->InnerFraction = 0.5f;
    from->InnerFactor = 0.75f;
    from->FaceCamera = 1;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.U32(2).U32(1).I32(-4).F32(3.5f).F32(0.5f).F32(0.75f).U32(1);
    // Without this guard the subtraction below could wrap round and send substr past the end.
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    // The ring's seven values are the last 28 bytes, after what the base class writes. The -4 is
    // stored as it is; it becomes 1 on reading.
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SRingEmitter> to = TCreate<SRingEmitter>("SRingEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(1, to->Segments);
    EXPECT_EQ(0.75f, to->InnerFactor);
    EXPECT_EQ(1u, to->FaceCamera);
    TObjectPtr<SRingEmitter> copy = TCreate<SRingEmitter>("SRingEmitter");
    ASSERT_EQ(1, to->CopyTo(copy.get()));
    EXPECT_EQ(1u, copy->RingShape);
    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    // A plain particle emitter has no ring settings to receive, so the copy is refused with 0.
    EXPECT_EQ(0, to->CopyTo(plain.get()));
}
