#include "ui/gameui/widgets/table/SFalTableContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/table/TTableTest.h"
#include "ui/gameui/widgets/table/STableImageItem.h"

// The table's renderers over the fake renderer, in the look "Test/TableDrawn" (the brush's
// background "Brush", left and right edges "BrushEdge"): the container sized to the content,
// lines and columns outside the table not drawn, the brush under or over the items, and the
// separators under each line but the last.
namespace
{
using namespace CEGUI;

const colour ITEM_GREEN(0xFF00FF00u);
const colour BRUSH_RED(0xFFFF0000u);
const colour WHITE(0xFFFFFFFFu);

class SFalTableTest : public TTableTest
{
protected:
    SFalTableTest()
    {
        DefineImage("Brush", 8.0f, 8.0f);
        DefineImage("BrushEdge", 2.0f, 8.0f);
        DefineImage("Cell", 10.0f, 10.0f);
        DefineImage("Sep", 4.0f, 1.0f);
        table = MakeTable("t", 0.0f, 0.0f, 100.0f, 60.0f, "Test/TableDrawn");
        table->SetLineHeight(0.0f, 20.0f);
        table->SetItemColor(ColourRect(ITEM_GREEN));
        table->SetSelectedColor(ColourRect(BRUSH_RED));
        container = table->GetContainer();
    }

    /// The quads one drawing of the container adds.
    std::vector<FakeGeometryBuffer::Quad> Draw()
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*container->getGeometryBuffer());
        const size_t before = drawn.Quads().size();
        table->getWindowRenderer()->render();
        container->getWindowRenderer()->render();
        std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        quads.erase(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(before));
        return quads;
    }
    /// "i" for a quad in the item colour, "b" for one in the brush colour, "s" for a white one.
    static std::string Kinds(const std::vector<FakeGeometryBuffer::Quad>& quads)
    {
        std::string kinds;
        for (const FakeGeometryBuffer::Quad& quad : quads)
            kinds += quad.colours[0] == ITEM_GREEN ? 'i' : quad.colours[0] == BRUSH_RED ? 'b' : 's';
        return kinds;
    }
    /// `count` lines of a 10 x 10 image cell in every column.
    void FillImageCells(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            STableLine* line = table->AddLine();
            for (uint32_t column = 0; column < table->GetColCount(); ++column)
                table->SetItem(CreateTableImageItem("set:Frame image:Cell"), line, column);
        }
    }

    STable* table = nullptr;
    Window* container = nullptr;
};

TEST_F(SFalTableTest, RenderersAreTheTablesAndBuiltForWindows)
{
    EXPECT_EQ(table->getWindowRenderer()->getName(), String("Falagard/Table"));
    EXPECT_EQ(container->getWindowRenderer()->getName(), String("Falagard/TableContainer"));
    EXPECT_EQ(container->getWindowRenderer()->getClass(), String("Window"));
    EXPECT_EQ(table->getWindowRenderer()->getClass(), String("Window"));
}

TEST_F(SFalTableTest, TheLayoutSizesTheContainerToTheLinesAndTheirSeparators)
{
    table->SetColumnNum(2);
    table->SetColumnWidth(0, 0.5f, 0.0f);
    table->SetColumnWidth(1, 0.0f, 30.0f);
    table->SetDrawHorzLine(1);
    table->SetHorzLineImage("set:Frame image:Sep");
    // No lines: no negative height for the separators.
    Draw();
    EXPECT_EQ(container->getPixelSize(), Size(80.0f, 0.0f));
    FillImageCells(3);
    EXPECT_TRUE(table->IsLayoutNeeded());
    Draw();
    EXPECT_FALSE(table->IsLayoutNeeded());
    EXPECT_EQ(container->getPixelSize(), Size(80.0f, 62.0f));
    // The vertical separator widens the content once, drawn or not.
    table->SetDrawVertLine(1);
    table->SetVertLineImage("set:Frame image:BrushEdge");
    table->AddLine();
    Draw();
    EXPECT_EQ(container->getPixelSize(), Size(82.0f, 83.0f));
}

TEST_F(SFalTableTest, OnlyLinesAndColumnsOverlappingTheTableAreDrawn)
{
    table->SetColumnNum(3);
    for (uint32_t column = 0; column < 3; ++column)
        table->SetColumnWidth(column, 0.0f, 60.0f);
    std::vector<TTableItem*> cells;
    for (int i = 0; i < 7; ++i)
    {
        STableLine* line = table->AddLine();
        for (uint32_t column = 0; column < 3; ++column)
        {
            cells.push_back(new TTableItem("x"));
            table->SetItem(cells.back(), line, column);
        }
    }
    Draw();
    // Scrolled 45 pixels down: lines 0 and 1 lie above the table, line 6 below it; column 2
    // starts right of it.
    container->setYPosition(UDim(0.0f, -45.0f));
    for (TTableItem* cell : cells)
        cell->drawn.clear();
    Draw();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const size_t line = i / 3;
        const size_t column = i % 3;
        const bool shown = line >= 2 && line <= 5 && column < 2;
        ASSERT_EQ(cells[i]->drawn.size(), shown ? 1u : 0u) << line << " " << column;
        if (shown)
        {
            EXPECT_EQ(cells[i]->drawn[0],
                      Rect(60.0f * static_cast<float>(column), 20.0f * static_cast<float>(line),
                           60.0f * static_cast<float>(column + 1),
                           20.0f * static_cast<float>(line + 1)));
        }
    }
}

TEST_F(SFalTableTest, TheBrushIsDrawnBehindTheItemsOrOverThemWithTheFrontFlag)
{
    table->SetColumnNum(2);
    table->SetColumnWidth(0, 0.0f, 40.0f);
    table->SetColumnWidth(1, 0.0f, 40.0f);
    FillImageCells(2);
    table->SetSelectedLine(table->GetLineAtIdx(1));
    // Background and the two edges, then the items; the first line has no brush.
    auto quads = Draw();
    EXPECT_EQ(Kinds(quads), "iibbbii");
    const FrameImageSet& brush = table->GetBrushImages();
    EXPECT_EQ(brush[FIC_BACKGROUND], images->getImage("Brush"));
    EXPECT_EQ(brush[FIC_LEFT_EDGE], images->getImage("BrushEdge"));
    EXPECT_EQ(brush[FIC_RIGHT_EDGE], images->getImage("BrushEdge"));
    EXPECT_EQ(brush[FIC_TOP_EDGE], nullptr);
    // The brush spans the columns over the selected line.
    float left = 1000.0f;
    float right = -1000.0f;
    for (const FakeGeometryBuffer::Quad& quad : quads)
    {
        if (quad.colours[0] != BRUSH_RED)
            continue;
        EXPECT_EQ(quad.rect.d_top, 20.0f);
        EXPECT_EQ(quad.rect.d_bottom, 40.0f);
        left = std::min(left, quad.rect.d_left);
        right = std::max(right, quad.rect.d_right);
    }
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 80.0f);

    table->SetFrontBrush(1);
    EXPECT_EQ(Kinds(Draw()), "iiiibbb");
    // Lines marked by a script get the brush too.
    table->GetLineAtIdx(0)->m_Selected = 1;
    EXPECT_EQ(Kinds(Draw()), "iibbbiibbb");
}

TEST_F(SFalTableTest, SeparatorsLieUnderEachLineButTheLast)
{
    table->SetColumnNum(1);
    table->SetColumnWidth(0, 0.0f, 50.0f);
    table->SetAutoResize(true);
    table->SetDrawHorzLine(1);
    table->SetHorzLineImage("set:Frame image:Sep");
    std::vector<TTableItem*> cells;
    for (const char* text : {"a", "abc", "ab"})
    {
        cells.push_back(new TTableItem(text));
        table->SetItem(cells.back(), table->AddLine(), 0);
    }
    // Lines 18, 38 and 28 high, each separator one pixel.
    const auto quads = Draw();
    ASSERT_EQ(Kinds(quads), "ss");
    EXPECT_EQ(quads[0].rect, Rect(0.0f, 18.0f, 50.0f, 19.0f));
    EXPECT_EQ(quads[1].rect, Rect(0.0f, 57.0f, 50.0f, 58.0f));
    EXPECT_EQ(cells[1]->drawn.at(0), Rect(0.0f, 19.0f, 50.0f, 57.0f));
    EXPECT_EQ(cells[2]->drawn.at(0).d_top, 58.0f);
    // One line, no separator.
    table->DeleteLineByIdx(2);
    table->DeleteLineByIdx(1);
    EXPECT_TRUE(Draw().empty());
    // Without its image nothing is drawn and no room is left.
    table->SetItem(new TTableItem("a"), table->AddLine(), 0);
    table->SetHorzLineImage("set:Frame image:None");
    cells[0]->drawn.clear();
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(table->GetLineAtIdx(1)->GetItem(0) != nullptr, true);
    EXPECT_EQ(static_cast<TTableItem*>(table->GetLineAtIdx(1)->GetItem(0))->drawn.at(0).d_top,
              18.0f);
}

TEST_F(SFalTableTest, TheContainerDrawsWithoutItsLookButSaysSo)
{
    // The plain look's container has no look of its own.
    table = MakeTable("plain", 0.0f, 0.0f, 100.0f, 60.0f);
    table->SetLineHeight(0.0f, 20.0f);
    container = table->GetContainer();
    container->setWindowRenderer(SFalTableContainer::TypeName);
    table->SetColumnNum(1);
    table->SetColumnWidth(0, 0.0f, 50.0f);
    auto* cell = new TTableItem("x");
    table->SetItem(cell, table->AddLine(), 0);
    Draw();
    EXPECT_EQ(log.Count("SFalTableContainer::UpdateImages: wlf is null. "), 1u);
    EXPECT_EQ(cell->drawn.size(), 1u);
}
} // namespace
