/*
 * Drives one C++ table through Lua chunks and checks what comes back as text. The fixture puts the
 * table on the sheet and publishes it as the Lua global `t`; tests then act on it through `Run`
 * and `Eval`, through the C++ pointer, or both. Globals set by one chunk (`r`, `first`, `events`)
 * persist for later chunks of the same test, so the steps inside a test depend on their order.
 * Much of the checking concerns who holds a line or cell after each call, and which calls fire the
 * selection event.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/ui/gameui/scriptapi/TTableScriptTest.h"
#include "ui/gameui/widgets/table/STableTextItem.h"
#include "ui/gameui/widgets/table/STableWindowItem.h"

// The table from Lua on a GUI sheet: its registration, lines and cells in and out with their
// owners, the selection event reaching Lua subscribers, columns with their properties, hit tests
// by point and by numbers, sorting, window cells, ignored nil objects and the guarded errors.
namespace
{
using namespace CEGUI;

// The pointer `table` and the Lua global `t` name the same object, so a change made on one side is
// visible at once on the other.
class TableBindingTest : public TTableScriptTest
{
protected:
    TableBindingTest()
    {
        // 200 x 200 pixels at (100, 50) of the sheet; lines 20 pixels high.
        table = MakeTable("t");
        table->SetLineHeight(0.0f, 20.0f);
        Push("t", table, "CEGUI::STable");
        // Counts selection events in the Lua global `events`. The count is never reset within a
        // test, so expected values are running totals.
        Run("events = 0 t:subscribeEvent(CEGUI.EventSelectionChanged, "
            "function(e) events = events + 1 end)");
    }

    /// Lines of text cells, one letter a column ("-" leaves the cell empty), column 0 first.
    void Fill(const std::vector<std::string>& lines)
    {
        // Appends below the lines already there. The position of a letter is its column: "ab" puts
        // 'a' in column 0 and 'b' in column 1, and "c-" leaves column 1 of its line without a
        // cell.
        for (const std::string& letters : lines)
        {
            STableLine* line = table->AddLine();
            for (size_t column = 0; column < letters.size(); ++column)
            {
                if (letters[column] != '-')
                    table->SetItem(CreateTableTextItem(letters.substr(column, 1).c_str()), line,
                                   static_cast<uint32_t>(column));
            }
        }
    }

    STable* table = nullptr;
};

TEST_F(TableBindingTest, TheTableRegistersItsFortyTwoNamesOnTheWindowClass)
{
    // `pairs` visits only the class table's own keys, so functions inherited from the window class
    // are not counted, and an overloaded function counts once. Its order is unspecified, hence the
    // sort before the names are joined.
    EXPECT_EQ(Eval("local names = {} for k, v in pairs(CEGUI.STable) do "
                   "if type(v) == 'function' and k:sub(1, 2) ~= '__' and k:sub(1, 1) ~= '.' "
                   "then names[#names + 1] = k end end table.sort(names) "
                   "return #names, table.concat(names, ' ')"),
              "42,AddColumn AddLine ClearAllItems ClearSelection DeleteLineByIdx GetColAbsWidth "
              "GetColCount GetContainer GetHScrollbar GetItemAtIdx GetItemAtPos GetLineAbsHeight "
              "GetLineAtIdx GetLineAtPos GetLineByID GetLineCount GetLineHeight GetSelectedColor "
              "GetSelectedLine GetSelectedLineIdx GetTotalItemsHeight GetTotalItemsWidth "
              "GetVScrollbar InsertLine InsertNewLine IsFrontBrush RemoveLineByID "
              "RemoveLineByIdx RemoveSelectedLine ResetAllItems SetColumnNum SetColumnWidth "
              "SetDrawHorzLine SetFrontBrush SetHorzLineImage SetItem SetItemAtIdx SetLineHeight "
              "SetSelectedColor SetSelectedLine SetSelectedLineByID SortByCol");
    // The window's own functions reach the table.
    EXPECT_EQ(Eval("return t:getName(), tolua.type(t:GetContainer()), "
                   "tolua.type(t:GetVScrollbar())"),
              "t,CEGUI::Window,CEGUI::Scrollbar");
    // Called with a dot, the nil takes the place of self. The "run:1:" in the text is the chunk
    // name that `Eval` gives, with the line.
    EXPECT_EQ(Eval("return CEGUI.STable.GetColCount(nil)"),
              "error: run:1: invalid 'self' in function 'GetColCount'");
    // Self is argument #1, so the wrong cell argument is reported as #2.
    EXPECT_EQ(Eval("return t:SetItemAtIdx(1, 0, 0)"),
              "error: run:1: error in function 'SetItemAtIdx'.\n     argument #2 is 'number'; "
              "'CEGUI::STableItem' expected.\n");
}

TEST_F(TableBindingTest, ANewTableHasNoLinesColumnsOrSelection)
{
    // Without a selection the index equals the line count, here 0. A table of two lines with
    // nothing selected answers 2, so a caller cannot take the index alone as proof of a selection.
    EXPECT_EQ(Eval("return t:GetSelectedLineIdx(), t:GetSelectedLine(), t:GetColCount(), "
                   "t:GetLineCount(), t:GetTotalItemsHeight(), t:IsFrontBrush()"),
              "0,nil,0,0,0,0");
    // A column index out of range has width 0.
    EXPECT_EQ(Eval("return t:GetColAbsWidth(9), t:GetLineAbsHeight(), t:GetLineHeight().offset"),
              "0,20,20");
}

TEST_F(TableBindingTest, LinesAreInsertedWithinTheCountAndRemovedIntoTheScriptsHands)
{
    // An index up to the line count is accepted. From [a], inserting at 1 gives [a, b]; 3 is then
    // beyond the count of 2 and gives nil; inserting at 0 moves b to index 2.
    EXPECT_EQ(Eval("a = t:AddLine() b = t:InsertNewLine(1) return t:InsertNewLine(3), "
                   "t:InsertNewLine(0) ~= nil, t:GetLineCount(), t:GetLineAtIdx(2) == b"),
              "nil,true,3,true");
    // Taken out, the line is the script's; inserted, the table's again.
    EXPECT_EQ(Eval("r = t:RemoveLineByIdx(1) return r == a, t:GetLineCount(), "
                   "t:RemoveLineByIdx(5)"),
              "true,2,nil");
    // The removed line still takes a cell while it is outside the table. Both inserts are then
    // ignored, index 9 for being past the count of 2 and the other for its nil line, so `r` stays
    // with the script.
    Run("c = CEGUI.CreateTableTextItem('x') t:AddColumn(CEGUI.UDim(0, 10)) t:SetItem(c, r, 0) "
        "t:InsertLine(9, r) t:InsertLine(0, nil)");
    EXPECT_EQ(Eval("return t:GetLineCount()"), "2");
    // Index 2 equals the count, so the line goes last. Its cell comes along and now has the
    // table's container as owner window.
    Run("t:InsertLine(2, r)");
    EXPECT_EQ(Eval("return t:GetLineCount(), t:GetLineAtIdx(2) == r, t:GetItemAtIdx(2, 0) == c, "
                   "c:GetOwnerWindow() == t:GetContainer()"),
              "3,true,true,true");
    // Index 7 is ignored; index 2 deletes `r` together with its cell, so neither `r` nor `c` may
    // be used afterwards.
    Run("t:DeleteLineByIdx(7) t:DeleteLineByIdx(2)");
    EXPECT_EQ(Eval("return t:GetLineCount()"), "2");
}

TEST_F(TableBindingTest, CellsGoToTheirColumnAndAReplacedOneComesBackDetached)
{
    table->SetColumnNum(3);
    Run("t:AddLine() first = CEGUI.CreateTableTextItem('1')");
    EXPECT_EQ(Eval("return t:SetItemAtIdx(first, 2, 0), t:GetItemAtIdx(0, 2) == first, "
                   "t:GetItemAtIdx(2, 0), t:SetItemAtIdx(first, 0, 1)"),
              "nil,true,nil,nil");
    EXPECT_EQ(Eval("second = CEGUI.CreateTableTextItem('2') "
                   "local back = t:SetItem(second, t:GetLineAtIdx(0), 2) "
                   "return back == first, first:GetOwnerWindow(), t:GetItemAtIdx(0, 2) == second"),
              "true,nil,true");
    // A line of another table is refused: the cell stays the script's.
    STable* other = MakeTable("other");
    Push("other", other, "CEGUI::STable");
    EXPECT_EQ(Eval("return t:SetItem(first, other:AddLine(), 0), first:GetOwnerWindow(), "
                   "t:SetItem(nil, t:GetLineAtIdx(0), 0), t:SetItem(first, nil, 0)"),
              "nil,nil,nil,nil");
    // Replaced and then refused, the cell belongs to no table, so the test has to delete it.
    delete Global<STableItem>("first");
}

TEST_F(TableBindingTest, TheSelectionEventReachesLuaAndClearingFiresNone)
{
    Fill({"a", "b", "c"});
    EXPECT_EQ(Eval("t:SetSelectedLine(t:GetLineAtIdx(1)) "
                   "return events, t:GetSelectedLineIdx(), t:GetLineAtIdx(1).m_Selected"),
              "1,1,1");
    // Selecting the line already selected, or an ID no line has, fires nothing.
    EXPECT_EQ(Eval("t:SetSelectedLine(t:GetLineAtIdx(1)) t:SetSelectedLineByID(9) return events"),
              "1");
    // Removing the selected line deselects it first, with one event.
    EXPECT_EQ(Eval("r = t:RemoveLineByIdx(1) return events, t:GetSelectedLine(), r.m_Selected"),
              "2,nil,0");
    // Putting `r` back at 0 gives [b, a, c] without an event; c at index 2 gets the ID and its
    // selection is the third event.
    Run("t:InsertLine(0, r) t:GetLineAtIdx(2):SetID(5) t:SetSelectedLineByID(5)");
    EXPECT_EQ(Eval("return events, t:GetSelectedLineIdx()"), "3,2");
    Run("t:RemoveSelectedLine()");
    // The removal deselects with a fourth event. The final 2 is the line count, meaning no
    // selection.
    EXPECT_EQ(Eval("return events, t:GetLineCount(), t:GetSelectedLineIdx()"), "4,2,2");
    // Only the selecting fires here, which makes five; `ClearSelection` is silent, and so is
    // `ClearAllItems` below.
    Run("t:SetSelectedLine(t:GetLineAtIdx(0)) t:ClearSelection()");
    EXPECT_EQ(Eval("return events, t:GetSelectedLine()"), "5,nil");
    Run("t:SetSelectedLine(t:GetLineAtIdx(0)) t:ClearAllItems()");
    EXPECT_EQ(Eval("return events, t:GetLineCount(), t:GetSelectedLine()"), "6,0,nil");
}

TEST_F(TableBindingTest, AMarkedLineIsDrawnHighlightedWithoutBeingSelected)
{
    DefineImage("Brush", 8.0f, 8.0f);
    DefineImage("BrushEdge", 2.0f, 8.0f);
    STable* drawn = MakeTable("drawn", 0.0f, 0.0f, 100.0f, 60.0f, "Test/TableDrawn");
    drawn->SetLineHeight(0.0f, 20.0f);
    // The colour serves as a marker: quads of the highlight are recognised by it among all that is
    // drawn.
    drawn->SetSelectedColor(ColourRect(colour(0xFFFF0000u)));
    Push("d", drawn, "CEGUI::STable");
    Run("d:SetColumnNum(1) d:SetColumnWidth(0, 0, 50) d:AddLine() d:AddLine()");
    Window* container = drawn->GetContainer();
    auto& buffer = static_cast<FakeGeometryBuffer&>(*container->getGeometryBuffer());
    // Draws the table and its container, then counts the red quads added to the container's
    // buffer. Starting at `before` leaves out quads of earlier draws.
    const auto brushQuads = [&]()
    {
        const size_t before = buffer.Quads().size();
        drawn->getWindowRenderer()->render();
        container->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = buffer.Quads();
        size_t count = 0;
        for (size_t i = before; i < quads.size(); ++i)
            count += quads[i].colours[0] == colour(0xFFFF0000u) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(brushQuads(), 0u);
    // Writing the field bypasses the table's own selection, so the line is highlighted while the
    // table still reports none.
    Run("d:GetLineAtIdx(1).m_Selected = 1");
    EXPECT_GT(brushQuads(), 0u);
    EXPECT_EQ(Eval("return d:GetSelectedLine(), d:GetSelectedLineIdx()"), "nil,2");
    // No "run:1:" here, because tolua's assignment handler, a C function, calls the setter rather
    // than the chunk itself.
    EXPECT_EQ(Eval("d:GetLineAtIdx(1).m_Selected = 'x'"),
              "error: invalid type in variable assignment.\n     value is 'string'; 'number' "
              "expected.\n");
}

TEST_F(TableBindingTest, ColumnsComeAndGoWithTheirWidthProperties)
{
    Fill({"ab", "cd"});
    Run("t:AddColumn(CEGUI.UDim(0.25, 10)) t:AddColumn(nil)");
    // 0.25 of the table's 200 pixels plus 10 gives 60. The nil column is not added. Property names
    // count from 1, so column 0 has 'ColumnWidth1'.
    EXPECT_EQ(Eval("return t:GetColCount(), t:GetColAbsWidth(0), t:getProperty('ColumnWidth1')"),
              "1,60,{0.25,10}");
    Run("t:SetColumnNum(3) t:SetColumnWidth(1, 0, 30) t:SetColumnWidth(8, 1, 1)");
    Fill({"ab"});
    // Growing to three columns keeps the first width: 60 + 30 + 0 = 90. The width set for column 8
    // is ignored.
    EXPECT_EQ(Eval("return t:GetColCount(), t:GetTotalItemsWidth(), t:GetColAbsWidth(2)"),
              "3,90,0");
    // Removing the columns deletes their cells; a new first column has its property again.
    Run("t:SetColumnNum(0)");
    // The lines outlive their columns: all three remain, without cells.
    EXPECT_EQ(Eval("return t:GetColCount(), t:GetItemAtIdx(0, 0), t:GetLineCount(), "
                   "t:isPropertyPresent('ColumnWidth1')"),
              "0,nil,3,false");
    Run("t:AddColumn(CEGUI.UDim(0, 40))");
    EXPECT_EQ(Eval("return t:getProperty('ColumnWidth1'), t:GetColAbsWidth(0)"), "{0,40},40");
}

TEST_F(TableBindingTest, LineHeightsTakeAUDimOrTwoNumbersAndNilIsLogged)
{
    Fill({"a", "b"});
    Run("t:SetLineHeight(CEGUI.UDim(0.1, 5))");
    // 0.1 of 200 pixels plus 5 gives 25 a line, 50 for two.
    EXPECT_EQ(Eval("return t:GetLineAbsHeight(), t:GetTotalItemsHeight()"), "25,50");
    Run("t:SetLineHeight(nil)");
    EXPECT_EQ(log.Count("error param at calling STable::SetLineHeight. "), 1u);
    // `h` is taken before the change and still reads 5 afterwards, so the getter hands out a copy.
    EXPECT_EQ(
        Eval("local h = t:GetLineHeight() t:SetLineHeight(0, 12) "
             "return t:GetLineAbsHeight(), h.offset, t:GetLineHeight().offset, tolua.type(h)"),
        "12,5,12,CEGUI::UDim")
        << "copies of the table's line height";
}

TEST_F(TableBindingTest, PointsFindTheCellAndTheLineUnderThem)
{
    table->SetColumnNum(2);
    table->SetColumnWidth(0, 0.0f, 50.0f);
    table->SetColumnWidth(1, 0.0f, 50.0f);
    Fill({"ab", "c-"});
    struct Row
    {
        float x;
        float y;
        const char* item;
        const char* line;
    };
    // The table lies at (100, 50) of the sheet, 200 x 200; two lines of 20 pixels.
    const Row rows[] = {
        {110.0f, 55.0f, "a", "0"},    {160.0f, 75.0f, "nil", "1"},   {110.0f, 75.0f, "c", "1"},
        {250.0f, 55.0f, "nil", "0"},  {110.0f, 50.0f, "nil", "nil"}, {110.0f, 95.0f, "nil", "nil"},
        {10.0f, 10.0f, "nil", "nil"},
    };
    // Lua helpers that turn a cell into its text and a line into its index, with 'nil' for a miss,
    // so that results compare as plain text.
    const std::string find = "function text(item) return item and item:GetAnsiText() or 'nil' end "
                             "function index(line) if not line then return 'nil' end "
                             "for i = 0, t:GetLineCount() - 1 do "
                             "if t:GetLineAtIdx(i) == line then return tostring(i) end end end ";
    Run(find);
    for (const Row& row : rows)
    {
        const std::string xy = std::to_string(row.x) + ", " + std::to_string(row.y);
        SCOPED_TRACE(xy);
        // Each value appears twice because the Point overload and the two-number overload must
        // agree.
        const std::string expected =
            std::string(row.item) + "," + row.item + "," + row.line + "," + row.line;
        EXPECT_EQ(Eval("return text(t:GetItemAtPos(CEGUI.Point(" + xy +
                       "))), text(t:GetItemAtPos(" + xy + ")), index(t:GetLineAtPos(CEGUI.Point(" +
                       xy + "))), index(t:GetLineAtPos(" + xy + "))"),
                  expected);
    }
    EXPECT_EQ(Eval("return t:GetItemAtPos(nil), t:GetLineAtPos(nil)"), "nil,nil");
}

TEST_F(TableBindingTest, SortingPutsLinesWithoutACellFirstThenDescendingTexts)
{
    table->SetColumnNum(2);
    Fill({"xb", "y-", "zc", "wa"});
    // Column 1 holds b, nothing, c, a. The empty one (y) comes first, then c, b, a, giving y, z,
    // x, w.
    Run("t:SetSelectedLine(t:GetLineAtIdx(2)) t:SortByCol(1)");
    std::string order;
    for (uint32_t i = 0; i < table->GetLineCount(); ++i)
        order += table->GetLineAtIdx(i)->GetItem(0)->GetAnsiText();
    EXPECT_EQ(order, "yzxw");
    // The selection follows the line, not the index: z moves from 2 to 1.
    EXPECT_EQ(Eval("return t:GetSelectedLineIdx(), t:GetSelectedLine():GetItem(0):GetAnsiText()"),
              "1,z");
}

TEST_F(TableBindingTest, LookSettingsAndResetsAreTheTables)
{
    Run("t:SetFrontBrush(1) t:SetDrawHorzLine(1) t:SetHorzLineImage('set:Frame image:Sep') "
        "t:SetSelectedColor(CEGUI.ColourRect(CEGUI.colour(0, 0, 1, 1))) t:SetSelectedColor(nil)");
    EXPECT_EQ(Eval("return t:IsFrontBrush()"), "1");
    EXPECT_EQ(table->GetDrawHorzLine(), 1);
    EXPECT_EQ(table->GetHorzLineImage(), String("set:Frame image:Sep"));
    // The nil passed last has left the blue set before it in place.
    EXPECT_EQ(table->GetSelectedColor().d_top_left, colour(0xFF0000FFu));
    EXPECT_EQ(Eval("return tolua.type(t:GetSelectedColor())"), "CEGUI::ColourRect");
    table->SetColumnNum(1);
    Fill({"a"});
    Run("t:ResetAllItems()");
    // The line and its cell survive the reset with an empty text, which is why the joined result
    // ends in a comma.
    EXPECT_EQ(Eval("return t:GetLineCount(), t:GetItemAtIdx(0, 0):GetAnsiText()"), "1,");
}

TEST_F(TableBindingTest, WindowCellsShowTheirWindowAndFreeItAsTheirFlagSays)
{
    WindowManager& windows = WindowManager::getSingleton();
    Window* kept = Make("DefaultWindow", "kept", sheet, 0.0f, 0.0f, 10.0f, 10.0f);
    Make("DefaultWindow", "gone", sheet, 0.0f, 0.0f, 10.0f, 10.0f);
    // Hidden beforehand, so that being visible later shows that the cell did it.
    kept->hide();
    table->SetColumnNum(2);
    // The second argument decides the window's fate when its cell is deleted: 1 destroys it, 0
    // detaches and hides it.
    Run("t:AddLine() t:SetItemAtIdx(CEGUI.CreateTableWindowItem('kept', 0), 0, 0) "
        "t:SetItemAtIdx(CEGUI.CreateTableWindowItem('gone', 1), 1, 0)");
    EXPECT_EQ(kept->getParent(), table->GetContainer());
    EXPECT_TRUE(kept->isVisible(true));
    EXPECT_EQ(windows.getWindow("gone")->getParent(), table->GetContainer());
    Run("t:DeleteLineByIdx(0)");
    EXPECT_FALSE(windows.isWindowPresent("gone"));
    // Stops the test here if the window is gone, since the following lines use the pointer.
    ASSERT_TRUE(windows.isWindowPresent("kept"));
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isVisible(true));
    windows.destroyWindow(kept);
}

TEST_F(TableBindingTest, AWindowCellWhoseWindowIsGoneLogsWhenDrawn)
{
    DefineImage("Brush", 8.0f, 8.0f);
    DefineImage("BrushEdge", 2.0f, 8.0f);
    STable* drawn = MakeTable("drawn", 0.0f, 0.0f, 100.0f, 60.0f, "Test/TableDrawn");
    drawn->SetColumnNum(1);
    drawn->SetColumnWidth(0, 0.0f, 50.0f);
    drawn->SetLineHeight(0.0f, 20.0f);
    Push("d", drawn, "CEGUI::STable");
    Make("DefaultWindow", "w", sheet, 0.0f, 0.0f, 10.0f, 10.0f);
    Run("d:AddLine() d:SetItemAtIdx(CEGUI.CreateTableWindowItem('w', 1), 0, 0)");
    // Destroys the window behind the cell's back; drawing the cell must then log once instead of
    // using it.
    WindowManager::getSingleton().destroyWindow("w");
    drawn->getWindowRenderer()->render();
    drawn->GetContainer()->getWindowRenderer()->render();
    EXPECT_EQ(log.Count("STableWindowItem::Draw: pWnd is null. "), 1u);
    // Flag 1 asks for the window to be destroyed with the cell, so this also covers clearing when
    // there is none left.
    Run("d:ClearAllItems()");
}

TEST_F(TableBindingTest, GuardedEntriesRaiseTheirTextWhenASubscriberThrows)
{
    Fill({"a", "b"});
    Run("t:GetLineAtIdx(1):SetID(3)");
    table->subscribeEvent(
        EventSelectionChanged,
        Event::Subscriber([](const EventArgs&) -> bool { throw std::runtime_error("no"); }));
    EXPECT_EQ(Eval("t:SetSelectedLine(t:GetLineAtIdx(0))"),
              "error: Unknown exception thrown by function 'SetSelectedLine'");
    EXPECT_EQ(Eval("t:SetSelectedLineByID(3)"),
              "error: Unknown exception thrown by function 'SetSelectedLineByID'");
    // The line with ID 3 is the selected one, so removal deselects it first; the subscriber throws
    // at that point, before the line is taken out.
    EXPECT_EQ(Eval("t:RemoveLineByID(3)"),
              "error: Unknown exception thrown by function 'RemoveLineByID'");
    // The line stays where it was, still the table's.
    EXPECT_EQ(Eval("return t:GetLineCount()"), "2");
    // The table still takes calls after the three errors.
    EXPECT_EQ(Eval("t:SetColumnNum(2) return t:GetColCount()"), "2");
}
} // namespace
