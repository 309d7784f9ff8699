/*
 * Evaluates Lua expressions against the CEGUI script package and compares the results, as text,
 * with fixed values. Constants are checked by name and value and also by number, so that additions
 * show too; event ids are compared with the C++ enumerators as well. The iterator and the casts
 * are run with small Lua helpers built inside the expression, and class bases are read from the
 * Lua registry. The last test calls the package's open function directly and watches the stack
 * height.
 */
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"

#include <string>

namespace
{
using CEGUIPackageTest = UiScriptFixture;

// Counts the entries of the table at `path` whose values are numbers.
std::string CountNumbers(const std::string& path)
{
    // This is the body of a function, ending in a return, so callers wrap it in "(function() ...
    // end)()" to get an expression. The type test leaves out the functions and the nested tables
    // that live beside the constants; path must name an existing table, since pairs fails on nil.
    return "local n = 0 for _, v in pairs(" + path +
           ") do if type(v) == 'number' then n = n + 1 end "
           "end return n";
}
} // namespace

// Samples constants from each group by value and then counts them all, because samples alone would
// not notice an added or a lost name.
TEST_F(CEGUIPackageTest, ConstantsHoldTheirValuesInTheirTables)
{
    // A Lua expression and the text its result must have; "nil" stands for a name that does not
    // exist.
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // The nil rows matter as much as the others: they fix exact spellings (RightWindow exists,
    // RightWindows does not) and the table a name belongs to (Shift is found in CEGUI but not in
    // CEGUI.Key). The row with a sum shows that the constants are plain numbers a script can
    // calculate with: Shift and Control together give 12.
    const Case cases[] = {
        {"CEGUI.XREA_THROW", "2"},
        {"CEGUI.GT_Normal", "0"},
        {"CEGUI.GT_Count", "4"},
        {"CEGUI.EventSized", "0"},
        {"CEGUI.EventTextChanged", "2"},
        {"CEGUI.EventAlphaChanged", "4"},
        {"CEGUI.EventTimer", "132"},
        {"CEGUI.EventButtonHoverChanged", "174"},
        {"CEGUI.EventUser", "175"},
        {"CEGUI.Key.Escape", "1"},
        {"CEGUI.Key.OEM_102", "86"},
        {"CEGUI.Key.PrintScreen", "212"},
        {"CEGUI.Key.RightWindow", "220"},
        {"CEGUI.Key.MediaSelect", "237"},
        {"CEGUI.Key.RightWindows", "nil"},
        {"CEGUI.DefaultMouseCursor", "-1"},
        {"CEGUI.BlankMouseCursor", "0"},
        {"CEGUI.Shift + CEGUI.Control", "12"},
        {"CEGUI.Alt", "128"},
        {"CEGUI.NoButton", "6"},
        {"CEGUI.CURVE_LINEAR", "0"},
        {"CEGUI.CURVE_QuadEaseInOut1", "41"},
        {"CEGUI.CURVE_COUNT", "nil"},
        {"CEGUI.HTF_VERTICAL_ALIGNED", "8"},
        {"CEGUI.HTF_WORDWRAP_JUSTIFIED", "7"},
        {"CEGUI.VTF_BOTTOM_ALIGNED", "2"},
        {"CEGUI.VA_CENTRE", "1"},
        {"CEGUI.HA_RIGHT", "2"},
        {"CEGUI.TAFM_DOWN", "3"},
        // Key holds only scan codes; CEGUI none of them.
        {"CEGUI.Escape", "nil"},
        {"CEGUI.Key.Shift", "nil"},
    };
    // The expression is streamed into the message, as the values alone would not tell which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
    // Counts the direct entries of CEGUI only: Key is a table, so its numbers are not part of the
    // 264. Names are counted, not distinct values. Adding or removing a constant means changing
    // this number.
    EXPECT_EQ(Eval("(function() " + CountNumbers("CEGUI") + " end)()"), "264");
    // The scan codes have their own total, so a name that slips from one table into the other
    // changes both counts.
    EXPECT_EQ(Eval("(function() " + CountNumbers("CEGUI.Key") + " end)()"), "145");
}

// Holds three things together for each event: its place in this list, its C++ enumerator and its
// script constant. Scripts and C++ exchange these numbers, so a shift on one side would connect
// handlers to the wrong event.
TEST_F(CEGUIPackageTest, EventIdsEqualTheToolkitsEnumAndSkipThree)
{
    // The name is used without the "CEGUI." prefix, which is added when the expression is built;
    // the value comes from the C++ enum and is not typed in by hand.
    struct Id
    {
        const char* name;
        int value;
    };
    // In the order of the script list: 0, 1, 2, then 4 to 175.
    const Id ids[] = {
        {"EventSized", CEGUI::EventSized},
        {"EventMoved", CEGUI::EventMoved},
        {"EventTextChanged", CEGUI::EventTextChanged},
        {"EventAlphaChanged", CEGUI::EventAlphaChanged},
        {"EventIDChanged", CEGUI::EventIDChanged},
        {"EventActivated", CEGUI::EventActivated},
        {"EventDeactivated", CEGUI::EventDeactivated},
        {"EventShown", CEGUI::EventShown},
        {"EventHidden", CEGUI::EventHidden},
        {"EventEnabled", CEGUI::EventEnabled},
        {"EventDisabled", CEGUI::EventDisabled},
        {"EventInputCaptureGained", CEGUI::EventInputCaptureGained},
        {"EventInputCaptureLost", CEGUI::EventInputCaptureLost},
        {"EventChildAdded", CEGUI::EventChildAdded},
        {"EventChildRemoved", CEGUI::EventChildRemoved},
        {"EventZOrderChanged", CEGUI::EventZOrderChanged},
        {"EventDragDropItemEnters", CEGUI::EventDragDropItemEnters},
        {"EventDragDropItemLeaves", CEGUI::EventDragDropItemLeaves},
        {"EventDragDropItemDropped", CEGUI::EventDragDropItemDropped},
        {"EventRotated", CEGUI::EventRotated},
        {"EventMouseEnters", CEGUI::EventMouseEnters},
        {"EventMouseLeaves", CEGUI::EventMouseLeaves},
        {"EventMouseMove", CEGUI::EventMouseMove},
        {"EventMouseWheel", CEGUI::EventMouseWheel},
        {"EventMouseButtonDown", CEGUI::EventMouseButtonDown},
        {"EventMouseButtonUp", CEGUI::EventMouseButtonUp},
        {"EventMouseClick", CEGUI::EventMouseClick},
        {"EventMouseDoubleClick", CEGUI::EventMouseDoubleClick},
        {"EventMouseTripleClick", CEGUI::EventMouseTripleClick},
        {"EventKeyDown", CEGUI::EventKeyDown},
        {"EventKeyUp", CEGUI::EventKeyUp},
        {"EventDoubleKeyDown", CEGUI::EventDoubleKeyDown},
        {"EventCharacterKey", CEGUI::EventCharacterKey},
        {"EventGUISheetChanged", CEGUI::EventGUISheetChanged},
        {"EventSingleClickTimeoutChanged", CEGUI::EventSingleClickTimeoutChanged},
        {"EventMultiClickTimeoutChanged", CEGUI::EventMultiClickTimeoutChanged},
        {"EventMultiClickAreaSizeChanged", CEGUI::EventMultiClickAreaSizeChanged},
        {"EventDefaultFontChanged", CEGUI::EventDefaultFontChanged},
        {"EventDefaultMouseCursorChanged", CEGUI::EventDefaultMouseCursorChanged},
        {"EventMouseMoveScalingChanged", CEGUI::EventMouseMoveScalingChanged},
        {"EventDisplaySizeChanged", CEGUI::EventDisplaySizeChanged},
        {"EventRenderedStringParserChanged", CEGUI::EventRenderedStringParserChanged},
        {"EventCheckStateChanged", CEGUI::EventCheckStateChanged},
        {"EventListSelectionAccepted", CEGUI::EventListSelectionAccepted},
        {"EventReadOnlyModeChanged", CEGUI::EventReadOnlyModeChanged},
        {"EventMaskedRenderingModeChanged", CEGUI::EventMaskedRenderingModeChanged},
        {"EventMaskCodePointChanged", CEGUI::EventMaskCodePointChanged},
        {"EventValidationStringChanged", CEGUI::EventValidationStringChanged},
        {"EventMaximumTextLengthChanged", CEGUI::EventMaximumTextLengthChanged},
        {"EventTextInvalidated", CEGUI::EventTextInvalidated},
        {"EventInvalidEntryAttempted", CEGUI::EventInvalidEntryAttempted},
        {"EventCaratMoved", CEGUI::EventCaratMoved},
        {"EventTextSelectionChanged", CEGUI::EventTextSelectionChanged},
        {"EventEditboxFull", CEGUI::EventEditboxFull},
        {"EventTextAccepted", CEGUI::EventTextAccepted},
        {"EventListContentsChanged", CEGUI::EventListContentsChanged},
        {"EventListSelectionChanged", CEGUI::EventListSelectionChanged},
        {"EventSortModeChanged", CEGUI::EventSortModeChanged},
        {"EventVertScrollbarModeChanged", CEGUI::EventVertScrollbarModeChanged},
        {"EventHorzScrollbarModeChanged", CEGUI::EventHorzScrollbarModeChanged},
        {"EventDropListDisplayed", CEGUI::EventDropListDisplayed},
        {"EventDropListRemoved", CEGUI::EventDropListRemoved},
        {"EventSelectionChanged", CEGUI::EventSelectionChanged},
        {"EventDragStarted", CEGUI::EventDragStarted},
        {"EventDragEnded", CEGUI::EventDragEnded},
        {"EventDragPositionChanged", CEGUI::EventDragPositionChanged},
        {"EventDragEnabledChanged", CEGUI::EventDragEnabledChanged},
        {"EventDragAlphaChanged", CEGUI::EventDragAlphaChanged},
        {"EventDragMouseCursorChanged", CEGUI::EventDragMouseCursorChanged},
        {"EventDragThresholdChanged", CEGUI::EventDragThresholdChanged},
        {"EventDragDropTargetChanged", CEGUI::EventDragDropTargetChanged},
        {"EventClicked", CEGUI::EventClicked},
        {"EventRollupToggled", CEGUI::EventRollupToggled},
        {"EventCloseClicked", CEGUI::EventCloseClicked},
        {"EventDragSizingStarted", CEGUI::EventDragSizingStarted},
        {"EventDragSizingEnded", CEGUI::EventDragSizingEnded},
        {"EventSortEnabledChanged", CEGUI::EventSortEnabledChanged},
        {"EventMultiSelectModeChanged", CEGUI::EventMultiSelectModeChanged},
        {"EventScrollPositionChanged", CEGUI::EventScrollPositionChanged},
        {"EventThumbTrackStarted", CEGUI::EventThumbTrackStarted},
        {"EventThumbTrackEnded", CEGUI::EventThumbTrackEnded},
        {"EventScrollConfigChanged", CEGUI::EventScrollConfigChanged},
        {"EventMultiselectModeChanged", CEGUI::EventMultiselectModeChanged},
        {"EventSegmentClicked", CEGUI::EventSegmentClicked},
        {"EventSplitterDoubleClicked", CEGUI::EventSplitterDoubleClicked},
        {"EventSizingSettingChanged", CEGUI::EventSizingSettingChanged},
        {"EventSortDirectionChanged", CEGUI::EventSortDirectionChanged},
        {"EventMovableSettingChanged", CEGUI::EventMovableSettingChanged},
        {"EventSegmentDragStart", CEGUI::EventSegmentDragStart},
        {"EventSegmentDragStop", CEGUI::EventSegmentDragStop},
        {"EventSegmentDragPositionChanged", CEGUI::EventSegmentDragPositionChanged},
        {"EventSegmentSized", CEGUI::EventSegmentSized},
        {"EventClickableSettingChanged", CEGUI::EventClickableSettingChanged},
        {"EventSortColumnChanged", CEGUI::EventSortColumnChanged},
        {"EventSegmentSequenceChanged", CEGUI::EventSegmentSequenceChanged},
        {"EventSegmentAdded", CEGUI::EventSegmentAdded},
        {"EventSegmentRemoved", CEGUI::EventSegmentRemoved},
        {"EventSortSettingChanged", CEGUI::EventSortSettingChanged},
        {"EventDragMoveSettingChanged", CEGUI::EventDragMoveSettingChanged},
        {"EventDragSizeSettingChanged", CEGUI::EventDragSizeSettingChanged},
        {"EventSegmentRenderOffsetChanged", CEGUI::EventSegmentRenderOffsetChanged},
        {"EventPopupOpened", CEGUI::EventPopupOpened},
        {"EventPopupClosed", CEGUI::EventPopupClosed},
        {"EventSelectionModeChanged", CEGUI::EventSelectionModeChanged},
        {"EventNominatedSelectColumnChanged", CEGUI::EventNominatedSelectColumnChanged},
        {"EventNominatedSelectRowChanged", CEGUI::EventNominatedSelectRowChanged},
        {"EventListColumnSized", CEGUI::EventListColumnSized},
        {"EventListColumnMoved", CEGUI::EventListColumnMoved},
        {"EventWordWrapModeChanged", CEGUI::EventWordWrapModeChanged},
        {"EventProgressChanged", CEGUI::EventProgressChanged},
        {"EventProgressDone", CEGUI::EventProgressDone},
        {"EventSelectStateChanged", CEGUI::EventSelectStateChanged},
        {"EventContentChanged", CEGUI::EventContentChanged},
        {"EventAutoSizeSettingChanged", CEGUI::EventAutoSizeSettingChanged},
        {"EventContentPaneChanged", CEGUI::EventContentPaneChanged},
        {"EventContentPaneScrolled", CEGUI::EventContentPaneScrolled},
        {"EventThumbPositionChanged", CEGUI::EventThumbPositionChanged},
        {"EventValueChanged", CEGUI::EventValueChanged},
        {"EventStepChanged", CEGUI::EventStepChanged},
        {"EventMaximumValueChanged", CEGUI::EventMaximumValueChanged},
        {"EventMinimumValueChanged", CEGUI::EventMinimumValueChanged},
        {"EventTextInputModeChanged", CEGUI::EventTextInputModeChanged},
        {"EventDragged", CEGUI::EventDragged},
        {"EventScrolled", CEGUI::EventScrolled},
        {"EventHoverTimeChanged", CEGUI::EventHoverTimeChanged},
        {"EventDisplayTimeChanged", CEGUI::EventDisplayTimeChanged},
        {"EventFadeTimeChanged", CEGUI::EventFadeTimeChanged},
        {"EventTooltipActive", CEGUI::EventTooltipActive},
        {"EventTooltipInactive", CEGUI::EventTooltipInactive},
        {"EventBranchOpened", CEGUI::EventBranchOpened},
        {"EventBranchClosed", CEGUI::EventBranchClosed},
        {"EventTimer", CEGUI::EventTimer},
        {"EventAlphaFadingFinished", CEGUI::EventAlphaFadingFinished},
        {"EventScalingFinished", CEGUI::EventScalingFinished},
        {"EventAutoMovingFinished", CEGUI::EventAutoMovingFinished},
        {"EventMovingAroundFinished", CEGUI::EventMovingAroundFinished},
        {"EventAutoResizeFinished", CEGUI::EventAutoResizeFinished},
        {"EventPopMenu", CEGUI::EventPopMenu},
        {"EventAutoFadeInOutFinished", CEGUI::EventAutoFadeInOutFinished},
        {"EventAutoAreaFinished", CEGUI::EventAutoAreaFinished},
        {"EventAutoRotationFinished", CEGUI::EventAutoRotationFinished},
        {"EventBlowUpFinished", CEGUI::EventBlowUpFinished},
        {"EventKeyDownUnhandled", CEGUI::EventKeyDownUnhandled},
        {"EventKeyUpUnhandled", CEGUI::EventKeyUpUnhandled},
        {"EventDoubleKeyDownUnhandled", CEGUI::EventDoubleKeyDownUnhandled},
        {"EventAfterMouseButtonDown", CEGUI::EventAfterMouseButtonDown},
        {"EventAfterMouseButtonUp", CEGUI::EventAfterMouseButtonUp},
        {"EventJoystickButtonDown", CEGUI::EventJoystickButtonDown},
        {"EventJoystickButtonUp", CEGUI::EventJoystickButtonUp},
        {"EventJoystickButtonDownUnhandled", CEGUI::EventJoystickButtonDownUnhandled},
        {"EventJoystickButtonUpUnhandled", CEGUI::EventJoystickButtonUpUnhandled},
        {"EventJoystickAxisRotation", CEGUI::EventJoystickAxisRotation},
        {"EventJoystickAxisRotationUnhandled", CEGUI::EventJoystickAxisRotationUnhandled},
        {"EventJoystickAxisPosition", CEGUI::EventJoystickAxisPosition},
        {"EventJoystickAxisPositionUnhandled", CEGUI::EventJoystickAxisPositionUnhandled},
        {"EventJoystickDirection", CEGUI::EventJoystickDirection},
        {"EventJoystickDirectionUnhandled", CEGUI::EventJoystickDirectionUnhandled},
        {"EventTouchDown", CEGUI::EventTouchDown},
        {"EventTouchDoubleClick", CEGUI::EventTouchDoubleClick},
        {"EventTouchMove", CEGUI::EventTouchMove},
        {"EventTouchUp", CEGUI::EventTouchUp},
        {"EventTouchClick", CEGUI::EventTouchClick},
        {"EventTouchLongDown", CEGUI::EventTouchLongDown},
        {"EventAccelerationChanged", CEGUI::EventAccelerationChanged},
        {"EventGyroscopeChanged", CEGUI::EventGyroscopeChanged},
        {"EventSelWndChanged", CEGUI::EventSelWndChanged},
        {"EventNotClickedShieldingWindow", CEGUI::EventNotClickedShieldingWindow},
        {"EventClickedShieldingWindow", CEGUI::EventClickedShieldingWindow},
        {"EventMovingStateChanged", CEGUI::EventMovingStateChanged},
        {"EventContainerPageChanged", CEGUI::EventContainerPageChanged},
        {"EventContainerNextShow", CEGUI::EventContainerNextShow},
        {"EventTransformScalingFinished", CEGUI::EventTransformScalingFinished},
        {"EventTransformRotationFinished", CEGUI::EventTransformRotationFinished},
        {"EventButtonHoverChanged", CEGUI::EventButtonHoverChanged},
        {"EventUser", CEGUI::EventUser}};
    // Three ids from 0 to 2 and 172 from 4 to 175 make 175. A row lost in the middle would upset
    // the values after it, but one lost at the end would be noticed only here.
    ASSERT_EQ(sizeof ids / sizeof ids[0], 175u);
    // The id the next row must have; it is counted independently of the enum, so that a renumbered
    // enum fails even if the scripts were renumbered with it.
    int expected = 0;
    for (const Id& id : ids)
    {
        // Fixes the C++ side to the running number.
        EXPECT_EQ(id.value, expected) << id.name;
        // Fixes the script side to the C++ side; with the check above, all three must agree.
        EXPECT_EQ(Eval(std::string("CEGUI.") + id.name), std::to_string(id.value)) << id.name;
        // Steps by one except after 2, where it jumps over 3: EventTextChanged is 2 and the next
        // row, EventAlphaChanged, is 4. From there it runs on to 175 for EventUser.
        expected = expected == 2 ? 4 : expected + 1;
    }
    // Searches the whole table for an event with the value 3. The prefix test is needed because
    // other constants do have that value, such as TAFM_DOWN. A hit returns its key, so a failure
    // names the offending constant.
    EXPECT_EQ(Eval("(function() for k, v in pairs(CEGUI) do if v == 3 and k:sub(1, 5) == 'Event' "
                   "then return k end end return 'none' end)()"),
              "none");
}

// Drives the package's iterator with an object written in Lua that has the four methods isAtEnd,
// key, value and next, so no C++ iterator is needed.
TEST_F(CEGUIPackageTest, IteratorChunkWalksFromThePositionToTheEnd)
{
    // A script iterator over three pairs, already advanced past the first.
    const std::string make = "local function make(pos) local it = {pos = pos} "
                             "function it:isAtEnd() return self.pos > 3 end "
                             "function it:key() return 'k' .. self.pos end "
                             "function it:value() return self.pos * 10 end "
                             "function it:next() self.pos = self.pos + 1 end return it end ";
    // The step function is a separate entry of CEGUI beside iterator_impl.
    EXPECT_EQ(Eval("type(CEGUI.iterator_impl_next)"), "function");
    // Starting at position 2, the loop yields k2 with 20 and k3 with 30, then stops at position 4,
    // where isAtEnd becomes true. The current pair has to be read before moving on; advancing
    // first would lose k2. The walk also does not go back to position 1.
    EXPECT_EQ(Eval("(function() " + make +
                   "local seen = '' for k, v in CEGUI.iterator_impl(make(2)) do "
                   "seen = seen .. k .. '=' .. v .. ' ' end return seen end)()"),
              "k2=20 k3=30 ");
    // Position 4 is past the end from the start, so the loop body must not run at all; this is the
    // case of an empty container.
    EXPECT_EQ(Eval("(function() " + make +
                   "local n = 0 for k in CEGUI.iterator_impl(make(4)) do n = n + 1 end "
                   "return n end)()"),
              "0");
}

// Calls each cast function with tolua.cast replaced and checks the type name it passes on, so no
// real window or event object is needed. The replacement takes effect because the casts look up
// tolua.cast when they are called. castTo uses pcall so that the old function is put back even if
// the call fails; the error text is then returned in place of a type and shows up in the
// comparison.
TEST_F(CEGUIPackageTest, CastChunksDefineEveryCastInCEGUI)
{
    // tolua.cast is replaced by a recorder of the type it is asked for.
    const std::string castTo = "local function castTo(name) local old = tolua.cast "
                               "tolua.cast = function(o, t) return t end "
                               "local ok, t = pcall(CEGUI[name], 1) tolua.cast = old "
                               "return t end ";
    // Only the middle part of each name; "Mouse" gives the function toMouseEventArgs and the type
    // "const CEGUI::MouseEventArgs".
    const char* events[] = {"MouseCursor",  "Window", "Activation", "HeaderSequence",
                            "Mouse",        "Key",    "DragDrop",   "Tree",
                            "RenderQueue",  "Timer",  "Joystick",   "JoystickPOVDirection",
                            "JoystickAxis", "Touch",  "Device"};
    for (const char* name : events)
    {
        const std::string cast = std::string("to") + name + "EventArgs";
        // castTo is defined inside the same expression that uses it, so nothing of it remains in
        // the Lua state for the next round. The const in the expected type is part of the check:
        // event arguments are cast to a const type.
        EXPECT_EQ(Eval("(function() " + castTo + "return castTo('" + cast + "') end)()"),
                  std::string("const CEGUI::") + name + "EventArgs")
            << cast;
    }
    // Window classes follow a shorter pattern: "Slider" gives toSlider and the type
    // "CEGUI::Slider". "Tree" is in both lists because it has a cast for the widget and one for
    // its event arguments.
    const char* windows[] = {"ButtonBase",
                             "Checkbox",
                             "Combobox",
                             "ComboDropList",
                             "DragContainer",
                             "Editbox",
                             "FrameWindow",
                             "GUISheet",
                             "ItemEntry",
                             "ItemListBase",
                             "ItemListbox",
                             "Listbox",
                             "ListHeader",
                             "ListHeaderSegment",
                             "Menubar",
                             "MenuBase",
                             "MenuItem",
                             "MultiColumnList",
                             "MultiLineEditbox",
                             "PopupMenu",
                             "ProgressBar",
                             "PushButton",
                             "RadioButton",
                             "ScrollablePane",
                             "Scrollbar",
                             "ScrolledContainer",
                             "ScrolledItemListBase",
                             "Slider",
                             "Spinner",
                             "TabButton",
                             "TabControl",
                             "TabPane",
                             "Thumb",
                             "Tooltip",
                             "Tree"};
    for (const char* name : windows)
    {
        // Unlike the event arguments, windows are cast to a type without const, so scripts may
        // call methods that change them.
        EXPECT_EQ(Eval("(function() " + castTo + "return castTo('to" + name + "') end)()"),
                  std::string("CEGUI::") + name)
            << name;
    }
    // 15 event casts and 35 window casts. This counts the two lists above and not the functions in
    // CEGUI, so a new cast has to be entered by hand, together with the new total.
    EXPECT_EQ(sizeof events / sizeof events[0] + sizeof windows / sizeof windows[0], 50u);
}

// Classes that add no members of their own still have to be registered, or scripts could not use
// the methods of their bases on them.
TEST_F(CEGUIPackageTest, MemberlessClassesKeepTheirBases)
{
    // Both names are keys of the Lua registry and carry the full "CEGUI::" prefix.
    struct Case
    {
        const char* className;
        const char* base;
    };
    // The base of a class is the metatable of its own metatable.
    const Case cases[] = {
        {"CEGUI::MouseCursor", "CEGUI::EventSet"}, {"CEGUI::GUISheet", "CEGUI::Window"},
        {"CEGUI::Checkbox", "CEGUI::ButtonBase"},  {"CEGUI::PushButton", "CEGUI::ButtonBase"},
        {"CEGUI::Tooltip", "CEGUI::Window"},       {"CEGUI::DragContainer", "CEGUI::Window"},
        {"CEGUI::FileStream", "CEGUI::OutStream"},
    };
    for (const Case& c : cases)
    {
        // Compares the two metatables by identity inside Lua, so the result is "true" or "false"
        // and not a table. For Tooltip, the metatable of the entry "CEGUI::Tooltip" has to be the
        // entry "CEGUI::Window". The debug library is needed to reach the registry.
        EXPECT_EQ(Eval(std::string("getmetatable(debug.getregistry()['") + c.className +
                       "']) == debug.getregistry()['" + c.base + "']"),
                  "true")
            << c.className;
    }
    // These are the names scripts see, without the namespace. The list is longer than the one
    // above, since it also has classes whose base is not checked here, such as Joystick, TreeData
    // and OutStream.
    const char* tables[] = {
        "Joystick",    "JoystickKey", "JoystickFamily", "JoystickCombinationKey",
        "MouseCursor", "GUISheet",    "Checkbox",       "PushButton",
        "TreeData",    "Tooltip",     "DragContainer",  "OutStream",
        "FileStream"};
    for (const char* name : tables)
        EXPECT_EQ(Eval(std::string("type(CEGUI.") + name + ")"), "table") << name;
}

// Calls the open function as plain C++ and not through Lua, so nothing tidies the stack
// afterwards: values it leaves behind stay there, and values it takes too many are missing.
TEST_F(CEGUIPackageTest, OpeningLeavesTheStackAsItFoundIt)
{
    // Two values of different types lie on the stack beforehand, so that the function has to work
    // above existing content and not from an empty stack.
    lua_pushinteger(L, 1);
    lua_pushstring(L, "two");
    // The height to return to; it is compared and not assumed to be 2, whatever the fixture left
    // on the stack.
    const int top = lua_gettop(L);
    // The chunks of classes not bound here fail and are skipped.
    EXPECT_EQ(tolua_CEGUI_open(L), 1);
    // The result of 1 does not mean that a value was pushed here: the height is the same as before
    // the call.
    EXPECT_EQ(lua_gettop(L), top);
    // Opening a second time on the same state must work too and be just as neutral, although the
    // tables already exist.
    EXPECT_EQ(tolua_CEGUI_open(L), 1);
    EXPECT_EQ(lua_gettop(L), top);
    // Removes the test's own values before scripts are run on this state.
    lua_settop(L, 0);
    // 1 for Escape and 175 for EventUser: constants from the nested and the outer table are intact
    // after the repeated opening.
    EXPECT_EQ(Eval("CEGUI.Key.Escape + CEGUI.EventUser"), "176");
    // The cast functions are defined by script chunks and not by constants, so they are checked
    // separately.
    EXPECT_EQ(Eval("type(CEGUI.toTree)"), "function");
}
