// Mesh emitters handed to the headless device: a quad mesh at one particle drawn straight from
// the emitter (lighting the pixels it covers) and through both effect batch lists, without a GL
// error.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/emitter/SMeshEmitter.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/particle/TParticlePool.h"

namespace
{
// Sets up one loaded quad mesh and an emitter with one particle showing it. Each test then opens a
// frame, draws, and reads pixels back before the frame ends.
class SMeshEmitterDeviceTest : public TSceneDeviceTest
{
protected:
    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_pool =
            std::make_unique<TParticlePool<SMeshEmitter>>(TCreate<SMeshEmitter>("SMeshEmitter"));
        m_texture = TCreate<STexture>("STexture");
        // With a white texture the covered pixels should read 255, clearly apart from the 0
        // expected outside the quad.
        LoadWhiteTexel(*m_texture);
        m_pool->Material->SetTexture(m_texture.get());
        // A quad over the frame's middle, facing the viewer.
        m_mesh = TCreate<SStaticMesh>("SStaticMesh");
        // The quad reaches 0.4 to each side of the middle, so it covers the centre pixel and
        // leaves the frame's corner free.
        const float corners[4][2] = {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}};
        for (const auto& c : corners)
        {
            m_mesh->VertexStream.GetVertices().push_back(
                SStaticMeshVertex{{c[0], c[1], 0.0f}, {0.0f, 0.0f, 1.0f}});
            m_mesh->UVStreams[0].GetVertices().push_back(SStaticMeshUV{0.5f, 0.5f});
        }
        m_mesh->UVChannelCount = 1;
        // Two triangles, followed by the same two with reversed winding, so the quad is drawn
        // whichever side is culled.
        m_mesh->IndexStream.GetIndices() = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
        SMeshSection section;
        section.vertexCount = 4;
        section.triangleCount = 4; // both sides
        m_mesh->Sections.push_back(section);
        m_mesh->LocalBox = SBox{{-0.4f, -0.4f, 0.0f}, {0.4f, 0.4f, 0.0f}, SBox::FINITE};
        // Marks the mesh as loaded. The emitter submits nothing while its mesh is still loading.
        m_mesh->FileOverlapAsynComplete(nullptr, 1);
        SMeshEmitter& e = *m_pool->Emitter;
        e.SetMesh(m_mesh.get());
        m_pool->Fill(1, {0});
        // At the origin with size 1 the particle leaves the mesh's corners where they are, so the
        // pixel positions can be predicted.
        e.Particles[0].position = SVector3::ZERO;
        e.Particles[0].size = {1.0f, 1.0f, 1.0f};
    }
    void TearDown() override
    {
        // The pool goes first because its emitter and material use the mesh and the texture, and
        // all of them go before the base tears down its part.
        m_pool.reset();
        m_mesh.reset();
        m_texture.reset();
        TSceneDeviceTest::TearDown();
    }

    TMaterialServices m_services;
    std::unique_ptr<TParticlePool<SMeshEmitter>> m_pool;
    TObjectPtr<SStaticMesh> m_mesh;
    TObjectPtr<STexture> m_texture;
};
} // namespace

TEST_F(SMeshEmitterDeviceTest, ADirectDrawLightsTheMeshAndARenderReachesTheDevice)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    // No batch list is collecting here, so the emitter draws at once instead of leaving a record.
    m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
    EXPECT_EQ(1u, m_pool->Emitter->BatchCount);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const TRGBA centre = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    const TRGBA corner = TGLReadPixel(1, 1);
    EXPECT_EQ(255, centre.r) << "the quad covers the centre";
    EXPECT_EQ(255, centre.g);
    EXPECT_EQ(0, corner.r) << "outside the quad";
    // Usage 2 is set around Render only, and 0 is put back before the frame ends, as in the batch
    // test below.
    ri->SetVertexStreamUsage(2, 0);
    ri->SetIndexStreamUsage(2, 0);
    m_pool->Emitter->Render(ri, 0, 0);
    ri->SetVertexStreamUsage(0, 0);
    ri->SetIndexStreamUsage(0, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    Adapter()->EndRender(ri);
}

TEST_F(SMeshEmitterDeviceTest, BothBatchListsHandTheMeshToTheDevice)
{
    for (uint32_t mapEffect : {1u, 0u})
    {
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        m_pool->Effect->IsMapEffect = mapEffect;
        // An effect flagged as a map effect goes to list 0 and any other to list 1, so the two
        // passes cover both lists.
        SEmitterBatch& batch = m_pool->Batches[mapEffect != 0 ? 0 : 1];
        batch.SetBatching(1);
        m_pool->Emitter->SubmitBatch(ri, &m_pool->View);
        // While the list collects, SubmitBatch only adds a record, and the drawing happens in the
        // list's own calls below.
        ASSERT_EQ(1u, batch.GetRecordCount()) << mapEffect;
        ri->SetVertexStreamUsage(1, 0);
        ri->SetIndexStreamUsage(1, 0);
        // Submit runs under usage 1 and has to come before Render, which runs under usage 2.
        batch.Submit(ri, &m_pool->View, 0, 0);
        ri->SetVertexStreamUsage(2, 0);
        ri->SetIndexStreamUsage(2, 0);
        batch.Render(ri, &m_pool->View, 0, 0);
        ri->SetVertexStreamUsage(0, 0);
        ri->SetIndexStreamUsage(0, 0);
        batch.SetBatching(0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << mapEffect;
        EXPECT_EQ(0u, batch.GetRecordCount()) << "drawn and emptied";
        // The pixel is read before EndRender, while the frame is still open.
        const TRGBA centre = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
        EXPECT_EQ(255, centre.r) << mapEffect << ": the batch drew the quad";
        Adapter()->EndRender(ri);
    }
}
