/*
 * Checks the description of one layout element: its defaults, what its setters do with odd values,
 * how colours are parsed and packed, what equality compares and what survives a trip through
 * SLayoutElement. Most tests build a new SLOElemInfo, call setters and look at fields or getters.
 * A colour is held both as floats for four corners and as a packed number, and the two need not
 * agree. Where converted text matters, ScopedCodePage fixes the code page first.
 */
#include "ui/gameui/layout/SLOElemInfo.h"

#include "tests/ui/gameui/layout/TLayoutText.h"
#include "ui/gameui/layout/SLayoutElement.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
using tlayout::ScopedCodePage;
using tlayout::Units;
using tlayout::Utf16;

void ExpectAllCorners(const SLOColourRect& colours, float r, float g, float b, float a)
{
    for (const SLOColour* corner :
         {&colours.m_TopLeft, &colours.m_TopRight, &colours.m_BottomLeft, &colours.m_BottomRight})
    {
        EXPECT_FLOAT_EQ(corner->r, r);
        EXPECT_FLOAT_EQ(corner->g, g);
        EXPECT_FLOAT_EQ(corner->b, b);
        EXPECT_FLOAT_EQ(corner->a, a);
    }
}

TEST(SLOElemInfoTest, NewAndResetDefaults)
{
    SLOElemInfo info;
    EXPECT_EQ(info.m_ElemType, SLOET_TEXT);
    EXPECT_EQ(info.m_VertAlign, 1);
    EXPECT_EQ(info.GetFontSize(), 10);
    EXPECT_EQ(info.m_GlyphType, 0);
    // 22 is 16 + 4 + 2, so the bits 128 and 256 used by the flag setters start out clear.
    EXPECT_EQ(info.m_Flags, 22u);
    EXPECT_EQ(info.m_FontName[0], '\0');
    ExpectAllCorners(info.m_Colours, 1, 1, 1, 1);

    // Fields of several kinds are moved off their defaults first, so that one forgotten by Reset
    // shows up in the comparison.
    info.SetElemType(SLOET_IMAGE);
    info.SetGameObjType(SLOGOT_COM2C);
    info.SetGameObjIdByIdx(1, 7);
    info.SetColorNum(0x00123456);
    info.m_Rect.Set(1, 2, 3, 4);
    std::strcpy(info.m_FontName, "big");
    info.SetContent("text");
    info.m_ExtraText2.SetUtf16(Utf16(u"extra").data());
    info.Reset();

    SLOElemInfo fresh;
    // A new object has font size 10 but Reset leaves 0, so the sizes must be made equal before
    // comparing the rest.
    fresh.SetFontSize(0);
    EXPECT_EQ(info, fresh);
    EXPECT_EQ(info.GetFontSize(), 0);
}

TEST(SLOElemInfoTest, SetColorTable)
{
    struct Case
    {
        const char* text;
        float r, g, b, a;
        // Alpha is the top byte, then red, green and blue. A channel is scaled by 255 and rounded:
        // 0.5 gives 127.5 and packs as 0x80, 0.25 gives 63.75 and packs as 0x40.
        uint32_t hex;
    };
    // Three or four numbers come out divided by 255, while one or two are taken as they stand.
    // Channels that are not given or not readable stay 1.
    const Case cases[] = {
        {"255,0,0", 1, 0, 0, 1, 0xFFFF0000u},
        {"255,0,0,128", 1, 0, 0, 128.0f / 255.0f, 0x80FF0000u},
        {"0.5", 0.5f, 1, 1, 1, 0xFF80FFFFu},
        {"0.5,0.25", 0.5f, 0.25f, 1, 1, 0xFF8040FFu},
        {"abc", 1, 1, 1, 1, 0xFFFFFFFFu},
        {"", 1, 1, 1, 1, 0xFFFFFFFFu},
        // Not masked: red 300 spills its ninth bit into alpha's byte.
        {"300,0,0", 300.0f / 255.0f, 0, 0, 1, 0xFF000000u | (300u << 16)},
        // Channels that no byte can hold pack as 0.
        {"-1", -1, 1, 1, 1, 0xFF00FFFFu},
        {"nan", NAN, 1, 1, 1, 0xFF00FFFFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SLOElemInfo info;
        info.SetColor(c.text);
        EXPECT_EQ(info.Get16HexColor(), c.hex);
        // NaN is unequal even to itself, so it cannot go through the float comparison.
        if (std::isnan(c.r))
            EXPECT_TRUE(std::isnan(info.m_Colours.m_BottomRight.r));
        else
            ExpectAllCorners(info.m_Colours, c.r, c.g, c.b, c.a);
    }
}

TEST(SLOElemInfoTest, SetColorNumKeepsTheValueButNotItsAlpha)
{
    SLOElemInfo info;
    info.SetColorNum(0x00FF0000u);
    ExpectAllCorners(info.m_Colours, 1, 0, 0, 1);
    EXPECT_EQ(info.Get16HexColor(), 0x00FF0000u);
    // The corners take 0x33, 0x66 and 0x99 over 255 with alpha 1, while the packed number still
    // returns its 0x80.
    info.SetColorNum(0x80336699u);
    ExpectAllCorners(info.m_Colours, 0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1);
    EXPECT_EQ(info.Get16HexColor(), 0x80336699u);
}

TEST(SLOElemInfoTest, SettersClampOutOfRangeValues)
{
    SLOElemInfo info;
    // An unknown type becomes SLOET_TEXT, not the nearest valid number.
    info.SetElemType(7);
    EXPECT_EQ(info.GetElemType(), SLOET_TEXT);
    info.SetElemType(2);
    EXPECT_EQ(info.GetElemType(), 2);
    info.SetElemType(0);
    EXPECT_EQ(info.GetElemType(), SLOET_IMAGE);

    // 18 is the last accepted type, and 19 already falls back to SLOGOT_NOTHING.
    info.SetGameObjType(18);
    EXPECT_EQ(info.GetGameObjType(), SLOGOT_COM6CD);
    info.SetGameObjType(19);
    EXPECT_EQ(info.GetGameObjType(), SLOGOT_NOTHING);

    info.SetGameObjIdByIdx(5, 99);
    // The ids have the indexes 0 to 5. A write to 6 is dropped and a read there gives 0, and the
    // loop shows that no lower slot was hit.
    info.SetGameObjIdByIdx(6, 5);
    EXPECT_EQ(info.GetGameObjIdByIdx(5), 99u);
    EXPECT_EQ(info.GetGameObjIdByIdx(6), 0u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(info.GetGameObjIdByIdx(i), 0u);

    // The size is kept in eight bits and wraps: 300 - 256 = 44, and -1 becomes 255.
    info.SetFontSize(300);
    EXPECT_EQ(info.GetFontSize(), 44);
    info.SetFontSize(-1);
    EXPECT_EQ(info.GetFontSize(), 255);
}

TEST(SLOElemInfoTest, FlagSetters)
{
    SLOElemInfo info;
    info.SetShowDes(true);
    info.SetDrawUnderLine(true);
    EXPECT_EQ(info.m_Flags, 22u | 256u | 128u);
    // Clearing one flag must keep the other and the default bits.
    info.SetShowDes(false);
    EXPECT_EQ(info.m_Flags, 22u | 128u);
    info.SetDrawUnderLine(false);
    EXPECT_EQ(info.m_Flags, 22u);
}

TEST(SLOElemInfoTest, EqualityCoversEveryTextAndTheWholeFontName)
{
    ScopedCodePage codePage("ascii");
    SLOElemInfo a;
    a.SetContent("x");
    SLOElemInfo b(a);
    EXPECT_EQ(a, b);

    b.m_ExtraText3.SetUtf16(Utf16(u"3").data());
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);

    // Bytes after the name's terminator count as well.
    b.m_FontName[20] = 'q';
    EXPECT_NE(a, b);
    b = a;
    b.m_GameObjId[5] = 1;
    EXPECT_NE(a, b);
}

TEST(SLOElemInfoTest, ContentAndDescriptionConvertIntoFreshTexts)
{
    ScopedCodePage codePage("ascii");
    SLOElemInfo info;
    info.SetContent("abcdef");
    info.SetContent("ab");
    // Two units, the terminator and two spare zeros: nothing of the longer first text remains.
    EXPECT_EQ(Units(info.m_Content), (std::vector<uint16_t>{'a', 'b', 0, 0, 0}));
    info.SetDescription("d");
    EXPECT_EQ(info.m_Description, SLOString("d"));
}

TEST(SLOElemInfoTest, ElementRoundTripLeavesTheExtraTextsAlone)
{
    ScopedCodePage codePage("ascii");
    SLOElemInfo info;
    info.SetContent("content");
    info.SetDescription("description");
    info.SetGameObjType(SLOGOT_COM1CD);
    info.SetGameObjIdByIdx(0, 42);
    info.m_ExtraText1.SetUtf16(Utf16(u"one").data());

    SLayoutElement element;
    element.FromElemInfo(info);
    EXPECT_EQ(element.m_FontSize, 10);
    EXPECT_EQ(element.m_GameObjId[0], 42u);
    EXPECT_EQ(element.m_Content, info.m_Content);
    EXPECT_EQ(element.m_Description, info.m_Description);

    SLOElemInfo back;
    // The element carries no extra texts, so FromElement must keep this one, and "one" from the
    // source must not arrive.
    back.m_ExtraText2.SetUtf16(Utf16(u"two").data());
    back.FromElement(element);
    EXPECT_EQ(back.m_GameObjType, SLOGOT_COM1CD);
    EXPECT_EQ(back.m_Content, info.m_Content);
    EXPECT_EQ(Units(back.m_ExtraText2), Utf16(u"two"));
    EXPECT_EQ(Units(back.m_ExtraText1), Utf16(u""));
}
} // namespace
