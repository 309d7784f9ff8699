/*
 * Exercises one layout element on its own, without parser or line breaking. A fresh element is
 * checked for its default values, then its length in caret units, its text setters and the rule
 * for joining two neighbours are tried. Length and joining run as tables that start from a default
 * element and change one thing per row.
 */
#include "ui/gameui/layout/SLayoutElement.h"

#include "tests/ui/gameui/layout/TLayoutText.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{
using tlayout::ScopedCodePage;
using tlayout::Units;
using tlayout::Utf16;

TEST(SLayoutElementTest, NewElementTakesSizeAndGlyphFromItsSegment)
{
    const SLayoutElement element;
    EXPECT_EQ(element.m_ElemType, SLOET_TEXT);
    EXPECT_EQ(element.m_VertAlign, 1);
    // 255 stands for "no size of its own": ApplyDefaults puts the segment's size in its place.
    EXPECT_EQ(element.m_FontSize, 255);
    EXPECT_EQ(element.m_GlyphType, -1);
    EXPECT_EQ(element.m_Flags, SLOElemHeader::DefaultFlags);
    // Pinned as a number too, so that a changed default fails here: 22 is 2 + 4 + 16.
    EXPECT_EQ(element.m_Flags, 22u);
    EXPECT_EQ(element.m_HexColor, 0u);
    EXPECT_EQ(element.m_Colours.m_BottomLeft.a, 1.0f);
    EXPECT_EQ(element.m_Content.Length(), 0u);
    EXPECT_FALSE(element.HasDescription());
}

TEST(SLayoutElementTest, LengthCountsCaretUnits)
{
    struct Case
    {
        int elemType;
        bool showDes;
        const char16_t* content;
        uint32_t expected;
    };
    // A picture and a text that shows its description count as one unit whatever they hold; "abcd"
    // counts 4 only once ShowDes is off.
    const Case cases[] = {
        {SLOET_IMAGE, false, u"set:a image:b", 1},
        {SLOET_TEXT, true, u"abcd", 1},
        {SLOET_TEXT, false, u"abcd", 4},
        {SLOET_TEXT, false, u"", 0},
        {2, false, u"\n", 1},
    };
    for (const Case& c : cases)
    {
        SLayoutElement element;
        element.m_ElemType = c.elemType;
        element.SetFlag(SLOElemHeader::ShowDes, c.showDes);
        element.SetContent(Utf16(c.content).data());
        EXPECT_EQ(element.GetLength(), c.expected) << c.elemType << " " << c.showDes;
    }
}

TEST(SLayoutElementTest, ContentSetters)
{
    ScopedCodePage codePage("ascii");
    SLayoutElement element;
    element.SetAnsiContent("ad");
    // Position 1 lies between "a" and "d"; Units also returns the closing 0.
    element.InsertContent(Utf16(u"bc").data(), 1);
    EXPECT_EQ(Units(element.m_Content), (std::vector<uint16_t>{'a', 'b', 'c', 'd', 0}));
    element.SetContent(Utf16(u"z").data());
    EXPECT_EQ(Units(element.m_Content), Utf16(u"z"));

    element.m_Description.SetAnsi("why");
    EXPECT_TRUE(element.HasDescription());
    element.m_Description.SetAnsi("");
    EXPECT_FALSE(element.HasDescription());
}

TEST(SLayoutElementTest, CanMergeTable)
{
    struct Case
    {
        const char* what;
        void (*change)(SLayoutElement&);
        bool merges;
    };
    // Colours may differ slightly: 0.001 still joins, 2/255 (about 0.008) does not.
    const Case cases[] = {
        {"same", [](SLayoutElement&) {}, true},
        {"colour off by 0.001", [](SLayoutElement& e) { e.m_Colours.m_TopRight.g -= 0.001f; },
         true},
        {"colour off by 2/255",
         [](SLayoutElement& e) { e.m_Colours.m_BottomRight.b -= 2.0f / 255.0f; }, false},
        {"font name", [](SLayoutElement& e) { std::strcpy(e.m_FontName, "other"); }, false},
        {"font size", [](SLayoutElement& e) { e.m_FontSize = 12; }, false},
        {"game-object type", [](SLayoutElement& e) { e.m_GameObjType = SLOGOT_COM1; }, false},
        {"picture", [](SLayoutElement& e) { e.m_ElemType = SLOET_IMAGE; }, false},
        {"line-end marker", [](SLayoutElement& e) { e.m_ElemType = 2; }, false},
        {"shows description", [](SLayoutElement& e) { e.SetFlag(SLOElemHeader::ShowDes, true); },
         false},
        // Only what changes the drawn run matters.
        {"ids", [](SLayoutElement& e) { e.m_GameObjId[0] = 9; }, true},
        {"glyph type", [](SLayoutElement& e) { e.m_GlyphType = 3; }, true},
        // Font names compare as C texts.
        {"bytes after the font name", [](SLayoutElement& e) { e.m_FontName[10] = 'x'; }, true},
    };
    for (const Case& c : cases)
    {
        SLayoutElement a;
        std::strcpy(a.m_FontName, "f");
        // Copied after the name is set, so the two differ only by the row's change.
        SLayoutElement b(a);
        c.change(b);
        EXPECT_EQ(SLayoutElement::CanMerge(a, b), c.merges) << c.what;
        // Joining must not depend on which element comes first.
        EXPECT_EQ(SLayoutElement::CanMerge(b, a), c.merges) << c.what;
    }
}
} // namespace
