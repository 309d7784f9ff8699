#pragma once

#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A System over the fake renderer with a glyph texture cache. The provider's default group is a
// fresh folder holding links to the system font (DejaVu Sans) and DejaVu Sans Mono of the same
// package, so fonts read them by file name; the cache reads its character file from group
// "cache" (the same folder).
class TFontFixture : public ::testing::Test
{
protected:
    static constexpr const char* SANS = "DejaVuSans.ttf";
    static constexpr const char* MONO = "DejaVuSansMono.ttf";

    TFontFixture()
    {
        const std::filesystem::path system(PLATFORM_SYSTEM_FONT_PATH);
        std::error_code ignored;
        std::filesystem::create_symlink(system, dir / SANS, ignored);
        std::filesystem::create_symlink(system.parent_path() / MONO, dir / MONO, ignored);
        provider.setResourceGroupDirectory("files", dir.Path().c_str());
        provider.setResourceGroupDirectory("cache", dir.Path().c_str());
        provider.setDefaultResourceGroup("files");
    }
    ~TFontFixture() override
    {
        // Buffers give their glyph uses back while the images still exist.
        renderer.buffers.clear();
        log.reset();
        CEGUI::System::destroy();
    }

    void SetUp() override { StartSystem(1.0f); }

    /// A fresh System at `scale` with a new cache; the log is recorded from here on.
    void StartSystem(float scale)
    {
        renderer.buffers.clear();
        log.reset();
        CEGUI::System::destroy();
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setSystemScale(scale);
        log = std::make_unique<TRecordingLogRoute>();
        // Owned by the System from here on.
        new CEGUI::GlyphTextureCache("cache");
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static CEGUI::GlyphTextureCache& Cache() { return CEGUI::GlyphTextureCache::getSingleton(); }
    static CEGUI::FontManager& Fonts() { return CEGUI::FontManager::getSingleton(); }

    /// An anti-aliased FreeType font of `files` ("Filename" first), not auto-scaled.
    CEGUI::FreeTypeFont& MakeFont(const char* name, const std::vector<std::string>& files)
    {
        std::vector<CEGUI::String> extra;
        for (size_t i = 1; i < files.size(); ++i)
            extra.emplace_back(files[i].c_str());
        return static_cast<CEGUI::FreeTypeFont&>(
            Fonts().createFreeTypeFont(name, true, files.front().c_str(), extra));
    }

    /// The fake texture under a glyph's image.
    static FakeTexture& TextureOf(const CEGUI::Image& image)
    {
        return static_cast<FakeTexture&>(*image.getImageset()->getTexture());
    }

    /// How many glyph uploads `texture` received.
    static size_t Uploads(const FakeTexture& texture)
    {
        return static_cast<size_t>(std::count_if(texture.journal.begin(), texture.journal.end(),
                                                 [](const std::string& entry)
                                                 { return entry.rfind("drawGlyph", 0) == 0; }));
    }

    bool Logged(const std::string& line) const
    {
        const auto& messages = log->Messages();
        return std::find(messages.begin(), messages.end(), line) != messages.end();
    }

    TTempDir dir;
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<TRecordingLogRoute> log;
};
