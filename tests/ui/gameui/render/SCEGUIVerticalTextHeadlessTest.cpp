#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/RenderedStringVertWordWrapper.h"
#include "ui/third/cegui/text/VerticalRenderedString.h"
#include "ui/third/cegui/window/Window.h"

// Vertical text of DejaVu Sans drawn through the engine renderer on the headless device: a window
// whose look is its text laid out in columns by the vertical word wrapper over its text area.
namespace
{
using CEGUI::System;
using CEGUI::UDim;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;

// Its text in columns over its whole area, the area also the clip the columns start from.
class TVerticalTextWindow : public CEGUI::Window
{
public:
    TVerticalTextWindow() : Window(CEGUI::String("DefaultWindow"), CEGUI::String("vertical")) {}

protected:
    void populateGeometryBuffer() override
    {
        CEGUI::GeometryBuffer* buffer = getGeometryBuffer();
        if (!buffer)
            return;
        CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> wrapper(
            getRenderedString());
        const CEGUI::Size size = getPixelSize();
        wrapper.format(size);
        const CEGUI::Rect area(0.0f, 0.0f, size.d_width, size.d_height);
        wrapper.draw(*buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, &area, 0, 1.0f);
    }
};

class SCEGUIVerticalTextHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        const std::filesystem::path font(PLATFORM_SYSTEM_FONT_PATH);
        sans = &CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Sans", true, font.filename().string().c_str(), std::vector<CEGUI::String>());
    }

    void DestroyWindows() override
    {
        if (window)
            window->destroy();
        window.reset();
    }

    std::unique_ptr<TVerticalTextWindow> window;
    CEGUI::Font* sans = nullptr;
};

// Nine letters in an area three and a half font heights high: three columns of three, the
// first ending at the area's right edge, each next one to the left of the one before.
TEST_F(SCEGUIVerticalTextHeadlessTest, ThreeColumnsAreLitLeftwardsFromTheAreasRightEdge)
{
    constexpr CEGUI::uchar SIZE = 16;
    constexpr float LEFT = 30.0f;
    constexpr float TOP = 4.0f;
    constexpr float AREA_WIDTH = 100.0f;
    const float fontHeight = sans->getFontHeight(SIZE, 0);
    const float column = sans->getMaxGlyphExtent("H", SIZE, 0);
    ASSERT_GT(column, 4.0f);
    window = std::make_unique<TVerticalTextWindow>();
    window->setDestroyedByParent(false);
    window->setFont(sans);
    window->setFontSize(SIZE);
    window->setArea(UDim(0, LEFT), UDim(0, TOP), UDim(0, AREA_WIDTH), UDim(0, fontHeight * 3.5f));
    window->setText("HHHHHHHHH");
    sheet->addChildWindow(window.get());
    System::getSingleton().renderGUI();
    const std::vector<uint8_t> frame = screen->DrawFrame();
    ASSERT_FALSE(frame.empty());

    // Lit pixels between two screen columns over the window's rows.
    const auto litBetween = [&](float from, float to)
    {
        int lit = 0;
        const uint32_t bottom =
            std::min<uint32_t>(HEIGHT, static_cast<uint32_t>(TOP + fontHeight * 3.5f));
        for (uint32_t y = static_cast<uint32_t>(TOP); y < bottom; ++y)
            for (auto x = static_cast<uint32_t>(std::max(0.0f, from));
                 x < static_cast<uint32_t>(std::max(0.0f, to)) && x < WIDTH; ++x)
                if (screen->Pixel(frame, x, y).r > 128)
                    ++lit;
        return lit;
    };
    const float right = LEFT + AREA_WIDTH;
    for (int i = 0; i < 3; ++i)
    {
        const float columnRight = right - column * static_cast<float>(i);
        EXPECT_GT(litBetween(columnRight - column, columnRight), 30) << "column " << i;
    }
    EXPECT_EQ(litBetween(LEFT, right - 3.0f * column), 0) << "left of the third column";
    EXPECT_EQ(litBetween(right, static_cast<float>(WIDTH)), 0) << "right of the area";
}
} // namespace
