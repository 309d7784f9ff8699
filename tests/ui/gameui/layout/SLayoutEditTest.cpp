#include "ui/gameui/layout/SLayout.h"

#include "tests/ui/gameui/layout/TLayoutFixture.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// The caret, the selection and editing of a layout measured by the fixed-metrics renderer
// (every character 10 wide and 20 high).
namespace
{
using tlayout::TLayoutFixture;
using Lines = std::vector<std::string>;
using Pair = std::pair<uint32_t, uint32_t>;

// Two lines of 10 and 4 units: "abcdefghi" with its newline, then "wxyz".
constexpr const char* TWO_LINES = "<Layout w=300><Seg a=b><a>abcdefghi\nwxyz</a></Seg></Layout>";

class SLayoutEditTest : public TLayoutFixture
{
protected:
    void SetUp() override { m_render.AddImage(u"pic", 40, 20); }

    Pair Selection()
    {
        Pair out;
        m_layout->GetSelection(out.first, out.second);
        return out;
    }

    std::string CaretPos()
    {
        int32_t x = 0;
        int32_t y = 0;
        m_layout->GetCaretPos(x, y);
        return std::to_string(x) + "," + std::to_string(y);
    }

    /// The contents of the elements in order (a newline written as "|").
    Lines Contents()
    {
        Lines out;
        for (const SLayoutSeg& seg : Concrete().GetSegList().m_Segs)
        {
            for (const SLayoutElement& e : seg.m_Elems)
            {
                const std::string described = Describe(e);
                out.push_back(described.substr(0, described.rfind(' ')));
            }
        }
        return out;
    }

    static SLOElemInfo Text(const char* content)
    {
        SLOElemInfo info;
        info.SetContent(content);
        return info;
    }

    static SLOElemInfo Picture()
    {
        SLOElemInfo info;
        info.SetElemType(SLOET_IMAGE);
        info.SetContent("pic");
        return info;
    }
};

TEST_F(SLayoutEditTest, TheSelectionIsClampedAndTheCaretFollowsItsElement)
{
    Build("<Layout w=300><Seg a=b><a>abc</a></Seg></Layout>");
    m_layout->SetSelection(1, 9);
    EXPECT_EQ(Selection(), (Pair{1, 3}));
    EXPECT_EQ(CaretPos(), "30,0") << "after the last unit: the right edge";
    m_layout->SetSelection(2, 2);
    EXPECT_EQ(CaretPos(), "20,0");

    Build("<Layout w=300><Seg a=b><a>ab</a><a c=1,2,3 fs=12 ff=Mono fgt=bordered>cd\n</a>"
          "<a c=4,5,6 fs=14>ef</a></Seg></Layout>");
    m_layout->SetSelection(3, 3);
    EXPECT_EQ(CaretPos(), "30,0");
    EXPECT_EQ(m_layout->GetCaretFontSize(), 12);
    EXPECT_EQ(std::string(m_layout->GetCaretFontName()), "Mono");
    EXPECT_EQ(m_layout->GetCaretGlyphType(), 2);
    m_layout->SetSelection(6, 6);
    EXPECT_EQ(CaretPos(), "10,20");
    EXPECT_EQ(m_layout->GetCaretFontSize(), 14);
    EXPECT_EQ(std::string(m_layout->GetCaretFontName()), "");

    // GetUnitPos walks the same way without moving the caret.
    int32_t x = 0;
    int32_t y = 0;
    m_layout->GetUnitPos(1, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(CaretPos(), "10,20");
    EXPECT_EQ(m_layout->GetCaretFontSize(), 14);
}

TEST_F(SLayoutEditTest, MaskedTextPlacesTheCaretByTheMaskCharacter)
{
    // A mask character of code point 5 measures 0 wide with the fixed metrics.
    Build("<Layout w=300><Seg a=b><a>abc</a><a c=1,2,3>de</a></Seg></Layout>");
    m_layout->SetMaskChar(5);
    m_layout->SetMaskMode(SLOMTT_ALLMARK);
    // Inside an element from its own left edge; past the last one, from that one's edge.
    const std::pair<uint32_t, const char*> zeroWide[] = {{2, "0,0"}, {4, "30,0"}, {5, "30,0"}};
    for (const auto& c : zeroWide)
    {
        m_layout->SetSelection(c.first, c.first);
        EXPECT_EQ(CaretPos(), c.second) << c.first;
    }
    m_layout->SetMaskChar(u'*');
    m_layout->SetSelection(4, 4);
    EXPECT_EQ(CaretPos(), "40,0");
    m_layout->SetSelection(5, 5);
    EXPECT_EQ(CaretPos(), "50,0");
}

TEST_F(SLayoutEditTest, LineEndMarkersCountOnlyWhereElementsAreWalked)
{
    m_layout->SetEditMode(true);
    Build("<Layout w=300><Seg a=b><a>ab\n</a></Seg></Layout>");
    EXPECT_EQ(m_layout->GetUnitCount(), 3u);
    m_layout->SetSelection(3, 3);
    EXPECT_EQ(CaretPos(), "0,20") << "the marker puts the caret at the start of its line";
    // Down from the text: the marker counts one unit.
    m_layout->SetSelection(1, 1);
    m_layout->MoveCaretDown(false);
    EXPECT_EQ(Selection(), (Pair{3, 3}));
}

TEST_F(SLayoutEditTest, UpAndDownMoveByElement)
{
    Build(TWO_LINES);
    ASSERT_EQ(Contents(), (Lines{"abcdefghi|", "wxyz"}));
    struct Case
    {
        uint32_t from;
        bool down;
        uint32_t to;
    };
    const Case cases[] = {
        {7, true, 14},  {2, true, 12},  {0, true, 10},  {12, false, 2},
        {13, false, 3}, {14, false, 4}, {11, true, 11}, {5, false, 5},
    };
    for (const Case& c : cases)
    {
        m_layout->SetSelection(c.from, c.from);
        if (c.down)
            m_layout->MoveCaretDown(false);
        else
            m_layout->MoveCaretUp(false);
        EXPECT_EQ(Selection(), (Pair{c.to, c.to})) << c.from << (c.down ? " down" : " up");
    }

    // Up in the first element collapses the selection and keeps the caret; extending keeps
    // the anchor.
    m_layout->SetSelection(1, 4);
    m_layout->MoveCaretUp(true);
    EXPECT_EQ(Selection(), (Pair{4, 4}));
    m_layout->SetSelection(1, 4);
    m_layout->MoveCaretDown(true);
    EXPECT_EQ(Selection(), (Pair{1, 14}));
    m_layout->SetSelection(1, 13);
    m_layout->MoveCaretUp(true);
    EXPECT_EQ(Selection(), (Pair{1, 3}));

    // Down into a line that ends with a newline stops before it.
    Build("<Layout w=300><Seg a=b><a>abcdefghi\nwx\nyz</a></Seg></Layout>");
    m_layout->SetSelection(7, 7);
    m_layout->MoveCaretDown(false);
    EXPECT_EQ(Selection(), (Pair{12, 12}));
}

TEST_F(SLayoutEditTest, ToTheEndOfTheElement)
{
    Build(TWO_LINES);
    m_layout->SetSelection(3, 3);
    m_layout->MoveCaretToElemEnd(false);
    EXPECT_EQ(Selection(), (Pair{9, 9})) << "before the newline";
    EXPECT_EQ(CaretPos(), "90,0");

    m_layout->SetSelection(11, 11);
    m_layout->MoveCaretToElemEnd(true);
    EXPECT_EQ(Selection(), (Pair{11, 14}));
    EXPECT_EQ(CaretPos(), "40,20") << "the element's right edge";

    // Past the last unit no element holds the caret: nothing moves.
    m_layout->SetSelection(14, 14);
    m_layout->MoveCaretToElemEnd(false);
    EXPECT_EQ(Selection(), (Pair{14, 14}));
}

TEST_F(SLayoutEditTest, ThePointPutsTheCaretOnTheLineUnderIt)
{
    Build(TWO_LINES);
    struct Case
    {
        int32_t x;
        int32_t y;
        uint32_t caret;
    };
    const Case cases[] = {
        {-50, 5, 0},               // left of all text: the start of the line
        {-50, 25, 10},             // the same on the second line
        {4, 5, 0},                 // half of "a" not passed
        {5, 5, 1},                 // past half of "a"
        {14, 5, 1},    {15, 5, 2}, // past half of "b"
        {500, 5, 9},               // right of a line ending with a newline: before it
        {500, 25, 14},             // right of the last line: its end
        {14, 500, 11},             // below all lines: on the last line
        {14, -9, 1},               // above: on the first line
    };
    for (const Case& c : cases)
    {
        m_layout->SetSelection(0, 0);
        m_layout->SetCaretAtPoint(c.x, c.y, false);
        EXPECT_EQ(Selection(), (Pair{c.caret, c.caret})) << c.x << "," << c.y;
    }
    m_layout->SetSelection(3, 3);
    m_layout->SetCaretAtPoint(16, 25, true);
    EXPECT_EQ(Selection(), (Pair{3, 12}));
}

TEST_F(SLayoutEditTest, ThePointOnAPictureOrAMaskedText)
{
    Build("<Layout w=300><Seg a=b><b t=pic>pic</b><a>ab</a></Seg></Layout>");
    struct Case
    {
        int32_t x;
        uint32_t caret;
    };
    for (const Case& c : {Case{20, 0}, Case{21, 1}, Case{44, 1}, Case{46, 2}})
    {
        m_layout->SetCaretAtPoint(c.x, 5, false);
        EXPECT_EQ(Selection(), (Pair{c.caret, c.caret})) << c.x;
    }
    // Masked by a zero-width character every unit's half is passed at once.
    m_layout->SetMaskChar(5);
    m_layout->SetMaskMode(SLOMTT_ALLMARK);
    m_layout->SetCaretAtPoint(41, 5, false);
    EXPECT_EQ(Selection(), (Pair{3, 3}));
    m_layout->SetMaskChar(u'*');
    m_layout->SetCaretAtPoint(46, 5, false);
    EXPECT_EQ(Selection(), (Pair{2, 2}));
}

TEST_F(SLayoutEditTest, DeletingASelectionAcrossAPicture)
{
    Build("<Layout w=300><Seg a=b><a>abc</a><b t=pic>pic</b><a c=1,2,3>defg</a></Seg></Layout>");
    // "c", the picture, "de".
    m_layout->SetSelection(6, 2);
    m_layout->DeleteSelection();
    EXPECT_EQ(Contents(), (Lines{"ab", "fg"}));
    EXPECT_EQ(Selection(), (Pair{2, 2}));
    EXPECT_EQ(Placed()[1], "fg 20,0,20,20") << "laid out again";
    EXPECT_EQ(CaretPos(), "20,0");

    // Nothing selected: nothing happens.
    m_layout->DeleteSelection();
    EXPECT_EQ(Contents(), (Lines{"ab", "fg"}));
}

TEST_F(SLayoutEditTest, AStaleSelectionIsCutToTheText)
{
    Build("<Layout w=300><Seg a=b><a>abcdef</a></Seg></Layout>");
    m_layout->SetSelection(4, 6);
    m_layout->SetMarkup("<Layout w=300><Seg a=b><a>abc</a></Seg></Layout>");
    m_layout->DeleteSelection();
    EXPECT_EQ(Contents(), (Lines{"abc"}));
    EXPECT_EQ(Selection(), (Pair{3, 3}));
}

TEST_F(SLayoutEditTest, InsertingAtTheCaret)
{
    const char* abcd = "<Layout w=300><Seg a=b><a>abcd</a></Seg></Layout>";
    Build(abcd);
    m_layout->SetSelection(2, 2);
    m_layout->InsertElemInfo(Picture());
    EXPECT_EQ(Contents(), (Lines{"ab", "pic", "cd"}));
    EXPECT_EQ(Selection(), (Pair{3, 3}));

    Build(abcd);
    m_layout->SetSelection(2, 2);
    m_layout->InsertElemInfo(Text("x"));
    EXPECT_EQ(Contents(), (Lines{"abxcd"}));
    EXPECT_EQ(Selection(), (Pair{3, 3}));

    // Before and after an element that cannot take the text.
    Build("<Layout w=300><Seg a=b><a c=1,2,3>ab</a></Seg></Layout>");
    m_layout->SetSelection(0, 0);
    m_layout->InsertElemInfo(Text("x"));
    m_layout->SetSelection(3, 3);
    m_layout->InsertElemInfo(Text("y"));
    EXPECT_EQ(Contents(), (Lines{"x", "ab", "y"}));

    // At the boundary the next element takes it when the one before cannot.
    Build("<Layout w=300><Seg a=b><a c=1,2,3>ab</a><a>cd</a></Seg></Layout>");
    m_layout->SetSelection(2, 2);
    m_layout->InsertElemInfo(Text("x"));
    EXPECT_EQ(Contents(), (Lines{"ab", "xcd"}));
    EXPECT_EQ(Selection(), (Pair{3, 3}));

    // A selection is replaced.
    Build(abcd);
    m_layout->SetSelection(3, 1);
    m_layout->InsertElemInfo(Text("xy"));
    EXPECT_EQ(Contents(), (Lines{"axyd"}));
    EXPECT_EQ(Selection(), (Pair{3, 3}));
}

TEST_F(SLayoutEditTest, InsertingMarksDirtyWithoutLayingOut)
{
    Build("<Layout w=300><Seg a=b><a>abcd</a></Seg></Layout>");
    m_layout->SetSelection(2, 2);
    m_render.ClearCalls();
    m_layout->InsertElemInfo(Picture());
    EXPECT_TRUE(m_render.CallsOf("GetFontHeight").empty());
    EXPECT_TRUE(m_render.CallsOf("PrepareImage").empty());
    m_layout->Draw(0, 0, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Placed(), (Lines{"ab 0,0,20,20", "pic 20,0,40,20", "cd 60,0,20,20"}));

    // Without a segment nothing happens at all.
    m_layout->Clear();
    m_layout->InsertElemInfo(Text("x"));
    m_render.ClearCalls();
    m_layout->Draw(0, 0, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(m_render.Calls().empty());
    EXPECT_EQ(m_layout->GetUnitCount(), 0u);
}

TEST_F(SLayoutEditTest, AStaleCaretInsertsAfterTheText)
{
    Build("<Layout w=300><Seg a=b><a>abcdef</a></Seg></Layout>");
    m_layout->SetSelection(6, 6);
    m_layout->SetMarkup("<Layout w=100><Seg a=b></Seg></Layout>");
    m_layout->InsertElemInfo(Text("x"));
    EXPECT_EQ(Contents(), (Lines{"x"}));
    EXPECT_EQ(Selection(), (Pair{1, 1}));

    // Beyond a shorter text in a later segment: the last element there is.
    Build("<Layout w=300><Seg a=b><a>abcdef</a></Seg></Layout>");
    m_layout->SetSelection(6, 6);
    m_layout->SetMarkup("<Layout w=300><Seg a=b><a c=1,2,3>ab</a></Seg><Seg a=b></Seg><Seg a=b><b "
                        "t=pic>pic</b></Seg></Layout>");
    m_layout->InsertElemInfo(Text("x"));
    EXPECT_EQ(Contents(), (Lines{"ab", "x", "pic"}));
}

TEST_F(SLayoutEditTest, ElementRecordsAreAppended)
{
    m_layout->SetMarkup("<Layout w=300><Seg a=b><a>ab\nc</a></Seg></Layout>");
    std::vector<SLOElemInfo> infos(1);
    EXPECT_EQ(m_layout->GetElemInfos(infos), 2u) << "one record before the first relayout";
    m_layout->Relayout();
    EXPECT_EQ(m_layout->GetElemInfos(infos), 4u) << "two after it; the vector is not emptied";
    EXPECT_EQ(tlayout::ToU16(infos[2].m_Content.At(0)), u"ab\n");
    EXPECT_EQ(tlayout::ToU16(infos[3].m_Content.At(0)), u"c");
}

TEST(SLayoutElementEditTest, RemoveTextRangeCutsUnits)
{
    struct Case
    {
        uint32_t first;
        uint32_t last;
        std::u16string left;
    };
    const Case cases[] = {
        {1, 3, u"adef"},   {0, 6, u""},       {4, 99, u"abcd"},
        {3, 3, u"abcdef"}, {5, 2, u"abcdef"}, {9, 12, u"abcdef"},
    };
    for (const Case& c : cases)
    {
        SLayoutElement e;
        e.SetContent(tlayout::Utf16(u"abcdef").data());
        e.RemoveTextRange(c.first, c.last);
        EXPECT_EQ(tlayout::ToU16(e.m_Content.At(0)), c.left) << c.first << ".." << c.last;
        EXPECT_EQ(e.m_Content.Size(), e.m_Content.Length()) << "no zero units left behind";
    }
}
} // namespace
