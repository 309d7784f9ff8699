// Textures, cube maps and flip-books saved as resource files and loaded back
// through the resource registry and the loader (its loop run on the test
// thread), and URI textures filled through the loader's hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/texture/SAniTexture.h"
#include "engine/scene/texture/SCubeMapTexture.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// Builds a chain of four-byte-per-pixel levels whose bytes count on from one level to the next.
// Levels(4, 2, 2, 50) gives 32 bytes from 50 to 81, then a 2 x 1 level of 8 bytes from 82 to 89.
std::vector<STextureData> Levels(uint32_t width, uint32_t height, uint32_t count, uint8_t first)
{
    std::vector<STextureData> levels;
    for (uint32_t i = 0; i < count; ++i)
    {
        STextureData level;
        // The floor of 1 matters for uneven sizes: a third level of 4 x 2 would otherwise get
        // height 2 >> 2 = 0.
        level.Width = std::max(1u, width >> i);
        level.Height = std::max(1u, height >> i);
        level.Data.resize(level.Width * level.Height * 4);
        for (uint8_t& byte : level.Data)
            byte = first++;
        levels.push_back(std::move(level));
    }
    return levels;
}

// Size, format and levels have to agree, because a level with fewer bytes than its format needs
// fails the load. Here 4 x 2 pixels of four bytes match the 32 bytes of the first level.
void Fill(STexture& texture, uint8_t first)
{
    texture.BlendMode = 2;
    texture.ExtraText = "stone";
    texture.Format = 1;
    texture.Width = 4;
    texture.Height = 2;
    texture.MipLevels = 2;
    texture.AddressU = 3;
    texture.MagFilter = 1;
    texture.Mips = Levels(4, 2, 2, first);
}

// Leaves out AlphaTexture and cube faces, which the callers check themselves. The ASSERT on the
// level count returns only from this helper, which keeps the loop from indexing missing levels
// while the calling test goes on.
void ExpectSame(STexture& saved, STexture& loaded)
{
    EXPECT_EQ(saved.BlendMode, loaded.BlendMode);
    EXPECT_EQ(saved.ExtraText, loaded.ExtraText);
    EXPECT_EQ(saved.Format, loaded.Format);
    EXPECT_EQ(saved.Width, loaded.Width);
    EXPECT_EQ(saved.Height, loaded.Height);
    EXPECT_EQ(saved.MipLevels, loaded.MipLevels);
    EXPECT_EQ(saved.AddressU, loaded.AddressU);
    EXPECT_EQ(saved.MagFilter, loaded.MagFilter);
    ASSERT_EQ(saved.Mips.size(), loaded.Mips.size());
    for (size_t i = 0; i < saved.Mips.size(); ++i)
    {
        EXPECT_EQ(saved.Mips[i].Width, loaded.Mips[i].Width);
        EXPECT_EQ(saved.Mips[i].Height, loaded.Mips[i].Height);
        EXPECT_EQ(saved.Mips[i].Data, loaded.Mips[i].Data);
    }
}

class STextureLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        // The paths below are relative, so the working directory must change before the Texture
        // directory is made.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("Texture");
        m_host.m_loader = &m_loader;
        m_host.m_decoder = &TImageCodec::Decode;
        m_host.m_release = &TImageCodec::Release;
        // The codec's state is static and would otherwise carry over from an earlier test.
        TImageCodec::Clear();
        m_loader.SetTestPakfileMgr(&m_manager);
        // No worker runs, so a load advances only when a test calls RunLoopPass and ProcessTasks.
        ASSERT_EQ(1, m_loader.StartWithoutThread());
    }
    void TearDown() override
    {
        // The loader stops before the held resources are let go, so no load is still being worked
        // on when they are released.
        m_loader.Stop();
        m_held.clear();
    }

    // Saves `object` (made by class name) as its resource file.
    template <class T> TObjectPtr<T> Saved(const char* className, const char* name)
    {
        // Only makes and names the object. The caller fills it and calls Save, and the class and
        // name give the file, as in Texture/brick.STexture.
        TObjectPtr<T> object = TCreate<T>(className);
        object->SetName(name);
        return object;
    }

    // The registry's resource of that class and name, loaded through the loader.
    template <class T> T* Loaded(const char* className, const char* name)
    {
        SGraphicObject* object = SResourceFindOrCreate(&m_host.m_registry, className, name, 1);
        // The registry call hands back a reference, which m_held takes over and keeps until
        // TearDown.
        m_held.emplace_back(object);
        EXPECT_EQ(1, object->LoadOverlapped(0));
        // The order is fixed: LoadOverlapped queues the request, the loop pass works on it, and
        // ProcessTasks completes it on this thread. The state is checked only after all three.
        m_loader.RunLoopPass();
        m_loader.ProcessTasks(0);
        EXPECT_EQ(1, object->IsLoaded());
        return dynamic_cast<T*>(object);
    }

    TTempDir m_dir;
    // Declared after m_dir so that it is destroyed first, while the directory still exists.
    std::unique_ptr<TCurrentDir> m_cwd;
    TMaterialServices m_services;
    TResourceHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    // Declared last, so references left here are dropped before the loader and the host that owns
    // the registry.
    std::vector<TObjectPtr<SGraphicObject>> m_held;
};
} // namespace

TEST_F(STextureLoadTest, ATextureComesBackAsItWasSaved)
{
    TObjectPtr<STexture> alpha = Saved<STexture>("STexture", "brick_a");
    Fill(*alpha, 50);
    // Saved before brick is loaded, so that the file behind the alpha name exists by then.
    ASSERT_EQ(1, alpha->Save());
    TObjectPtr<STexture> saved = Saved<STexture>("STexture", "brick");
    Fill(*saved, 0);
    saved->AlphaTexture = alpha.get();
    // AlphaTexture is a raw pointer that owns a reference. Without this call, `saved` and `alpha`
    // would both release the same one.
    alpha->AddRef();
    ASSERT_EQ(1, saved->Save());
    EXPECT_TRUE(std::filesystem::exists("Texture/brick.STexture"));

    STexture* loaded = Loaded<STexture>("STexture", "brick");
    ASSERT_NE(nullptr, loaded);
    ExpectSame(*saved, *loaded);
    EXPECT_EQ(1, loaded->HasImageData());
    // The alpha texture is a shared resource of the registry, loaded on its own.
    ASSERT_NE(nullptr, loaded->AlphaTexture);
    EXPECT_STREQ("brick_a", loaded->AlphaTexture->GetName());
    EXPECT_EQ(loaded->AlphaTexture,
              SResourceFindOrCreate(&m_host.m_registry, "STexture", "brick_a", 0));
    // Gives back the reference taken by the lookup just above; the one held by the loaded texture
    // stays.
    loaded->AlphaTexture->Release();
    EXPECT_TRUE(m_host.TakeLines().empty());
}

TEST_F(STextureLoadTest, ACubeMapComesBackAsItWasSaved)
{
    TObjectPtr<SCubeMapTexture> saved = Saved<SCubeMapTexture>("SCubeMapTexture", "sky");
    Fill(*saved, 0);
    saved->Mips.clear();
    // The declared count differs on purpose from the two levels of each face: GetMipCount must
    // report the 4 from the header.
    saved->MipLevels = 4;
    for (uint8_t face = 0; face < 6; ++face)
        saved->Faces.push_back(Levels(2, 2, 2, static_cast<uint8_t>(face * 40)));
    ASSERT_EQ(1, saved->Save());

    SCubeMapTexture* loaded = Loaded<SCubeMapTexture>("SCubeMapTexture", "sky");
    ASSERT_NE(nullptr, loaded);
    ExpectSame(*saved, *loaded);
    EXPECT_EQ(4u, loaded->GetMipCount());
    ASSERT_EQ(6u, loaded->Faces.size());
    for (size_t face = 0; face < 6; ++face)
    {
        ASSERT_EQ(2u, loaded->Faces[face].size());
        EXPECT_EQ(saved->Faces[face][1].Data, loaded->Faces[face][1].Data);
    }
}

TEST_F(STextureLoadTest, AFlipBookComesBackWithItsFramesLoaded)
{
    TObjectPtr<SAniTexture> saved = Saved<SAniTexture>("SAniTexture", "flame");
    saved->FrameRate = 8.0f;
    saved->HoldTime = 0.5f;
    for (uint8_t i = 0; i < 3; ++i)
    {
        TObjectPtr<STexture> frame = TCreate<STexture>("STexture");
        frame->SetName(("flame" + std::to_string(i)).c_str());
        Fill(*frame, static_cast<uint8_t>(i * 60));
        // The book takes over the frame's reference, since Frames holds raw pointers.
        saved->Frames.push_back(frame.release());
    }
    ASSERT_EQ(1, saved->Save());

    SAniTexture* loaded = Loaded<SAniTexture>("SAniTexture", "flame");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(8.0f, loaded->FrameRate);
    EXPECT_EQ(0.5f, loaded->HoldTime);
    ASSERT_EQ(3u, loaded->Frames.size());
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, loaded->Frames[i]);
        EXPECT_STREQ(saved->Frames[i]->GetName(), loaded->Frames[i]->GetName());
        ExpectSame(*saved->Frames[i], *loaded->Frames[i]);
        // The frames are never saved on their own: they travel inside the book's file, and
        // completing the book completes them.
        EXPECT_EQ(1, loaded->Frames[i]->IsLoaded());
    }
}

TEST_F(STextureLoadTest, ACutFileFailsTheTextureAndIsLogged)
{
    TObjectPtr<STexture> saved = Saved<STexture>("STexture", "cut");
    Fill(*saved, 0);
    ASSERT_EQ(1, saved->Save());
    std::filesystem::resize_file("Texture/cut.STexture",
                                 std::filesystem::file_size("Texture/cut.STexture") - 20);
    // The steps of Loaded are repeated here because that helper expects the load to succeed.
    SGraphicObject* object = SResourceFindOrCreate(&m_host.m_registry, "STexture", "cut", 1);
    m_held.emplace_back(object);
    ASSERT_EQ(1, object->LoadOverlapped(0));
    m_loader.RunLoopPass();
    m_loader.ProcessTasks(0);
    STexture* texture = dynamic_cast<STexture*>(object);
    EXPECT_EQ(1, texture->IsFailed());
    EXPECT_EQ(0, texture->HasImageData());
    const std::vector<std::string> lines = m_host.TakeLines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, so other lines may be logged before it.
    EXPECT_EQ("Tolvek Graphic Warning Texture cut Load Failed!", lines.back());
}

TEST_F(STextureLoadTest, AUriTextureTakesTheDecodedPictureAsItsOnlyLevel)
{
    SGraphicObject* object = SResourceFindOrCreate(&m_host.m_registry, "STexture", "pic", 1);
    m_held.emplace_back(object);
    STexture* texture = dynamic_cast<STexture*>(object);
    ASSERT_NE(nullptr, texture);
    texture->SetUrl("http://127.0.0.1/pic.png");
    texture->SetLoadState(2);
    // Taken after the URL and state are set, so the later comparison counts only what the load
    // adds.
    const uint32_t usage = texture->Usage;
    ASSERT_EQ(1, texture->LoadOverlapped(2));
    m_loader.RunLoopPass();
    // The request carries the resource key cut to 32 bits and read as signed; the answer below
    // hands back the same id.
    const int32_t id = static_cast<int32_t>(SResourceKey(nullptr, "STexture", "pic"));
    EXPECT_EQ(std::vector<std::string>{"LoadURI http://127.0.0.1/pic.png " + std::to_string(id)},
              m_manager.TakeCalls());
    // The first loop pass only sends the request. The picture arrives through a second pass after
    // this answer, and the texture changes in ProcessTasks.
    m_manager.Answer(0, "cache/pic", id);
    m_loader.RunLoopPass();
    m_loader.ProcessTasks(0);

    EXPECT_EQ(1, texture->IsLoaded());
    // Taking in the picture raises Usage once, which tells the device that there are new texels.
    EXPECT_EQ(usage + 1, texture->Usage);
    EXPECT_EQ(1u, texture->Format);
    EXPECT_EQ(2u, texture->Width);
    EXPECT_EQ(2u, texture->Height);
    EXPECT_EQ(1u, texture->MipLevels);
    ASSERT_EQ(1u, texture->Mips.size());
    EXPECT_EQ(2u, texture->Mips[0].Width);
    ASSERT_EQ(16u, texture->Mips[0].Data.size());
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(i, texture->Mips[0].Data[i]);
    EXPECT_EQ(1, texture->HasImageData());
}

TEST_F(STextureLoadTest, APictureTooSmallForItsSizeFailsTheUriTexture)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    // Four pixels of four bytes need 16, so this buffer is one byte short.
    const uint8_t pixels[15] = {};
    EXPECT_EQ(0, texture->SetImage(pixels, sizeof(pixels), 2, 2));
    EXPECT_TRUE(texture->Mips.empty());
    EXPECT_EQ(0, texture->SetImage(nullptr, 16, 2, 2));
    // An empty picture is refused as well, even with a valid pointer.
    EXPECT_EQ(0, texture->SetImage(pixels, 0, 0, 0));
}
