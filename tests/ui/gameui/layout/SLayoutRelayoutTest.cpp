/*
 * Lays out markup against a render with fixed metrics and checks where each piece lands. A
 * character is 10 pixels wide and a line of text 20 high, so the expected places can be worked out
 * by hand. Build sets the markup and lays it out; Placed then lists every element as its text,
 * with "|" for a newline, and its x, y, width and height. The tests go from wrapping and alignment
 * over flow, margins and pictures to edit mode, selection, repeated layouts and extreme sizes, and
 * end with a render that gives unusable answers.
 */
#include "ui/gameui/layout/SLayout.h"

#include "tests/ui/gameui/layout/TLayoutFixture.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using tlayout::TLayoutFixture;
using Lines = std::vector<std::string>;

class SLayoutRelayoutTest : public TLayoutFixture
{
protected:
    // Whether each element found room, in order.
    std::vector<bool> PlacedFlags()
    {
        // Placed shows an element without room as 0,0,0,0, which an empty one could also have; the
        // flag tells the two apart.
        std::vector<bool> out;
        for (const SLayoutSeg& seg : Concrete().GetSegList().m_Segs)
        {
            for (const SLayoutElement& e : seg.m_Elems)
                out.push_back(e.m_Placed);
        }
        return out;
    }
};

TEST_F(SLayoutRelayoutTest, TextWrapsByCharacterAtTheBoxWidth)
{
    Build("<Layout w=100><Seg a=b><a>abcdefghijklmno</a></Seg></Layout>");
    // 100 pixels hold 10 characters, so 15 split into 10 and 5.
    EXPECT_EQ(Placed(), (Lines{"abcdefghij 0,0,100,20", "klmno 0,20,50,20"}));
    EXPECT_EQ(SegRects(), (Lines{"0,0,100,40"}));
    EXPECT_EQ(RectText(m_layout->GetExtent(true)), "0,0,100,40");

    // No word boundary is looked for.
    Build("<Layout w=50><Seg a=b><a>ab cdefghijkl</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"ab cd 0,0,50,20", "efghi 0,20,50,20", "jkl 0,40,30,20"}));
}

TEST_F(SLayoutRelayoutTest, NewlinesAndEmptyTextsEndTheirLine)
{
    Build("<Layout w=100><Seg a=b><a>ab\ncd</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"ab| 0,0,20,20", "cd 0,20,20,20"}));

    // The colours differ, since neighbours of the same look may be joined into one. The empty text
    // takes no width at x 20 but ends the line, so "cd" starts at y 20.
    Build("<Layout w=100><Seg a=b><a>ab</a><a c=1,2,3></a><a c=4,5,6>cd</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"ab 0,0,20,20", " 20,0,0,20", "cd 0,20,20,20"}));

    // A line closed by a newline keeps later segments from standing beside it.
    Build("<Layout w=300><Seg sw=100><a>ab\n</a></Seg><Seg a=b><a>xy</a></Seg></Layout>");
    // The newline ends the line within its own segment; "xy" of the next one starts at x 20 in the
    // same row.
    EXPECT_EQ(Placed(), (Lines{"ab| 0,0,20,20", "xy 20,0,20,20"}));
}

TEST_F(SLayoutRelayoutTest, HorizontalAlignmentOffsetsTheLine)
{
    struct Case
    {
        const char* markup;
        const char* placed;
    };
    // Three characters leave 70 of 100 pixels: centred text starts at 35, right-aligned text at
    // 70. With sw=100 it is also 70, not the 270 that the box of 300 would give.
    const Case cases[] = {
        {"<Layout w=100><Seg tha=center><a>abc</a></Seg></Layout>", "abc 35,0,30,20"},
        {"<Layout w=100><Seg tha=right><a>abc</a></Seg></Layout>", "abc 70,0,30,20"},
        {"<Layout w=100><Seg tha=left><a>abc</a></Seg></Layout>", "abc 0,0,30,20"},
        // 101 pixels to spare: the half truncates.
        {"<Layout w=111><Seg tha=center><a>a</a></Seg></Layout>", "a 50,0,10,20"},
        // The segment width limit is the width aligned in.
        {"<Layout w=300><Seg tha=right sw=100><a>abc</a></Seg></Layout>", "abc 70,0,30,20"},
    };
    for (const Case& c : cases)
    {
        Build(c.markup);
        EXPECT_EQ(Placed(), (Lines{c.placed})) << c.markup;
    }
}

TEST_F(SLayoutRelayoutTest, VerticalAlignmentWithinTheLine)
{
    Build("<Layout w=200><Seg a=b><b t=pic pw=40 ph=40>p</b><a>xy</a><a tva=top c=1,2,3>z</a>"
          "<a tva=center c=4,5,6>w</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"p 0,0,40,40", "xy 40,20,20,20", "z 60,0,10,20", "w 70,10,10,20"}));
    std::vector<SLOElemInfo> infos;
    m_layout->GetElemInfos(infos);
    for (const SLOElemInfo& info : infos)
        EXPECT_EQ(RectText(info.m_LineRect), "0,0,80,40");
    ASSERT_EQ(m_render.CallsOf("PrepareImage").size(), 1u);
    EXPECT_EQ(m_render.CallsOf("PrepareImage")[0].text, u"p");
}

TEST_F(SLayoutRelayoutTest, FlowDecidesWhatLaterSegmentsMayUse)
{
    const std::string first = "<Seg sw=100><a>aaaaaaaaaaaaaaa</a></Seg>";
    struct Case
    {
        const char* flow;
        const char* second;
    };
    // The first segment fills two lines, 100 by 40. Only "left" and "wrap" keep the space to its
    // right closed, so "bb" goes below to y 40; with the other values it stands beside the segment
    // at x 100.
    const Case cases[] = {
        {"", "bb 100,0,20,20"},         {" f=none", "bb 100,0,20,20"},
        {" f=left", "bb 0,40,20,20"},   {" f=wrap", "bb 0,40,20,20"},
        {" f=right", "bb 100,0,20,20"}, {" f=width", "bb 100,0,20,20"},
    };
    for (const Case& c : cases)
    {
        std::string markup = "<Layout w=300>" + first;
        // The flow goes in right behind "sw=100"; each value brings its own leading blank.
        markup.insert(markup.find("sw=100") + 6, c.flow);
        markup += "<Seg a=b><a>bb</a></Seg></Layout>";
        Build(markup);
        EXPECT_EQ(Placed(), (Lines{"aaaaaaaaaa 0,0,100,20", "aaaaa 0,20,50,20", c.second}))
            << markup;
        EXPECT_EQ(SegRects()[0], "0,0,100,40") << markup;
    }
}

TEST_F(SLayoutRelayoutTest, RightFlowBlocksFromTheBoxEdge)
{
    // The first segment stands at x 100 beside a picture; flow right blocks 0..200.
    m_render.AddImage(u"img", 100, 60);
    Build("<Layout w=300><Seg a=b><b t=pic>img</b></Seg><Seg f=right><a>cccccccccc</a></Seg>"
          "<Seg a=b><a>d</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"img 0,0,100,60", "cccccccccc 100,0,100,20", "d 200,0,10,20"}));
}

TEST_F(SLayoutRelayoutTest, MarginsKeepLinesOff)
{
    Build("<Layout w=100 ml=10 mr=10 mt=5><Seg a=b><a>abc</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"abc 10,5,30,20"}));
    // The tight extent covers both side margins and the text, 10 + 30 + 10 = 50; the other one
    // takes the full width of 100, and the box adds its margins to that, 120. The height is the
    // top margin plus one line, 5 + 20.
    EXPECT_EQ(RectText(m_layout->GetExtent(true)), "0,0,50,25");
    EXPECT_EQ(RectText(m_layout->GetExtent(false)), "0,0,100,25");
    EXPECT_EQ(RectText(m_layout->GetBoxExtent()), "0,0,120,25");

    Build("<Layout w=100 ml=10 mr=10><Seg a=b><a>abcdefghijk</a></Seg></Layout>");
    // The margins are taken out of the width: 100 - 20 leaves room for 8 characters.
    EXPECT_EQ(Placed(), (Lines{"abcdefgh 10,0,80,20", "ijk 10,20,30,20"}));
}

TEST_F(SLayoutRelayoutTest, WidePicturesSqueezeOnlyAcrossTheWholeBox)
{
    m_render.AddImage(u"big", 300, 50);
    Build("<Layout w=200><Seg a=b><b t=pic>big</b></Seg></Layout>");
    // The width of 300 is squeezed to the box's 200, while the height stays 50.
    EXPECT_EQ(Placed(), (Lines{"big 0,0,200,50"}));

    // Beside "p" only 100 pixels are free. The wide picture is not squeezed into that gap but
    // moves below it to y 30, where the whole width is free.
    Build("<Layout w=200><Seg a=b><b t=pic pw=100 ph=30>p</b></Seg><Seg a=b><b t=pic>big</b></Seg>"
          "</Layout>");
    EXPECT_EQ(Placed(), (Lines{"p 0,0,100,30", "big 0,30,200,50"}));

    // Not first in its line: it starts the next one.
    Build("<Layout w=200><Seg a=b><a>ab</a><b t=pic>big</b></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"ab 0,0,20,20", "big 0,20,200,50"}));
}

TEST_F(SLayoutRelayoutTest, TextThatCannotStartInAGapMovesDown)
{
    Build("<Layout w=105><Seg a=b><b t=pic pw=100 ph=20>p</b></Seg><Seg "
          "a=b><a>ab</a></Seg></Layout>");
    // The gap of 5 pixels is narrower than one character.
    EXPECT_EQ(Placed(), (Lines{"p 0,0,100,20", "ab 0,20,20,20"}));
}

TEST_F(SLayoutRelayoutTest, DescriptionsAreNeverSplit)
{
    Build("<Layout w=100><Seg a=b><a>abcdefg</a><a sd=true d=longer>x</a></Seg></Layout>");
    // What is measured is the shown description, "longer", 60 pixels wide. The 30 pixels left
    // would hold three characters of it, but it moves down whole.
    EXPECT_EQ(Placed(), (Lines{"abcdefg 0,0,70,20", "x 0,20,60,20"}));
}

TEST_F(SLayoutRelayoutTest, EmptySegmentsTakeAnAlignedPoint)
{
    Build("<Layout w=200><Seg tha=center></Seg><Seg tha=right></Seg><Seg a=b></Seg></Layout>");
    // An empty segment still gets a place, without size: the middle of 200, the right edge, or the
    // left edge.
    EXPECT_EQ(SegRects(), (Lines{"100,0,0,0", "200,0,0,0", "0,0,0,0"}));
}

TEST_F(SLayoutRelayoutTest, EditModeKeepsExactlyOneLineEndMarker)
{
    m_layout->SetEditMode(true);
    Build("<Layout w=100><Seg a=b><a>ab\n</a></Seg></Layout>");
    // Further layouts over the same elements must not add a second marker.
    m_layout->Relayout();
    m_layout->Relayout();
    std::vector<SLOElemInfo> infos;
    ASSERT_EQ(m_layout->GetElemInfos(infos), 2u);
    EXPECT_EQ(infos[0].m_ElemType, SLOET_TEXT);
    EXPECT_EQ(infos[1].m_ElemType, SLayout::LineEndMarker);
    EXPECT_EQ(Placed()[1], "| 0,20,0,0");
    // "a", "b" and the newline count; the marker holds no unit.
    EXPECT_EQ(m_layout->GetUnitCount(), 3u);

    // Without edit mode the marker goes at the next relayout.
    m_layout->SetEditMode(false);
    m_layout->Relayout();
    // The marker is still listed after this layout, at the same place and without size.
    EXPECT_EQ(Placed(), (Lines{"ab| 0,0,20,20", "| 0,20,0,0"}));
    m_layout->SetEditMode(true);
    Build("<Layout w=100><Seg a=b><a>ab</a></Seg></Layout>");
    // Text that does not end in a newline gets no marker, even in edit mode.
    EXPECT_EQ(Placed(), (Lines{"ab 0,0,20,20"}));
}

// A relayout brings the selection back within the caret units its elements hold afterwards:
// texts cut after newlines or wrapped keep theirs, a description cut after its newlines takes
// one per piece, a picture one, a line-end marker none, elements without room theirs.
TEST_F(SLayoutRelayoutTest, RelayoutBringsTheSelectionWithinTheUnitsItLeaves)
{
    m_render.AddImage(u"big", 300, 50);
    struct Case
    {
        bool editMode;
        const char* markup;
        uint32_t units;
    };
    // The counts add up as follows: 12 + 1 + 2 + 1 = 16 for the wrapped text; three pieces of the
    // description and the picture make 4; 3 + 2 = 5 with the marker left out; and 8 although only
    // the first line finds room.
    const Case cases[] = {
        {false, "<Layout w=50><Seg a=b><a>abcdefghijkl\nmn\n</a></Seg></Layout>", 16},
        {false,
         "<Layout w=100><Seg a=b><a sd=true d=longer>x\ny\nz</a><b t=pic>big</b></Seg></Layout>",
         4},
        {true, "<Layout w=100><Seg a=b><a>ab\n</a></Seg><Seg a=b><a>cd</a></Seg></Layout>", 5},
        {false, "<Layout w=100 h=20><Seg a=b><a>ab\ncd\nef</a></Seg></Layout>", 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.markup);
        m_layout->SetEditMode(c.editMode);
        // Forty units, more than any row's markup holds, so the selection lies past the new end
        // until the layout pulls it back.
        Build("<Layout w=100><Seg a=b><a>" + std::string(40, 'w') + "</a></Seg></Layout>");
        m_layout->SetSelection(1000000, 1000000);
        m_layout->SetMarkup(c.markup);
        m_layout->Relayout();
        uint32_t anchor = 0;
        uint32_t caret = 0;
        m_layout->GetSelection(anchor, caret);
        EXPECT_EQ(m_layout->GetUnitCount(), c.units);
        EXPECT_EQ(anchor, c.units);
        EXPECT_EQ(caret, c.units);
    }
}

TEST_F(SLayoutRelayoutTest, FontsAboveSize64TakeOnlyTheirLineExtra)
{
    Build("<Layout w=100><Seg fs=100 le=7><a>ab\ncd</a></Seg></Layout>");
    // The line is 7 high, the line extra alone, while the characters keep their width of 10.
    EXPECT_EQ(Placed(), (Lines{"ab| 0,0,20,7", "cd 0,7,20,7"}));
}

TEST_F(SLayoutRelayoutTest, RelayoutGivesTheSameElementsEveryTime)
{
    const char* markup = "<Layout w=50><Seg a=b><a>abcdefgh\nijklmnopq</a><b t=pic pw=30 ph=10>p"
                         "</b><a>rst</a></Seg></Layout>";
    Build(markup);
    std::vector<SLOElemInfo> first;
    m_layout->GetElemInfos(first);
    // The first layout has cut the text into pieces, and a second one must come out the same from
    // these pieces.
    m_layout->Relayout();
    std::vector<SLOElemInfo> second;
    m_layout->GetElemInfos(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Placed(),
              (Lines{"abcde 0,0,50,20", "fgh| 0,20,30,20", "ijklm 0,40,50,20", "nopq 0,60,40,20",
                     "p 0,90,30,10", "rs 30,80,20,20", "t 0,100,10,20"}));
    Build(markup);
    std::vector<SLOElemInfo> third;
    m_layout->GetElemInfos(third);
    EXPECT_EQ(first, third);
}

TEST_F(SLayoutRelayoutTest, NegativeWidthEndsWithNothingPlaced)
{
    Build("<Layout w=100><Seg a=b><a>abc</a><b t=pic pw=5 ph=5>p</b></Seg></Layout>");
    // Set by call, because the parser turns a negative width in markup into 0.
    m_layout->SetWidth(-5);
    m_layout->Relayout();
    EXPECT_EQ(PlacedFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(RectText(m_layout->GetExtent(true)), "0,0,0,0");
}

TEST_F(SLayoutRelayoutTest, ElementsWithoutRoomStayMarkedUnplaced)
{
    Build("<Layout w=100 h=30><Seg a=b><a>abcdefghijklmnopqrstuvwxy</a></Seg></Layout>");
    // A height of 30 holds one line of 20. The other 15 characters stay together as one element
    // instead of being wrapped.
    EXPECT_EQ(PlacedFlags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Placed()[0], "abcdefghij 0,0,100,20");
    EXPECT_EQ(SegRects(), (Lines{"0,0,100,20"}));
    std::vector<SLOElemInfo> infos;
    EXPECT_EQ(m_layout->GetElemInfos(infos), 2u);
    // Units are counted whether or not they found room.
    EXPECT_EQ(m_layout->GetUnitCount(), 25u);

    // The lines that found no room are still cut after their newlines.
    Build("<Layout w=100 h=30><Seg a=b><a>ab\ncd\nef</a></Seg></Layout>");
    EXPECT_EQ(PlacedFlags(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Placed(), (Lines{"ab| 0,0,20,20", "cd| 0,0,0,0", "ef 0,0,0,0"}));
}

TEST_F(SLayoutRelayoutTest, LongTextsWrapAsShortOnesDo)
{
    // Texts from a few characters to far longer than a line, in boxes of 3 and 7 characters,
    // alone or after a two-character run of another colour: the text is cut where each line
    // is full, every piece starting a line of its own.
    for (const size_t length : {5u, 63u, 64u, 65u, 130u, 1000u})
    {
        for (const int chars : {3, 7})
        {
            for (const bool lead : {false, true})
            {
                std::string word;
                // The changing letters make a lost or doubled character visible in the pieces.
                for (size_t i = 0; i < length; ++i)
                    word += static_cast<char>('a' + i % 26);
                const std::string width = std::to_string(10 * chars);
                Build("<Layout w=" + width + "><Seg a=b>" + (lead ? "<a c=1,2,3>xy</a>" : "") +
                      "<a>" + word + "</a></Seg></Layout>");
                Lines expected;
                size_t at = 0;
                int row = 0;
                if (lead)
                {
                    expected.push_back("xy 0,0,20,20");
                    const size_t first = std::min<size_t>(chars - 2, length);
                    // The text starts beside "xy" when it goes on past that line or fits there
                    // whole. With 5 characters in a box of 7 the second part decides: 10 * (5 + 2)
                    // = 70 just fits.
                    if (first < length || 10 * (length + 2) <= static_cast<size_t>(10 * chars))
                    {
                        const std::string piece = word.substr(0, first);
                        expected.push_back(piece + " 20,0," + std::to_string(10 * piece.size()) +
                                           ",20");
                        at = first;
                    }
                    // "xy" has used row 0, so the full lines start one row lower.
                    row = 1;
                }
                // Goes on from the character where the first line stopped; the last piece may be
                // shorter than a line.
                for (; at < length; at += chars, ++row)
                {
                    const std::string piece = word.substr(at, chars);
                    expected.push_back(piece + " 0," + std::to_string(20 * row) + "," +
                                       std::to_string(10 * piece.size()) + ",20");
                }
                EXPECT_EQ(Placed(), expected)
                    << length << " in " << chars << (lead ? " after xy" : "");
            }
        }
    }
}

TEST_F(SLayoutRelayoutTest, PiecesKeepTheElementsDescriptionAndTheRestItsExactText)
{
    // A wrapped text in the UI code page (its array longer than its text) with a description,
    // and the rest left without room: each piece carries the description, and every text is
    // exactly its own units.
    Build("<Layout w=30 h=40><Seg a=b><a d=note>abcdefghij\nklm</a></Seg></Layout>");
    std::vector<SLOElemInfo> infos;
    m_layout->GetElemInfos(infos);
    // The height of 40 holds two lines, "abc" and "def". The rest is cut after its newline but not
    // at the width, so "ghij" stays whole although only three characters fit a line.
    const std::vector<std::u16string> texts = {u"abc", u"def", u"ghij\n", u"klm"};
    ASSERT_EQ(infos.size(), 4u);
    for (size_t i = 0; i < infos.size(); ++i)
    {
        EXPECT_EQ(infos[i].m_Content, SLOString(tlayout::Utf16(texts[i].c_str()).data())) << i;
        EXPECT_EQ(infos[i].m_Description, SLOString("note")) << i;
    }
    EXPECT_EQ(PlacedFlags(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(SLayoutRelayoutTest, ThirtyThousandLinesAndAWordOfSixtyThousandCharacters)
{
    // The markup's size limit allows both; each lays out in one pass over its text.
    std::string lines;
    // 60000 bytes of lines, which with the tags stay below the markup limit of 65536.
    for (int i = 0; i < 30000; ++i)
        lines += "x\n";
    Build("<Layout w=100 h=1000000><Seg a=b><a>" + lines + "y</a></Seg></Layout>");
    const SLayoutElemList& byLine = Concrete().GetSegList().m_Segs.front().m_Elems;
    ASSERT_EQ(byLine.size(), 30001u);
    EXPECT_EQ(Describe(byLine.front()), "x| 0,0,10,20");
    // 30000 lines of 20 pixels lie above the last one.
    EXPECT_EQ(Describe(byLine.back()), "y 0,600000,10,20");

    Build("<Layout w=30 h=1000000><Seg a=b><a>" + std::string(60000, 'w') + "</a></Seg></Layout>");
    const SLayoutElemList& pieces = Concrete().GetSegList().m_Segs.front().m_Elems;
    ASSERT_EQ(pieces.size(), 20000u);
    EXPECT_EQ(Describe(pieces.front()), "www 0,0,30,20");
    // 60000 / 3 = 20000 pieces, and the last starts at 19999 * 20 = 399980.
    EXPECT_EQ(Describe(pieces.back()), "www 0,399980,30,20");
    m_layout->Relayout();
    EXPECT_EQ(Concrete().GetSegList().m_Segs.front().m_Elems.size(), 20000u) << "joined again";
}

TEST_F(SLayoutRelayoutTest, HugeMarkupSizesDoNotWrapAround)
{
    // Beside "p" only 647 pixels are left, so "q" moves down. The sum of both widths, 2147485000,
    // is more than a signed 32-bit number holds.
    Build("<Layout w=2147483647><Seg a=b><b t=pic pw=2147483000 ph=10>p</b>"
          "<b t=pic pw=2000 ph=10>q</b></Seg></Layout>");
    EXPECT_EQ(Placed(), (Lines{"p 0,0,2147483000,10", "q 0,10,2000,10"}));
    EXPECT_EQ(RectText(m_layout->GetExtent(true)), "0,0,2147483000,20");
}
} // namespace

namespace
{
// Answers with the text's length, or beyond it, wherever the pixel falls.
class TOvershootingRender : public tlayout::TFixedMetricsRender
{
public:
    explicit TOvershootingRender(uint32_t beyond) : m_beyond(beyond) {}

    uint32_t GetCharAtPixel(const uint16_t* text, uint32_t start, int32_t pixel,
                            const char* fontName, uint8_t size, int32_t glyphType) override
    {
        // The call goes through to the base class, but its answer is dropped.
        TFixedMetricsRender::GetCharAtPixel(text, start, pixel, fontName, size, glyphType);
        return static_cast<uint32_t>(tlayout::ToU16(text).size()) + m_beyond;
    }

private:
    uint32_t m_beyond;
};

TEST(SLayoutWrapTest, AnAnswerAtOrPastTheEndStillShrinksTheSplit)
{
    tlayout::ScopedCodePage codePage{"gbk"};
    for (uint32_t beyond : {0u, 3u})
    {
        TOvershootingRender render(beyond);
        // Declared after the render, so it is destroyed first; it was given only the render's
        // address.
        std::unique_ptr<ILayout> layout{SLayout::Create(&render)};
        // The text needs 60 pixels in a box of 30, yet for six characters the render answers 6 or
        // 9. A split taken at that answer would cut nothing off, so the layout has to shorten the
        // piece by itself to get on.
        layout->SetMarkup("<Layout w=30><Seg a=b><a>abcdef</a></Seg></Layout>");
        layout->Relayout();
        std::vector<std::string> placed;
        for (const SLayoutElement& e :
             static_cast<SLayout&>(*layout).GetSegList().m_Segs.front().m_Elems)
            placed.push_back(TLayoutFixture::Describe(e));
        // Both answers lead to the same pieces: none is wider than the box, and no character is
        // lost.
        EXPECT_EQ(placed,
                  (Lines{"abc 0,0,30,20", "d 0,20,10,20", "e 10,20,10,20", "f 20,20,10,20"}))
            << beyond;
    }
}
} // namespace
