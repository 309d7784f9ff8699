/*
 * Checks the Lua bindings of the colour and colour rectangle classes by evaluating chunks and
 * comparing the results as text. It goes from the names in the class tables, through packing,
 * arithmetic and equality of single colours, to rectangles whose corners are read, assigned and
 * blended. Corner handles point into their rectangle, while assigning a colour to a corner copies
 * it. Chunks within a test share globals, so later expectations build on the state left by earlier
 * ones.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/base/colour.h"

#include <tolua++.h>

#include <string>

namespace
{
using ColourBindingTest = UiScriptFixture;
} // namespace

// The lists are exact and in sorted order, so adding or removing a binding means changing the
// string here. Names with a leading dot are operator entries, such as .add for + and .call for
// CEGUI.colour(...).
TEST_F(ColourBindingTest, ClassTablesHoldTheirEntries)
{
    EXPECT_EQ(Functions("CEGUI.colour"),
              ".add .call .eq .sub getARGB getAlpha getBlue getGreen getHue getLumination "
              "getRed getSaturation gradient new new_local set setAlpha setBlue setGreen "
              "setHSL setRGB setRed");
    EXPECT_EQ(Variables("CEGUI.colour"), "");
    EXPECT_EQ(Functions("CEGUI.ColourRect"),
              ".call getColourAtPoint getSubRectangle isMonochromatic modulateAlpha new "
              "new_local setAlpha setBottomAlpha setColours setLeftAlpha setRightAlpha "
              "setTopAlpha");
    EXPECT_EQ(Variables("CEGUI.ColourRect"), "bottom_left bottom_right top_left top_right");
}

TEST_F(ColourBindingTest, PackedValuesChannelsAndEquality)
{
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // Packed values are ARGB with alpha in the top byte: 4278190080 is 0xFF000000, opaque black.
    // Channels are cut, not rounded, to 8 bits: 0.5 and 0.501 both give 127 and compare equal,
    // while 0.51 gives 130. The halfway gradient is 0xFF7F7F7F for the same reason. An argument of
    // 2^40 ends as 0xFFFFFFFF instead of wrapping to 0. Reading getARGB before setRed shows that a
    // later read must not return a stale packed value. Sums and differences stay unclamped, hence
    // 1.6 and -0.5.
    const Case cases[] = {
        {"CEGUI.colour:new_local():getARGB()", "4278190080"},
        {"CEGUI.colour(1, 0, 0, 1):getARGB()", "4294901760"},
        {"CEGUI.colour(0.5, 0, 0, 1) == CEGUI.colour(0.501, 0, 0, 1)", "true"},
        {"CEGUI.colour(0.5, 0, 0, 1) == CEGUI.colour(0.51, 0, 0, 1)", "false"},
        {"CEGUI.colour:gradient(0xFF000000, 0xFFFFFFFF, 0.5)", "4286545791"},
        {"CEGUI.colour:gradient(-5, 2^40, 1)", "4294967295"},
        {"(function() local c = CEGUI.colour(0, 0, 0, 1) c:getARGB() c:setRed(1) "
         "return c:getARGB() end)()",
         "4294901760"},
        {"(function() local c = CEGUI.colour(0.8, 0, 0, 1) + CEGUI.colour(0.8, 0, 0, 1) "
         "return string.format('%g %g', c:getRed(), c:getAlpha()) end)()",
         "1.6 2"},
        {"(function() local c = CEGUI.colour(0.5, 0.5, 0.5, 1) - CEGUI.colour(1, 0, 0, 0.5) "
         "return string.format('%g %g %g', c:getRed(), c:getGreen(), c:getAlpha()) end)()",
         "-0.5 0.5 0.5"},
        {"(function() local c = CEGUI.colour() c:set(0.1, 0.2, 0.3, 0.4) "
         "return string.format('%g %g %g %g', c:getRed(), c:getGreen(), c:getBlue(), "
         "c:getAlpha()) end)()",
         "0.1 0.2 0.3 0.4"},
        {"(function() local c = CEGUI.colour(0, 0, 0, 0.25) c:setRGB(1, 0.5, 0) "
         "return string.format('%g %g', c:getGreen(), c:getAlpha()) end)()",
         "0.5 0.25"},
        {"(function() local c = CEGUI.colour() c:setHSL(0, 1, 0.5) "
         "return string.format('%.4f %.4f %.4f %g', c:getRed(), c:getGreen(), c:getBlue(), "
         "c:getAlpha()) end)()",
         "1.0000 0.0000 0.0000 1"},
        {"(function() local c = CEGUI.colour(1, 0, 0, 1) return string.format('%g %g %g', "
         "c:getHue(), c:getSaturation(), c:getLumination()) end)()",
         "0 1 0.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(ColourBindingTest, CornersAreReferencesAndAssignmentsCopies)
{
    // `c` refers to the corner itself, so setRed(1) turns the default opaque black into 0xFFFF0000
    // in the rectangle.
    Run("rect = CEGUI.ColourRect() c = rect.top_left c:setRed(1)");
    EXPECT_EQ(Eval("rect.top_left:getARGB()"), "4294901760");
    EXPECT_EQ(Eval("tolua.type(c)"), "CEGUI::colour");
    // Green is cleared on `c2` after the assignment; the corner still reads 1 because it holds its
    // own copy.
    Run("c2 = CEGUI.colour(0, 1, 0, 1) rect.top_right = c2 c2:setGreen(0)");
    EXPECT_EQ(Eval("rect.top_right:getGreen()"), "1");
    // A colour that Lua sees only in its const form.
    CEGUI::colour fixed(0, 0, 1, 1);
    SToluaPushUserType(L, &fixed, "const CEGUI::colour");
    lua_setglobal(L, "fixed");
    EXPECT_EQ(Eval("tolua.type(fixed)"), "const CEGUI::colour");
    // Assigning to a corner asks for the non-const type, unlike the colour arguments further down,
    // which accept `fixed`.
    EXPECT_EQ(ErrorOf("rect.bottom_left = fixed"),
              "invalid type in variable assignment.\n"
              "     value is 'const CEGUI::colour'; 'CEGUI::colour' expected.\n");
    // A corner never becomes a null colour.
    EXPECT_NE(ErrorOf("rect.bottom_left = nil")
                  .find("invalid type in variable assignment.\n"
                        "     value is 'nil';"),
              std::string::npos);
    // Colour arguments take the const form.
    EXPECT_EQ(Eval("(function() local r = CEGUI.ColourRect(fixed) r:setColours(fixed) "
                   "return r:isMonochromatic() and r.top_left:getBlue() end)()"),
              "1");
    // `fixed` points at a colour on this stack frame, so Lua's global is cleared before the test
    // returns.
    Run("fixed = nil");
    // `c` points into `rect`, so both are dropped together before the forced collection.
    Run("rect, c, c2 = nil, nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(ColourBindingTest, ColourRectBlendsAndSetsAlpha)
{
    // The corners are given as top left, top right, bottom left, bottom right, so the rectangle
    // runs from black at the top to white at the bottom.
    Run("black, white = CEGUI.colour(0, 0, 0, 1), CEGUI.colour(1, 1, 1, 1) "
        "rect = CEGUI.ColourRect(black, black, white, white)");
    EXPECT_EQ(Eval("(function() local c = rect:getColourAtPoint(0.5, 0.5) "
                   "return string.format('%g %g %g %g', c:getRed(), c:getGreen(), c:getBlue(), "
                   "c:getAlpha()) end)()"),
              "0.5 0.5 0.5 1");
    // The range 0 to 1 on both axes is the whole rectangle, so its four corners come back
    // unchanged.
    EXPECT_EQ(Eval("(function() local s = rect:getSubRectangle(0, 1, 0, 1) "
                   "return s.top_left == black and s.top_right == black and s.bottom_left == "
                   "white and s.bottom_right == white end)()"),
              "true");
    EXPECT_EQ(Eval("rect:isMonochromatic()"), "false");
    // The top right corner belongs to both edges and the later call wins: 0.5 is replaced by 0.25.
    // The bottom left belongs to neither and stays 1.
    Run("rect:setTopAlpha(0.5) rect:setRightAlpha(0.25)");
    EXPECT_EQ(Eval("string.format('%g %g %g %g', rect.top_left:getAlpha(), "
                   "rect.top_right:getAlpha(), rect.bottom_left:getAlpha(), "
                   "rect.bottom_right:getAlpha())"),
              "0.5 0.25 1 0.25");
    // Halving gives 0.25, 0.125, 0.5 and 0.125; setLeftAlpha then replaces the two left values
    // with 1.
    Run("rect:modulateAlpha(0.5) rect:setLeftAlpha(1)");
    EXPECT_EQ(Eval("string.format('%g %g %g %g', rect.top_left:getAlpha(), "
                   "rect.top_right:getAlpha(), rect.bottom_left:getAlpha(), "
                   "rect.bottom_right:getAlpha())"),
              "1 0.125 1 0.125");
    // The bottom alpha of 0 makes the corners differ, so only a setAlpha that reaches all four
    // makes the rectangle one colour again.
    Run("rect:setColours(white) rect:setBottomAlpha(0) rect:setAlpha(1)");
    EXPECT_EQ(Eval("rect:isMonochromatic()"), "true");
    // The corner of a rectangle kept alive by a local.
    EXPECT_EQ(Eval("(function() local r = CEGUI.ColourRect() "
                   "return r:isMonochromatic() and r.top_left == CEGUI.colour() end)()"),
              "true");
}
