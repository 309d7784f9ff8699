#include "ui/gameui/layout/SLayout.h"

#include "tests/ui/gameui/layout/TLayoutFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using tlayout::TLayoutFixture;

class SLayoutTest : public TLayoutFixture
{
};

TEST_F(SLayoutTest, NewLayoutIsEmptyWithTheDefaults)
{
    EXPECT_FALSE(m_layout->HasContent());
    EXPECT_EQ(m_layout->GetUnitCount(), 0u);
    EXPECT_EQ(RectText(m_layout->GetExtent(false)), "0,0,2000,0");
    EXPECT_EQ(RectText(m_layout->GetExtent(true)), "0,0,0,0");
    EXPECT_EQ(RectText(m_layout->GetBoxExtent()), "0,0,2000,0");
    EXPECT_EQ(m_layout->GetDrawLimit(), 0xFFFFFFFFu);
    EXPECT_EQ(m_layout->GetCaretFontSize(), 10);
    EXPECT_STREQ(m_layout->GetCaretFontName(), "");
    EXPECT_EQ(m_layout->GetCaretGlyphType(), 0);
    uint32_t anchor = 9;
    uint32_t caret = 9;
    m_layout->GetSelection(anchor, caret);
    EXPECT_EQ(anchor, 0u);
    EXPECT_EQ(caret, 0u);
    int32_t x = 9;
    int32_t y = 9;
    m_layout->GetCaretPos(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // No references are counted: AddRef returns 0 and leaves the count at 0, so the result cannot
    // be used to track owners.
    EXPECT_EQ(m_layout->AddRef(), 0u);
    EXPECT_EQ(m_layout->GetRefCount(), 0u);
    EXPECT_TRUE(m_render.Calls().empty());
}

TEST_F(SLayoutTest, ReleaseEmptiesTheBoxButKeepsTheLayoutAndItsSelection)
{
    Build("<Layout w=100><Seg a=b><a>abc</a></Seg></Layout>");
    m_layout->SetSelection(1, 2);
    EXPECT_TRUE(m_layout->HasContent());

    // Release drops the content but the object stays usable, as the second Build shows. The box
    // falls back to its default width of 2000 instead of the 100 from the markup.
    EXPECT_EQ(m_layout->Release(), 0u);
    EXPECT_FALSE(m_layout->HasContent());
    EXPECT_EQ(m_layout->GetUnitCount(), 0u);
    EXPECT_EQ(RectText(m_layout->GetBoxExtent()), "0,0,2000,0");
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_layout->GetSelection(anchor, caret);
    EXPECT_EQ(anchor, 1u);
    EXPECT_EQ(caret, 2u);

    Build("<Layout w=100><Seg a=b><a>de</a></Seg></Layout>");
    EXPECT_EQ(Placed(), (std::vector<std::string>{"de 0,0,20,20"}));
}

TEST_F(SLayoutTest, ClearReturnsToTheEmptyState)
{
    Build("<Layout w=100><Seg a=b><a>abc</a></Seg></Layout>");
    m_layout->SetSelection(2, 3);
    m_layout->Clear();
    EXPECT_FALSE(m_layout->HasContent());
    uint32_t anchor = 9;
    uint32_t caret = 9;
    m_layout->GetSelection(anchor, caret);
    EXPECT_EQ(anchor, 0u);
    EXPECT_EQ(caret, 0u);
    EXPECT_EQ(RectText(m_layout->GetExtent(false)), "0,0,2000,0");
}

TEST_F(SLayoutTest, SetMarkupKeepsTheSelectionNumbers)
{
    Build("<Layout><Seg a=b><a>abcdef</a></Seg></Layout>");
    m_layout->SetSelection(4, 6);
    // The new text has only 2 units, yet the selection stays at 4 and 6. It is not clamped, so it
    // can lie beyond the content.
    m_layout->SetMarkup("<Layout><Seg a=b><a>xy</a></Seg></Layout>");
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_layout->GetSelection(anchor, caret);
    EXPECT_EQ(anchor, 4u);
    EXPECT_EQ(caret, 6u);
    EXPECT_EQ(m_layout->GetUnitCount(), 2u);
}

TEST_F(SLayoutTest, UnescapeNewlinesRewritesInPlace)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Only a backslash followed by n becomes a newline. In the third case the first backslash
    // stays and the second pairs with the n; a backslash at the end and \t pass unchanged. The
    // text can only shrink, which is why rewriting in place works.
    const Case cases[] = {
        {"a\\nb\\", "a\nb\\"}, {"\\n\\n", "\n\n"}, {"\\\\n", "\\\n"}, {"\\t", "\\t"}, {"", ""},
    };
    for (const Case& c : cases)
    {
        // The copy includes the closing zero and is writable, which the literals are not.
        std::vector<char> text(c.in, c.in + std::strlen(c.in) + 1);
        m_layout->UnescapeNewlines(text.data());
        EXPECT_STREQ(text.data(), c.out) << c.in;
    }
    m_layout->UnescapeNewlines(nullptr);
}

TEST_F(SLayoutTest, HasContentLooksAtTheFirstSegmentOnly)
{
    Build("<Layout><Seg a=b></Seg><Seg a=b><a>ab</a></Seg></Layout>");
    // The second segment's two units are counted, but the empty first segment alone decides the
    // answer, so this is no test for an empty layout.
    EXPECT_FALSE(m_layout->HasContent());
    EXPECT_EQ(m_layout->GetUnitCount(), 2u);
    Build("<Layout><Seg a=b><a>ab</a></Seg></Layout>");
    EXPECT_TRUE(m_layout->HasContent());
}

TEST_F(SLayoutTest, UnitCountTakesPicturesAndDescriptionsAsOneAndSkipsMarkers)
{
    m_layout->SetEditMode(true);
    Build("<Layout><Seg a=b><a>ab</a><b t=pic>p</b><a sd=true d=long>x</a></Seg>"
          "<Seg a=b><a>cd\n</a></Seg></Layout>");
    // "ab" gives 2, the picture 1, the shown description 1 whatever its length, and "cd" with its
    // newline 3, making 7.
    EXPECT_EQ(m_layout->GetUnitCount(), 2u + 1u + 1u + 3u);
    std::vector<SLOElemInfo> infos;
    EXPECT_EQ(m_layout->GetElemInfos(infos), 5u);
    // The fifth info is a line end marker, which is listed here but adds nothing to the unit count
    // above.
    EXPECT_EQ(infos.back().m_ElemType, SLayout::LineEndMarker);
}

TEST_F(SLayoutTest, TextColoursReachOnlyPlainTextAndNeverRelayout)
{
    Build("<Layout w=100><Seg a=b><a>ab</a><b t=pic>p</b><a sd=true d=dd c=0,0,255>x</a>"
          "<a gt=c1 id0=5 c=255,0,0>y</a></Seg></Layout>");
    std::vector<SLOElemInfo> before;
    m_layout->GetElemInfos(before);
    ASSERT_EQ(before.size(), 4u);

    SLOColourRect green;
    green.SetAll(SLOColour{0.0f, 1.0f, 0.0f, 1.0f});
    m_render.ClearCalls();
    m_layout->SetTextColours(green);
    EXPECT_TRUE(m_render.Calls().empty());

    std::vector<SLOElemInfo> after;
    m_layout->GetElemInfos(after);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(after[0].m_Colours == green);
    // Only element 0 is plain text. The picture, the shown description and the element with its
    // own glyph type must keep the colours they had before.
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_TRUE(after[i].m_Colours == before[i].m_Colours) << i;
}

TEST_F(SLayoutTest, SetWidthWaitsForTheNextRelayout)
{
    Build("<Layout w=100><Seg a=b><a>abcdef</a></Seg></Layout>");
    m_render.ClearCalls();
    m_layout->SetWidth(30);
    EXPECT_TRUE(m_render.Calls().empty());
    EXPECT_EQ(Placed(), (std::vector<std::string>{"abcdef 0,0,60,20"}));
    // The box reports the new width at once while the text keeps its old place, so the two
    // disagree until Relayout runs.
    EXPECT_EQ(RectText(m_layout->GetBoxExtent()), "0,0,30,20");

    m_layout->Relayout();
    // A width of 30 holds three characters of 10, so the six letters break into two lines.
    EXPECT_EQ(Placed(), (std::vector<std::string>{"abc 0,0,30,20", "def 0,20,30,20"}));
}

TEST_F(SLayoutTest, AccessorsStoreWhatTheyAreGiven)
{
    m_layout->SetDrawLimit(5);
    EXPECT_EQ(m_layout->GetDrawLimit(), 5u);
    m_layout->ResetDrawLimit();
    EXPECT_EQ(m_layout->GetDrawLimit(), 0xFFFFFFFFu);

    m_layout->SetCaretFontSize(30);
    EXPECT_EQ(m_layout->GetCaretFontSize(), 30);

    const SLOString brush("set:ui image:sel");
    m_layout->SetSelectionBrush(brush);
    EXPECT_TRUE(m_layout->GetSelectionBrush() == brush);

    SLOColourRect colours;
    colours.SetAll(SLOColour{0.25f, 0.5f, 0.75f, 1.0f});
    m_layout->SetSelectionColours(colours);
    EXPECT_TRUE(m_layout->GetSelectionColours() == colours);
}

TEST_F(SLayoutTest, MemSizeGrowsWithContent)
{
    const uint32_t empty = m_layout->GetMemSize();
    Build("<Layout><Seg a=b><a>ab</a></Seg></Layout>");
    const uint32_t one = m_layout->GetMemSize();
    Build("<Layout><Seg a=b><a>ab</a></Seg><Seg a=b><a>cd</a><b t=pic>p</b></Seg></Layout>");
    EXPECT_GT(one, empty);
    EXPECT_GT(m_layout->GetMemSize(), one);
}
} // namespace
