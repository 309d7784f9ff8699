// Materials of the family (particle materials, a final material over a filtered texture)
// compiled by the headless device through SetMaterial and drawn, with the pixel read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/material/SCorrosionParticelMaterial.h"
#include "engine/scene/material/SFinalMaterial.h"
#include "engine/scene/material/SNoiseParticelMaterial.h"
#include "engine/scene/material/SPannerFilter.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TTextureFiles.h"

namespace
{
class SParticleMaterialDeviceTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        SGraphicViewport viewport;
        viewport.Width = TGL_FRAME_WIDTH;
        viewport.Height = TGL_FRAME_HEIGHT;
        m_ri = Adapter()->BeginRender(&viewport);
        ASSERT_NE(nullptr, m_ri);
        m_ri->SetViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        const uint32_t black = 0xFF000000u;
        m_ri->Clear(1, &black, 1, 0, 0, 1.0f);
    }
    void TearDown() override
    {
        if (m_ri != nullptr)
            Adapter()->EndRender(m_ri);
        m_family.clear();
        TGLDeviceTest::TearDown();
    }

    IRenderInterface& RI() { return *m_ri; }

    // A quad over the viewport with position and texture coordinates (u, 0.5), as two
    // clockwise triangles.
    void BindQuad(float u = 0.5f)
    {
        m_vertices.Key = 0x1000F;
        m_vertices.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0),
                               TElement(SVertexElement::TYPE_FLOAT2, 5)};
        const float floats[] = {-1, -1, 0, u, 0.5f, -1, 1, 0, u, 0.5f,
                                1,  -1, 0, u, 0.5f, 1,  1, 0, u, 0.5f};
        m_vertices.Stride = 5 * sizeof(float);
        m_vertices.Data.resize(sizeof(floats));
        std::memcpy(m_vertices.Data.data(), floats, sizeof(floats));
        SVertexStream* streams[1] = {&m_vertices};
        ASSERT_EQ(1, RI().SetVertexFormat(4, streams));
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        m_indices.Key = 0x10010;
        m_indices.Data.resize(sizeof(indices));
        std::memcpy(m_indices.Data.data(), indices, sizeof(indices));
        ASSERT_EQ(1, RI().SetIndexStream(&m_indices));
    }
    int32_t DrawQuad() { return RI().DrawPrimitive(3, 0, 2, 0, 4, 0); }

    // A loaded RGBA texture of one texel, read from its file body.
    STexture* Texel(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        return Row(name, std::string{static_cast<char>(r), static_cast<char>(g),
                                     static_cast<char>(b), static_cast<char>(a)});
    }
    // A loaded RGBA texture one texel high, as wide as `texels` holds texels.
    STexture* Row(const char* name, const std::string& texels)
    {
        const uint32_t width = static_cast<uint32_t>(texels.size() / 4);
        TTextureBody body;
        body.Format(1, width, 1);
        body.Header[0] = 1;
        TMipRecord level{width, 1, texels};
        body.Mips.push_back(level);
        STexture* texture = Keep(TCreate<STexture>("STexture"));
        texture->SetName(name);
        TReadArchive archive(body.Bytes(), 366);
        texture->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        texture->FileOverlapAsynComplete(nullptr, 1);
        return texture;
    }

    template <class T> T* Keep(TObjectPtr<T> object)
    {
        T* kept = object.get();
        m_family.emplace_back(object.release());
        return kept;
    }

    TMaterialServices m_services;
    IRenderInterface* m_ri = nullptr;
    TVertexStream m_vertices;
    TIndexStream m_indices;
    std::vector<TObjectPtr<SObject>> m_family;
};
} // namespace

TEST_F(SParticleMaterialDeviceTest, ParticleMaterialsOfEveryKindCompileAndDraw)
{
    BindQuad();
    SParticleMaterial* particle = Keep(TCreate<SParticleMaterial>("SParticleMaterial"));
    particle->SetTexture(Texel("spark", 255, 128, 0, 255));
    // Tinted by the particle colour alone, drawn over black with the default additive blend.
    particle->TintSource = 1;
    particle->TintColor = 0xFF808080u;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(1, DrawQuad());
    // The frame buffer keeps 5 bits of red, 6 of green.
    const TRGBA pixel = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    EXPECT_NEAR(128, pixel.r, 9) << pixel;
    EXPECT_NEAR(64, pixel.g, 5) << pixel;
    EXPECT_EQ(0, pixel.b) << pixel;

    SNoiseParticelMaterial* noise = Keep(TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial"));
    noise->SetTexture(Texel("base", 255, 255, 255, 255));
    SBitmapMaterial** noiseTextures[] = {&noise->NoiseTexture1, &noise->NoiseTexture2,
                                         &noise->NoiseTexture3};
    const char* names[] = {"n1", "n2", "n3"};
    for (int i = 0; i < 3; ++i)
    {
        *noiseTextures[i] = Texel(names[i], 64, 64, 64, 255);
        (*noiseTextures[i])->AddRef();
    }
    ASSERT_EQ(1, RI().SetMaterial(noise));
    EXPECT_EQ(1, DrawQuad());
    // A mode the shader does not know is not drawn.
    noise->NoiseMode = 2;
    EXPECT_EQ(0, RI().SetMaterial(noise));

    SCorrosionParticelMaterial* corrosion =
        Keep(TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial"));
    corrosion->SetTexture(Texel("smoke", 255, 255, 255, 255));
    // The dissolve noise is needed.
    EXPECT_EQ(0, RI().SetMaterial(corrosion));
    corrosion->CorrosionNoise = Texel("dissolve", 128, 128, 128, 255);
    corrosion->CorrosionNoise->AddRef();
    ASSERT_EQ(1, RI().SetMaterial(corrosion));
    EXPECT_EQ(1, DrawQuad());
}

TEST_F(SParticleMaterialDeviceTest, AFinalMaterialOverAPannedTextureCompilesAndDraws)
{
    // Texture coordinate u 0.25 is the centre of the left texel (red); panned by half the
    // width it is the centre of the right one (green).
    BindQuad(0.25f);
    const std::string redGreen{'\xFF', '\x00', '\x00', '\xFF', '\x00', '\xFF', '\x00', '\xFF'};
    SPannerFilter* panner = Keep(TCreate<SPannerFilter>("SPannerFilter"));
    panner->SetInput(Row("strip", redGreen));
    panner->PanRate = 0.5f;
    panner->PanDirU = 1;
    panner->PanDirV = 0;
    SFinalMaterial* material = Keep(TCreate<SFinalMaterial>("SFinalMaterial"));
    material->SetName("panned");
    material->SetDiffuse(panner);

    ASSERT_EQ(1, RI().SetMaterial(material));
    ASSERT_EQ(1, DrawQuad());
    TRGBA pixel = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    EXPECT_GE(pixel.r, 247) << pixel;
    EXPECT_EQ(0, pixel.g) << pixel;

    // One second of wrapped time at half a width per second.
    m_services.SetWrappedTime(1.0f);
    ASSERT_EQ(1, RI().SetMaterial(material));
    ASSERT_EQ(1, DrawQuad());
    pixel = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    EXPECT_EQ(0, pixel.r) << pixel;
    EXPECT_GE(pixel.g, 251) << pixel;
    EXPECT_EQ(0, pixel.b) << pixel;
}
