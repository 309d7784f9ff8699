/*
 * Exercises the cell classes of the table on their own and, where ownership or redrawing matters,
 * inside a real table. Drawing goes through one helper that draws into the shared geometry buffer
 * and returns just the quads which that draw added, so positions can be compared with hand-worked
 * numbers. Laziness is checked through the format count, which rises with each text layout. Cells
 * a test creates stay in a unique_ptr until a table takes them over; from then on the table
 * destroys them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/table/TTableTest.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/widgets/table/STableImageItem.h"
#include "ui/gameui/widgets/table/STableLayoutItem.h"
#include "ui/gameui/widgets/table/STableTextItem.h"
#include "ui/gameui/widgets/table/STableWindowItem.h"

// The table's cells over the fake renderer with the pixmap font "TextFont" as the default font:
// ordering, the base texts, text cells placed by their formattings and laid out lazily, image
// cells centred at their own or set size, rich-text cells and window cells.
namespace
{
using namespace CEGUI;

class STableItemTest : public TTableTest
{
protected:
    STableItemTest()
    {
        // Cells without an owner window fall back to the system's default font, so it has to be
        // set before a test lays out text.
        System::getSingleton().setDefaultFont(&MakePixmapTextFont(renderer));
        buffer.reset();
    }

    /// The quads one draw of `item` into `cell` adds to the buffer.
    std::vector<FakeGeometryBuffer::Quad> DrawQuads(STableItem& item, const Rect& cell,
                                                    uint32_t glyphType = 0)
    {
        // The buffer keeps the quads of earlier draws. Remembering its size first lets the helper
        // cut them off, so a test may draw several cells, or one cell repeatedly, without
        // resetting the buffer.
        const size_t before = buffer.Quads().size();
        item.Draw(buffer, cell, &cell, ColourRect(colour(0xFFFFFFFFu)), glyphType, 1.0f);
        std::vector<FakeGeometryBuffer::Quad> quads = buffer.Quads();
        // Iterator offsets are signed, hence the cast from size_t.
        quads.erase(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(before));
        return quads;
    }
};

TEST_F(STableItemTest, CellsOrderByTextThenByImageName)
{
    // The text decides first and the image name counts only between equal texts. In the first and
    // last rows the image names would order the pair the other way round, so a comparison that
    // looked at images first would fail there.
    const struct
    {
        const char* text;
        const char* image;
        const char* otherText;
        const char* otherImage;
        bool less;
        bool greater;
    } cases[] = {
        {"a", "z", "b", "a", true, false},
        {"a", "a", "a", "b", true, false},
        {"a", "a", "a", "a", false, false},
        {"b", "a", "a", "z", false, true},
    };
    for (const auto& c : cases)
    {
        STableImageItem first(c.image);
        STableImageItem second(c.otherImage);
        first.SetAnsiText(c.text);
        second.SetAnsiText(c.otherText);
        // Both directions are checked because equal cells must be less in neither, which sorting
        // relies on.
        EXPECT_EQ(first.IsLessThan(second), c.less) << c.text << c.image;
        EXPECT_EQ(second.IsLessThan(first), c.greater) << c.text << c.image;
    }
}

TEST_F(STableItemTest, BaseTextsConvertIgnoreNullAndRedrawTheOwnerOnly)
{
    STable* table = MakeTable("t");
    table->SetColumnNum(1);
    std::unique_ptr<STableTextItem> item(CreateTableTextItem("old"));
    ASSERT_NE(item, nullptr);
    // A null text is ignored and does not clear the cell; the same holds for the tooltip below.
    item->SetAnsiText(nullptr);
    EXPECT_STREQ(item->GetAnsiText(), "old");
    item->SetToolTip("tip");
    item->SetToolTip(nullptr);
    EXPECT_STREQ(item->GetToolTip(), "tip");
    item->SetID(7);
    EXPECT_EQ(item->GetID(), 7u);

    STableLine* line = table->AddLine();
    // SetItem hands back the item it replaced. The cell was empty, so nothing comes back.
    EXPECT_EQ(table->SetItem(item.get(), line, 0), nullptr);
    // The line holds the item from here on. Without the release the unique_ptr would delete it a
    // second time.
    STableItem* held = item.release();
    EXPECT_EQ(held->GetOwnerWindow(), table->GetContainer());
    // Rendering clears the container's redraw flag, so a flag seen afterwards comes from the
    // change under test.
    System::getSingleton().renderGUI();
    EXPECT_FALSE(table->GetContainer()->needsRedraw());
    held->SetToolTip("no redraw");
    EXPECT_FALSE(table->GetContainer()->needsRedraw());
    held->SetAnsiText("new");
    EXPECT_TRUE(table->GetContainer()->needsRedraw());
    // Clears the flag that the new text raised; otherwise the check after SetImage would pass
    // whatever SetImage did.
    System::getSingleton().renderGUI();
    held->SetImage("set:Frame image:White");
    EXPECT_TRUE(table->GetContainer()->needsRedraw());
    EXPECT_EQ(held->GetImage(), String("set:Frame image:White"));
    // Null texts and names give no cell.
    EXPECT_EQ(CreateTableTextItem(nullptr), nullptr);
    EXPECT_EQ(CreateTableTextItemBase(nullptr, 0, 1), nullptr);
    EXPECT_EQ(CreateTableImageItem(nullptr), nullptr);
}

TEST_F(STableItemTest, TextCellsStartWhiteAtSizeNineWithTheirFormattings)
{
    std::unique_ptr<STableTextItemBase> base(CreateTableTextItemBase("x"));
    // Horizontal formatting 0 is left, 1 is right and 2 is centred, as the placement test below
    // shows. The base cell starts at the left, the derived text cell centred.
    EXPECT_EQ(base->GetHorzFormatting(), 0u);
    EXPECT_EQ(base->GetVertFormatting(), 1u);
    EXPECT_EQ(base->GetFontSize(), 9);
    EXPECT_EQ(base->GetTextColor().d_top_left, colour(0xFFFFFFFFu));
    EXPECT_EQ(base->GetTextColor().d_bottom_right, colour(0xFFFFFFFFu));
    std::unique_ptr<STableTextItem> centred(CreateTableTextItem("x"));
    EXPECT_EQ(centred->GetHorzFormatting(), 2u);
    EXPECT_EQ(centred->GetVertFormatting(), 1u);
    // Without an owner the cell takes the default font.
    EXPECT_EQ(base->GetFont(), System::getSingleton().getDefaultFont());
    // The size is kept in eight bits: 266 - 256 = 10.
    base->SetFontSize(266);
    EXPECT_EQ(base->GetFontSize(), 10);
    base->SetTextColor("tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00");
    EXPECT_EQ(base->GetTextColor().d_top_left, colour(0xFF00FF00u));
    // The cast gives the null the type const char*, so the text version of SetTextColor is called.
    // A null text leaves the previous colour in all corners; this time the bottom right one is
    // looked at.
    base->SetTextColor(static_cast<const char*>(nullptr));
    EXPECT_EQ(base->GetTextColor().d_bottom_right, colour(0xFF00FF00u));
}

TEST_F(STableItemTest, LeftAndRightTextsKeepFourPixelsFromTheirCellEdges)
{
    // The cell starts at x = 10 and not at 0, so a cell that forgot to add the cell's left edge
    // would be noticed.
    const Rect cell(10.0f, 0.0f, 110.0f, 20.0f);
    std::unique_ptr<STableTextItemBase> left(CreateTableTextItemBase("abc", 0));
    std::unique_ptr<STableTextItemBase> right(CreateTableTextItemBase("abc", 1));
    std::unique_ptr<STableTextItemBase> centred(CreateTableTextItemBase("abc", 2));
    const auto leftQuads = DrawQuads(*left, cell);
    const auto rightQuads = DrawQuads(*right, cell);
    const auto centredQuads = DrawQuads(*centred, cell);
    ASSERT_EQ(leftQuads.size(), 3u);
    ASSERT_EQ(rightQuads.size(), 3u);
    ASSERT_EQ(centredQuads.size(), 3u);
    // Cell left 10 plus the margin of 4.
    EXPECT_FLOAT_EQ(leftQuads[0].rect.d_left, 14.0f);
    // Centred: cell left + (100 - w) / 2; right-aligned: cell left + 100 - w - 4.
    const float width = 100.0f - 2.0f * (centredQuads[0].rect.d_left - 10.0f);
    // The text width is derived from the centred cell, so the test needs no font metrics. A text
    // 20 wide would be centred at 50, and right-aligned it would start at 10 + 100 - 20 - 4 = 86.
    EXPECT_FLOAT_EQ(rightQuads[0].rect.d_left, 10.0f + 100.0f - width - 4.0f);
    // Centred vertically: the same top for all three.
    EXPECT_FLOAT_EQ(leftQuads[0].rect.d_top, rightQuads[0].rect.d_top);
    EXPECT_GT(leftQuads[0].rect.d_top, 0.0f);
}

TEST_F(STableItemTest, TextIsLaidOutAgainOnlyAfterAChangeOrANewGlyphType)
{
    const Rect cell(0.0f, 0.0f, 100.0f, 20.0f);
    std::unique_ptr<STableTextItem> item(CreateTableTextItem("abc"));
    const auto first = DrawQuads(*item, cell);
    DrawQuads(*item, cell);
    // The second draw reuses the layout of the first.
    EXPECT_EQ(item->GetFormatCount(), 1u);
    // The font size waits for the next layout.
    item->SetFontSize(20);
    // Like the font size, the underline does not trigger a layout by itself, so the next draw
    // gives the same quads and the count stays at 1.
    item->SetShowUnderLine(1);
    const auto same = DrawQuads(*item, cell);
    ASSERT_EQ(same.size(), first.size());
    EXPECT_EQ(same[0].rect, first[0].rect);
    EXPECT_EQ(item->GetFormatCount(), 1u);
    // A glyph-type change lays out once.
    DrawQuads(*item, cell, 2);
    DrawQuads(*item, cell, 2);
    // Of the two draws with glyph type 2 only the first differs from the type last laid out.
    EXPECT_EQ(item->GetFormatCount(), 2u);
    // Setting a text marks the layout as stale even when the text is the same as before, so this
    // raises the count to 3.
    item->SetAnsiText("abc");
    DrawQuads(*item, cell, 2);
    EXPECT_EQ(item->GetFormatCount(), 3u);
    // After a reset the empty text is laid out once more, which makes 4, and gives no quads.
    item->Reset();
    EXPECT_TRUE(DrawQuads(*item, cell, 2).empty());
    EXPECT_EQ(item->GetFormatCount(), 4u);
}

TEST_F(STableItemTest, TextHeightIsTheLaidOutHeightAndTwoLinesAreTwiceOne)
{
    std::unique_ptr<STableTextItemBase> one(CreateTableTextItemBase("ab", 0));
    std::unique_ptr<STableTextItemBase> two(CreateTableTextItemBase("ab\nab", 0));
    // Asking for the height lays the text out without a draw. The result is kept, so asking again
    // at the same width leaves the count at 1.
    const float height = one->GetHeight(100.0f);
    EXPECT_GT(height, 0.0f);
    EXPECT_FLOAT_EQ(two->GetHeight(100.0f), 2.0f * height);
    EXPECT_EQ(one->GetFormatCount(), 1u);
    one->GetHeight(100.0f);
    EXPECT_EQ(one->GetFormatCount(), 1u);
}

TEST_F(STableItemTest, ImageCellsAreCentredAtTheirOwnSizeButHaveNoHeightOfTheirOwn)
{
    DefineImage("Cell", 16.0f, 16.0f);
    std::unique_ptr<STableImageItem> item(CreateTableImageItem("set:Frame image:Cell"));
    // The image is 16 high, but the cell reports a height only once SetSize has given it one. In
    // an auto-resized table an image without a set size therefore contributes no height of its
    // own.
    EXPECT_EQ(item->GetHeight(40.0f), 0.0f);
    auto quads = DrawQuads(*item, Rect(0.0f, 0.0f, 40.0f, 20.0f));
    ASSERT_EQ(quads.size(), 1u);
    // Centred in 40 x 20: the left is (40 - 16) / 2 = 12 and the top (20 - 16) / 2 = 2.
    EXPECT_EQ(quads[0].rect, Rect(12.0f, 2.0f, 28.0f, 18.0f));
    EXPECT_FALSE(quads[0].grey);

    // A set size replaces the image's own size both for drawing and for the height.
    item->SetSize(8.0f, 8.0f);
    EXPECT_EQ(item->GetHeight(40.0f), 8.0f);
    item->SetDisble(1);
    quads = DrawQuads(*item, Rect(100.0f, 50.0f, 140.0f, 70.0f));
    ASSERT_EQ(quads.size(), 1u);
    // The cell is 40 x 20 at (100, 50), so the left is 100 + (40 - 8) / 2 = 116 and the top 50 +
    // (20 - 8) / 2 = 56.
    EXPECT_EQ(quads[0].rect, Rect(116.0f, 56.0f, 124.0f, 64.0f));
    EXPECT_TRUE(quads[0].grey);

    item->Reset();
    EXPECT_TRUE(item->GetImage().empty());
    EXPECT_TRUE(DrawQuads(*item, Rect(0.0f, 0.0f, 40.0f, 20.0f)).empty());
    // An image name that does not resolve still gives a cell, unlike a null name; that cell just
    // draws nothing.
    std::unique_ptr<STableImageItem> missing(CreateTableImageItem("set:Frame image:None"));
    EXPECT_TRUE(DrawQuads(*missing, Rect(0.0f, 0.0f, 40.0f, 20.0f)).empty());
}

TEST_F(STableItemTest, LayoutCellsTurnEscapedNewlinesIntoBreaksAndKeepNoText)
{
    std::unique_ptr<STableLayoutItem> one(CreateTableLayoutItem());
    std::unique_ptr<STableLayoutItem> two(CreateTableLayoutItem());
    ASSERT_NE(one->GetLayout(), nullptr);
    one->SetAnsiText("<Layout w=100><Seg a=b><a>ab</a></Seg></Layout>");
    // In the source the doubled backslash yields a backslash followed by an n, two characters,
    // which the cell has to turn into a real line break.
    two->SetAnsiText("<Layout w=100><Seg a=b><a>ab\\nab</a></Seg></Layout>");
    const float height = one->GetHeight(10.0f);
    EXPECT_GT(height, 0.0f);
    // The widths passed, 10 and 500, do not affect the result: the lines break according to the
    // layout's own text, not the column.
    EXPECT_FLOAT_EQ(two->GetHeight(500.0f), 2.0f * height);
    EXPECT_STREQ(two->GetAnsiText(), "");
    // Null leaves the parsed layout as it is, so the height is still that of two lines.
    two->SetAnsiText(nullptr);
    EXPECT_FLOAT_EQ(two->GetHeight(0.0f), 2.0f * height);

    // Drawn from the cell's left, centred vertically.
    const auto quads = DrawQuads(*one, Rect(20.0f, 0.0f, 120.0f, 100.0f));
    ASSERT_FALSE(quads.empty());
    EXPECT_FLOAT_EQ(quads[0].rect.d_left, 20.0f);
    EXPECT_GT(quads[0].rect.d_top, 0.0f);
    two->Reset();
    EXPECT_EQ(two->GetHeight(0.0f), 0.0f);
    EXPECT_TRUE(DrawQuads(*two, Rect(20.0f, 0.0f, 120.0f, 100.0f)).empty());
}

TEST_F(STableItemTest, WindowCellsPlaceTheirWindowInTheCellAndLetItGo)
{
    STable* table = MakeTable("t");
    table->SetColumnNum(1);
    Window* kept = Make("DefaultWindow", "kept", sheet, 0, 0, 20, 10);
    Make("DefaultWindow", "owned", sheet, 0, 0, 30, 16);
    EXPECT_EQ(CreateTableWindowItem("nobody", true), nullptr);
    // The cast selects the version that takes a window over the one that takes a name.
    EXPECT_EQ(CreateTableWindowItem(static_cast<Window*>(nullptr), true), nullptr);
    // The flag says whether the cell owns its window: false hands the window back at the end, true
    // destroys it with the cell.
    STableWindowItem* keptItem = CreateTableWindowItem(kept, false);
    STableWindowItem* ownedItem = CreateTableWindowItem("owned", true);
    ASSERT_NE(keptItem, nullptr);
    ASSERT_NE(ownedItem, nullptr);
    EXPECT_EQ(keptItem->GetWndName(), String("kept"));
    // Hidden beforehand, so the visibility check below proves that putting the cell into the table
    // shows the window.
    kept->hide();

    table->SetItem(keptItem, table->AddLine(), 0);
    table->SetItem(ownedItem, table->AddLine(), 0);
    EXPECT_EQ(kept->getParent(), table->GetContainer());
    EXPECT_TRUE(kept->isVisible(true));
    EXPECT_EQ(keptItem->GetHeight(50.0f), 10.0f);
    // Drawing is what moves the window; the returned quads do not matter here. The window is 20 x
    // 10, so x is (100 - 20) / 2 = 40 and y is 20 + (20 - 10) / 2 = 25.
    DrawQuads(*keptItem, Rect(0.0f, 20.0f, 100.0f, 40.0f));
    EXPECT_EQ(kept->getPosition(), UVector2(UDim(0.0f, 40.0f), UDim(0.0f, 25.0f)));

    // A kept window is taken off the container and hidden; an owned one is destroyed.
    table->DeleteLineByIdx(0);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isVisible(true));
    EXPECT_TRUE(WindowManager::getSingleton().isWindowPresent("kept"));
    // The line with the owned window has moved up to index 0 after the first deletion.
    table->DeleteLineByIdx(0);
    EXPECT_FALSE(WindowManager::getSingleton().isWindowPresent("owned"));
    // The kept window has no parent any more and the cell did not destroy it, so the test has to.
    WindowManager::getSingleton().destroyWindow(kept);
}

TEST_F(STableItemTest, AWindowCellWhoseWindowWentDrawsNothingAndHasNoHeight)
{
    STable* table = MakeTable("t");
    table->SetColumnNum(1);
    Window* gone = Make("DefaultWindow", "gone", sheet, 0, 0, 20, 10);
    std::unique_ptr<STableWindowItem> item(CreateTableWindowItem(gone, true));
    // The cell still refers to this window although it was made as its owner. Height, draw, owner
    // change and the cell's own destruction at the end of the test must all cope with the window
    // being gone.
    WindowManager::getSingleton().destroyWindow(gone);
    EXPECT_EQ(item->GetHeight(10.0f), 0.0f);
    DrawQuads(*item, Rect(0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ(log.Count("STableWindowItem::Draw: pWnd is null. "), 1u);
    item->SetOwnerWindow(table->GetContainer());
    EXPECT_EQ(log.Count("STableWindowItem::SetOwnerWindow: pWnd is null. "), 1u);
    // Taking the owner away returns without a log entry, so the count stays at 1.
    item->SetOwnerWindow(nullptr);
    EXPECT_EQ(log.Count("STableWindowItem::SetOwnerWindow: pWnd is null. "), 1u);
}
} // namespace
