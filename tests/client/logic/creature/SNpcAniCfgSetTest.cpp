/*
 * Checks the table of NPC animation names and groups by loading it from real files. Tests write
 * the name and group files with the fixture's helpers, load a table with Load and compare its
 * lookups, from id to name, name to id and name to group. A loaded table belongs to the test,
 * which gives it back with Release; a failed load gives null and leaves nothing to release.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/creature/SNpcAniCfgSet.h"
#include "tests/client/logic/actor/TNpcResFixture.h"

namespace
{
class SNpcAniCfgSetTest : public TNpcResFixture
{
protected:
    SNpcAniCfgSet* Load() { return LoadAlone<SNpcAniCfgSet>(SNpcAniCfgCreator::GetInstance()); }
};

TEST_F(SNpcAniCfgSetTest, NamesAreIndexedByRowAndARepeatedNameTakesTheLaterId)
{
    // "x" stands in rows 3 and 7: both ids give the name back, but the name gives back 7.
    std::vector<std::string> names{"idle", "run", "walk", "x", "hit", "die", "jump", "x"};
    WriteAniNames(names);
    WriteAniGroups({"body"});
    SNpcAniCfgSet* table = Load();
    ASSERT_NE(table, nullptr);

    EXPECT_STREQ(table->GetAniName(0), "idle");
    EXPECT_STREQ(table->GetAniName(3), "x");
    EXPECT_STREQ(table->GetAniName(7), "x");
    // 8 is the first unwritten row, 139 the last id in range and 140 the first beyond it. They
    // give an empty string, not null.
    for (int32_t id : {8, 139, 140, -1, 1000})
        EXPECT_STREQ(table->GetAniName(id), "") << id;

    const struct
    {
        const char* name;
        int32_t found;
        int32_t id;
    } cases[] = {{"idle", 1, 0}, {"run", 1, 1},      {"x", 1, 7},     {"jump", 1, 6},
                 {"Run", 0, -5}, {"nothing", 0, -5}, {nullptr, 0, -5}};
    for (const auto& c : cases)
    {
        // -5 is no valid id, so finding it afterwards shows that a failed lookup leaves the output
        // untouched.
        int32_t id = -5;
        EXPECT_EQ(table->FindAniId(c.name, &id), c.found) << (c.name ? c.name : "(null)");
        EXPECT_EQ(id, c.id) << (c.name ? c.name : "(null)");
    }
    EXPECT_EQ(table->FindAniId("run", nullptr), 1);
    EXPECT_EQ(table->GetMemSize(), 0u);
    table->Release();
}

TEST_F(SNpcAniCfgSetTest, OnlyTheFirst140RowsNameActionsAndLongNamesAreCut)
{
    std::vector<std::string> names;
    for (int32_t id = 0; id < 142; ++id)
        names.push_back("ani" + std::to_string(id));
    names[5] = std::string(300, 'n');
    WriteAniNames(names);
    WriteAniGroups({});
    SNpcAniCfgSet* table = Load();
    ASSERT_NE(table, nullptr);

    EXPECT_STREQ(table->GetAniName(139), "ani139");
    int32_t id = -1;
    EXPECT_EQ(table->FindAniId("ani139", &id), 1);
    EXPECT_EQ(id, 139);
    EXPECT_EQ(table->FindAniId("ani140", &id), 0);
    // 255 of the 300 characters are kept, and the cut name is the one the search knows.
    EXPECT_EQ(std::string(table->GetAniName(5)), std::string(255, 'n'));
    EXPECT_EQ(table->FindAniId(std::string(255, 'n').c_str(), &id), 1);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(table->GetGroupCount(), 0);
    table->Release();
}

TEST_F(SNpcAniCfgSetTest, GroupsAreNumberedInOrderOfFirstSight)
{
    WriteAniNames({"idle"});
    // The second "A" takes no new number, so "C" gets 2 and the count is 3.
    WriteAniGroups({"A", "B", "A", "C"});
    SNpcAniCfgSet* table = Load();
    ASSERT_NE(table, nullptr);

    const struct
    {
        const char* name;
        int32_t group;
    } cases[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", -1}, {"a", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(table->FindGroup(c.name), c.group) << (c.name ? c.name : "(null)");
    EXPECT_EQ(table->GetGroupCount(), 3);
    table->Release();
}

TEST_F(SNpcAniCfgSetTest, BothFilesMustOpen)
{
    WriteAniNames({"idle"});
    EXPECT_EQ(Load(), nullptr);

    WriteAniGroups({"A"});
    std::filesystem::remove(ANI_NAME_FILE);
    EXPECT_EQ(Load(), nullptr);

    // Registered, the start-up load fails by name.
    ASSERT_EQ(m_registry->Register("Anicfgs", SNpcAniCfgCreator::GetInstance(), 1), 1);
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_NE(m_log.GetString().find("Anicfgs Cfg Load Failed"), std::string::npos);
}
} // namespace
