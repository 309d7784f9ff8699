// Ribbons handed to the headless device: a strip between two bones of a skeletal instance drawn
// straight from the emitter (lighting the pixels it covers) and through both effect batch
// lists, without a GL error.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/SRibbonEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/emitter/TBoneSkeletal.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// The fixture builds a ribbon with a known screen area once per test. The tests then only choose
// the way it takes to the device.
class SRibbonEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    struct TBoneRibbons : TParticlePool<SRibbonEmitter>
    {
        TBoneRibbons() : TParticlePool<SRibbonEmitter>(TCreate<SRibbonEmitter>("SRibbonEmitter")) {}
        TBoneSkeletal Skeletal;
    };

    void SetUp() override
    {
        // The base set-up comes before the pool and the texture are made, and TearDown runs in the
        // opposite order.
        TSceneDeviceTest::SetUp();
        m_pool = std::make_unique<TBoneRibbons>();
        m_texture = TCreate<STexture>("STexture");
        // A white texel leaves the ribbon's own colour unchanged, so a covered pixel can be
        // expected to read 255.
        LoadWhiteTexel(*m_texture);
        m_pool->Material->SetTexture(m_texture.get());
        SRibbonEmitter& e = *m_pool->Emitter;
        e.LifetimeA = e.LifetimeB = 100.0f;
        TBoneSkeletal& skeletal = m_pool->Skeletal;
        // The hand and the tip span the frame's middle from bottom to top and sweep from the
        // left to the right half: the strip covers the centre.
        skeletal.AddBone("hand", SVector3{-0.5f, -0.5f, 0.0f});
        skeletal.AddBone("tip", SVector3{-0.5f, 0.5f, 0.0f});
        SMatrix4 hand = SMatrix4::IDENTITY;
        hand.m[12] = -0.5f;
        hand.m[13] = -0.5f;
        // The copy keeps x at -0.5, so only the height differs: the bones stand at y -0.5 and 0.5,
        // one unit apart.
        SMatrix4 tip = hand;
        tip.m[13] = 0.5f;
        skeletal.BoneMatrices = {hand, tip};
        e.SetBoneNames("hand", "tip");
        e.SetSkeletalInstance(&skeletal);
        // Width 0 makes the strip as wide as the distance between the bones, here 1 unit. The
        // default of 10 would reach far beyond the frame and cover the corner pixel as well.
        e.Width = 0.0f;
        e.Start(1);
        // The first update records the pose at x = -0.5. Only the move to 0.5 before the second
        // one gives the strip an extent in x, as samples of a single pose all lie on one line.
        e.Update(0.01f);
        skeletal.BoneMatrices[0].m[12] = 0.5f;
        skeletal.BoneMatrices[1].m[12] = 0.5f;
        e.Update(0.01f);
    }
    void TearDown() override
    {
        // The pool goes before the texture its material refers to, and both go before the base
        // fixture is taken down.
        m_pool.reset();
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }

    TMaterialServices m_services;
    std::unique_ptr<TBoneRibbons> m_pool;
    TObjectPtr<STexture> m_texture;
};
} // namespace

TEST_F(SRibbonEmitterDeviceTest, ADirectDrawAndARenderReachTheDeviceWithoutAGLError)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    // Two updates of the default ten samples each. The assertion stops the test before a draw if
    // the set-up did not sample.
    ASSERT_EQ(20u, m_pool->Emitter->GetPoints().size());
    m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
    EXPECT_EQ(20u, m_pool->Emitter->BatchCount);
    EXPECT_EQ(2u, m_pool->Emitter->VertexStream.GetRevision()) << "uploaded for its own draw";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // The usage is set to 2 only around the draw and put back to 0 afterwards, so nothing later in
    // the frame inherits it.
    ri->SetVertexStreamUsage(2, 0);
    ri->SetIndexStreamUsage(2, 0);
    m_pool->Emitter->Render(ri, 0, 0);
    ri->SetVertexStreamUsage(0, 0);
    ri->SetIndexStreamUsage(0, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // The pixels are read before EndRender closes the frame. The centre lies half-way along the
    // sweep from -0.5 to 0.5, while pixel (1, 1) lies near the frame's edge.
    const TRGBA centre = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    const TRGBA corner = TGLReadPixel(1, 1);
    EXPECT_EQ(255, centre.r) << "the strip covers the centre";
    EXPECT_EQ(255, centre.g);
    EXPECT_EQ(0, corner.r) << "outside the strip";
    Adapter()->EndRender(ri);
}

TEST_F(SRibbonEmitterDeviceTest, BothBatchListsHandTheRibbonToTheDevice)
{
    // A map effect's ribbon goes to list 0 and another effect's to list 1, so each round checks
    // its own list.
    for (uint32_t mapEffect : {1u, 0u})
    {
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        m_pool->Effect->IsMapEffect = mapEffect;
        SEmitterBatch& batch = m_pool->Batches[mapEffect != 0 ? 0 : 1];
        // Batching has to be on before SubmitBatch: the emitter then leaves one record in the list
        // instead of drawing by itself.
        batch.SetBatching(1);
        m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
        ASSERT_EQ(1u, batch.GetRecordCount()) << mapEffect;
        // The list's Submit runs with usage 1 and its Render with usage 2. Submit has to come
        // first, as it prepares what Render draws.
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
