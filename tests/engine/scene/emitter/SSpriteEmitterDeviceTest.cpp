// Sprite emitters handed to the headless device: points straight from the emitter and through
// both effect batch lists, without a GL error. The device builds no program for point sprites
// (vertex type 9) and compiles no point-sprite material, so it refuses the bind and nothing
// reaches the frame; the pixel stays the clear colour.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
class SSpriteEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_pool = std::make_unique<TSprites>();
        m_texture = TCreate<STexture>("STexture");
        LoadWhiteTexel(*m_texture);
        m_pool->Material->SetTexture(m_texture.get());
        // One white sprite of 16 pixels at the centre of the frame.
        m_pool->Fill(2, {0});
        m_pool->Emitter->Particles[0].size = {16.0f, 16.0f, 16.0f};
    }
    void TearDown() override
    {
        m_pool.reset();
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }
    struct TSprites : TParticlePool<SSpriteEmitter>
    {
        TSprites() : TParticlePool<SSpriteEmitter>(TCreate<SSpriteEmitter>("SSpriteEmitter")) {}
    };

    TMaterialServices m_services;
    std::unique_ptr<TSprites> m_pool;
    TObjectPtr<STexture> m_texture;
};
} // namespace

TEST_F(SSpriteEmitterDeviceTest, ADirectDrawReachesTheDeviceWithoutAGLError)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
    EXPECT_EQ(1u, m_pool->Emitter->BatchCount);
    EXPECT_EQ(2u, m_pool->Emitter->Stream.GetRevision()) << "uploaded again for its own draw";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(0, TGLReadPixel(2, 2).r) << "outside the point";
    Adapter()->EndRender(ri);
}

TEST_F(SSpriteEmitterDeviceTest, BothBatchListsHandTheSpritesToTheDevice)
{
    for (uint32_t mapEffect : {1u, 0u})
    {
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        m_pool->Effect->IsMapEffect = mapEffect;
        SEmitterBatch& batch = m_pool->Batches[mapEffect != 0 ? 0 : 1];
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
