// A beam handed to the headless device: a strip across the frame drawn straight from the
// emitter (lighting the pixels it covers) and through both effect batch lists, without a GL
// error.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/SBeamEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Draws one beam, laid across the frame by hand rather than by the simulation, and checks the
// pixels, counts and GL errors it leaves. SetUp starts the emitter, fills slot 0 and calls
// OnParticleSpawned to build the points. A test then opens a frame, submits the emitter, sets the
// stream usages, draws and ends the frame. The first test draws straight from the emitter; the
// second goes through the effect's two batch lists.
class SBeamEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_pool =
            std::make_unique<TParticlePool<SBeamEmitter>>(TCreate<SBeamEmitter>("SBeamEmitter"));
        m_texture = TCreate<STexture>("STexture");
        LoadWhiteTexel(*m_texture);
        m_pool->Material->SetTexture(m_texture.get());
        SBeamEmitter& e = *m_pool->Emitter;
        // A straight beam from the left to the right edge at depth 0.5, 0.6 wide: seen from the
        // origin its side is vertical, so the strip covers the centre row.
        e.ControlNoise = SRangeVector::Uniform(0.0f);
        e.RenderNoise = SRangeVector::Uniform(0.0f);
        // An offset of 2 on x takes the beam from its start at x = -1 to x = 1.
        e.TargetRange = {2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        e.Start(1);
        e.UsedSlots = 1;
        SParticle& p = e.Particles[0];
        p.flags = SParticle::ALIVE;
        p.position = {-1.0f, 0.0f, 0.5f};
        p.size = p.baseSize = {0.3f, 0.3f, 0.3f};
        p.lifetime = 100.0f;
        for (float& c : p.color)
            c = 1.0f;
        // The points are built from the slot's position and size, so the birth call has to follow
        // them.
        e.OnParticleSpawned(0);
    }
    void TearDown() override
    {
        // The pool's material was given the bare texture pointer, so the pool is dropped while the
        // texture still lives, and both go before the base class tears down.
        m_pool.reset();
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }

    TMaterialServices m_services;
    std::unique_ptr<TParticlePool<SBeamEmitter>> m_pool;
    TObjectPtr<STexture> m_texture;
};
} // namespace

TEST_F(SBeamEmitterDeviceTest, ADirectDrawAndARenderReachTheDeviceWithoutAGLError)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
    EXPECT_EQ(1u, m_pool->Emitter->BatchCount);
    // 1 strand x 10 render points x 2 edges.
    EXPECT_EQ(20u, m_pool->Emitter->GetBatchVertexCount());
    EXPECT_EQ(2u, m_pool->Emitter->VertexStream.GetRevision()) << "uploaded for its own draw";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    ri->SetVertexStreamUsage(2, 0);
    ri->SetIndexStreamUsage(2, 0);
    m_pool->Emitter->Render(ri, 0, 0);
    ri->SetVertexStreamUsage(0, 0);
    ri->SetIndexStreamUsage(0, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const TRGBA centre = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    // The strip reaches 0.3 to either side of the centre row, far from this corner.
    const TRGBA corner = TGLReadPixel(1, 1);
    EXPECT_EQ(255, centre.r) << "the strip covers the centre";
    EXPECT_EQ(255, centre.g);
    EXPECT_EQ(0, corner.r) << "outside the strip";
    Adapter()->EndRender(ri);
}

TEST_F(SBeamEmitterDeviceTest, BothBatchListsHandTheBeamToTheDevice)
{
    for (uint32_t mapEffect : {1u, 0u})
    {
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        m_pool->Effect->IsMapEffect = mapEffect;
        // A map effect records into list 0, another effect into list 1.
        SEmitterBatch& batch = m_pool->Batches[mapEffect != 0 ? 0 : 1];
        // With batching on, the submit leaves a record in the list instead of drawing; the draw
        // waits for the batch's own Submit and Render.
        batch.SetBatching(1);
        m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
        ASSERT_EQ(1u, batch.GetRecordCount()) << mapEffect;
        ri->SetVertexStreamUsage(1, 0);
        ri->SetIndexStreamUsage(1, 0);
        batch.Submit(ri, &m_pool->View, 0, 0);
        ri->SetVertexStreamUsage(2, 0);
        ri->SetIndexStreamUsage(2, 0);
        batch.Render(ri, &m_pool->View, 0, 0);
        ri->SetVertexStreamUsage(0, 0);
        ri->SetIndexStreamUsage(0, 0);
        batch.SetBatching(0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << mapEffect;
        EXPECT_EQ(0u, batch.GetRecordCount()) << "drawn and emptied";
        Adapter()->EndRender(ri);
    }
}
