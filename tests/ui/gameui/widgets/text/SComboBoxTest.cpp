/*
 * Checks the combo box's behaviour without real glyphs or a look. The fixture assembles the combo
 * box by hand from an edit box, a drop list and a button, has it wire them up, and fills it with
 * the items "a", "b" and "c". Tests then mostly fire events straight at the list or the edit box
 * and read the effect from item flags, the edit box's layout, recorded layout calls and a log of
 * events. The parts have to be children of the combo box before its components are initialised,
 * and the items vector has to be kept in step with the list.
 */
#include "ui/gameui/widgets/text/SComboBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/widgets/text/SComboBoxItem.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/ListboxWindowRenderer.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/window/CoordConverter.h"

// The game's combo box over the toolkit's fake renderer: its edit box a layout edit box over
// fixed metrics, its list's items 22 pixels high (a font of 20-pixel lines) in a 100 x 200 item
// area. Hovering, accepting, the text exchange with the edit box, the script operations and the
// item's brush.
namespace
{
using namespace CEGUI;

// Every measure derives from the font size alone, so size 10 gives 20-pixel lines with the
// baseline at 10. No glyphs are loaded, as updateFont does nothing.
class TComboFont : public Font
{
public:
    TComboFont() : Font("ComboFont", "Test", "", "", false, 640.0f, 480.0f) {}
    float getLineSpacing(uchar fontSize, uint, float) const override { return 2.0f * fontSize; }
    float getFontHeight(uchar fontSize, uint, float) const override { return 2.0f * fontSize; }
    float getBaseline(uchar fontSize, uint, float) const override { return fontSize; }
    float getUnderlinePosition(uchar, uint, float) const override { return 0.0f; }

protected:
    void updateFont() override {}
    void writeXMLToStream_impl(XMLSerializer&) const override {}
};

/// Items go in (0, 0)-(100, 200) of the list.
class TListRenderer : public ListboxWindowRenderer
{
public:
    static constexpr const char* TypeName = "Test/ComboList";
    explicit TListRenderer(const String& type) : ListboxWindowRenderer(type) {}
    void render() override {}
    // A constant area makes item positions independent of any look: items 22 pixels high lie at 0
    // to 22, 22 to 44 and 44 to 66.
    Rect getListRenderArea() const override { return Rect(0.0f, 0.0f, 100.0f, 200.0f); }
};

class SComboBoxTest : public TCommonWindowTest
{
protected:
    SComboBoxTest()
    {
        setCodePageName("UTF-8");
        // The System keeps a pointer to a member of this fixture, so the destructor has to take it
        // back.
        Sys().setDefaultFont(&font);
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<TListRenderer>>();
        combo = static_cast<SComboBox*>(
            Make(SComboBox::WidgetTypeName, "Combo", sheet, 10.0f, 20.0f, 120.0f, 30.0f));
        WindowManager& windows = WindowManager::getSingleton();
        // CEGUI's combo box finds its parts by its own name plus a fixed suffix; with another
        // name, initialiseComponents would not find the edit box.
        edit = static_cast<SEditBox*>(
            windows.createWindow(SEditBox::WidgetTypeName, "Combo__auto_editbox__"));
        list = static_cast<ComboDropList*>(
            windows.createWindow(ComboDropList::WidgetTypeName, "Combo__auto_droplist__"));
        Window* button = windows.createWindow(PushButton::WidgetTypeName, "Combo__auto_button__");
        combo->addChildWindow(edit);
        combo->addChildWindow(list);
        combo->addChildWindow(button);
        edit->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 30));
        edit->setProperty("EditTextArea", "{{0,0},{0,0},{1,0},{1,0}}");
        edit->setProperty("LayoutWidth", "{1,0}");
        // The recorder wraps a real layout over the fixed metrics. The fixture keeps the pointer
        // so that tests can ask which layout calls were made.
        layout = new TRecordingLayout(SLayout::Create(&metrics));
        edit->SetLayout(layout);
        list->setWindowRenderer(TListRenderer::TypeName);
        list->setArea(UDim(0, 0), UDim(0, 30), UDim(0, 100), UDim(0, 200));
        // This looks up the three parts and subscribes to their events, so it has to follow their
        // creation and attachment.
        combo->initialiseComponents();
        for (uint id = 1; id <= 3; ++id)
        {
            // IDs start at 1 while items start at index 0: ID 2 gives the text "b" and is
            // items[1].
            const std::string text(1, static_cast<char>('a' + id - 1));
            items.push_back(SComboBoxItem::CreateComboBoxItem(text.c_str(), id, nullptr));
            combo->addItem(items.back());
        }
    }
    ~SComboBoxTest() override
    {
        // The destructor body runs before the members are destroyed, so the System lets go of the
        // font while it still exists.
        Sys().setDefaultFont(nullptr);
        setCodePageName(previousCodePage);
    }

    /// The pointer moved to (x, y) of the list; whether the combo box handled it.
    bool HoverAt(float x, float y)
    {
        const Vector2 local(x, y);
        // Mouse events carry screen coordinates, so the list-local point is converted first;
        // passing it unconverted would miss the intended item by the list's offset on the screen.
        const Vector2 screen = CoordConverter::windowToScreen(list, &local);
        MouseEventArgs args(list);
        args.position = screen;
        list->fireEvent(EventMouseMove, args);
        // handled is a counter raised by handlers, so above zero means that at least one took the
        // event.
        return args.handled > 0;
    }
    // The press is fired straight at the edit box, without cursor position or hit testing.
    bool PressEditBox()
    {
        MouseEventArgs args(edit);
        args.button = LeftButton;
        edit->fireEvent(EventMouseButtonDown, args);
        return args.handled > 0;
    }
    // The event names no item, so a test selects the item first and then calls this.
    void Accept()
    {
        WindowEventArgs args(list);
        list->fireEvent(EventListSelectionAccepted, args);
    }
    void Watch(Window* window, int id)
    {
        window->subscribeEvent(id, Event::Subscriber(
                                       [this, id](const EventArgs&)
                                       {
                                           events.push_back(id);
                                           // Returning false leaves the event unhandled, so
                                           // watching does not change what the handled count
                                           // reports.
                                           return false;
                                       }));
    }
    std::vector<int> TakeEvents()
    {
        std::vector<int> taken;
        // The swap empties the log, so each call returns only what arrived since the last one.
        taken.swap(events);
        return taken;
    }
    std::string EditText() const { return edit->GetElemsText(); }
    // The pair is anchor and caret: (0, 1) selects the first character, and equal values mean that
    // nothing is selected.
    std::pair<uint32_t, uint32_t> EditSelection() const
    {
        uint32_t anchor = 0;
        uint32_t caret = 0;
        edit->GetLayout()->GetSelection(anchor, caret);
        return {anchor, caret};
    }
    std::vector<uint32_t> Hovering() const
    {
        std::vector<uint32_t> flags;
        for (const SComboBoxItem* item : items)
            flags.push_back(item->GetHovering());
        return flags;
    }

    String previousCodePage = getCodePageName();
    TComboFont font;
    tlayout::TFixedMetricsRender metrics;
    TRecordingLayout* layout = nullptr;
    SComboBox* combo = nullptr;
    SEditBox* edit = nullptr;
    ComboDropList* list = nullptr;
    // A test that removes an item from the combo box also drops it here, otherwise Hovering would
    // read an item that has left the list.
    std::vector<SComboBoxItem*> items;
    std::vector<int> events;
};

TEST_F(SComboBoxTest, ItemColourPropertiesAndWhichOfThemRedraws)
{
    for (const char* name : {"ItemHoveredColor", "ItemNormalColor", "ItemSelectedColor"})
    {
        const Property* property = combo->findProperty(name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(property->getDataType(), String("colorrect"));
        EXPECT_EQ(property->getHelp(), String(""));
        EXPECT_EQ(combo->getProperty(name),
                  String("tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF"));
        EXPECT_TRUE(combo->isPropertyDefault(name));
    }
    struct TCase
    {
        const char* name;
        bool redraws;
    };
    for (const TCase& c : {TCase{"ItemHoveredColor", false}, TCase{"ItemSelectedColor", false},
                           TCase{"ItemNormalColor", true}})
    {
        // Rendering clears the redraw mark left by the previous case, so the check after
        // setProperty sees the effect of this one property.
        Sys().renderGUI();
        ASSERT_FALSE(combo->needsRedraw());
        combo->setProperty(c.name, "tl:FF102030 tr:FF102030 bl:FF102030 br:FF102030");
        EXPECT_EQ(combo->needsRedraw(), c.redraws) << c.name;
        EXPECT_EQ(combo->getProperty(c.name),
                  String("tl:FF102030 tr:FF102030 bl:FF102030 br:FF102030"));
    }
    combo->SetNormalColor("tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00");
    // The value is in ARGB order, so this is opaque green.
    EXPECT_EQ(combo->GetItemNormalColours().d_top_left.getARGB(), 0xFF00FF00u);
}

TEST_F(SComboBoxTest, HoveringLightsOneItemAtATime)
{
    EXPECT_TRUE(HoverAt(50.0f, 5.0f));
    EXPECT_EQ(combo->GetHoveredItem(), items[0]);
    EXPECT_EQ(Hovering(), (std::vector<uint32_t>{1, 0, 0}));
    // Height 20 is still inside the first item, which ends at 22. Nothing changes, so the move is
    // not handled.
    EXPECT_FALSE(HoverAt(60.0f, 20.0f)) << "the same item";

    // Height 23 is just past the boundary at 22 and falls on the second item.
    EXPECT_TRUE(HoverAt(50.0f, 23.0f));
    EXPECT_EQ(Hovering(), (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(combo->GetHoveredItem(), items[1]);

    // Below the last item nothing is hovered.
    EXPECT_TRUE(HoverAt(50.0f, 150.0f));
    EXPECT_EQ(combo->GetHoveredItem(), nullptr);
    EXPECT_EQ(Hovering(), (std::vector<uint32_t>{0, 0, 0}));

    // An item taken out of the list while hovered is not touched again.
    EXPECT_TRUE(HoverAt(50.0f, 50.0f));
    combo->removeItem(items[2]);
    items.pop_back();
    EXPECT_TRUE(HoverAt(50.0f, 5.0f));
    EXPECT_EQ(Hovering(), (std::vector<uint32_t>{1, 0}));

    // The first item is hovered at this point, so the null below shows that the hovered pointer is
    // dropped together with the items.
    combo->ClearAllItems();
    items.clear();
    EXPECT_EQ(combo->GetHoveredItem(), nullptr);
    EXPECT_EQ(combo->getItemCount(), 0u);
}

TEST_F(SComboBoxTest, SelectingByIdNeverDeselects)
{
    combo->SetItemSelectStateByID(2, true);
    EXPECT_TRUE(items[1]->isSelected());
    combo->SetItemSelectStateByID(2, false);
    EXPECT_TRUE(items[1]->isSelected());
    // No item has ID 9; the call has to leave the other items unselected.
    combo->SetItemSelectStateByID(9, true);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_FALSE(items[2]->isSelected());
}

TEST_F(SComboBoxTest, AcceptingWritesTheItemIntoTheEditBox)
{
    Watch(combo, EventListSelectionAccepted);
    combo->setItemSelectState(items[1], true);
    Accept();
    EXPECT_EQ(EditText(), "b");
    // The text "b" is one character long, so 0 to 1 selects all of it and the next typed character
    // would replace it.
    EXPECT_EQ(EditSelection(), std::make_pair(0u, 1u));
    EXPECT_TRUE(edit->isActive());
    EXPECT_EQ(TakeEvents(), (std::vector<int>{EventListSelectionAccepted}));

    combo->setReadOnly(true);
    combo->setItemSelectState(items[2], true);
    Accept();
    EXPECT_EQ(EditText(), "c");
    EXPECT_EQ(EditSelection(), std::make_pair(0u, 0u)) << "read-only: nothing selected";
}

TEST_F(SComboBoxTest, TheComboTextIsWrittenIntoTheEditBoxOnlyWhenItDiffers)
{
    Watch(combo, EventTextChanged);
    combo->setText("abc");
    EXPECT_EQ(EditText(), "abc");
    // The edit box's change comes back as the combo's text once more, which then stops.
    EXPECT_EQ(TakeEvents(), (std::vector<int>{EventTextChanged, EventTextChanged}));

    // Discards the calls recorded by the first setText, so the check below sees only those of the
    // second.
    layout->Take();
    combo->setText("abc");
    EXPECT_TRUE(layout->Of("SetMarkup").empty()) << "the edit box is not written again";
    // The combo box still reports its own change, but with the edit box unwritten no second event
    // comes back.
    EXPECT_EQ(TakeEvents(), (std::vector<int>{EventTextChanged}));

    // Edits in the box come back as the combo's text.
    edit->activate();
    // The character goes to the focused edit box and lands after "abc", so the caret stands at the
    // end of the written text.
    Sys().injectChar('d');
    EXPECT_EQ(std::string(combo->getText().c_str()), "abcd");
    EXPECT_EQ(EditText(), "abcd");
}

TEST_F(SComboBoxTest, PressingAReadOnlyEditBoxOpensTheListAtItsText)
{
    EXPECT_FALSE(PressEditBox()) << "an editable box keeps its press";
    combo->setText("b");
    combo->setReadOnly(true);
    EXPECT_TRUE(PressEditBox());
    EXPECT_TRUE(items[1]->isSelected());
    EXPECT_TRUE(combo->isDropDownListVisible());

    // The second item is still selected from the press before, so this shows that a text without a
    // match also clears an old selection.
    combo->setText("zz");
    EXPECT_TRUE(PressEditBox());
    EXPECT_FALSE(items[1]->isSelected()) << "no item of that text: none selected";
}

TEST_F(SComboBoxTest, ItemsShowTheBrushWhileHoveredOrSelected)
{
    items[0]->setSelectionBrushImage(DefineImage("Brush", 4.0f, 4.0f));
    const Rect target(10.0f, 100.0f, 110.0f, 122.0f);
    items[0]->draw(buffer, target, 1.0f, nullptr, 0, 1.0f);
    // The item is neither hovered nor selected, so its brush adds no quad.
    EXPECT_TRUE(Quads().empty());
    items[0]->SetHovering(1);
    items[0]->draw(buffer, target, 0.5f, nullptr, 0, 1.0f);
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].rect.d_left, 10.0f);
    EXPECT_EQ(Quads()[0].rect.d_bottom, 122.0f) << "stretched over the whole item";
    items[0]->SetHovering(0);
    items[0]->setSelected(true);
    items[0]->draw(buffer, target, 1.0f, nullptr, 0, 1.0f);
    // Quads pile up over the draws: one from the hovered draw and one from the selected draw make
    // 2.
    EXPECT_EQ(Quads().size(), 2u);

    // The largest unsigned 32-bit value, 2^32 - 1, reads as -1 when taken as a signed integer.
    items[0]->setID(4294967295u);
    EXPECT_EQ(items[0]->GetIDAsInt(), -1);
    // An unknown image name leaves the item without a brush; the earlier one is not kept.
    items[0]->SetSelectionBrush("set:Frame image:NoSuchImage");
    EXPECT_EQ(items[0]->getSelectionBrushImage(), nullptr);
}

TEST_F(SComboBoxTest, MissingPartsAreLogged)
{
    // Only the combo box itself is made here, with no edit box, list or button, so its methods
    // meet null parts.
    auto* bare = static_cast<SComboBox*>(
        Make(SComboBox::WidgetTypeName, "Bare", sheet, 0.0f, 0.0f, 100.0f, 20.0f));
    bare->SetItemSelectStateByID(1, true);
    EXPECT_EQ(log.Count("SComboBox::SetItemSelectStateByID( SUI32 uID, bool bState ): pDropList "
                        "is null. "),
              1u);
    bare->setText("x");
    EXPECT_EQ(log.Count("SComboBox::onTextChanged( WindowEventArgs& e ): pEditBox is null. "), 1u);
    // No log line is checked for these two; they only have to return without an edit box to work
    // on.
    bare->ClearText();
    bare->SetTextColor("FFFF0000");
}
} // namespace
