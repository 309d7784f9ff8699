/*
 * Checks the table's bookkeeping without touch input: how properties map to fields, how columns
 * and lines come and go, and who owns an item afterwards. Most tests build a table through the
 * base fixture, fill it with test items whose height is 10 per character, and compare heights,
 * hits or counters with worked numbers. Lines and items handed to a table are destroyed by it,
 * while a line taken out by index or an item that was replaced goes back to the caller. Selection
 * changes are counted by a subscriber of the base fixture.
 */
#include "ui/gameui/widgets/table/STable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/table/TTableTest.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

// The table on the toolkit's fake renderer: its properties, the children its look gives it,
// columns as instance properties, lines and their items, heights, hit tests, selection and
// sorting.
namespace
{
using namespace CEGUI;

/// The texts of column `column` of every line, in line order ("-" for an empty cell).
std::vector<std::string> ColumnTexts(const STable& table, uint32_t column)
{
    std::vector<std::string> texts;
    for (uint32_t index = 0; index < table.GetLineCount(); ++index)
    {
        const STableItem* item = table.GetLineAtIdx(index)->GetItem(column);
        // The cast is unchecked, so the helper may be used only on tables whose items are all
        // TTableItem.
        texts.push_back(item != nullptr ? static_cast<const TTableItem*>(item)->text : "-");
    }
    return texts;
}

// Adds nothing to the base fixture; it gives these tests a suite of their own.
class STableTest : public TTableTest
{
};

TEST_F(STableTest, PropertiesDeclareTheirTypesDefaultsAndHelpAndReadTheConstructorValues)
{
    // The default a property declares and the value a new table reads are listed separately
    // because they can differ: AutoResize declares an empty default but reads "False".
    struct Row
    {
        const char* name;
        const char* type;
        const char* defaultValue;
        const char* help;
        const char* value;
    };
    const char* const black = "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000";
    const Row rows[] = {
        {"ColumnNum", "uint", "0", "The number of columns.", "0"},
        {"DrawHorzLine", "bool", "False", "", "False"},
        {"DrawVertLine", "bool", "False", "", "False"},
        {"HorzLineImage", "image", "", "", ""},
        {"ItemColor", "colorrect", black, "", black},
        {"TableLineHeight", "udim", "{0,0}", "", "{0,0}"},
        {"SelectedColor", "colorrect", black, "", black},
        {"VertLineImage", "image", "", "", ""},
        {"AutoResize", "bool", "", "", "False"},
        {"SSensitivity", "float", "100", "", "100"},
    };
    STable* table = MakeTable("Props");
    for (const Row& row : rows)
    {
        // Names the row in the failure message, as all rows share the same checks.
        SCOPED_TRACE(row.name);
        const Property* property = table->findProperty(row.name);
        // Has to stop the test here, since the lines below dereference the property.
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getDataType(), row.type);
        EXPECT_EQ(property->getDefault(table), row.defaultValue);
        EXPECT_EQ(property->getHelp(), row.help);
        EXPECT_EQ(property->get(table), row.value);
        EXPECT_TRUE(property->doesWriteXML());
    }
    // A new table asks for a layout before anything has been changed.
    EXPECT_TRUE(table->IsLayoutNeeded());
    EXPECT_EQ(table->GetSelectedLine(), nullptr);
}

TEST_F(STableTest, PropertiesWithoutAWindowReadTheirOwnTexts)
{
    STable* table = MakeTable("NoWindow");
    // With a null window each property answers with a fixed text, which need not match what a
    // table would give: AutoResize reads "False" on a new table but "SFALSE" here.
    EXPECT_EQ(table->findProperty("AutoResize")->get(nullptr), "SFALSE");
    EXPECT_EQ(table->findProperty("ColumnNum")->get(nullptr), "0");
    EXPECT_EQ(table->findProperty("HorzLineImage")->get(nullptr), "");
    EXPECT_EQ(table->findProperty("VertLineImage")->get(nullptr), "");
    // The width property exists only once its column does.
    table->AddColumn(UDim(0.5f, 0.0f));
    EXPECT_EQ(table->findProperty("ColumnWidth1")->get(nullptr), "");
}

TEST_F(STableTest, PropertiesSetTheTableAndTheLineImagesReadBackResolved)
{
    DefineImage("Sep", 4.0f, 2.0f);
    STable* table = MakeTable("Set");
    table->setProperty("DrawHorzLine", "True");
    table->setProperty("TableLineHeight", "{0.1,5}");
    table->setProperty("ItemColor", "tl:FF102030 tr:FF102030 bl:FF102030 br:FF102030");
    table->setProperty("AutoResize", "True");
    table->setProperty("SSensitivity", "50");
    table->setProperty("HorzLineImage", "set:Frame image:Sep");
    table->setProperty("VertLineImage", "set:Frame image:Missing");
    EXPECT_EQ(table->GetDrawHorzLine(), 1);
    // 0.1 of the table's height of 200, plus 5.
    EXPECT_FLOAT_EQ(table->GetLineAbsHeight(), 25.0f);
    EXPECT_EQ(table->GetItemColor().d_top_left.getARGB(), 0xFF102030u);
    EXPECT_TRUE(table->IsAutoResize());
    EXPECT_FLOAT_EQ(table->GetSensitivity(), 50.0f);
    EXPECT_EQ(table->getProperty("HorzLineImage"), "set:Frame image:Sep");
    // A name that does not resolve is kept but reads back empty.
    EXPECT_EQ(table->GetVertLineImage(), "set:Frame image:Missing");
    EXPECT_EQ(table->getProperty("VertLineImage"), "");
    // A script's number other than 1 is stored, and the property reads it as off.
    table->SetDrawHorzLine(2);
    // The number is stored as given, so code that tests it for non-zero and the property, which
    // reads "False", see it differently.
    EXPECT_EQ(table->GetDrawHorzLine(), 2);
    EXPECT_EQ(table->getProperty("DrawHorzLine"), "False");
}

TEST_F(STableTest, TheLookGivesTheContainerAndTwoHiddenUnclippedScrollbars)
{
    STable* table = MakeTable("Kids");
    ASSERT_NE(table->GetContainer(), nullptr);
    EXPECT_EQ(table->GetContainer()->getName(), "Kids__auto_container__");
    for (Scrollbar* bar : {table->GetHScrollbar(), table->GetVScrollbar()})
    {
        ASSERT_NE(bar, nullptr);
        // The bars exist from the start but stay hidden; dragging the content is one way to show
        // them.
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(bar->isClippedByParent());
    }
    EXPECT_EQ(table->GetHScrollbar()->getName(), "Kids__auto_h_scrollbar__");
    EXPECT_EQ(table->GetVScrollbar()->getName(), "Kids__auto_v_scrollbar__");
}

TEST_F(STableTest, AMissingChildIsLoggedAndEndsTheSearch)
{
    // This look has a container but no scroll bars.
    STable* table = MakeTable("Bare", 0.0f, 0.0f, 100.0f, 100.0f, "Test/TableNoBars");
    EXPECT_NE(table->GetContainer(), nullptr);
    EXPECT_EQ(table->GetHScrollbar(), nullptr);
    EXPECT_EQ(table->GetVScrollbar(), nullptr);
    EXPECT_EQ(log.Count("STable::initialiseComponents: m_HScrollbar is null. "), 1u);
    // The search ends at the first missing child, so the vertical bar is not looked for and not
    // logged.
    EXPECT_EQ(log.Count("STable::initialiseComponents: m_VScrollbar is null. "), 0u);

    // Without a look there is no container at all.
    STable* plain = static_cast<STable*>(
        Make(STable::WidgetTypeName, "Plain", sheet, 0.0f, 0.0f, 100.0f, 100.0f));
    // Called by hand, since this table gets no look that would set up its children.
    plain->initialiseComponents();
    EXPECT_EQ(plain->GetContainer(), nullptr);
    EXPECT_EQ(log.Count("STable::initialiseComponents: m_Container is null. "), 1u);
}

TEST_F(STableTest, ColumnsAreInstancePropertiesNamedByTheirNumber)
{
    STable* table = MakeTable("Cols");
    table->AddColumn(UDim(0.5f, 0.0f));
    table->AddColumn(UDim(0.0f, 30.0f));
    EXPECT_EQ(table->GetColCount(), 2u);
    EXPECT_EQ(table->getProperty("ColumnNum"), "2");
    // Property names count from 1 while columns are indexed from 0, so ColumnWidth2 belongs to
    // column 1.
    EXPECT_EQ(table->getProperty("ColumnWidth1"), "{0.5,0}");
    EXPECT_EQ(table->getProperty("ColumnWidth2"), "{0,30}");
    const Property* width = table->findProperty("ColumnWidth2");
    ASSERT_NE(width, nullptr);
    // The column is itself the property object registered on the table. It must therefore be
    // unregistered before the column is destroyed.
    EXPECT_EQ(width, table->GetColumn(1));
    EXPECT_EQ(width->getHelp(), "The width of the column.");
    EXPECT_EQ(width->getDataType(), "udim");
    EXPECT_EQ(width->getDefault(table), "{0,0}");

    table->setProperty("ColumnWidth2", "{0.25,10}");
    // 0.25 x 200 + 10 = 60.
    EXPECT_FLOAT_EQ(table->GetColAbsWidth(1), 60.0f);
    table->SetColumnWidth(0, 0.0f, 70.0f);
    EXPECT_FLOAT_EQ(table->GetColAbsWidth(0), 70.0f);
    // There is no column 2; the width of a column beyond the last is 0.
    EXPECT_FLOAT_EQ(table->GetColAbsWidth(2), 0.0f);
    EXPECT_FLOAT_EQ(table->GetTotalItemsWidth(), 130.0f);
    // The pixel widths follow the table's width.
    table->setWidth(UDim(0.0f, 400.0f));
    // Column 0 stays at 70 and column 1 becomes 0.25 x 400 + 10 = 110.
    EXPECT_FLOAT_EQ(table->GetTotalItemsWidth(), 180.0f);
}

TEST_F(STableTest, FewerColumnsDropTheirPropertiesAndDestroyTheirItemsOnce)
{
    STable* table = MakeTable("Drop");
    table->setProperty("ColumnNum", "5");
    // The items keep a pointer to this counter, so they all have to be destroyed before the test
    // returns. ClearAllItems at the end sees to that.
    int destroyed = 0;
    for (int l = 0; l < 2; ++l)
    {
        STableLine* line = table->AddLine();
        for (uint32_t column = 0; column < 5; ++column)
            table->SetItem(new TTableItem("c" + std::to_string(column), &destroyed), line, column);
    }
    table->setProperty("ColumnNum", "3");
    EXPECT_EQ(table->GetColCount(), 3u);
    // Two lines lose two items each.
    EXPECT_EQ(destroyed, 4);
    EXPECT_FALSE(table->isPropertyPresent("ColumnWidth4"));
    EXPECT_FALSE(table->isPropertyPresent("ColumnWidth5"));
    EXPECT_TRUE(table->isPropertyPresent("ColumnWidth3"));
    for (uint32_t index = 0; index < 2; ++index)
    {
        // The lines are cut down to the new number of columns, so no emptied places stay behind.
        EXPECT_EQ(table->GetLineAtIdx(index)->GetItems().size(), 3u);
        EXPECT_EQ(table->GetItemAtIdx(index, 3), nullptr);
    }
    table->ClearAllItems();
    // The four from before plus the remaining 2 x 3. A higher number would mean that an item had
    // been destroyed twice.
    EXPECT_EQ(destroyed, 10);
}

TEST_F(STableTest, NoColumnsThenOneRegistersTheFirstWidthAgain)
{
    STable* table = MakeTable("Again");
    table->SetColumnNum(2);
    table->SetColumnNum(0);
    // If the old property stayed registered, the next first column would clash with it by name.
    EXPECT_FALSE(table->isPropertyPresent("ColumnWidth1"));
    table->AddColumn(UDim(0.0f, 12.0f));
    EXPECT_EQ(table->getProperty("ColumnWidth1"), "{0,12}");
    EXPECT_EQ(table->GetColumn(0)->GetIndex(), 0u);
}

TEST_F(STableTest, AColumnCountBeyondTheLimitIsLoggedAndCut)
{
    STable* table = MakeTable("Huge");
    // The largest 32-bit unsigned number. Without a limit the table would try to create that many
    // columns, each with its own property.
    table->setProperty("ColumnNum", "4294967295");
    EXPECT_EQ(table->GetColCount(), STable::MaxColumns);
    EXPECT_EQ(log.Count("STable::SetColumnNum: too many columns. "), 1u);
    // The limit is 1024 columns, and as names count from 1 the last one is ColumnWidth1024.
    EXPECT_TRUE(table->isPropertyPresent("ColumnWidth1024"));
    EXPECT_FALSE(table->isPropertyPresent("ColumnWidth1025"));
}

TEST_F(STableTest, LinesAreAddedInsertedAndFoundByIndexAndID)
{
    STable* table = MakeTable("Lines");
    STableLine* first = table->AddLine();
    STableLine* last = table->AddLine();
    EXPECT_EQ(first->GetOwnerWindow(), table->GetContainer());
    // With two lines the index 3 lies beyond the end. The call creates no line and returns null.
    EXPECT_EQ(table->InsertNewLine(3), nullptr);
    STableLine* middle = table->InsertNewLine(1);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(table->GetLineCount(), 3u);
    EXPECT_EQ(table->GetLineAtIdx(0), first);
    EXPECT_EQ(table->GetLineAtIdx(1), middle);
    EXPECT_EQ(table->GetLineAtIdx(2), last);
    EXPECT_EQ(table->GetLineAtIdx(3), nullptr);
    middle->SetID(7);
    last->SetID(7);
    // IDs need not be unique; the search goes in line order, so the earlier of the two is found.
    EXPECT_EQ(table->GetLineByID(7), middle);
    EXPECT_EQ(table->GetLineByID(8), nullptr);
    // Only the first match goes. The other line with the same ID is found by the next search.
    table->RemoveLineByID(7);
    EXPECT_EQ(table->GetLineCount(), 2u);
    EXPECT_EQ(table->GetLineByID(7), last);
    table->RemoveLineByID(8);
    EXPECT_EQ(table->GetLineCount(), 2u);
}

TEST_F(STableTest, ALineTakenOutBelongsToTheCallerAndCanBeInsertedAgain)
{
    STable* table = MakeTable("Move");
    STable* other = MakeTable("Other", 400.0f, 50.0f);
    table->SetColumnNum(1);
    other->SetColumnNum(1);
    STableLine* line = table->AddLine();
    TTableItem* kept = new TTableItem("kept");
    table->SetItem(kept, line, 0);
    // The table holds one line, so index 1 is out of range and nothing is taken out.
    EXPECT_EQ(table->RemoveLineByIdx(1), nullptr);
    EXPECT_EQ(table->RemoveLineByIdx(0), line);
    EXPECT_EQ(table->GetLineCount(), 0u);

    // Refused because the index is past the end of an empty table. The line still belongs to the
    // test, which is why it can be inserted below.
    other->InsertLine(1, line);
    EXPECT_EQ(other->GetLineCount(), 0u);
    other->InsertLine(0, nullptr);
    other->InsertLine(0, line);
    ASSERT_EQ(other->GetLineCount(), 1u);
    EXPECT_EQ(line->GetOwnerWindow(), other->GetContainer());
    // Inserting a line passes the new owner on to the items it already holds.
    EXPECT_EQ(kept->GetOwnerWindow(), other->GetContainer());
    // Held already: a second insertion would make the table destroy the line twice.
    other->InsertLine(0, line);
    EXPECT_EQ(other->GetLineCount(), 1u);
    EXPECT_EQ(ColumnTexts(*other, 0), (std::vector<std::string>{"kept"}));
}

TEST_F(STableTest, ItemsGoOnlyIntoLinesOfTheTableAndTheReplacedOneIsHandedBack)
{
    STable* table = MakeTable("Items");
    STable* other = MakeTable("Foreign", 400.0f, 50.0f);
    table->SetColumnNum(2);
    other->SetColumnNum(2);
    STableLine* line = table->AddLine();
    STableLine* foreign = other->AddLine();

    // This item lives on the stack, so no line may accept it: a line that did would later delete
    // it. Each call below has to turn it down.
    TTableItem stray("stray");
    EXPECT_EQ(table->SetItem(&stray, foreign, 0), nullptr);
    EXPECT_EQ(foreign->GetItem(0), nullptr);
    EXPECT_EQ(stray.GetOwnerWindow(), nullptr);
    EXPECT_EQ(table->SetItem(nullptr, line, 0), nullptr);
    EXPECT_EQ(table->SetItem(&stray, nullptr, 0), nullptr);
    EXPECT_EQ(table->SetItemAtIdx(&stray, 0, 1), nullptr);
    EXPECT_TRUE(line->GetItems().empty());

    TTableItem* first = new TTableItem("first");
    EXPECT_EQ(table->SetItemAtIdx(first, 1, 0), nullptr);
    EXPECT_EQ(first->GetOwnerWindow(), table->GetContainer());
    EXPECT_EQ(table->GetItemAtIdx(0, 1), first);
    // Three ways to get null: an empty cell, a column beyond the last and a line beyond the last.
    EXPECT_EQ(table->GetItemAtIdx(0, 0), nullptr);
    EXPECT_EQ(table->GetItemAtIdx(0, 2), nullptr);
    EXPECT_EQ(table->GetItemAtIdx(1, 1), nullptr);
    // The same item again stays the line's.
    EXPECT_EQ(table->SetItem(first, line, 1), nullptr);
    EXPECT_EQ(first->GetOwnerWindow(), table->GetContainer());

    TTableItem* second = new TTableItem("second");
    STableItem* returned = table->SetItem(second, line, 1);
    ASSERT_EQ(returned, first);
    // The replaced item loses its owner window, so changing it later no longer reaches the table's
    // container.
    EXPECT_EQ(first->GetOwnerWindow(), nullptr);
    EXPECT_EQ(line->GetItem(1), second);
    // Ownership came back with the return value.
    delete returned;
}

TEST_F(STableTest, UniformLinesTakeTheTableHeightTimesTheScalePlusTheOffset)
{
    STable* table = MakeTable("Uniform");
    // 0.1 x 200 + 5 = 25 per line. Without auto-resize the items are not consulted, so the long
    // text makes no difference.
    table->SetLineHeight(0.1f, 5.0f);
    table->SetColumnNum(1);
    for (int i = 0; i < 3; ++i)
        table->SetItem(new TTableItem("tall text"), table->AddLine(), 0);
    EXPECT_FLOAT_EQ(table->GetLineAbsHeight(), 25.0f);
    EXPECT_FLOAT_EQ(table->CalcLineHeight(table->GetLineAtIdx(0)), 25.0f);
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 75.0f);
    EXPECT_EQ(table->GetLineHeight(), UDim(0.1f, 5.0f));

    // A null height is logged and the previous height stays in force.
    table->SetLineHeight(nullptr);
    EXPECT_EQ(log.Count("error param at calling STable::SetLineHeight. "), 1u);
    EXPECT_EQ(table->GetLineHeight(), UDim(0.1f, 5.0f));
}

TEST_F(STableTest, AutoResizedLinesTakeTheTallestItemWithMarginsAndKeepItAfterAReset)
{
    STable* table = MakeTable("Auto");
    table->setProperty("AutoResize", "True");
    table->AddColumn(UDim(0.5f, 0.0f));
    table->AddColumn(UDim(0.0f, 30.0f));
    table->AddColumn(UDim(0.0f, 30.0f));
    STableLine* line = table->AddLine();
    TTableItem* tall = new TTableItem("ab");
    TTableItem* low = new TTableItem("a");
    // Column 1 stays empty and must add neither height nor margin.
    table->SetItem(tall, line, 0);
    table->SetItem(low, line, 2);
    // max(10, max(20, 0) + 8) + 8
    EXPECT_FLOAT_EQ(table->CalcLineHeight(line), 36.0f);
    // Items are measured at the width of their column: 0.5 x 200 = 100 for the first and 30 for
    // the third.
    EXPECT_FLOAT_EQ(tall->lastWidth, 100.0f);
    EXPECT_FLOAT_EQ(low->lastWidth, 30.0f);
    EXPECT_FLOAT_EQ(table->CalcLineHeight(nullptr), 0.0f);
    STableLine* empty = table->AddLine();
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 36.0f);
    // A line without items has no height at all, not even a margin.
    EXPECT_FLOAT_EQ(table->CalcLineHeight(empty), 0.0f);

    // Cached: the items are not asked again, not even after a resize.
    const int calls = tall->heightCalls;
    table->setWidth(UDim(0.0f, 300.0f));
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 36.0f);
    EXPECT_EQ(tall->heightCalls, calls);

    table->ResetAllItems();
    EXPECT_EQ(tall->text, "");
    // Both texts are empty now and measure 0, but each item still adds its margin of 8.
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 16.0f);
    tall->text = "ab";
    low->text = "a";
    // Writing the text field directly does not tell the table, so a reset is needed to drop the
    // stored 16. It empties the texts as well, which is why they are written again before
    // measuring.
    table->ResetAllItems();
    tall->text = "ab";
    low->text = "a";
    EXPECT_FLOAT_EQ(table->CalcLineHeight(line), 36.0f);
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 36.0f);
    // The uniform height stays what the line height property gives.
    table->SetLineHeight(0.0f, 12.0f);
    EXPECT_FLOAT_EQ(table->GetLineAbsHeight(), 12.0f);
}

TEST_F(STableTest, TheTotalHeightFollowsNewItemsLinesAndDroppedColumns)
{
    STable* table = MakeTable("Total");
    table->SetAutoResize(true);
    table->SetColumnNum(2);
    STableLine* line = table->AddLine();
    table->SetItem(new TTableItem("abc"), line, 1);
    // Three characters give 30, plus the margin of 8.
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 38.0f);
    table->SetItem(new TTableItem("abcd"), table->AddLine(), 0);
    // The new line adds 40 + 8 = 48 to the 38.
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 86.0f);
    table->RemoveLastColumn();
    // The item in column 1 goes with its column, leaving the first line at 0 and the second at 48.
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 48.0f);
    table->DeleteLineByIdx(1);
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 0.0f);
    table->InsertNewLine(0);
    table->SetItemAtIdx(new TTableItem("a"), 0, 0);
    // A single character: 10 + 8.
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 18.0f);
    table->ClearAllItems();
    EXPECT_FLOAT_EQ(table->GetTotalItemsHeight(), 0.0f);
}

TEST_F(STableTest, OnlyTheTableSelectionIsReportedWhileScriptsMayMarkSeveralLines)
{
    STable* table = MakeTable("Select");
    CountSelections(table);
    STableLine* a = table->AddLine();
    STableLine* b = table->AddLine();
    STableLine* c = table->AddLine();
    // Without a selection the index equals the number of lines, so callers have to compare it with
    // the count before using it.
    EXPECT_EQ(table->GetSelectedLineIdx(), 3u);
    table->SetSelectedLine(b);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(b->m_Selected, 1);
    // Selecting the line that is selected already fires nothing.
    table->SetSelectedLine(b);
    EXPECT_EQ(selections, 1);
    // The mark on a line and the table's selection are separate. Writing the mark directly neither
    // fires an event nor changes what GetSelectedLine returns.
    a->m_Selected = 1;
    c->m_Selected = 1;
    EXPECT_EQ(table->GetSelectedLine(), b);
    EXPECT_EQ(table->GetSelectedLineIdx(), 1u);
    for (const STableLine* line : {a, b, c})
        EXPECT_EQ(line->m_Selected, 1);

    // No IDs have been set here, and 0 finds the first line.
    table->SetSelectedLineByID(0);
    EXPECT_EQ(table->GetSelectedLine(), a);
    // Moving the selection takes the mark off the line that had it.
    EXPECT_EQ(b->m_Selected, 0);
    EXPECT_EQ(selections, 2);
    // An unknown ID leaves the selection as it was and does not clear it.
    table->SetSelectedLineByID(9);
    EXPECT_EQ(table->GetSelectedLine(), a);

    // A line the table does not hold is not selected.
    STable* other = MakeTable("Elsewhere", 400.0f, 50.0f);
    table->SetSelectedLine(other->AddLine());
    EXPECT_EQ(table->GetSelectedLine(), a);
    EXPECT_EQ(selections, 2);

    table->ClearSelection();
    EXPECT_EQ(table->GetSelectedLine(), nullptr);
    EXPECT_EQ(a->m_Selected, 0);
    // ClearSelection is silent, unlike a tap outside every line, which fires the event once.
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(table->GetSelectedLineIdx(), 3u);
}

TEST_F(STableTest, RemovingTheSelectedLineFiresOnceAndClearingAllFiresNone)
{
    STable* table = MakeTable("Remove");
    CountSelections(table);
    // With no lines the index for "none" is 0, which looks like a valid one.
    EXPECT_EQ(table->GetSelectedLineIdx(), 0u);
    table->AddLine();
    STableLine* selected = table->AddLine();
    table->SetSelectedLine(selected);
    selections = 0;
    STableLine* taken = table->RemoveLineByIdx(1);
    EXPECT_EQ(taken, selected);
    EXPECT_EQ(selections, 1);
    // The line is handed back unmarked, so it would not appear selected if it were inserted again.
    EXPECT_EQ(taken->m_Selected, 0);
    EXPECT_EQ(table->GetSelectedLine(), nullptr);
    delete taken;

    table->SetSelectedLine(table->AddLine());
    selections = 0;
    table->RemoveSelectedLine();
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(table->GetLineCount(), 1u);
    // Nothing is selected any more, so the call must not remove the remaining line.
    table->RemoveSelectedLine();
    EXPECT_EQ(table->GetLineCount(), 1u);

    table->SetSelectedLine(table->GetLineAtIdx(0));
    // Gives the bar room for a position other than 0, so that the return to 0 at the end can be
    // seen.
    table->GetHScrollbar()->setDocumentSize(100.0f);
    table->GetHScrollbar()->setScrollPosition(30.0f);
    selections = 0;
    table->ClearAllItems();
    // Although a line was selected, emptying the table drops it without an event.
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(table->GetSelectedLine(), nullptr);
    EXPECT_EQ(table->GetLineCount(), 0u);
    EXPECT_EQ(table->GetSelectedLineIdx(), 0u);
    EXPECT_FLOAT_EQ(table->GetHScrollbar()->getScrollPosition(), 0.0f);
}

TEST_F(STableTest, ASelectionHandlerThatDeletesTheLineLeavesNothingToDestroyTwice)
{
    STable* table = MakeTable("Reentry");
    table->SetColumnNum(1);
    int destroyed = 0;
    STableLine* line = table->AddLine();
    table->SetItem(new TTableItem("x", &destroyed), line, 0);
    // Selected before the handler is attached; otherwise the selecting itself would run the
    // handler and delete the line.
    table->SetSelectedLine(line);
    table->subscribeEvent(EventSelectionChanged, Event::Subscriber(
                                                     [table](const EventArgs&)
                                                     {
                                                         // Runs while RemoveSelectedLine is still at work. If
                                                         // the table still held the line at this point, the
                                                         // handler would destroy it and the outer call would
                                                         // do so again.
                                                         table->DeleteLineByIdx(0);
                                                         return false;
                                                     }));
    table->RemoveSelectedLine();
    EXPECT_EQ(table->GetLineCount(), 0u);
    // Exactly one destruction: 0 would be a leak and 2 a double delete.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(STableTest, LinesAreHitInTheContainerAndItemsInTheTableOwnCells)
{
    DefineImage("Sep", 4.0f, 2.0f);
    // The table's top-left is at (100, 50) on the screen; columns 100, 60 and 40 wide.
    STable* table = MakeTable("Hits");
    // The cells start at x = 100, 200 and 260 and end at 300.
    table->AddColumn(UDim(0.5f, 0.0f));
    table->AddColumn(UDim(0.0f, 60.0f));
    table->AddColumn(UDim(0.0f, 40.0f));
    table->SetLineHeight(0.0f, 20.0f);
    std::vector<STableLine*> lines;
    for (int l = 0; l < 3; ++l)
    {
        lines.push_back(table->AddLine());
        for (uint32_t column = 0; column < 3; ++column)
            table->SetItem(new TTableItem(std::to_string(l) + std::to_string(column)), lines.back(),
                           column);
    }
    struct Case
    {
        float x, y;
        int line;
    };
    const Case plain[] = {{150, 50, -1}, {150, 51, 0},  {150, 69.9f, 0},
                          {150, 70, 1},  {150, 109, 2}, {150, 110, -1}};
    for (const Case& c : plain)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        STableLine* hit = table->GetLineAtPos(c.x, c.y);
        EXPECT_EQ(hit, c.line < 0 ? nullptr : lines[static_cast<size_t>(c.line)]);
    }
    // With separators every line is 2 pixels lower down.
    table->SetHorzLineImage("set:Frame image:Sep");
    table->SetDrawHorzLine(1);
    // Each line now takes 20 + 2 = 22 pixels, so the first border lies at 72 and the last line
    // ends at 116.
    EXPECT_EQ(table->GetLineAtPos(150, 71.9f), lines[0]);
    EXPECT_EQ(table->GetLineAtPos(150, 72), lines[1]);
    EXPECT_EQ(table->GetLineAtPos(150, 115.9f), lines[2]);

    struct ItemCase
    {
        float x, y;
        const char* text;
    };
    const ItemCase items[] = {{101, 51, "00"},     {199.9f, 51, "00"}, {200, 51, "01"},
                              {260, 90, "22"},     {210, 75, "11"},    {100, 60, nullptr},
                              {150, 111, nullptr}, {299, 60, "02"},    {301, 60, nullptr}};
    for (const ItemCase& c : items)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const STableItem* item = table->GetItemAtPos(Vector2(c.x, c.y));
        if (c.text == nullptr)
            EXPECT_EQ(item, nullptr);
        else
        {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(static_cast<const TTableItem*>(item)->text, c.text);
        }
    }
    // The same point hit the item "11" a moment ago, so only the disabled state can turn it into a
    // miss.
    table->setEnabled(false);
    EXPECT_EQ(table->GetItemAtPos(210, 75), nullptr);
}

TEST_F(STableTest, SortingPutsLinesWithoutTheColumnFirstThenTheTextsDescending)
{
    STable* table = MakeTable("Sort");
    table->SetColumnNum(2);
    // A null stands for a line that gets no item in the sorted column.
    const char* const texts[] = {"b", nullptr, "d", "a", nullptr, "c"};
    for (const char* text : texts)
    {
        STableLine* line = table->AddLine();
        table->SetItem(new TTableItem("other"), line, 0);
        if (text != nullptr)
            table->SetItem(new TTableItem(text), line, 1);
    }
    table->SetSelectedLine(table->GetLineAtIdx(2));
    const STableLine* selected = table->GetSelectedLine();
    table->SortByCol(1);
    EXPECT_EQ(ColumnTexts(*table, 1), (std::vector<std::string>{"-", "-", "d", "c", "b", "a"}));
    // The selection follows the line and not its index. The line with "d" stays at index 2 only
    // because exactly two lines without the column come before it.
    EXPECT_EQ(table->GetSelectedLine(), selected);
    EXPECT_EQ(table->GetSelectedLineIdx(), 2u);
    // A column no line has leaves them all equal.
    table->SortByCol(5);
    // The column does not exist, so the sort has no texts to compare and must just keep every
    // line.
    EXPECT_EQ(table->GetLineCount(), 6u);
}

TEST_F(STableTest, TheTooltipTextKeepsAtMost2047Bytes)
{
    STable* table = MakeTable("Tips");
    STableLine* line = table->AddLine();
    EXPECT_FALSE(line->HasTooltip());
    // A null text leaves the line without a tooltip.
    line->SetLineTooltipText(nullptr);
    EXPECT_FALSE(line->HasTooltip());
    const std::string longText(3000, 'x');
    line->SetLineTooltipText(longText.c_str());
    EXPECT_TRUE(line->HasTooltip());
    // Comparing whole strings checks the length as well as the bytes, so a missing terminator
    // would show up.
    EXPECT_EQ(std::string(line->GetLineTooltipText()), std::string(2047, 'x'));
    line->SetLineTooltipText("short");
    // The shorter text has to end with its own terminator, or the rest of the long one would
    // follow it.
    EXPECT_STREQ(line->GetLineTooltipText(), "short");
    // New lines can be hovered until a script turns it off.
    EXPECT_TRUE(line->IsCanBeHover());
    line->SetCanBeHover(0);
    EXPECT_FALSE(line->IsCanBeHover());
    EXPECT_FALSE(line->IsHovered());
}

TEST_F(STableTest, UsedBytesCountColumnsLinesAndItems)
{
    STable* table = MakeTable("Bytes");
    const size_t empty = table->GetUsedBytes();
    table->AddColumn(UDim(0.0f, 10.0f));
    const size_t withColumn = table->GetUsedBytes();
    // Just a greater-than check, as the size of a column is not pinned down here; lines and items
    // below are compared exactly.
    EXPECT_GT(withColumn, empty);
    STableLine* line = table->AddLine();
    // The table adds each line's own total, so the two figures have to agree to the byte.
    EXPECT_EQ(table->GetUsedBytes(), withColumn + line->GetTotalSize());
    const size_t lineAlone = line->GetTotalSize();
    TTableItem* item = new TTableItem("x");
    table->SetItem(item, line, 0);
    // An item's bytes are counted through the line that holds it.
    EXPECT_EQ(line->GetTotalSize(), lineAlone + item->GetUsedBytes());
}
} // namespace
