/*
 * Exercises tab-separated tables in three steps: parsing text held in memory, editing the parsed
 * rows, and loading and saving through files in a temporary folder. Rows and columns count from 1,
 * and row 1 is the header that decides the width and the column names. A null cell text means the
 * row has no such cell, while an empty string means the cell is there but blank; many checks
 * depend on that difference. The compact read-only table is loaded from the same files as the
 * editable one.
 */
#include "engine/base/pak/STabFile.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/pak/STabRFile.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
TEST(STabCtrlTest, ParsesRowsAndCells)
{
    STabCtrl tab;
    // The text gives four rows: the header, the row of 1, the blank line and the row of 2. The
    // last CR LF ends row 4 and does not open a fifth.
    ASSERT_EQ(tab.Parse("Skill Id\tName\r\n1\t a b \r\n\r\n2\r\n"), 1);
    EXPECT_EQ(tab.GetHeight(), 4);
    EXPECT_EQ(tab.GetWidth(), 2);
    // Header cells lose their blanks, data cells keep them.
    EXPECT_EQ(tab.FindColumn("SkillId"), 1);
    // The blank is gone from the stored name but stays in the name looked up, so the two no longer
    // match. The comparison is also case sensitive, as the next check shows.
    EXPECT_EQ(tab.FindColumn("Skill Id"), -1);
    EXPECT_EQ(tab.FindColumn("name"), -1);
    EXPECT_STREQ(tab.GetStr(2, 2), " a b ");
    // The empty middle line is a row of one empty cell.
    EXPECT_STREQ(tab.GetStr(3, 1), "");
    EXPECT_EQ(tab.GetStr(3, 2), nullptr);
    EXPECT_STREQ(tab.GetStr(4, 1), "2");
    EXPECT_EQ(tab.GetStr(5, 1), nullptr);
    EXPECT_EQ(tab.GetStr(0, 1), nullptr);
}

TEST(STabCtrlTest, RowEndsFollowTheCarriageReturn)
{
    struct Case
    {
        const char* text;
        int32_t height;
    };
    // A CR ends a row with or without an LF after it, so "a\rb\r" has two rows. An LF alone is
    // ordinary cell text, so "a\nb\r\n" has one. Text after the last row end counts as a row, but
    // an empty remainder does not.
    const Case cases[] = {
        {"", 0},       {"a", 1},        {"a\r\n", 1}, {"a\r\n\r\n", 2},
        {"a\rb\r", 2}, {"a\nb\r\n", 1}, {"\r\n", 1},
    };
    for (const Case& c : cases)
    {
        STabCtrl tab;
        ASSERT_EQ(tab.Parse(c.text), 1);
        EXPECT_EQ(tab.GetHeight(), c.height) << c.text;
    }
    STabCtrl tab;
    ASSERT_EQ(tab.Parse("a\nb\tc"), 1);
    EXPECT_STREQ(tab.GetStr(1, 1), "a\nb");
}

TEST(STabCtrlTest, TypedReadsTreatEmptyCellsAsMissing)
{
    STabCtrl tab;
    ASSERT_EQ(tab.Parse("Id\tName\tEmpty\r\n42\tabcdefghij\t\r\n"), 1);
    const char* text = "unchanged";
    // Starting from -1 makes it visible that the call stored a size. The size counts the
    // terminator: ten letters give 11.
    int32_t size = -1;
    EXPECT_EQ(tab.GetCell(2, 2, &text, &size), 1);
    EXPECT_STREQ(text, "abcdefghij");
    EXPECT_EQ(size, 11);
    size = -1;
    // An empty cell and a missing one both return 0, but the empty one still points the text at
    // "". The missing fourth cell leaves the caller's pointer as it was.
    EXPECT_EQ(tab.GetCell(2, 3, &text, &size), 0);
    EXPECT_STREQ(text, "");
    text = "unchanged";
    EXPECT_EQ(tab.GetCell(2, 4, &text, &size), 0);
    EXPECT_STREQ(text, "unchanged");

    // Four bytes hold three characters and the terminator, so "abcdefghij" becomes "abc". The
    // default text is cut by the same rule, "dflt" to "dfl", and a null default gives an empty
    // string.
    char buffer[4];
    EXPECT_EQ(tab.GetStrCopy(2, 2, "dflt", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(tab.GetStrCopy(2, 3, "dflt", buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "dfl");
    EXPECT_EQ(tab.GetStrCopy(2, 3, nullptr, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");

    int32_t value = 0;
    EXPECT_EQ(tab.GetInt(2, 1, -1, &value), 1);
    EXPECT_EQ(value, 42);
    // The default is stored although the call returns 0, so the value can be used without checking
    // the result. An unknown column name behaves the same way below.
    EXPECT_EQ(tab.GetInt(2, 3, -1, &value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(tab.GetIntByName(2, "Id", -1, &value), 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(tab.GetIntByName(2, "Nope", -5, &value), 0);
    EXPECT_EQ(value, -5);
}

TEST(STabCtrlTest, KeepsEveryCellOfALongerRow)
{
    STabCtrl tab;
    ASSERT_EQ(tab.Parse("A\tB\r\n1\t2\t3\t4\r\n"), 1);
    // The width is the header's cell count, not that of the longest row. Cells beyond it can still
    // be read by number.
    EXPECT_EQ(tab.GetWidth(), 2);
    EXPECT_STREQ(tab.GetStr(2, 4), "4");
}

TEST(STabCtrlTest, RowsLongerThanTheLimitAreCut)
{
    // A row keeps at most 32767 characters. Of the 40000 only that many remain, the TAB and "end"
    // behind them are dropped, and parsing goes on at the following row instead of making a new
    // row of the remainder.
    std::string text = "H\r\n" + std::string(40000, 'x') + "\tend\r\nnext\r\n";
    STabCtrl tab;
    ASSERT_EQ(tab.Parse(text.c_str()), 1);
    ASSERT_EQ(tab.GetHeight(), 3);
    EXPECT_EQ(std::strlen(tab.GetStr(2, 1)), 32767u);
    EXPECT_EQ(tab.GetStr(2, 2), nullptr);
    EXPECT_STREQ(tab.GetStr(3, 1), "next");
}

TEST(STabCtrlTest, CellsAtTheEndsOfRowsAndText)
{
    // The cells are cut out of the parsed text in place: the row end, a
    // trailing TAB and the text's own end all end a cell.
    struct Case
    {
        const char* text;
        int32_t height;
        int32_t lastRowCells;
        const char* lastCell;
    };
    // Each case gives the text, its row count, the cell count of its last row and that row's last
    // cell. A TAB always opens another cell, even with nothing behind it: "\t\t" makes three empty
    // cells.
    const Case cases[] = {
        {"A\tB", 1, 2, "B"},          {"A\t", 1, 2, ""},           {"A\tB\r", 1, 2, "B"},
        {"A\r\n1\t", 2, 2, ""},       {"A\r\n\t\t", 2, 3, ""},     {"A\r\n12\t34\r\n", 2, 2, "34"},
        {"A\r\n1\r\n\r\n", 3, 1, ""}, {"A\r\n1\n2", 2, 1, "1\n2"},
    };
    for (const Case& c : cases)
    {
        STabCtrl tab;
        ASSERT_EQ(tab.Parse(c.text), 1);
        ASSERT_EQ(tab.GetHeight(), c.height) << c.text;
        EXPECT_STREQ(tab.GetStr(c.height, c.lastRowCells), c.lastCell) << c.text;
        // Null just past the last cell proves that the row has exactly the expected number of
        // cells.
        EXPECT_EQ(tab.GetStr(c.height, c.lastRowCells + 1), nullptr) << c.text;
    }
    // A TAB exactly at the row limit is cut away with the rest of the row.
    std::string text = "H\r\n" + std::string(32766, 'x') + "\tb\tc\r\nnext";
    STabCtrl tab;
    ASSERT_EQ(tab.Parse(text.c_str()), 1);
    // The 32766 letters and the first TAB make up the 32767 characters kept, so that TAB still
    // opens a second, empty cell. The b, the next TAB and the c lie beyond the limit.
    EXPECT_EQ(std::strlen(tab.GetStr(2, 2)), 0u);
    EXPECT_EQ(tab.GetStr(2, 3), nullptr);
    EXPECT_STREQ(tab.GetStr(3, 1), "next");
}

TEST(STabCtrlTest, ParsedTextsStayWholeAndLiveWithTheTable)
{
    const std::string text = "Skill Id\tName\r\n1\tone\r\n";
    STabCtrl tab;
    ASSERT_EQ(tab.Parse(text.c_str()), 1);
    // The caller's text is not the one cut up.
    EXPECT_EQ(text, "Skill Id\tName\r\n1\tone\r\n");
    // This pointer is held across a second parse, which appends its text as row 3, and across two
    // writes to its own row.
    const char* one = tab.GetStr(2, 2);
    ASSERT_EQ(tab.Parse("2\ttwo\r\n"), 1);
    // Writing a cell of a parsed row keeps its other cells and their texts.
    ASSERT_EQ(tab.WriteVal(2, 1, "first", -1), 1);
    ASSERT_EQ(tab.WriteVal(2, 3, "third", -1), 1);
    // Comparing addresses, not only text, shows that the cell was neither moved nor copied while
    // the table grew.
    EXPECT_EQ(tab.GetStr(2, 2), one);
    EXPECT_STREQ(one, "one");
    const char* text2 = nullptr;
    int32_t size = 0;
    EXPECT_EQ(tab.GetCell(2, 2, &text2, &size), 1);
    EXPECT_EQ(size, 4);
    EXPECT_STREQ(tab.GetStr(2, 1), "first");
    EXPECT_STREQ(tab.GetStr(3, 2), "two");
    EXPECT_EQ(tab.FindColumn("SkillId"), 1);
}

TEST(STabCtrlTest, WriteValGrowsTheTable)
{
    STabCtrl tab;
    // Writing to row 5 creates the rows before it without cells, so row 4 gives null. Within row 5
    // the skipped cells become empty strings. The width stays 0 because the header row has no
    // cells.
    EXPECT_EQ(tab.WriteVal(5, 3, "v", -1), 1);
    EXPECT_EQ(tab.GetHeight(), 5);
    EXPECT_EQ(tab.GetWidth(), 0);
    EXPECT_STREQ(tab.GetStr(5, 1), "");
    EXPECT_STREQ(tab.GetStr(5, 3), "v");
    EXPECT_EQ(tab.GetStr(4, 1), nullptr);

    EXPECT_EQ(tab.WriteVal(0, 1, "v", -1), 0);
    EXPECT_EQ(tab.WriteVal(1, 0, "v", -1), 0);
    EXPECT_EQ(tab.WriteVal(1, 1, nullptr, -1), 0);
    // A length of 3 takes only "abc" from the longer text, while -1 takes the text up to its
    // terminator. The new text replaces the old cell, and its size is 4 with the terminator.
    EXPECT_EQ(tab.WriteVal(5, 3, "abcdef", 3), 1);
    const char* text = nullptr;
    int32_t size = 0;
    EXPECT_EQ(tab.GetCell(5, 3, &text, &size), 1);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(size, 4);
    EXPECT_EQ(tab.WriteInt(5, 2, -17), 1);
    EXPECT_STREQ(tab.GetStr(5, 2), "-17");
    // One character over the longest cell: measured whole it is refused, but the same text with an
    // explicit length of 32767 is accepted.
    std::string huge(32768, 'h');
    EXPECT_EQ(tab.WriteVal(1, 1, huge.c_str(), -1), 0);
    EXPECT_EQ(tab.WriteVal(1, 1, huge.c_str(), 32767), 1);
}

TEST(STabCtrlTest, ColumnsAndRowsAreInsertedAndRemoved)
{
    STabCtrl tab;
    EXPECT_EQ(tab.InsertColAtEnd(""), -1);
    EXPECT_EQ(tab.InsertColAtEnd(nullptr), -1);
    // The result is the column's number. Adding a name that already exists returns its column and
    // leaves the width alone.
    EXPECT_EQ(tab.InsertColAtEnd("Id"), 1);
    EXPECT_EQ(tab.InsertColAtEnd("Name"), 2);
    EXPECT_EQ(tab.InsertColAtEnd("Id"), 1);
    EXPECT_EQ(tab.GetWidth(), 2);

    ASSERT_EQ(tab.WriteVal(2, 1, "two", -1), 1);
    // The row of "two" moves with each change: from 2 to 3 here, to 4 when a row goes in before 3,
    // and back to 3 when row 2 is removed.
    EXPECT_EQ(tab.InsertRowAfter(1), 1);
    EXPECT_EQ(tab.GetHeight(), 3);
    EXPECT_STREQ(tab.GetStr(3, 1), "two");
    EXPECT_EQ(tab.GetStr(2, 1), nullptr);
    EXPECT_EQ(tab.InsertBefore(3), 1);
    EXPECT_STREQ(tab.GetStr(4, 1), "two");
    EXPECT_EQ(tab.RemoveRow(2), 1);
    EXPECT_EQ(tab.GetHeight(), 3);
    EXPECT_STREQ(tab.GetStr(3, 1), "two");

    // Positions must name an existing row. With three rows, 0 and 4 are both refused, so even
    // inserting before 4 cannot append.
    EXPECT_EQ(tab.InsertRowAfter(0), 0);
    EXPECT_EQ(tab.InsertRowAfter(4), 0);
    EXPECT_EQ(tab.InsertBefore(4), 0);
    EXPECT_EQ(tab.RemoveRow(4), 0);
    EXPECT_EQ(tab.RemoveRow(0), 0);
}

TEST(STabCtrlTest, RowsWidenedInAnyOrderKeepTheirNeighbours)
{
    // Parsed rows lie side by side: widening one must not reach into the
    // next, however often it grows and whichever row grew last.
    STabCtrl tab;
    ASSERT_EQ(tab.Parse("A\tB\r\n1\t2\r\n3\t4\r\n"), 1);
    // The rows take turns at growing by one cell, so each has to widen many times while the others
    // change in between. Every value encodes its place: row 2, column 3 holds 203.
    for (int32_t column = 3; column <= 40; ++column)
    {
        for (int32_t row = 1; row <= 3; ++row)
            ASSERT_EQ(tab.WriteInt(row, column, row * 100 + column), 1);
    }
    // The blank row goes in at 2, so the old rows 2 and 3 are read as 3 and 4 from here on.
    ASSERT_EQ(tab.InsertRowAfter(1), 1);
    ASSERT_EQ(tab.WriteVal(2, 2, "new", -1), 1);
    ASSERT_EQ(tab.WriteVal(1, 42, "last", -1), 1);
    EXPECT_EQ(tab.GetWidth(), 42);
    EXPECT_STREQ(tab.GetStr(1, 41), "");
    EXPECT_STREQ(tab.GetStr(1, 42), "last");
    EXPECT_STREQ(tab.GetStr(2, 1), "");
    EXPECT_STREQ(tab.GetStr(2, 2), "new");
    // The new row ends at its highest written cell and takes no cells from the header's width.
    EXPECT_EQ(tab.GetStr(2, 3), nullptr);
    const char* firstCells[] = {"A", "B", "1", "2", "3", "4"};
    for (int32_t row : {1, 3, 4})
    {
        // Maps a row back to its number before the insertion. Row 3 was row 2, so it must start
        // with "1" and "2", at indexes 2 and 3, and go on with 203 to 240.
        const int32_t source = row == 1 ? 1 : row - 1;
        EXPECT_STREQ(tab.GetStr(row, 1), firstCells[(source - 1) * 2]);
        EXPECT_STREQ(tab.GetStr(row, 2), firstCells[(source - 1) * 2 + 1]);
        for (int32_t column = 3; column <= 40; ++column)
            EXPECT_EQ(std::string(tab.GetStr(row, column)), std::to_string(source * 100 + column));
        EXPECT_EQ(tab.GetStr(row, 43), nullptr);
    }
}
} // namespace

namespace
{
TEST(STabFileTest, SaveWritesTheHeaderWidthOnEveryRow)
{
    TTempDir dir;
    std::string source = dir / "in.txt";
    // With a header of two cells, the saved rows drop the 3, pad the 4 with an empty cell and turn
    // the blank line into a lone TAB.
    std::ofstream(source, std::ios::binary) << "A\tB\r\n1\t2\t3\r\n4\r\n\r\n";
    STabFile tab;
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    ASSERT_EQ(tab.GetHeight(), 4);
    // The folder "deep" does not exist yet, so saving has to create it.
    std::string saved = dir / "deep/out.txt";
    ASSERT_EQ(tab.Save(saved.c_str()), 1);
    EXPECT_EQ(TReadFileBytes(saved), "A\tB\r\n1\t2\r\n4\t\r\n\t\r\n");

    // Once the rows have the header's width, another load and save must reproduce the file byte
    // for byte.
    STabFile again;
    ASSERT_EQ(again.Load(saved.c_str()), 1);
    ASSERT_EQ(again.Save((dir / "again.txt").c_str()), 1);
    EXPECT_EQ(TReadFileBytes(dir / "again.txt"), TReadFileBytes(saved));
}

TEST(STabFileTest, LoadAppendsRows)
{
    TTempDir dir;
    std::string source = dir / "in.txt";
    std::ofstream(source, std::ios::binary) << "Id\r\n1\r\n";
    STabFile tab;
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    EXPECT_EQ(tab.GetHeight(), 4);
    // The header of the second load becomes an ordinary row 3; it is neither merged nor skipped.
    EXPECT_STREQ(tab.GetStr(3, 1), "Id");
    // A failed load leaves the rows already held in place.
    EXPECT_EQ(tab.Load((dir / "missing.txt").c_str()), 0);
    EXPECT_EQ(tab.GetHeight(), 4);

    tab.Clear();
    EXPECT_EQ(tab.GetHeight(), 0);
    EXPECT_EQ(tab.GetWidth(), 0);
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    EXPECT_EQ(tab.GetHeight(), 2);
}

TEST(STabFileTest, ATableWithoutHeaderCellsSavesNothing)
{
    TTempDir dir;
    STabFile tab;
    ASSERT_EQ(tab.WriteVal(5, 3, "v", -1), 1);
    EXPECT_EQ(tab.Save((dir / "empty.txt").c_str()), 0);
    EXPECT_EQ(TReadFileBytes(dir / "empty.txt"), "");
    EXPECT_EQ(tab.Save(dir.Path().c_str()), 0); // a folder
}

TEST(STabFileTest, AFileEndingInACellAtTheBufferSize)
{
    // 4,096 bytes with no row end: the last cell ends where the text does,
    // at the first byte past the file.
    TTempDir dir;
    std::string source = dir / "in.txt";
    const std::string header = "Id\tName\r\n";
    // The header takes 9 bytes and "1\t" takes 2, so 4085 letters fill the file to exactly 4096.
    const std::string last(4096 - header.size() - 2, 'n');
    std::ofstream(source, std::ios::binary) << header << "1\t" << last;
    STabFile tab;
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    ASSERT_EQ(tab.GetHeight(), 2);
    EXPECT_TRUE(tab.GetStr(2, 2) == last);
    STabRFile compact;
    ASSERT_EQ(compact.Load(source.c_str()), 1);
    EXPECT_EQ(compact.GetCellLength(2, 2), static_cast<int32_t>(last.size()));
    // The compact table takes one successful load. A second is refused and leaves the first one's
    // rows, unlike the editable table, which appends.
    EXPECT_EQ(compact.Load(source.c_str()), 0);
    EXPECT_EQ(compact.GetHeight(), 2);

    ASSERT_EQ(tab.WriteVal(2, 1, "7", -1), 1);
    ASSERT_EQ(tab.Save((dir / "out.txt").c_str()), 1);
    // Saving ends the last row with CR LF although the source had none.
    EXPECT_TRUE(TReadFileBytes(dir / "out.txt") == header + "7\t" + last + "\r\n");
}

TEST(STabFileTest, ReadOnlyTablesLoadFromFiles)
{
    TTempDir dir;
    std::string source = dir / "in.txt";
    std::ofstream(source, std::ios::binary) << "Id\tName\r\n1\ta\r\n2\r\n";
    STabRFile tab;
    EXPECT_EQ(tab.Load((dir / "missing.txt").c_str()), 0);
    // The failed attempt above does not use up the table's one load.
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    EXPECT_EQ(tab.GetHeight(), 3);
    EXPECT_EQ(tab.GetColumnCount(), 2);
    char name[8];
    EXPECT_EQ(tab.GetStrByName(2, "Name", "", name, sizeof(name)), 1);
    EXPECT_STREQ(name, "a");
}
TEST(STabFileTest, LargeTablesLoadEditAndSaveWhole)
{
    // Enough rows for the tables' arrays to take their large-block form, and
    // a second load that grows them past the room the first one sized.
    const int rows = 70000;
    std::string text = "Id\tA\tB\tC\tD\tName\r\n";
    for (int row = 1; row < rows; ++row)
    {
        const std::string id = std::to_string(row);
        // Column 3 is left empty in every row, so the blank cells must survive the round trip too.
        text += id + "\t" + std::to_string(row * 3) + "\t\t" + std::to_string(row % 7) + "\tx\tn" +
                id + "\r\n";
    }
    TTempDir dir;
    std::string source = dir / "large.txt";
    std::ofstream(source, std::ios::binary) << text;

    STabRFile compact;
    ASSERT_EQ(compact.Load(source.c_str()), 1);
    ASSERT_EQ(compact.GetHeight(), rows);
    STabFile tab;
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    ASSERT_EQ(tab.GetHeight(), rows);
    // Samples every 997th row. The header is row 1, so table row 2 holds the text made for number
    // 1, which explains the row - 1 below.
    for (int row = 2; row <= rows; row += 997)
    {
        SCOPED_TRACE(row);
        int32_t value = 0;
        EXPECT_EQ(compact.GetInt(row, 2, -1, &value), 1);
        EXPECT_EQ(value, (row - 1) * 3);
        EXPECT_EQ(compact.GetCellLength(row, 3), 0);
        EXPECT_TRUE(tab.GetStr(row, 6) == "n" + std::to_string(row - 1));
    }
    ASSERT_EQ(tab.Save((dir / "same.txt").c_str()), 1);
    EXPECT_TRUE(TReadFileBytes(dir / "same.txt") == text);

    // The edit comes before the second load, so the checks after it show that growing the table
    // keeps changed cells as well as parsed ones.
    ASSERT_EQ(tab.WriteVal(rows / 2, 3, "edited", -1), 1);
    ASSERT_EQ(tab.Load(source.c_str()), 1);
    ASSERT_EQ(tab.GetHeight(), 2 * rows);
    EXPECT_STREQ(tab.GetStr(rows / 2, 3), "edited");
    EXPECT_STREQ(tab.GetStr(rows / 2, 6), ("n" + std::to_string(rows / 2 - 1)).c_str());
    // Row 70001 is the second copy's header, and row 140000 is its last row, "n69999".
    EXPECT_STREQ(tab.GetStr(rows + 1, 1), "Id");
    EXPECT_STREQ(tab.GetStr(2 * rows, 6), ("n" + std::to_string(rows - 1)).c_str());
}
} // namespace
