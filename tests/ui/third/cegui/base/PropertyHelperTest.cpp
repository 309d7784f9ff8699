/*
 * Checks the conversions between property text and values, in both directions. The readers are
 * held against literal values and against sscanf run on the same text, so malformed input has a
 * defined outcome too: fields that were not reached keep their defaults. An active load scale, set
 * by nested scopes, changes what the pixel readers return, so the plain tests rely on no scope
 * being open. The writers are checked as exact text, then by reading an area back, and number
 * conversion is repeated under a locale with a decimal comma.
 */
#include "ui/third/cegui/base/PropertyHelper.h"

#include "ui/third/cegui/base/LoadScaleScope.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
using CEGUI::colour;
using CEGUI::ColourRect;
using CEGUI::LoadScaleScope;
using CEGUI::Point;
using CEGUI::PropertyHelper;
using CEGUI::Rect;
using CEGUI::Size;
using CEGUI::String;
using CEGUI::UDim;
using CEGUI::URect;
using CEGUI::UVector2;
using CEGUI::Vector3;

// Floats compared bit for bit: a reader must produce exactly these values.
void ExpectUDim(const UDim& actual, float scale, float offset, const char* text)
{
    // EXPECT_EQ compares with plain == and no tolerance, unlike EXPECT_FLOAT_EQ; the text is
    // printed to tell which case failed.
    EXPECT_EQ(actual.d_scale, scale) << text;
    EXPECT_EQ(actual.d_offset, offset) << text;
}

TEST(PropertyHelperTest, UnifiedReadersAllowBlanksAndLeaveUnparsedFieldsAtZero)
{
    struct Case
    {
        const char* text;
        float scale;
        float offset;
    };
    // Parsing stops at the first mismatch and keeps what it has: "{0.5" yields the scale 0.5 and
    // leaves the offset at 0.
    const Case udims[] = {
        {"{0.5,10}", 0.5f, 10}, {" { 0.5 , -10 } ", 0.5f, -10}, {"{0.5", 0.5f, 0}, {"", 0, 0},
        {"junk", 0, 0},         {"{1e1,-2.5e-1}", 10, -0.25f},
    };
    for (const Case& c : udims)
        ExpectUDim(PropertyHelper::stringToUDim(String(c.text)), c.scale, c.offset, c.text);

    const UVector2 v = PropertyHelper::stringToUVector2(String(" { {0,5} , { 1 , -5 } } "));
    ExpectUDim(v.d_x, 0, 5, "uvector2 x");
    ExpectUDim(v.d_y, 1, -5, "uvector2 y");
    const URect r = PropertyHelper::stringToURect(String("{{0,1},{0,2},{1,3},{1,4}}"));
    ExpectUDim(r.d_min.d_x, 0, 1, "left");
    ExpectUDim(r.d_min.d_y, 0, 2, "top");
    ExpectUDim(r.d_max.d_x, 1, 3, "right");
    ExpectUDim(r.d_max.d_y, 1, 4, "bottom");
    // The text ends inside the second pair, so left is complete, top has read only its scale of 0,
    // and the right and bottom pairs are never reached.
    const URect cut = PropertyHelper::stringToURect(String("{{0.5,1},{0"));
    ExpectUDim(cut.d_min.d_x, 0.5f, 1, "cut left");
    ExpectUDim(cut.d_min.d_y, 0, 0, "cut top");
    ExpectUDim(cut.d_max.d_y, 0, 0, "cut bottom");
}

// The float readers give what the C scanner gives for the same pattern, bit for bit, for plain
// decimals and for every form beside them (exponents, hex, inf and nan, signs alone, cut and
// odd texts).
TEST(PropertyHelperTest, FloatReadersMatchTheCScannerBitForBit)
{
    // The list mixes forms that need care. 16777217 is 2^24 + 1, which a float cannot hold and
    // must round; 1e40 and 1e-50 lie outside the float range; "10+80" ends the number at the plus
    // sign, so the closing brace fails to match and later fields stay zero. Each text goes through
    // all four readers below, including those whose pattern it does not fit.
    const char* const texts[] = {
        "{{0,10},{0,0},{0,10+80},{0,0+20}}",
        "{{0.25,-3},{1,4.5},{0.5,.5},{1.,-.75}}",
        " \t{ {\n0 , 7 } , { -0 , +2 } , { 1 , 2 } , { 3 , 4 } } trailing",
        "{{1e2,2E-1},{0x10,0x1p3},{inf,nan},{-infinity,1}}",
        "{{0,1.5.3},{0,2},{0,3},{0,4}}",
        "{{-,1},{0,2},{0,3},{0,4}}",
        "{{+.,1},{0,2},{0,3},{0,4}}",
        "{{0,12345678901234567890123},{0,1e40},{0,1e-50},{0,3.4028235677973366e38}}",
        "{{0,0.1000000000000000055511151231257827},{0,16777217},{0,0.3},{0,1_}}",
        "{{0,5x},{0,2},{0,3},{0,4}}",
        "{{0,1},{0,2}",
        "{{0,1},{0,",
        "{",
        "",
        "   ",
        "junk",
        "{{0,1}}{0,2}",
        "{{0,1\xc3\xa9},{0,2},{0,3},{0,4}}",
        "0.9",
        "-0",
        "+0",
        "9999999",
        "-1234567",
        "{{-0,0000007},{+9999999,-0000000},{00000001,12345678},{-16777216,7}}",
        "{{0.1,0.3},{3.1415927,-2.5},{0.0000001,1.000001},{9.999999,.1234567}}",
        "{{-0.0,5.},{+.5,0.7},{1234.567,0.9999999},{8388.607,16777.21}}",
        "123.4567",
        "0.5000001",
        "  12.5abc",
        "7,5",
        " w:1e3 h:.5",
        "w:7 h:",
    };
    // Comparing bytes tells -0 from +0, which == would treat as equal, and lets a nan match an
    // identical nan, which == would refuse.
    const auto same = [](const float* a, const float* b, size_t n)
    { return std::memcmp(a, b, n * sizeof(float)) == 0; };
    for (const char* text : texts)
    {
        // sscanf leaves the arguments it does not reach untouched, so starting from zero gives the
        // expected result for cut texts as well. Its return count is therefore not needed.
        float scanned[8] = {};
        std::sscanf(text, " { { %g , %g } , { %g , %g } , { %g , %g } , { %g , %g } }", &scanned[0],
                    &scanned[1], &scanned[2], &scanned[3], &scanned[4], &scanned[5], &scanned[6],
                    &scanned[7]);
        const URect r = PropertyHelper::stringToURect(String(text));
        const float read[8] = {r.d_min.d_x.d_scale,  r.d_min.d_x.d_offset, r.d_min.d_y.d_scale,
                               r.d_min.d_y.d_offset, r.d_max.d_x.d_scale,  r.d_max.d_x.d_offset,
                               r.d_max.d_y.d_scale,  r.d_max.d_y.d_offset};
        EXPECT_TRUE(same(read, scanned, 8)) << "area " << text;

        float udim[2] = {};
        // For an area text the second opening brace stands where a number is expected, so both
        // values stay zero and the reader must agree.
        std::sscanf(text, " { %g , %g }", &udim[0], &udim[1]);
        const UDim d = PropertyHelper::stringToUDim(String(text));
        const float readDim[2] = {d.d_scale, d.d_offset};
        EXPECT_TRUE(same(readDim, udim, 2)) << "dim " << text;

        float number = 0;
        // With no closing text required, the longest valid prefix counts: "7,5" gives 7 and "
        // 12.5abc" gives 12.5.
        std::sscanf(text, " %g", &number);
        const float readNumber = PropertyHelper::stringToFloat(String(text));
        EXPECT_TRUE(same(&readNumber, &number, 1)) << "number " << text;

        float size[2] = {};
        // Labels must match literally. "w:7 h:" sets the width to 7 and leaves the height at 0.
        std::sscanf(text, " w:%g h:%g", &size[0], &size[1]);
        const Size readSize = PropertyHelper::stringToSize(String(text));
        const float readSizes[2] = {readSize.d_width, readSize.d_height};
        EXPECT_TRUE(same(readSizes, size, 2)) << "size " << text;
    }
    const Size s = PropertyHelper::stringToSize(String(" w:12.5 h:-3"));
    EXPECT_EQ(s.d_width, 12.5f);
    EXPECT_EQ(s.d_height, -3.0f);
}

// The integer readers give what the C scanner gives for " %u" and " %d": plain digits, and
// every form beside them (signs, ten digits and more, hex-looking and cut texts).
TEST(PropertyHelperTest, IntegerReadersMatchTheCScanner)
{
    // The lengths surround the limits of the types: 999999999 fits both, 2147483648 is one past
    // the largest 32-bit int, and 4294967296 is one past the largest 32-bit unsigned. Base is
    // always decimal here, so "0x10" gives 0 and stops at the x.
    const char* const texts[] = {"42",         "  7",
                                 "\t\n 8",     "12px",
                                 "007",        "0x10",
                                 "-3",         "+5",
                                 "999999999",  "1000000000",
                                 "4294967295", "4294967296",
                                 "2147483648", "99999999999999999999",
                                 "",           "   ",
                                 "x",          "-",
                                 "1.5"};
    for (const char* text : texts)
    {
        // Zero is both the starting value for sscanf and what the readers return when no digit is
        // found, as for "x" or "-".
        unsigned scannedUnsigned = 0;
        std::sscanf(text, " %u", &scannedUnsigned);
        // For "-3" the scanner negates in unsigned arithmetic, giving 4294967293 with 32 bits, and
        // the reader must do the same.
        EXPECT_EQ(scannedUnsigned, PropertyHelper::stringToUint(String(text))) << text;
        int scannedInt = 0;
        std::sscanf(text, " %d", &scannedInt);
        EXPECT_EQ(scannedInt, PropertyHelper::stringToInt(String(text))) << text;
    }
}

TEST(PropertyHelperTest, PixelReaders)
{
    EXPECT_EQ(PropertyHelper::stringToSize(String("w:100 h:20")), Size(100, 20));
    // A missing later label is no error: the width already read is kept and the height is 0.
    EXPECT_EQ(PropertyHelper::stringToSize(String("w:100")), Size(100, 0));
    EXPECT_EQ(PropertyHelper::stringToPoint(String(" x:3 y:4")), Point(3, 4));
    EXPECT_EQ(PropertyHelper::stringToVector3(String("x:0 y:0 z:45")), Vector3(0, 0, 45));
    EXPECT_EQ(PropertyHelper::stringToRect(String("l:0 t:0 r:10 b:5")), Rect(0, 0, 10, 5));
    EXPECT_EQ(PropertyHelper::stringToRect(String("")), Rect(0, 0, 0, 0));
    EXPECT_EQ(PropertyHelper::stringToFloat(String(" 0.5")), 0.5f);
    EXPECT_EQ(PropertyHelper::stringToInt(String("-42x")), -42);
    EXPECT_EQ(PropertyHelper::stringToUint(String("42")), 42u);
    EXPECT_EQ(PropertyHelper::stringToInt(String("x")), 0);
}

TEST(PropertyHelperTest, ColourReaders)
{
    EXPECT_EQ(PropertyHelper::stringToColour(String("FF00FF00")).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(PropertyHelper::stringToColour(String("ff00ff00")).getARGB(), 0xFF00FF00u);
    // Unreadable text gives opaque black, not zero, which would be fully transparent.
    EXPECT_EQ(PropertyHelper::stringToColour(String("zz")).getARGB(), 0xFF000000u);
    // A single colour without labels fills all four corners.
    const ColourRect one = PropertyHelper::stringToColourRect(String("FF00FF00"));
    for (const colour* c :
         {&one.d_top_left, &one.d_top_right, &one.d_bottom_left, &one.d_bottom_right})
        EXPECT_EQ(c->getARGB(), 0xFF00FF00u);
    // Once a label has been read the corners are separate: those not reached become opaque black
    // and do not copy the top left.
    const ColourRect cut = PropertyHelper::stringToColourRect(String("tl:FFFF0000"));
    EXPECT_EQ(cut.d_top_left.getARGB(), 0xFFFF0000u);
    EXPECT_EQ(cut.d_top_right.getARGB(), 0xFF000000u);
    EXPECT_EQ(cut.d_bottom_left.getARGB(), 0xFF000000u);
    EXPECT_EQ(cut.d_bottom_right.getARGB(), 0xFF000000u);
    const ColourRect four = PropertyHelper::stringToColourRect(
        String("tl:FFFF0000 tr:ff00ff00 bl:FF0000FF br:80FFFFFF"));
    EXPECT_EQ(four.d_top_right.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(four.d_bottom_right.getARGB(), 0x80FFFFFFu);
}

// The colour reader gives what the C scanner gives for " %8X": eight digits and more, fewer,
// blanks first, a prefix, a sign and cut texts.
TEST(PropertyHelperTest, ColourReaderMatchesTheCScanner)
{
    // The width of 8 counts every character after the blanks, sign and prefix included.
    // "+FF000000" therefore loses its last digit and gives 0x0FF00000, "FF00FF00AA" stops after
    // eight digits, and "FF00FG00" stops at the G with 0x000FF00F.
    const char* const texts[] = {"FFFF4040", "ffff4040", " \t80FFFFFF", "FF00FF00AA", "FF00FF0",
                                 "0x00FF00", "0XFF",     "+FF000000",   "-1",         "FF00FG00",
                                 "00000000", "",         "  ",          "zz",         "12345678 9"};
    for (const char* text : texts)
    {
        // Starts at the reader's own default, so texts without a hex digit compare equal.
        unsigned scanned = 0xFF000000u;
        std::sscanf(text, " %8X", &scanned);
        EXPECT_EQ(scanned, PropertyHelper::stringToColour(String(text)).getARGB()) << text;
    }
}

TEST(PropertyHelperTest, BoolIsTrueOnlyForTwoSpellings)
{
    for (const char* text : {"True", "true"})
        EXPECT_TRUE(PropertyHelper::stringToBool(String(text))) << text;
    // The match is on the whole string, so a leading blank already makes it false, although the
    // number readers skip blanks.
    for (const char* text : {"TRUE", "1", "yes", "", " true"})
        EXPECT_FALSE(PropertyHelper::stringToBool(String(text))) << text;
    EXPECT_STREQ(PropertyHelper::boolToString(true).c_str(), "True");
    EXPECT_STREQ(PropertyHelper::boolToString(false).c_str(), "False");
}

TEST(PropertyHelperTest, LoadScaleMultipliesPixelPartsOnlyWhileActive)
{
    const float scale = 2.0f;
    {
        // The scope takes the address of the float, and getActiveLoadScale returns that same
        // address below, so the float must outlive the scope.
        LoadScaleScope loading(&scale);
        // Only the offset is in pixels: 10 * 2 = 20, while the relative part stays 0.5.
        ExpectUDim(PropertyHelper::stringToUDim(String("{0.5,10}")), 0.5f, 20, "udim");
        const UVector2 v = PropertyHelper::stringToUVector2(String("{{0.5,10},{0,4}}"));
        ExpectUDim(v.d_x, 0.5f, 20, "uvector2 x");
        ExpectUDim(v.d_y, 0, 8, "uvector2 y");
        const URect r = PropertyHelper::stringToURect(String("{{0,1},{0,2},{1,3},{1,4}}"));
        ExpectUDim(r.d_min.d_x, 0, 2, "urect left");
        ExpectUDim(r.d_max.d_y, 1, 8, "urect bottom");
        EXPECT_EQ(PropertyHelper::stringToSize(String("w:100 h:20")), Size(200, 40));
        EXPECT_EQ(PropertyHelper::stringToPoint(String("x:3 y:4")), Point(6, 8));
        EXPECT_EQ(PropertyHelper::stringToRect(String("l:1 t:2 r:3 b:4")), Rect(2, 4, 6, 8));
        // A plain float is scaled like a pixel value, 0.5 * 2 = 1. Integers, colours and
        // three-part vectors below are not, so callers get them unchanged during a load.
        EXPECT_EQ(PropertyHelper::stringToFloat(String("0.5")), 1.0f);
        EXPECT_EQ(PropertyHelper::stringToInt(String("7")), 7);
        EXPECT_EQ(PropertyHelper::stringToUint(String("7")), 7u);
        EXPECT_EQ(PropertyHelper::stringToColour(String("01020304")).getARGB(), 0x01020304u);
        EXPECT_EQ(PropertyHelper::stringToVector3(String("x:1 y:2 z:3")), Vector3(1, 2, 3));

        const float inner = 3.0f;
        {
            // An inner scope replaces the outer scale and does not multiply with it: 1 becomes 3,
            // not 6.
            LoadScaleScope nested(&inner);
            EXPECT_EQ(PropertyHelper::stringToFloat(String("1")), 3.0f);
            // A null pointer turns scaling off for as long as this scope lives. The two scopes end
            // in reverse order of construction, which is what brings the outer scale back.
            LoadScaleScope unscaled(nullptr);
            EXPECT_EQ(PropertyHelper::stringToFloat(String("1")), 1.0f);
        }
        EXPECT_EQ(PropertyHelper::getActiveLoadScale(), &scale) << "the outer scale is back";
        EXPECT_EQ(PropertyHelper::stringToFloat(String("1")), 2.0f);
    }
    // With the outermost scope gone no scale is active, and the same text reads as 10 again.
    EXPECT_EQ(PropertyHelper::getActiveLoadScale(), nullptr);
    ExpectUDim(PropertyHelper::stringToUDim(String("{0.5,10}")), 0.5f, 10, "after the load");
}

TEST(PropertyHelperTest, WritersUseSixSignificantDigits)
{
    EXPECT_STREQ(PropertyHelper::floatToString(0.1f).c_str(), "0.1");
    // Seven digits do not fit in six, so the value is rounded and switches to exponent form.
    EXPECT_STREQ(PropertyHelper::floatToString(1234567.0f).c_str(), "1.23457e+06");
    EXPECT_STREQ(PropertyHelper::floatToString(-0.5f).c_str(), "-0.5");
    EXPECT_STREQ(PropertyHelper::intToString(-3).c_str(), "-3");
    // 4000000000 is above the largest 32-bit int and would come out negative if written as signed.
    EXPECT_STREQ(PropertyHelper::uintToString(4000000000u).c_str(), "4000000000");
    EXPECT_STREQ(PropertyHelper::colourToString(colour(0xFF00FF00u)).c_str(), "FF00FF00");
    // Each corner is padded to eight uppercase digits, so 0x0000000A keeps its leading zeros. The
    // corner order is the same as in the constructor and in the labelled text the reader takes.
    EXPECT_STREQ(
        PropertyHelper::colourRectToString(ColourRect(colour(0xFFFF0000u), colour(0xFF00FF00u),
                                                      colour(0xFF0000FFu), colour(0x0000000Au)))
            .c_str(),
        "tl:FFFF0000 tr:FF00FF00 bl:FF0000FF br:0000000A");
    EXPECT_STREQ(PropertyHelper::sizeToString(Size(100, 20.5f)).c_str(), "w:100 h:20.5");
    EXPECT_STREQ(PropertyHelper::pointToString(Point(3, 4)).c_str(), "x:3 y:4");
    EXPECT_STREQ(PropertyHelper::vector3ToString(Vector3(0, 0, 45)).c_str(), "x:0 y:0 z:45");
    EXPECT_STREQ(PropertyHelper::rectToString(Rect(0, 0, 10, 5)).c_str(), "l:0 t:0 r:10 b:5");
    EXPECT_STREQ(PropertyHelper::udimToString(UDim(0.5f, -10)).c_str(), "{0.5,-10}");
    EXPECT_STREQ(PropertyHelper::uvector2ToString(UVector2(UDim(0, 5), UDim(1, -5))).c_str(),
                 "{{0,5},{1,-5}}");
}

TEST(PropertyHelperTest, AreasReadBackAsWritten)
{
    // The third scale, 1/3, has no exact six-digit form, so the area that is read back differs
    // slightly from this one.
    const URect area(UDim(0.333333f, 1.5f), UDim(0, 10), UDim(1.0f / 3.0f, 100), UDim(1, -2.25f));
    const String text = PropertyHelper::urectToString(area);
    EXPECT_STREQ(text.c_str(), "{{0.333333,1.5},{0,10},{0.333333,100},{1,-2.25}}");
    const URect back = PropertyHelper::stringToURect(text);
    // Compares text with text: the first write loses digits, but writing the result again must
    // lose nothing more.
    EXPECT_STREQ(PropertyHelper::urectToString(back).c_str(), text.c_str());
    EXPECT_EQ(back.d_max.d_x.d_scale, 0.333333f) << "six significant digits only";
}

TEST(PropertyHelperTest, NumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, where the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"})
    {
        // setlocale returns null for a locale that is not installed. The separator is checked as
        // well, since the name alone does not prove that it is a comma.
        if (std::setlocale(LC_NUMERIC, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",")
        {
            comma = true;
            break;
        }
    }
    if (!comma)
    {
        // GTEST_SKIP returns from the test, so the saved locale has to be restored first.
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no numeric locale with a decimal comma installed";
    }
    // All conversions run while the comma locale is active. Code that followed the locale would
    // write "0,5" and would stop reading "0.25" at the point. The text is copied at once, as the
    // temporary String ends with this statement.
    const std::string floatText = PropertyHelper::floatToString(0.5f).c_str();
    const float read = PropertyHelper::stringToFloat(String("0.25"));
    const UDim udim = PropertyHelper::stringToUDim(String("{0.5,1.5}"));
    // Restored before any check, so neither the checks nor later tests run with the comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(floatText, "0.5");
    EXPECT_EQ(read, 0.25f);
    ExpectUDim(udim, 0.5f, 1.5f, "udim");
}

TEST(PropertyHelperTest, ImageReferencesBecomeNameHashes)
{
    using Id = PropertyHelper::ImageHashId;
    // A name of one character hashes to its character code here, so A gives 65 and B gives 66.
    EXPECT_EQ(PropertyHelper::stringToImageHashId(String("set:A image:B")), Id(65, 66));
    EXPECT_EQ(PropertyHelper::stringToImageHashId(String("  set:A   image:B  ")), Id(65, 66));
    // Both parts are needed: with the image missing the set's hash is dropped too, and the result
    // is a pair of zeros. The fixed order matters in the same way for "image:B set:A".
    EXPECT_EQ(PropertyHelper::stringToImageHashId(String("set:A")), Id(0, 0));
    EXPECT_EQ(PropertyHelper::stringToImageHashId(String("")), Id(0, 0));
    EXPECT_EQ(PropertyHelper::stringToImageHashId(String("image:B set:A")), Id(0, 0));
    const Id id =
        PropertyHelper::stringToImageHashId(String("set:MainLook image:ListboxItemSelected"));
    EXPECT_EQ(id, Id(55975960u, 3115093947u));
    // The second half is written as a signed number: 3115093947 - 4294967296 = -1179873349. The
    // first half is small enough to look the same either way.
    EXPECT_STREQ(PropertyHelper::imageHashIdToString(id).c_str(), "s:55975960 i:-1179873349");

    // A name longer than 127 bytes is cut at 127 before hashing.
    const std::string longName(200, 'x');
    const Id cut = PropertyHelper::stringToImageHashId(String(("set:A image:" + longName).c_str()));
    const std::string kept(127, 'x');
    // The expected hash is taken from the first 127 bytes on their own. The check after it makes
    // sure that the full 200 bytes hash differently, so an uncut name could not pass unnoticed.
    EXPECT_EQ(cut.second, String(kept.c_str()).hash());
    EXPECT_NE(cut.second, String(longName.c_str()).hash());
}
} // namespace
