/*
 * Writes small font XML files, has the font manager create fonts from them, and checks the fonts,
 * the log, the exceptions and the XML written back. Tests of FreeType fonts go through the loader
 * alone. Pixmap tests either put an imageset in place first, for the font to find by name, or give
 * the font an imageset file to read. The last tests set fonts up through string properties and
 * attach one to a window by name.
 */
#include "tests/ui/third/cegui/font/TFontFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/font/Font_xmlHandler.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Font files read through the font manager, pixmap fonts and the font properties.
namespace
{
using CEGUI::Font;
using CEGUI::FreeTypeFont;
using CEGUI::PixmapFont;
using CEGUI::String;

class FontFileTest : public TFontFixture
{
protected:
    // The manager keeps the font under the Name in the XML, not under the file name, so that Name
    // is what destroy() takes. Callers cast the result with an unchecked static_cast, so the Type
    // in the text must match the class they cast to.
    Font& Load(const std::string& name, const std::string& text)
    {
        WriteFile(name, text);
        return Fonts().create(name.c_str());
    }
    // An imageset "Digits" over a fake texture with an 8 x 10 image "eight" at x offset 1.
    void MakeDigits()
    {
        CEGUI::Texture& texture = renderer.createTexture(CEGUI::Size(64, 64));
        CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create("Digits", texture);
        // The 8 x 10 area and the offset are the source of the metrics expected later: 8 + 1 = 9
        // for a derived advance, and 10 for the height and the baseline.
        set.defineImage("eight", CEGUI::Rect(0, 0, 8, 10), CEGUI::Point(1, -10));
    }
    static std::string Written(const Font& font)
    {
        std::ostringstream out;
        {
            // The inner block ends the serializer's life before the stream is read, so whatever it
            // writes when destroyed is in the returned text too.
            CEGUI::XMLSerializer xml(out, 0);
            font.writeXMLToStream(xml);
        }
        return out.str();
    }
};

// ---- FreeType font files --------------------------------------------------------------------

TEST_F(FontFileTest, AFreeTypeFontTakesItsNamedExtraFilesInOrderAndSkipsEmptyOnes)
{
    // A count of 3 covers the indices 0 to 2: index 0 is empty and skipped, 1 is the Mono file, 2
    // repeats the Sans file. Index 3 lies past the count and is not read. With Filename first,
    // that gives Sans, Mono, Sans, the duplicate kept.
    FreeTypeFont& font = static_cast<FreeTypeFont&>(Load(
        "two.font", "<Font Name=\"Two\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\" "
                    "ExtFontFileNum=\"3\" ExtFileName0=\"\" ExtFileName1=\"DejaVuSansMono.ttf\" "
                    "ExtFileName2=\"DejaVuSans.ttf\" ExtFileName3=\"DejaVuSans.ttf\" "
                    "Size=\"30\" AntiAlias=\"false\"/>"));
    EXPECT_EQ(font.getName(), "Two");
    EXPECT_EQ(font.getFontFiles(), (std::vector<String>{SANS, MONO, SANS}));
    EXPECT_FALSE(font.isAntiAliased());
    // The Size of 30 in the file does not reach the property; sizes are passed with each glyph
    // request instead, such as the 16 below.
    EXPECT_EQ(font.getProperty("PointSize"), "0");
    EXPECT_NE(font.getGlyphData(0x2312, 16, 0), nullptr) << "from the extra Mono file";
    // The test sets no default font itself; loading this one was enough.
    EXPECT_EQ(&font, CEGUI::System::getSingleton().getDefaultFont());
}

TEST_F(FontFileTest, ExtraFileCountsOfAnySizeReadOnlyTheAttributesPresent)
{
    struct Case
    {
        const char* count;
        // Counts the main Filename as well, so 1 means that no extra file was taken.
        size_t files;
    };
    // A count that is no integer reads as none.
    for (const Case& c :
         {Case{"2147483647", 2}, Case{"2147483648", 1}, Case{"-1", 1}, Case{"0", 1}, Case{"x", 1}})
    {
        // 2147483647 is the largest 32-bit int and still yields just the one extra file present, 2
        // in all. One more does not fit and counts as none, leaving 1.
        const FreeTypeFont& font = static_cast<const FreeTypeFont&>(
            Load("count.font", std::string("<Font Name=\"C\" Filename=\"DejaVuSans.ttf\" "
                                           "Type=\"FreeType\" ExtFontFileNum=\"") +
                                   c.count + "\" ExtFileName0=\"DejaVuSansMono.ttf\"/>"));
        EXPECT_EQ(font.getFontFiles().size(), c.files) << c.count;
        // Each turn loads a font under the same name, so the name is freed before the next.
        Fonts().destroy("C");
    }
}

TEST_F(FontFileTest, TheGlyphScaleIsTheSystemScaleWhenTheFileIsRead)
{
    // Must come before the load, because the font takes the scale while its file is read.
    StartSystem(1.5f);
    const FreeTypeFont& font = static_cast<const FreeTypeFont&>(
        Load("scaled.font", "<Font Name=\"S\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\"/>"));
    EXPECT_EQ(font.getGlyphScale(), 1.5f);
}

TEST_F(FontFileTest, MappingsInAFreeTypeFileAreIgnoredSilently)
{
    // Drops whatever was logged before, so that the check sees this load's messages alone.
    log->Clear();
    Load("map.font", "<Font Name=\"M\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\">"
                     "<Mapping Codepoint=\"65\" Image=\"A\"/></Font>");
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(FontFileTest, AnUnknownTypeOrAMappingBeforeAnyFontMakesNoFont)
{
    struct Case
    {
        const char* file;
        const char* message;
    };
    for (const Case& c :
         {Case{"<Font Name=\"B\" Filename=\"DejaVuSans.ttf\" Type=\"Bitmap\"/>",
               "Font_xmlHandler::elementFontStart: Encountered unknown font type of 'Bitmap'"},
          Case{"<Mapping Codepoint=\"65\" Image=\"A\"/>",
               "Font_xmlHandler::elementMappingStart: Attempt to access null object."}})
    {
        // Each case compares the first message in the log, so lines left by the case before must
        // go.
        log->Clear();
        WriteFile("bad.font", c.file);
        EXPECT_THROW(Fonts().create("bad.font"), CEGUI::InvalidRequestException);
        // Fatal, since front() on an empty vector is undefined.
        ASSERT_FALSE(log->Messages().empty());
        EXPECT_EQ(log->Messages().front(), c.message);
        // The failed load leaves nothing registered, which also gives the next case a clean start.
        EXPECT_EQ(Fonts().getCount(), 0u);
    }
}

TEST_F(FontFileTest, AFreeTypeFontWritesItsSettingsWithoutASize)
{
    const Font& plain =
        Load("w.font", "<Font Name=\"W\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\"/>");
    // The closing mark directly after Type shows that settings left at their defaults are not
    // written, nor is any size.
    EXPECT_NE(
        Written(plain).find("<Font Name=\"W\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\" />"),
        std::string::npos)
        << Written(plain);
    // The booleans are given in mixed case, "False" and "true", and come back capitalised. Only
    // the horizontal native resolution is set, and the expected text has no vertical one beside
    // it.
    const Font& mono = Load("m.font", "<Font Name=\"M\" Filename=\"DejaVuSans.ttf\" "
                                      "Type=\"FreeType\" AntiAlias=\"False\" NativeHorzRes=\"800\" "
                                      "AutoScaled=\"true\"/>");
    EXPECT_NE(Written(mono).find("NativeHorzRes=\"800\" AutoScaled=\"True\" AntiAlias=\"False\""),
              std::string::npos)
        << Written(mono);
}

// ---- Pixmap fonts ---------------------------------------------------------------------------

TEST_F(FontFileTest, APixmapMappingOfAdvanceMinusOneTakesTheImageWidthAndOffset)
{
    // Must run before the load: with the resource group "*", Filename names an imageset already
    // defined, not a file to read.
    MakeDigits();
    PixmapFont& font = static_cast<PixmapFont&>(
        Load("digits.font", "<Font Name=\"D\" Filename=\"Digits\" ResourceGroup=\"*\" "
                            "Type=\"Pixmap\" AutoScaled=\"true\" NativeHorzRes=\"512\" "
                            "NativeVertRes=\"384\"><Mapping Codepoint=\"56\" Image=\"eight\" "
                            "HorzAdvance=\"-1\"/><Mapping Codepoint=\"57\" Image=\"eight\" "
                            "HorzAdvance=\"4\"/></Font>"));
    ASSERT_EQ(font.getImageset(), &CEGUI::ImagesetManager::getSingleton().get("Digits"));
    // Code point 56 is '8'. Its advance of -1 asks for a derived one: image width 8 plus x offset
    // 1 makes 9. Code point 57 is '9', whose explicit 4 is taken as it stands.
    EXPECT_EQ(font.getGlyphData('8', 0, 0)->d_advance, 9.0f);
    EXPECT_EQ(font.getGlyphData('9', 0, 0)->d_advance, 4.0f);
    // Any size and type draws the mapped glyph; the metrics ignore both.
    EXPECT_EQ(font.getGlyphData('8', 24, CEGUI::GT_Bordered)->d_image,
              font.getGlyphData('8', 0, 0)->d_image);
    EXPECT_EQ(font.getFontHeight(24, 3), 10.0f);
    // The factor of 2 doubles the baseline of 10.
    EXPECT_EQ(font.getBaseline(0, 0, 2.0f), 20.0f);
    EXPECT_EQ(font.getUnderlinePosition(12, 0), 0.0f);

    // The display at twice the native size: the font's own scalings stay 1.
    renderer.setDisplaySize(CEGUI::Size(1024, 768));
    Fonts().notifyDisplaySizeChanged(CEGUI::Size(1024, 768));
    // Mapped after the display change, so a font that scaled by display over native size would
    // give 18 here; it gives 9, as for the glyph mapped before.
    font.defineMapping('7', "eight", -1);
    EXPECT_EQ(font.getGlyphData('7', 0, 0)->d_advance, 9.0f);
    EXPECT_EQ(font.getGlyphData('8', 0, 0)->d_advance, 9.0f);

    log->Clear();
    // A code point out of range is refused with one log line and no exception. The highest code
    // point stays '9', because the '7' added above is lower.
    font.defineMapping(70000, "eight", -1);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Failed to get glyph data. The codepoint is: 70000"});
    EXPECT_EQ(font.getMaxCodepoint(), static_cast<CEGUI::uint32>('9'));
}

TEST_F(FontFileTest, TheMappingPropertyDefinesGlyphsAndRefusesMalformedText)
{
    MakeDigits();
    PixmapFont& font = static_cast<PixmapFont&>(Fonts().createPixmapFont("D", "Digits", "*"));
    // The fields are code point, advance and image name, parted by commas, with spaces around them
    // allowed. 48 is '0'.
    font.setProperty("Mapping", " 48 , 6.5 , eight");
    EXPECT_EQ(font.getGlyphData('0', 0, 0)->d_advance, 6.5f);
    EXPECT_EQ(font.getProperty("Mapping"), "");
    for (const char* bad : {"x", "48, 6", "48 6 eight", ""})
    {
        try
        {
            font.setProperty("Mapping", bad);
            // Reached only if the setter did not throw. It records a failure without leaving the
            // loop, so the remaining texts are still tried.
            ADD_FAILURE() << "no exception for '" << bad << "'";
        }
        catch (const CEGUI::InvalidRequestException& error)
        {
            EXPECT_EQ(error.getMessage(), String("Bad glyph Mapping specified: ") + bad);
        }
    }
    EXPECT_EQ(font.getProperty("Imageset"), "Digits");
    EXPECT_EQ(font.getProperty("Name"), "D");
    font.setProperty("Name", "Other");
    EXPECT_EQ(font.getName(), "D") << "read only";
}

TEST_F(FontFileTest, APixmapFontOwnsTheImagesetItReadsAndWritesItsMappings)
{
    WriteFile("set.imageset", "<Imageset Name=\"Set\" Imagefile=\"set.png\">"
                              "<Image Name=\"a\" XPos=\"0\" YPos=\"0\" Width=\"6\" Height=\"7\" "
                              "YOffset=\"-7\"/></Imageset>");
    // Here the resource group is a real one, so Filename is read as an imageset file and the font
    // owns the result. The mapping has no HorzAdvance and gets the derived advance: width 6 plus
    // no x offset.
    PixmapFont& font = static_cast<PixmapFont&>(
        Load("own.font", "<Font Name=\"P\" Filename=\"set.imageset\" Type=\"Pixmap\" "
                         "ResourceGroup=\"files\"><Mapping Codepoint=\"97\" Image=\"a\"/></Font>"));
    ASSERT_NE(font.getImageset(), nullptr);
    EXPECT_EQ(font.getImageset()->getName(), "Set");
    EXPECT_EQ(font.getGlyphData('a', 0, 0)->d_advance, 6.0f);
    // The advance is written as the resolved 6, although the file that was read gave none.
    EXPECT_NE(Written(font).find("<Mapping Codepoint=\"97\" Image=\"a\" HorzAdvance=\"6\" />"),
              std::string::npos)
        << Written(font);
    // The font reference is dead from here on; only the imageset's name is looked up afterwards.
    Fonts().destroy("P");
    EXPECT_FALSE(CEGUI::ImagesetManager::getSingleton().isDefined("Set"));
}

TEST_F(FontFileTest, APixmapFontWithoutItsImagesetHasNoGlyphs)
{
    log->Clear();
    // Creation still succeeds when the imageset is not found: the font exists with a null imageset
    // and the problem goes to the log.
    PixmapFont& font = static_cast<PixmapFont&>(Fonts().createPixmapFont("N", "Nowhere", "*"));
    EXPECT_EQ(font.getImageset(), nullptr);
    EXPECT_FALSE(log->Messages().empty());
    // Without an imageset there is no image to map to, so the call adds no glyph and does not
    // throw.
    font.defineMapping('a', "a", -1);
    EXPECT_EQ(font.getGlyphData('a', 0, 0), nullptr);
}

// ---- Properties and windows -----------------------------------------------------------------

TEST_F(FontFileTest, FontPropertiesReadAndSetTheFont)
{
    FreeTypeFont& font = MakeFont("F", {SANS});
    EXPECT_EQ(font.getProperty("PointSize"), "0");
    // Accepted without an exception but without effect, as the next read shows.
    font.setProperty("PointSize", "12");
    EXPECT_EQ(font.getProperty("PointSize"), "0");
    font.setProperty("Antialiased", "False");
    EXPECT_FALSE(font.isAntiAliased());
    EXPECT_EQ(font.getProperty("Antialiased"), "False");
    font.setProperty("NativeRes", "w:800 h:600");
    EXPECT_EQ(font.getNativeResolution(), CEGUI::Size(800, 600));
    // Compared through the helper, so the check does not depend on how a size is spelled as text.
    EXPECT_EQ(font.getProperty("NativeRes"),
              CEGUI::PropertyHelper::sizeToString(CEGUI::Size(800, 600)));
    font.setProperty("AutoScaled", "True");
    EXPECT_TRUE(font.isAutoScaled());
    EXPECT_FALSE(font.isPropertyPresent("Mapping")) << "pixmap fonts only";
}

TEST_F(FontFileTest, AWindowFindsItsFontByName)
{
    Font& font = MakeFont("F", {SANS});
    CEGUI::Window window(String("DefaultWindow"), String("w"));
    window.setProperty("Font", "F");
    EXPECT_EQ(window.getFont(), &font);
    EXPECT_EQ(window.getProperty("Font"), "F");
    // An unknown name does not throw and leaves the window with the font it had.
    window.setProperty("Font", "Missing");
    EXPECT_EQ(window.getFont(), &font);
    window.setProperty("Font", "");
    EXPECT_EQ(window.getFont(), nullptr);
}
} // namespace
