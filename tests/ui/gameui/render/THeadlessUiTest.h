#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/window/Window.h"

/// The toolkit's System over the engine renderer on a threaded headless screen, with a sheet
/// over the whole screen that draws nothing itself. With fonts, the resource provider's default
/// group "fonts" is the folder of the system font and the glyph cache is made.
///
/// Tests start it from their SetUp with ASSERT_NO_FATAL_FAILURE(StartUi(...)) and destroy the
/// windows they own in DestroyWindows, which runs before the sheet and the System go.
class THeadlessUiTest : public ::testing::Test
{
protected:
    void StartUi(uint32_t width, uint32_t height, bool fonts);
    void TearDown() override;
    /// Points the resource groups at the test skin under `data` (its "schemes", "fonts",
    /// "looknfeel" and "sounds" folders, and "layouts" when asked), hands the engine the skin's
    /// 32 x 32 texture `texels` and writes to `folder` the skin's imageset naming that texture as
    /// the engine does (it finds textures by resource name, not by image file) and a link to the
    /// system font, which the default group "skin_files" serves as the skin's font file expects.
    void UseTestSkin(const std::string& data, const std::vector<TRGBA>& texels,
                     const std::filesystem::path& folder, bool layouts = false);
    /// The test's own windows, destroyed first.
    virtual void DestroyWindows() {}

    std::unique_ptr<THeadlessUiScreen> screen;
    std::unique_ptr<CEGUI::SCEGUIRenderer> renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<CEGUI::Window> sheet;
};
