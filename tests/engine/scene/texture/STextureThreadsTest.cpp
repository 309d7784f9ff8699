// Textures read by the resource loader's own thread and completed on a
// render thread of the test, which then reads their levels as the device
// does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SSleep.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// Saves small textures into a temporary directory, has the loader read them, and checks that
// another thread can complete them and copy out their texels. The main thread gets the texture
// objects from the registry and starts the loader. The render thread then requests the loads,
// processes the loader's tasks until nothing is pending, and compares and releases the data. It
// reports through atomic counters, which the main thread checks after the join.
constexpr int COUNT = 24;
// Far beyond what the loads take on a loaded machine: only a hung load reaches it.
constexpr auto PATIENCE = std::chrono::seconds(60);

std::string NameOf(int i)
{
    return "tile" + std::to_string(i);
}

// Texture i: RGBA, 4 x 4, its bytes counting from i.
void SaveTexture(int i)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    texture->SetName(NameOf(i).c_str());
    texture->Format = 1;
    texture->Width = 4;
    texture->Height = 4;
    texture->Mips.resize(1);
    texture->Mips[0].Width = 4;
    texture->Mips[0].Height = 4;
    texture->Mips[0].Data.resize(64);
    // Texture 5 holds the bytes 5 to 68. The largest value of all is 23 + 63 = 86, so none wraps.
    for (size_t b = 0; b < 64; ++b)
        texture->Mips[0].Data[b] = static_cast<uint8_t>(i + b);
    ASSERT_EQ(1, texture->Save());
}

class STextureThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("Texture");
        m_host.m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
    }
    void TearDown() override
    {
        // The loader is stopped before the textures go, so that it cannot be at work on one while
        // it is released.
        m_loader.Stop();
        m_textures.clear();
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TMaterialServices m_services;
    TResourceHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    std::vector<TObjectPtr<STexture>> m_textures;
};
} // namespace

TEST_F(STextureThreadsTest, TexturesReadByTheLoaderAreCompletedAndReadOnTheRenderThread)
{
    for (int i = 0; i < COUNT; ++i)
    {
        SaveTexture(i);
        // NameOf gives the same name here as in SaveTexture, which ties the registry's object to
        // the saved bytes.
        SGraphicObject* object =
            SResourceFindOrCreate(&m_host.m_registry, "STexture", NameOf(i).c_str(), 1);
        m_textures.emplace_back(dynamic_cast<STexture*>(object));
        ASSERT_NE(nullptr, m_textures.back());
    }
    ASSERT_EQ(1, m_loader.Start());

    std::atomic<int> requested{0};
    std::atomic<int> settled{0};
    std::atomic<int> copiedRight{0};
    std::thread render(
        [&]
        {
            for (TObjectPtr<STexture>& texture : m_textures)
                requested += texture->LoadOverlapped(2);
            const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
            auto pending = [&]
            {
                return std::any_of(m_textures.begin(), m_textures.end(),
                                   [](const TObjectPtr<STexture>& t) { return t->IsPending(); });
            };
            // The deadline only ends the wait. A load that hung shows as a low count in the checks
            // after the join.
            while (pending() && std::chrono::steady_clock::now() < deadline)
            {
                m_loader.ProcessTasks(0);
                SSleepOneMs();
            }
            for (size_t i = 0; i < m_textures.size(); ++i)
            {
                STexture& texture = *m_textures[i];
                settled += texture.HasImageData();
                // The row pitch of 20 exceeds the 16 bytes of a row's texels, so a copy that
                // ignored the pitch would show. Row 2, byte 3 of texture 5 lands at 2 * 20 + 3 =
                // 43 and must be 5 + 32 + 3 = 40. The 4 spare bytes of a row are not compared.
                uint8_t rows[4 * 20] = {};
                if (texture.GetMipData(0, rows, 20, 1) == 0)
                    continue;
                bool right = true;
                for (size_t row = 0; row < 4; ++row)
                    for (size_t b = 0; b < 16; ++b)
                        right =
                            right && rows[row * 20 + b] == static_cast<uint8_t>(i + row * 16 + b);
                copiedRight += right ? 1 : 0;
                texture.ReleaseImageData();
            }
        });
    render.join();

    EXPECT_EQ(COUNT, requested.load());
    EXPECT_EQ(COUNT, settled.load());
    EXPECT_EQ(COUNT, copiedRight.load());
    for (TObjectPtr<STexture>& texture : m_textures)
    {
        // Dropping the image data does not undo the load: the texture still counts as loaded.
        EXPECT_EQ(1, texture->IsLoaded());
        EXPECT_EQ(0, texture->HasImageData());
    }
    EXPECT_TRUE(m_host.TakeLines().empty());
}
