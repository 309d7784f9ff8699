/*
 * Each test starts a UI from scheme, look and layout files, acts on the widgets mostly through
 * System input calls, and judges the outcome twice: by the widgets' own state and by counting
 * coloured pixels in a frame read back from the screen. SetUp has to succeed first, since it fills
 * the pointers that the test bodies dereference. A frame shows the widgets as they are at that
 * moment, so focus and hover are put in place before it is taken.
 */
#include "ui/gameui/widgets/text/SComboBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/text/SComboBoxItem.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SFalEditBox.h"
#include "ui/gameui/widgets/text/SMultiLineEditor.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/FalagardButton.h"
#include "ui/third/cegui/falagard/FalagardDefault.h"
#include "ui/third/cegui/falagard/FalagardListbox.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/WindowManager.h"

// The multi-line editor and the combo box of the test data's "Combo.layout" on the headless
// device, driven by injected keys and pointer input: Return breaks lines until the vertical bar
// shows; the combo box's list opens from its button, the item under the pointer is drawn in the
// hovered colour, and a click writes it into the edit box.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 256;
constexpr uint32_t HEIGHT = 220;

// The bounds leave slack for blended glyph edges: (200, 40, 40) counts, while white fails on green
// and blue.
bool Red(TRGBA p)
{
    return p.r > 150 && p.g < 80 && p.b < 80;
}
// All three channels have to exceed 150, so pure red is not bright and no pixel can satisfy both
// Red and Bright.
bool Bright(TRGBA p)
{
    return p.r > 150 && p.g > 150 && p.b > 150;
}

class SComboBoxHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper returns from that helper only; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/",
                                            std::vector<TRGBA>(32 * 32, TRGBA{255, 255, 255, 255}),
                                            dir.Path(), true));
        setCodePageName("UTF-8");
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Combo.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        renderers.addFactory<TplWindowRendererFactory<SFalEditBox>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardDefault>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardListbox>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardScrollbar>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardButton>>();
        System::getSingleton().setDefaultFont(&FontManager::getSingleton().get("Sans"));
        // Loading a layout creates windows by type name and attaches looks and renderers by name,
        // so the scheme, the look file and the factories have to be registered before this.
        root = WindowManager::getSingleton().loadWindowLayout("Combo.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        // The sheet would otherwise destroy root along with itself; DestroyWindows does it
        // explicitly instead.
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        // A window of another type gives null here, which the assertions below turn into a clean
        // stop.
        editor = dynamic_cast<SMultiLineEditor*>(
            WindowManager::getSingleton().getWindow("Combos/Editor"));
        combo = dynamic_cast<SComboBox*>(WindowManager::getSingleton().getWindow("Combos/Box"));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(combo, nullptr);
    }

    void DestroyWindows() override
    {
        // root is still null if SetUp stopped before the layout was loaded, and teardown has to
        // work then too.
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        setCodePageName(codePage);
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    // Edges are truncated to whole pixels, and the right and bottom ones are exclusive: an area
    // from 10.7 to 20.2 scans columns 10 to 19. The area has to lie on the screen with no negative
    // edge, because the coordinates are converted to unsigned. An empty area counts 0.
    template <typename Test>
    size_t Count(const std::vector<uint8_t>& frame, const Rect& area, Test test) const
    {
        size_t count = 0;
        for (auto y = static_cast<uint32_t>(area.d_top); y < static_cast<uint32_t>(area.d_bottom);
             ++y)
            for (auto x = static_cast<uint32_t>(area.d_left);
                 x < static_cast<uint32_t>(area.d_right); ++x)
                count += test(screen->Pixel(frame, x, y)) ? 1 : 0;
        return count;
    }
    // No character is injected along with the key, so a line break after Return comes from the key
    // event alone.
    static void Key(uint scancode)
    {
        System::getSingleton().injectKeyDown(scancode);
        System::getSingleton().injectKeyUp(scancode);
    }
    // Each byte is sent as one code point, so the text has to be plain ASCII; a multi-byte UTF-8
    // character would arrive as several characters.
    static void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            System::getSingleton().injectChar(static_cast<utf32>(*c));
    }
    // The button calls carry no coordinates and act at the cursor's last position, so the move
    // comes first.
    static void ClickAt(float x, float y)
    {
        System::getSingleton().injectMousePosition(x, y);
        System::getSingleton().injectMouseButtonDown(LeftButton);
        System::getSingleton().injectMouseButtonUp(LeftButton);
    }

    TTempDir dir;
    // Read while the fixture is constructed, before SetUp switches to UTF-8, so it holds the
    // setting to put back.
    String codePage = getCodePageName();
    Window* root = nullptr;
    SMultiLineEditor* editor = nullptr;
    SComboBox* combo = nullptr;
};

TEST_F(SComboBoxHeadlessTest, ReturnBreaksLinesUntilTheVerticalBarShows)
{
    Scrollbar* vertical = editor->GetVScrollbar();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(editor->GetHScrollbar(), nullptr);
    // Injected keys and characters go to the active window, so the editor needs the focus before
    // any typing.
    editor->activate();
    Type("ab");
    Key(Key::Return);
    Type("cd");
    EXPECT_EQ(std::string(editor->GetUtf8Text().c_str()), "ab\ncd");
    EXPECT_FALSE(vertical->isVisible()) << "two lines fit";
    EXPECT_FALSE(editor->GetHScrollbar()->isVisible());

    Key(Key::Return);
    Type("ef");
    EXPECT_EQ(std::string(editor->GetUtf8Text().c_str()), "ab\ncd\nef");
    EXPECT_TRUE(vertical->isVisible()) << "the third line outgrows the area";
    EXPECT_FLOAT_EQ(vertical->getScrollPosition(), 1.0f);

    // The text is drawn inside the editor's text area, cut at its bottom.
    editor->deactivate();
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    const Rect area = editor->getUnclippedOuterRect();
    EXPECT_GT(Count(frame, area, Bright), 30u);
    EXPECT_EQ(
        Count(frame, Rect(area.d_left, area.d_bottom - 13.0f, area.d_right, area.d_bottom), Bright),
        0u);
}

TEST_F(SComboBoxHeadlessTest, TheListOpensLightsTheHoveredItemAndWritesTheAcceptedOne)
{
    std::vector<SComboBoxItem*> items;
    for (const char* text : {"One", "Two", "Six"})
    {
        // The three items share ID 0; this test tells them apart by pointer and text.
        items.push_back(SComboBoxItem::CreateComboBoxItem(text, 0, nullptr));
        combo->addItem(items.back());
    }
    ComboDropList* list = combo->getDropList();
    ASSERT_NE(list, nullptr);
    SEditBox* edit = combo->GetEditBox();
    ASSERT_NE(edit, nullptr);

    // The button opens the list.
    const Rect box = combo->getUnclippedOuterRect();
    ClickAt(box.d_right - 10.0f, box.d_top + 10.0f);
    ASSERT_TRUE(combo->isDropDownListVisible());

    // The pointer over the second item: it is hovered and drawn red; the first stays white.
    const Rect listArea = list->getUnclippedOuterRect();
    const float itemHeight = items[0]->getPixelSize().d_height;
    // With a height of 0 both item areas would be empty, and the check for no red pixels would
    // pass without looking at anything.
    ASSERT_GT(itemHeight, 8.0f);
    // The item areas are stacked from 2 pixels below the list's top: with the list at 50 and items
    // 20 high, the first spans 52 to 72 and the second 72 to 92.
    const Rect first(listArea.d_left + 2.0f, listArea.d_top + 2.0f, listArea.d_right - 12.0f,
                     listArea.d_top + 2.0f + itemHeight);
    const Rect second(first.d_left, first.d_bottom, first.d_right, first.d_bottom + itemHeight);
    // The System only moves the cursor on pointer motion: the list's move is delivered as the
    // platform's pointer layer would deliver it.
    MouseEventArgs move(list);
    // The position is in screen pixels, like the outer rectangle it derives from, and lies at
    // mid-height of the second item.
    move.position = Vector2(second.d_left + 10.0f, second.d_top + itemHeight * 0.5f);
    list->fireEvent(EventMouseMove, move);
    EXPECT_GT(move.handled, 0u);
    {
        const Vector2 p(second.d_left + 10.0f, second.d_top + itemHeight * 0.5f);
    }
    // The hover is kept in two places, the combo box's pointer and the item's own flag, and both
    // have to agree.
    EXPECT_EQ(combo->GetHoveredItem(), items[1]);
    EXPECT_EQ(items[1]->GetHovering(), 1u);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_GT(Count(frame, second, Red), 10u) << "the hovered colour";
    EXPECT_EQ(Count(frame, first, Red), 0u);
    EXPECT_GT(Count(frame, first, Bright), 10u) << "the normal colour";

    // A click accepts it: the edit box holds its text, the list closes.
    ClickAt(second.d_left + 10.0f, second.d_top + itemHeight * 0.5f);
    // The accepted text is read from the edit box and from the combo box separately, since each
    // holds its own copy.
    EXPECT_EQ(edit->GetElemsText(), "Two");
    EXPECT_EQ(std::string(combo->getText().c_str()), "Two");
    EXPECT_FALSE(combo->isDropDownListVisible());
}
} // namespace
