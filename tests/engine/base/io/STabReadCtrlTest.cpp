/*
 * Checks a reader for tables in text form, with cells split by TABs and rows ended by CR or CR LF.
 * A test parses a text once and then asks for cells by row and column, both counted from 1 with
 * the header as row 1, or by the column's name. The header fixes the number of columns for the
 * whole table. Lookups that find no content return 0 and supply an empty text or the caller's
 * default.
 */
#include "engine/base/io/STabReadCtrl.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(STabReadCtrlTest, ReadsTheExampleTable)
{
    STabReadCtrl tab;
    ASSERT_EQ(tab.Parse("Id\tName\r\n1\ta\r\n2\r\n"), 1);
    EXPECT_EQ(tab.GetColumnCount(), 2);
    EXPECT_EQ(tab.GetHeight(), 3);
    const char* text = "unchanged";
    int32_t size = -1;
    // Row 3 has only one cell, but column 2 exists in the header. The missing cell counts as in
    // range and empty, so text is set to "", unlike the out-of-range lookups further down.
    EXPECT_EQ(tab.GetCell(3, 2, &text, &size), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(tab.GetCellLength(3, 2), 0);
    EXPECT_EQ(tab.GetCellLength(2, 2), 1);
    int32_t value = 0;
    EXPECT_EQ(tab.GetIntByName(2, "Id", -1, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(tab.GetIntByName(2, "Nope", -1, &value), 0);
    EXPECT_EQ(value, -1);

    // Out of range: 0, size 0, the text left as it was.
    text = "unchanged";
    size = -1;
    EXPECT_EQ(tab.GetCell(4, 1, &text, &size), 0);
    EXPECT_STREQ(text, "unchanged");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(tab.GetCell(1, 3, &text, &size), 0);
    EXPECT_STREQ(text, "unchanged");
}

TEST(STabReadCtrlTest, HeaderCellsLoseBlanksAndExtraCellsAreDropped)
{
    STabReadCtrl tab;
    ASSERT_EQ(tab.Parse("Skill Id\tName\r\n7\t a b \tx\ty\r\n"), 1);
    // Blanks are removed from the header's names but not from the name searched for, so "Skill Id"
    // no longer matches anything.
    EXPECT_EQ(tab.FindColumn("SkillId"), 1);
    EXPECT_EQ(tab.FindColumn("Skill Id"), -1);
    char buffer[16];
    EXPECT_EQ(tab.GetStrByName(2, "Name", "d", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, " a b ");
    // The header has two columns, so "x" and "y" have no place, and column 3 gives the default.
    EXPECT_EQ(tab.GetCellLength(2, 3), 0);
    EXPECT_EQ(tab.GetStr(2, 3, "dflt", buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "dflt");
    char small[4];
    // Four bytes hold three characters and the terminator. The text is cut to fit, and the result
    // is still 1.
    EXPECT_EQ(tab.GetStr(2, 2, "d", small, sizeof(small)), 1);
    EXPECT_STREQ(small, " a ");
}

TEST(STabReadCtrlTest, ReadsNumbers)
{
    STabReadCtrl tab;
    ASSERT_EQ(tab.Parse("I\tF\tE\r\n-12\t2.25\t\r\n"), 1);
    int32_t value = 0;
    EXPECT_EQ(tab.GetInt(2, 1, 0, &value), 1);
    EXPECT_EQ(value, -12);
    float number = 0.0f;
    EXPECT_EQ(tab.GetFloat(2, 2, &number, 9.0f), 1);
    EXPECT_EQ(number, 2.25f);
    // An empty cell counts as no number: the result is 0 and the default is stored, not 0.0.
    EXPECT_EQ(tab.GetFloat(2, 3, &number, 9.0f), 0);
    EXPECT_EQ(number, 9.0f);
    EXPECT_EQ(tab.GetInt(2, 3, 5, &value), 0);
    EXPECT_EQ(value, 5);
}

TEST(STabReadCtrlTest, RowEndsAndLongRows)
{
    std::string text = "A\tB\r\n\r\n" + std::string(40000, 'x') + "\tb\r\nlast\r\n";
    STabReadCtrl tab;
    ASSERT_EQ(tab.Parse(text.c_str()), 1);
    EXPECT_EQ(tab.GetHeight(), 4);
    EXPECT_EQ(tab.GetCellLength(2, 1), 0);
    // The cell is cut at 32767 characters, and the "b" behind it is lost with the rest of the row.
    // Reading goes on at the next row, so "last" is still row 4.
    EXPECT_EQ(tab.GetCellLength(3, 1), 32767);
    EXPECT_EQ(tab.GetCellLength(3, 2), 0);
    EXPECT_EQ(tab.GetCellLength(4, 1), 4);
}

TEST(STabReadCtrlTest, CellsAtTheEndsOfRowsAndText)
{
    struct Case
    {
        const char* text;
        int32_t row;
        int32_t column;
        int32_t length;
    };
    // Trailing TABs, a last cell at the text's end, CR and CR LF row ends,
    // and the last kept cell of a row with more cells than the header.
    const Case cases[] = {
        {"A\tB", 1, 2, 1},          {"A\tB\r", 1, 2, 1},           {"A\tB\r\n1\t", 2, 1, 1},
        {"A\tB\r\n1\t22", 2, 2, 2}, {"A\tB\r\n1\t22\t3", 2, 2, 2}, {"A\tB\r\n\t\r\n", 2, 2, 0},
        {"A\tB\r\n1\r\n", 2, 2, 0}, {"A\tB\r12\t3\r", 2, 1, 2},
    };
    for (const Case& c : cases)
    {
        // Kept as a copy so that the comparison at the end notices changes that Parse might make
        // to the caller's text.
        const std::string original = c.text;
        STabReadCtrl tab;
        ASSERT_EQ(tab.Parse(c.text), 1);
        EXPECT_EQ(tab.GetColumnCount(), 2) << original;
        EXPECT_EQ(tab.GetCellLength(c.row, c.column), c.length) << original;
        // The caller's text is not the one cut up.
        EXPECT_EQ(original, c.text);
    }
}

TEST(STabReadCtrlTest, ManyColumnsAndRowsSpanPages)
{
    std::string header;
    for (int c = 0; c < 600; ++c)
        header += (c ? "\tC" : "C") + std::to_string(c);
    std::string text = header + "\r\n";
    for (int r = 0; r < 50; ++r)
        text += std::to_string(r) + "\r\n";
    STabReadCtrl tab;
    ASSERT_EQ(tab.Parse(text.c_str()), 1);
    EXPECT_EQ(tab.GetColumnCount(), 600);
    EXPECT_EQ(tab.FindColumn("C599"), 600);
    int32_t value = 0;
    // The header is row 1 and the value r stands in row r + 2, which puts 49 in row 51.
    EXPECT_EQ(tab.GetInt(51, 1, -1, &value), 1);
    EXPECT_EQ(value, 49);
    EXPECT_EQ(tab.GetCellLength(51, 600), 0);
}

TEST(STabReadCtrlTest, ASecondTextIsRefused)
{
    STabReadCtrl tab;
    // An empty text is accepted but doesn't use up the reader, so a later Parse still works. Once
    // a table has been read, another text is refused and the table stays as it was.
    ASSERT_EQ(tab.Parse(""), 1);
    EXPECT_EQ(tab.GetHeight(), 0);
    EXPECT_EQ(tab.FindColumn("A"), -1);
    ASSERT_EQ(tab.Parse("A\r\n1\r\n"), 1);
    EXPECT_EQ(tab.GetColumnCount(), 1);
    EXPECT_EQ(tab.Parse("A\tB\tC\r\n"), 0);
    EXPECT_EQ(tab.GetColumnCount(), 1);
    EXPECT_EQ(tab.GetHeight(), 2);
}
} // namespace
