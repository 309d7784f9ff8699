/*
 * Runs short Lua chunks against one table and checks the outcome from both sides: through the text
 * Eval returns, with several results joined by commas, and through the C++ object Global fetches
 * from a Lua global. A chunk therefore keeps a cell in a global such as c whenever the C++ side
 * needs it afterwards. Cells placed with SetItemAtIdx are left to the table, while loose ones are
 * deleted before their global is used for the next cell.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/gameui/scriptapi/TTableScriptTest.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/widgets/table/STableImageItem.h"
#include "ui/gameui/widgets/table/STableLayoutItem.h"
#include "ui/gameui/widgets/table/STableTextItem.h"
#include "ui/gameui/widgets/table/STableWindowItem.h"

// The table's cells, their factories and the table's lines from Lua: what the factories make,
// what comes back as further results, the cells' text, colour and size entries, the lines'
// tooltip bound, and that Lua never owns a cell or a line. Cells a test leaves loose are freed
// here, as no owner frees them.
namespace
{
using namespace CEGUI;

class TableCellBindingTest : public TTableScriptTest
{
protected:
    // The table starts with two columns and no lines, so a test adds a line before it places a
    // cell. Mind the argument order in the tests: SetItemAtIdx takes the cell, the column and then
    // the line, whereas GetItemAtIdx takes the line and then the column.
    TableCellBindingTest()
    {
        table = MakeTable("t");
        table->SetColumnNum(2);
        table->SetLineHeight(0.0f, 20.0f);
        Push("t", table, "CEGUI::STable");
    }

    STable* table = nullptr;
};

// Looks at the entries in each class's own table, so a function added, dropped or moved between
// base and derived class shows up here. For the variables, next called with the one known key
// returns nil, which proves that the line's '.get' table holds no second entry.
TEST_F(TableCellBindingTest, CellClassesDeriveInTheirOrderWithTheirOwnEntries)
{
    struct Row
    {
        // A Lua expression pasted unquoted into the chunk, so that it yields the class table
        // itself.
        const char* path;
        // Names in table.sort order with one blank between them; empty for a class that adds no
        // function of its own.
        const char* functions;
    };
    const Row rows[] = {
        {"CEGUI.STableItem", "GetAnsiText GetID GetImage GetOwnerWindow GetToolTip SetAnsiText "
                             "SetID SetImage SetOwnerWindow SetToolTip"},
        {"CEGUI.STableTextItemBase", "GetFont SetFontSize SetShowUnderLine SetTextColor"},
        {"CEGUI.STableTextItem", ""},
        {"CEGUI.STableImageItem", "SetDisble SetSize"},
        {"CEGUI.STableLayoutItem", "SetAnsiText"},
        {"CEGUI.STableWindowItem", "GetWndName"},
        {"CEGUI.STableLine", "GetID GetItem SetCanBeHover SetID SetLineTooltipText"},
        {"CEGUI.STableColumn", ""},
    };
    // pairs walks a table in no fixed order, so the names are sorted before they are joined. Keys
    // starting with '__' are metamethods and keys starting with a dot belong to the binding, so
    // neither counts as an entry.
    const std::string names = "(function(path) local names = {} for k, v in pairs(path) do "
                              "if type(v) == 'function' and k:sub(1, 2) ~= '__' and "
                              "k:sub(1, 1) ~= '.' then names[#names + 1] = k end end "
                              "table.sort(names) return table.concat(names, ' ') end)";
    for (const Row& row : rows)
        EXPECT_EQ(Eval("return " + names + "(" + row.path + ")"), row.functions) << row.path;
    // One variable each: the line's selection mark and the column's width.
    EXPECT_EQ(Eval("local a, b = next(CEGUI.STableLine['.get']), next(CEGUI.STableLine['.get'], "
                   "'m_Selected') return a, b, (next(CEGUI.STableColumn['.get']))"),
              "m_Selected,nil,width");
    EXPECT_EQ(Eval("local l = t:AddLine() return l.m_Selected, l:GetID()"), "0,0");
    // Each kind reaches its bases' entries.
    EXPECT_EQ(Eval("local c = CEGUI.CreateTableTextItem('a') t:SetItemAtIdx(c, 0, 0) "
                   "c:SetFontSize(12) c:SetID(7) return tolua.type(c), c:GetID()"),
              "CEGUI::STableTextItem,7");
}

TEST_F(TableCellBindingTest, NeitherCellsNorLinesHaveACollector)
{
    Run("cells = { CEGUI.CreateTableTextItemBase('a'), CEGUI.CreateTableTextItem('b'), "
        "CEGUI.CreateTableImageItem('c'), CEGUI.CreateTableLayoutItem() } "
        "for i, c in ipairs(cells) do t:AddLine() t:SetItemAtIdx(c, 0, i - 1) end "
        "line = t:AddLine()");
    // rawget looks in the metatable alone, so a '.collector' reached through a base class would
    // not be mistaken for the class's own.
    EXPECT_EQ(Eval("local n = 0 for i, c in ipairs(cells) do "
                   "if rawget(getmetatable(c), '.collector') then n = n + 1 end end "
                   "return n, rawget(getmetatable(line), '.collector')"),
              "0,nil");
    // Dropping every handle and collecting deletes nothing: the table still holds them.
    Run("cells = nil line = nil collectgarbage('collect')");
    EXPECT_EQ(Eval("return t:GetItemAtIdx(1, 0):GetAnsiText(), t:GetLineCount()"), "b,5");
}

// Formatting arguments left out take defaults that differ by factory: 0 and 1 for the base text
// cell, 2 and 1 for the text cell. The numbers are compared raw, so a changed default fails here.
TEST_F(TableCellBindingTest, TextCellFactoriesSetTheirFormattingAndRefuseNil)
{
    struct Row
    {
        const char* call;
        uint32_t horz;
        uint32_t vert;
    };
    const Row rows[] = {
        {"CEGUI.CreateTableTextItemBase('t')", 0, 1},
        {"CEGUI.CreateTableTextItemBase('t', 6)", 6, 1},
        {"CEGUI.CreateTableTextItemBase('t', 1, 2)", 1, 2},
        {"CEGUI.CreateTableTextItem('t')", 2, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        // ASSERT rather than EXPECT: if the call failed, c would hold no new cell and the reads
        // below would go through a wrong pointer.
        ASSERT_EQ(Eval(std::string("c = ") + row.call + " return c:GetAnsiText()"), "t");
        auto* cell = Global<STableTextItemBase>("c");
        EXPECT_EQ(cell->GetHorzFormatting(), row.horz);
        EXPECT_EQ(cell->GetVertFormatting(), row.vert);
        EXPECT_EQ(cell->GetOwnerWindow(), nullptr);
        // The cell was never placed, as its null owner shows, so the test frees it. The global c
        // still names it until the next round assigns a new cell, so no Lua code may use c in
        // between.
        delete cell;
    }
    EXPECT_EQ(Eval("return CEGUI.CreateTableTextItemBase(nil)"), "nil");
    EXPECT_EQ(Eval("return CEGUI.CreateTableTextItem(nil)"), "nil");
    // An argument left out is an error, unlike an explicit nil, which gives nil back.
    EXPECT_EQ(Eval("return CEGUI.CreateTableTextItem()"),
              "error: run:1: error in function 'CreateTableTextItem'.\n     argument #1 is '[no "
              "object]'; "
              "'string' expected.\n");
}

// These factories return two results, the cell and then the name passed in. When no window has the
// given name, the cell is nil but the name still follows it.
TEST_F(TableCellBindingTest, ImageAndWindowFactoriesGiveTheNameBack)
{
    Push("w", Make("DefaultWindow", "w", sheet, 0.0f, 0.0f, 10.0f, 10.0f), "CEGUI::Window");
    // A nil image name is taken as the empty string, so the cell is still made and the second
    // result is '' rather than nil.
    EXPECT_EQ(Eval("c, name = CEGUI.CreateTableImageItem(nil) "
                   "return tolua.type(c), name == '', c:GetImage()"),
              "CEGUI::STableImageItem,true,");
    delete Global<STableItem>("c");
    EXPECT_EQ(Eval("c, name = CEGUI.CreateTableImageItem('set:Frame image:Cell') return name"),
              "set:Frame image:Cell");
    delete Global<STableItem>("c");
    EXPECT_EQ(Eval("return CEGUI.CreateTableWindowItem('none', 1)"), "nil,none");
    // nil is a window to the form taken first: one result.
    EXPECT_EQ(Eval("return CEGUI.CreateTableWindowItem(nil, 1)"), "nil");
    // The second argument is a number used as a flag: 7 turns auto-delete on here, 0 leaves it off
    // further down.
    EXPECT_EQ(Eval("c, name = CEGUI.CreateTableWindowItem('w', 7) "
                   "return tolua.type(c), name, c:GetWndName()"),
              "CEGUI::STableWindowItem,w,w");
    EXPECT_TRUE(Global<STableWindowItem>("c")->IsAutoDelete());
    delete Global<STableItem>("c");
    // CEGUI refuses a second window with a name in use, so creating 'w' again works only once
    // deleting the cell above has destroyed the first one.
    EXPECT_EQ(Eval("w = CEGUI.WindowManager:getSingleton():createWindow('DefaultWindow', 'w') "
                   "c = CEGUI.CreateTableWindowItem(w, 0) return c:GetWndName()"),
              "w")
        << "the auto-deleted cell took the window before with it";
    EXPECT_FALSE(Global<STableWindowItem>("c")->IsAutoDelete());
    delete Global<STableItem>("c");
    EXPECT_EQ(Eval("c = CEGUI.CreateTableLayoutItem() return tolua.type(c)"),
              "CEGUI::STableLayoutItem");
    delete Global<STableItem>("c");
}

TEST_F(TableCellBindingTest, TextCellsKeepTheirTextColoursAndSizes)
{
    Run("t:AddLine() c = CEGUI.CreateTableTextItemBase('abc') t:SetItemAtIdx(c, 0, 0)");
    auto* cell = Global<STableTextItemBase>("c");
    // nil leaves the text 'abc' as it was, and the tooltip reads as empty rather than nil.
    EXPECT_EQ(Eval("c:SetAnsiText(nil) c:SetToolTip(nil) return c:GetAnsiText(), c:GetToolTip()"),
              "abc,");
    EXPECT_EQ(Eval("c:SetAnsiText(12) c:SetToolTip('tip') "
                   "return c:GetAnsiText(), c:GetToolTip()"),
              "12,tip");
    // The size is stored in 8 bits and laid out at the next text or colour change only.
    cell->GetHeight(50.0f);
    // The GetHeight call before this settles any pending layout, so the count is a true baseline
    // for the checks below.
    const uint32_t formats = cell->GetFormatCount();
    Run("c:SetFontSize(300)");
    // 300 does not fit in 8 bits: 300 - 256 = 44.
    EXPECT_EQ(cell->GetFontSize(), 44);
    cell->GetHeight(50.0f);
    EXPECT_EQ(cell->GetFormatCount(), formats);
    Run("c:SetTextColor('FF00FF00')");
    cell->GetHeight(50.0f);
    // The colour change marks the text for layout, so the next height query formats exactly once
    // more.
    EXPECT_EQ(cell->GetFormatCount(), formats + 1);
    EXPECT_EQ(cell->GetTextColor().d_bottom_right, colour(0xFF00FF00u));
    // The components are red, green, blue and alpha, so (1, 0, 0, 1) becomes 0xFFFF0000 in ARGB
    // order.
    Run("c:SetTextColor(CEGUI.ColourRect(CEGUI.colour(1, 0, 0, 1)))");
    EXPECT_EQ(cell->GetTextColor().d_bottom_right, colour(0xFFFF0000u));
    // nil reaches the text form, which leaves the colours.
    Run("c:SetTextColor(nil)");
    EXPECT_EQ(cell->GetTextColor().d_bottom_right, colour(0xFFFF0000u));
    // Arguments are counted from self, so #2 is the 1. The message names ColourRect because it
    // comes from the colour-rectangle form, not the text form.
    EXPECT_EQ(Eval("c:SetTextColor(1, 2)"),
              "error: run:1: error in function 'SetTextColor'.\n     argument #2 is 'number'; "
              "'const CEGUI::ColourRect' expected.\n");
    Run("c:SetShowUnderLine(1)");
    // With no font set on the cell, GetFont falls back to the owner window's font, so the cell
    // must already be in the table here.
    EXPECT_EQ(Eval("return c:GetFont() == c:GetOwnerWindow():getFont()"), "true");
    // The image name comes back; nil gives the empty name.
    EXPECT_EQ(Eval("return c:SetImage('set:Frame image:Cell'), c:GetImage()"),
              "set:Frame image:Cell,set:Frame image:Cell");
    EXPECT_EQ(Eval("return c:SetImage(nil), c:GetImage()"), ",");
}

TEST_F(TableCellBindingTest, ImageAndLayoutCellsTakeTheirSettings)
{
    Run("t:AddLine() i = CEGUI.CreateTableImageItem('x') t:SetItemAtIdx(i, 0, 0) "
        "i:SetSize(12.5, 0) i:SetDisble(true)");
    auto* image = Global<STableImageItem>("i");
    EXPECT_EQ(image->GetWidth(), 12.5f);
    EXPECT_TRUE(image->IsDisabled());
    Run("i:SetDisble(false)");
    EXPECT_FALSE(image->IsDisabled());
    // SetDisble insists on a real boolean, unlike the flags elsewhere in these bindings that are
    // passed as numbers.
    EXPECT_EQ(Eval("i:SetDisble(1)"),
              "error: run:1: error in function 'SetDisble'.\n     argument #2 is "
              "'number'; 'boolean' expected.\n");
    // A layout cell's markup goes to its layout; its plain text stays empty.
    EXPECT_EQ(Eval("l = CEGUI.CreateTableLayoutItem() t:SetItemAtIdx(l, 1, 0) "
                   "l:SetAnsiText('<Layout w=100><Seg a=b><a>ab\\\\nab</a></Seg></Layout>') "
                   "l:SetAnsiText(nil) return l:GetAnsiText()"),
              "");
    // After C++ and Lua have each undone one level of escaping, the markup holds a backslash
    // followed by n, which the layout takes as one break: 2 letters + 1 break + 2 letters = 5
    // units. The nil call after it left the layout alone.
    EXPECT_EQ(Global<STableLayoutItem>("l")->GetLayout()->GetUnitCount(), 5u);
}

TEST_F(TableCellBindingTest, ResultsKeepTheClassTheScriptHolds)
{
    Run("t:AddLine() c = CEGUI.CreateTableTextItem('a') t:SetItemAtIdx(c, 1, 0)");
    // While a script still holds a handle, the binding returns that same userdata for the same
    // object, so the derived class survives a getter declared to return the base.
    EXPECT_EQ(Eval("local got = t:GetItemAtIdx(0, 1) "
                   "return got == c, tolua.type(got), rawequal(got, c)"),
              "true,CEGUI::STableTextItem,true");
    // Without a handle held, the cell comes as the base class.
    Run("c = nil collectgarbage('collect')");
    EXPECT_EQ(Eval("return tolua.type(t:GetLineAtIdx(0):GetItem(1))"), "CEGUI::STableItem");
    EXPECT_EQ(
        Eval("local i = t:GetLineAtIdx(0):GetItem(1) return i:GetAnsiText(), i:GetOwnerWindow() "
             "== t:GetContainer()"),
        "a,true");
}

TEST_F(TableCellBindingTest, LinesKeepTheirIdsTooltipsAndHoverFlag)
{
    Run("line = t:AddLine() line:SetID(4294967295)");
    auto* line = Global<STableLine>("line");
    // 4294967295 is the largest 32-bit unsigned value; a Lua number holds it exactly, so it must
    // come back neither negative nor rounded. Item 5 lies beyond the two columns and gives nil.
    EXPECT_EQ(Eval("return line:GetID(), t:GetLineByID(4294967295) == line, line:GetItem(5)"),
              "4294967295,true,nil");
    const std::string text(3000, 'x');
    Run("line:SetLineTooltipText(string.rep('x', 3000)) line:SetLineTooltipText(nil)");
    // Of the 3000 characters the first 2047 are kept, and the nil call that followed did not clear
    // them.
    EXPECT_EQ(std::string(line->GetLineTooltipText()), text.substr(0, 2047));
    EXPECT_TRUE(line->HasTooltip());
    Run("line:SetCanBeHover(false)");
    EXPECT_FALSE(line->IsCanBeHover());
    Run("line:SetCanBeHover(true)");
    EXPECT_TRUE(line->IsCanBeHover());
    EXPECT_EQ(Eval("line:SetCanBeHover(0)"),
              "error: run:1: error in function 'SetCanBeHover'.\n     "
              "argument #2 is 'number'; 'boolean' expected.\n");
}

TEST_F(TableCellBindingTest, AColumnsWidthIsItsOwnWhenReadAndCopiedWhenWritten)
{
    Push("col", table->GetColumn(1), "CEGUI::STableColumn");
    // Reading width hands out the column's own UDim, so changing w.offset changes the column
    // without assigning it back.
    EXPECT_EQ(Eval("w = col.width w.offset = 30 return t:GetColAbsWidth(1)"), "30");
    // Assignment copies, so the later u.offset = 99 has no effect: 0.5 * 200 + 2 = 102. The handle
    // w still points into the column and therefore sees the new scale.
    EXPECT_EQ(Eval("local u = CEGUI.UDim(0.5, 2) col.width = u u.offset = 99 "
                   "return t:GetColAbsWidth(1), w.scale, tolua.type(w)"),
              "102,0.5,CEGUI::UDim");
    // nil is ignored; another type is refused.
    EXPECT_EQ(Eval("col.width = nil return t:GetColAbsWidth(1)"), "102");
    EXPECT_EQ(Eval("col.width = 3"), "error: invalid type in variable assignment.\n     value is "
                                     "'number'; 'CEGUI::UDim' expected.\n");
    // Calling the getter directly with nil reaches its check of self, which ordinary field access
    // on a column would not trigger.
    EXPECT_EQ(Eval("local get = CEGUI.STableColumn['.get'].width return get(nil)"),
              "error: run:1: invalid 'self' in accessing variable 'width'");
}
} // namespace
