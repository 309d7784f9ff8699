#include "tests/ui/gameui/render/THeadlessUiTest.h"

#include <filesystem>
#include <string>

#include "platform/font/SPlatformFont.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/system/System.h"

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
    CEGUI::System::create(renderer.get(), &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                          nullptr, nullptr, nullptr);
    // The System owns the cache once made.
    if (fonts)
        new CEGUI::GlyphTextureCache("fonts");
    sheet = std::make_unique<CEGUI::Window>(CEGUI::String("DefaultWindow"), CEGUI::String("sheet"));
    sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, static_cast<float>(width)),
                   CEGUI::UDim(0, static_cast<float>(height)));
    CEGUI::System::getSingleton().setGUISheet(sheet.get());
}

void THeadlessUiTest::TearDown()
{
    DestroyWindows();
    if (sheet)
        sheet->destroy();
    sheet.reset();
    if (CEGUI::System::getSingletonPtr())
        CEGUI::System::destroy();
    renderer.reset();
    screen.reset();
}
