// The shadow map on the headless device: binding it redraws it once, cleared to transparent
// black with the casters' silhouettes in it, and it then blends darkly over the frame where a
// caster stood and leaves the rest of the frame as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/light/SShadowProject.h"
#include "engine/scene/light/SShadowProjectorMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

namespace
{
// Binds a quad from (-h, -h) to (h, h) in clip space with texture coordinates 0 to 1.
void BindQuad(IRenderInterface* ri, TVertexStream& vertices, TIndexStream& indices, float h)
{
    vertices.Key = 0x2000F;
    vertices.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0),
                         TElement(SVertexElement::TYPE_FLOAT2, 5)};
    const float floats[] = {-h, -h, 0, 0, 1, -h, h, 0, 0, 0, h, -h, 0, 1, 1, h, h, 0, 1, 0};
    vertices.Stride = 5 * sizeof(float);
    vertices.Data.resize(sizeof(floats));
    std::memcpy(vertices.Data.data(), floats, sizeof(floats));
    SVertexStream* streams[1] = {&vertices};
    ASSERT_EQ(1, ri->SetVertexFormat(4, streams));
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    indices.Key = 0x20010;
    indices.Data.resize(sizeof(order));
    std::memcpy(indices.Data.data(), order, sizeof(order));
    ASSERT_EQ(1, ri->SetIndexStream(&indices));
}

// A caster whose silhouette is an opaque black square over the middle half of the map, drawn
// through the render interface in place of the skinned shadow pass.
class TSquareCaster : public TOctreeSkeletal
{
public:
    explicit TSquareCaster(SMaterial* black) : TOctreeSkeletal("square", SVector3::ZERO, 10.0f)
    {
        m_black = black;
    }
    int32_t PassesShadowCasterTests() override { return 1; }
    void RenderShadowMap(IRenderInterface* ri, SViewport*, const SMatrix4&) override
    {
        ++Draws;
        for (uint32_t kind = 0; kind < 3; ++kind)
            ri->SetTransform(kind, &SMatrix4::IDENTITY);
        ASSERT_EQ(1, ri->SetMaterial(m_black));
        BindQuad(ri, m_vertices, m_indices, 0.5f);
        ri->DrawPrimitive(3, 0, 2, 0, 4, 0);
    }
    int32_t Draws = 0;

protected:
    ~TSquareCaster() override = default;

private:
    SMaterial* m_black;
    TVertexStream m_vertices;
    TIndexStream m_indices;
};

class SShadowMapDeviceTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        m_host.Quality.MutableRow(1).ShadowMapSize = 32;
        m_host.CurrentRow().ProjectNum = 20;
        m_projector = TCreate<SShadowProject>("SShadowProject");
        // Made before a facade exists: the map takes the device's format here.
        m_projector->GetShadowMap()->SetTarget(
            32, 32, Adapter()->GetDeviceCaps()[SOpenGLES2Adapter::CAP_SHADOW_MAP_FORMAT], 0);
        m_black = BlackTexel();
        SGraphicViewport viewport;
        viewport.Width = TGL_FRAME_WIDTH;
        viewport.Height = TGL_FRAME_HEIGHT;
        m_ri = Adapter()->BeginRender(&viewport);
        ASSERT_NE(nullptr, m_ri);
    }
    void TearDown() override
    {
        if (m_ri != nullptr)
            Adapter()->EndRender(m_ri);
        m_caster.reset();
        m_projector.reset();
        m_black.reset();
        TGLDeviceTest::TearDown();
    }

    TObjectPtr<SMaterial> BlackTexel()
    {
        TTextureBody body;
        body.Format(1, 1, 1);
        body.Header[0] = 1;
        body.Mips.push_back(TMipRecord{1, 1, std::string("\0\0\0\xFF", 4)});
        TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
        TReadArchive archive(body.Bytes(), 366);
        texture->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        texture->FileOverlapAsynComplete(nullptr, 1);
        return TObjectPtr<SMaterial>(texture.release());
    }

    // Clears the frame to white and draws the shadow map over all of it.
    void DrawMapOverWhiteFrame()
    {
        m_ri->SetViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        const uint32_t white = 0xFFFFFFFFu;
        m_ri->Clear(1, &white, 1, 0, 0, 1.0f);
        for (uint32_t kind = 0; kind < 3; ++kind)
            m_ri->SetTransform(kind, &SMatrix4::IDENTITY);
        ASSERT_EQ(1, m_ri->SetMaterial(m_projector->GetShadowMap()));
        BindQuad(m_ri, m_vertices, m_indices, 1.0f);
        ASSERT_EQ(1, m_ri->DrawPrimitive(3, 0, 2, 0, 4, 0));
    }

    TMaterialServices m_services;
    TSceneHost m_host;
    TObjectPtr<SShadowProject> m_projector;
    TObjectPtr<SMaterial> m_black;
    TObjectPtr<TSquareCaster> m_caster;
    IRenderInterface* m_ri = nullptr;
    SViewport m_view;
    TVertexStream m_vertices;
    TIndexStream m_indices;
};
} // namespace

TEST_F(SShadowMapDeviceTest, TheFirstBindDrawsTheCastersOnceAndTheMapDarkensOnlyUnderThem)
{
    m_caster.reset(new TSquareCaster(m_black.get()));
    m_projector->AddCaster(m_caster.get());
    m_projector->SetDrawViewport(&m_view);
    DrawMapOverWhiteFrame();
    // A second bind in the same frame samples what the first drew.
    DrawMapOverWhiteFrame();
    EXPECT_EQ(1, m_caster->Draws);
    EXPECT_EQ(0u, m_projector->GetShadowMap()->Dirty);

    const TRGBA middle = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    const TRGBA corner = TGLReadPixel(2, 2);
    EXPECT_LT(middle.r, 40) << middle;
    EXPECT_LT(middle.g, 40) << middle;
    EXPECT_GT(corner.r, 240) << corner;
    EXPECT_GT(corner.g, 240) << corner;
    EXPECT_GT(corner.b, 240) << corner;
}

TEST_F(SShadowMapDeviceTest, AMapWithoutCastersIsClearedToTransparentAndLeavesTheFrame)
{
    m_projector->SetDrawViewport(&m_view);
    DrawMapOverWhiteFrame();
    EXPECT_EQ(0u, m_projector->GetShadowMap()->Dirty);
    const TRGBA middle = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    EXPECT_GT(middle.r, 240) << middle;
    EXPECT_GT(middle.g, 240) << middle;
    EXPECT_GT(middle.b, 240) << middle;
}
