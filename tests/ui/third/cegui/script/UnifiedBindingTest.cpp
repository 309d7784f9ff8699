/*
 * Runs short Lua chunks on the bound UDim, UVector2 and URect classes and compares the text or the
 * error that comes back with exact expectations. A test builds its own Lua state and System
 * through the fixture, so Lua globals carry over between the chunks of one test but not into the
 * next test. Set-up chunks go through Run with their result dropped, so a failing one shows only
 * in the checks after it.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/base/UDim.h"

#include <tolua++.h>

#include <string>

namespace
{
using UnifiedBindingTest = UiScriptFixture;
} // namespace

TEST_F(UnifiedBindingTest, ClassTablesHoldTheirEntries)
{
    // One list serves UDim and UVector2, which must bind the same names. Functions sorts them, and
    // the operator entries come first because of their leading dot.
    const char* dimensionFunctions =
        ".add .call .div .eq .mul .sub asAbsolute asRelative copySelf new new_local";
    EXPECT_EQ(Functions("CEGUI.UDim"), dimensionFunctions);
    EXPECT_EQ(Variables("CEGUI.UDim"), "offset scale");
    EXPECT_EQ(Functions("CEGUI.UVector2"), dimensionFunctions);
    EXPECT_EQ(Variables("CEGUI.UVector2"), "x y");
    EXPECT_EQ(Functions("CEGUI.URect"),
              ".call asAbsolute asRelative copySelf getHeight getPosition getSize getWidth new "
              "new_local offset setHeight setPosition setSize setWidth");
    EXPECT_EQ(Variables("CEGUI.URect"), "max min");
}

TEST_F(UnifiedBindingTest, DimensionsConvertCompareAndCopy)
{
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // asAbsolute(200) is 0.5 * 200 + 10 = 110 and asRelative(200) is 0.5 + 10 / 200 = 0.55, but a
    // base of 0 gives 0 and drops the scale too. Division works per component and a zero divisor
    // gives 0, so {1, 6} / {0, 2} is {0, 3}. Equality allows a small difference: 0.00005 passes,
    // 0.0002 does not. copySelf writes the receiver into its argument, so b takes the values of a.
    const Case cases[] = {
        {"CEGUI.UDim(0.5, 10):asAbsolute(200)", "110"},
        {"string.format('%g', CEGUI.UDim(0.5, 10):asRelative(200))", "0.55"},
        {"CEGUI.UDim(0.5, 10):asRelative(0)", "0"},
        {"(function() local d = CEGUI.UDim(1, 6) / CEGUI.UDim(0, 2) "
         "return d.scale .. ',' .. d.offset end)()",
         "0,3"},
        {"(function() local d = CEGUI.UDim(1, 6) + CEGUI.UDim(2, 2) - CEGUI.UDim(0.5, 1) "
         "return d.scale .. ',' .. d.offset end)()",
         "2.5,7"},
        {"(function() local d = CEGUI.UDim(2, 6) * CEGUI.UDim(3, 0.5) "
         "return d.scale .. ',' .. d.offset end)()",
         "6,3"},
        {"CEGUI.UDim(0.5, 1) == CEGUI.UDim(0.50005, 1)", "true"},
        {"CEGUI.UDim(0.5, 1) == CEGUI.UDim(0.5002, 1)", "false"},
        {"CEGUI.UVector2(CEGUI.UDim(1, 2), CEGUI.UDim(3, 4)) == "
         "CEGUI.UVector2(CEGUI.UDim(1, 2.00005), CEGUI.UDim(3, 4))",
         "true"},
        {"(function() local v = CEGUI.UVector2(CEGUI.UDim(0.5, 10), CEGUI.UDim(0, 4)) "
         "local a, r = v:asAbsolute(CEGUI.Size(100, 50)), v:asRelative(CEGUI.Size(0, 8)) "
         "return a.x .. ',' .. a.y .. ' ' .. r.x .. ',' .. r.y end)()",
         "60,4 0,0.5"},
        {"(function() local v = CEGUI.UVector2(CEGUI.UDim(1, 6), CEGUI.UDim(4, 4)) / "
         "CEGUI.UVector2(CEGUI.UDim(0, 2), CEGUI.UDim(2, 0)) "
         "return v.x.scale .. v.x.offset .. v.y.scale .. v.y.offset end)()",
         "0320"},
        {"(function() local a, b = CEGUI.UDim(0.25, 3), CEGUI.UDim(9, 9) a:copySelf(b) "
         "return a == b and a.scale == 0.25 and b.offset == 3 end)()",
         "true"},
        {"(function() local a = CEGUI.UVector2(CEGUI.UDim(1, 2), CEGUI.UDim(3, 4)) "
         "local b = CEGUI.UVector2() a:copySelf(b) return a == b and b.y.offset end)()",
         "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(UnifiedBindingTest, MembersAreReferencesAndAssignmentsCopies)
{
    // The assignment copies d into v.x, so the later d.scale = 9 must not show in v.
    Run("v = CEGUI.UVector2() d = CEGUI.UDim(0.5, 2) v.x = d d.scale = 9");
    EXPECT_EQ(Eval("v.x.scale"), "0.5");
    // Reading v.x gives the member itself, so a write through it stays in v.
    Run("v.x.scale = 0.75");
    EXPECT_EQ(Eval("v.x.scale"), "0.75");
    CEGUI::UDim fixed(1, 1);
    SToluaPushUserType(L, &fixed, "const CEGUI::UDim");
    lua_setglobal(L, "fixed");
    EXPECT_EQ(ErrorOf("v.y = fixed"),
              "invalid type in variable assignment.\n"
              "     value is 'const CEGUI::UDim'; 'CEGUI::UDim' expected.\n");
    // The sum is a new object without const, so the member accepts it: 1 + 1 = 2. The global is
    // cleared because it refers to a local C++ object that ends with the test.
    Run("v.y = fixed + CEGUI.UDim(1, 0) fixed = nil");
    EXPECT_EQ(Eval("v.y.scale"), "2");
    Run("v, d = nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(UnifiedBindingTest, RectanglesSetAndConvert)
{
    Run("r = CEGUI.URect(CEGUI.UDim(0, 10), CEGUI.UDim(0, 20), CEGUI.UDim(0.5, 0), "
        "CEGUI.UDim(1, -5))");
    // On 100 x 200 the right edge is 0.5 * 100 = 50 and the bottom edge 200 - 5 = 195.
    EXPECT_EQ(Eval("(function() local a = r:asAbsolute(CEGUI.Size(100, 200)) "
                   "return a.left .. ',' .. a.top .. ',' .. a.right .. ',' .. a.bottom end)()"),
              "10,20,50,195");
    // The zero width turns both horizontal edges into 0; vertically 20 / 100 = 0.2 and 1 - 5 / 100
    // = 0.95.
    EXPECT_EQ(Eval("(function() local a = r:asRelative(CEGUI.Size(0, 100)) "
                   "return string.format('%g,%g,%g,%g', a.left, a.top, a.right, a.bottom) end)()"),
              "0,0.2,0,0.95");
    // Sizes are max minus min for scale and offset apart: the height is {1 - 0, -5 - 20}.
    EXPECT_EQ(Eval("(function() local w, h = r:getWidth(), r:getHeight() "
                   "return w.scale .. ',' .. w.offset .. ' ' .. h.scale .. ',' .. h.offset end)()"),
              "0.5,-10 1,-25");

    // Number forms chain to the object forms.
    Run("a = CEGUI.URect() b = CEGUI.URect() a:setWidth(CEGUI.UDim(0, 50)) b:setWidth(0, 50) "
        "a:setHeight(CEGUI.UDim(1, 0)) b:setHeight(1, 0)");
    EXPECT_EQ(Eval("a.max == b.max and a.max.x.offset .. ',' .. a.max.y.scale"), "50,1");
    Run("a:setPosition(0, 5, 0, 6) b:setPosition(CEGUI.UVector2(CEGUI.UDim(0, 5), "
        "CEGUI.UDim(0, 6))) a:setSize(1, 0, 1, 0) b:setSize(CEGUI.UVector2(CEGUI.UDim(1, 0), "
        "CEGUI.UDim(1, 0)))");
    // The size is added to the min corner, so max.x is {0 + 1, 5 + 0}.
    EXPECT_EQ(Eval("a.min == b.min and a.max == b.max and a.max.x.offset .. ',' .. "
                   "a.max.x.scale"),
              "5,1");

    // getPosition is a copy of the min corner: changing it leaves the rectangle.
    Run("p = r:getPosition() before = r.min.x.scale .. ',' .. r.min.x.offset");
    EXPECT_EQ(Eval("tolua.type(p)"), "CEGUI::UVector2");
    EXPECT_EQ(ErrorOf("r:copySelf(p)"), "run:1: error in function 'copySelf'.\n"
                                        "     argument #2 is 'CEGUI::UVector2'; "
                                        "'CEGUI::URect' expected.\n");
    Run("p.x = CEGUI.UDim(0.25, 1)");
    EXPECT_EQ(Eval("r.min.x.scale .. ',' .. r.min.x.offset == before"), "true");
    EXPECT_EQ(Eval("p.x.scale .. ',' .. p.x.offset"), "0.25,1");
    Run("r.min.x = CEGUI.UDim(0.25, 1)");
    EXPECT_EQ(Eval("r.min.x.scale .. ',' .. r.min.x.offset"), "0.25,1") << "the member itself";
    Run("r:offset(CEGUI.UVector2(CEGUI.UDim(0, 1), CEGUI.UDim(0, 1)))");
    EXPECT_EQ(Eval("r.min.y.offset .. ',' .. r.max.y.offset"), "21,-4");

    // URect's copySelf checks its arguments and changes neither.
    Run("t = CEGUI.URect() r:copySelf(t)");
    EXPECT_EQ(Eval("t.max.y.scale .. ',' .. r.max.y.scale"), "0,1");
    // A string is no number, so the call ends in the object form, whose error is the one reported.
    EXPECT_EQ(ErrorOf("r:setWidth('x')"),
              "run:1: error in function 'setWidth'.\n"
              "     argument #2 is 'string'; 'const CEGUI::UDim' expected.\n");
    Run("r, a, b, p, t = nil, nil, nil, nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
}
