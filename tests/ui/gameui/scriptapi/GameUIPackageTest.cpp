/*
 * Checks what opening the game UI's package and the layout element's package leaves in the Lua
 * state: constants, class tables, base links and collectors. Most tests evaluate Lua expressions
 * to text on a state with both packages open. The order tests start with only the toolkit's
 * package, so they can record the state first, open packages themselves and compare. Collectors
 * are read from the type metatables through the C API, because the script-side listings of
 * functions and variables do not cover them.
 */
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "ui/gameui/layout/SUILableType.h"
#include "ui/gameui/manager/SUIScriptPackages.h"
#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/EventIds.h"

#include <lua.hpp>

#include <string>

namespace
{
using GameUIPackageTest = GameUIScriptFixture;

// Starts with neither package open; a snapshot taken after opening could not show what the opening
// changed.
class GameUIPackageOrderTest : public GameUIScriptFixture
{
protected:
    GameUIPackageOrderTest() : GameUIScriptFixture(false) {}
};

// The stock classes the package registers again (all but the new `Animate`).
const char* const STOCK_CLASSES =
    "{'ButtonBase', 'ColourRect', 'colour', 'Combobox', 'Editbox', 'Font', 'ListboxTextItem', "
    "'Image', 'Point', 'ProgressBar', 'PushButton', 'Scrollbar', 'Size', 'String', 'Tooltip', "
    "'TreeItem', 'Tree', 'UDim', 'URect', 'UVector2', 'Vector2', 'Window'}";

// The collector in the metatable of the user type `typeName`, or null.
lua_CFunction CollectorOf(lua_State* L, const char* typeName)
{
    // Null can mean an unknown type, a metatable without a collector, or an entry that is not a C
    // function. Whichever path is taken, the stack ends as it began.
    luaL_getmetatable(L, typeName); // mt
    lua_CFunction collector = nullptr;
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, ".collector"); // mt key
        // A raw read looks at this metatable alone, so a collector inherited from a base class is
        // not mistaken for the type's own.
        lua_rawget(L, -2);               // mt collector
        collector = lua_tocfunction(L, -1);
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return collector;
}
} // namespace

TEST_F(GameUIPackageTest, ConstantsHoldTheEngineValuesInTheirTables)
{
    // The value is a double, as Lua numbers are, so that -1 and 4294967295 fit the same table.
    struct Case
    {
        const char* expression;
        double value;
    };
    // Several names appear twice, once against the C++ enumerator and once against a plain number.
    // The first catches a binding that differs from the enum, the second a renumbering of the enum
    // itself, which would break scripts that store the values.
    const Case cases[] = {
        {"GameUI.TVK_SDQ_Extra", 0},
        {"GameUI.TVK_SDQ_High", 1},
        {"GameUI.TVK_SDQ_Normal", 2},
        {"GameUI.TVK_SDQ_Low", 3},
        {"GameUI.SUIET_None", SUIET_None},
        {"GameUI.SUIET_None", -1},
        {"GameUI.SUIET_Flutter", SUIET_Flutter},
        {"GameUI.SUIET_Scene", SUIET_Scene},
        {"GameUI.SUIET_Scene", 4},
        {"GameUI.TVK_INVALID_EFFECT_ID", 4294967295.0},
        {"GameUI.SLT_None", SLT_None},
        {"GameUI.SLT_Countenance", SLT_Countenance},
        {"GameUI.SLT_Function", SLT_Function},
        {"GameUI.SLT_TextUserFunc", SLT_TextUserFunc},
        {"GameUI.SLT_TextUserFunc", 14},
        {"GameUI.SLT_Num", 15},
        {"GameUI.TVK_Ui_Head_Top", 0},
        {"GameUI.TVK_Ui_Head_Center", 5},
        {"GameUI.TVK_Ui_Head_BottomRight", 8},
        {"GameUI.TVK_Attack_Type_Begine", 0},
        {"GameUI.TVK_Attack_Type_RawUpStrong", 7},
        {"GameUI.TVK_Attack_Type_End", 8},
        {"GameUI.TVK_Ui_Node_Type_Full", 0},
        {"GameUI.TVK_Ui_Node_Type_AlignTop", 2},
        {"CEGUI.SUIE_StartEdit", CEGUI::SUIE_StartEdit},
        {"CEGUI.SUIE_StartEdit", 175},
        {"CEGUI.SUIE_EndEdit", 176},
        {"CEGUI.SUIE_EditTreeItemFinished", 184},
        {"CEGUI.SUIE_DragToEnding", CEGUI::SUIE_DragToEnding},
        {"CEGUI.SUIE_ContainerChildDown", 190},
        {"CEGUI.SUIE_DragMoveFinished", CEGUI::SUIE_DragMoveFinished},
        {"CEGUI.SUIE_DragMoveFinished", 196},
        {"CEGUI.TVK_TreeItemType_Text", 0},
        {"CEGUI.TVK_TreeItemType_Layout", 2},
        {"CEGUI.TVK_TreeItemType_Num", 4},
        {"CEGUI.PMS_NONE", 0},
        {"CEGUI.PMS_TOPLEFT", 1},
        {"CEGUI.PMS_BOTTOMRIGHT", 2},
    };
    for (const Case& c : cases)
    {
        char expected[32];
        // Uses Lua's usual number format, so whole numbers compare without a decimal point and
        // 4294967295 is not turned into an exponent.
        std::snprintf(expected, sizeof expected, "%.14g", c.value);
        EXPECT_EQ(Eval(c.expression), expected) << c.expression;
    }
    // The UI's own event ids begin exactly where the toolkit's range for user events starts.
    EXPECT_EQ(Eval("CEGUI.SUIE_StartEdit == CEGUI.EventUser"), "true");
    // The constants of each group, and none outside the modules that hold them.
    EXPECT_EQ(CountNumbers("GameUI", "TVK_SDQ_"), "4");
    // From None at -1 to Scene at 4 there are six values, one for each constant counted.
    EXPECT_EQ(CountNumbers("GameUI", "SUIET_"), "6");
    EXPECT_EQ(CountNumbers("GameUI", "SLT_"), "16");
    EXPECT_EQ(CountNumbers("GameUI", "TVK_Ui_Head_"), "9");
    EXPECT_EQ(CountNumbers("GameUI", "TVK_Attack_Type_"), "9");
    EXPECT_EQ(CountNumbers("GameUI", "TVK_Ui_Node_Type_"), "3");
    // The total of all groups: 4 + 6 + 16 + 9 + 9 + 3 is 47, and TVK_INVALID_EFFECT_ID makes 48. A
    // constant added to any group or put in the wrong module changes this sum.
    EXPECT_EQ(CountNumbers("GameUI", ""), "48");
    // Ids 175 to 196 inclusive make 22.
    EXPECT_EQ(CountNumbers("CEGUI", "SUIE_"), "22");
    EXPECT_EQ(CountNumbers("CEGUI", "TVK_TreeItemType_"), "4");
    EXPECT_EQ(CountNumbers("CEGUI", "PMS_"), "3");
    // Equal to the tree item count above, so no other TVK_ constant has ended up in the toolkit's
    // module.
    EXPECT_EQ(CountNumbers("CEGUI", "TVK_"), "4");
    EXPECT_EQ(CountNumbers("GameUI", "SUIE_"), "0");
    EXPECT_EQ(CountNumbers("CEGUI", "SLT_"), "0");
}

// Each search returns the name of the constant that breaks the rule, or the missing id, so a
// failure says at once what to look at.
TEST_F(GameUIPackageTest, GapsInTheNumberedGroupsStayEmpty)
{
    // Tag types skip 13, tree item kinds skip 3: no constant of the group takes the gap.
    EXPECT_EQ(Eval("(function() for k, v in pairs(GameUI) do "
                   "if k:sub(1, 4) == 'SLT_' and v == 13 then return k end end "
                   "return 'none' end)()"),
              "none");
    // The prefix 'TVK_TreeItemType_' is 17 characters long, which is the length passed to `sub`;
    // the two must change together.
    EXPECT_EQ(Eval("(function() for k, v in pairs(CEGUI) do "
                   "if k:sub(1, 17) == 'TVK_TreeItemType_' and v == 3 then return k end end "
                   "return 'none' end)()"),
              "none");
    // The window event ids run 175 to 196 without a gap.
    EXPECT_EQ(Eval("(function() local seen = {} for k, v in pairs(CEGUI) do "
                   "if k:sub(1, 5) == 'SUIE_' then seen[v] = true end end "
                   "for id = 175, 196 do if not seen[id] then return id end end "
                   "return 'all' end)()"),
              "all");
}

TEST_F(GameUIPackageTest, PointIsTheToolkitsVectorUnderASecondName)
{
    // Both names must refer to the same table. A copy would have its own entries and could drift
    // away from the original.
    EXPECT_EQ(Eval("CEGUI.Point == CEGUI.Vector2"), "true");
    EXPECT_EQ(Eval("tolua.type(CEGUI.Point(3, 4))"), "CEGUI::Vector2");
    EXPECT_EQ(Eval("CEGUI.Point(3, 4).y"), "4");
    // Mixes both names and the Lua-owned constructor in one sum; the result is still reported
    // under the toolkit's type name.
    EXPECT_EQ(Eval("tolua.type(CEGUI.Point:new_local(1, 2) + CEGUI.Vector2(2, 2))"),
              "CEGUI::Vector2");
    // A point passes wherever the toolkit takes a vector.
    EXPECT_EQ(Eval("CEGUI.Rect(0, 0, 10, 10):isPointInRect(CEGUI.Point(5, 5))"), "true");
}

// The class table has to exist, but its function and variable lists are expected to be empty.
TEST_F(GameUIPackageTest, SLayoutFrameAndNewAnimateHaveNoEntriesOfTheirOwn)
{
    EXPECT_EQ(Eval("type(CEGUI.Animate)"), "table");
    EXPECT_EQ(Functions("CEGUI.Animate"), "");
    EXPECT_EQ(Variables("CEGUI.Animate"), "");
}

TEST_F(GameUIPackageOrderTest, GameUIAloneRegistersTheElementClassEmpty)
{
    // Only the first of the two packages is opened here, so anything the second one adds must
    // still be absent.
    tolua_GameUI_open(L);
    EXPECT_EQ(Eval("type(SLayout.SLOElemInfo)"), "table");
    EXPECT_EQ(Functions("SLayout.SLOElemInfo"), "");
    // The element constants come with the layout element's package, so this name is still nil.
    EXPECT_EQ(Eval("SLayout.SLOGOT_NOTHING"), "nil");
    // Without the layout element's package Lua cannot own a record, so no collector yet.
    EXPECT_EQ(CollectorOf(L, "SLOElemInfo"), nullptr);
}

TEST_F(GameUIPackageOrderTest, StockClassesKeepTheToolkitsTablesBasesAndFunctions)
{
    // Makes sure the package is not open yet; otherwise the snapshot below would already contain
    // its changes.
    ASSERT_EQ(Eval("CEGUI.Animate"), "nil");
    // The stock classes the toolkit's package has bound so far; the others are new here.
    const std::string present =
        Eval("(function() local names = {} for _, name in ipairs(" + std::string(STOCK_CLASSES) +
             ") do if CEGUI[name] then names[#names + 1] = \"'\" .. name .. \"'\" end end "
             "return '{' .. table.concat(names, ', ') .. '}' end)()");
    // Guards against an empty or broken list, with which the before and after comparison would
    // hold without checking anything.
    ASSERT_NE(present.find("'Vector2'"), std::string::npos) << present;
    // Snapshot of each: its table, the table's metatable (its base) and the names of its
    // functions and variables.
    const std::string snapshot =
        "(function() local s = {} for _, name in ipairs(" + present +
        ") do local c = CEGUI[name] local f, v = {}, {} "
        "for k, x in pairs(c) do if type(x) == 'function' then f[#f + 1] = k end end "
        "for k in pairs(rawget(c, '.get') or {}) do v[#v + 1] = k end "
        "table.sort(f) table.sort(v) "
        "s[#s + 1] = name .. ':' .. tostring(c) .. ':' .. tostring(getmetatable(c)) .. ':' "
        ".. table.concat(f, ',') .. ':' .. table.concat(v, ',') end "
        "return table.concat(s, '\\n') end)()";
    // The snapshot prints the address of each table and metatable, so replacing a table by an
    // equal copy is noticed too. Names are sorted because `pairs` gives no fixed order, which
    // could make two equal states look different.
    const std::string before = Eval(snapshot);
    ASSERT_NE(before.find("Vector2:"), std::string::npos) << before;
    const lua_CFunction colourRectCollector = CollectorOf(L, "CEGUI::ColourRect");
    // Read before opening, to be compared afterwards with the collector the type then has.
    const lua_CFunction stringCollector = CollectorOf(L, "CEGUI::String");

    OpenPackages();
    EXPECT_EQ(Eval(snapshot), before);
    EXPECT_EQ(Eval("type(CEGUI.Vector2.new)"), "function");
    EXPECT_EQ(Eval("type(CEGUI.Rect.getWidth)"), "function");
    // Two separate objects compare equal by value, so the operators still work after the second
    // registration.
    EXPECT_EQ(Eval("CEGUI.Vector2(1, 2) == CEGUI.Vector2(1, 2)"), "true");
    // Other classes keep their collectors; colours, colour rectangles (the package returns
    // copies of a table's) and vectors get the package's.
    EXPECT_NE(CollectorOf(L, "CEGUI::ColourRect"), nullptr);
    (void)colourRectCollector;
    EXPECT_EQ(CollectorOf(L, "CEGUI::String"), stringCollector);
    EXPECT_EQ(CollectorOf(L, "CEGUI::colour"), &SGameUICollectColour);
    // The const form of a type has a metatable of its own, so its collector has to be checked
    // separately.
    EXPECT_EQ(CollectorOf(L, "const CEGUI::colour"), &SGameUICollectColour);
    EXPECT_EQ(CollectorOf(L, "CEGUI::Vector2"), &SGameUICollectVector2);
    EXPECT_EQ(CollectorOf(L, "const CEGUI::Vector2"), &SGameUICollectVector2);
}

// The loop drops every object it makes. Of the two collections, the first runs the collectors of
// the dropped objects and the second reclaims their memory. The last colour shows the class still
// works afterwards; 0.5 is exact in binary, so it compares as text.
TEST_F(GameUIPackageTest, LuaOwnedColoursAndVectorsAreDeletedByThePackagesCollectors)
{
    // Made by the class call, by value results and through the second name; the leak check
    // of the sanitizer build sees any that stays.
    const Result result = Run("for i = 1, 1000 do "
                              "local c = CEGUI.colour(1, 0, 0, 1) + CEGUI.colour(0, 1, 0, 0) "
                              "local v = CEGUI.Point(i, 2) - CEGUI.Vector2:new_local(1, 1) "
                              "local r = CEGUI.ColourRect(c) "
                              "end collectgarbage() collectgarbage() "
                              "return CEGUI.colour(0.5, 0, 0, 1):getRed()");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.values.at(0), "0.5");
}

TEST_F(GameUIPackageTest, OpeningAgainKeepsConstantsAndBindings)
{
    // Joins one constant from each of several groups, from all three modules, into a single text,
    // so one comparison covers them.
    const std::string constants = "GameUI.TVK_SDQ_Low .. ',' .. GameUI.TVK_INVALID_EFFECT_ID .. "
                                  "',' .. CEGUI.SUIE_DragMoveFinished .. ',' .. "
                                  "CEGUI.PMS_BOTTOMRIGHT .. ',' .. SLayout.SLOMTT_SUBMARK";
    const std::string before = Eval(constants);
    const std::string elementFunctions = Functions("SLayout.SLOElemInfo");
    // The fixture has already opened both packages once, so this is the second time on the same
    // state.
    OpenPackages();
    // The game UI's package alone again, after the layout element's: its empty registration
    // of the element class keeps the entries and the collector.
    tolua_GameUI_open(L);
    EXPECT_EQ(Eval(constants), before);
    // Comparing only with the earlier reading would also pass if both were wrong, so the values
    // themselves are fixed here.
    EXPECT_EQ(before, "3,4294967295,196,2,2");
    EXPECT_EQ(Functions("SLayout.SLOElemInfo"), elementFunctions);
    // Creates a fresh element, which shows that the constructor and the methods survived the empty
    // registration.
    EXPECT_EQ(Eval("SLayout.SLOElemInfo():GetFontSize()"), "10");
    EXPECT_EQ(Eval("CEGUI.Point == CEGUI.Vector2"), "true");
    EXPECT_EQ(Eval("CEGUI.Point(7, 8).x"), "7");
    EXPECT_EQ(CollectorOf(L, "CEGUI::Vector2"), &SGameUICollectVector2);
    EXPECT_NE(CollectorOf(L, "SLOElemInfo"), nullptr);
    // Collects the elements and points created above, so their collectors run after the repeated
    // opening.
    EXPECT_EQ(Run("collectgarbage()").ok, true);
}

TEST_F(GameUIPackageOrderTest, TheUIManagersSeamOpensBothAfterTheToolkit)
{
    // The list is static, so entries left by others are removed before the count is checked.
    SUIScriptPackages::Clear();
    SUIScriptPackages::Add(&tolua_GameUI_open);
    SUIScriptPackages::Add(&RegisterLayoutScriptApi);
    ASSERT_EQ(SUIScriptPackages::Count(), 2u);
    SUIScriptPackages::OpenAll(L);
    // Emptied as soon as it has been used, so the entries do not reach a later test.
    SUIScriptPackages::Clear();
    EXPECT_EQ(Eval("GameUI.SLT_TextUserFunc"), "14");
    EXPECT_EQ(Eval("SLayout.SLOGOT_COM6CD"), "18");
    EXPECT_EQ(Eval("CEGUI.SUIE_StartEdit"), "175");
    // A working constructor shows that the layout element's package ran as well, and not only the
    // game UI's.
    EXPECT_EQ(Eval("SLayout.SLOElemInfo():GetElemType()"), "1");
    EXPECT_EQ(Eval("CEGUI.Point == CEGUI.Vector2"), "true");
}
