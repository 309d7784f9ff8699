// Simple emitters drawn straight by the headless device with vertex format 10: the shader
// applies the transform each vertex carries, and the quad's pixels are lit while the rest of the
// frame keeps the clear colour.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
class SSimpleEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    struct TQuads : TParticlePool<SSimpleEmitter>
    {
        TQuads() : TParticlePool<SSimpleEmitter>(TCreate<SSimpleEmitter>("SSimpleEmitter")) {}
    };

    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_pool = std::make_unique<TQuads>();
        m_texture = TCreate<STexture>("STexture");
        LoadWhiteTexel(*m_texture);
        m_pool->Material->SetTexture(m_texture.get());
        // One white quad over the middle of the frame, half its width and height.
        m_pool->Fill(1, {0});
        SParticle& particle = m_pool->Emitter->Particles[0];
        particle.position = {0.0f, 0.0f, 0.0f};
        particle.previousPosition = particle.position;
        particle.size = {0.25f, 0.25f, 0.0f};
        particle.lifetime = 1.0f;
    }
    void TearDown() override
    {
        m_pool.reset();
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }

    TMaterialServices m_services;
    std::unique_ptr<TQuads> m_pool;
    TObjectPtr<STexture> m_texture;
};
} // namespace

TEST_F(SSimpleEmitterDeviceTest, ADirectDrawLightsThePixelsOfTheQuad)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
    EXPECT_EQ(1u, m_pool->Emitter->BatchCount);
    EXPECT_EQ(2u, m_pool->Emitter->Stream.GetRevision()) << "uploaded for its own draw";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const TRGBA inside = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    EXPECT_GT(inside.r, 200) << inside;
    EXPECT_GT(inside.g, 200) << inside;
    EXPECT_EQ(0, TGLReadPixel(2, 2).r) << "outside the quad";
    EXPECT_EQ(0, TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT - 3).r) << "above the quad";
    Adapter()->EndRender(ri);
}
