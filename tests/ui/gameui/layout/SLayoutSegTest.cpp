/*
 * Checks how a segment list measures its placed segments, and how a segment counts its units and
 * passes its own attributes down to its elements. The two helpers build an element from UTF-16
 * text and a segment with a ready rectangle, so the measuring cases need no layout run. Cases set
 * public fields, add elements or segments, and then query the result. The list keeps deep copies,
 * so later changes to the original segment do not reach it.
 */
#include "ui/gameui/layout/SLayoutSeg.h"

#include "tests/ui/gameui/layout/TLayoutText.h"
#include "ui/gameui/layout/SLayoutSegList.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{
using tlayout::Utf16;

SLayoutElement TextElement(const char16_t* content)
{
    SLayoutElement elem;
    elem.SetContent(Utf16(content).data());
    return elem;
}

SLayoutSeg PlacedSeg(int32_t x, int32_t y, int32_t w, int32_t h)
{
    SLayoutSeg seg;
    seg.m_Rect.Set(x, y, w, h);
    return seg;
}

TEST(SLayoutSegListTest, DefaultsAndReset)
{
    SLayoutSegList list;
    EXPECT_EQ(list.m_Width, 2000);
    EXPECT_EQ(list.m_Height, 10000);
    EXPECT_EQ(list.GetContentHeight(), 0);
    EXPECT_EQ(list.GetContentWidth(false), 2000);
    EXPECT_EQ(list.GetContentWidth(true), 0);

    list.m_Width = 300;
    list.m_MarginLeft = 10;
    list.m_MarginRight = 5;
    list.m_MarginTop = 4;
    list.m_ClipFlag = 1;
    list.AddSeg(PlacedSeg(20, 0, 100, 30));
    list.AddSeg(PlacedSeg(0, 30, 50, 40));
    // The plain width is the box less both side margins: 300 - 10 - 5 = 285. The measured width
    // runs from the left margin to the furthest right edge, 20 + 100 - 10 = 110, and the height
    // from the top margin to the lowest bottom edge, 30 + 40 - 4 = 66.
    EXPECT_EQ(list.GetContentWidth(false), 285);
    EXPECT_EQ(list.GetContentWidth(true), 110);
    EXPECT_EQ(list.GetContentHeight(), 66);

    list.Reset();
    EXPECT_EQ(list.m_Width, 2000);
    EXPECT_EQ(list.m_MarginLeft, 0);
    EXPECT_EQ(list.m_ClipFlag, 0);
    EXPECT_TRUE(list.m_Segs.empty());
    EXPECT_EQ(list.GetContentHeight(), 0);

    list.m_MarginTop = 7;
    // With no segments the bottom edge is 0 and the margin is still subtracted, so callers can get
    // a negative height.
    EXPECT_EQ(list.GetContentHeight(), -7);
}

TEST(SLayoutSegTest, DefaultsOfANewSegment)
{
    const SLayoutSeg seg;
    EXPECT_EQ(seg.m_HorzAlign, 0);
    EXPECT_EQ(seg.m_Flow, 0);
    EXPECT_EQ(seg.m_FontSize, 10);
    EXPECT_EQ(seg.m_GlyphType, -1);
    EXPECT_EQ(seg.m_LineExtra, 0);
    EXPECT_EQ(seg.m_Colours.m_TopLeft.a, 1.0f);
    EXPECT_EQ(seg.m_FontName[0], '\0');
}

TEST(SLayoutSegTest, LengthLeavesOutLineEndMarkers)
{
    SLayoutSeg seg;
    seg.AddElem(TextElement(u"abc"));
    SLayoutElement picture = TextElement(u"set:a image:b");
    picture.m_ElemType = SLOET_IMAGE;
    seg.AddElem(picture);
    SLayoutElement shown = TextElement(u"long text");
    shown.SetFlag(SLOElemHeader::ShowDes, true);
    seg.AddElem(shown);
    SLayoutElement lineEnd = TextElement(u"\n");
    lineEnd.m_ElemType = 2;
    seg.AddElem(lineEnd);
    // The letters count 3, the picture 1 whatever its text, the element that shows its description
    // 1, and the marker of type 2 nothing: 3 + 1 + 1 = 5.
    EXPECT_EQ(seg.GetLength(), 5);
}

TEST(SLayoutSegTest, ApplyDefaultsFillsOnlyWhatElementsLeftOpen)
{
    SLayoutSeg seg;
    seg.m_Colours.SetAll(SLOColour{0, 1, 0, 1});
    seg.m_FontSize = 14;
    seg.m_GlyphType = 3;
    seg.m_LineExtra = 6;
    std::strcpy(seg.m_FontName, "segfont");

    seg.AddElem(SLayoutElement());
    SLayoutElement own;
    own.m_Colours.SetAll(SLOColour{1, 0, 0, 1});
    own.SetFlag(SLOElemHeader::ColourFromSeg, false);
    own.SetFlag(SLOElemHeader::LineExtraFromSeg, false);
    own.m_LineExtra = 2;
    own.m_FontSize = 20;
    // 0 is a glyph type of its own and has to survive; only -1 leaves the choice to the segment.
    own.m_GlyphType = 0;
    std::strcpy(own.m_FontName, "mine");
    seg.AddElem(own);

    seg.ApplyDefaults();
    // The snapshot lets the loop below prove that a second call changes nothing, neither in the
    // filled element nor in the one with its own values.
    const SLayoutSeg once = seg;
    seg.ApplyDefaults();

    const SLayoutSeg& twice = seg;
    for (const SLayoutSeg* s : {&once, &twice})
    {
        const SLayoutElement& taking = s->m_Elems.front();
        EXPECT_EQ(taking.m_Colours.m_TopLeft.g, 1.0f);
        EXPECT_EQ(taking.m_Colours.m_TopLeft.r, 0.0f);
        EXPECT_EQ(taking.m_FontSize, 14);
        EXPECT_EQ(taking.m_GlyphType, 3);
        EXPECT_EQ(taking.m_LineExtra, 6);
        EXPECT_STREQ(taking.m_FontName, "segfont");
        EXPECT_EQ(taking.m_Flags, 22u);

        const SLayoutElement& keeping = s->m_Elems.back();
        EXPECT_EQ(keeping.m_Colours.m_TopLeft.r, 1.0f);
        EXPECT_EQ(keeping.m_FontSize, 20);
        EXPECT_EQ(keeping.m_GlyphType, 0);
        EXPECT_EQ(keeping.m_LineExtra, 2);
        EXPECT_STREQ(keeping.m_FontName, "mine");
    }
}

TEST(SLayoutSegTest, DefaultSegmentLeavesGlyphTypeOpen)
{
    SLayoutSeg seg;
    seg.AddElem(SLayoutElement());
    seg.ApplyDefaults();
    EXPECT_EQ(seg.m_Elems.front().m_FontSize, 10);
    // The segment's own glyph type is -1 as well, so filling from it leaves the element open.
    EXPECT_EQ(seg.m_Elems.front().m_GlyphType, -1);
}

TEST(SLayoutSegTest, CopiesAreDeepAndMemSizeCountsTexts)
{
    SLayoutSeg seg;
    seg.AddElem(TextElement(u"abc"));
    SLayoutSegList list;
    list.AddSeg(seg);
    *seg.m_Elems.front().m_Content.At(0) = 'z';
    // The write above went to the original's text; a shared buffer would show 'z' here.
    EXPECT_EQ(*list.m_Segs.front().m_Elems.front().m_Content.At(0), 'a');

    const SLayoutElement& elem = seg.m_Elems.front();
    // The size covers the segment, one header for its single element, and both of that element's
    // texts.
    EXPECT_EQ(seg.GetMemSize(), sizeof(SLayoutSeg) + sizeof(SLOElemHeader) +
                                    elem.m_Content.MemSize() + elem.m_Description.MemSize());
    EXPECT_EQ(list.GetMemSize(), sizeof(SLayoutSegList) + list.m_Segs.front().GetMemSize());
}
} // namespace
