/*
 * Checks what SLayout sends to the renderer when it draws, and what it answers when asked for the
 * unit or element at a point. A test builds markup through Ready, sets state such as selection,
 * mask, clip or draw limit on the layout, calls DrawAt, and compares the recorded calls, in order,
 * as short strings from Drawn. Style values are read from the recorded calls themselves. Fixed
 * character sizes make each expected rectangle plain arithmetic: "abc" is 30 wide, and the next
 * element on its line starts at x 30.
 */
#include "ui/gameui/layout/SLayout.h"

#include "tests/ui/gameui/layout/TLayoutFixture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

// Drawing and picking of a layout measured and drawn by the fixed-metrics renderer (every
// character 10 wide and 20 high).
namespace
{
using tlayout::TFixedMetricsRender;
using tlayout::TLayoutFixture;
using tlayout::TRenderCall;
using Lines = std::vector<std::string>;

// One colour for the whole rectangle, with channels from 0 to 1, so markup such as c=255,0,0 is
// compared with Colours(1, 0, 0).
SLOColourRect Colours(float r, float g, float b, float a = 1.0f)
{
    SLOColourRect colours;
    colours.SetAll(SLOColour{r, g, b, a});
    return colours;
}

class SLayoutDrawTest : public TLayoutFixture
{
protected:
    // The sizes matter to the expectations: "pic" takes 40 by 20 in the line, while the 4 by 4
    // "brush" is stretched to the rectangle of the selected part.
    void SetUp() override
    {
        m_render.AddImage(u"pic", 40, 20);
        m_render.AddImage(u"brush", 4, 4);
    }

    /// Builds `markup`, then forgets what measuring called.
    void Ready(const std::string& markup)
    {
        Build(markup);
        m_render.ClearCalls();
    }

    /// The drawing calls: "T text x,y,w,h" for texts, "I name x,y,w,h" for images,
    /// "C x,y" for the caret.
    std::vector<std::string> Drawn() const
    {
        // Calls of other kinds, such as measuring, are left out, so a test that cares about those
        // must look at CallsOf or Calls.
        std::vector<std::string> out;
        for (const TRenderCall& call : m_render.Calls())
        {
            if (call.op == "DrawText")
                out.push_back("T " + Ascii(call.text) + " " + RectText(call.rect));
            else if (call.op == "DrawImage")
                out.push_back("I " + Ascii(call.text) + " " + RectText(call.rect));
            else if (call.op == "DrawCaret")
                out.push_back("C " + std::to_string(call.x) + "," + std::to_string(call.y));
        }
        return out;
    }

    static std::string Ascii(const std::u16string& text)
    {
        std::string out;
        // A newline, code 10, stays in the drawn text and shows as "|". Other units are narrowed
        // to char, so this suits ASCII content only.
        for (char16_t c : text)
            out += c == 10 ? '|' : static_cast<char>(c);
        return out;
    }

    void DrawAt(int32_t x, int32_t y, float alpha = 1.0f)
    {
        // Earlier calls are dropped, so that Drawn describes just this one draw. The constants
        // 0.25 and 1.5 come back as the recorded calls' reserved and scale values.
        m_render.ClearCalls();
        m_layout->Draw(x, y, 0.25f, 1.5f, alpha);
    }
};

TEST_F(SLayoutDrawTest, BelowTheAlphaThresholdNothingIsDrawnNotEvenTheCaret)
{
    m_layout->ShowCaret(true);
    // SetMarkup is used directly because Ready would lay the text out; here the layout must still
    // be dirty when Draw is called.
    m_layout->SetMarkup("<Layout w=100><Seg a=b><a>abc</a></Seg></Layout>");
    m_layout->Draw(0, 0, 0.0f, 1.0f, 0.04f);
    EXPECT_TRUE(m_render.Calls().empty()) << "not even the relayout measures";

    // The threshold itself is drawn: 0.05 passes where 0.04 did not.
    m_layout->Draw(0, 0, 0.0f, 1.0f, 0.05f);
    EXPECT_EQ(Drawn(), (Lines{"T abc 0,0,30,20", "C 0,0"}))
        << "a dirty layout is placed before it is drawn";
}

TEST_F(SLayoutDrawTest, ElementsAreDrawnAtTheOriginWithTheirOwnStyle)
{
    Ready("<Layout w=200><Seg a=b><a c=255,0,0 ul=true fs=12 fgt=bordered ff=Sans>ab</a>"
          "<b t=pic c=0,0,255>pic</b></Seg></Layout>");
    m_layout->SetTextDrawParam(7);
    m_layout->SetClipRect(SLORect{1, 2, 300, 400});
    DrawAt(5, 7, 0.5f);
    // The origin (5, 7) is added to the placed rectangles. The text is 2 * 10 wide, so the picture
    // starts at 5 + 20 = 25.
    EXPECT_EQ(Drawn(), (Lines{"T ab 5,7,20,20", "I pic 25,7,40,20"}));
    const std::vector<TRenderCall> texts = m_render.CallsOf("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    const TRenderCall& text = texts[0];
    EXPECT_EQ(text.font, "Sans");
    EXPECT_EQ(text.size, 12);
    EXPECT_EQ(text.glyphType, 2);
    EXPECT_TRUE(text.underline);
    EXPECT_EQ(text.drawParam, 7);
    EXPECT_TRUE(text.colours == Colours(1, 0, 0));
    EXPECT_EQ(RectText(text.clip), "1,2,300,400");
    EXPECT_EQ(text.alpha, 0.5f);
    EXPECT_EQ(text.reserved, 0.25f);
    EXPECT_EQ(text.scale, 1.5f);
    const TRenderCall image = m_render.CallsOf("DrawImage")[0];
    EXPECT_TRUE(image.colours == Colours(0, 0, 1));
    EXPECT_EQ(RectText(image.clip), "1,2,300,400");
    EXPECT_EQ(image.alpha, 0.5f);
    EXPECT_EQ(image.reserved, 0.25f);
    EXPECT_EQ(image.scale, 1.5f);
}

TEST_F(SLayoutDrawTest, TheDrawLimitCountsTextUnitsOnly)
{
    Ready("<Layout w=300><Seg a=b><a>abc</a><b t=pic>pic</b><a c=1,2,3>defg</a>"
          "<a sd=true d=desc c=4,5,6>x</a></Seg></Layout>");
    m_layout->ShowCaret(true);
    struct Case
    {
        uint32_t limit;
        Lines drawn;
    };
    // The picture costs nothing, while a description costs the characters it shows. With limit 9,
    // "abc" and "defg" use 7 and the remaining 2 show "de" of "desc". The caret is drawn even at
    // limit 0.
    const Case cases[] = {
        {0, {"C 0,0"}},
        {2, {"T ab 0,0,20,20", "C 0,0"}},
        // The limit is reached with the first text: the picture after it waits.
        {3, {"T abc 0,0,30,20", "C 0,0"}},
        {5, {"T abc 0,0,30,20", "I pic 30,0,40,20", "T de 70,0,20,20", "C 0,0"}},
        {9,
         {"T abc 0,0,30,20", "I pic 30,0,40,20", "T defg 70,0,40,20", "T de 110,0,20,20", "C 0,0"}},
        {0xFFFFFFFF,
         {"T abc 0,0,30,20", "I pic 30,0,40,20", "T defg 70,0,40,20", "T desc 110,0,40,20",
          "C 0,0"}},
    };
    for (const Case& c : cases)
    {
        m_layout->SetDrawLimit(c.limit);
        DrawAt(0, 0);
        EXPECT_EQ(Drawn(), c.drawn) << c.limit;
    }
    // A cut text is measured anew.
    m_layout->SetDrawLimit(5);
    DrawAt(0, 0);
    const std::vector<TRenderCall> widths = m_render.CallsOf("GetTextWidth");
    // With limit 5 "abc" is drawn whole from its stored rectangle, and just the shortened "de"
    // needs a new width.
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0].text, u"de");
}

TEST_F(SLayoutDrawTest, TheClipFlagSkipsLinesNotWhollyInView)
{
    for (const bool flag : {true, false})
    {
        Ready(std::string("<Layout w=100 mt=70") + (flag ? " cfl=true" : "") +
              "><Seg a=b><a>ab\ncd</a></Seg></Layout>");
        // The top margin of 70 puts the lines at 70 to 90 and 90 to 110, so the second one crosses
        // the lower edge of this clip at 100.
        m_layout->SetClipRect(SLORect{0, 0, 100, 100});
        DrawAt(0, 0);
        const Lines both{"T ab| 0,70,20,20", "T cd 0,90,20,20"};
        EXPECT_EQ(Drawn(), flag ? Lines{both[0]} : both) << "the line 90 to 110 is left out";
        // Moved up by the origin both lines are in view.
        DrawAt(0, -20);
        EXPECT_EQ(Drawn(), (Lines{"T ab| 0,50,20,20", "T cd 0,70,20,20"})) << flag;
        // Now the lines lie at -10 to 10 and 10 to 30, so with the flag it is the first one that
        // goes. The view test must therefore use positions after the origin is added.
        DrawAt(0, -80);
        EXPECT_EQ(Drawn().size(), flag ? 1u : 2u) << "the line -10 to 10 is left out";
        EXPECT_EQ(Drawn().back(), "T cd 0,10,20,20");
    }
}

TEST_F(SLayoutDrawTest, MaskModesReplaceTheDrawnUnitsOnly)
{
    Ready("<Layout w=300><Seg a=b><a>abcdef</a><a c=1,2,3>ghi</a></Seg></Layout>");
    m_layout->SetMaskChar(u'*');
    struct Case
    {
        int32_t mode;
        int32_t reveal;
        Lines drawn;
    };
    // Index 2 reveals "c" in the first element and "i" in the second. Index 5 exists only in
    // "abcdef", so "ghi" is fully masked, and 9 or -1 reveals nothing. Normal mode ignores the
    // index.
    const Case cases[] = {
        {SLOMTT_NORMAL, 2, {"T abcdef 0,0,60,20", "T ghi 60,0,30,20"}},
        {SLOMTT_ALLMARK, 2, {"T ****** 0,0,60,20", "T *** 60,0,30,20"}},
        // The reveal index counts within each element's text.
        {SLOMTT_SUBMARK, 2, {"T **c*** 0,0,60,20", "T **i 60,0,30,20"}},
        {SLOMTT_SUBMARK, 5, {"T *****f 0,0,60,20", "T *** 60,0,30,20"}},
        {SLOMTT_SUBMARK, 9, {"T ****** 0,0,60,20", "T *** 60,0,30,20"}},
        {SLOMTT_SUBMARK, -1, {"T ****** 0,0,60,20", "T *** 60,0,30,20"}},
    };
    for (const Case& c : cases)
    {
        m_layout->SetMaskMode(c.mode);
        m_layout->SetRevealIndex(c.reveal);
        DrawAt(0, 0);
        EXPECT_EQ(Drawn(), c.drawn) << c.mode << " " << c.reveal;
    }
    std::vector<SLOElemInfo> infos;
    m_layout->GetElemInfos(infos);
    // Masking applies at drawing time; the stored content must still be readable in full.
    EXPECT_EQ(Ascii(tlayout::ToU16(infos[0].m_Content.At(0))), "abcdef");
}

TEST_F(SLayoutDrawTest, ASelectedRangeIsDrawnInThreePiecesOverTheBrush)
{
    Ready("<Layout w=300 cfl=true><Seg a=b><a c=255,0,0>abcdef</a></Seg></Layout>");
    m_layout->SetSelectionBrush(SLOString("brush"));
    m_layout->SetSelectionColours(Colours(0, 1, 0));
    m_layout->SetClipRect(SLORect{0, 0, 300, 5});
    // Neither the draw limit nor the clip flag applies to a selection.
    m_layout->SetDrawLimit(0);
    // The anchor lies behind the caret. The range is ordered before use and its end is exclusive,
    // so 4 and 2 select units 2 and 3, "cd".
    m_layout->SetSelection(4, 2);
    DrawAt(5, 7);
    // The brush comes before the selected text because later calls paint over earlier ones. It
    // starts at 5 + 2 * 10 = 25.
    EXPECT_EQ(Drawn(), (Lines{"T ab 5,7,20,20", "I brush 25,7,20,20", "T cd 25,7,20,20",
                              "T ef 45,7,20,20"}));
    const std::vector<TRenderCall> texts = m_render.CallsOf("DrawText");
    for (const TRenderCall& text : texts)
    {
        EXPECT_TRUE(text.colours == Colours(1, 0, 0)) << Ascii(text.text);
        // DrawAt passes 0.25, but the pieces of a selected text, and the brush below, are drawn
        // with 0.
        EXPECT_EQ(text.reserved, 0.0f);
    }
    const TRenderCall brush = m_render.CallsOf("DrawImage")[0];
    EXPECT_TRUE(brush.colours == Colours(0, 1, 0));
    EXPECT_EQ(brush.reserved, 0.0f);

    struct Case
    {
        uint32_t anchor;
        uint32_t caret;
        Lines drawn;
    };
    // An empty piece before or after the selection produces no call at all. The end 9 is cut to
    // the 6 units of the text, giving a brush 60 wide.
    const Case cases[] = {
        {0, 2, {"I brush 5,7,20,20", "T ab 5,7,20,20", "T cdef 25,7,40,20"}},
        {4, 6, {"T abcd 5,7,40,20", "I brush 45,7,20,20", "T ef 45,7,20,20"}},
        {0, 9, {"I brush 5,7,60,20", "T abcdef 5,7,60,20"}},
    };
    for (const Case& c : cases)
    {
        m_layout->SetSelection(c.anchor, c.caret);
        DrawAt(5, 7);
        EXPECT_EQ(Drawn(), c.drawn) << c.anchor << ".." << c.caret;
    }

    // Masked in either mode, the reveal index left aside.
    m_layout->SetMaskChar(u'#');
    m_layout->SetMaskMode(SLOMTT_SUBMARK);
    m_layout->SetRevealIndex(2);
    m_layout->SetSelection(2, 4);
    DrawAt(0, 0);
    // Without the mask the pieces would be "ab", "cd" and "ef"; reveal index 2 would show "c" if
    // it were honoured here.
    EXPECT_EQ(Drawn(), (Lines{"T ## 0,0,20,20", "I brush 20,0,20,20", "T ## 20,0,20,20",
                              "T ## 40,0,20,20"}));
}

TEST_F(SLayoutDrawTest, ASelectionAcrossAPictureAndADescription)
{
    Ready("<Layout w=300><Seg a=b><a>abc</a><b t=pic c=0,0,255>pic</b><a c=1,2,3>defg</a>"
          "<a sd=true d=desc c=4,5,6>x</a><b t=pic>pic</b></Seg></Layout>");
    m_layout->SetSelectionBrush(SLOString("brush"));
    m_layout->SetSelectionColours(Colours(0, 1, 0));
    // Units: abc 0-2, the picture 3, defg 4-7, the description 8, the last picture 9.
    m_layout->SetSelection(2, 9);
    DrawAt(0, 0);
    // The order differs by kind: the brush goes under a selected text but over a selected picture
    // or description.
    EXPECT_EQ(Drawn(),
              (Lines{"T ab 0,0,20,20", "I brush 20,0,10,20", "T c 20,0,10,20", "I pic 30,0,40,20",
                     "I brush 30,0,40,20", "I brush 70,0,40,20", "T defg 70,0,40,20",
                     "T desc 110,0,40,20", "I brush 110,0,40,20", "I pic 150,0,40,20"}));
    const std::vector<TRenderCall> images = m_render.CallsOf("DrawImage");
    // Four brush calls and two pictures. The count must hold before the indices below are used: 1
    // is the selected picture and 5, the last call, the unselected one.
    ASSERT_EQ(images.size(), 6u);
    EXPECT_TRUE(images[1].colours == Colours(0, 1, 0)) << "a selected picture";
    EXPECT_TRUE(images[5].colours == Colours(1, 1, 1)) << "an unselected picture";
}

TEST_F(SLayoutDrawTest, TheCaretTakesTheTextColoursAndItsOwnAlpha)
{
    Ready("<Layout w=100><Seg a=b><a>abc</a></Seg></Layout>");
    m_layout->ShowCaret(true);
    m_layout->SetTextColours(Colours(0, 0, 1));
    m_layout->SetCaretAlpha(0.5f);
    m_layout->SetCaretFontSize(14);
    m_layout->SetClipRect(SLORect{0, 0, 50, 60});
    DrawAt(3, 4, 0.8f);
    const std::vector<TRenderCall> carets = m_render.CallsOf("DrawCaret");
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0].x, 3);
    EXPECT_EQ(carets[0].y, 4);
    EXPECT_TRUE(carets[0].colours == Colours(0, 0, 1));
    // The caret keeps its own 0.5 although the draw was called with 0.8; the text takes the 0.8,
    // as checked last.
    EXPECT_EQ(carets[0].alpha, 0.5f);
    EXPECT_EQ(carets[0].size, 14);
    EXPECT_EQ(carets[0].scale, 1.5f);
    EXPECT_EQ(RectText(carets[0].clip), "0,0,50,60");
    EXPECT_EQ(m_render.CallsOf("DrawText")[0].alpha, 0.8f);
}

TEST_F(SLayoutDrawTest, TheUnitAtAPoint)
{
    Ready("<Layout w=300><Seg a=b><b t=pic>pic</b><a>xyz</a><a c=1,2,3>q</a>"
          "<a sd=true d=desc c=4,5,6>d</a></Seg></Layout>");
    // The picture 0..40, "xyz" 40..70, "q" 70..80, the description 80..120; all 20 high.
    struct Case
    {
        int32_t x;
        int32_t y;
        uint32_t unit;
    };
    // The units are the picture 0, "xyz" 1 to 3, "q" 4 and the description 5. A picture or
    // description answers itself in its left half and the next unit from the middle on: 19 gives
    // 0, 20 gives 1. A character answers itself over its whole width. A point outside answers 6,
    // the number of units.
    const Case cases[] = {
        {0, 0, 0},   {19, 5, 0}, {20, 5, 1}, {40, 19, 1}, {41, 5, 1},  {49, 5, 1},
        {50, 5, 2},  {69, 5, 3}, {75, 5, 4}, {99, 5, 5},  {100, 5, 6}, {120, 5, 6},
        {121, 5, 6}, {5, 20, 6}, {5, -1, 6}, {-1, 5, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_layout->GetUnitAtPoint(c.x, c.y), c.unit) << c.x << "," << c.y;

    // Right of the last character (on the right edge itself): that character.
    Ready("<Layout w=300><Seg a=b><a>abc</a></Seg></Layout>");
    // The edge at 30 still belongs to "c", so the answer is 2 and not the unit count 3. Ready
    // cleared the earlier calls, so the three glyph queries are one for each character.
    EXPECT_EQ(m_layout->GetUnitAtPoint(30, 5), 2u);
    EXPECT_EQ(m_render.CallsOf("GetGlyphRect").size(), 3u) << "advances added up unmasked";
}

TEST_F(SLayoutDrawTest, AnEmptyTextAtAPointAnswersItsOwnStart)
{
    // An empty text ends its line: it stands alone at (0, 0) with no width.
    Ready("<Layout w=300><Seg a=b><a c=1,2,3></a><a>ab</a></Seg></Layout>");
    EXPECT_EQ(m_layout->GetUnitAtPoint(0, 5), 0u);
    // The empty text pushed "ab" to the second line, 20 to 40, yet adds no unit: x 15 is within
    // "b", which is unit 1.
    EXPECT_EQ(m_layout->GetUnitAtPoint(15, 25), 1u);
}

TEST_F(SLayoutDrawTest, TheElementStrictlyAroundAPoint)
{
    Ready("<Layout w=300><Seg a=b><a>abc</a><b t=pic gt=c1 id0=77>pic</b></Seg></Layout>");
    SLOElemInfo info;
    info.SetContent("unchanged");
    const SLOElemInfo before = info;
    // The points lie on the picture's left, right, top and bottom edges; x 30 is also the right
    // edge of "abc", and neither element claims it. A miss must leave the caller's record
    // untouched.
    for (const auto& edge : {std::pair<int32_t, int32_t>{30, 10}, {70, 10}, {50, 0}, {50, 20}})
    {
        EXPECT_FALSE(m_layout->GetElemInfoAt(edge.first, edge.second, info))
            << edge.first << "," << edge.second;
        EXPECT_TRUE(info == before);
    }
    ASSERT_TRUE(m_layout->GetElemInfoAt(31, 1, info));
    EXPECT_EQ(info.m_ElemType, SLOET_IMAGE);
    EXPECT_EQ(info.GetGameObjIdByIdx(0), 77u);
    EXPECT_EQ(RectText(info.m_Rect), "30,0,40,20");
    EXPECT_EQ(Ascii(tlayout::ToU16(info.m_Content.At(0))), "pic");
    ASSERT_TRUE(m_layout->GetElemInfoAt(29, 19, info));
    EXPECT_EQ(Ascii(tlayout::ToU16(info.m_Content.At(0))), "abc");
}

TEST_F(SLayoutDrawTest, ElementsWithoutRoomAreNeitherDrawnNorFound)
{
    Ready("<Layout w=100><Seg a=b><a>abc</a><b t=pic>pic</b></Seg></Layout>");
    // Nothing fits a negative width: both keep the rectangles of the last placing.
    m_layout->SetWidth(-5);
    // The old rectangles still cover (5, 5), so drawing and picking have to go by whether an
    // element was placed, not by its rectangle alone.
    m_layout->Relayout();
    m_layout->ShowCaret(true);
    DrawAt(0, 0);
    EXPECT_EQ(Drawn(), (Lines{"C 0,0"}));
    m_layout->SetSelection(0, 4);
    DrawAt(0, 0);
    int32_t caretX = 0;
    int32_t caretY = 0;
    m_layout->GetCaretPos(caretX, caretY);
    // The caret's place is read back from the layout, since the point is that the selected but
    // unplaced elements add neither text nor brush.
    EXPECT_EQ(Drawn(), (Lines{"C " + std::to_string(caretX) + "," + std::to_string(caretY)}));
    EXPECT_EQ(m_layout->GetUnitAtPoint(5, 5), 4u) << "their units still count";
    SLOElemInfo info;
    EXPECT_FALSE(m_layout->GetElemInfoAt(5, 5, info));

    // A text cut by the box's height: only its placed part draws.
    Ready("<Layout w=100 h=30><Seg a=b><a>abcdefghijklmnopqrstuvwxy</a><a c=1,2,3>z</a>"
          "</Seg></Layout>");
    m_layout->ShowCaret(false);
    m_layout->SetSelection(0, 0);
    DrawAt(0, 0);
    // Ten characters fill the width of 100. A second line would end at 40, beyond the height of
    // 30, so the rest of the text and "z" are not drawn.
    EXPECT_EQ(Drawn(), (Lines{"T abcdefghij 0,0,100,20"}));
    // The point is below the one placed line, so the answer is the full count: 25 letters plus
    // "z", drawn or not.
    EXPECT_EQ(m_layout->GetUnitAtPoint(5, 25), 26u);
}
} // namespace
