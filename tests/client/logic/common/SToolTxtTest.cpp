/*
 * Checks script texts that are found by category, file number and row. Loading tries the numbered
 * files of a category up to a count, which for some categories comes from another table or from
 * the npc configuration, and a lookup gives the second cell of a data row. Categories and files
 * are numbered from 1, rows from 0. A lookup that misses at any of these steps gives an empty
 * string.
 */
#include "client/logic/common/SToolTxt.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
class SToolTxtTest : public TCoreCfgFixture
{
protected:
    // A text file of the category with the head rows and the data rows.
    void WriteTexts(const char* category, int32_t file, const std::vector<std::string>& data)
    {
        // The two head rows are skipped, so data[0] is text row 0. Category dlg with file 12
        // becomes settings/scriptres/dlg_12_res.txt.
        std::vector<std::string> rows{"id\ttext\tnote", "\t\t"};
        rows.insert(rows.end(), data.begin(), data.end());
        WriteGameFile("settings/scriptres/" + std::string(category) + "_" + std::to_string(file) +
                          "_res.txt",
                      Rows(rows));
    }

    void InstallTexts()
    {
        ASSERT_EQ(Install("scriptres", SToolTxtCreator::GetInstance(),
                          &SGetClientCfgReaders()->scriptRes),
                  1);
        ASSERT_NE(SGetToolTxt(), nullptr);
    }
};

TEST_F(SToolTxtTest, RowsOfAFileGiveTheirSecondCell)
{
    // The third entry has no second cell at all and the fourth has an empty one; both must read as
    // empty.
    WriteTexts("dlg", 12, {"1\tHello there\tx", "2\tSecond", "3", "4\t\ty"});
    WriteTexts("dlg", 256, {"1\tLast"});
    WriteTexts("dlg", 257, {"1\tBeyond"});
    InstallTexts();
    EXPECT_STREQ(STransToolTxt(1, 12, 0), "Hello there");
    EXPECT_STREQ(STransToolTxt(1, 12, 1), "Second");
    EXPECT_STREQ(STransToolTxt(1, 12, 2), ""); // a missing cell
    EXPECT_STREQ(STransToolTxt(1, 12, 3), ""); // an empty cell
    EXPECT_STREQ(STransToolTxt(1, 12, 4), "");
    EXPECT_STREQ(STransToolTxt(1, 12, -1), "");
    EXPECT_STREQ(STransToolTxt(1, 11, 0), ""); // a missing file
    EXPECT_STREQ(STransToolTxt(1, 256, 0), "Last");
    EXPECT_STREQ(STransToolTxt(1, 257, 0), ""); // dialogs have 256 file numbers
    EXPECT_STREQ(STransToolTxt(1, 0, 0), "");
    EXPECT_STREQ(STransToolTxt(0, 12, 0), "");
    EXPECT_STREQ(STransToolTxt(7, 1, 0), "");
    // The count is of file numbers tried, not of files found: only 12 and 256 exist within it.
    EXPECT_EQ(SGetToolTxt()->GetFileCount(1), 256);
}

TEST_F(SToolTxtTest, FileWithOnlyHeadRowsHasNoTexts)
{
    WriteTexts("dlg", 1, {});
    InstallTexts();
    EXPECT_STREQ(STransToolTxt(1, 1, 0), "");
}

TEST_F(SToolTxtTest, CountFilesDecideHowManyFilesAreTried)
{
    // Four rows of the task table: task files 1 to 4.
    WriteGameFile("settings/task/task.txt", Rows({"id", "", "1", "2"}));
    // File 5 exists but lies past the count of 4, so its text must stay unreachable. The head rows
    // of the task table are part of that count.
    WriteTexts("task", 4, {"1\tfour"});
    WriteTexts("task", 5, {"1\tfive"});
    // A single row, the head itself, already allows one file, so the second status file is not
    // tried.
    WriteGameFile("settings/skill/status.txt", Rows({"id"}));
    WriteTexts("status", 1, {"1\tone"});
    WriteTexts("status", 2, {"1\ttwo"});
    // No movie or native-function table: 256 files each.
    WriteTexts("movie", 256, {"1\tmovie"});
    WriteTexts("func", 200, {"1\tfunc"});
    // A configuration without the key: 256 AI files.
    WriteGameFile("settings/npc/npccfg.ini", "[NpcCommonVar]\r\nother=3\r\n");
    WriteTexts("ai", 256, {"1\tai"});
    WriteTexts("ai", 257, {"1\tnone"});
    InstallTexts();
    const SToolTxt* texts = SGetToolTxt();
    EXPECT_EQ(texts->GetFileCount(2), 4);
    EXPECT_STREQ(STransToolTxt(2, 4, 0), "four");
    EXPECT_STREQ(STransToolTxt(2, 5, 0), "");
    EXPECT_EQ(texts->GetFileCount(3), 256);
    EXPECT_STREQ(STransToolTxt(3, 256, 0), "ai");
    EXPECT_STREQ(STransToolTxt(3, 257, 0), "");
    EXPECT_EQ(texts->GetFileCount(4), 1);
    EXPECT_STREQ(STransToolTxt(4, 1, 0), "one");
    EXPECT_STREQ(STransToolTxt(4, 2, 0), "");
    EXPECT_EQ(texts->GetFileCount(5), 256);
    EXPECT_STREQ(STransToolTxt(5, 256, 0), "movie");
    EXPECT_EQ(texts->GetFileCount(6), 256);
    EXPECT_STREQ(STransToolTxt(6, 200, 0), "func");
}

TEST_F(SToolTxtTest, AiCountComesFromTheNpcConfiguration)
{
    WriteTexts("ai", 1, {"1\tfirst"});
    WriteTexts("ai", 2, {"1\tsecond"});
    // No configuration file gives 0, while a file without the key in its section gives 256. A
    // negative number becomes 0, and 4096 is the largest count taken as it is.
    const struct
    {
        const char* ini; // null: no file
        int32_t count;
    } cases[] = {
        {nullptr, 0},
        {"[NpcCommonVar]\r\nnpc_max_ai_num=1\r\n", 1},
        {"[NpcCommonVar]\r\nnpc_max_ai_num=2\r\n", 2},
        // A negative count sizes nothing.
        {"[NpcCommonVar]\r\nnpc_max_ai_num=-3\r\n", 0},
        {"[Other]\r\nnpc_max_ai_num=1\r\n", 256},
        {"[NpcCommonVar]\r\nnpc_max_ai_num=4096\r\n", 4096},
    };
    for (const auto& c : cases)
    {
        // Removes the file of the previous case, so that a null case really runs without one;
        // removing a file that does not exist is no error.
        std::filesystem::remove("settings/npc/npccfg.ini");
        if (c.ini)
            WriteGameFile("settings/npc/npccfg.ini", c.ini);
        EXPECT_EQ(SToolTxt::CountFiles(3), c.count) << (c.ini ? c.ini : "no file");
    }
    EXPECT_EQ(m_log.GetString(), "");

    WriteGameFile("settings/npc/npccfg.ini", "[NpcCommonVar]\r\nnpc_max_ai_num=-3\r\n");
    InstallTexts();
    EXPECT_EQ(SGetToolTxt()->GetFileCount(3), 0);
    EXPECT_STREQ(STransToolTxt(3, 1, 0), "");
}

TEST_F(SToolTxtTest, AnAiCountTooLargeIsCutWithALine)
{
    WriteTexts("ai", 2, {"1\tsecond"});
    // A wrong table must not size gigabytes of file entries.
    WriteGameFile("settings/npc/npccfg.ini", "[NpcCommonVar]\r\nnpc_max_ai_num=4097\r\n");
    // This call writes the first log line and the load below writes the second, so the exact log
    // also shows that the load reports the cut only once.
    ASSERT_EQ(SToolTxt::CountFiles(3), SToolTxt::MAX_AI_FILE_COUNT);
    WriteGameFile("settings/npc/npccfg.ini", "[NpcCommonVar]\r\nnpc_max_ai_num=2000000000\r\n");
    InstallTexts();
    EXPECT_EQ(SGetToolTxt()->GetFileCount(3), 4096);
    EXPECT_STREQ(STransToolTxt(3, 2, 0), "second");
    EXPECT_EQ(m_log.GetString(), "npc_max_ai_num 4097 is above 4096, cut to it\n"
                                 "npc_max_ai_num 2000000000 is above 4096, cut to it\n");
}

TEST_F(SToolTxtTest, TextsLongerThanAPageAreKeptWhole)
{
    const std::string longText(3000, 'L');
    // With its terminating null this text is exactly one page long. It sits between a text of 3000
    // bytes and a short one, so an error at a page edge could show in a neighbour.
    const std::string pageText(SToolTxt::TEXT_PAGE_SIZE - 1, 'P');
    WriteTexts("dlg", 1, {"1\t" + longText, "2\t" + pageText, "3\tshort"});
    InstallTexts();
    EXPECT_EQ(STransToolTxt(1, 1, 0), longText);
    EXPECT_EQ(STransToolTxt(1, 1, 1), pageText);
    EXPECT_STREQ(STransToolTxt(1, 1, 2), "short");
}

TEST_F(SToolTxtTest, LoadsWithoutAnyFileAndGivesNothingWithoutATable)
{
    EXPECT_STREQ(STransToolTxt(1, 1, 0), "");
    InstallTexts();
    // The load succeeds with no files at all, and the table then holds no memory for texts.
    EXPECT_EQ(SGetToolTxt()->GetMemSize(), 0u);
    EXPECT_STREQ(STransToolTxt(1, 1, 0), "");
}

TEST_F(SToolTxtTest, ReadingAgainForgetsTheOldTexts)
{
    WriteTexts("dlg", 3, {"1\told"});
    InstallTexts();
    EXPECT_STREQ(STransToolTxt(1, 3, 0), "old");
    WriteTexts("dlg", 3, {"1\tnew"});
    SToolTxt* table = SGetToolTxt();
    // Reads and loads the same object again without going through the registry. The new file must
    // be written before ReadFile, and Load comes last because it works on what was read.
    table->ReadFile();
    EXPECT_EQ(table->Load(nullptr), 1);
    EXPECT_STREQ(table->GetText(1, 3, 0), "new");
}
} // namespace
