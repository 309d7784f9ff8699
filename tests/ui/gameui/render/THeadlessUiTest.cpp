/*
 * Brings the toolkit up on a threaded headless screen and takes it down in reverse. StartUi makes
 * the screen, the renderer over it, the System and then the sheet, each resting on the one before.
 * TearDown checks for the sheet and the System, so it also copes with a StartUi that stopped
 * early. UseTestSkin comes after StartUi, because it adds its texture through the screen.
 */
#include "tests/ui/gameui/render/THeadlessUiTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/font/SPlatformFont.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

void THeadlessUiTest::StartUi(uint32_t width, uint32_t height, bool fonts)
{
    screen = std::make_unique<THeadlessUiScreen>(width, height, true);
    ASSERT_TRUE(screen->Start());
    renderer = std::make_unique<CEGUI::SCEGUIRenderer>(screen->GetUiRenderer());
    renderer->setDisplaySize(CEGUI::Size(static_cast<float>(width), static_cast<float>(height)));
    if (fonts)
    {
        const std::string folder =
            std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).parent_path().string();
        provider.setResourceGroupDirectory("fonts", folder.c_str());
        provider.setDefaultResourceGroup("fonts");
    }
    // The System is given plain pointers to the renderer and the provider, so both must outlive
    // it.
    CEGUI::System::create(renderer.get(), &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                          nullptr, nullptr, nullptr);
    // The System owns the cache once made.
    if (fonts)
        new CEGUI::GlyphTextureCache("fonts");
    sheet = std::make_unique<CEGUI::Window>(CEGUI::String("DefaultWindow"), CEGUI::String("sheet"));
    // The scale parts are zero and the offsets are pixels, so the sheet matches the display size
    // exactly.
    sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, static_cast<float>(width)),
                   CEGUI::UDim(0, static_cast<float>(height)));
    CEGUI::System::getSingleton().setGUISheet(sheet.get());
}

void THeadlessUiTest::TearDown()
{
    DestroyWindows();
    // The toolkit's own clean-up runs while the System still exists; the reset then frees the
    // window.
    if (sheet)
        sheet->destroy();
    sheet.reset();
    // There is no System when the screen failed to start.
    if (CEGUI::System::getSingletonPtr())
        CEGUI::System::destroy();
    renderer.reset();
    screen.reset();
}

void THeadlessUiTest::UseTestSkin(const std::string& data, const std::vector<TRGBA>& texels,
                                  const std::filesystem::path& folder, bool layouts)
{
    // The folder names are appended directly, so `data` must end with a separator. Two groups
    // differ in name from their folders.
    for (const auto& group : {std::pair<const char*, const char*>{"schemes", "schemes"},
                              {"fonts", "fonts"},
                              {"looknfeels", "looknfeel"},
                              {"sound_effects", "sounds"}})
        provider.setResourceGroupDirectory(group.first, (data + group.second).c_str());
    if (layouts)
    {
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    }
    // AddTexture returns an empty name unless `texels` holds exactly 32 * 32 = 1024 entries.
    const std::string texture = screen->AddTexture("ui/Look", 32, 32, texels);
    ASSERT_FALSE(texture.empty());
    std::ifstream in(data + "imagesets/Look.imageset", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string imageset = bytes.str();
    const std::string file = "Imagefile=\"Look.png\" ResourceGroup=\"images\"";
    // An imageset that could not be read is empty and stops here; without the check, replace would
    // throw on npos.
    ASSERT_NE(imageset.find(file), std::string::npos);
    // The attribute becomes Imagefile="ui/Look.STexture", and the ResourceGroup attribute goes
    // with the old text.
    imageset.replace(imageset.find(file), file.size(), "Imagefile=\"" + texture + "\"");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(folder / "Look.imageset", std::ios::binary) << imageset;
    std::error_code ignored;
    // With an error code the call does not throw, for example when the link already exists.
    std::filesystem::create_symlink(PLATFORM_SYSTEM_FONT_PATH, folder / "DejaVuSans.ttf", ignored);
    provider.setResourceGroupDirectory("imagesets", folder.string().c_str());
    provider.setResourceGroupDirectory("skin_files", folder.string().c_str());
    // This replaces the default group "fonts" that StartUi may have set.
    provider.setDefaultResourceGroup("skin_files");
}
