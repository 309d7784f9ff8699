/*
 * Checks the toolkit's small value classes, such as points, sizes and rectangles, as Lua sees
 * them: which entries their class tables hold, how they compare and calculate, who deletes them,
 * and what errors wrong arguments give. Each case is a Lua expression whose result is compared as
 * text. Results of several numbers are often joined without separators, so expected values have to
 * be read digit by digit. Objects made by calling the class or with new_local belong to Lua, while
 * those made with new do so only after tolua.takeownership.
 */
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/base/Rect.h"

#include <tolua++.h>

#include <string>

namespace
{
using GeometryBindingTest = UiScriptFixture;
} // namespace

TEST_F(GeometryBindingTest, ClassTablesHoldTheirEntries)
{
    // The names with a leading dot are tolua++'s operator entries; ".call" is what lets a script
    // write CEGUI.Vector2(1, 2).
    EXPECT_EQ(Functions("CEGUI.Vector2"), ".add .call .eq .mul .sub new new_local");
    EXPECT_EQ(Variables("CEGUI.Vector2"), "x y");
    // Unlike Vector2, this class offers comparison but no arithmetic.
    EXPECT_EQ(Functions("CEGUI.Vector3"), ".call .eq new new_local");
    EXPECT_EQ(Variables("CEGUI.Vector3"), "x y z");
    EXPECT_EQ(Functions("CEGUI.Size"), ".call .eq new new_local");
    EXPECT_EQ(Variables("CEGUI.Size"), "height width");
    EXPECT_EQ(Functions("CEGUI.Rect"),
              ".call .eq constrainSize constrainSizeMax constrainSizeMin getHeight "
              "getIntersection getPosition getSize getWidth isPointInRect new new_local offset "
              "setHeight setPosition setSize setWidth");
    EXPECT_EQ(Variables("CEGUI.Rect"), "bottom left right top");
    // Point is a second name for the same table and not a class of its own, so its objects report
    // the type Vector2.
    EXPECT_EQ(Eval("rawequal(CEGUI.Point, CEGUI.Vector2)"), "true");
    EXPECT_EQ(Eval("tolua.type(CEGUI.Point(3, 4))"), "CEGUI::Vector2");
    EXPECT_EQ(Eval("CEGUI.Point(3, 4).x .. ',' .. CEGUI.Point(3, 4).y"), "3,4");
}

TEST_F(GeometryBindingTest, EveryValueClassDeletesWhatLuaOwns)
{
    // Without a collector tolua++ would release new'd objects with free().
    const char* types[] = {"CEGUI::Vector2", "CEGUI::Vector3",  "CEGUI::Size",
                           "CEGUI::Rect",    "CEGUI::colour",   "CEGUI::ColourRect",
                           "CEGUI::UDim",    "CEGUI::UVector2", "CEGUI::URect"};
    for (const char* type : types)
    {
        EXPECT_EQ(SToluaHasCollector(L, type), 1) << type;
        // The const form is registered under a name of its own and needs a collector too.
        EXPECT_EQ(SToluaHasCollector(L, (std::string("const ") + type).c_str()), 1) << type;
    }
    // Covers the ways an object comes into Lua's hands: the class call, new_local and the result
    // of an operator.
    Run("for i = 1, 50 do local a, b = CEGUI.Vector3(i, i, i), CEGUI.URect:new_local() "
        "local c = CEGUI.UVector2() + CEGUI.UVector2() end");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(GeometryBindingTest, EqualityUsesTheToleranceOnlyForVectors)
{
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // The vectors accept a difference of 0.00005 or 0.00009 per component and reject 0.0002. Size
    // and Rect compare exactly, so 0.00001 is enough to make two rectangles differ. Lua derives ~=
    // from the same equality entry.
    const Case cases[] = {
        {"CEGUI.Vector2(1, 2) == CEGUI.Vector2(1.00005, 2)", "true"},
        {"CEGUI.Vector2(1, 2) == CEGUI.Vector2(1.0002, 2)", "false"},
        {"CEGUI.Vector2(1, 2) ~= CEGUI.Vector2(1.00005, 2)", "false"},
        {"CEGUI.Vector3(1, 2, 3) == CEGUI.Vector3(1, 2, 3.00009)", "true"},
        {"CEGUI.Vector3(1, 2, 3) == CEGUI.Vector3(1, 2.001, 3)", "false"},
        {"CEGUI.Size(1, 2) == CEGUI.Size(1.00005, 2)", "false"},
        {"CEGUI.Size(1, 2) == CEGUI.Size(1, 2)", "true"},
        {"CEGUI.Rect(1, 2, 3, 4) == CEGUI.Rect(1, 2, 3, 4.00001)", "false"},
        {"CEGUI.Rect(1, 2, 3, 4) == CEGUI.Rect:new_local(1, 2, 3, 4)", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(GeometryBindingTest, ConstructorsArithmeticAndOwnership)
{
    // Objects from new() are not collected until ownership is handed over, so both are claimed
    // here. The sum below shows that their members start at zero.
    Run("v = CEGUI.Vector2:new() tolua.takeownership(v) r = CEGUI.Rect:new() "
        "tolua.takeownership(r)");
    EXPECT_EQ(Eval("v.x + v.y + r.left + r.top + r.right + r.bottom"), "0");
    EXPECT_EQ(Eval("(function() local r = CEGUI.Rect(1, 2, 3, 4) "
                   "return r.left .. r.top .. r.right .. r.bottom end)()"),
              "1234");
    // The sum is (4, 7), the difference (-2, -3) and the product, taken by component, (3, 10),
    // which reads "310".
    EXPECT_EQ(Eval("(function() local a, b = CEGUI.Vector2(1, 2), CEGUI.Vector2(3, 5) "
                   "local s, d, p = a + b, a - b, a * b "
                   "return s.x .. s.y .. ' ' .. d.x .. d.y .. ' ' .. p.x .. p.y end)()"),
              "47 -2-3 310");
    // The member is a float, so 0.1 is rounded when stored, and the rounding shows once Lua prints
    // it with 14 digits.
    EXPECT_EQ(Eval("(function() local v = CEGUI.Vector2(0, 0) v.x = 0.1 return v.x end)()"),
              "0.10000000149012");
    // Every Lua-owned object above goes with its collector (the leak check sees the rest).
    Run("v, r = nil, nil");
    // With the globals cleared nothing refers to the objects any more, so a full collection
    // deletes them.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(GeometryBindingTest, RectangleOperations)
{
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // Rectangles that only touch, as at x = 10, intersect in an all-zero rectangle. The second
    // case takes the larger left and top and the smaller right and bottom: 5, 0, 10, 5, read as
    // "50105". Right and bottom edges do not belong to a rectangle. Moving one keeps its size, so
    // 3 by 6 at (10, 20) ends at (13, 26), and resizing keeps the top left corner.
    const Case cases[] = {
        {"(function() local i = CEGUI.Rect(0, 0, 10, 10):getIntersection(CEGUI.Rect(10, 0, "
         "20, 10)) return i.left .. i.top .. i.right .. i.bottom end)()",
         "0000"},
        {"(function() local i = CEGUI.Rect(0, 0, 10, 10):getIntersection(CEGUI.Rect(5, -5, "
         "20, 5)) return i.left .. i.top .. i.right .. i.bottom end)()",
         "50105"},
        {"CEGUI.Rect(0, 0, 10, 10):isPointInRect(CEGUI.Vector2(0, 0))", "true"},
        {"CEGUI.Rect(0, 0, 10, 10):isPointInRect(CEGUI.Vector2(10, 5))", "false"},
        {"CEGUI.Rect(0, 0, 10, 10):isPointInRect(CEGUI.Vector2(5, 10))", "false"},
        {"CEGUI.Rect(1, 2, 4, 8):getWidth() .. ',' .. CEGUI.Rect(1, 2, 4, 8):getHeight()", "3,6"},
        {"(function() local s = CEGUI.Rect(1, 2, 4, 8):getSize() return s.width .. ',' .. "
         "s.height end)()",
         "3,6"},
        {"(function() local p = CEGUI.Rect(1, 2, 4, 8):getPosition() return tolua.type(p) .. "
         "p.x .. p.y end)()",
         "CEGUI::Vector212"},
        {"(function() local r = CEGUI.Rect(1, 2, 4, 8) r:setPosition(CEGUI.Vector2(10, 20)) "
         "return r.left .. ',' .. r.top .. ',' .. r.right .. ',' .. r.bottom end)()",
         "10,20,13,26"},
        {"(function() local r = CEGUI.Rect(1, 2, 4, 8) r:setWidth(5) r:setHeight(1) "
         "return r.right .. ',' .. r.bottom end)()",
         "6,3"},
        {"(function() local r = CEGUI.Rect(1, 2, 4, 8) r:setSize(CEGUI.Size(2, 2)) "
         "return r.right .. ',' .. r.bottom end)()",
         "3,4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(GeometryBindingTest, SelfResultsAreTheSameUserdata)
{
    // offset() changes the rectangle in place and returns it, and Lua gets the userdata it already
    // has instead of a copy.
    Run("r = CEGUI.Rect(0, 0, 10, 10) o = r:offset(CEGUI.Vector2(1, 2))");
    EXPECT_EQ(Eval("rawequal(r, o)"), "true");
    EXPECT_EQ(Eval("o.left .. ',' .. o.top .. ',' .. o.right .. ',' .. o.bottom"), "1,2,11,12");
    // Written through one name and read through the other, which shows that both share one object.
    Run("r.left = 7");
    EXPECT_EQ(Eval("o.left"), "7");
    // The size already fits these limits; the same object comes back even when nothing has to
    // change.
    EXPECT_EQ(Eval("rawequal(r, r:constrainSizeMax(CEGUI.Size(100, 100)))"), "true");
    EXPECT_EQ(Eval("rawequal(r, r:constrainSizeMin(CEGUI.Size(1, 1)))"), "true");

    // Maximum width 5 below minimum width 8: the maximum is tested first.
    const char* widths[][2] = {{"10", "5"}, {"6", "5"}, {"3", "8"}, {"5", "8"}};
    // Width 6 is above the maximum 5 and below the minimum 8. It becomes 5, so the minimum is not
    // applied once the maximum was. Width 5 is not above the maximum and therefore grows to 8.
    for (const auto& w : widths)
    {
        // If the result were another userdata, `and` would yield false and the comparison with the
        // expected size would fail.
        EXPECT_EQ(Eval(std::string("(function() local r = CEGUI.Rect(0, 0, ") + w[0] + ", " + w[0] +
                       ") local c = r:constrainSize(CEGUI.Size(5, 5), CEGUI.Size(8, 8)) "
                       "return rawequal(r, c) and c:getWidth() .. ',' .. c:getHeight() "
                       "end)()"),
                  std::string(w[1]) + "," + w[1])
            << w[0];
    }
    // Called separately, both limits take effect in turn: 10 by 2 shrinks to 4 by 2, then grows to
    // 6 by 3.
    EXPECT_EQ(Eval("(function() local r = CEGUI.Rect(0, 0, 10, 2) "
                   "r:constrainSizeMax(CEGUI.Size(4, 4)) r:constrainSizeMin(CEGUI.Size(6, 3)) "
                   "return r:getWidth() .. ',' .. r:getHeight() end)()"),
              "6,3");
}

TEST_F(GeometryBindingTest, ErrorsFollowTheBindingRules)
{
    EXPECT_EQ(ErrorOf("local v = CEGUI.Vector2(1, 2) v.x = {}"),
              "invalid type in variable assignment.\n"
              "     value is 'table'; 'number' expected.\n");
    // Three numbers fit neither constructor. The message is that of the form without arguments,
    // which is why it expects nothing at position 2.
    EXPECT_EQ(ErrorOf("CEGUI.Rect:new(1, 2, 3)"),
              "run:1: error in function 'new'.\n"
              "     argument #2 is 'number'; '[no object]' expected.\n");
    // Through the class call (a C metamethod), the error has no script position.
    EXPECT_EQ(ErrorOf("CEGUI.Rect(1, 2, 3)"),
              "error in function 'new'.\n"
              "     argument #2 is 'number'; '[no object]' expected.\n");
    EXPECT_EQ(ErrorOf("CEGUI.Rect.getWidth(nil)"), "run:1: invalid 'self' in function 'getWidth'");
    // Self errors name the C++ member and operator.
    EXPECT_EQ(ErrorOf("rawget(CEGUI.Rect, '.get').top(nil)"),
              "run:1: invalid 'self' in accessing variable 'd_top'");
    // Calling the entry directly lets nil arrive as the left operand, which the operator syntax
    // with a vector on the left cannot do.
    EXPECT_EQ(ErrorOf("CEGUI.Vector2['.add'](nil, CEGUI.Vector2())"),
              "run:1: invalid 'self' in function 'operator+'");
    // Through the __add metamethod (C), without a script position.
    EXPECT_EQ(ErrorOf("local v = CEGUI.Vector2() return v + 1"),
              "error in function '.add'.\n"
              "     argument #2 is 'number'; 'const CEGUI::Vector2' expected.\n");
    EXPECT_EQ(ErrorOf("local r = CEGUI.Rect(0, 0, 1, 1) r:offset(nil)"),
              "run:1: error in function 'offset'.\n"
              "     argument #2 is 'nil'; 'value' expected.\n");
    // A setter's self is the plain form; a getter takes the const form too.
    CEGUI::Rect fixed(0, 0, 2, 1);
    // Lua only borrows this local object and must not delete it.
    SToluaPushUserType(L, &fixed, "const CEGUI::Rect");
    lua_setglobal(L, "fixed");
    EXPECT_EQ(ErrorOf("fixed:setWidth(3)"),
              "run:1: error in function 'setWidth'.\n"
              "     argument #1 is 'const CEGUI::Rect'; 'CEGUI::Rect' expected.\n");
    EXPECT_EQ(Eval("fixed:getWidth()"), "2");
    // Takes the global away before `fixed` goes out of scope, so no script can reach the object
    // afterwards.
    Run("fixed = nil");
}
