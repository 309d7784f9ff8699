/*
 * Drives one tree through tap, open, select and rename on a headless device and judges the outcome
 * mostly by pixels read back. SetUp prepares texture, imagesets, font and factories before it
 * loads the layout, then fills the tree with items. The test alternates input with Frame(), which
 * redraws and returns the screen, while HasInk and CountRed tell text from brush in the result.
 * Colours carry the meaning: text is whitish, the selection brush red, the buttons green.
 * DestroyWindows takes the fixture's property off the tree before the windows go.
 */
#include "ui/gameui/widgets/tree/STree.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/tree/STreeItem.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The tree layout "TreeView.layout" on the headless device: a closed group with two members;
// a tap opens and selects it (members drawn indented, the red brush behind the group's row), a
// double tap on an editable member shows the edit box over it, and typed text with Return
// renames it.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 240;
constexpr uint32_t HEIGHT = 160;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA CLEAR{0, 0, 0, 0};

// Red and green 8 x 8 squares along the top row of the skin texture.
std::vector<TRGBA> TreeTexels()
{
    // Texels lie row by row, 32 to a row: for square 1, y 2, x 3 the index is 2 * 32 + 8 + 3 = 75,
    // a green texel.
    std::vector<TRGBA> texels(32 * 32, CLEAR);
    const TRGBA colours[] = {RED, GREEN};
    for (int square = 0; square < 2; ++square)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                texels[static_cast<size_t>(y * 32 + square * 8 + x)] = colours[square];
    return texels;
}

class STreeHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper returns from that helper alone; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", TreeTexels(), dir.Path()));
        provider.setResourceGroupDirectory("tree_data", TOLVEK_TREE_TEST_DATA);
        Imageset& skin = ImagesetManager::getSingleton().create("Look.imageset", "imagesets");
        ASSERT_NE(skin.getTexture(), nullptr);
        // "Frame" shares the skin's texture, so the rectangles below are texture pixels: Brush
        // lies inside the red square, Open and Close inside the green one. Both buttons are 6 x 6,
        // so opening the group does not change the room they take.
        Imageset& images = ImagesetManager::getSingleton().create("Frame", *skin.getTexture());
        images.defineImage("Brush", Rect(2, 2, 6, 6), Point(0, 0));
        images.defineImage("Open", Rect(10, 2, 16, 8), Point(0, 0));
        images.defineImage("Close", Rect(10, 2, 16, 8), Point(0, 0));
        FontManager::getSingleton().create("Sans.font", "fonts");
        // The layout creates its windows by type name, so the factories must be registered before
        // it is loaded.
        RegisterWindowFactories();
        root = WindowManager::getSingleton().loadWindowLayout("TreeView.layout", "", "tree_data");
        ASSERT_NE(root, nullptr);
        // DestroyWindows destroys root itself, so the sheet must not do it a second time.
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        tree = dynamic_cast<STree*>(WindowManager::getSingleton().getWindow("Tree"));
        ASSERT_NE(tree, nullptr);
        // A look would define the brush property; the tree reads it by name.
        tree->addProperty(&brush);
        tree->setProperty("BrushBackground", "set:Frame image:Brush");
        group = CreateSTreeItem("GG");
        // Scales 0 and 1 without offsets make the brush cover the group's whole row. The members
        // are given no brush area.
        group->SetBrushArea("{{0,0},{0,0},{1,0},{1,0}}");
        member = CreateSTreeItem("MM");
        member->SetCanEdit(1);
        group->addItem(member);
        group->addItem(CreateSTreeItem("NN"));
        tree->addItem(group);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
        {
            // The tree was handed the address of the fixture's own `brush`, so it is taken off
            // while both still exist.
            tree->removeProperty("BrushBackground");
            WindowManager::getSingleton().destroyWindow(root);
        }
        root = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        // Item state is changed between frames; invalidating makes the tree build its geometry
        // anew instead of showing what was cached.
        tree->invalidate();
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// Whether the rectangle (x0, y0)-(x1, y1) shows text ink (white-ish over black).
    bool HasInk(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
                uint32_t y1) const
    {
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
            {
                // All three channels must exceed 96, so the red brush and the green button, which
                // are strong in one channel only, do not count as ink.
                const TRGBA pixel = screen->Pixel(frame, x, y);
                if (pixel.r > 96 && pixel.g > 96 && pixel.b > 96)
                    return true;
            }
        return false;
    }

    int CountRed(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
                 uint32_t y1) const
    {
        int count = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                count += THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, x, y)) ? 1 : 0;
        return count;
    }

    TTempDir dir;
    Window* root = nullptr;
    STree* tree = nullptr;
    STreeItem* group = nullptr;
    STreeItem* member = nullptr;
    PropertyStringTmpl brush{"BrushBackground", "", "string", false, false, false};
};

TEST_F(STreeHeadlessTest, TapOpensAndSelectsAndAnEditRenamesAMember)
{
    int finished = 0;
    tree->subscribeEvent(SUIE_EditTreeItemFinished, Event::Subscriber(
                                                        [&finished](const EventArgs&)
                                                        {
                                                            ++finished;
                                                            return false;
                                                        }));
    std::vector<uint8_t> frame = Frame();
    EXPECT_TRUE(HasInk(frame, 20, 20, 220, 40));
    EXPECT_FALSE(HasInk(frame, 20, 40, 220, 80));
    EXPECT_EQ(0, CountRed(frame, 20, 20, 220, 120));

    System& system = System::getSingleton();
    // The tap lands in the group's row (20 to 40) but far to the right of the button, so it is the
    // row that reacts.
    system.injectTouchDown(1, 200, 30);
    system.injectTouchUp(1, 200, 30);
    ASSERT_TRUE(group->getIsOpen());
    ASSERT_TRUE(group->isSelected());
    // One unscaled copy of the 4 x 4 brush would give 16 red pixels; a count above 20 needs a
    // brush spread beyond its own size.
    frame = Frame();
    // The brush behind the group's row, and the members below it, indented by the open button
    // (6), the item offset (5) and 15.
    EXPECT_GT(CountRed(frame, 20, 20, 220, 40), 20);
    EXPECT_EQ(0, CountRed(frame, 20, 40, 220, 80));
    EXPECT_TRUE(HasInk(frame, 20 + 26, 40, 220, 60));
    EXPECT_FALSE(HasInk(frame, 20, 40, 20 + 26, 60));
    EXPECT_TRUE(HasInk(frame, 20 + 26, 60, 220, 80));

    TouchEventArgs tap(tree);
    // The position is in screen pixels: x 60 is past the indent, which ends at 46, and y 50 is in
    // the row of "MM" (40 to 60). The handler is called directly, so no double tap timing is
    // involved.
    tap.position = Vector2(60.0f, 50.0f);
    tree->onTouchDoubleClick(tap);
    ASSERT_EQ(member, tree->GetEditedItem());
    ASSERT_NE(tree->getEditbox(), nullptr);
    EXPECT_TRUE(tree->getEditbox()->isVisible());
    tree->getEditbox()->Overwrite("XY");
    KeyEventArgs key(tree);
    // Scancode 28 is Return. Overwrite replaces the old text, so the name becomes "XY" and not
    // "MMXY".
    key.scancode = 28;
    tree->onKeyDown(key);
    EXPECT_EQ(String("XY"), member->getText());
    EXPECT_EQ(1, finished);
    EXPECT_FALSE(tree->getEditbox()->isVisible());
}
} // namespace
