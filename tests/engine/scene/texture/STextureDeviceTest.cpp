// Textures of the material family uploaded by the headless device when a
// material is set, with their texels read back from GL.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TTextureFiles.h"

namespace
{
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 128};
const TRGBA WHITE{255, 255, 255, 255};

class STextureDeviceTest : public TGLDeviceTest
{
protected:
    // A loaded RGBA texture of 2 x 2 texels, read from its file body: red, green in the first
    // row, blue (half alpha), white in the second.
    TObjectPtr<STexture> Checker()
    {
        TTextureBody body;
        body.Format(1, 2, 2);
        body.Header[0] = 1;
        TMipRecord level{2, 2, ""};
        for (const TRGBA& texel : {RED, GREEN, BLUE, WHITE})
            level.Bytes += std::string{static_cast<char>(texel.r), static_cast<char>(texel.g),
                                       static_cast<char>(texel.b), static_cast<char>(texel.a)};
        body.Mips.push_back(level);
        TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
        texture->SetName("checker");
        TReadArchive archive(body.Bytes(), 366);
        texture->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        texture->FileOverlapAsynComplete(nullptr, 1);
        return texture;
    }

    // Sets the material in a frame of the device.
    int32_t SetInFrame(IMaterialSource* material)
    {
        SGraphicViewport viewport;
        viewport.Width = TGL_FRAME_WIDTH;
        viewport.Height = TGL_FRAME_HEIGHT;
        IRenderInterface* renderInterface = Adapter()->BeginRender(&viewport);
        if (renderInterface == nullptr)
            return 0;
        const int32_t set = renderInterface->SetMaterial(material);
        Adapter()->EndRender(renderInterface);
        return set;
    }

    // Routes the releases of destroyed textures to this test's device, as the facade does.
    void ReleaseAtThisDevice()
    {
        s_adapter = Adapter();
        SMaterialServices services;
        services.ReleaseResource = &STextureDeviceTest::ReleaseAtDevice;
        SSetMaterialServices(&services);
    }

    TMaterialServices m_services;

private:
    static void ReleaseAtDevice(uint64_t key) { s_adapter->ReleaseResource(key); }

    static inline SOpenGLES2Adapter* s_adapter = nullptr;
};
} // namespace

TEST_F(STextureDeviceTest, ALoadedTextureIsUploadedBySetMaterialAndThenLetsItsPixelsGo)
{
    TObjectPtr<STexture> texture = Checker();
    ASSERT_EQ(1, texture->HasImageData());
    ASSERT_EQ(1, SetInFrame(texture.get()));
    SOpenGLES2Texture* gpu = Adapter()->GetTexture(texture->ResourceKey);
    ASSERT_NE(nullptr, gpu);
    const GLuint name = gpu->GetTextureName();
    ASSERT_NE(0u, name);
    EXPECT_EQ(RED, TGLReadTexel(name, 0, 0));
    EXPECT_EQ(GREEN, TGLReadTexel(name, 1, 0));
    EXPECT_EQ(BLUE, TGLReadTexel(name, 0, 1));
    EXPECT_EQ(WHITE, TGLReadTexel(name, 1, 1));
    // Uploaded: the CPU copy is gone.
    EXPECT_EQ(0, texture->HasImageData());
    EXPECT_TRUE(texture->Mips.empty());
}

TEST_F(STextureDeviceTest, AKeptTextureStillHasItsPixelsAfterTheUpload)
{
    TObjectPtr<STexture> texture = Checker();
    texture->SetKeepData(1);
    ASSERT_EQ(1, SetInFrame(texture.get()));
    EXPECT_EQ(1, texture->HasImageData());
    SOpenGLES2Texture* gpu = Adapter()->GetTexture(texture->ResourceKey);
    ASSERT_NE(nullptr, gpu);
    EXPECT_EQ(WHITE, TGLReadTexel(gpu->GetTextureName(), 1, 1));

    // New texels under a new revision are uploaded again.
    texture->Mips[0].Data[12] = 0;
    texture->IncrementRevision();
    ASSERT_EQ(1, SetInFrame(texture.get()));
    EXPECT_EQ((TRGBA{0, 255, 255, 255}), TGLReadTexel(gpu->GetTextureName(), 1, 1));
}

TEST_F(STextureDeviceTest, ADestroyedTextureReleasesItsGpuTextureAtTheDevice)
{
    TObjectPtr<STexture> texture = Checker();
    ASSERT_EQ(1, SetInFrame(texture.get()));
    SOpenGLES2Texture* gpu = Adapter()->GetTexture(texture->ResourceKey);
    ASSERT_NE(nullptr, gpu);
    const GLuint name = gpu->GetTextureName();
    ASSERT_EQ(GLboolean(GL_TRUE), glIsTexture(name));
    ReleaseAtThisDevice();
    texture.reset();
    EXPECT_EQ(GLboolean(GL_FALSE), glIsTexture(name));
}
