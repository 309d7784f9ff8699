/*
 * Checks from Lua the conversions between window and screen coordinates and those between values
 * and their text forms. The fixture places two windows at known positions, so each expected
 * coordinate can be worked out by hand from a window's origin and size. Nil arguments to the
 * converter give zeros and a log line, while calling a function without its class table raises a
 * Lua error. The image conversions also need an imageset registered in C++ before the chunks can
 * look anything up.
 */
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using Lines = std::vector<std::string>;

// `w` at (100, 50), 200 x 100, and `other` at (300, 0), both on the sheet; `CC` and `PH` are
// the two class tables in Lua.
class ConvertBindingTest : public ToolkitScriptFixture
{
protected:
    ConvertBindingTest()
    {
        Make("w", sheet)->setArea(Box(100, 50, 200, 100));
        Make("other", sheet)->setArea(Box(300, 0, 50, 50));
        // The short names are Lua globals, so they last through the chunks of a test.
        Run("CC = CEGUI.CoordConverter PH = CEGUI.PropertyHelper");
    }
};

TEST_F(ConvertBindingTest, NumbersAndUnifiedValuesTakeTheirOwnOverloads)
{
    // A plain number is an offset from the window's origin: 100 + 7 = 107. A UDim is first
    // resolved against the window's size: 0.5 * 200 + 10 = 110, and 110 + 100 = 210. For y, 1 *
    // 100 - 1 + 50 = 149.
    EXPECT_EQ(Eval("CC:windowToScreenX(w, 7)"), "107");
    EXPECT_EQ(Eval("CC:windowToScreenX(w, CEGUI.UDim(0.5, 10))"), "210");
    EXPECT_EQ(Eval("CC:windowToScreenY(w, CEGUI.UDim(1, -1))"), "149");
    EXPECT_EQ(Eval("CC:screenToWindowX(w, 107)"), "7");
    EXPECT_EQ(Eval("CC:screenToWindowY(w, 60)"), "10");

    // The type of the second argument picks the overload and the result class: a UVector2 gives a
    // Vector2, a Rect gives a Rect. Here x is 0 * 200 + 1 + 100 = 101 and y is 0.5 * 100 + 2 + 50
    // = 102.
    Result point = Run("local p = CC:windowToScreen(w, CEGUI.UVector2(CEGUI.UDim(0, 1), "
                       "CEGUI.UDim(0.5, 2))) return tolua.type(p), p.x, p.y");
    ASSERT_TRUE(point.ok) << point.error;
    EXPECT_EQ(point.values, (Lines{"CEGUI::Vector2", "101", "102"}));
    // A Rect is moved by (100, 50) and keeps its size, so 1, 2, 3, 4 becomes 101, 52, 103, 54.
    Result rect = Run("local r = CC:windowToScreen(w, CEGUI.Rect(1, 2, 3, 4)) "
                      "return tolua.type(r), r.left, r.top, r.right, r.bottom");
    ASSERT_TRUE(rect.ok) << rect.error;
    EXPECT_EQ(rect.values, (Lines{"CEGUI::Rect", "101", "52", "103", "54"}));
    EXPECT_EQ(Eval("CC:screenToWindow(w, CEGUI.Vector2(101, 52)).y"), "2");

    EXPECT_EQ(Eval("CC:windowToWindowX(w, w, 7)"), "7");
    // The path goes through the screen: 7 in `w` is 107 there, and 107 - 300 = -193 in `other`.
    EXPECT_EQ(Eval("CC:windowToWindowX(w, other, 7)"), "-193");
    EXPECT_EQ(Eval("CC:windowToWindowY(other, w, 0)"), "-50");
}

TEST_F(ConvertBindingTest, NilArgumentsAreLoggedAndAnsweredWithZeros)
{
    // Each chunk is paired with the function name the log line must carry. With nil as the value,
    // windowToScreen still answers with an object that has a `right` field.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"CC:windowToWindowX(nil, w, 7)", "windowToWindowX"},
        {"CC:windowToWindowY(w, nil, 7)", "windowToWindowY"},
        {"CC:windowToScreenX(w, nil)", "windowToScreenX"},
        {"CC:screenToWindowY(w, nil)", "screenToWindowY"},
        {"CC:windowToScreenX(nil, 5)", "windowToScreenX"},
        {"CC:windowToScreen(w, nil).right", "windowToScreen"},
    };
    for (const auto& [chunk, name] : cases)
    {
        // Clearing first lets the check below demand exactly one line from this chunk alone.
        log.lines.clear();
        EXPECT_EQ(Eval(chunk), "0") << chunk;
        EXPECT_EQ(log.lines, (Lines{std::string("Tolvek GameUI error param at calling "
                                                "CoordConverter::") +
                                    name + ". "}))
            << chunk;
    }
    // The dot instead of the colon leaves out the class table, so `w` lands in its place. rfind
    // with position 0 matches only at the start, so the rest of the message is left open.
    EXPECT_EQ(ErrorOf("CEGUI.CoordConverter.windowToScreenX(w, 1)")
                  .rfind("run:1: error in function 'windowToScreenX'.", 0),
              0u);
}

TEST_F(ConvertBindingTest, TextFormsOfValues)
{
    // Reading is case-sensitive for 'TRUE', and a negative number becomes 0 as an unsigned value.
    // With only `tl:` given, the other corners are opaque black; a single bare colour fills all
    // four. An empty image name or unknown hashes give nil or an empty string, not an error.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"PH:stringToBool('TRUE')", "false"},
        {"PH:stringToBool('true')", "true"},
        {"PH:boolToString(PH:stringToBool('true'))", "True"},
        {"PH:colourToString(CEGUI.colour(1, 1, 1, 1))", "FFFFFFFF"},
        {"PH:uintToString(-1)", "0"},
        {"PH:floatToString(0.1)", "0.1"},
        {"PH:stringToFloat(' 2.5')", "2.5"},
        {"PH:stringToUint('12')", "12"},
        {"PH:colourRectToString(PH:stringToColourRect('tl:FFFF0000'))",
         "tl:FFFF0000 tr:FF000000 bl:FF000000 br:FF000000"},
        {"PH:colourRectToString(PH:stringToColourRect('FF00FF00'))",
         "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00"},
        {"PH:sizeToString(PH:stringToSize('w:3 h:4'))", "w:3 h:4"},
        {"PH:pointToString(PH:stringToPoint(' x:1 y:2'))", "x:1 y:2"},
        {"PH:rectToString(PH:stringToRect('l:1 t:2 r:3 b:4'))", "l:1 t:2 r:3 b:4"},
        {"PH:udimToString(PH:stringToUDim('{0.5,10}'))", "{0.5,10}"},
        {"PH:uvector2ToString(PH:stringToUVector2('{{0,1},{0.5,2}}'))", "{{0,1},{0.5,2}}"},
        {"PH:urectToString(PH:stringToURect('{{0,1},{0,2},{1,3},{1,4}}'))",
         "{{0,1},{0,2},{1,3},{1,4}}"},
        {"tolua.type(PH:stringToSize('w:3 h:4'))", "CEGUI::Size"},
        {"PH:imageToString(nil)", ""},
        {"PH:stringToImage('set:Icons image:')", "nil"},
        {"PH:stringToImage('')", "nil"},
        {"PH:imageHashIdToImageString(' s:1 i:2')", ""},
        {"PH:stringToFloat(nil)", "0"},
    };
    for (const auto& [chunk, expected] : cases)
        EXPECT_EQ(Eval(chunk), expected) << chunk;
    EXPECT_EQ(ErrorOf("CEGUI.PropertyHelper.stringToFloat('1')")
                  .rfind("run:1: error in function 'stringToFloat'.", 0),
              0u);
}

// The imageset "Icons" over a 16 x 16 texture with the image "Sword".
TEST_F(ConvertBindingTest, ImagesByNameAndByHashes)
{
    // The renderer's vector owns the texture, and the imageset is created from a reference to it,
    // so the texture has to be there first.
    renderer.textures.push_back(std::make_unique<FakeTexture>(CEGUI::Size(16.0f, 16.0f)));
    CEGUI::Imageset& set =
        CEGUI::ImagesetManager::getSingleton().create("Icons", *renderer.textures.back());
    set.defineImage("Sword", CEGUI::Rect(0, 0, 8, 8), CEGUI::Point(0, 0));

    EXPECT_EQ(Eval("PH:imageToString(PH:stringToImage('set:Icons image:Sword'))"),
              "set:Icons image:Sword");
    EXPECT_EQ(Eval("tolua.type(PH:stringToImage('set:Icons image:Sword'))"), "const CEGUI::Image");
    EXPECT_EQ(Eval("PH:stringToImage('set:Nope image:Sword')"), "nil");
    // The toolkit's imageset answers an image it lacks with none (no "full_image" stand-in).
    EXPECT_EQ(Eval("PH:stringToImage('set:Icons image:Shield')"), "nil");

    // The hashes are written as signed decimals, so one above the int range appears as a negative
    // number. The text has the same " s:… i:…" form, leading space included, as the row with
    // unknown hashes above.
    const std::string hashes = " s:" + std::to_string(static_cast<int>(String("Icons").hash())) +
                               " i:" + std::to_string(static_cast<int>(String("Sword").hash()));
    EXPECT_EQ(Eval("PH:imageHashIdToImageString('" + hashes + "')"), "set:Icons image:Sword");
}
} // namespace
