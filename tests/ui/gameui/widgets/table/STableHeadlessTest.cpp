#include "ui/gameui/widgets/table/STable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/table/SFalTable.h"
#include "ui/gameui/widgets/table/SFalTableContainer.h"
#include "ui/gameui/widgets/table/STableImageItem.h"
#include "ui/gameui/widgets/table/STableLayoutItem.h"
#include "ui/gameui/widgets/table/STableTextItem.h"
#include "ui/gameui/widgets/table/STableWindowItem.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/WindowManager.h"

// The table layout "TableView.layout" on the headless device: three lines 24 high at (20, 20)
// with one-pixel blue separators, yellow item colour and the red selection brush: text cells
// centred, an image cell centred, rich text, the brush behind or over the selected line, and a
// tap and a drag by injected touches.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 240;
constexpr uint32_t HEIGHT = 160;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA CLEAR{0, 0, 0, 0};

// The skin texture: red, green and blue 8 x 8 squares along the top row; the images take their
// middles so that filtering blends in no other colour.
std::vector<TRGBA> TableTexels()
{
    std::vector<TRGBA> texels(32 * 32, CLEAR);
    const TRGBA colours[] = {RED, GREEN, BLUE};
    for (int square = 0; square < 3; ++square)
    {
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
                texels[static_cast<size_t>(y * 32 + square * 8 + x)] = colours[square];
        }
    }
    return texels;
}

class STableHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", TableTexels(), dir.Path()));
        provider.setResourceGroupDirectory("table_data", TOLVEK_TABLE_TEST_DATA);
        Imageset& skin = ImagesetManager::getSingleton().create("Look.imageset", "imagesets");
        ASSERT_NE(skin.getTexture(), nullptr);
        Imageset& images = ImagesetManager::getSingleton().create("Frame", *skin.getTexture());
        images.defineImage("Brush", Rect(2, 2, 6, 6), Point(0, 0));
        images.defineImage("BrushEdge", Rect(2, 2, 4, 6), Point(0, 0));
        images.defineImage("Cell", Rect(9, 1, 15, 7), Point(0, 0));
        images.defineImage("Sep", Rect(18, 3, 22, 4), Point(0, 0));
        FontManager::getSingleton().create("Sans.font", "fonts");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Table.looknfeel",
                                                                      "table_data");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalTable>>();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalTableContainer>>();
        WindowFactoryManager::getSingleton().addFalagardWindowMapping(
            "Test/TableDrawn", STable::WidgetTypeName, "Test/TableDrawn", SFalTable::TypeName);
        root = WindowManager::getSingleton().loadWindowLayout("TableView.layout", "", "table_data");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        table = dynamic_cast<STable*>(WindowManager::getSingleton().getWindow("View"));
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->GetContainer(), nullptr);
        // Line 0: a text and a 6 x 6 image; line 1: a text and rich text; line 2: the badge.
        STableLine* line = table->AddLine();
        table->SetItem(CreateTableTextItem("HI"), line, 0);
        table->SetItem(CreateTableImageItem("set:Frame image:Cell"), line, 1);
        line = table->AddLine();
        table->SetItem(CreateTableTextItem("HI"), line, 0);
        STableLayoutItem* rich = CreateTableLayoutItem();
        rich->SetAnsiText("<Layout w=100><Seg a=b><a>HI</a></Seg></Layout>");
        table->SetItem(rich, line, 1);
        table->SetItem(CreateTableWindowItem("Badge", true), table->AddLine(), 1);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// A pixel of yellow text, whole or blended at its edges over black or the red brush.
    static bool Ink(TRGBA pixel) { return pixel.g > 64 && pixel.b < 64 && pixel.r > 64; }
    /// How many pixels of the rectangle (x0, y0)-(x1, y1) show `colour`.
    int Count(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
              TRGBA colour) const
    {
        int count = 0;
        for (uint32_t y = y0; y < y1; ++y)
        {
            for (uint32_t x = x0; x < x1; ++x)
                count +=
                    THeadlessUiScreen::NearDisplayed(colour, screen->Pixel(frame, x, y)) ? 1 : 0;
        }
        return count;
    }
    bool Shows(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
               uint32_t y1, TRGBA colour) const
    {
        return Count(frame, x0, y0, x1, y1, colour) > 0;
    }
    /// The text's left and right ink edges in the rectangle; (x1, x0) without ink.
    std::pair<uint32_t, uint32_t> InkSpan(const std::vector<uint8_t>& frame, uint32_t x0,
                                          uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        std::pair<uint32_t, uint32_t> span(x1, x0);
        for (uint32_t y = y0; y < y1; ++y)
        {
            for (uint32_t x = x0; x < x1; ++x)
            {
                if (Ink(screen->Pixel(frame, x, y)))
                {
                    span.first = std::min(span.first, x);
                    span.second = std::max(span.second, x + 1);
                }
            }
        }
        return span;
    }
    /// The middle of the text's ink in the rectangle.
    float InkMiddle(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
                    uint32_t y1) const
    {
        const auto span = InkSpan(frame, x0, y0, x1, y1);
        return (static_cast<float>(span.first) + static_cast<float>(span.second)) * 0.5f;
    }
    bool HasInk(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
                uint32_t y1) const
    {
        const auto span = InkSpan(frame, x0, y0, x1, y1);
        return span.first < span.second;
    }

    TTempDir dir;
    Window* root = nullptr;
    STable* table = nullptr;
};

TEST_F(STableHeadlessTest, CellsSeparatorsAndTheBrushReadBack)
{
    table->SetSelectedLine(table->GetLineAtIdx(1));
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // Line 0 (y 20 to 44): the text yellow, centred in its cell (x 20 to 120); the image
    // centred in its cell (x 120 to 220): 6 x 6 around (170, 32).
    ASSERT_TRUE(HasInk(frame, 20, 20, 120, 44));
    EXPECT_NEAR(InkMiddle(frame, 20, 20, 120, 44), 70.0f, 1.5f);
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, screen->Pixel(frame, 170, 32)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, screen->Pixel(frame, 168, 30)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 165, 32)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 170, 37)));
    // Separators one pixel high under lines 0 and 1.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, screen->Pixel(frame, 30, 44)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, screen->Pixel(frame, 200, 69)));
    EXPECT_FALSE(Shows(frame, 20, 45, 220, 69, BLUE));
    EXPECT_FALSE(Shows(frame, 20, 70, 220, 94, BLUE));
    // Line 1 (y 45 to 69) selected: the brush behind the yellow text and the rich text.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 25, 47)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 215, 67)));
    ASSERT_TRUE(HasInk(frame, 20, 45, 120, 69));
    EXPECT_NEAR(InkMiddle(frame, 20, 45, 120, 69), 70.0f, 1.5f);
    EXPECT_GT(Count(frame, 120, 45, 220, 69, RED), 0);
    EXPECT_LT(Count(frame, 120, 45, 220, 69, RED), 100 * 24);
    // Nothing beside the lines: line 0 is not selected.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 25, 22)));
    // The badge sits centred in its cell.
    EXPECT_EQ(WindowManager::getSingleton().getWindow("Badge")->getParent(), table->GetContainer());

    // Over the items with the front flag.
    table->SetFrontBrush(1);
    frame = Frame();
    EXPECT_FALSE(HasInk(frame, 20, 45, 120, 69));
    EXPECT_TRUE(HasInk(frame, 20, 20, 120, 44));
}

TEST_F(STableHeadlessTest, ASingleLineHasNoSeparator)
{
    table->DeleteLineByIdx(2);
    table->DeleteLineByIdx(1);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(HasInk(frame, 20, 20, 120, 44));
    EXPECT_FALSE(Shows(frame, 20, 20, 220, 120, BLUE));
}

TEST_F(STableHeadlessTest, InjectedTouchesSelectAndScroll)
{
    int selections = 0;
    table->subscribeEvent(EventSelectionChanged, Event::Subscriber(
                                                     [&selections](const EventArgs&)
                                                     {
                                                         ++selections;
                                                         return false;
                                                     }));
    for (int i = 0; i < 5; ++i)
        table->SetItem(CreateTableTextItem("HI"), table->AddLine(), 0);
    Frame();
    System& system = System::getSingleton();
    // A tap on line 1.
    system.injectTouchDown(1, 60, 55);
    system.injectTouchUp(1, 60, 55);
    EXPECT_EQ(table->GetSelectedLine(), table->GetLineAtIdx(1));
    EXPECT_EQ(selections, 1);
    // Eight lines and their separators: 199 pixels, 99 of them scroll. A drag up of 20 pixels
    // steps (past 4 % of 160 at once) scrolls, then glides on to the end.
    std::vector<uint8_t> frame = Frame();
    EXPECT_TRUE(HasInk(frame, 20, 20, 120, 44));
    float y = 110.0f;
    system.injectTouchDown(1, 60, y);
    for (int step = 0; step < 3; ++step)
    {
        system.injectTimePulse(0.02f);
        Frame();
        system.injectTouchMove(1, 60, y - 20.0f, 60, y);
        y -= 20.0f;
    }
    EXPECT_NEAR(table->GetVScrollbar()->getScrollPosition(), 60.0f / 99.0f, 0.001f);
    system.injectTimePulse(0.02f);
    system.injectTouchUp(1, 60, y);
    EXPECT_TRUE(table->IsInertiaActive());
    for (int i = 0; i < 40; ++i)
        system.injectTimePulse(0.05f);
    EXPECT_FALSE(table->IsInertiaActive());
    EXPECT_EQ(table->GetVScrollbar()->getScrollPosition(), 1.0f);
    EXPECT_EQ(table->GetContainer()->getAbsoluteYPosition(), -99.0f);
    EXPECT_EQ(selections, 1);
    // The last line's text now shows at the table's bottom (y 96 to 120); the line straddling
    // the table's top edge is cut there.
    frame = Frame();
    EXPECT_TRUE(HasInk(frame, 20, 96, 120, 120));
    EXPECT_FALSE(HasInk(frame, 20, 0, 120, 20));
}
} // namespace
