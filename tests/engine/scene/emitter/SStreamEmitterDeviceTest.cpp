// Trail, spark and ring emitters handed to the headless device: drawn straight from the
// emitter and through the effect batches without a GL error; a ring turned to face the frame
// lights the pixels it covers.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/SRingEmitter.h"
#include "engine/scene/emitter/SSparkEmitter.h"
#include "engine/scene/emitter/STrailEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Builds one-particle ring, spark and trail emitters by hand, submits them to a device frame and
// checks the GL error state, the batch records and a few pixels read back. The fixture supplies a
// white texture, while a pool per emitter kind supplies the emitter, material, view and batch
// lists a draw needs. DrawBothWays holds the shared draw sequence, so a test only shapes its
// particle before calling it. A frame opened with BeginFrame is closed through the adapter's
// EndRender.
class SStreamEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_texture = TCreate<STexture>("STexture");
        TTextureBody body;
        body.Format(1, 1, 1);
        body.Header[0] = 1;
        // Four 0xFF bytes make one texel that reads as full white in whatever order its channels
        // are stored.
        body.Mips.push_back(TMipRecord{1, 1, std::string(4, '\xFF')});
        m_texture->SetName("white");
        TReadArchive archive(body.Bytes(), 366);
        m_texture->Serialize(*archive);
        // A fatal failure in SetUp keeps the test body from running, so no test draws with a
        // texture that failed to load.
        ASSERT_FALSE(archive->HasFailed());
        // The body comes from memory, so the test calls the completion step itself once the read
        // has succeeded.
        m_texture->FileOverlapAsynComplete(nullptr, 1);
    }
    void TearDown() override
    {
        // The texture goes while the base fixture still stands, the reverse of the order in SetUp.
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }

    // Submits straight, then again through the effect batch list, expecting no GL error.
    template <class TEmitter> void DrawBothWays(TParticlePool<TEmitter>& pool, uint32_t batchKind)
    {
        // The pool is a local of the test body, so it is destroyed before TearDown lets go of the
        // texture.
        pool.Material->SetTexture(m_texture.get());
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        pool.Emitter->SubmitBatch(ri, &pool.View);
        EXPECT_NE(0u, pool.Emitter->BatchCount);
        // Reading the GL error also clears it, so an error of the direct draw is not reported
        // again by the batched check.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "direct";
        // With batching on for the second list, the same SubmitBatch call must leave exactly one
        // record there.
        SEmitterBatch& batch = pool.Batches[1];
        batch.SetBatching(1);
        pool.Emitter->SubmitBatch(ri, &pool.View);
        ASSERT_EQ(1u, batch.GetRecordCount());
        EXPECT_EQ(batchKind, batch.GetRecord(0).kind);
        // Stream usage is 1 around the batch's Submit and 2 around its Render, then returns to 0
        // before the frame ends.
        ri->SetVertexStreamUsage(1, 0);
        ri->SetIndexStreamUsage(1, 0);
        batch.Submit(ri, &pool.View, 0, 0);
        ri->SetVertexStreamUsage(2, 0);
        ri->SetIndexStreamUsage(2, 0);
        batch.Render(ri, &pool.View, 0, 0);
        ri->SetVertexStreamUsage(0, 0);
        ri->SetIndexStreamUsage(0, 0);
        batch.SetBatching(0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "batched";
        Adapter()->EndRender(ri);
    }

    // Declared ahead of the texture, so it is destroyed after it and exists from before SetUp
    // until after TearDown.
    TMaterialServices m_services;
    TObjectPtr<STexture> m_texture;
};

struct TRings : TParticlePool<SRingEmitter>
{
    TRings() : TParticlePool<SRingEmitter>(TCreate<SRingEmitter>("SRingEmitter")) {}
};
struct TSparks : TParticlePool<SSparkEmitter>
{
    TSparks() : TParticlePool<SSparkEmitter>(TCreate<SSparkEmitter>("SSparkEmitter")) {}
};
struct TTrails : TParticlePool<STrailEmitter>
{
    TTrails() : TParticlePool<STrailEmitter>(TCreate<STrailEmitter>("STrailEmitter")) {}
};

// A disc of radius 0.5 at the origin, turned a quarter about x into the frame's plane.
void OneDisc(TRings& rings)
{
    rings.Fill(1, {0});
    // Fill has to come first, because slot 0 is then overwritten with the disc's own size and
    // rotation.
    SParticle& p = rings.Emitter->Particles[0];
    p.size = {0.5f, 0.5f, 0.5f};
    p.rotation = {1.5707964f, 0.0f, 0.0f};
    rings.Emitter->Thickness = 1.0f;
    rings.Emitter->Segments = 16;
}
} // namespace

TEST_F(SStreamEmitterDeviceTest, ARingFacingTheFrameLightsItsPixels)
{
    TRings rings;
    rings.Material->SetTexture(m_texture.get());
    OneDisc(rings);
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    rings.Emitter->SubmitBatch(ri, &rings.View);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Read before EndRender, while the frame is still open. The disc lies at the origin, which the
    // test expects at the centre of the frame.
    const TRGBA inside = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    EXPECT_GT(inside.r, 200) << inside;
    // Two opposite corners must stay black, so a draw that covered the whole frame would fail
    // here.
    EXPECT_EQ(0, TGLReadPixel(2, 2).r) << "outside the disc";
    EXPECT_EQ(0, TGLReadPixel(TGL_FRAME_WIDTH - 3, TGL_FRAME_HEIGHT - 3).r) << "outside the disc";
    Adapter()->EndRender(ri);
}

TEST_F(SStreamEmitterDeviceTest, RingsSparksAndTrailsReachTheDeviceBothWays)
{
    TRings rings;
    OneDisc(rings);
    DrawBothWays(rings, SEmitterBatch::KIND_RIBBON);

    TSparks sparks;
    // No Update runs for the spark, so its slot is brought to life by hand: the limit before
    // Start, the used slot count and the ALIVE flag after it.
    sparks.Emitter->MaxParticleCount = 1;
    sparks.Emitter->Start(1);
    sparks.Emitter->UsedSlots = 1;
    SParticle& spark = sparks.Emitter->Particles[0];
    spark.flags = SParticle::ALIVE;
    spark.velocity = {0.5f, 0.5f, 0.0f};
    for (float& c : spark.color)
        c = 1.0f;
    sparks.Emitter->OnParticleSpawned(0);
    // Aged only after the spawn call, so the spark is drawn at age 1 and not at the moment of its
    // birth.
    spark.age = 1.0f;
    DrawBothWays(sparks, SEmitterBatch::KIND_SPARK);

    TTrails trails;
    trails.Emitter->MaxParticleCount = 1;
    trails.Emitter->PointsPerTrail = 8;
    trails.Emitter->Spacing = 0.1f;
    trails.Emitter->FollowOwner = 0;
    trails.Emitter->Start(1);
    trails.Emitter->UsedSlots = 1;
    SParticle& head = trails.Emitter->Particles[0];
    head.flags = SParticle::ALIVE;
    head.size = {0.1f, 0.1f, 0.1f};
    head.lifetime = 10.0f;
    for (float& c : head.color)
        c = 1.0f;
    trails.Emitter->OnParticleSpawned(0);
    // Moving the head to y 0.5 covers five spacings of 0.1 from the origin, within the limit of
    // eight points. The check below asks for only three.
    head.position = {0.0f, 0.5f, 0.0f};
    trails.Emitter->UpdateSpawned(0, 0.1f);
    ASSERT_GE(trails.Emitter->GetInfo(0)->count, 3);
    DrawBothWays(trails, SEmitterBatch::KIND_RIBBON);
}
