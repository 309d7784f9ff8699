/*
 * Provokes failures in the toolkit's widgets, renderers, managers and parsers, and checks both the
 * logged text and what the caller gets back. Each test builds a table of Failure entries and hands
 * it to Check, which clears the shared log, runs the entry's call and counts the lines equal to
 * its text. The objects a call needs are mostly made inside the entry, so entries seldom depend on
 * each other. Where a test prepares files, looks or windows first, that setup has to come before
 * Check, and its log lines do not count.
 */
#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/factory/FactoryModule.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/FalagardFrameWindow.h"
#include "ui/third/cegui/falagard/FalagardItemEntry.h"
#include "ui/third/cegui/falagard/FalagardItemListbox.h"
#include "ui/third/cegui/falagard/FalagardListbox.h"
#include "ui/third/cegui/falagard/FalagardMenubar.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/falagard/FalagardTree.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/Config_xmlHandler.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringImageComponent.h"
#include "ui/third/cegui/text/RenderedStringTextComponent.h"
#include "ui/third/cegui/text/RenderedStringWidgetComponent.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Combobox.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/ItemListbox.h"
#include "ui/third/cegui/widgets/MultiLineEditbox.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/ScrollablePane.h"
#include "ui/third/cegui/widgets/Slider.h"
#include "ui/third/cegui/widgets/Spinner.h"
#include "ui/third/cegui/widgets/TabControl.h"
#include "ui/third/cegui/widgets/Tree.h"
#include "ui/third/cegui/widgets/TreeItem.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/window/WindowRenderer.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"
#include "ui/third/cegui/xml/XMLAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The logged failures of the toolkit's stock classes, one scenario per text: the text logged
// once, byte for byte, and the caller handed a neutral result.
namespace
{
using namespace CEGUI;

// One row of a table for Check. Several rows may carry the same text, or run the same scenario for
// different texts, because the log is cleared before each.
struct Failure
{
    // Compared as a whole line, so trailing blanks, double blanks and spelling all have to match.
    std::string text;
    // Runs the failing call; true when the caller got the neutral result.
    std::function<bool()> run;
};

// Offers helpers that make widgets in three states: plain, with a renderer but no look, and,
// through the tests' own files, with an incomplete look.
class LoggedFailuresTest : public TInputFixture
{
protected:
    // Windows and renderers are made by type name throughout, so their factories must be
    // registered before a test body runs.
    LoggedFailuresTest() { module.registerAllFactories(); }

    static WindowManager& Windows() { return WindowManager::getSingleton(); }
    template <typename T = Window> static T& Create(const char* type)
    {
        // No window name is passed, so tests that need named parts read it back with getName().
        // The reference cast throws if the type name yields another class, which ends the test
        // instead of handing out a wrong pointer.
        return dynamic_cast<T&>(*Windows().createWindow(type));
    }
    /// A window of `type` with `renderer` and no look.
    static Window& Bare(const char* type, const char* renderer)
    {
        Window& window = Create(type);
        // The renderer is set by hand on a plain type; a Falagard mapping would have brought a
        // look along with it.
        window.setWindowRenderer(renderer);
        return window;
    }
    template <typename R> static R& RendererOf(Window& window)
    {
        // Gives access to methods found on the concrete renderer class, such as updateThumb, and
        // throws if the window holds a different renderer.
        return dynamic_cast<R&>(*window.getWindowRenderer());
    }
    // Only the size counts: a rectangle of zero width and height passes wherever it lies.
    static bool Empty(const Rect& rect) { return rect.getWidth() == 0 && rect.getHeight() == 0; }

    /// Runs each failure with the log cleared; its text must be logged exactly once.
    void Check(const std::vector<Failure>& failures)
    {
        // The neutral result and the log are judged separately, so a failing entry shows which
        // half went wrong and the remaining entries still run.
        for (const Failure& failure : failures)
        {
            SCOPED_TRACE(failure.text);
            log->Clear();
            EXPECT_TRUE(failure.run()) << "not the neutral result";
            const auto& lines = log->Messages();
            // Both a missing line and a repeated one fail. Other lines are tolerated, which lets a
            // scenario that logs several texts be checked for one at a time.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), failure.text), 1)
                << (lines.empty() ? std::string("nothing logged") : lines.front());
        }
    }

    FalagardWRModule module;
};

TEST_F(LoggedFailuresTest, CoordinateConversionsWithoutAWindow)
{
    // A valid window, so that an entry can have a null point, source or target as its only bad
    // argument.
    const Window& window = Create("DefaultWindow");
    const UDim udim(0, 1);
    // The inputs are nonzero on purpose: a conversion that passed its argument through would give
    // 3 and 4, or 5, where 0 is expected.
    const Vector2 point(3, 4);
    const UVector2 upoint(udim, udim);
    const Rect rect(1, 2, 3, 4);
    const URect urect(udim, udim, udim, udim);
    const auto zero = [](const Vector2& v) { return v.d_x == 0 && v.d_y == 0; };
    // The common start of the texts; adding "getBaseXValue. " gives "error param at calling
    // CoordConverter::getBaseXValue. ", with the blank at the end included.
    const std::string at = "error param at calling CoordConverter::";
    using C = CoordConverter;
    // The overloads of one conversion log the same text, so a text recurs once per overload. A
    // null point needs the cast to Vector2 because a bare nullptr would fit several pointer
    // overloads. For windowToWindow the X case leaves out the first window and the Y case the
    // second.
    Check({
        {at + "windowToScreenX. ", [&] { return C::windowToScreenX(nullptr, 5.0f) == 0; }},
        {at + "windowToScreenX. ", [&] { return C::windowToScreenX(nullptr, &udim) == 0; }},
        {at + "windowToScreenY. ", [&] { return C::windowToScreenY(nullptr, 5.0f) == 0; }},
        {at + "windowToScreenY. ", [&] { return C::windowToScreenY(nullptr, &udim) == 0; }},
        {at + "windowToScreen. ", [&] { return zero(C::windowToScreen(nullptr, &point)); }},
        {at + "windowToScreen. ",
         [&] { return zero(C::windowToScreen(&window, static_cast<const Vector2*>(nullptr))); }},
        {at + "windowToScreen. ", [&] { return zero(C::windowToScreen(nullptr, &upoint)); }},
        {at + "windowToScreen. ", [&] { return Empty(C::windowToScreen(nullptr, &rect)); }},
        {at + "windowToScreen. ", [&] { return Empty(C::windowToScreen(nullptr, &urect)); }},
        {at + "screenToWindowX. ", [&] { return C::screenToWindowX(nullptr, 5.0f) == 0; }},
        {at + "screenToWindowX. ", [&] { return C::screenToWindowX(nullptr, &udim) == 0; }},
        {at + "screenToWindowY. ", [&] { return C::screenToWindowY(nullptr, 5.0f) == 0; }},
        {at + "screenToWindowY. ", [&] { return C::screenToWindowY(nullptr, &udim) == 0; }},
        {at + "screenToWindow. ", [&] { return zero(C::screenToWindow(nullptr, &point)); }},
        {at + "screenToWindow. ", [&] { return zero(C::screenToWindow(nullptr, &upoint)); }},
        {at + "screenToWindow. ", [&] { return Empty(C::screenToWindow(nullptr, &rect)); }},
        {at + "screenToWindow. ", [&] { return Empty(C::screenToWindow(nullptr, &urect)); }},
        {at + "windowToWindowX. ", [&] { return C::windowToWindowX(nullptr, &window, 5) == 0; }},
        {at + "windowToWindowY. ", [&] { return C::windowToWindowY(&window, nullptr, 5) == 0; }},
        {at + "windowToWindow. ",
         [&] { return zero(C::windowToWindow(&window, &window, nullptr)); }},
        {at + "getBaseXValue. ", [&] { return C::getBaseXValue(nullptr) == 0; }},
        {at + "getBaseYValue. ", [&] { return C::getBaseYValue(nullptr) == 0; }},
        {at + "getBaseValue. ", [&] { return zero(C::getBaseValue(nullptr)); }},
    });
}

// A renderer whose window has no look draws nothing and answers empty areas.
TEST_F(LoggedFailuresTest, RenderersWithoutALook)
{
    const auto draws = [](const char* type, const char* renderer)
    {
        // Captures by value, because the outer parameters are gone by the time Check runs the
        // returned function.
        return [type, renderer]
        {
            Window& window = Bare(type, renderer);
            // The cast is unchecked: it relies on the fixture's windows having fake geometry
            // buffers, which keep their quads for inspection.
            auto& buffer = static_cast<FakeGeometryBuffer&>(*window.getGeometryBuffer());
            // Emptied first, so that quads found afterwards can only come from the render call
            // below.
            buffer.reset();
            // Calls the renderer directly instead of drawing a frame, so the text is logged by
            // this one call and no sheet or layout is needed.
            window.getWindowRenderer()->render();
            return buffer.Quads().empty();
        };
    };
    // Most rendering texts name render itself; the list box's names cacheListboxBaseImagery, the
    // step of its rendering that misses the look. Renderers that also compute areas, sizes or
    // thumb values get a further entry for each such method.
    Check({
        {"FalagardButton::render: wlf is null. ", draws("CEGUI/PushButton", "Falagard/Button")},
        {"FalagardDefault::render: wlf is null. ", draws("DefaultWindow", "Falagard/Default")},
        {"FalagardFrameWindow::render: wlf is null. ",
         draws("CEGUI/FrameWindow", "Falagard/FrameWindow")},
        {"FalagardFrameWindow::getUnclippedInnerRect: wlf is null. ",
         []
         {
             Window& frame = Bare("CEGUI/FrameWindow", "Falagard/FrameWindow");
             // Asked of the renderer itself, so the empty answer is the renderer's own and no
             // widget code stands in between.
             return Empty(RendererOf<FalagardFrameWindow>(frame).getUnclippedInnerRect());
         }},
        {"FalagardItemEntry::render: wlf is null. ",
         draws("CEGUI/ItemEntry", "Falagard/ItemEntry")},
        {"FalagardItemEntry::getItemPixelSize: wlf is null. ",
         []
         {
             auto& entry = dynamic_cast<ItemEntry&>(Bare("CEGUI/ItemEntry", "Falagard/ItemEntry"));
             // Asked through the widget, which passes the question on to its renderer; the logged
             // text therefore names FalagardItemEntry. Without a renderer the same call logs
             // ItemEntry's own text, as a later test checks.
             const Size size = entry.getItemPixelSize();
             return size.d_width == 0 && size.d_height == 0;
         }},
        {"FalagardItemListbox::render: wlf is null. ",
         draws("CEGUI/ItemListbox", "Falagard/ItemListbox")},
        {"FalagardItemListbox::getItemRenderArea: wlf is null. ",
         []
         {
             auto& list =
                 dynamic_cast<ItemListBase&>(Bare("CEGUI/ItemListbox", "Falagard/ItemListbox"));
             return Empty(list.getItemRenderArea());
         }},
        {"FalagardListbox::getListRenderArea: wlf is null. ",
         []
         {
             Window& list = Bare("CEGUI/Listbox", "Falagard/Listbox");
             return Empty(RendererOf<FalagardListbox>(list).getListRenderArea());
         }},
        {"FalagardListbox::cacheListboxBaseImagery: wlf is null. ",
         draws("CEGUI/Listbox", "Falagard/Listbox")},
        {"FalagardScrollbar::getValueFromThumb: wlf is null. ",
         []
         {
             Window& bar = Bare("CEGUI/Scrollbar", "Falagard/Scrollbar");
             // Zero is the neutral value here, just as empty is for areas.
             return RendererOf<FalagardScrollbar>(bar).getValueFromThumb() == 0;
         }},
        {"FalagardMenubar::render: wlf is null. ", draws("CEGUI/Menubar", "Falagard/Menubar")},
        {"FalagardMenubar::getItemRenderArea: wlf is null. ",
         []
         {
             // A menu bar is an ItemListBase too, so its render area is asked for in the same way
             // as the item list box's.
             auto& bar = dynamic_cast<ItemListBase&>(Bare("CEGUI/Menubar", "Falagard/Menubar"));
             return Empty(bar.getItemRenderArea());
         }},
        {"FalagardScrollbar::render: wlf is null. ",
         draws("CEGUI/Scrollbar", "Falagard/Scrollbar")},
        {"FalagardScrollbar::updateThumb: wlf is null. ",
         []
         {
             Window& bar = Bare("CEGUI/Scrollbar", "Falagard/Scrollbar");
             // The method returns nothing, so the entry reports true and the log line is the whole
             // check. Other entries that simply return true work the same way.
             RendererOf<FalagardScrollbar>(bar).updateThumb();
             return true;
         }},
        {"FalagardStatic::render: wlf is null. ", draws("DefaultWindow", "Falagard/Static")},
        {"FalagardStaticImage::render: wlf is null. ",
         draws("DefaultWindow", "Falagard/StaticImage")},
        {"FalagardTree::render: wlf is null. ", draws("CEGUI/Tree", "Falagard/Tree")},
        {"FalagardTree::getTreeRenderArea: wlf is null. ",
         []
         {
             Window& tree = Bare("CEGUI/Tree", "Falagard/Tree");
             return Empty(RendererOf<FalagardTree>(tree).getTreeRenderArea());
         }},
    });
}

// Widgets asked for what only a renderer knows, without one. (The tab control's three button
// texts need a skinned tab control: TabControlTest checks them.)
TEST_F(LoggedFailuresTest, RendererOperationsWithoutARenderer)
{
    // Begins with a blank because it follows a method name and a dash, or, for ScrollablePane, a
    // colon.
    const std::string must = " This function must be implemented by the window renderer module";
    Check({
        {"ItemEntry::getItemPixelSize -" + must,
         []
         {
             // Create sets no renderer, so the widget's fallback answers and logs under the
             // widget's own name.
             const Size size = Create<ItemEntry>("CEGUI/ItemEntry").getItemPixelSize();
             return size.d_width == 0 && size.d_height == 0;
         }},
        {"ItemListBase::getItemRenderArea -" + must,
         [] { return Empty(Create<ItemListBase>("CEGUI/ItemListbox").getItemRenderArea()); }},
        {"MultiLineEditbox::getTextRenderArea -" + must, []
         { return Empty(Create<MultiLineEditbox>("CEGUI/MultiLineEditbox").getTextRenderArea()); }},
        {"ScrollablePane::getViewableArea:" + must,
         [] { return Empty(Create<ScrollablePane>("CEGUI/ScrollablePane").getViewableArea()); }},
        {"Slider::updateThumb -" + must,
         []
         {
             auto& slider = Create<Slider>("CEGUI/Slider");
             // Setting the value makes the slider move its thumb, which is the step that needs a
             // renderer. The value must be kept even though the thumb could not follow, hence 0.5
             // below.
             slider.setCurrentValue(0.5f);
             return slider.getCurrentValue() == 0.5f;
         }},
        {"Slider::getValueFromThumb -" + must,
         []
         {
             auto& slider = Create<Slider>("CEGUI/Slider");
             // The slider finds its thumb by name, its own name plus the suffix. The thumb must
             // therefore be named so and added before initialiseComponents runs.
             Window* thumb =
                 Windows().createWindow("CEGUI/Thumb", slider.getName() + Slider::ThumbNameSuffix);
             slider.addChildWindow(thumb);
             slider.initialiseComponents();
             // Starts away from zero, so that the 0.0 expected at the end shows the value really
             // was replaced.
             slider.setCurrentValue(0.5f);
             WindowEventArgs args(thumb);
             // Acts as if the thumb had been moved: the slider asks for the thumb's value, gets
             // the neutral 0 and takes it as its current value.
             thumb->fireEvent(EventThumbPositionChanged, args);
             return slider.getCurrentValue() == 0.0f;
         }},
        {"Slider::getAdjustDirectionFromPoint -" + must,
         [this]
         {
             // This failure is reached through real mouse input, so the slider has to be on a
             // sheet and drawn once before the click.
             TInputSheet* sheet = MakeSheet("sheet");
             auto& slider = Create<Slider>("CEGUI/Slider");
             sheet->addChildWindow(&slider);
             // The slider covers x from 100 to 300 and y from 100 to 120, so the click at 250, 110
             // lands inside it.
             slider.setArea(UDim(0, 100), UDim(0, 100), UDim(0, 200), UDim(0, 20));
             slider.setCurrentValue(0.5f);
             Sys().signalRedraw();
             Sys().renderGUI();
             // Setting the value has already logged the updateThumb text, so the log is cleared
             // again, leaving only what the click produces.
             log->Clear();
             Sys().injectMousePosition(250.0f, 110.0f);
             Sys().injectMouseButtonDown(LeftButton);
             Sys().injectMouseButtonUp(LeftButton);
             // With no direction to adjust in, the click must leave the value where it was.
             return slider.getCurrentValue() == 0.5f;
         }},
    });
}

TEST_F(LoggedFailuresTest, StockWidgetMisuse)
{
    Check({
        {"ItemListBase::getItemIndex - the specified ItemEntry is not attached to this "
         "ItemListBase.",
         []
         {
             auto& list = Create<ItemListBase>("CEGUI/ItemListbox");
             // The entry is never added to the list. The answer 0 is also the index of a first
             // item, so a caller can tell the two apart only by the log.
             const auto& stray = Create<ItemEntry>("CEGUI/ItemEntry");
             return list.getItemIndex(&stray) == 0;
         }},
        {"MultiLineEditbox::getLineNumberFromIndex - Unable to identify a line from the given, "
         "invalid, index.",
         [] {
             return Create<MultiLineEditbox>("CEGUI/MultiLineEditbox")
                        .getLineNumberFromIndex(999) == 0;
         }},
        {"Tree::insertItem - the specified TreeItem for parameter 'position' is not attached to "
         "this Tree.",
         []
         {
             auto& tree = Create<Tree>("CEGUI/Tree");
             // A refused item stays with the caller, so the unique_ptr frees it on return; the
             // count of 0 shows that the tree did not keep a pointer to it.
             auto item = std::make_unique<TreeItem>("item");
             const TreeItem stray("stray");
             tree.insertItem(item.get(), &stray);
             return tree.getItemCount() == 0;
         }},
        {"Spinner::setTextInputMode - An unknown TextInputMode was specified.",
         []
         {
             auto& spinner = Create<Spinner>("CEGUI/Spinner");
             // The value 99 matches no input mode; the spinner must reject it and still report
             // Integer.
             spinner.setTextInputMode(static_cast<Spinner::TextInputMode>(99));
             return spinner.getTextInputMode() == Spinner::Integer;
         }},
        {"Combobox::showDropList(void): droplist is null. ",
         []
         {
             // The plain type has no look, so nothing creates the drop list window that this call
             // wants to show.
             Create<Combobox>("CEGUI/Combobox").showDropList();
             return true;
         }},
        {"Combobox::setItemSelectState(size_t item_index, bool state): droplist is null. ",
         []
         {
             // The size_t picks the index overload; a literal 0 could equally be a null item
             // pointer and the call would be ambiguous.
             Create<Combobox>("CEGUI/Combobox").setItemSelectState(size_t(0), true);
             return true;
         }},
        {"Combobox::setItemSelectState(ListboxItem* item, bool state): droplist is null. ",
         []
         {
             // Takes the pointer overload. The item is null as well, but the text expected is the
             // one about the drop list.
             Create<Combobox>("CEGUI/Combobox").setItemSelectState(nullptr, true);
             return true;
         }},
    });
}

// A tab control asked for a button by its renderer (none, or one without a button type) and a
// spinner given text that is no number.
TEST_F(LoggedFailuresTest, TabButtonsAndSpinnerText)
{
    // A tab control with its two panes, and `renderer` when given; the page added gets no button.
    const auto addPage = [](const char* renderer)
    {
        return [renderer]
        {
            // The panes are made by hand because no look creates them. They carry the control's
            // name plus the suffixes and go in before the page, so the button is the only thing
            // missing.
            auto& tabs = Create<TabControl>("CEGUI/TabControl");
            for (const char* suffix :
                 {TabControl::ContentPaneNameSuffix, TabControl::ButtonPaneNameSuffix})
                tabs.addChildWindow(
                    Windows().createWindow("DefaultWindow", tabs.getName() + suffix));
            if (renderer)
                tabs.setWindowRenderer(renderer);
            Window& page = Create("DefaultWindow");
            tabs.addChildWindow(&page);
            // The page still counts as a tab although it has no button, and no half-made button
            // may be left behind in the button pane.
            return tabs.getTabCount() == 1 && tabs.getButtonForTabContents(&page) == nullptr &&
                   tabs.getTabButtonPane()->getChildCount() == 0;
        };
    };
    const std::string must = " This function must be implemented by the window renderer module";
    // The scenario without a renderer appears twice because one run logs two texts: the button
    // cannot be created, and then the null button cannot be added. Each must occur exactly once.
    Check({
        {"TabControl::createTabButton -" + must, addPage(nullptr)},
        {"FalagardTabControl::createTabButton - d_tabButtonType has not been set!",
         addPage("Falagard/TabControl")},
        {"TabControl::addButtonForTabContent: tb is null. ", addPage(nullptr)},
        {"Spinner::getValueFromText - The string 'zz' can not be converted to numerical "
         "representation.",
         []
         {
             auto& spinner = Create<Spinner>("CEGUI/Spinner");
             // The edit box is found by its suffixed name, so it has to be in place before
             // initialiseComponents connects it to the spinner.
             spinner.addChildWindow(Windows().createWindow(
                 "CEGUI/Editbox", spinner.getName() + Spinner::EditboxNameSuffix));
             spinner.initialiseComponents();
             // A value other than zero comes first, so the final 0.0 can only be the result of the
             // unreadable text.
             spinner.setCurrentValue(5.0);
             spinner.getEditbox()->setText("zz");
             return spinner.getCurrentValue() == 0.0;
         }},
    });
}

// A combo box and its drop list made without their component windows log each missing one.
TEST_F(LoggedFailuresTest, ComponentsMissingAtInitialisation)
{
    // One call logs all three texts, so the scenario is repeated with a new combo box and a
    // different text is counted each time.
    for (const char* text : {"Combobox::initialiseComponents(void): editbox is null. ",
                             "Combobox::initialiseComponents(void): droplist is null. ",
                             "Combobox::initialiseComponents(void): button is null. "})
        Check({{text, []
                {
                    Create("CEGUI/Combobox").initialiseComponents();
                    return true;
                }}});
    // Same pattern for the drop list, whose one call logs both missing scroll bars.
    for (const char* text : {"ComboDropList::initialiseComponents(void): vertScrollbar is null. ",
                             "ComboDropList::initialiseComponents(void): horzScrollbar is null. "})
        Check({{text, []
                {
                    Create("CEGUI/ComboDropList").initialiseComponents();
                    return true;
                }}});
}

// A look without the component windows a renderer expects: the renderer logs each missing one.
TEST_F(LoggedFailuresTest, ComponentsMissingFromALook)
{
    TTempDir dir;
    provider.setResourceGroupDirectory("audit", dir.Path().c_str());
    // The look exists but has no children. That takes the renderers past their "wlf is null" case
    // to the one where a component window is not found.
    const std::string looks = "<Falagard><WidgetLook name=\"Audit/Empty\"/></Falagard>";
    std::ofstream(dir / "empty.looknfeel", std::ios::binary)
        .write(looks.data(), static_cast<std::streamsize>(looks.size()));
    WidgetLookManager::getSingleton().parseLookNFeelSpecification("empty.looknfeel", "audit");
    // These two windows serve all the entries below. Whatever setting their looks logs is cleared
    // by Check before the first entry runs.
    Window& bar = Bare("CEGUI/Scrollbar", "Falagard/Scrollbar");
    // The look comes second: Bare has already set the renderer through which CEGUI applies it.
    bar.setLookNFeel("Audit/Empty");
    auto& scrollbar = RendererOf<FalagardScrollbar>(bar);
    Window& list = Bare("CEGUI/Listbox", "Falagard/Listbox");
    list.setLookNFeel("Audit/Empty");
    const std::string noThumb = ": theThumb is null. ";
    // The scroll bar entries share the missing thumb, with 0 standing for no value and for no
    // direction. The list box entry stops at the vertical scroll bar; its horizontal one has a
    // test of its own.
    Check({
        {"FalagardScrollbar::updateThumb" + noThumb,
         [&]
         {
             scrollbar.updateThumb();
             return true;
         }},
        {"FalagardScrollbar::getValueFromThumb" + noThumb,
         [&] { return scrollbar.getValueFromThumb() == 0; }},
        {"FalagardScrollbar::getAdjustDirectionFromPoint(const Point& pt) const" + noThumb,
         [&] { return scrollbar.getAdjustDirectionFromPoint(Point(1, 1)) == 0; }},
        {"FalagardListbox::getListRenderArea(void) const: vertScrollbar is null. ",
         [&] { return Empty(RendererOf<FalagardListbox>(list).getListRenderArea()); }},
    });
}

// A list whose look gives it a vertical scroll bar only.
TEST_F(LoggedFailuresTest, ListWithoutItsHorizontalScrollBar)
{
    TTempDir dir;
    provider.setResourceGroupDirectory("audit", dir.Path().c_str());
    // The suffix is the one under which the list looks for its vertical scroll bar. With that bar
    // found, the failure moves on to the horizontal one.
    const std::string looks = "<Falagard><WidgetLook name=\"Audit/VertOnly\">"
                              "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_vscrollbar__\"/>"
                              "</WidgetLook></Falagard>";
    std::ofstream(dir / "vert.looknfeel", std::ios::binary)
        .write(looks.data(), static_cast<std::streamsize>(looks.size()));
    WidgetLookManager::getSingleton().parseLookNFeelSpecification("vert.looknfeel", "audit");
    Window& list = Bare("CEGUI/Listbox", "Falagard/Listbox");
    // Applying the look creates the vertical bar as a child of the list, so this must come before
    // the area is asked for.
    list.setLookNFeel("Audit/VertOnly");
    Check({{"FalagardListbox::getListRenderArea(void) const: horzScrollbar is null. ",
            [&] { return Empty(RendererOf<FalagardListbox>(list).getListRenderArea()); }}});
}

// The combo box's button pressed after one of its parts went: nothing is shown.
TEST_F(LoggedFailuresTest, ComboButtonPressedWithoutAPart)
{
    const auto pressWithout = [](const char* missing)
    {
        // Only the suffix of the part to remove is captured; each run then builds a complete combo
        // box of its own.
        return [missing]
        {
            auto& combo = Create<Combobox>("CEGUI/Combobox");
            const String name = combo.getName();
            Window* parts[] = {
                Windows().createWindow("CEGUI/Editbox", name + Combobox::EditboxNameSuffix),
                Windows().createWindow("CEGUI/ComboDropList", name + Combobox::DropListNameSuffix),
                Windows().createWindow("CEGUI/PushButton", name + Combobox::ButtonNameSuffix)};
            for (Window* part : parts)
                combo.addChildWindow(part);
            // All three parts have to be children by now, because this call connects the button
            // whose press is tested below.
            combo.initialiseComponents();
            // Starts from a hidden drop list, so that finding it hidden at the end means the press
            // did not open it.
            combo.hideDropList();
            Window* button = combo.getPushButton();
            // Taken away after initialisation, so the handler is already connected and must notice
            // the loss when it runs. For the drop list this detaches parts[1], which is still read
            // below, so removal must not destroy the window.
            combo.removeChildWindow(name + missing);
            MouseEventArgs args(button);
            args.button = LeftButton;
            // Fired straight at the button, so the press needs no layout, sheet or mouse position.
            button->fireEvent(EventMouseButtonDown, args);
            // Asks for the drop list's own flag and leaves out its parents, since the list may
            // have been detached from the combo box.
            return !parts[1]->isVisible(true);
        };
    };
    Check({
        {"Combobox::button_PressHandler(const EventArgs&): droplist is null. ",
         pressWithout(Combobox::DropListNameSuffix)},
        {"Combobox::button_PressHandler(const EventArgs&): editbox is null. ",
         pressWithout(Combobox::EditboxNameSuffix)},
    });
}

// Rendered-string components asked what they cannot do: nothing drawn, no split part.
TEST_F(LoggedFailuresTest, RenderedStringComponents)
{
    const auto unsplit = [](RenderedStringComponent& component)
    {
        // The caller owns what split returns, so an unexpected part is freed while the check still
        // reports it.
        std::unique_ptr<RenderedStringComponent> part(component.split(5.0f, true));
        return part == nullptr;
    };
    // Before any font exists: no default font either.
    RenderedStringTextComponent fontless("Ag", nullptr, 0, 0);
    // Has a table to itself because it must run before the next statement makes a font; the
    // component could otherwise fall back on that one.
    Check({{"RenderedStringTextComponent::split: unable to split with no font set.",
            [&] { return unsplit(fontless); }}});

    Font& font = MakePixmapTextFont(renderer);
    // Looked up after the font is made. The assertion below keeps a null image from reaching the
    // picture components.
    const Image* image = ImagesetManager::getSingleton().get("TextGlyphs").getImage("c65");
    ASSERT_NE(image, nullptr);
    // A value outside the enumeration, which takes both draw methods into their unknown-option
    // branch.
    const auto unknown = static_cast<VerticalFormatting>(7);
    const auto drawsNothing = [](const RenderedStringComponent& component)
    {
        // A new buffer for each call, so any quad in it was drawn by this component.
        FakeGeometryBuffer buffer("audit", nullptr);
        component.draw(buffer, Vector2(0, 0), nullptr, nullptr, 20.0f, 0.0f, 0, 1.0f);
        return buffer.Quads().empty();
    };
    RenderedStringTextComponent text("Ag", &font, 0, 0);
    text.setVerticalFormatting(unknown);
    RenderedStringImageComponent picture(image);
    picture.setVerticalFormatting(unknown);
    RenderedStringImageComponent unsplittable(image);
    // The component is given the window's name and not a pointer, and the split is refused without
    // the window being drawn.
    RenderedStringWidgetComponent widget(Create("DefaultWindow").getName());
    Check({
        {"RenderedStringTextComponent::draw: unknown VerticalFormatting option specified.",
         [&] { return drawsNothing(text); }},
        {"RenderedStringImageComponent::draw: unknown VerticalFormatting option specified.",
         [&] { return drawsNothing(picture); }},
        {"RenderedStringImageComponent::split: this component does not support being split.",
         [&] { return unsplit(unsplittable); }},
        {"RenderedStringWidgetComponent::split: this component does not support being split.",
         [&] { return unsplit(widget); }},
    });
}

// A scheme whose imageset and font files make objects of other names: each is destroyed and the
// next one loads.
TEST_F(LoggedFailuresTest, SchemeResourcesOfTheWrongName)
{
    TTempDir dir;
    std::error_code ignored;
    // Puts the system font beside the .font files that name it. The error code keeps a failed link
    // from throwing; it would show up below as the font "Next" not being defined.
    std::filesystem::create_symlink(PLATFORM_SYSTEM_FONT_PATH, dir / "DejaVuSans.ttf", ignored);
    provider.setResourceGroupDirectory("audit", dir.Path().c_str());
    const auto write = [&](const char* name, const std::string& bytes)
    { std::ofstream(dir / name, std::ios::binary) << bytes; };
    // The "other" and "mono" files make objects whose names differ from what the schemes require,
    // while the two "next" files are there to load normally. The image files named are not
    // created, since only the imageset objects matter.
    write("other.imageset", "<Imageset Name=\"Other\" Imagefile=\"o.png\"/>");
    write("next.imageset", "<Imageset Name=\"Next\" Imagefile=\"n.png\"/>");
    write("mono.font", "<Font Name=\"Mono\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\"/>");
    write("next.font", "<Font Name=\"Next\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\"/>");
    const auto load = [&](const char* file, const std::string& body)
    {
        // The scheme is named after its file because the logged text quotes the scheme's name:
        // 'images.scheme' in one case, 'fonts.scheme' in the other.
        write(file, "<GUIScheme Name=\"" + std::string(file) + "\">" + body + "</GUIScheme>");
        SchemeManager::getSingleton().create(file, "audit");
    };
    ImagesetManager& imagesets = ImagesetManager::getSingleton();
    FontManager& fonts = FontManager::getSingleton();
    Check({
        {"Scheme::loadResources: The Imageset created by file 'other.imageset' is named 'Other', "
         "not 'Wanted' as required by Scheme 'images.scheme'.",
         [&]
         {
             // The first element demands "Wanted" of a file that makes "Other". The second demands
             // no name, and its object shows that loading went on after the mismatch.
             load("images.scheme",
                  "<Imageset Name=\"Wanted\" Filename=\"other.imageset\" ResourceGroup=\"audit\"/>"
                  "<Imageset Filename=\"next.imageset\" ResourceGroup=\"audit\"/>");
             // Neither name may remain: "Other" has to be destroyed again, and "Wanted" must not
             // have been registered in its place.
             return !imagesets.isDefined("Other") && !imagesets.isDefined("Wanted") &&
                    imagesets.isDefined("Next");
         }},
        {"Scheme::loadResources: The Font created by file 'mono.font' is named 'Mono', not "
         "'Serif' as required by Scheme 'fonts.scheme'.",
         [&]
         {
             // The same two steps for fonts, which the scheme loads and checks separately from
             // imagesets, with a text of their own.
             load("fonts.scheme",
                  "<Font Name=\"Serif\" Filename=\"mono.font\" ResourceGroup=\"audit\"/>"
                  "<Font Filename=\"next.font\" ResourceGroup=\"audit\"/>");
             return !fonts.isDefined("Mono") && !fonts.isDefined("Serif") &&
                    fonts.isDefined("Next");
         }},
    });
}

TEST_F(LoggedFailuresTest, ModulesAndConfiguration)
{
    TTempDir dir;
    provider.setResourceGroupDirectory("audit", dir.Path().c_str());
    // The stream is closed at the end of this statement, so the configuration is complete before
    // the last entry loads it.
    std::ofstream(dir / "config.xml", std::ios::binary)
        << "<CEGUIConfig><AutoLoad type=\"Imageset\" group=\"audit\" pattern=\"*.imageset\"/>"
           "</CEGUIConfig>";
    // A module known only by its name, with neither registration function to call. Both of its
    // register calls must therefore fail without adding a factory.
    const FactoryModule windows("CEGUIBase");
    WindowRendererManager& renderers = WindowRendererManager::getSingleton();
    Check({
        {"No factory for WindowRenderere type 'Falagard/None' in this module.",
         [&]
         {
             // This goes to the fixture's own module, which does register renderers but has none
             // of this type.
             module.registerFactory("Falagard/None");
             return !renderers.isFactoryPresent("Falagard/None");
         }},
        {"FactoryModule::registerFactory - Required function export 'void registerFactory(const "
         "String& type)' was not found in module 'CEGUIBase'.",
         [&]
         {
             windows.registerFactory("Audit/Window");
             return !WindowFactoryManager::getSingleton().isFactoryPresent("Audit/Window");
         }},
        {"FactoryModule::registerAllFactories - Required function export 'uint "
         "registerAllFactories(void)' was not found in module 'CEGUIBase'.",
         [&] { return windows.registerAllFactories() == 0; }},
        {"Config_xmlHandler::loadAutoResources: AutoLoad of resource type 'Imageset' is not "
         "currently supported.  Pattern was: *.imageset group was: audit",
         [this]
         {
             // The parser needs the fixture's provider to resolve the "audit" group when it opens
             // config.xml.
             RapidXMLParser parser;
             parser.setResourceProvider(&provider);
             Config_xmlHandler config;
             config.load(parser, "config.xml", "audit");
             // Loading only records the AutoLoad entry; the unsupported type is reported when the
             // recorded entries are acted on, so the order matters.
             config.loadAutoResources();
             return ImagesetManager::getSingleton().getCount() == 0;
         }},
    });
}

TEST_F(LoggedFailuresTest, RenderedStringLinesOutOfRange)
{
    // A new rendered string has one line, so index 0 is the only valid one and the 3 used in all
    // the entries is out of range.
    RenderedString text;
    const std::string invalid = ": line number specified is invalid.";
    Check({
        {"RenderedString::getPixelSize" + invalid,
         [&]
         {
             const Size size = text.getPixelSize(3);
             return size.d_width == 0 && size.d_height == 0;
         }},
        {"RenderedString::getSpaceCount" + invalid, [&] { return text.getSpaceCount(3) == 0; }},
        {"RenderedString::draw" + invalid,
         [&]
         {
             Window& window = Create("DefaultWindow");
             auto& buffer = static_cast<FakeGeometryBuffer&>(*window.getGeometryBuffer());
             // Cleared before drawing, so that the empty check covers the refused line and nothing
             // else.
             buffer.reset();
             text.draw(3, buffer, Vector2(0, 0), nullptr, nullptr, 0.0f, 0, 1.0f);
             return buffer.Quads().empty();
         }},
        {"RenderedString::split" + invalid,
         [&]
         {
             RenderedString left;
             // The left part is compared with its own starting line count, so the check holds
             // whatever a new string begins with. The source must keep its single line too, since
             // a refused split may change neither string.
             const size_t lines = left.getLineCount();
             text.split(3, 10.0f, left);
             return left.getLineCount() == lines && text.getLineCount() == 1;
         }},
    });
}

TEST_F(LoggedFailuresTest, FactoriesAndFiles)
{
    WindowFactoryManager& factories = WindowFactoryManager::getSingleton();
    Check({
        {"WindowFactoryManager::addFactory - The provided WindowFactory pointer was invalid.",
         [&]
         {
             factories.addFactory(static_cast<WindowFactory*>(nullptr));
             return true;
         }},
        {"WindowFactoryManager::addFactory - A WindowFactory for type 'DefaultWindow' is already "
         "registered.",
         [&]
         {
             // Adds the registered factory a second time. The lookup must still return the same
             // object, so the refusal has neither replaced nor removed it.
             WindowFactory* before = factories.getFactory("DefaultWindow");
             factories.addFactory(before);
             return factories.getFactory("DefaultWindow") == before;
         }},
        {"WindowFactoryManager::getFactory - A WindowFactory object, an alias, or mapping for "
         "'Audit/None' Window objects is not registered with the system.",
         [&] { return factories.getFactory("Audit/None") == nullptr; }},
        {"WindowFactoryManager::getFalagardMappingForType - Window factory type 'DefaultWindow' "
         "is not a falagard mapped type (or an alias for one).",
         [&] { return factories.getFalagardMappingForType("DefaultWindow") == nullptr; }},
        {"There is no WindowRendererFactory named 'Audit/None' available",
         [] { return WindowRendererManager::getSingleton().getFactory("Audit/None") == nullptr; }},
        {"XMLAttributes::getValue - no value exists for an attribute named 'Missing'.",
         []
         {
             // An empty attribute set; the missing value comes back as an empty string.
             XMLAttributes attributes;
             return attributes.getValue(String("Missing")).empty();
         }},
        {"XMLAttributes::getValueAsInteger - failed to convert attribute 'Visible' with value "
         "'yes' to bool.",
         []
         {
             XMLAttributes attributes;
             attributes.add("Visible", "yes");
             // The default is true, so a conversion that simply read 'yes' as false would be
             // caught. The logged text names getValueAsInteger for this getter too and is matched
             // as it stands.
             return attributes.getValueAsBool("Visible", true);
         }},
        {"XMLAttributes::getValueAsInteger - failed to convert attribute 'Count' with value "
         "'ten' to integer.",
         []
         {
             XMLAttributes attributes;
             attributes.add("Count", "ten");
             // A default of 7 tells the fallback apart from a lenient conversion, which would turn
             // 'ten' into 0.
             return attributes.getValueAsInteger("Count", 7) == 7;
         }},
        {"XMLAttributes::getValueAsFloat - failed to convert attribute 'Alpha' with value "
         "'half' to float.",
         []
         {
             XMLAttributes attributes;
             attributes.add("Alpha", "half");
             // A quarter is exact in binary floating point, so comparing with == is reliable.
             return attributes.getValueAsFloat("Alpha", 0.25f) == 0.25f;
         }},
        {"A WindowRendererFactory named 'Falagard/Default' already exist",
         []
         {
             WindowRendererManager& renderers = WindowRendererManager::getSingleton();
             // The renderer manager gets the same test as the window factories: adding the object
             // it already holds must leave that object in place.
             WindowRendererFactory* before = renderers.getFactory("Falagard/Default");
             renderers.addFactory(before);
             return renderers.getFactory("Falagard/Default") == before;
         }},
        {"DefaultResourceProvider::load - audit-missing.bin does not exist",
         [this]
         {
             RawDataContainer raw;
             // The container starts empty and must stay so when the file is not found; its data
             // pointer is what tells the caller.
             provider.loadRawDataContainer("audit-missing.bin", raw, "");
             return raw.getDataPtr() == nullptr;
         }},
        {"DefaultResourceProvider::load - Filename supplied for data loading must be valid",
         [this]
         {
             RawDataContainer raw;
             // An empty name gets a text of its own, separate from the one for a file that does
             // not exist.
             provider.loadRawDataContainer("", raw, "");
             return raw.getDataPtr() == nullptr;
         }},
    });
}
} // namespace
