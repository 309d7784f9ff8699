#include "ui/third/cegui/widgets/Listbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/ListboxTextItem.h"
#include "ui/third/cegui/window/WindowManager.h"

// A list of the test skin ("Look/Listbox": blue back) with two rows of white text, the second
// selected with the skin's green "Picture" as its brush, drawn through the engine renderer on
// the headless device and read back across the middle of the brush: the selected row shows the
// green brush with the text over it, the other row the blue back behind its text.
// Named apart: the unity build may put this file beside the other headless tests.
namespace listbox_headless
{
namespace
{
using CEGUI::System;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
// The list: 120 x 60 at (20, 20); its items 2 pixels inside it, 116 wide.
constexpr float LEFT = 20, TOP = 20, LIST_WIDTH = 120, LIST_HEIGHT = 60, INSET = 2;
// The brush "Picture" is 16 x 16, centred 5 pixels left of the row's centre.
constexpr float BRUSH = 16;

// The skin's 32 x 32 texture as its imageset describes it: the frame ring red, "Background"
// (4,4)-(12,12) blue, "Picture" (16,0)-(32,16) green, "White" (0,16)-(8,24) white.
std::vector<TRGBA> SkinTexels()
{
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            if (y < 16 && x >= 16)
                texels.push_back(TRGBA{0, 255, 0, 255});
            else if (y < 16)
                texels.push_back(x >= 4 && x < 12 && y >= 4 && y < 12 ? TRGBA{0, 0, 255, 255}
                                                                      : TRGBA{255, 0, 0, 255});
            else if (y < 24 && x < 8)
                texels.push_back(TRGBA{255, 255, 255, 255});
            else
                texels.push_back(TRGBA{0, 0, 0, 0});
        }
    }
    return texels;
}

bool Green(TRGBA p)
{
    return p.g > 200 && p.r < 60 && p.b < 60;
}
bool Blue(TRGBA p)
{
    return p.b > 200 && p.r < 60 && p.g < 60;
}
bool White(TRGBA p)
{
    return p.r > 200 && p.g > 200 && p.b > 200;
}

class ListboxHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));
        module.registerAllFactories();
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        list = dynamic_cast<CEGUI::Listbox*>(
            CEGUI::WindowManager::getSingleton().createWindow("Look/Listbox", "list"));
        ASSERT_NE(list, nullptr);
        sheet->addChildWindow(list);
        list->setArea(CEGUI::UDim(0, LEFT), CEGUI::UDim(0, TOP), CEGUI::UDim(0, LIST_WIDTH),
                      CEGUI::UDim(0, LIST_HEIGHT));
        list->setFont(&CEGUI::FontManager::getSingleton().get("Sans"));
    }

    void DestroyWindows() override
    {
        if (list)
            CEGUI::WindowManager::getSingleton().destroyWindow(list);
        list = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().injectTimePulse(0.016f);
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    TTempDir dir;
    CEGUI::FalagardWRModule module;
    CEGUI::Listbox* list = nullptr;
};

TEST_F(ListboxHeadlessTest, TheSelectedRowShowsItsBrushBehindItsText)
{
    for (int i = 0; i < 2; ++i)
    {
        CEGUI::ListboxTextItem* item = CEGUI::createListboxTextItem("WWWWWW");
        item->setSelectionBrushImage(CEGUI::String("Look"), CEGUI::String("Picture"));
        list->addItem(item);
    }
    list->setItemSelectState(size_t(1), true);
    const float rowHeight = list->getListboxItemFromIndex(0)->getPixelSize().d_height;
    ASSERT_GT(rowHeight, 0.0f);
    // Narrower than the area, so that each row is as wide as the area.
    ASSERT_LT(list->getWidestItemWidth(), LIST_WIDTH - 2 * INSET);
    const std::vector<uint8_t> frame = Frame();

    // Along the brush's middle column band of each row: the brush spans 16 pixels from
    // the area's centre less 8 + 5.
    const float brushLeft = LEFT + INSET + (LIST_WIDTH - 2 * INSET) / 2 - BRUSH / 2 - 5;
    auto count = [&](int row, bool (*match)(TRGBA))
    {
        const auto y = static_cast<uint32_t>(TOP + INSET + rowHeight * (row + 0.5f));
        int n = 0;
        for (float x = brushLeft + 1; x < brushLeft + BRUSH - 1; ++x)
            n += match(screen->Pixel(frame, static_cast<uint32_t>(x), y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(1, Green), 0) << "the brush shows between the glyphs";
    EXPECT_GT(count(1, White), 0) << "the text is drawn over the brush";
    EXPECT_EQ(count(1, Blue), 0);
    EXPECT_EQ(count(0, Green), 0);
    EXPECT_GT(count(0, Blue), 0);
    EXPECT_GT(count(0, White), 0);
}
} // namespace
} // namespace listbox_headless
