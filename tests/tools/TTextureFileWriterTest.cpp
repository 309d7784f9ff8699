// The texture writer's files loaded as the engine loads a texture resource: by name through the
// resource registry and the loader (its loop run on the test thread), into the engine's own
// texture class.
#include "tools/TTextureFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// A picture whose every byte differs from its neighbours: texel i holds 4i, 4i+1, 4i+2, 4i+3.
std::vector<uint8_t> Counting(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i);
    return rgba;
}

class TTextureFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        m_host.m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
        ASSERT_EQ(1, m_loader.StartWithoutThread());
    }
    void TearDown() override
    {
        m_loader.Stop();
        m_held.clear();
    }

    // The texture resource `name` as the engine loads it from the working folder; null when it
    // is no texture or did not load.
    STexture* Load(const std::string& name)
    {
        SGraphicObject* object =
            SResourceFindOrCreate(&m_host.m_registry, "STexture", name.c_str(), 1);
        if (object == nullptr)
            return nullptr;
        m_held.emplace_back(object);
        if (object->LoadOverlapped(0) != 1)
            return nullptr;
        m_loader.RunLoopPass();
        m_loader.ProcessTasks(0);
        return object->IsLoaded() == 1 ? dynamic_cast<STexture*>(object) : nullptr;
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TMaterialServices m_services;
    TResourceHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    std::vector<TObjectPtr<SGraphicObject>> m_held;
};
} // namespace

// A UI picture as written by default: one level of the very bytes given, blended by alpha,
// clamped, filtered linearly, found under its resource name; its size is not a power of two.
TEST_F(TTextureFileWriterTest, APictureLoadsAsTheEngineTextureOfItsName)
{
    const std::vector<uint8_t> rgba = Counting(5, 3);
    const TTextureFileWriter writer("ui/Panel", 5, 3, rgba);
    EXPECT_EQ("ui/Panel.STexture", writer.ResourceName());
    EXPECT_EQ("Texture/ui/Panel.STexture", writer.RelativePath());
    std::string error;
    ASSERT_EQ(1, writer.Write(".", &error)) << error;

    STexture* texture = Load("ui/Panel");
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("ui/Panel", texture->GetName());
    EXPECT_EQ(1, texture->HasImageData());
    EXPECT_EQ(5u, texture->GetWidthInt());
    EXPECT_EQ(3u, texture->GetHeightInt());
    EXPECT_EQ(TTextureFileWriter::FORMAT_RGBA8, texture->Format);
    EXPECT_EQ(TTextureFileWriter::BLEND_ALPHA, texture->BlendMode);
    EXPECT_EQ(1, texture->IsTransparent());
    EXPECT_EQ(TTextureFileWriter::ADDRESS_CLAMP, texture->AddressU);
    EXPECT_EQ(TTextureFileWriter::ADDRESS_CLAMP, texture->AddressV);
    EXPECT_EQ(TTextureFileWriter::FILTER_LINEAR, texture->MinFilter);
    EXPECT_EQ(TTextureFileWriter::FILTER_LINEAR, texture->MagFilter);
    EXPECT_EQ(nullptr, texture->AlphaTexture);
    ASSERT_EQ(1u, texture->GetMipCount());
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t count = 0;
    const auto* level =
        static_cast<const uint8_t*>(texture->GetMipSize(0, &width, &height, &count));
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(5u, width);
    EXPECT_EQ(3u, height);
    EXPECT_EQ(std::vector<uint8_t>(rgba), std::vector<uint8_t>(level, level + count));
    EXPECT_TRUE(m_host.TakeLines().empty());
}

// A map texture: opaque, repeating, nearest, with its chain of levels down to 1 x 1.
TEST_F(TTextureFileWriterTest, AMapTextureLoadsWithItsSettingsAndLevels)
{
    const std::vector<uint8_t> rgba = Counting(6, 3);
    TTextureFileWriter writer("ground/grass", 6, 3, rgba);
    writer.SetBlendMode(TTextureFileWriter::BLEND_OPAQUE)
        .SetAddressing(TTextureFileWriter::ADDRESS_REPEAT)
        .SetFilter(TTextureFileWriter::FILTER_NEAREST)
        .SetMipmaps(true);
    std::string error;
    ASSERT_EQ(1, writer.Write(".", &error)) << error;

    STexture* texture = Load("ground/grass");
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(TTextureFileWriter::BLEND_OPAQUE, texture->BlendMode);
    EXPECT_EQ(0, texture->IsTransparent());
    EXPECT_EQ(TTextureFileWriter::ADDRESS_REPEAT, texture->AddressU);
    EXPECT_EQ(TTextureFileWriter::ADDRESS_REPEAT, texture->AddressV);
    EXPECT_EQ(TTextureFileWriter::FILTER_NEAREST, texture->MinFilter);
    EXPECT_EQ(TTextureFileWriter::FILTER_NEAREST, texture->MagFilter);
    EXPECT_EQ(TTextureFileWriter::FILTER_NEAREST, texture->MipFilter);
    // 6 x 3, 3 x 1, 1 x 1.
    const uint32_t sizes[][2] = {{6, 3}, {3, 1}, {1, 1}};
    ASSERT_EQ(3u, texture->GetMipCount());
    EXPECT_EQ(3u, texture->MipLevels);
    std::vector<uint8_t> expected = rgba;
    for (uint32_t mip = 0; mip < 3; ++mip)
    {
        SCOPED_TRACE(mip);
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t count = 0;
        const auto* level =
            static_cast<const uint8_t*>(texture->GetMipSize(mip, &width, &height, &count));
        ASSERT_NE(nullptr, level);
        EXPECT_EQ(sizes[mip][0], width);
        EXPECT_EQ(sizes[mip][1], height);
        EXPECT_EQ(expected, std::vector<uint8_t>(level, level + count));
        expected = TTextureFileWriter::HalfLevel(expected, width, height);
    }
}

// Each texel of the level below is the rounded mean of the texels it covers; where a side is odd,
// its last texel joins the two beside it, so that no texel is lost.
TEST_F(TTextureFileWriterTest, TheLevelBelowAveragesTheTexelsItCovers)
{
    struct Case
    {
        const char* what;
        uint32_t width;
        uint32_t height;
        std::vector<uint8_t> rgba;
        std::vector<uint8_t> half;
    };
    const Case cases[] = {
        {"2 x 2 to 1 x 1, rounded",
         2,
         2,
         {0, 10, 255, 1, 1, 10, 255, 1, 2, 10, 0, 0, 2, 11, 0, 0},
         {1, 10, 128, 1}},
        {"3 x 1: one texel covers all three",
         3,
         1,
         {0, 0, 0, 0, 4, 8, 12, 16, 99, 99, 99, 99},
         {34, 36, 37, 38}},
        {"1 x 3: one column", 1, 3, {10, 20, 30, 40, 30, 40, 50, 60, 7, 7, 7, 7}, {16, 22, 29, 36}},
        {"5 x 1: two and three",
         5,
         1,
         {0, 0, 0, 0, 2, 2, 2, 2, 6, 6, 6, 6, 9, 9, 9, 9, 30, 0, 0, 3},
         {1, 1, 1, 1, 15, 5, 5, 6}},
        {"1 x 1 stays", 1, 1, {9, 8, 7, 6}, {9, 8, 7, 6}},
        {"not a level of that size", 2, 2, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, TTextureFileWriter::HalfLevel(c.rgba, c.width, c.height)) << c.what;
}

// What makes no texture file is told and nothing is written: a name that is no resource name
// below the texture folder, an empty or too large size, pixels of another size.
TEST_F(TTextureFileWriterTest, NamesSizesAndPixelsThatMakeNoFileAreRefused)
{
    struct Case
    {
        const char* what;
        std::string name;
        uint32_t width;
        uint32_t height;
        size_t bytes;
    };
    const Case cases[] = {
        {"empty name", "", 1, 1, 4},
        {"climbs out", "../outside", 1, 1, 4},
        {"climbs out below", "ui/../../outside", 1, 1, 4},
        {"absolute", "/tmp/outside", 1, 1, 4},
        {"empty folder", "ui//a", 1, 1, 4},
        {"trailing slash", "ui/", 1, 1, 4},
        {"a space", "ui/a b", 1, 1, 4},
        {"a backslash", "ui\\a", 1, 1, 4},
        {"too long", std::string(TTextureFileWriter::MAX_NAME + 1, 'a'), 1, 1, 4},
        {"no width", "ui/a", 0, 1, 0},
        {"no height", "ui/a", 1, 0, 0},
        {"too wide", "ui/a", TTextureFileWriter::MAX_SIDE + 1, 1,
         (TTextureFileWriter::MAX_SIDE + 1) * 4},
        {"too few pixels", "ui/a", 2, 2, 15},
        {"too many pixels", "ui/a", 2, 2, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TTextureFileWriter writer(c.name, c.width, c.height, std::vector<uint8_t>(c.bytes));
        std::string bytes = "untouched";
        std::string error;
        EXPECT_EQ(0, writer.Bytes(&bytes, &error));
        EXPECT_EQ("untouched", bytes);
        EXPECT_FALSE(error.empty());
        error.clear();
        EXPECT_EQ(0, writer.Write("data", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(std::filesystem::exists("data"));
    EXPECT_FALSE(std::filesystem::exists("outside"));
    // The longest name is taken.
    std::string error;
    EXPECT_EQ(1, TTextureFileWriter(std::string(TTextureFileWriter::MAX_NAME, 'a'), 1, 1,
                                    std::vector<uint8_t>(4))
                     .Write("data", &error))
        << error;
}
