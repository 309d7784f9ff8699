// The simple emitter: its quads, texture frames, indices and its submission.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/emitter/TBoneSkeletal.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Poses one or a few particles, lets the simple emitter build its quads, and checks corners,
// texture frames, indices, recorded draw calls and archive bytes against values worked out by
// hand. Most geometry tests go through One, which sets up a resting particle, and Vertices, which
// submits without a render interface and then fills a buffer sized from the batch count. The batch
// is rebuilt on each submit, so settings are changed first and the vertices read after. Bone tests
// also hang a skeletal owner on the pool's effect and detach it at the end.
struct TSimplePool : TParticlePool<SSimpleEmitter>
{
    TSimplePool() : TParticlePool<SSimpleEmitter>(TCreate<SSimpleEmitter>("SSimpleEmitter")) {}

    // One live particle in slot 0 at `p`, 1 wide and 2 high (a 2 x 4 quad).
    void One(const SVector3& p)
    {
        Fill(1, {0});
        SParticle& particle = Emitter->Particles[0];
        particle.position = p;
        particle.previousPosition = p;
        particle.size = {1.0f, 2.0f, 0.0f};
        particle.lifetime = 1.0f;
    }

    std::vector<SSimpleVertex> Vertices()
    {
        Emitter->SubmitBatch(nullptr, &View);
        std::vector<SSimpleVertex> v(Emitter->GetBatchVertexCount());
        EXPECT_EQ(v.size() * sizeof(SSimpleVertex),
                  Emitter->FillBatchVertices(v.data(), static_cast<uint32_t>(v.size() * 96)));
        return v;
    }
};

SVector3 At(const SSimpleVertex& v)
{
    return {v.position[0], v.position[1], v.position[2]};
}

// A NaN fails these checks too, so they also catch a direction that was normalised from zero
// length.
void ExpectNear(const SVector3& expected, const SVector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}
} // namespace

TEST(SSimpleEmitterTest, RegistrationAndTheEightElementLayout)
{
    TObjectPtr<SSimpleEmitter> e = TCreate<SSimpleEmitter>("SSimpleEmitter");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(&SParticleEmitter::s_runtime));
    EXPECT_EQ(96u, e->GetBatchVertexStride());
    int32_t records[40];
    ASSERT_EQ(8, e->GetBatchVertexDecl(records));
    // Each record has five integers, of which fields 0, 1 and 4 are compared; the offsets are
    // covered by the offsetof checks below.
    const std::vector<int32_t> expected = {2, 0, 0, 3, 0,  1, 3, 0, 2, 3, 0, 3,
                                           3, 0, 4, 9, 10, 0, 1, 5, 0, 1, 5, 1};
    std::vector<int32_t> actual;
    for (int i = 0; i < 8; ++i)
        actual.insert(actual.end(), {records[i * 5], records[i * 5 + 1], records[i * 5 + 4]});
    EXPECT_EQ(expected, actual);
    // A particle has 1 + extra quads, each with 4 vertices and 6 indices: 3 x 2 x 4 = 24 and 3 x 2
    // x 6 = 36.
    EXPECT_EQ(12u, e->GetVertexCount(3, 0));
    EXPECT_EQ(24u, e->GetVertexCount(3, 1));
    EXPECT_EQ(36u, e->GetIndexCount(3, 1));
    // The members leave no gaps: 12 bytes of position, 64 of transform, 4 of colour and two 8-byte
    // texture coordinates add up to the stride of 96.
    EXPECT_EQ(offsetof(SSimpleVertex, transform), 12u);
    EXPECT_EQ(offsetof(SSimpleVertex, color), 76u);
    EXPECT_EQ(offsetof(SSimpleVertex, uv0), 80u);
    EXPECT_EQ(offsetof(SSimpleVertex, uv1), 88u);
}

TEST(SSimpleEmitterTest, ACameraFacingQuadHasItsCornersAndFrameInOrder)
{
    TSimplePool pool;
    pool.One({10.0f, 20.0f, 30.0f});
    // This offset must not show up in the vertex positions; it travels in the transform instead.
    pool.Emitter->EmitterPosition = {1.0f, 2.0f, 3.0f};
    const std::vector<SSimpleVertex> v = pool.Vertices();
    ASSERT_EQ(4u, v.size());
    // A = (0, 4, 0), B = (2, 0, 0), anchors in the middle.
    const SVector3 c{9.0f, 18.0f, 30.0f};
    // The first corner is the particle less half the quad: (10 - 1, 20 - 2, 30) = (9, 18, 30).
    ExpectNear(c, At(v[0]), "c");
    ExpectNear(c + SVector3{2.0f, 0.0f, 0.0f}, At(v[1]), "c + B");
    ExpectNear(c + SVector3{0.0f, 4.0f, 0.0f}, At(v[2]), "c + A");
    ExpectNear(c + SVector3{2.0f, 4.0f, 0.0f}, At(v[3]), "c + A + B");
    // The v coordinate is 1 along the bottom edge and 0 along the top, so the image stands
    // upright.
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(uv[i][0], v[i].uv0[0]);
        EXPECT_EQ(uv[i][1], v[i].uv0[1]);
        // Not transformed on the CPU: the shader gets F, the same in every vertex.
        EXPECT_EQ(0, std::memcmp(v[0].transform, v[i].transform, sizeof(v[i].transform)));
        EXPECT_EQ(0xFFFFFFFFu, v[i].color);
    }
    // Elements 12 to 14 hold the translation. Applied to the first corner it gives (9 + 1, 18 + 2,
    // 30 + 3) = (10, 20, 33).
    EXPECT_EQ(1.0f, v[0].transform[12]);
    EXPECT_EQ(2.0f, v[0].transform[13]);
    EXPECT_EQ(3.0f, v[0].transform[14]);
    EXPECT_EQ(1.0f, v[0].transform[15]);
}

TEST(SSimpleEmitterTest, AnExtraQuadIsTurnedAboutTheHeightAxis)
{
    TSimplePool pool;
    pool.One({0.0f, 0.0f, 0.0f});
    pool.Emitter->ExtraQuads = 1;
    const std::vector<SSimpleVertex> v = pool.Vertices();
    ASSERT_EQ(8u, v.size());
    EXPECT_EQ(12u, pool.Emitter->GetBatchIndexCount());
    // B = (2, 0, 0) turned by 1.57 about y lies along -z.
    const SVector3 b = At(v[5]) - At(v[4]);
    // 1.57 is a little short of a quarter turn, which leaves x at 2 cos 1.57 = 0.0016; a tolerance
    // of 1e-5 would fail here.
    EXPECT_NEAR(0.0f, b.x, 2e-3f);
    EXPECT_NEAR(-2.0f, b.z, 1e-3f);
    ExpectNear(SVector3{0.0f, 4.0f, 0.0f}, At(v[6]) - At(v[4]), "A unchanged");
}

TEST(SSimpleEmitterTest, QuadIndicesStartAtTheBaseVertexOnce)
{
    TSimplePool pool;
    // Slot 1 is dead, yet the second quad starts at 104, not 108: vertices are packed by live
    // particle, not by slot.
    pool.Fill(3, {0, 2});
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    pool.Emitter->SetBatchOwner(100);
    std::vector<uint16_t> indices(12);
    ASSERT_EQ(24u, pool.Emitter->FillBatchIndices(indices.data(), 24));
    EXPECT_EQ(std::vector<uint16_t>({100, 102, 101, 101, 102, 103, 104, 106, 105, 105, 106, 107}),
              indices);
    // The first fill used up the base of 100, so this one counts from 0. A caller that places
    // batches behind each other in one buffer has to set the base before each fill.
    pool.Emitter->FillBatchIndices(indices.data(), 24);
    EXPECT_EQ(0u, indices[0]) << "the base vertex is used once";
    // Twelve 16-bit indices need 24 bytes; a shorter buffer gets a return of 0 rather than part of
    // the batch.
    EXPECT_EQ(0u, pool.Emitter->FillBatchIndices(indices.data(), 22)) << "too small";
}

TEST(SSimpleEmitterTest, TextureFrames)
{
    struct Case
    {
        const char* name;
        int32_t columns, rows, lastFrame;
        uint32_t blend, reverse;
        float age;
        float rect[4];   // umin, vmin, umax, vmax of the first rectangle
        float second[4]; // of the second
        uint32_t alpha;  // the packed alpha byte
    };
    // The frame is the life fraction times the frame count, rounded down. 0.9 x 3 = 2.7 gives
    // frame 2, whose u starts at 2/3. 0.375 x 4 = 1.5 gives frame 1 blended with frame 2, and the
    // half step becomes alpha 127, from 127.5. Reversed, 0.1 x 4 gives frame 0 counted from the
    // end, so frame 3. On the 2 x 2 grid 0.6 x 4 = 2.4 gives frame 2, the first of the second row.
    const Case cases[] = {
        {"last of 3 columns capped at 1",
         3,
         1,
         0,
         0,
         0,
         0.9f,
         {2.0f / 3, 0, 1, 1},
         {0, 0, 1, 1},
         255},
        {"blend: next frame and alpha",
         4,
         1,
         0,
         1,
         0,
         0.375f,
         {0.25f, 0, 0.5f, 1},
         {0.5f, 0, 0.75f, 1},
         127},
        {"reverse runs from the end", 4, 1, 0, 0, 1, 0.1f, {0.75f, 0, 1, 1}, {0, 0, 1, 1}, 255},
        {"rows, column-major off", 2, 2, 0, 0, 0, 0.6f, {0, 0.5f, 0.5f, 1}, {0, 0, 1, 1}, 255},
    };
    for (const Case& c : cases)
    {
        TSimplePool pool;
        pool.One({0.0f, 0.0f, 0.0f});
        pool.Emitter->TextureColumns = c.columns;
        pool.Emitter->TextureRows = c.rows;
        pool.Emitter->LastFrame = c.lastFrame;
        pool.Emitter->FrameBlend = c.blend;
        pool.Emitter->ReverseFrames = c.reverse;
        // The lifetime is 1, so the age is also the fraction of life spent.
        pool.Emitter->Particles[0].age = c.age;
        const std::vector<SSimpleVertex> v = pool.Vertices();
        ASSERT_EQ(4u, v.size());
        // Vertices 0 and 3 are opposite corners, so these two pin down the whole rectangle: 0 has
        // the smallest u and largest v, 3 the reverse.
        EXPECT_NEAR(c.rect[0], v[0].uv0[0], 1e-6f) << c.name;
        EXPECT_NEAR(c.rect[3], v[0].uv0[1], 1e-6f) << c.name;
        EXPECT_NEAR(c.rect[2], v[3].uv0[0], 1e-6f) << c.name;
        EXPECT_NEAR(c.rect[1], v[3].uv0[1], 1e-6f) << c.name;
        // Without blending the second rectangle is the whole texture, 0 to 1.
        EXPECT_NEAR(c.second[0], v[0].uv1[0], 1e-6f) << c.name;
        EXPECT_NEAR(c.second[2], v[3].uv1[0], 1e-6f) << c.name;
        EXPECT_EQ(c.alpha, v[0].color >> 24) << c.name;
    }
}

// The previous position equals the current one, so there is no direction of travel to stretch the
// quad along. In these modes the four corners must then fall together on the particle.
TEST(SSimpleEmitterTest, AParticleAtRestGivesAFiniteZeroAreaQuad)
{
    for (uint32_t mode : {1u, 3u, 4u, 11u, 12u, 13u})
    {
        TSimplePool pool;
        pool.One({1.0f, 2.0f, 3.0f});
        pool.Emitter->OrientationMode = mode;
        pool.Emitter->Start(1);
        // Set again after Start, so that the particle under test has these values whatever Start
        // did to the slots.
        pool.One({1.0f, 2.0f, 3.0f});
        const std::vector<SSimpleVertex> v = pool.Vertices();
        ASSERT_EQ(4u, v.size());
        for (const SSimpleVertex& vertex : v)
            ExpectNear(SVector3{1.0f, 2.0f, 3.0f}, At(vertex), "at the particle");
    }
}

TEST(SSimpleEmitterTest, NoLiveParticleSubmitsNothing)
{
    TSimplePool pool;
    pool.Fill(2, {});
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    EXPECT_TRUE(ri.Calls.empty());
    EXPECT_EQ(0u, pool.Emitter->GetBatchVertexCount());
    EXPECT_EQ(0u, pool.Emitter->GetBatchIndexCount());
    // The view is stored even though the batch is empty and nothing is drawn.
    EXPECT_EQ(&pool.View, pool.Emitter->Stream.GetView());
}

TEST(SSimpleEmitterTest, ADirectDrawUsesVertexFormat10)
{
    TSimplePool pool;
    pool.Fill(3, {0, 2});
    pool.Emitter->ExtraQuads = 1;
    TSceneRenderInterface ri;
    pool.Emitter->SubmitBatch(&ri, &pool.View);
    // Two live particles with two quads each make 4 quads, hence the 8 triangles and 16 vertices
    // in the call.
    EXPECT_EQ(std::vector<std::string>({"DrawPrimitive 3 0 8 0 16 0"}), ri.Of("DrawPrimitive"));
    EXPECT_EQ(std::vector<std::string>({"SetVertexFormat 10 stream"}), ri.Of("SetVertexFormat"));

    TSceneRenderInterface again;
    // Render repeats the draw from the batch already submitted; no new SubmitBatch comes between.
    pool.Emitter->Render(&again, 1, 2);
    EXPECT_EQ(std::vector<std::string>({"DrawPrimitive 3 0 8 0 16 0"}), again.Of("DrawPrimitive"));
    for (const char* slot : {"SetVertexStream", "SetDynamicIndexStream", "SetMaterial"})
    {
        TSceneRenderInterface failing;
        // If one of these setup calls fails, the draw must be left out, as it would run with
        // missing streams or the wrong material.
        failing.FailingSlots = {slot};
        pool.Emitter->Render(&failing, 1, 2);
        EXPECT_TRUE(failing.Of("DrawPrimitive").empty()) << slot;
    }
}

TEST(SSimpleEmitterTest, CopiesCarryTheSettingsOnlyToSimpleEmitters)
{
    TObjectPtr<SSimpleEmitter> from = TCreate<SSimpleEmitter>("SSimpleEmitter");
    from->OrientationMode = 12;
    from->EffectBox = 1;
    from->AnchorAlong = 0.25f;
    TObjectPtr<SSimpleEmitter> to = TCreate<SSimpleEmitter>("SSimpleEmitter");
    EXPECT_EQ(1, from->CopyTo(to.get()));
    EXPECT_EQ(12u, to->OrientationMode);
    EXPECT_EQ(1u, to->EffectBox);
    EXPECT_EQ(0.25f, to->AnchorAlong);
    TObjectPtr<SParticleEmitter> plain = TCreate<SParticleEmitter>("SParticleEmitter");
    EXPECT_EQ(0, from->CopyTo(plain.get()));
}

TEST(SSimpleEmitterTest, ADisabledEmitterDoesNotAdvance)
{
    TSimplePool pool;
    pool.One({0.0f, 0.0f, 0.0f});
    pool.Emitter->Disabled = 1;
    // The step is shorter than the lifetime of 1, so an age of 0 cannot come from the particle
    // having expired.
    pool.Emitter->Update(0.5f);
    EXPECT_EQ(0.0f, pool.Emitter->Particles[0].age);
}

TEST(SSimpleEmitterTest, TheBodyEndsWithTheThirteenSettingsEffectBoxLast)
{
    TSceneHost host;
    TObjectPtr<SSimpleEmitter> from = TCreate<SSimpleEmitter>("SSimpleEmitter");
    // The values differ from field to field, so two settings written in the wrong order would show
    // up in the bytes.
    from->OrientationMode = 5;
    from->Axis = {1.0f, 2.0f, 3.0f};
    from->OwnAxis = 1;
    from->AxisRange = {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    from->AnchorAcross = 0.25f;
    from->AnchorAlong = 0.75f;
    from->RowMajorFrames = 0;
    from->HoldLastFrame = 2;
    from->ScreenBox = 3;
    from->RandomFrameOffset = 4;
    from->DistortionShrink = 5;
    from->ReverseFrames = 6;
    from->EffectBox = 7;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.U32(5).F32(1.0f).F32(2.0f).F32(3.0f).U32(1);
    // The axis range is stored as first and second bound per component, x then y then z, followed
    // by the anchors across and along.
    for (float f : {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 0.25f, 0.75f})
        tail.F32(f);
    tail.U32(0).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7);
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));

    for (uint32_t version : {366u})
    {
        TObjectPtr<SSimpleEmitter> to = TCreate<SSimpleEmitter>("SSimpleEmitter");
        TReadArchive in(bytes, version);
        to->Serialize(*in);
        EXPECT_FALSE(in->HasFailed()) << version;
        EXPECT_EQ(7u, to->EffectBox) << version;
        EXPECT_EQ(6u, to->ReverseFrames) << version;
        // The last of the six range values; a slip in the reading order would put another number
        // here.
        EXPECT_EQ(9.0f, to->AxisRange.zSecond) << version;
        EXPECT_EQ(0u, to->RowMajorFrames) << version;
    }
}

TEST(SSimpleEmitterTest, TheDistortionPassGetsWorldSpaceVertices)
{
    TSimplePool pool;
    pool.One({1.0f, 0.0f, 0.0f});
    pool.Emitter->EmitterPosition = {0.0f, 0.0f, 5.0f};
    pool.Emitter->SubmitBatch(nullptr, &pool.View);
    std::vector<SParticleVertex> v(4);
    EXPECT_EQ(0u, pool.Emitter->FillPostVertices(v.data(), 95)) << "too small";
    // Four vertices of 24 bytes make 96. The emitter position is added on the CPU here: (1 - 1, 0
    // - 2, 0 + 5) = (0, -2, 5).
    ASSERT_EQ(96u, pool.Emitter->FillPostVertices(v.data(), 96));
    EXPECT_EQ(0.0f, v[0].x);
    EXPECT_EQ(-2.0f, v[0].y);
    EXPECT_EQ(5.0f, v[0].z);
    EXPECT_EQ(0.0f, v[0].u);
    EXPECT_EQ(1.0f, v[0].v);
}

TEST(SSimpleEmitterTest, SpawnedParticlesDrawTheirAxisAndFrameOffset)
{
    TSimplePool pool;
    pool.Emitter->OwnAxis = 1;
    // Both bounds of each component are equal, so the random draw can only give (0, 3, 4); divided
    // by its length of 5 that is (0, 0.6, 0.8).
    pool.Emitter->AxisRange = {0.0f, 0.0f, 3.0f, 3.0f, 4.0f, 4.0f};
    pool.Emitter->RandomFrameOffset = 1;
    pool.Emitter->TextureColumns = 3;
    pool.Emitter->TextureRows = 2;
    pool.Emitter->MaxParticleCount = 8;
    pool.Emitter->Start(8);
    for (int32_t slot = 0; slot < 8; ++slot)
        pool.Emitter->SpawnParticle(slot, 0, SVector3::ZERO, 0.0f);
    for (const SParticle& p : pool.Emitter->Particles)
    {
        EXPECT_NEAR(0.6f, p.ownAxis[1], 1e-6f);
        EXPECT_NEAR(0.8f, p.ownAxis[2], 1e-6f);
        EXPECT_GE(p.frame, 0);
        // A 3 x 2 grid has 6 frames, numbered 0 to 5.
        EXPECT_LE(p.frame, 5);
    }
}

TEST(SSimpleEmitterTest, UiEffectsSizeSimpleEmittersFromTheirBoxes)
{
    for (int32_t kind : {6, 7})
    {
        TSceneHost host;
        host.UiBoxWidth = 100.0f;
        host.UiBoxHeight = 50.0f;
        TObjectPtr<SEffect> e = TCreate<SEffect>("SEffect");
        // The resource name differs per kind, and the count below expects just the two emitters
        // added in this pass.
        e->SetEffectRes(kind == 6 ? "simple-ui-6" : "simple-ui-7");
        SEffect* t = e->GetTemplate();
        TObjectPtr<SSimpleEmitter> view = TCreate<SSimpleEmitter>("SSimpleEmitter");
        view->ScreenBox = 1;
        TObjectPtr<SSimpleEmitter> owner = TCreate<SSimpleEmitter>("SSimpleEmitter");
        owner->EffectBox = 1;
        t->AddEmitter(view.get());
        t->AddEmitter(owner.get());
        // The emitters are added to the template before its load is reported complete, and the
        // effect is instantiated from it after that.
        t->FileOverlapAsynComplete(nullptr, 1);
        e->UiWidth = 40;
        e->UiHeight = 20;
        e->PlayKind = kind;
        e->InitFlags = 1;
        e->Instantiate(0.0f);
        ASSERT_EQ(2, e->GetEmitterCount());
        // The size is a half extent: the 100 x 50 box gives 50 and 25, and kind 6 adds 1 to each,
        // making 51 and 26. First and second bounds are equal, so the size does not vary.
        const float plus = kind == 6 ? 1.0f : 0.0f;
        const SRangeVector& box = e->GetParticleEmitter(0)->SizeRange;
        EXPECT_EQ(std::vector<float>(
                      {50.0f + plus, 50.0f + plus, 25.0f + plus, 25.0f + plus, 0.0f, 0.0f}),
                  std::vector<float>(
                      {box.xFirst, box.xSecond, box.yFirst, box.ySecond, box.zFirst, box.zSecond}))
            << kind;
        // This emitter takes the effect's own 40 x 20, halved to 20 and 10, with no extra 1 for
        // either kind.
        EXPECT_EQ(20.0f, e->GetParticleEmitter(1)->SizeRange.xFirst) << kind;
        EXPECT_EQ(10.0f, e->GetParticleEmitter(1)->SizeRange.ySecond) << kind;
        if (kind == 6)
        {
            // Instantiating as kind 6 clears the lowest flag bit that was set above.
            EXPECT_EQ(0, e->InitFlags & 0x1);
        }
    }
}

TEST(SSimpleEmitterTest, BetweenTwoBonesTheQuadSpansFromOneToTheOther)
{
    TSimplePool pool;
    // The position is far from both bones on purpose: in these modes it must have no influence on
    // the quad.
    pool.One({50.0f, 50.0f, 50.0f});
    TBoneSkeletal skeletal;
    // The bones are looked up only when the mesh is not null.
    skeletal.Mesh = pool.Material.get();
    skeletal.AddBone("hand", {0.0f, 10.0f, 0.0f});
    skeletal.AddBone("elbow", {0.0f, 0.0f, 0.0f});
    pool.Effect->SetOwner(&skeletal);
    pool.Effect->AttachName = "hand";
    pool.Effect->AttachGroupName = "elbow";
    // Both bones point along z: mode 10's width axis is across A and z, as mode 9's.
    pool.Effect->AttachVectorA = {0.0f, 0.0f, 1.0f};
    pool.Effect->AttachVectorB = {0.0f, 0.0f, 1.0f};
    for (uint32_t mode : {9u, 10u})
    {
        pool.Emitter->OrientationMode = mode;
        const std::vector<SSimpleVertex> v = pool.Vertices();
        ASSERT_EQ(4u, v.size());
        // A = (0, 5, 0) before doubling, at the bones' middle; B across, w = 1.
        ExpectNear(SVector3{-1.0f, 0.0f, 0.0f}, At(v[0]), "at the second bone");
        ExpectNear(SVector3{-1.0f, 10.0f, 0.0f}, At(v[2]), "at the first bone");
        ExpectNear(SVector3{2.0f, 0.0f, 0.0f}, At(v[1]) - At(v[0]), "B");
    }
    // Directions that cancel out fall back to up, which lies along A: no width.
    pool.Effect->AttachVectorB = {0.0f, 0.0f, -1.0f};
    const std::vector<SSimpleVertex> v = pool.Vertices();
    // The mode is still 10 from the last pass of the loop. A and up are parallel, so their cross
    // product, and with it B, is zero.
    ExpectNear(SVector3::ZERO, At(v[1]) - At(v[0]), "B of (0, 1, 0)");
    // The skeletal is declared after the pool and destroyed before it, so the effect must let go
    // of it here or keep a dangling pointer.
    pool.Effect->SetOwner(nullptr);
}

TEST(SSimpleEmitterTest, OneValidBoneCarriesTheQuadAndTurnsItsDirection)
{
    TSimplePool pool;
    pool.One({50.0f, 50.0f, 50.0f});
    TBoneSkeletal skeletal;
    skeletal.Mesh = pool.Material.get();
    skeletal.AddBone("hand", {3.0f, 4.0f, 5.0f}, true);
    skeletal.AddBone("elbow", {0.0f, 0.0f, 0.0f});
    skeletal.BoneCount = 1; // the second bone's index lies past the mesh's bones
    pool.Effect->SetOwner(&skeletal);
    pool.Effect->AttachName = "hand";
    pool.Effect->AttachGroupName = "elbow";
    pool.Effect->AttachOffsetA = {1.0f, 0.0f, 0.0f};
    pool.Emitter->OrientationMode = 10;
    const std::vector<SSimpleVertex> v = pool.Vertices();
    ASSERT_EQ(4u, v.size());
    // The bone that is out of range must not be asked for at all, which leaves a single lookup.
    ASSERT_EQ(1u, skeletal.Calls.size());
    EXPECT_EQ("hand", skeletal.Calls[0].name);
    ExpectNear(SVector3{1.0f, 1.0f, 1.0f}, skeletal.Calls[0].scale, "unit scale");
    // The bone turns x to y: the offset lands at (3, 5, 5), the direction (0, 1, 0) at (-1, 0, 0).
    // A = Y h = (0, 4, 0) doubled, B = normalised(A x (-1, 0, 0)) w = (0, 0, 2) doubled.
    const SVector3 p{3.0f, 5.0f, 5.0f};
    // The corner is (3, 5, 5) - (0, 2, 1) = (3, 3, 4): the quad is centred on the turned offset,
    // not on the particle.
    ExpectNear(p - SVector3{0.0f, 2.0f, 1.0f}, At(v[0]), "c");
    ExpectNear(SVector3{0.0f, 0.0f, 2.0f}, At(v[1]) - At(v[0]), "B along z");
    ExpectNear(SVector3{0.0f, 4.0f, 0.0f}, At(v[2]) - At(v[0]), "A up");
    pool.Effect->SetOwner(nullptr);
}

TEST(SSimpleEmitterTest, WithoutASkeletalMeshTheBoneModesFaceTheCamera)
{
    TSimplePool pool;
    pool.One({10.0f, 20.0f, 30.0f});
    // Taken before the owner and the mode are set, as the reference for the comparison below.
    const std::vector<SSimpleVertex> facing = pool.Vertices();
    TBoneSkeletal skeletal; // no mesh: its bones are not looked up
    skeletal.AddBone("hand", {0.0f, 10.0f, 0.0f});
    pool.Effect->SetOwner(&skeletal);
    pool.Effect->AttachName = "hand";
    pool.Emitter->OrientationMode = 9;
    const std::vector<SSimpleVertex> v = pool.Vertices();
    ASSERT_EQ(4u, v.size());
    for (int i = 0; i < 4; ++i)
        ExpectNear(At(facing[i]), At(v[i]), "as mode 0");
    EXPECT_TRUE(skeletal.Calls.empty());
    pool.Effect->SetOwner(nullptr);
}
