/*
 * Checks the script surface from two sides against one expected surface, which each fixture loads
 * from ui-script-surface.txt. The first fixture runs a Lua walker over a live state and compares
 * its rows with the expected ones, also after the packages are reopened or rebuilt. The second
 * reads the generated registration sources instead, because a live state shows one function per
 * name and hides overloads and order. A binding that is added, removed or moved therefore has to
 * be matched in the expected file, and often also in the totals and lists written out here.
 */
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "tests/ui/gameui/scriptapi/TUiScriptCensus.h"
#include "tests/ui/gameui/scriptapi/TUiScriptSurface.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"

#include <lua.hpp>

#include <map>
#include <string>
#include <vector>

// The whole script surface of the UI's Lua state, walked from Lua after the toolkit's script
// module, GameUI and SLayout were opened in the UI manager's order, against the committed
// expected surface.
namespace
{
// The Lua state, the toolkit's script module and OpenPackages come from the base fixture. The
// tests alter that state freely, since each runs on a fixture of its own.
class UiScriptSurfaceTest : public GameUIScriptFixture
{
protected:
    /// The walker's rows for the state as it is now; a failed walk gives its error as one row.
    std::vector<std::string> Dump()
    {
        // The stack height is noted before anything is pushed, so that one `lua_settop` clears the
        // walker's result or its error alike.
        const int top = lua_gettop(L);
        std::vector<std::string> rows;
        // A file that fails to load is never called, so after either failure the message is on top
        // of the stack. Returned as a row, it shows up in the comparison's difference and is not
        // lost.
        if (luaL_loadfile(L, TOLVEK_SURFACE_DATA "/surface-dump.lua") != 0 ||
            lua_pcall(L, 0, 1, 0) != 0)
            rows.push_back(std::string("error: ") + lua_tostring(L, -1));
        else
            rows = TUiScriptSurface::SplitLines(lua_tostring(L, -1));
        // The rows are strings of their own by now. That matters because the pointer from
        // `lua_tostring` is good only while its value stays on the stack.
        lua_settop(L, top);
        return rows;
    }

    /// The collector in the metatable of the registered type `type`, or null.
    lua_CFunction CollectorOf(const char* type)
    {
        // For a name that was never registered this pushes nil, which the table check catches
        // before the raw read. A type without a collector ends in null too, because
        // `lua_tocfunction` gives null for anything but a C function.
        luaL_getmetatable(L, type);
        lua_CFunction collector = nullptr;
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, ".collector");
            lua_rawget(L, -2);
            collector = lua_tocfunction(L, -1);
            lua_pop(L, 1);
        }
        // Takes off the metatable, or the nil in its place, so the stack is as high as before the
        // call on both paths.
        lua_pop(L, 1);
        return collector;
    }

    /// The number of dumped rows of `kind` in the table `owner`.
    size_t CountOf(const std::vector<std::string>& dump, const std::string& kind,
                   const std::string& owner)
    {
        // The space at the end closes the owner's name: "function CEGUI.Window " does not match a
        // row of CEGUI.WindowManager, which would otherwise be counted as well.
        const std::string prefix = kind + " " + owner + " ";
        size_t count = 0;
        for (const std::string& row : dump)
            if (row.compare(0, prefix.size(), prefix) == 0)
                ++count;
        return count;
    }

    // Loaded anew for each test from the data directory that the build passes in as a macro.
    TUiScriptSurface m_expected{TOLVEK_SURFACE_DATA "/ui-script-surface.txt"};
};

TEST_F(UiScriptSurfaceTest, TheExpectedSurfaceHoldsThePackagesTotals)
{
    // Totals that the packages state for themselves; the rows must add up to them before
    // the dump is compared with the rows.
    struct Case
    {
        // Printed with a wrong total, since the two numbers alone would not say which count is
        // off.
        const char* what;
        size_t actual;
        size_t expected;
    };
    const TUiScriptSurface& s = m_expected;
    // Registrations counts every overload, while Count takes each name once. CEGUI's classes have
    // 1010 entries under 900 names, so 110 entries are further overloads of a name; for GameUI it
    // is 474 - 451 = 23. A new overload changes only the entries, a new function changes both.
    const Case cases[] = {
        {"CEGUI classes", s.Count("class", "CEGUI", TUiScriptSurface::IN_CLASSES_OR_MODULE), 73},
        {"CEGUI class function entries", s.Registrations("CEGUI", TUiScriptSurface::IN_CLASSES),
         1010},
        {"CEGUI class function names", s.Count("function", "CEGUI", TUiScriptSurface::IN_CLASSES),
         900},
        {"CEGUI module functions", s.Registrations("CEGUI", TUiScriptSurface::IN_MODULE), 2},
        {"CEGUI variables", s.Count("variable", "CEGUI", TUiScriptSurface::IN_CLASSES_OR_MODULE),
         63},
        {"CEGUI constants", s.Count("constant", "CEGUI", TUiScriptSurface::IN_CLASSES_OR_MODULE),
         411},
        {"CEGUI.Key constants", s.CountIn("constant", "CEGUI.Key"), 145},
        {"CEGUI.Texture constants", s.CountIn("constant", "CEGUI.Texture"), 2},
        // 54 class rows of its own (the 55th, SLOElemInfo, is SLayout's row) and the new
        // stock class Animate.
        {"GameUI classes", s.Count("class", "GameUI", TUiScriptSurface::IN_CLASSES_OR_MODULE), 55},
        {"GameUI class function entries", s.Registrations("GameUI", TUiScriptSurface::IN_CLASSES),
         474},
        {"GameUI class function names", s.Count("function", "GameUI", TUiScriptSurface::IN_CLASSES),
         451},
        {"GameUI class variables", s.Count("variable", "GameUI", TUiScriptSurface::IN_CLASSES), 19},
        {"GameUI module functions", s.Registrations("GameUI", TUiScriptSurface::IN_MODULE), 13},
        {"GameUI module variables", s.Count("variable", "GameUI", TUiScriptSurface::IN_MODULE), 6},
        {"GameUI constants", s.Count("constant", "GameUI", TUiScriptSurface::IN_CLASSES_OR_MODULE),
         91},
        {"CEGUI.SGameObject constants", s.CountIn("constant", "CEGUI.SGameObject"), 14},
        {"SLayout classes", s.Count("class", "SLayout", TUiScriptSurface::IN_CLASSES_OR_MODULE), 1},
        {"SLayout function entries", s.Registrations("SLayout", TUiScriptSurface::IN_CLASSES), 18},
        {"SLayout constants",
         s.Count("constant", "SLayout", TUiScriptSurface::IN_CLASSES_OR_MODULE), 24},
    };
    // The check does not stop at the first mismatch, so one run lists all the totals that need
    // attention.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(UiScriptSurfaceTest, TheDumpOfAFreshStateEqualsTheExpectedSurface)
{
    const std::vector<std::string> dump = Dump();
    // The difference comes back as text, and empty text means that the rows agree. On failure the
    // test prints the text itself.
    EXPECT_EQ(TUiScriptSurface::Difference(m_expected.DumpRows(), dump), "");
}

TEST_F(UiScriptSurfaceTest, TheLargestTablesHoldTheirNames)
{
    // These counts come from the live state and not from the expected file, so a mistake made in
    // both the file and the dump still shows up here.
    const std::vector<std::string> dump = Dump();
    // Window: its own names and the 35 casts of the toolkit's Lua code.
    EXPECT_EQ(CountOf(dump, "function", "CEGUI.Window"), 272u + 35u);
    // The sums keep two sources apart: each iterator has 12 names of its own and 1 added by the
    // toolkit's Lua code. EventArgs below is written the same way, as 3 and 11.
    for (const char* iterator :
         {"EventIterator", "WindowIterator", "ImagesetIterator", "ImageIterator", "FontIterator"})
        EXPECT_EQ(CountOf(dump, "function", std::string("CEGUI.") + iterator), 12u + 1u)
            << iterator;
    EXPECT_EQ(CountOf(dump, "function", "CEGUI.String"), 24u);
    EXPECT_EQ(CountOf(dump, "variable", "CEGUI.String"), 1u);
    EXPECT_EQ(CountOf(dump, "function", "GameUI.SUIAppController"), 90u);
    EXPECT_EQ(CountOf(dump, "function", "SLayout.SLOElemInfo"), 18u);
    EXPECT_EQ(CountOf(dump, "function", "CEGUI.EventArgs"), 3u + 11u);
    EXPECT_EQ(CountOf(dump, "constant", "CEGUI.Key"), 145u);
    // The constants alone already make 145, so the sum can only be 145 as well if each of the
    // other kinds counted here is zero.
    EXPECT_EQ(CountOf(dump, "constant", "CEGUI.Key") + CountOf(dump, "class", "CEGUI.Key") +
                  CountOf(dump, "function", "CEGUI.Key") + CountOf(dump, "module", "CEGUI.Key") +
                  CountOf(dump, "other", "CEGUI.Key"),
              145u)
        << "CEGUI.Key holds numbers only";
}

TEST_F(UiScriptSurfaceTest, OpeningThePackagesAgainGivesTheSameDump)
{
    const std::vector<std::string> first = Dump();
    // The toolkit goes first because the game package registers stock classes again on top of it
    // and installs its own collectors for some. Running both over a state that is already open
    // must neither lose nor add a name.
    module.createBindings();
    OpenPackages();
    EXPECT_EQ(TUiScriptSurface::Difference(first, Dump()), "");
}

TEST_F(UiScriptSurfaceTest, RemovedBindingsLeaveNoCeguiAndReinstallingRebuildsAll)
{
    // Taken before the bindings are removed, because afterwards there is nothing left to compare
    // the rebuilt state with.
    const std::vector<std::string> first = Dump();
    module.destroyBindings();
    EXPECT_EQ(Eval("CEGUI"), "nil");
    // `createBindings` is not called here: handing the module to System makes the toolkit create
    // its bindings. The game packages are then opened on top, as at the first start.
    CEGUI::System::getSingleton().setScriptingModule(&module);
    OpenPackages();
    EXPECT_EQ(TUiScriptSurface::Difference(first, Dump()), "");
}

TEST_F(UiScriptSurfaceTest, GameClassesReachTheToolkitClassesTheyDeriveFrom)
{
    // Seen as game widgets, a window finds the toolkit's functions through the registered
    // bases (they are not copied into the game class tables).
    RegisterWindowFactories();
    // The game's window types can be created only after their factories are registered. The three
    // results are globals, because the checks below run as separate chunks and could not see
    // locals.
    ASSERT_TRUE(Run("local wm = CEGUI.WindowManager:getSingleton() "
                    "label = tolua.cast(wm:createWindow('CEGUI/Lable', 'probe'), 'CEGUI::SLable') "
                    "combo = tolua.cast(wm:createWindow('CEGUI/SComboBox', 'box'), "
                    "'CEGUI::SComboBox') "
                    "plain = tolua.cast(wm:createWindow('DefaultWindow', 'plain'), "
                    "'CEGUI::SLable')")
                    .ok);
    // `tolua.cast` checks the real type of the object and answers nil for a mismatch, so the cast
    // cannot pass a plain window off as a label.
    EXPECT_EQ(Eval("plain"), "nil") << "a plain window is no label";
    EXPECT_EQ(Eval("label:getName()"), "probe");
    // The raw read proves that SLable has no getName of its own, and the next line that the label
    // still finds the very function of Window. Together they show inheritance rather than a copy.
    EXPECT_EQ(Eval("rawget(CEGUI.SLable, 'getName')"), "nil");
    EXPECT_EQ(Eval("label.getName == rawget(CEGUI.Window, 'getName')"), "true");
    // The combo box reaches functions at three depths: getDropList in its direct toolkit base,
    // setVisible further up in Window, and ClearAllItems in its own table.
    EXPECT_EQ(Eval("combo.getDropList == rawget(CEGUI.Combobox, 'getDropList')"), "true");
    EXPECT_EQ(Eval("combo.setVisible == rawget(CEGUI.Window, 'setVisible')"), "true");
    EXPECT_EQ(Eval("combo.ClearAllItems == rawget(CEGUI.SComboBox, 'ClearAllItems')"), "true");
    EXPECT_EQ(Eval("CEGUI.SUIE_StartEdit == CEGUI.EventUser"), "true");
    // Tables compare by identity in Lua, so this holds only if both names lead to one table; a
    // copy with equal contents would fail.
    EXPECT_EQ(Eval("CEGUI.Point == CEGUI.Vector2"), "true");
}

TEST_F(UiScriptSurfaceTest, ValuesMadeAfterTheGamePackageAreCollected)
{
    // The game package installed its own collectors for these two; objects Lua owns must
    // still be freed through them (the leak checker sees any that are not).
    for (const char* type : {"CEGUI::colour", "const CEGUI::colour"})
        EXPECT_EQ(CollectorOf(type), &SGameUICollectColour) << type;
    for (const char* type : {"CEGUI::Vector2", "const CEGUI::Vector2"})
        EXPECT_EQ(CollectorOf(type), &SGameUICollectVector2) << type;
    // Each round leaves three values without a reference, 150 in all, and the full collection
    // passes them to the collectors checked above. The point belongs with them because Point is
    // Vector2's table under a second name.
    ASSERT_TRUE(Run("for i = 1, 50 do local c = CEGUI.colour(1, 0, 0, 1) "
                    "local v = CEGUI.Vector2(i, i) local p = CEGUI.Point(i, 1) end "
                    "collectgarbage('collect')")
                    .ok);
    // The components are red, green, blue and alpha. The sum is (1, 1, 0, 1), opaque yellow, which
    // is 0xFFFFFF00 or 4294967040; it must come back as that unsigned value and not as a negative
    // number.
    EXPECT_EQ(Eval("(CEGUI.colour(1, 0, 0, 1) + CEGUI.colour(0, 1, 0, 0)):getARGB()"),
              "4294967040");
}

// The generated registrations, read from the build tree: what Lua cannot see (overloads) and
// the order the packages register in.
class UiScriptCensusTest : public ::testing::Test
{
protected:
    static const TUiScriptCensus& Census()
    {
        // Built on first use and then shared by all the tests, so the generated sources are read
        // once per run. The paths given here also serve as keys: the queries for a single package
        // pass the same macro again.
        static const TUiScriptCensus census(
            {TOLVEK_GENERATED_CEGUI, TOLVEK_GENERATED_GAMEUI, TOLVEK_GENERATED_SLAYOUT});
        return census;
    }

    // Only the expected counts are needed from it here; no Lua state is opened by this fixture.
    TUiScriptSurface m_expected{TOLVEK_SURFACE_DATA "/ui-script-surface.txt"};
};

TEST_F(UiScriptCensusTest, EveryFunctionIsRegisteredAsOftenAsItHasOverloads)
{
    // Maps each function to how many times it should be registered. An overload left out of the
    // generated code changes a number here, although the name would still be present in a live
    // state.
    std::map<std::string, int> expected = m_expected.Registrations();
    EXPECT_EQ(TUiScriptCensus::Difference(expected, Census().Functions()), "");
}

TEST_F(UiScriptCensusTest, OverloadsOfTheBusiestNames)
{
    // A key is the table's name, a space and the function's name. A function of the module itself
    // has the bare module name in front, as in "CEGUI CreateTableWindowItem".
    const struct
    {
        const char* function;
        int registrations;
    } cases[] = {
        {"CEGUI.Window isChild", 3},       {"CEGUI.Window setFont", 2},
        {"CEGUI.Imageset defineImage", 4}, {"GameUI.SUIAppController SDKPayment", 7},
        {"CEGUI.SEditBox Write", 2},       {"CEGUI.CoordConverter windowToScreen", 4},
        {"CEGUI.String new", 4},           {"CEGUI CreateTableWindowItem", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Census().FunctionCount(c.function), c.registrations) << c.function;
    // 45 entries under 42 names means that three of STable's registrations are further overloads
    // of a name already there.
    EXPECT_EQ(Census().EntriesOf("CEGUI.STable"), 45);
    EXPECT_EQ(Census().NamesOf("CEGUI.STable"), 42);
}

// Classes and embedded Lua chunks form one sequence, because a chunk can only change a class that
// is already registered. The list holds 73 classes and 9 chunks.
TEST_F(UiScriptCensusTest, TheToolkitRegistersItsClassesAndChunksInOrder)
{
    // Each chunk follows the classes it changes: 1 aliases Vector2, 3 to 7 extend the
    // iterators, 8 the event arguments and 9 Window.
    const std::vector<std::string> expected = {"Vector2",
                                               "chunk 1",
                                               "Vector3",
                                               "Size",
                                               "Rect",
                                               "colour",
                                               "ColourRect",
                                               "String",
                                               "UDim",
                                               "UVector2",
                                               "URect",
                                               "Font",
                                               "Image",
                                               "Imageset",
                                               "ImagesetManager",
                                               "chunk 2",
                                               "Property",
                                               "EventIterator",
                                               "chunk 3",
                                               "WindowIterator",
                                               "chunk 4",
                                               "ImagesetIterator",
                                               "chunk 5",
                                               "ImageIterator",
                                               "chunk 6",
                                               "FontIterator",
                                               "chunk 7",
                                               "Joystick",
                                               "JoystickKey",
                                               "JoystickFamily",
                                               "JoystickCombinationKey",
                                               "EventArgs",
                                               "MouseCursorEventArgs",
                                               "WindowEventArgs",
                                               "ActivationEventArgs",
                                               "HeaderSequenceEventArgs",
                                               "MouseEventArgs",
                                               "KeyEventArgs",
                                               "DragDropEventArgs",
                                               "TreeEventArgs",
                                               "TimerEventArgs",
                                               "JoystickEventArgs",
                                               "JoystickPOVDirectionEventArgs",
                                               "JoystickAxisEventArgs",
                                               "TouchEventArgs",
                                               "DeviceEventArgs",
                                               "Event",
                                               "EventConnection",
                                               "EventSet",
                                               "GlobalEventSet",
                                               "MouseCursor",
                                               "Window",
                                               "CoordConverter",
                                               "System",
                                               "WindowManager",
                                               "PointInfo",
                                               "WindowDataManager",
                                               "PropertyHelper",
                                               "SoundPlayer",
                                               "Texture",
                                               "GUISheet",
                                               "Tree",
                                               "ButtonBase",
                                               "Checkbox",
                                               "PushButton",
                                               "RadioButton",
                                               "TreeData",
                                               "TreeItem",
                                               "Tooltip",
                                               "DragContainer",
                                               "Scrollbar",
                                               "ProgressBar",
                                               "Editbox",
                                               "ListboxItem",
                                               "ListboxTextItem",
                                               "Combobox",
                                               "Listbox",
                                               "ComboDropList",
                                               "chunk 8",
                                               "chunk 9",
                                               "OutStream",
                                               "FileStream"};
    // Vectors are compared place by place, so a class that merely moved fails as surely as a
    // missing one. A new class has to be entered at the position where it is registered.
    EXPECT_EQ(Census().Order(TOLVEK_GENERATED_CEGUI), expected);
}

TEST_F(UiScriptCensusTest, TheGamePackageRegistersItsClassesInOrder)
{
    const std::vector<std::string> expected = {
        // GameUI
        "SDisplaySettings", "SUIAppController", "SUIChatMsgCenter", "SUIGameConfigs", "IUiLogger",
        "SInputKeysNameMap", "SUIEffectCenter", "SUITranslator", "SItemType", "SUILableInfo",
        "SUILableParser", "SUIManager",
        // SLayout
        "SLOElemInfo",
        // CEGUI: the stock classes again, then the game's widgets and items
        "Animate", "ButtonBase", "ColourRect", "colour", "Combobox", "Editbox", "Font",
        "ListboxTextItem", "Image", "Point", "ProgressBar", "PushButton", "Scrollbar", "Size",
        "String", "Tooltip", "TreeItem", "Tree", "UDim", "URect", "UVector2", "Vector2", "Window",
        "SAnimWindow", "SAnimate", "SBillBoard", "SBlendImageParam", "SBlendWindow",
        "SComboBoxItem", "SComboBox", "SDate", "SEditBox", "SMultiLineEditor", "SGameObject",
        "SLable", "SCenterAlignedTextItem", "SProgressBar", "SMultiProgressBar", "SPushButton",
        "STabButton", "STableItem", "STableTextItemBase", "STableTextItem", "STableImageItem",
        "STableLayoutItem", "STableWindowItem", "STableColumn", "STableLine", "STable", "STooltip",
        "STreeItemBase", "STreeItem", "SMultiColumnItem", "STree", "SLayoutTreeItem",
        "SCenterAlignedTreeItem", "SVideo", "SContainerWindow", "SLoopScrollWindow", "SPathWindow",
        "SSwitchButton", "SSlideContainer", "SPageContainer", "SMoveContainer", "SSelectContainer"};
    EXPECT_EQ(Census().Order(TOLVEK_GENERATED_GAMEUI), expected);
    // SLOElemInfo stands in both lists: the game package registers it among its own classes, and
    // it is the only class of the layout package.
    EXPECT_EQ(Census().Order(TOLVEK_GENERATED_SLAYOUT), std::vector<std::string>{"SLOElemInfo"});
}

TEST_F(UiScriptCensusTest, EachPackageRegistersItsTypeNames)
{
    // One type name for each of the 73 classes in the ordered list above; the 9 chunks have none.
    EXPECT_EQ(Census().TypeNames(TOLVEK_GENERATED_CEGUI), 73);
    // The 55 classes of its table, the stock classes it registers again and the toolkit's
    // list item: 79 less the point, which is the toolkit's vector under a second name with
    // no type name of its own.
    EXPECT_EQ(Census().TypeNames(TOLVEK_GENERATED_GAMEUI), 78);
    EXPECT_EQ(Census().TypeNames(TOLVEK_GENERATED_SLAYOUT), 1);
}

// A binding written by hand is named by its registration call and its script name. The lists are
// exact, so a new one fails the test until it is entered here, in order.
TEST_F(UiScriptCensusTest, OnlyTheseRegistrationsAreWrittenByHand)
{
    // The toolkit's package has none. The game package's three: the point class is the
    // vector's table, the column width ignores nil, and GetPoint answers nil past the end
    // with a vector Lua owns.
    EXPECT_EQ(Census().HandWritten(TOLVEK_GENERATED_CEGUI), std::vector<std::string>{});
    EXPECT_EQ(Census().HandWritten(TOLVEK_GENERATED_GAMEUI),
              (std::vector<std::string>{"tolua_cclass Point", "tolua_variable width",
                                        "tolua_function GetPoint"}));
    EXPECT_EQ(Census().HandWritten(TOLVEK_GENERATED_SLAYOUT), std::vector<std::string>{});
}

// These two packages answer yes or no as the numbers 1 and 0. The difference matters to scripts,
// because 0 counts as true in a Lua condition: a getter changed to booleans would turn the result
// of an existing `if` or `== 1` around.
TEST_F(UiScriptCensusTest, TheGameAndLayoutPackagesPushNoLuaBooleans)
{
    EXPECT_FALSE(Census().PushesBooleans(TOLVEK_GENERATED_GAMEUI));
    EXPECT_FALSE(Census().PushesBooleans(TOLVEK_GENERATED_SLAYOUT));
    // The toolkit does: the census would see them.
    EXPECT_TRUE(Census().PushesBooleans(TOLVEK_GENERATED_CEGUI));
}
} // namespace
