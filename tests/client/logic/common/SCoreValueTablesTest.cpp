/*
 * Writes small table files, loads them through the registry and checks what the global lookups
 * return with and without a loaded table. Data goes from a file through a registered creator and
 * LoadAll into a reader, which is then taken into the shared reader struct or fetched into the
 * generator slots. Registration must therefore come before LoadAll, and taking or fetching after
 * it. Ids and generator numbers start at 1, while the rows and columns of a reader start at 0.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/common/SAudioCfg.h"
#include "client/logic/common/SMultivalCfg.h"
#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/common/SRepresentStyle.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
class SCoreValueTablesTest : public TCoreCfgFixture
{
protected:
    // Name generator file n with its words.
    void WriteGenerator(int32_t n, const std::vector<std::string>& words)
    {
        // Two head rows come before the words, so the first word is data row 0 and two words give
        // a row count of 2.
        std::vector<std::string> rows{"namgen_keyword", ""};
        rows.insert(rows.end(), words.begin(), words.end());
        WriteGameFile("settings/player/names/gen" + std::to_string(n) + ".txt", Rows(rows));
    }
};

TEST_F(SCoreValueTablesTest, MultiValuesAreFoundByIdAndValueNumber)
{
    std::string head = "multival_desc\tmultival_id";
    // The value columns run from 9 down to 0, so a lookup that took the value number as a column
    // offset would fail: value 3 stands in the seventh value column, not the fourth.
    for (int32_t value = 9; value >= 0; --value)
        head += "\tmultival_" + std::to_string(value);
    std::vector<std::string> rows{head, ""};
    for (int32_t row = 0; row < 5; ++row)
    {
        // The id is one above the row number in the cell text, so id 5 must answer with a text
        // that begins with r4.
        std::string line = "desc" + std::to_string(row) + "\t" + std::to_string(row + 1);
        for (int32_t value = 9; value >= 0; --value)
            line += "\tr" + std::to_string(row) + "v" + std::to_string(value);
        rows.push_back(line);
    }
    // Id 6 has a row whose ten values are empty, unlike id 7, which has no row; both must give an
    // empty string.
    rows.push_back("short\t6\t\t\t\t\t\t\t\t\t\t");
    WriteGameFile("settings/multivaluecfg.txt", Rows(rows));
    EXPECT_STREQ(SIdToMultiVal(5, 0), ""); // no table yet
    ASSERT_EQ(
        Install("MultiVal", SMultivalCfgCreator::GetInstance(), &SGetClientCfgReaders()->multiVal),
        1);
    ASSERT_NE(SGetMultivalCfg(), nullptr);
    EXPECT_STREQ(SIdToMultiVal(5, 0), "r4v0");
    EXPECT_STREQ(SIdToMultiVal(5, 9), "r4v9");
    EXPECT_STREQ(SIdToMultiVal(1, 3), "r0v3");
    EXPECT_STREQ(SIdToMultiVal(5, 10), "");
    EXPECT_STREQ(SIdToMultiVal(5, -1), "");
    EXPECT_STREQ(SIdToMultiVal(0, 0), "");
    EXPECT_STREQ(SIdToMultiVal(6, 0), "");
    EXPECT_STREQ(SIdToMultiVal(7, 0), "");
    // Reader columns follow their own order, not that of the file: column 0 is the id and column 1
    // the description, though the file has them the other way round.
    EXPECT_EQ(SGetMultivalCfg()->GetInt(4, 0), 5);
    EXPECT_STREQ(SGetMultivalCfg()->GetStr(4, 1), "desc4");
}

TEST_F(SCoreValueTablesTest, StylesAndAudioNamesAreFoundById)
{
    // The empty row between the styles keeps its place, so blue is id 3 rather than 2.
    WriteGameFile("settings/representstyle.txt", Rows({"STYLE", "", "red", "", "blue"}));
    WriteGameFile("settings/other/audiocfg.txt", Rows({"audio_name", "", "a.ogg", "", "c.wav"}));
    EXPECT_STREQ(SIdToStyle(1), "");
    EXPECT_EQ(SGetAudioCfg(), nullptr);
    ASSERT_EQ(m_registry->Register("RepresentStyle", SRepresentStyleCreator::GetInstance(), 0), 1);
    ASSERT_EQ(m_registry->Register("AudioCfg", SAudioCfgCreator::GetInstance(), 0), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    SClientCfgReaders* readers = SGetClientCfgReaders();
    ASSERT_EQ(STakeClientCfgReader("RepresentStyle", &readers->representStyle), 1);
    ASSERT_EQ(STakeClientCfgReader("AudioCfg", &readers->audioCfg), 1);

    EXPECT_STREQ(SIdToStyle(1), "red");
    EXPECT_STREQ(SIdToStyle(2), "");
    EXPECT_STREQ(SIdToStyle(3), "blue");
    EXPECT_STREQ(SIdToStyle(0), "");
    EXPECT_STREQ(SIdToStyle(4), "");
    const SAudioCfg* audio = SGetAudioCfg();
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(audio->GetStr(0, 0), "a.ogg");
    EXPECT_STREQ(audio->GetStr(1, 0), ""); // no sound
    EXPECT_STREQ(audio->GetStr(2, 0), "c.wav");
    EXPECT_STREQ(SGetRepresentStyle()->GetFilePath(), "./settings/representstyle.txt");
}

TEST_F(SCoreValueTablesTest, MissingStyleFileFailsTheLoad)
{
    ASSERT_EQ(m_registry->Register("RepresentStyle", SRepresentStyleCreator::GetInstance(), 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_EQ(m_log.GetString(), "RepresentStyle Cfg Load Failed\n");
}

TEST_F(SCoreValueTablesTest, GeneratorsEndAtTheFirstMissingFile)
{
    WriteGenerator(1, {"Ash"});
    // File 2 is left out, so the search stops there and file 3 is not registered, yet the call
    // still reports success.
    WriteGenerator(3, {"Cole"});
    ASSERT_EQ(SGlobalRegNameGenCfg(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(), std::vector<std::string>{"namegen1"});
    EXPECT_EQ(m_registry->GetCreator("namegen1"), SNameGenAttrCreator::GetGenerator(1));
    EXPECT_STREQ(SNameGenAttrCreator::GetGenerator(1)->GetFilePath(),
                 "./settings/player/names/gen1.txt");
}

TEST_F(SCoreValueTablesTest, RegisteredGeneratorsAreFetchedIntoTheirSlots)
{
    for (int32_t n = 1; n <= 4; ++n)
        WriteGenerator(n, {"w" + std::to_string(n) + "a", "w" + std::to_string(n) + "b"});
    ASSERT_EQ(SGlobalRegNameGenCfg(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(),
              (std::vector<std::string>{"namegen1", "namegen2", "namegen3", "namegen4"}));
    ASSERT_EQ(m_registry->LoadAll(), 1);
    SFetchNameGenCfgs();

    ILogicCfgReader** readers = SGetNameGenCfg();
    for (int32_t n = 1; n <= 4; ++n)
    {
        SNameGenCfg* table = SGetNameGenTable(readers, n);
        ASSERT_NE(table, nullptr) << n;
        EXPECT_EQ(table->GetRowNum(), 2);
        EXPECT_EQ(std::string(table->GetStr(1, 0)), "w" + std::to_string(n) + "b");
    }
    // Slots count from 0, so slot 4 belongs to generator 5, which has no file. The table getter
    // takes the number from 1 and gives null for 0, for 33 and for a null slot array.
    EXPECT_EQ(readers[4], nullptr);
    EXPECT_EQ(SGetNameGenTable(readers, 5), nullptr);
    EXPECT_EQ(SGetNameGenTable(readers, 0), nullptr);
    EXPECT_EQ(SGetNameGenTable(readers, 33), nullptr);
    EXPECT_EQ(SGetNameGenTable(nullptr, 1), nullptr);
}

TEST_F(SCoreValueTablesTest, GeneratorRegistrationFailsOnATakenNameOrWithoutRegistry)
{
    WriteGenerator(1, {"a"});
    WriteGenerator(2, {"b"});
    // Takes the second name beforehand, so registering the generators meets a duplicate and
    // returns 0, although namegen1 was still free.
    ASSERT_EQ(m_registry->Register("namegen2", SNameGenAttrCreator::GetGenerator(2), 0), 1);
    EXPECT_EQ(SGlobalRegNameGenCfg(), 0);

    SSetLogicCfgMgr(nullptr);
    EXPECT_EQ(SGlobalRegNameGenCfg(), 0);
    SSetLogicCfgMgr(m_registry);
}

TEST_F(SCoreValueTablesTest, NoGeneratorFileRegistersNothing)
{
    ASSERT_EQ(SGlobalRegNameGenCfg(), 1);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
    SFetchNameGenCfgs();
    for (int32_t n = 1; n <= SNAMEGEN_CFG_COUNT; ++n)
        EXPECT_EQ(SGetNameGenTable(SGetNameGenCfg(), n), nullptr) << n;
}

TEST_F(SCoreValueTablesTest, ReadersAreTakenOnceAndReleasedTogether)
{
    WriteGameFile("settings/representstyle.txt", Rows({"STYLE", "", "red"}));
    ASSERT_EQ(m_registry->Register("RepresentStyle", SRepresentStyleCreator::GetInstance(), 0), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ILogicCfgReader* first = nullptr;
    ILogicCfgReader* second = nullptr;
    ASSERT_EQ(STakeClientCfgReader("RepresentStyle", &first), 1);
    ASSERT_EQ(STakeClientCfgReader("RepresentStyle", &second), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(SGetClientCfgReaders()->taken.size(), 1u);

    // Starts as a non-null pointer, so the check below proves that a failed take clears the
    // output.
    ILogicCfgReader* missing = first;
    EXPECT_EQ(STakeClientCfgReader("Nope", &missing), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(STakeClientCfgReader(nullptr, nullptr), 0);

    // The takes went into local variables, so the shared field is set by hand to show that the
    // release resets it as well as the list.
    SGetClientCfgReaders()->representStyle = first;
    SReleaseClientCfgReaders();
    EXPECT_TRUE(SGetClientCfgReaders()->taken.empty());
    EXPECT_EQ(SGetClientCfgReaders()->representStyle, nullptr);
    EXPECT_EQ(SGetRepresentStyle(), nullptr);
    // Without readers the registry can replace the table again.
    EXPECT_EQ(m_registry->LoadAll(), 1);
}
} // namespace
