// Trace ribbons handed to the headless device: a strip drawn straight from the emitter, through
// both effect batch lists and as an effect drawn on its own, without a GL error.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/STraceRibbonEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Flies one particle far enough to leave a ribbon of two planes, then hands that ribbon to the
// device directly, through Render and through each batch list. SetUp does the whole simulation, so
// the tests only submit, render and check. The stream usage is set to 1 before a batch's Submit
// and to 2 before a Render, and goes back to 0 afterwards. Both tests open and close their own
// frames.
class STraceRibbonEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    struct TRibbons : TParticlePool<STraceRibbonEmitter>
    {
        TRibbons()
            : TParticlePool<STraceRibbonEmitter>(
                  TCreate<STraceRibbonEmitter>("STraceRibbonEmitter"))
        {
        }
    };

    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_pool = std::make_unique<TRibbons>();
        m_texture = TCreate<STexture>("STexture");
        LoadWhiteTexel(*m_texture);
        m_pool->Material->SetTexture(m_texture.get());
        STraceRibbonEmitter& e = *m_pool->Emitter;
        // Both ends of each range are equal, so the particle's velocity is fixed at 10 along x.
        e.VelocityRange = {10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        e.LifetimeA = e.LifetimeB = 100.0f;
        e.AxisMode = 1;
        e.PlaneCount = 2;
        e.Start(1);
        // The short first update starts the path, and the longer second one extends it, so there
        // is a strip to draw.
        e.Update(0.01f);
        e.Update(0.5f);
    }
    void TearDown() override
    {
        // The pool goes first because its material was given the texture, and both go before the
        // base fixture is torn down.
        m_pool.reset();
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }

    TMaterialServices m_services;
    std::unique_ptr<TRibbons> m_pool;
    TObjectPtr<STexture> m_texture;
};
} // namespace

TEST_F(STraceRibbonEmitterDeviceTest, ADirectDrawAndARenderReachTheDeviceWithoutAGLError)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
    EXPECT_NE(0u, m_pool->Emitter->BatchCount);
    // The revision is compared exactly, so one upload too many fails the test as surely as a
    // missing one.
    EXPECT_EQ(2u, m_pool->Emitter->VertexStream.GetRevision()) << "uploaded for its own draw";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    ri->SetVertexStreamUsage(2, 0);
    ri->SetIndexStreamUsage(2, 0);
    m_pool->Emitter->Render(ri, 0, 0);
    ri->SetVertexStreamUsage(0, 0);
    ri->SetIndexStreamUsage(0, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    Adapter()->EndRender(ri);
}

TEST_F(STraceRibbonEmitterDeviceTest, BothBatchListsHandTheRibbonsToTheDevice)
{
    // A map effect (1) files its record in list 0, any other (0) in list 1. The same pool serves
    // both passes, so each list is switched on only for its own pass.
    for (uint32_t mapEffect : {1u, 0u})
    {
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        m_pool->Effect->IsMapEffect = mapEffect;
        SEmitterBatch& batch = m_pool->Batches[mapEffect != 0 ? 0 : 1];
        batch.SetBatching(1);
        m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
        // Submit and Render below need a record to work on, so the test stops here if the emitter
        // filed none or more than one.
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
