/*
 * Checks how a tab-separated file becomes a typed table and what a reload keeps of the table
 * before it. The first row names the columns, the second holds their reload flags, and data starts
 * at the third. Getters take the column's place in the declaration, not in the file. Some tests
 * build a table straight from a creator; others install one through the registry and replace it
 * with a writer, in the order Prepare, Commit, ReleaseOld, Release.
 */
#include "client/logic/config/STabConfigHelper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/ILogicCfgWriter.h"
#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigRow.h"
#include "tests/client/logic/config/TCfgFixture.h"

namespace
{
const char TABLE_PATH[] = "./settings/table.txt";

// Rows joined with CR LF, the last one ended too.
std::string Rows(const std::vector<std::string>& rows)
{
    std::string text;
    // An empty string still gives a line, so {"Id", ""} has two lines, while an empty list gives
    // an empty file.
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

class STabConfigHelperTest : public TCfgFixture
{
protected:
    // The table built from the file (Rows of `rows`) with the creator's declaration; null when
    // it does not load. The registry owns it.
    STabConfigHelper* Build(STabConfigCreator& creator, const std::vector<std::string>& rows)
    {
        WriteFile(TABLE_PATH, Rows(rows));
        return creator.DoCreate();
    }

    // Fetch this again after a commit: the pointer taken before belongs to the replaced instance.
    STabConfigHelper* Installed(const char* name)
    {
        return static_cast<STabConfigHelper*>(m_registry->GetInstalledCfg(name));
    }
};

// The file has b before a, but a was declared first and is column 0.
TEST_F(STabConfigHelperTest, ReloadTakesOnlyFlaggedColumnsForOldRows)
{
    STabConfigCreator creator(TABLE_PATH);
    creator.DecColInt("a");
    creator.DecColStr("b");
    WriteFile(TABLE_PATH, Rows({"b\ta", "", "x\t1", "y\t2"}));
    m_registry->Register("T", &creator, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    STabConfigHelper* first = Installed("T");
    ASSERT_EQ(first->GetRowNum(), 2);
    EXPECT_EQ(first->GetInt(0, 0), 1);
    EXPECT_STREQ(first->GetStr(0, 1), "x");
    EXPECT_EQ(first->GetInt(1, 0), 2);
    EXPECT_STREQ(first->GetStr(1, 1), "y");

    // Flags follow the file's column order: b is flagged, a is not. Old row 0 therefore becomes 1
    // and X, keeping its a. Row 2 did not exist before, so it takes both new cells, 30 and Z.
    WriteFile(TABLE_PATH, Rows({"b\ta", "1\t0", "X\t10", "Y\t20", "Z\t30"}));
    ILogicCfgWriter* writer = m_registry->GetWriter("T");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    writer->ReleaseOld();
    writer->Release();
    STabConfigHelper* second = Installed("T");
    ASSERT_EQ(second->GetRowNum(), 3);
    const std::vector<std::pair<int32_t, std::string>> expected{{1, "X"}, {2, "Y"}, {30, "Z"}};
    for (int32_t row = 0; row < 3; ++row)
    {
        EXPECT_EQ(second->GetInt(row, 0), expected[static_cast<size_t>(row)].first) << row;
        EXPECT_EQ(second->GetStr(row, 1), expected[static_cast<size_t>(row)].second) << row;
    }

    // Fewer rows than before: the new count, old values where not flagged.
    WriteFile(TABLE_PATH, Rows({"a\tb", "\t", "7\tQ"}));
    writer = m_registry->GetWriter("T");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    writer->ReleaseOld();
    writer->Release();
    // Neither flag is set, so 7 and Q are ignored. The kept values come from the instance just
    // replaced: X arrived with the second file, 1 with the first.
    ASSERT_EQ(Installed("T")->GetRowNum(), 1);
    EXPECT_EQ(Installed("T")->GetInt(0, 0), 1);
    EXPECT_STREQ(Installed("T")->GetStr(0, 1), "X");
}

TEST_F(STabConfigHelperTest, OnlyAFlagOfExactlyOneTakesTheNewValues)
{
    STabConfigCreator creator(TABLE_PATH);
    const char* const flags[] = {"1", "2", "abc", "", "-1", "0"};
    const char* const names[] = {"c1", "c2", "c3", "c4", "c5", "c6"};
    for (const char* name : names)
        creator.DecColInt(name);
    const std::string head = "c1\tc2\tc3\tc4\tc5\tc6";
    WriteFile(TABLE_PATH, Rows({head, "", "7\t7\t7\t7\t7\t7"}));
    m_registry->Register("T", &creator, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);

    std::string flagRow;
    // An empty flagRow marks the first flag, which works because that flag is not empty itself; an
    // empty one in front would lose its tab. The result is 1, 2, abc, an empty cell, -1 and 0.
    for (const char* flag : flags)
        flagRow += std::string(flagRow.empty() ? "" : "\t") + flag;
    WriteFile(TABLE_PATH, Rows({head, flagRow, "8\t8\t8\t8\t8\t8"}));
    ILogicCfgWriter* writer = m_registry->GetWriter("T");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    writer->ReleaseOld();
    writer->Release();
    // Only c1 changes to 8; the other five keep 7 from the first load.
    for (int32_t column = 0; column < 6; ++column)
        EXPECT_EQ(Installed("T")->GetInt(0, column), column == 0 ? 8 : 7) << flags[column];
}

// The file may hold undeclared columns, such as Extra, and may lack declared ones. The latter
// still load and read as -1, an empty text or 0.
TEST_F(STabConfigHelperTest, ColumnsAreFoundByNameInAnyOrder)
{
    STabConfigCreator creator(TABLE_PATH);
    creator.DecColStr("Name");
    creator.DecColFloat("Scale");
    creator.DecColInt("Id");
    creator.DecColInt("Absent");
    creator.DecColStr("AbsentText");
    creator.DecColFloat("AbsentScale");
    STabConfigHelper* table =
        Build(creator, {"Id\tExtra\tScale\tName\tId", "", "7\tx\t2.5\tsword\t99"});
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetStr(0, 0), "sword");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 1), 2.5f);
    EXPECT_EQ(table->GetInt(0, 2), 7); // the first column of the name
    EXPECT_EQ(table->GetInt(0, 3), -1);
    EXPECT_STREQ(table->GetStr(0, 4), "");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 5), 0.0f);
}

TEST_F(STabConfigHelperTest, CellsAndGettersGiveDefaultsForWhatIsNotThere)
{
    STabConfigCreator creator(TABLE_PATH);
    creator.DecColInt("i");
    creator.DecColStr("s");
    creator.DecColFloat("f");
    STabConfigHelper* table = Build(creator, {"i\ts\tf", "", "abc\t\t", "\tword\t-1.5", "12"});
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowNum(), 3);
    // Text that is no number reads as 0, while an empty or missing cell reads as -1, so the two
    // can be told apart.
    EXPECT_EQ(table->GetInt(0, 0), 0);  // letters
    EXPECT_EQ(table->GetInt(1, 0), -1); // empty
    EXPECT_STREQ(table->GetStr(0, 1), "");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(table->GetFloat(1, 2), -1.5f);
    EXPECT_EQ(table->GetInt(2, 0), 12); // a short row: the rest is missing
    EXPECT_STREQ(table->GetStr(2, 1), "");

    // The wrong getter for a column, or indexes out of range.
    EXPECT_EQ(table->GetInt(1, 1), -1);
    EXPECT_STREQ(table->GetStr(2, 0), "");
    EXPECT_FLOAT_EQ(table->GetFloat(2, 0), 0.0f);
    // The table has 3 rows and 3 columns, so 3 is the first index too far in each direction.
    for (auto [row, col] :
         std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {3, 0}, {0, -1}, {0, 3}})
    {
        EXPECT_EQ(table->GetInt(row, col), -1);
        EXPECT_STREQ(table->GetStr(row, col), "");
        EXPECT_FLOAT_EQ(table->GetFloat(row, col), 0.0f);
    }

    table->SetInt(2, 0, 44);
    table->SetInt(2, 1, 44); // a string column: ignored
    table->SetInt(3, 0, 44);
    EXPECT_EQ(table->GetInt(2, 0), 44);
    EXPECT_STREQ(table->GetStr(2, 1), "");
    // An int or float cell takes 5 bytes and a string cell 9, so a row is 19 bytes and three rows
    // are 57. The length of the texts is not counted.
    EXPECT_EQ(table->GetMemSize(), 3u * (5 + 9 + 5));
}

TEST_F(STabConfigHelperTest, RowHandlesPointAtLoadedRows)
{
    STabConfigCreator creator(TABLE_PATH);
    creator.DecColInt("Id");
    creator.DecColStr("Name");
    STabConfigHelper* table = Build(creator, {"Id\tName", "", "1\tsword", "2\tshield"});
    ASSERT_NE(table, nullptr);
    STabConfigRow row;
    EXPECT_EQ(row.IsValid(), 0);
    EXPECT_EQ(row.GetInt(0), -1);
    EXPECT_STREQ(row.GetStr(1), "");
    ASSERT_EQ(table->GetRow(&row, 1), 1);
    EXPECT_EQ(row.IsValid(), 1);
    EXPECT_EQ(row.GetInt(0), 2);
    EXPECT_STREQ(row.GetStr(1), "shield");
    // A getter of the wrong type gives its default through a handle too, as it does on the table.
    EXPECT_EQ(row.GetInt(1), -1);
    EXPECT_STREQ(row.GetStr(0), "");
    EXPECT_EQ(row.GetInt(2), -1);
    EXPECT_EQ(row.GetInt(-1), -1);
    // A failed GetRow also invalidates the handle, which pointed at row 1 until now, so a stale
    // row cannot be read by mistake.
    EXPECT_EQ(table->GetRow(&row, 2), 0);
    EXPECT_EQ(row.IsValid(), 0);
    EXPECT_EQ(table->GetRow(&row, -1), 0);
    // Made valid again first, so that Clear has something to undo.
    table->GetRow(&row, 0);
    row.Clear();
    EXPECT_EQ(row.IsValid(), 0);
}

TEST_F(STabConfigHelperTest, HeadRowsDecideWhetherAFileLoads)
{
    struct Case
    {
        std::vector<std::string> rows;
        bool declare;
        bool loads;
    };
    // Both head rows are required. With a declared column they are enough and give a table of 0
    // rows. Without any declared column the same two rows fail, but one more data row makes the
    // file load.
    for (const Case& test :
         {Case{{"Id", ""}, true, true}, Case{{"Id"}, true, false}, Case{{}, true, false},
          Case{{"Id", ""}, false, false}, Case{{"Id", "", "1"}, false, true}})
    {
        SCOPED_TRACE(Rows(test.rows));
        STabConfigCreator creator(TABLE_PATH);
        if (test.declare)
            creator.DecColInt("Id");
        STabConfigHelper* table = Build(creator, test.rows);
        EXPECT_EQ(table != nullptr, test.loads);
        if (table)
        {
            // The two head rows are not counted: three lines give one row.
            EXPECT_EQ(table->GetRowNum(), static_cast<int32_t>(test.rows.size()) - 2);
        }
    }
    STabConfigCreator missing("./settings/none.txt");
    missing.DecColInt("Id");
    EXPECT_EQ(missing.DoCreate(), nullptr);
}

TEST_F(STabConfigHelperTest, LongTextsAreKeptWhole)
{
    STabConfigCreator creator(TABLE_PATH);
    creator.DecColStr("Text");
    // One character below 2048, exactly 2048, and well beyond it; the short text after them shows
    // that the next row is still read correctly.
    const std::string fits(2047, 'a');
    const std::string pageSized(2048, 'b');
    const std::string longer(5000, 'c');
    STabConfigHelper* table = Build(creator, {"Text", "", fits, pageSized, longer, "end"});
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetStr(0, 0), fits);
    EXPECT_EQ(table->GetStr(1, 0), pageSized);
    EXPECT_EQ(table->GetStr(2, 0), longer);
    EXPECT_STREQ(table->GetStr(3, 0), "end");

    // Kept whole through a reload too.
    m_registry->Register("T", &creator, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    WriteFile(TABLE_PATH, Rows({"Text", "0", "new"}));
    ILogicCfgWriter* writer = m_registry->GetWriter("T");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    writer->ReleaseOld();
    writer->Release();
    // The flag is 0, so the old text is carried over. It is read after ReleaseOld, so it must not
    // depend on the replaced instance.
    EXPECT_EQ(Installed("T")->GetStr(0, 0), fits);
}

TEST_F(STabConfigHelperTest, BlocksBeyondThirtyTwoBitsAreRefused)
{
    // 480,000 string columns of 9 bytes and 1,000 rows need 4,321,920,000
    // bytes, which would wrap to 26,952,704 in 32 bits.
    STabConfigCreator creator(TABLE_PATH);
    // Every column has the same name, so the declaration grows huge while the file keeps a single
    // column.
    for (int32_t i = 0; i < 480000; ++i)
        creator.DecColStr("a");
    std::vector<std::string> rows{"a", ""};
    // Two head rows and 1,000 empty data rows.
    rows.resize(1002);
    EXPECT_EQ(Build(creator, rows), nullptr);
}

// A table keeps the column layout it was loaded with, even though its creator's declaration goes
// on growing.
TEST_F(STabConfigHelperTest, ColumnsDeclaredAfterLoadingAreNotInTheRows)
{
    STabConfigCreator creator(TABLE_PATH);
    creator.DecColInt("Id");
    STabConfigHelper* table = Build(creator, {"Id\tLevel", "", "1\t5"});
    ASSERT_NE(table, nullptr);
    creator.DecColInt("Level");
    EXPECT_EQ(table->GetInt(0, 1), -1);
    table->SetInt(0, 1, 9);
    STabConfigRow row;
    ASSERT_EQ(table->GetRow(&row, 0), 1);
    EXPECT_EQ(row.GetInt(1), -1);
    // Still one int cell in one row: neither the late declaration nor the ignored SetInt widened
    // it.
    EXPECT_EQ(table->GetMemSize(), 5u);
    // A table built now has the column.
    STabConfigHelper* wider = creator.DoCreate();
    ASSERT_NE(wider, nullptr);
    EXPECT_EQ(wider->GetInt(0, 1), 5);
}

TEST_F(STabConfigHelperTest, SubclassesConvertCellsAfterTheBaseLoad)
{
    class TDoubled : public STabConfigHelper
    {
    public:
        using STabConfigHelper::STabConfigHelper;
        int32_t Load(ILogicCfg* previous) override
        {
            // The base load must come first because it fills the cells that are converted below.
            // Its failure is passed on before any row is touched.
            if (!STabConfigHelper::Load(previous))
                return 0;
            for (int32_t row = 0; row < GetRowNum(); ++row)
                SetInt(row, 0, GetInt(row, 0) * 2);
            return 1;
        }
    };
    class TDoubledCreator : public STabConfigCreator
    {
    public:
        TDoubledCreator() : STabConfigCreator(TABLE_PATH) { DecColInt("v"); }
        // The registry's load comes through this override, which is how the subclass gets its Load
        // called: 21 in the file becomes 42.
        ILogicCfg* Create() override { return new TDoubled(GetFilePath(), GetDeclaration()); }
    };
    TDoubledCreator creator;
    WriteFile(TABLE_PATH, Rows({"v", "", "21"}));
    m_registry->Register("D", &creator, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    EXPECT_EQ(Installed("D")->GetInt(0, 0), 42);
    // DoCreate builds the plain table, without the subclass.
    STabConfigHelper* plain = creator.DoCreate();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetInt(0, 0), 21);
}
} // namespace
