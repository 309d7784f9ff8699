/*
 * Tests what scripts can do with fonts and images, using a real FreeType font and a texture whose
 * opaque texels are known. The fixture restarts the toolkit's System over a fake renderer, then
 * makes one font and one image and hands them to Lua as the globals `font` and `image`. Tests run
 * Lua expressions and compare the text they give with the C++ result for the same object or with a
 * fixed value. The log is emptied at the end of the setup, so a test can demand that it stays
 * empty or holds exactly one line.
 */
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <tolua++.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;

// A 16 x 16 texture whose texels are opaque only in the square [6, 10) x [6, 10).
class SquareTexture : public FakeTexture
{
public:
    SquareTexture() : FakeTexture(CEGUI::Size(16.0f, 16.0f)) {}
    // The base's answer is dropped, and the square alone decides what is transparent.
    bool isTransparent(float x, float y) const override
    {
        FakeTexture::isTransparent(x, y);
        // The lower edges belong to the square and the upper ones do not: (6, 6) is opaque, (10,
        // 7) is transparent.
        return !(x >= 6.0f && x < 10.0f && y >= 6.0f && y < 10.0f);
    }
};

// The script package over a System with the fake renderer and a glyph cache: `font` is DejaVu
// Sans ("Sans", a real FreeType font, anti-aliased, not auto-scaled) and `image` the image
// "Arrow" of imageset "Icons", area (4, 4)-(12, 12) with offset (1, 2) on a SquareTexture.
class FontBindingTest : public UiScriptFixture
{
protected:
    FontBindingTest()
    {
        const std::filesystem::path system(PLATFORM_SYSTEM_FONT_PATH);
        std::error_code ignored;
        // The link makes the system's font available under a plain name in the test's own folder.
        // With an error_code the call does not throw.
        std::filesystem::create_symlink(system, dir / "DejaVuSans.ttf", ignored);
        provider.setResourceGroupDirectory("files", dir.Path().c_str());
        // Files named without a group, like the font in SetUp, are then looked up in `dir`.
        provider.setDefaultResourceGroup("files");
        // Fonts and imagesets need a renderer: the System starts again over the fake one.
        CEGUI::System::destroy();
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        // The sink and the scripting module belonged to the System just destroyed, so the new one
        // has to be given both again.
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        // Owned by the System from here on.
        new CEGUI::GlyphTextureCache("files");
    }
    // The body runs before the members are destroyed, so the renderer and the folder still exist
    // while the System shuts down.
    ~FontBindingTest() override
    {
        // Buffers give their glyph uses back while the images still exist.
        renderer.buffers.clear();
        CEGUI::System::destroy();
    }

    // Runs after the constructor, so the managers used here belong to the restarted System.
    void SetUp() override
    {
        // Read before the change below, so that TearDown can put the earlier code page back for
        // the tests that follow.
        m_codePage = CEGUI::getCodePageName();
        // The test of text extents passes GBK bytes and depends on this setting.
        CEGUI::System::getSingleton().setCodePage("gbk");
        font = &CEGUI::FontManager::getSingleton().createFreeTypeFont("Sans", true,
                                                                      "DejaVuSans.ttf", {});
        renderer.textures.push_back(std::make_unique<SquareTexture>());
        // The renderer's list owns the texture. The pointer stays valid when the list grows,
        // because only the unique_ptr moves, not the object.
        texture = renderer.textures.back().get();
        CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create("Icons", *texture);
        // Equal to the texture's size, so one unit in a hit test is one texel and the expected
        // positions can be worked out by plain addition.
        set.setHitTestSize(16.0f, 16.0f);
        set.defineImage("Arrow", CEGUI::Rect(4.0f, 4.0f, 12.0f, 12.0f), CEGUI::Point(1.0f, 2.0f));
        image = set.getImage("Arrow");
        SToluaPushUserType(L, font, "CEGUI::Font");
        lua_setglobal(L, "font");
        // The push takes a plain pointer, hence the cast; Lua learns that the image is const from
        // the type name alone.
        SToluaPushUserType(L, const_cast<CEGUI::Image*>(image), "const CEGUI::Image");
        lua_setglobal(L, "image");
        log.lines.clear();
    }
    // Runs before the fixture's destructor, while the System still exists.
    void TearDown() override { CEGUI::setCodePageName(m_codePage); }

    /// The number `expression` gives.
    double Number(const std::string& expression) { return std::stod(Eval(expression)); }

    TTempDir dir;
    // Has to outlive the System, which is why the destructor ends the System explicitly.
    FakeRenderer renderer;
    // Set in SetUp and not owned here: the font manager, the imageset and the renderer hold the
    // objects these three pointers refer to.
    CEGUI::Font* font = nullptr;
    const CEGUI::Image* image = nullptr;
    FakeTexture* texture = nullptr;

private:
    String m_codePage;
};

// The helpers give the names sorted and joined by blanks, so a binding added, removed or renamed
// changes the string and fails the test.
TEST_F(FontBindingTest, TheClassTablesHoldTheirRows)
{
    EXPECT_EQ(Functions("CEGUI.Font"),
              "getAnsiTextExtent getCharAtPixel getDefaultResourceGroup getFontHeight "
              "getLineSpacing getProperty getPropertyDefault getPropertyHelp isCodepointAvailable "
              "isPropertyDefault isPropertyPresent notifyDisplaySizeChanged "
              "setDefaultResourceGroup setNativeResolution setProperty");
    EXPECT_EQ(Functions("CEGUI.Image"),
              "getHeight getImagesetName getName getOffsetX getOffsetY getOffsets getSize "
              "getSourceTextureArea getWidth testTransparent");
    // Neither class exposes variables, so two empty lists leave just the separator.
    EXPECT_EQ(Variables("CEGUI.Font") + "|" + Variables("CEGUI.Image"), "|");
    // A font userdata never deletes its font; an image Lua owns is deleted.
    EXPECT_EQ(SToluaHasCollector(L, "CEGUI::Font"), 0);
    EXPECT_EQ(SToluaHasCollector(L, "const CEGUI::Font"), 0);
    // Fonts have no collector because the font manager deletes them, whereas a script can come to
    // own an image.
    EXPECT_EQ(SToluaHasCollector(L, "CEGUI::Image"), 1);
    EXPECT_EQ(SToluaHasCollector(L, "const CEGUI::Image"), 1);
}

TEST_F(FontBindingTest, TextExtentConvertsFromTheCodePage)
{
    // Both nil and the empty string count as text of width 0, not as an error.
    EXPECT_EQ(Eval("font:getAnsiTextExtent(nil, 12, 0)"), "0");
    EXPECT_EQ(Eval("font:getAnsiTextExtent('', 12, 0)"), "0");
    const float hello = font->getTextExtent("Hello", 12, 0);
    // Without this, a font that failed to load would give 0 on both sides and the comparisons
    // below would pass.
    ASSERT_GT(hello, 0.0f);
    EXPECT_FLOAT_EQ(Number("font:getAnsiTextExtent('Hello', 12, 0)"), hello);
    // The optional last argument is the horizontal scale.
    EXPECT_FLOAT_EQ(Number("font:getAnsiTextExtent('Hello', 12, 0, 2)"),
                    font->getTextExtent("Hello", 12, 0, 2.0f));
    EXPECT_FLOAT_EQ(Number("font:getAnsiTextExtent('Hello', 12, 1)"),
                    font->getTextExtent("Hello", 12, 1));
    // à in GBK (A8 A4) measures as the code point U+00E0, not as two bytes.
    const float aGrave = font->getTextExtent(String(1, 0xE0), 12, 0);
    ASSERT_GT(aGrave, 0.0f);
    // Lua's escapes are decimal: 168 is A8 and 164 is A4, together one GBK character.
    EXPECT_FLOAT_EQ(Number("font:getAnsiTextExtent('\\168\\164', 12, 0)"), aGrave);
    // Font sizes keep their low 8 bits.
    EXPECT_EQ(Eval("font:getAnsiTextExtent('Hello', 268, 0)"),
              Eval("font:getAnsiTextExtent('Hello', 12, 0)"));
    EXPECT_EQ(Eval("font:getAnsiTextExtent('Hello', 12, 4)"), "0") << "no glyphs of type 4";
    EXPECT_EQ(Eval("font:getAnsiTextExtent('Hello', 12, -1)"), "0");
    // Unknown glyph types give an extent of 0 silently, unlike the line metrics in the next test,
    // which log them.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FontBindingTest, LineMetricsTakeSizeTypeAndScale)
{
    EXPECT_FLOAT_EQ(Number("font:getLineSpacing(12, 0)"), font->getLineSpacing(12, 0));
    EXPECT_FLOAT_EQ(Number("font:getFontHeight(12, 0)"), font->getFontHeight(12, 0));
    EXPECT_FLOAT_EQ(Number("font:getFontHeight(12, 0, 2)"),
                    2 * Number("font:getFontHeight(12, 0)"));
    EXPECT_FLOAT_EQ(Number("font:getLineSpacing(12, 0, 0.5)"), 0.5f * font->getLineSpacing(12, 0));
    // 268 is 256 + 12, so keeping the low 8 bits gives size 12 again.
    EXPECT_EQ(Eval("font:getLineSpacing(268, 2)"), Eval("font:getLineSpacing(12, 2)"));
    // Makes sure the size matters at all; a constant height would satisfy the checks above.
    EXPECT_NE(Eval("font:getFontHeight(24, 0)"), Eval("font:getFontHeight(12, 0)"));
    EXPECT_TRUE(log.lines.empty());
    // An unknown type falls back to the spacing of type 0 and logs one line. The list was empty
    // just before, so the next check also shows that the valid call logs nothing.
    EXPECT_EQ(Eval("font:getLineSpacing(12, 7)"), Eval("font:getLineSpacing(12, 0)"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Tolvek GameUI FreeTypeFont::getFontParam"});
}

// The short form takes text, pixel, size, type and an optional scale. The long form has a start
// index after the text and needs all its arguments, so the number of arguments decides which one
// runs.
TEST_F(FontBindingTest, CharAtPixelHasAShortAndALongForm)
{
    Run("t = 'Hello'");
    const String text("Hello");
    // A pixel inside the second glyph at scale 1 lies inside the first at scale 2.
    const float pixel = font->getTextExtent("H", 12, 0) + 1.0f;
    ASSERT_EQ(font->getCharAtPixel(text, 0, 12, 0, pixel, 1.0f), 1u);
    ASSERT_EQ(font->getCharAtPixel(text, 0, 12, 0, pixel, 2.0f), 0u);
    const std::string p = std::to_string(pixel);
    struct Case
    {
        std::string chunk;
        const char* value;
    };
    // A pixel before the text gives 0 and one beyond its end gives the length, 5 for "Hello". In
    // the long form, pixel 0 gives the start index itself, and a start past the end comes back
    // unchanged, as with 9.
    const Case cases[] = {
        {"font:getCharAtPixel(t, 0, 12, 0)", "0"},
        {"font:getCharAtPixel(t, -3, 12, 0)", "0"},
        {"font:getCharAtPixel(t, " + p + ", 12, 0)", "1"},
        // Text and four numbers: the short form, the fourth number the x scale.
        {"font:getCharAtPixel(t, " + p + ", 12, 0, 2)", "0"},
        {"font:getCharAtPixel(t, 3, 0, 12, 0, 1)", "3"},
        {"font:getCharAtPixel(t, 9, 5, 12, 0, 1)", "9"},
        {"font:getCharAtPixel(t, 1e6, 12, 0)", "5"},
        {"font:getCharAtPixel(t, 1e6, 268, 0)", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.chunk), c.value) << c.chunk;
    // The long form counts the pixel from the glyph at its start.
    for (size_t start : {1u, 2u})
    {
        const std::string chunk =
            "font:getCharAtPixel(t, " + std::to_string(start) + ", " + p + ", 12, 0, 1)";
        // The index counts from the beginning of the text even though the pixel counts from the
        // start glyph, so the C++ call serves as the reference.
        EXPECT_EQ(Eval(chunk),
                  std::to_string(font->getCharAtPixel(text, start, 12, 0, pixel, 1.0f)))
            << chunk;
    }
}

// Glyphs are made on demand. The first check needs a font that has not measured an "A" yet, so
// nothing may use that letter before it.
TEST_F(FontBindingTest, CodepointsAreAvailableOnceTheirGlyphIsMade)
{
    EXPECT_EQ(Eval("font:isCodepointAvailable(65)"), "false");
    Run("font:getAnsiTextExtent('A', 12, 0)");
    EXPECT_EQ(Eval("font:isCodepointAvailable(65)"), "true");
    EXPECT_EQ(Eval("font:isCodepointAvailable(65535)"), "false");
    // 2^32 + 65 cut to 32 bits would be 65, which is available by now, so "false" shows that the
    // number is not wrapped.
    EXPECT_EQ(Eval("font:isCodepointAvailable(2^32 + 65)"), "false");
    EXPECT_EQ(Eval("font:isCodepointAvailable(-1)"), "false");
}

TEST_F(FontBindingTest, PropertiesGoThroughThePropertySet)
{
    EXPECT_EQ(Eval("font:isPropertyPresent('PointSize')"), "true");
    EXPECT_EQ(Eval("font:isPropertyPresent('Antialiased')"), "true");
    EXPECT_EQ(Eval("font:isPropertyPresent('Mapping')"), "false");
    EXPECT_EQ(Eval("font:getProperty('Name')"), "Sans");
    Run("font:setProperty('Antialiased', 'False')");
    EXPECT_EQ(Eval("font:getProperty('Antialiased')"), "False");
    Run("font:setProperty('NativeRes', 'w:800 h:600')");
    EXPECT_EQ(Eval("font:getProperty('NativeRes')"), "w:800 h:600");
    // The default is a fixed text, while the font was made with a size of its own, so the property
    // does not count as default.
    EXPECT_EQ(Eval("font:getPropertyDefault('PointSize')"), "0.0");
    EXPECT_EQ(Eval("font:isPropertyDefault('PointSize')"), "false");
    EXPECT_NE(Eval("font:getPropertyHelp('PointSize')"), "");
    EXPECT_TRUE(log.lines.empty());

    // The two messages differ only in their last word. Reading a value ends in "get"; the other
    // four calls use the "set" form.
    const std::string set = "Tolvek GameUI There is no Property named 'Nope' available in the set.";
    const std::string get = "Tolvek GameUI There is no Property named 'Nope' available in the get.";
    struct Case
    {
        const char* chunk;
        const char* value;
        // Refers to one of the two strings above, which live longer than the table of cases.
        const std::string& line;
    };
    // "(none)" stands for a call that returns no value, as opposed to one that returns an empty
    // string.
    const Case cases[] = {
        {"font:setProperty('Nope', '1')", "(none)", set}, {"font:getProperty('Nope')", "", get},
        {"font:getPropertyDefault('Nope')", "", set},     {"font:getPropertyHelp('Nope')", "", set},
        {"font:isPropertyDefault('Nope')", "false", set},
    };
    for (const Case& c : cases)
    {
        // Each case expects exactly one line, so the line of the case before has to go first.
        log.lines.clear();
        EXPECT_EQ(Eval(c.chunk), c.value) << c.chunk;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.chunk;
    }
}

TEST_F(FontBindingTest, ResolutionDefaultGroupAndErrors)
{
    Run("font:setNativeResolution(CEGUI.Size(800, 600))");
    EXPECT_EQ(font->getNativeResolution(), CEGUI::Size(800.0f, 600.0f));
    // An auto-scaled font would now be scaled by 320 / 800 = 0.4 across; this one is not
    // auto-scaled and stays at 1.
    Run("font:notifyDisplaySizeChanged(CEGUI.Size(320, 200))");
    EXPECT_EQ(font->getHorzScaling(), 1.0f);
    EXPECT_EQ(font->getVertScaling(), 1.0f);

    // The default group is shared by the whole class and outlives this test, so it is saved here
    // and restored below.
    const String previous = CEGUI::Font::getDefaultResourceGroup();
    Run("CEGUI.Font:setDefaultResourceGroup('fonts')");
    EXPECT_EQ(Eval("CEGUI.Font:getDefaultResourceGroup()"), "fonts");
    EXPECT_EQ(CEGUI::Font::getDefaultResourceGroup(), "fonts");
    CEGUI::Font::setDefaultResourceGroup(previous);

    EXPECT_EQ(ErrorOf("CEGUI.Font.getFontHeight(nil, 12, 0)"),
              "run:1: invalid 'self' in function 'getFontHeight'");
    // The message carries the name of the bound C++ function, not the name the script calls.
    EXPECT_EQ(ErrorOf("CEGUI.Font.getAnsiTextExtent(nil, 'a', 12, 0)"),
              "run:1: invalid 'self' in function 'ceguiLua_getAnsiTextExtent'");
    EXPECT_EQ(ErrorOf("font.getLineSpacing(image, 12, 0)"),
              "run:1: error in function 'getLineSpacing'.\n     argument #1 is 'const "
              "CEGUI::Image'; 'const CEGUI::Font' expected.\n");
    // The object counts as argument 1 and the text as argument 2, so the missing pixel is reported
    // as argument 3.
    EXPECT_EQ(ErrorOf("font:getCharAtPixel(t)"),
              "run:1: error in function 'getCharAtPixel'.\n     argument #3 is '[no object]'; "
              "'number' expected.\n");
}

TEST_F(FontBindingTest, ImageGettersAndTransparency)
{
    EXPECT_EQ(Eval("tolua.type(image:getSize())"), "CEGUI::Size");
    // The size is that of the area: 12 - 4 = 8 both ways. The offset does not enter into it.
    EXPECT_EQ(Eval("image:getSize().width .. 'x' .. image:getSize().height"), "8x8");
    EXPECT_EQ(Eval("image:getWidth() .. 'x' .. image:getHeight()"), "8x8");
    EXPECT_EQ(Eval("image:getOffsets().x .. ',' .. image:getOffsets().y"), "1,2");
    EXPECT_EQ(Eval("image:getOffsetX() .. ',' .. image:getOffsetY()"), "1,2");
    EXPECT_EQ(Eval("image:getName() .. '@' .. image:getImagesetName()"), "Arrow@Icons");
    // The numbers run together without separators: 4, 4, 12 and 12 read "441212".
    EXPECT_EQ(Eval("(function() local r = image:getSourceTextureArea() "
                   "return tolua.type(r) .. r.left .. r.top .. r.right .. r.bottom end)()"),
              "CEGUI::Rect441212");
    struct Case
    {
        const char* chunk;
        const char* value;
    };
    // A point is added to the area's corner (4, 4) to find its texel: (3, 3) gives (7, 7), inside
    // the opaque square. The image's offset (1, 2) is not added. The area excludes its right and
    // bottom edges, so 8 is already outside.
    const Case cases[] = {
        {"image:testTransparent(0, 0)", "true"},      // texel (4, 4)
        {"image:testTransparent(3, 3)", "false"},     // texel (7, 7)
        {"image:testTransparent(5.9, 5.9)", "false"}, // texel (9, 9)
        {"image:testTransparent(6, 3)", "true"},      // texel (10, 7)
        {"image:testTransparent(-1, 0)", "true"},     // outside the area
        {"image:testTransparent(8, 3)", "true"},      // x = the area's width
        {"image:testTransparent(3, 8)", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.chunk), c.value) << c.chunk;
    // Points outside the area never reach the texture.
    texture->hitTests.clear();
    // Both points are transparent by position alone, one left of the area and one on its right
    // edge.
    Run("image:testTransparent(-1, 0) image:testTransparent(8, 3)");
    EXPECT_TRUE(texture->hitTests.empty());
}

TEST_F(FontBindingTest, ResultsByValueAreCollected)
{
    // Each pass leaves three temporary objects that Lua owns, 300 in all, for the collection below
    // to delete.
    Run("for i = 1, 100 do local s, o, r = image:getSize(), image:getOffsets(), "
        "image:getSourceTextureArea() end");
    lua_gc(L, LUA_GCCOLLECT, 0);
    // The image itself stays with its imageset.
    EXPECT_EQ(Eval("image:getName()"), "Arrow");
}
} // namespace
