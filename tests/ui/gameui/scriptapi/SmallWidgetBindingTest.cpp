/*
 * Drives the smaller widgets from script text and checks them from two sides: what Lua gets back
 * and what the C++ object holds afterwards. Helpers build a widget with the parts it needs and
 * publish it as a Lua global of the same name; tests then mix script calls with Pulse, which feeds
 * time to running effects. Watch gathers event ids in events, and the fixture's log gathers
 * messages, so a test that compares log lines first empties the log with TakeLog if its set-up may
 * have written some. A derived fixture pins the time zone for the calendar tests, whose expected
 * dates are in UTC.
 */
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/widgets/button/SPushButton.h"
#include "ui/gameui/widgets/button/STabButton.h"
#include "ui/gameui/widgets/date/SDate.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/progress/SMultiProgressBar.h"
#include "ui/gameui/widgets/progress/SProgressBar.h"
#include "ui/gameui/widgets/text/SComboBox.h"
#include "ui/gameui/widgets/text/SComboBoxItem.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/ListboxWindowRenderer.h"
#include "ui/third/cegui/widgets/PushButton.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// The combo box and its items, the calendar, the progress bars, the flashing push button and
// the tab button driven from Lua, with time pulses injected: each class's entries and base,
// the guarded rows, the factory's truth values and the widgets' edge cases as the scripts see
// them.
namespace
{
using namespace CEGUI;
using Strings = std::vector<std::string>;

/// Items go in (0, 0)-(100, 200) of the list.
class TListRenderer : public ListboxWindowRenderer
{
public:
    static constexpr const char* TypeName = "Test/ScriptComboList";
    explicit TListRenderer(const String& type) : ListboxWindowRenderer(type) {}
    void render() override {}
    // A fixed area lets the list lay out its items without a look of its own.
    Rect getListRenderArea() const override { return Rect(0.0f, 0.0f, 100.0f, 200.0f); }
};

class SmallWidgetBindingTest : public TWidgetScriptFixture
{
protected:
    /// The combo box `name` with its three parts, its edit box of window type `editType` (a
    /// layout edit box when it is the game's), and the Lua global `name`.
    SComboBox* MakeCombo(const char* name, const char* editType = SEditBox::WidgetTypeName)
    {
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        // The factory is registered once per manager, so a test can make several combo boxes
        // without registering the same name twice.
        if (!renderers.isFactoryPresent(TListRenderer::TypeName))
            renderers.addFactory<TplWindowRendererFactory<TListRenderer>>();
        auto* combo = Make<SComboBox>(SComboBox::WidgetTypeName, name, "CEGUI::SComboBox", 10.0f,
                                      20.0f, 120.0f, 30.0f);
        WindowManager& windows = WindowManager::getSingleton();
        const std::string prefix(name);
        // The part names are the combo's name plus a fixed suffix. CEGUI's combo box finds its
        // parts by these names, so a changed suffix would leave it without that part.
        Window* edit = windows.createWindow(editType, (prefix + "__auto_editbox__").c_str());
        auto* list = static_cast<ComboDropList*>(windows.createWindow(
            ComboDropList::WidgetTypeName, (prefix + "__auto_droplist__").c_str()));
        Window* button =
            windows.createWindow(PushButton::WidgetTypeName, (prefix + "__auto_button__").c_str());
        combo->addChildWindow(edit);
        combo->addChildWindow(list);
        combo->addChildWindow(button);
        edit->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 30));
        // The cast is null for a stock edit box, which then gets no text area or layout and stays
        // a plain CEGUI widget.
        if (auto* game = dynamic_cast<SEditBox*>(edit))
        {
            game->setProperty("EditTextArea", "{{0,0},{0,0},{1,0},{1,0}}");
            game->setProperty("LayoutWidth", "{1,0}");
            game->SetLayout(NewLayout());
        }
        list->setWindowRenderer(TListRenderer::TypeName);
        list->setArea(UDim(0, 0), UDim(0, 30), UDim(0, 100), UDim(0, 200));
        // Must come after the three parts are attached and the list has its renderer, since this
        // is where the combo box looks its parts up and connects them.
        combo->initialiseComponents();
        return combo;
    }
    /// A progress bar of `type` at (100, 50), 200 x 20, in the look "Game/ProgressBar" whose
    /// progress area is the whole bar, drawn left to right.
    template <class T> T* MakeBar(const char* name, const char* type, const char* luaType)
    {
        // The image set stands for the whole set-up: if "Look" exists, the look file has been read
        // and the renderer's factory registered, so a second bar skips all three.
        if (!ImagesetManager::getSingleton().isDefined("Look"))
        {
            Imageset& look =
                ImagesetManager::getSingleton().create("Look", renderer.createTexture());
            look.defineImage("White", Rect(0, 0, 8, 8), Point(0, 0));
            provider.setResourceGroupDirectory("progress", TOLVEK_PROGRESS_TEST_DATA);
            WidgetLookManager::getSingleton().parseLookNFeelSpecification("Progress.looknfeel",
                                                                          "progress");
            WindowRendererManager::getSingleton()
                .addFactory<TplWindowRendererFactory<FalagardProgressBar>>();
        }
        T* bar = Make<T>(type, name, luaType, 100.0f, 50.0f, 200.0f, 20.0f);
        // As with other CEGUI windows, the renderer must be attached before the look can be set.
        bar->setWindowRenderer(FalagardProgressBar::TypeName);
        bar->setLookNFeel("Game/ProgressBar");
        return bar;
    }
    SProgressBar* MakeBar(const char* name = "Bar")
    {
        return MakeBar<SProgressBar>(name, SProgressBar::WidgetTypeName, "CEGUI::SProgressBar");
    }
};

TEST_F(SmallWidgetBindingTest, EachClassHasItsEntriesAndReachesItsBase)
{
    // Each pair holds a path to a class table and the names expected in it, in byte order:
    // capitals sort before small letters, so getProgress stands last. Adding a binding means
    // adding its name here in that order.
    const std::pair<const char*, const char*> classes[] = {
        {"CEGUI.SComboBoxItem", "GetIDAsInt SetHovering SetSelectionBrush"},
        {"CEGUI.SComboBox",
         "ClearAllItems ClearText SetItemSelectStateByID SetNormalColor SetTextColor"},
        {"CEGUI.SDate", "ClearAllMark GetCurMonth SetCurMonth SetCurTime SetMarked"},
        {"CEGUI.SProgressBar", "CancelAutoProgress DelayAutoProgress GetCurProgress "
                               "GetProgressPosition StartAutoProgress StopAutoProgress "
                               "getProgress"},
        {"CEGUI.SMultiProgressBar", "GetProgressBarNum SetCurBarNum SetDelayProgress"},
        {"CEGUI.SPushButton", "GetFlashRate SetFlashRate StartFlash StopFlash"},
        {"CEGUI.STabButton", "CanSelect GetGroupID SetCanSelect SetGroupID"},
    };
    for (const auto& [path, functions] : classes)
        EXPECT_EQ(Functions(path), functions) << path;
    EXPECT_EQ(Eval("type(CEGUI.CreateComboBoxItem)"), "function");

    // Each reaches its stock base and the window's functions.
    MakeBar<SMultiProgressBar>("Multi", SMultiProgressBar::WidgetTypeName,
                               "CEGUI::SMultiProgressBar");
    Make<STabButton>(STabButton::WidgetTypeName, "Tab", "CEGUI::STabButton");
    Make<SPushButton>(SPushButton::WidgetTypeName, "Push", "CEGUI::SPushButton");
    EXPECT_EQ(All("Multi:setProgress(0.5) return Multi:GetCurProgress(), Multi:getName(), "
                  "Tab:isSelected(), Push:isPushed()"),
              "0.5,Multi,false,false");
    // StartFlash belongs to the push button's table. The tab button doesn't inherit from it, so
    // the lookup gives nil and the error comes from Lua itself, not from the binding's argument
    // check.
    EXPECT_EQ(ErrorOf("Tab:StartFlash()"),
              "run:1: attempt to call method 'StartFlash' (a nil value)");
    // Called with a dot and an explicit nil, so the function is found and its own check of self
    // has to refuse the call.
    EXPECT_EQ(ErrorOf("Push.StartFlash(nil)"), "run:1: invalid 'self' in function 'StartFlash'");
}

TEST_F(SmallWidgetBindingTest, TheItemFactoryTakesTruthValuesAndGivesTheListTheItem)
{
    // These items are never given to a list, so the test owns them. Each one is taken over right
    // after the script that made it, and the vector deletes it even if a later ASSERT leaves the
    // test early.
    std::vector<std::unique_ptr<SComboBoxItem>> owned;
    // Reads the object pointer out of the Lua global and pops the stack again, so the stack is
    // level after each call. The returned pointer stays owned by the vector.
    const auto take = [&](const char* name)
    {
        lua_getglobal(L, name);
        owned.emplace_back(static_cast<SComboBoxItem*>(tolua_tousertype(L, -1, nullptr)));
        lua_pop(L, 1);
        return owned.back().get();
    };
    ASSERT_TRUE(Run("a = CEGUI.CreateComboBoxItem('t', 1, nil) "
                    "b = CEGUI.CreateComboBoxItem('u', 4294967295, nil, true, false)")
                    .ok);
    SComboBoxItem* a = take("a");
    take("b");
    ASSERT_TRUE(Run("c = CEGUI.CreateComboBoxItem(nil, 2, nil)").ok);
    take("c");
    EXPECT_EQ(Eval("c:getAnsiText()"), "") << "no text";
    // With the flags left out, the item is enabled and is deleted by the list that holds it.
    EXPECT_EQ(All("return tolua.type(a), a:isDisabled(), a:isAutoDeleted(), a:getID(), "
                  "a:GetIDAsInt(), a:getAnsiText()"),
              "CEGUI::SComboBoxItem,false,true,1,1,t");
    EXPECT_EQ(a->GetHovering(), 0u);
    // The fourth argument is the disabled flag and the fifth the auto-delete flag, so true, false
    // gives a disabled item that a list won't delete. The ID 4294967295 has all 32 bits set, which
    // read as a signed number is -1.
    EXPECT_EQ(All("return b:isDisabled(), b:isAutoDeleted(), b:GetIDAsInt()"), "true,false,-1");

    EXPECT_EQ(All("a:SetHovering(1) return a:SetSelectionBrush('set:Look image:White')"),
              "set:Look image:White");
    EXPECT_EQ(a->GetHovering(), 1u);

    // The first three are required; flags are truth values.
    EXPECT_EQ(ErrorOf("CEGUI.CreateComboBoxItem('t', 1)"),
              "run:1: error in function 'CreateComboBoxItem'.\n     argument #3 is '[no object]'; "
              "'userdata' expected.\n");
    // Lua would treat 1 as true in a condition, but the binding insists on a real boolean. This is
    // a plain function without self, so the argument numbers count from the first value in the
    // brackets.
    EXPECT_EQ(ErrorOf("CEGUI.CreateComboBoxItem('t', 1, nil, 1)"),
              "run:1: error in function 'CreateComboBoxItem'.\n     argument #4 is 'number'; "
              "'boolean' expected.\n");
}

TEST_F(SmallWidgetBindingTest, SelectingByIdLeavesASelectedItemAlone)
{
    // The items made below keep the default auto-delete flag, so the list owns them and the test,
    // unlike the factory test, must not take them over.
    SComboBox* combo = MakeCombo("Combo");
    ASSERT_TRUE(Run("for id = 1, 3 do Combo:addItem(CEGUI.CreateComboBoxItem('item' .. id, id, "
                    "nil)) end")
                    .ok);
    ASSERT_TRUE(Run("Combo:SetItemSelectStateByID(2, true)").ok);
    // IDs start at 1 and list indexes at 0, so the item with ID 2 is at index 1.
    EXPECT_TRUE(combo->getListboxItemFromIndex(1)->isSelected());
    EXPECT_EQ(combo->GetEditBox()->GetElemsText(), "item2");

    // Selected already: no change, whatever the state asked for.
    ASSERT_TRUE(Run("Combo:SetItemSelectStateByID(2, false)").ok);
    EXPECT_TRUE(combo->getListboxItemFromIndex(1)->isSelected());
    EXPECT_EQ(combo->GetEditBox()->GetElemsText(), "item2");
    // Another item, then an id no item has.
    ASSERT_TRUE(
        Run("Combo:SetItemSelectStateByID(3, true) Combo:SetItemSelectStateByID(9, true)").ok);
    // Selecting ID 3 drops the selection of ID 2. The call with ID 9 finds no item and leaves both
    // the selection and the text "item3" as they are.
    EXPECT_FALSE(combo->getListboxItemFromIndex(1)->isSelected());
    EXPECT_TRUE(combo->getListboxItemFromIndex(2)->isSelected());
    EXPECT_EQ(combo->GetEditBox()->GetElemsText(), "item3");
    // In a method call self is argument #1, so the second value in the brackets is reported as #3.
    EXPECT_EQ(ErrorOf("Combo:SetItemSelectStateByID(2, 1)"),
              "run:1: error in function 'SetItemSelectStateByID'.\n     argument #3 is 'number'; "
              "'boolean' expected.\n");

    // Cleared: no items, no text; the list deleted the items it owned.
    ASSERT_TRUE(Run("Combo:ClearAllItems()").ok);
    EXPECT_EQ(combo->getItemCount(), 0u);
    EXPECT_EQ(combo->GetEditBox()->GetElemsText(), "");
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SmallWidgetBindingTest, TheComboTextOperationsReachItsGameEditBox)
{
    SComboBox* combo = MakeCombo("Combo");
    SEditBox* edit = combo->GetEditBox();
    edit->Write("abc");
    EXPECT_EQ(All("return Combo:SetTextColor('FF00FF00'), Combo:SetNormalColor('FFFF0000')"),
              "FF00FF00,FFFF0000");
    // The text is read as hexadecimal alpha, red, green, blue: FF00FF00 is opaque green. The
    // setters also hand the text back to the script, as the comparison above shows.
    EXPECT_EQ(edit->GetTextColours().d_top_left.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(combo->GetItemNormalColours().d_bottom_right.getARGB(), 0xFFFF0000u);
    // One colour given by the script fills all four corners, so the property text repeats it for
    // each.
    EXPECT_EQ(std::string(combo->getProperty("ItemNormalColor").c_str()),
              "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    ASSERT_TRUE(Run("Combo:ClearText()").ok);
    EXPECT_EQ(edit->GetTextLength(), 0u);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SmallWidgetBindingTest, AComboWithAnotherKindOfEditBoxLeavesItAloneAndSaysSo)
{
    SComboBox* combo = MakeCombo("Stock", Editbox::WidgetTypeName);
    Window* edit = combo->getEditbox();
    ASSERT_NE(edit, nullptr);
    edit->setText("kept");
    // Drops whatever building the combo box logged, so the comparison below sees just the messages
    // of the two calls.
    TakeLog();
    // The colour comes back to the script even though it couldn't be applied, so the return value
    // doesn't tell whether the edit box took it. The log line does.
    EXPECT_EQ(All("Stock:ClearText() return Stock:SetTextColor('FF00FF00')"), "FF00FF00");
    EXPECT_EQ(std::string(edit->getText().c_str()), "kept");
    EXPECT_EQ(TakeLog(),
              (Strings{"SComboBox::ClearText: the edit box of Stock is not an SEditBox. ",
                       "SComboBox::SetTextColor: the edit box of Stock is not an "
                       "SEditBox. "}));
    ASSERT_TRUE(
        Run("Stock:addItem(CEGUI.CreateComboBoxItem('x', 1, nil)) Stock:ClearAllItems()").ok);
    EXPECT_EQ(combo->getItemCount(), 0u) << "the list is emptied all the same";
    EXPECT_EQ(TakeLog(), (Strings{"SComboBox::ClearAllItems: the edit box of Stock is not an "
                                  "SEditBox. "}));
}

// The calendar in UTC: months set from 0, read from 1.
class SDateBindingTest : public SmallWidgetBindingTest
{
protected:
    // Switches the process to UTC, because expected days and grid cells would otherwise shift with
    // the machine's zone. The old value is copied into a string, since setenv may invalidate the
    // pointer getenv returned. tzset makes the C library take up the change.
    SDateBindingTest()
    {
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        if (hadZone)
            savedZone = zone;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    // Restores the zone for later tests in the same process. A variable that wasn't set is removed
    // again rather than set to empty, which is why hadZone is kept beside the text.
    ~SDateBindingTest() override
    {
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    /// The shown date as "year-month-day", month from 1.
    static std::string Shown(const SDate* date)
    {
        // Works from the widget's stored time with gmtime_r, so the result doesn't depend on TZ.
        // The tm fields count years from 1900 and months from 0, hence the two additions.
        const time_t time = static_cast<time_t>(date->GetCurTime());
        tm parts{};
        gmtime_r(&time, &parts);
        return std::to_string(parts.tm_year + 1900) + "-" + std::to_string(parts.tm_mon + 1) + "-" +
               std::to_string(parts.tm_mday);
    }

    bool hadZone = false;
    std::string savedZone;
};

TEST_F(SDateBindingTest, SettingTheMonthReadBackMovesOneMonthOn)
{
    auto* date = Make<SDate>(SDate::WidgetTypeName, "Date", "CEGUI::SDate", 0, 0, 300, 200);
    // 2026-03-15 12:00 UTC.
    ASSERT_TRUE(Run("Date:SetCurTime(1773576000)").ok);
    EXPECT_EQ(Shown(date), "2026-3-15");
    // March reads as 3, but 3 given to the setter means April because the setter counts from 0.
    // Reading then gives 4. The day, 15, is kept.
    EXPECT_EQ(All("Date:SetCurMonth(Date:GetCurMonth()) return Date:GetCurMonth()"), "4");
    EXPECT_EQ(Shown(date), "2026-4-15");
    // December: 12 is January of the next year; -1 December of the year before.
    ASSERT_TRUE(Run("Date:SetCurMonth(11)").ok);
    EXPECT_EQ(Shown(date), "2026-12-15");
    // December reads as 12, and 12 in the setter's count is one past the last month, so the date
    // rolls over to January 2027.
    EXPECT_EQ(All("Date:SetCurMonth(Date:GetCurMonth()) return Date:GetCurMonth()"), "1");
    EXPECT_EQ(Shown(date), "2027-1-15");
    ASSERT_TRUE(Run("Date:SetCurMonth(-1)").ok);
    EXPECT_EQ(Shown(date), "2026-12-15");
}

TEST_F(SDateBindingTest, OnlyDaysOfTheSixWeekGridAreMarked)
{
    auto* date = Make<SDate>(SDate::WidgetTypeName, "Date", "CEGUI::SDate", 0, 0, 300, 200);
    // March 2026 starts on a Sunday: cell 0 is March 1, cell 41 April 11.
    ASSERT_TRUE(Run("Date:SetCurTime(1773576000)").ok);
    // Collects the marked cells of the whole grid, six weeks of seven days, so a mark in a wrong
    // cell fails the test as well as a missing one.
    const auto marked = [date]()
    {
        std::vector<uint> cells;
        for (uint cell = 0; cell < 42; ++cell)
            if (date->IsMarked(cell) != 0)
                cells.push_back(cell);
        return cells;
    };
    // Feb 28 noon, Mar 1 noon, Apr 11 23:00, Apr 12 noon.
    ASSERT_TRUE(Run("for _, t in ipairs({1772280000, 1772366400, 1775948400, 1775995200}) do "
                    "Date:SetMarked(t) end")
                    .ok);
    // March fills cells 0 to 30 and April 1 is cell 31, so April 11 falls on cell 41, the last.
    // The times one day before and one day after the grid leave no mark, and 23:00 still counts
    // for its own day.
    EXPECT_EQ(marked(), (std::vector<uint>{0, 41}));
    ASSERT_TRUE(Run("Date:ClearAllMark()").ok);
    EXPECT_TRUE(marked().empty());
}

TEST_F(SmallWidgetBindingTest, AOneNumberRunFillsTheBarOnceAndTellsOnce)
{
    SProgressBar* bar = MakeBar();
    Watch(bar, SUIE_EndAutoProgress);
    ASSERT_TRUE(Run("Bar:StartAutoProgress(2)").ok);
    Pulse(1.0f);
    // A run given just a time goes from 0 to 1, so one second of two is half. In this form both
    // getters follow the fill.
    EXPECT_EQ(All("return Bar:GetCurProgress(), Bar:getProgress()"), "0.5,0.5");
    Pulse(1.0f);
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "1");
    // The bar ends its run at the first pulse that finds the time used up.
    Pulse(0.0625f);
    // The literal pins the number of SUIE_EndAutoProgress, the one event watched here, so
    // renumbering the ids would be noticed.
    EXPECT_EQ(events, (std::vector<int>{177}));
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "1");
    Pulse(1.0f);
    EXPECT_EQ(events.size(), 1u);

    // No time: no run.
    bar->setProgress(0.25f);
    // The fill set just before stays at 0.25: a refused start neither resets the bar nor raises
    // the end event.
    ASSERT_TRUE(Run("Bar:StartAutoProgress(0)").ok);
    EXPECT_FALSE(bar->IsAutoProgressRunning());
    Pulse(1.0f);
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.25");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SmallWidgetBindingTest, AThreeNumberRunQueuesAFillPerWholeNumber)
{
    SProgressBar* bar = MakeBar();
    Watch(bar, SUIE_EndAutoProgress);
    // 0.5 to 2.25 in 7 s: 0.5 to 1 in 2 s, 0 to 1 in 4 s, 0 to 0.25 in 1 s.
    ASSERT_TRUE(Run("Bar:StartAutoProgress(0.5, 2.25, 7)").ok);
    EXPECT_EQ(Eval("Bar:getProgress()"), "0.25") << "where the run ends";
    Pulse(1.0f);
    // The two getters differ during this run: GetCurProgress follows the drawn fill, 0.5 + 1 s *
    // 0.25 = 0.75, while getProgress already holds the fraction the run will end on.
    EXPECT_EQ(All("return Bar:GetCurProgress(), Bar:getProgress()"), "0.75,0.25");
    // Each fill ends at the first pulse that finds its time used up: the next one starts a
    // pulse (1/16 s) later.
    Pulse(1.0f + 0.0625f + 1.0f);
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.25") << "a second into the whole fill";
    Pulse(3.0f);
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "1");
    // A pulse closes the whole fill, then half a second of the last one gives 0.5 * 0.25 = 0.125.
    // No event has come yet: finishing a single fill is silent, and only the end of the queue is
    // told.
    Pulse(0.0625f + 0.5f);
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.125");
    EXPECT_TRUE(events.empty());
    Pulse(0.5f + 0.0625f);
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.25");
    EXPECT_EQ(events, (std::vector<int>{SUIE_EndAutoProgress}));
}

TEST_F(SmallWidgetBindingTest, RefusedRunsStartNothingAndSomeSaySo)
{
    SProgressBar* bar = MakeBar();
    bar->setProgress(0.5f);
    // Each pair is a call and the log line it must leave; an empty text means the run is refused
    // silently. In Lua 0/0 gives a NaN and 1/0 an infinity. The message spells them with fixed
    // words, the same for minus infinity as for plus.
    const std::pair<const char*, const char*> cases[] = {
        {"Bar:StartAutoProgress(1.5, 3, 1)", ""},
        {"Bar:StartAutoProgress(0.3, 0.3, 1)", ""},
        {"Bar:StartAutoProgress(0/0, 1, 1)", "Param fStartPercent is 1.#IND. Window name is Bar"},
        {"Bar:StartAutoProgress(0, 1/0, 1)", "Param fEndPercent is 1.#INF. Window name is Bar"},
        {"Bar:StartAutoProgress(0, 1, -1/0)", "Param fTime is 1.#INF. Window name is Bar"},
        {"Bar:StartAutoProgress(0, 1e9, 1)",
         "Param fEndPercent is out of range. Window name is Bar"},
        {"Bar:StartAutoProgress(1001, 0, 1)",
         "Param fEndPercent is out of range. Window name is Bar"},
    };
    for (const auto& [call, line] : cases)
    {
        ASSERT_TRUE(Run(call).ok) << call;
        EXPECT_FALSE(bar->IsAutoProgressRunning()) << call;
        EXPECT_EQ(TakeLog(), *line != '\0' ? Strings{line} : Strings{}) << call;
        // Time passes after each refused call, so a run that had started in spite of the flag
        // would move the fill away from 0.5.
        Pulse(0.5f);
        EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.5") << call;
    }
    // 1,000 itself is allowed (below 0..1 at its low end it starts nothing).
    ASSERT_TRUE(Run("Bar:StartAutoProgress(1000, 999.5, 1)").ok);
    // An empty log tells this case from 1001 above: the limit itself is inside the accepted range,
    // so the call isn't reported.
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(ErrorOf("Bar:StartAutoProgress()"),
              "run:1: error in function 'StartAutoProgress'.\n     argument #2 is '[no object]'; "
              "'number' expected.\n");
}

TEST_F(SmallWidgetBindingTest, StoppingARunKeepsTheBarWhereItStands)
{
    SProgressBar* bar = MakeBar();
    Watch(bar, SUIE_EndAutoProgress);
    for (const char* stop : {"StopAutoProgress", "CancelAutoProgress"})
    {
        ASSERT_TRUE(Run("Bar:setProgress(0) Bar:StartAutoProgress(0, 1, 4)").ok);
        Pulse(1.0f);
        ASSERT_TRUE(Run(std::string("Bar:") + stop + "()").ok);
        EXPECT_FALSE(bar->IsAutoProgressRunning()) << stop;
        Pulse(2.0f);
        // After one second of four the fill is at 0.25. Stopping also brings getProgress to that
        // value, so both getters agree again, and two more seconds change nothing.
        EXPECT_EQ(All("return Bar:GetCurProgress(), Bar:getProgress()"), "0.25,0.25") << stop;
    }
    // A delay takes time back from the fill, not below its start.
    ASSERT_TRUE(Run("Bar:setProgress(0) Bar:StartAutoProgress(4) ").ok);
    Pulse(2.0f);
    ASSERT_TRUE(Run("Bar:DelayAutoProgress(1)").ok);
    Pulse(0.0625f);
    // The run takes 4 s and 2 s have passed. The delay takes 1 s back and the pulse adds 1/16 s,
    // so the fill is 1.0625 / 4 = 0.265625.
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.265625");
    ASSERT_TRUE(Run("Bar:DelayAutoProgress(10)").ok);
    Pulse(0.0625f);
    // Taking 10 s from about one would go below zero, so the elapsed time stops at 0. The next
    // pulse then gives 0.0625 / 4 = 0.015625.
    EXPECT_EQ(Eval("Bar:GetCurProgress()"), "0.015625");
    EXPECT_TRUE(events.empty());
}

TEST_F(SmallWidgetBindingTest, TheProgressPositionIsOneSharedVector)
{
    MakeBar();
    // Both calls return the same object, so p shows the result of the later call: x = 100 + 0.5 *
    // 200 = 200, and y = 60 is the middle of the bar's height. A script that needs two positions
    // must copy x and y between the calls.
    EXPECT_EQ(All("p = Bar:GetProgressPosition(0.25) q = Bar:GetProgressPosition(0.5) "
                  "return p == q, tolua.type(p), p.x, p.y"),
              "true,const CEGUI::Vector2,200,60");
    // Without a value the current progress is used, and 1 gives the right edge, 100 + 200 = 300.
    // The old reference p changes with it.
    EXPECT_EQ(All("Bar:setProgress(1) local r = Bar:GetProgressPosition() "
                  "return r == p, p.x"),
              "true,300");
    // The value form is tried first; a call fitting neither reports the form without a value.
    EXPECT_EQ(ErrorOf("Bar:GetProgressPosition({})"),
              "run:1: error in function 'GetProgressPosition'.\n     argument #2 is 'table'; "
              "'[no object]' expected.\n");

    // A bar whose renderer has no look: logged, (0, 0).
    Make<SProgressBar>(SProgressBar::WidgetTypeName, "Bare", "CEGUI::SProgressBar", 50.0f, 60.0f)
        ->setWindowRenderer(FalagardProgressBar::TypeName);
    TakeLog();
    // The failing call also answers with the shared vector, overwritten with zeros, so the script
    // gets an object and not nil.
    EXPECT_EQ(All("local v = Bare:GetProgressPosition(0.5) return v == p, v.x, v.y"), "true,0,0");
    EXPECT_EQ(TakeLog(), (Strings{"SProgressBar::GetProgressPosition: wlf is null. "}));
}

TEST_F(SmallWidgetBindingTest, OpeningThePackageAgainKeepsTheWidgetsWorking)
{
    SProgressBar* bar = MakeBar();
    // p is made before the package is opened again and compared afterwards, which shows that the
    // shared vector keeps its identity in Lua. The bar, made earlier too, must still find its
    // methods and type name.
    ASSERT_TRUE(Run("p = Bar:GetProgressPosition(0.5)").ok);
    OpenPackages();
    EXPECT_EQ(All("Bar:StartAutoProgress(0, 1, 2) return Bar:getProgress(), "
                  "Bar:GetProgressPosition(0.5) == p, tolua.type(Bar)"),
              "0,true,CEGUI::SProgressBar");
    EXPECT_TRUE(bar->IsAutoProgressRunning());
    EXPECT_EQ(Functions("CEGUI.SProgressBar"),
              "CancelAutoProgress DelayAutoProgress GetCurProgress GetProgressPosition "
              "StartAutoProgress StopAutoProgress getProgress");
}

TEST_F(SmallWidgetBindingTest, TheMultiBarClampsItsValues)
{
    auto* multi = MakeBar<SMultiProgressBar>("Multi", SMultiProgressBar::WidgetTypeName,
                                             "CEGUI::SMultiProgressBar");
    // Three bars are set from C++, which makes 3 the upper limit for the script calls: 99 is cut
    // to 3, while 2 is taken as it is.
    multi->SetProgressBarNum(3);
    EXPECT_EQ(All("Multi:SetCurBarNum(99) return Multi:GetProgressBarNum()"), "3");
    EXPECT_EQ(multi->GetCurBarNum(), 3u);
    ASSERT_TRUE(Run("Multi:SetCurBarNum(2)").ok);
    EXPECT_EQ(multi->GetCurBarNum(), 2u);

    // Progress is held to 0..1, so 1.2 becomes 1, and -3 below becomes 0.
    EXPECT_EQ(All("Multi:SetDelayProgress(1.2) return Multi:GetCurProgress()"), "1");
    EXPECT_NE(multi->GetDelayState(), 0) << "a drop starts the trail";
    EXPECT_EQ(All("Multi:SetDelayProgress(-3) return Multi:GetCurProgress()"), "0");
}

TEST_F(SmallWidgetBindingTest, AFlashingButtonFlipsWithoutTheSelectEvent)
{
    auto* button = Make<SPushButton>(SPushButton::WidgetTypeName, "Push", "CEGUI::SPushButton");
    Watch(button, EventSelectStateChanged);
    EXPECT_EQ(All("Push:SetFlashRate(0.5) Push:StartFlash() return Push:GetFlashRate()"), "0.5");
    // Flips are counted by comparing the state after each pulse with the one before. 32 pulses of
    // 1/16 s make 2 s, room for four intervals of 0.5 s; 3 is accepted too, for flips that fall a
    // pulse late.
    int flips = 0;
    bool selected = button->isSelected();
    for (int pulse = 0; pulse < 32; ++pulse)
    {
        Pulse(0.0625f);
        if (button->isSelected() != selected)
            ++flips;
        selected = button->isSelected();
    }
    EXPECT_GE(flips, 3) << "about twice a second over two seconds";
    EXPECT_LE(flips, 4);
    EXPECT_TRUE(events.empty());

    // Stopped while lit: it stays lit.
    while (!button->isSelected())
        Pulse(0.0625f);
    ASSERT_TRUE(Run("Push:StopFlash()").ok);
    Pulse(2.0f);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(events.empty());
}

TEST_F(SmallWidgetBindingTest, ATabButtonRefusingSelectionStillTakesTheMouse)
{
    auto* tab = Make<STabButton>(STabButton::WidgetTypeName, "Tab", "CEGUI::STabButton", 100.0f,
                                 100.0f, 100.0f, 40.0f);
    EXPECT_EQ(All("return Tab:CanSelect(), Tab:GetGroupID()"), "1,0");
    EXPECT_EQ(All("Tab:SetCanSelect(0) Tab:SetGroupID(7) return Tab:CanSelect(), "
                  "Tab:GetGroupID()"),
              "0,7");
    // The point (150, 120) is the middle of the button, which spans 100 to 200 across and 100 to
    // 140 down. The same press is made by touch and by mouse: SetCanSelect(0) holds back the
    // touch, but the mouse still selects.
    System& system = System::getSingleton();
    system.injectTouchDown(1, 150.0f, 120.0f);
    system.injectTouchUp(1, 150.0f, 120.0f);
    EXPECT_FALSE(tab->isSelected());
    // The pointer must be moved first, because CEGUI sends button events to the window under it.
    system.injectMousePosition(150.0f, 120.0f);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    EXPECT_TRUE(tab->isSelected());
}
} // namespace
