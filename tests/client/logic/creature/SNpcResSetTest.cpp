/*
 * Exercises the NPC resource set by writing small tab and ini tables to disk, loading them through
 * the registry and comparing what the accessors return. Most cases call WriteAll for a complete
 * set of files, then rewrite or remove one of them, then load; a change made before WriteAll would
 * be overwritten. Expected numbers are positions in the lists WriteAll passes on, so those lists
 * and the assertions have to change together. The closing test uses no fixture and checks name
 * filtering and path building on their own.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResPath.h"
#include "client/logic/creature/SNpcResSet.h"
#include "tests/client/logic/actor/TNpcResFixture.h"

namespace
{
const char PART_NAME_FILE[] = "./settings/npc/res/figuredesc.txt";
const char COMMON_FILE[] = "./settings/npc/res/common.ini";
const char BODY_EF_FILE[] = "./settings/npc/res/bodyef.txt";

class SNpcResSetTest : public TNpcResFixture
{
protected:
    static void WritePartNames(const std::vector<std::string>& names)
    {
        // Each name becomes a row with one cell. Row order is the part number, so the first name
        // is part 0.
        std::vector<std::vector<std::string>> rows;
        for (const std::string& name : names)
            rows.push_back({name});
        TWriteTabTable(PART_NAME_FILE, {"figure_name"}, rows);
    }

    // A part file of the figure resource: rows of resource name, action group and description.
    static void WritePart(const std::string& res, const std::string& part,
                          const std::vector<std::vector<std::string>>& rows)
    {
        TWriteTabTable("./settings/npc/res/" + res + "/" + part + ".txt",
                       {"figure_resname", "figure_afact", "figure_desc"}, rows);
    }

    // Every file of a working set: groups A, B; figures hero, ghost (no part-0 file), an empty
    // resource, mount, a climbing name; parts body, head, weapon, wing, ride, aura.
    void WriteAll()
    {
        // The position in the group list is what a part record stores: "A" reads back as 0 and "B"
        // as 1. Reordering the list changes the expected actionGroup values.
        WriteAniNames({"idle", "run"});
        WriteAniGroups({"A", "B"});
        // Figure ids are one-based positions here: hero is 1, ghost 2, the empty resource 3, mount
        // 4 and "../climb" 5. New figures belong at the end, or the ids used in the tests shift.
        WriteFigures({"hero", "ghost", "", "mount", "../climb"});
        // The 80-character value is longer than the 63 characters kept. Only number 2 of the
        // numbered names is written, so number 0 can show what an absent key reads.
        TWriteIniTable(COMMON_FILE, "Data",
                       {{"LvUpEFName", "lvup"},
                        {"CommonRideSeatName", "seat"},
                        {"CommonNpcSimpResName", std::string(80, 's')},
                        {"CommonProfSimpResName2", "prof2"},
                        {"CityCameraMovie", "17"}});
        WritePartNames({"body", "head", "weapon", "wing", "ride", "aura"});
        // The second row leaves its action group empty, which has to load as -1 and not as group
        // 0.
        WritePart("hero", "body", {{"hero_body", "A", "the body"}, {"hero_body2", "", "second"}});
        // "Z" is not among the groups written above, so the axe record covers an unknown group
        // name.
        WritePart("hero", "weapon", {{"sword", "B", "a sword"}, {"axe", "Z", ""}});
        // These three rows cover the lookup from a ride record to a figure: "mount" finds figure
        // 4, "nomatch" finds none and gives 0, and "hero" finds figure 1, the figure that owns the
        // file.
        WritePart("hero", "ride",
                  {{"mount", "A", "rides"}, {"nomatch", "", ""}, {"hero", "", "itself"}});
        // Ghost gets a weapon file but no body file. The file has to exist, because the point is
        // that it stays unused without part 0.
        WritePart("ghost", "weapon", {{"bow", "A", ""}});
        // "./settings/npc/res/../climb/body.txt" would name this file.
        TWriteTabTable("./settings/npc/climb/body.txt", {"figure_resname"}, {{"outside"}});
        // The second row fills only the position, so its other fields show the defaults for empty
        // cells: 0 for the type and "" for the name.
        TWriteTabTable(BODY_EF_FILE,
                       {"body_ef_pos", "body_ef_type", "body_ef_resname", "body_ef_offset_x",
                        "body_ef_offset_y", "body_ef_offset_z", "body_ef_script_add",
                        "body_ef_script_rmv"},
                       {{"2", "1", "glow", "10", "-20", "30", "add()", "rmv()"},
                        {"4", "", "", "", "", "", "", ""}});
    }

    // Write all files before calling this. The tests assert that the result is not null before
    // using it, so a failed load ends the test there.
    SNpcResSet* LoadAll()
    {
        LoadTables();
        return SGetNpcResSet();
    }
};

TEST_F(SNpcResSetTest, LoadsInTheClientOrderAndAnswersThroughTheAccessors)
{
    WriteAll();
    std::vector<std::string> names;
    ASSERT_EQ(TRegisterWrittenTables(&names), 1);
    // Order matters: the resource set cannot load without the animation and figure tables, so both
    // are registered ahead of it.
    EXPECT_EQ(names, (std::vector<std::string>{"Anicfgs", "NpcFigure", "NpcRes"}));
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    ASSERT_EQ(TTakeTableReaders(), 1);
    ASSERT_NE(SGetNpcAniCfgSet(), nullptr);
    ASSERT_NE(SGetNpcResSet(), nullptr);
    EXPECT_EQ(SGetNpcResSet()->GetMemSize(), 0u);
    // Animation names count from 0, unlike figure ids: of "idle" and "run", index 1 is the second.
    EXPECT_STREQ(SGetNpcAniCfgSet()->GetAniName(1), "run");
}

TEST_F(SNpcResSetTest, CommonNamesComeFromTheDataSection)
{
    WriteAll();
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);
    const SNpcResCommon& common = res->GetCommon();
    EXPECT_STREQ(common.lvUpEFName, "lvup");
    EXPECT_STREQ(common.commonRideSeatName, "seat");
    // Cut to 63 characters.
    EXPECT_EQ(std::string(common.commonNpcSimpResName), std::string(63, 's'));
    EXPECT_STREQ(common.commonProfSimpResName[2], "prof2");
    // Neither this numbered name nor runTargetEFName below is in the file; absent keys read as
    // empty strings.
    EXPECT_STREQ(common.commonProfSimpResName[0], "");
    EXPECT_STREQ(common.runTargetEFName, "");
    EXPECT_EQ(common.cityCameraMovie, 17);
}

TEST_F(SNpcResSetTest, ALoadingEffectNameTooLongIsDroppedWholeWithOneLogLine)
{
    // Cut to 63 characters it would name another effect: it is refused instead.
    WriteAll();
    // This replaces the whole common file with two keys. LvUpEFName is there to prove that
    // refusing one name does not stop the others from loading.
    TWriteIniTable(COMMON_FILE, "Data",
                   {{"CommonBlurEFName", std::string(64, 'b')}, {"LvUpEFName", "lvup"}});
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->GetCommon().commonBlurEFName, "");
    EXPECT_STREQ(res->GetCommon().lvUpEFName, "lvup");
    const std::string log = m_log.GetString();
    const std::string line = "SNpcResSet: CommonBlurEFName of common.ini is longer than 63 "
                             "characters, no loading effect is shown";
    // The second search starts one character past the first hit, so it finds only a repeated
    // message. npos there means the line was logged exactly once.
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

TEST_F(SNpcResSetTest, ALoadingEffectNameOf63CharactersIsKept)
{
    WriteAll();
    // 63 is the longest length accepted, the partner of the refused 64 in the test before. A limit
    // that is off by one fails one of the two.
    TWriteIniTable(COMMON_FILE, "Data", {{"CommonBlurEFName", std::string(63, 'b')}});
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(std::string(res->GetCommon().commonBlurEFName), std::string(63, 'b'));
    EXPECT_EQ(m_log.GetString().find("CommonBlurEFName"), std::string::npos);
}

TEST_F(SNpcResSetTest, PartNamesAreTheFirstSixRows)
{
    WriteAll();
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);
    const char* expected[] = {"body", "head", "weapon", "wing", "ride", "aura"};
    for (int32_t part = 0; part < SNpcResSet::PART_COUNT; ++part)
        EXPECT_STREQ(res->GetPartName(part), expected[part]) << part;
    // Part numbers run from 0 to 5. Outside that range the answer is null, while a valid part
    // without a name gives "", so callers can tell the two apart.
    EXPECT_EQ(res->GetPartName(6), nullptr);
    EXPECT_EQ(res->GetPartName(-1), nullptr);
}

TEST_F(SNpcResSetTest, MissingPartRowsLeaveEmptyNamesThatNameNoFile)
{
    WriteAll();
    // Four rows leave parts 4 and 5 unnamed. WritePart with an empty part name then creates
    // "hero/.txt", exactly the path an unnamed part would build if it were not skipped.
    WritePartNames({"body", "head", "weapon", "wing"});
    // A file that an unterminated or empty part name could reach.
    WritePart("hero", "", {{"nameless", "", ""}});
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->GetPartName(3), "wing");
    EXPECT_STREQ(res->GetPartName(4), "");
    EXPECT_STREQ(res->GetPartName(5), "");
    EXPECT_EQ(res->GetFigurePart(1, 4, 1), nullptr);
    EXPECT_EQ(res->GetFigurePart(1, 5, 1), nullptr);
    // The weapon records still load, so the nulls for parts 4 and 5 come from their missing names
    // and not from a figure that failed as a whole.
    ASSERT_NE(res->GetFigurePart(1, 2, 1), nullptr);
    EXPECT_STREQ(res->GetFigurePart(1, 2, 1)->resName, "sword");
}

TEST_F(SNpcResSetTest, FigurePartRecordsOfFiguresWithAPartZeroFile)
{
    WriteAll();
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);

    // The arguments are figure id, part number and record number. Figures and records count from 1
    // and parts from 0, so this is the first row of hero's body file.
    const SNpcFigurePart* body = res->GetFigurePart(1, 0, 1);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->resName, "hero_body");
    EXPECT_EQ(body->actionGroup, 0);
    EXPECT_STREQ(body->desc, "the body");
    EXPECT_EQ(body->figureId, 0);
    ASSERT_NE(res->GetFigurePart(1, 0, 2), nullptr);
    EXPECT_EQ(res->GetFigurePart(1, 0, 2)->actionGroup, -1); // empty cell
    EXPECT_EQ(res->GetFigurePart(1, 2, 1)->actionGroup, 1);
    EXPECT_EQ(res->GetFigurePart(1, 2, 2)->actionGroup, -1); // unknown group

    // Part 4 records name a figure by resource: the first matching row, 0 without one.
    EXPECT_EQ(res->GetFigurePart(1, 4, 1)->figureId, 4);
    EXPECT_EQ(res->GetFigurePart(1, 4, 2)->figureId, 0);
    EXPECT_EQ(res->GetFigurePart(1, 4, 3)->figureId, 1);

    // Numbers outside the records, parts outside 0 to 5, parts without a file.
    const struct
    {
        uint32_t figure;
        int32_t part;
        // Hero's body file has two rows, so record 3 is the first past the end. Part 1 is the
        // head, for which hero has no file, and figure 0 lies before the first id.
        int32_t record;
    } none[] = {{1, 0, 0}, {1, 0, 3}, {1, 0, -1}, {1, 1, 1}, {1, 6, 1}, {1, -1, 1}, {0, 0, 1}};
    for (const auto& c : none)
        EXPECT_EQ(res->GetFigurePart(c.figure, c.part, c.record), nullptr)
            << c.figure << " " << c.part << " " << c.record;

    // No part-0 file: no part set although the part-2 file exists. No resource, no set; a
    // resource that climbs out of the folder opens no file; a figure without files has none.
    for (uint32_t figure : {2u, 3u, 4u, 5u, 6u})
    {
        // Figures 2 to 5 are ghost, the empty resource, mount and "../climb"; 6 is one past the
        // five rows written.
        for (int32_t part = 0; part < SNpcResSet::PART_COUNT; ++part)
            EXPECT_EQ(res->GetFigurePart(figure, part, 1), nullptr) << figure << " " << part;
    }
}

TEST_F(SNpcResSetTest, BodyEffectRowsByOneBasedId)
{
    WriteAll();
    const SNpcResSet* res = LoadAll();
    ASSERT_NE(res, nullptr);
    // The count is also the highest valid id: 1 and 2 give rows, while 0, 3 and -1 give null.
    ASSERT_EQ(res->GetBodyEFCount(), 2);
    const SNpcBodyEF* ef = res->GetBodyEFRow(1);
    ASSERT_NE(ef, nullptr);
    EXPECT_EQ(ef->pos, 2);
    EXPECT_EQ(ef->type, 1);
    EXPECT_STREQ(ef->resName, "glow");
    EXPECT_EQ(ef->offsetX, 10);
    EXPECT_EQ(ef->offsetY, -20);
    EXPECT_EQ(ef->offsetZ, 30);
    EXPECT_STREQ(ef->scriptAdd, "add()");
    EXPECT_STREQ(ef->scriptRmv, "rmv()");
    const SNpcBodyEF* defaults = res->GetBodyEFRow(2);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->pos, 4);
    EXPECT_EQ(defaults->type, 0);
    EXPECT_STREQ(defaults->resName, "");
    EXPECT_EQ(res->GetBodyEFRow(0), nullptr);
    EXPECT_EQ(res->GetBodyEFRow(3), nullptr);
    EXPECT_EQ(res->GetBodyEFRow(-1), nullptr);
}

TEST_F(SNpcResSetTest, TheLoadFailsAtTheFirstMissingFile)
{
    const char* files[] = {COMMON_FILE, PART_NAME_FILE, FIGURE_FILE, BODY_EF_FILE};
    // WriteAll at the top of each pass restores the file that the previous pass removed, so just
    // one file is missing at a time.
    for (const char* missing : files)
    {
        WriteAll();
        // The tables it reads are loaded; only the file is missing.
        ASSERT_EQ(m_registry->Register("Anicfgs", SNpcAniCfgCreator::GetInstance(), 1), 1);
        ASSERT_EQ(m_registry->Register("NpcFigure", SNpcFigureSetCreator::GetInstance(), 1), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
        // Removal has to follow LoadAll, since the figure table needs its own file to load. The
        // figure file is in the list because the resource set must fail without it even when that
        // table is already loaded.
        std::filesystem::remove(missing);
        EXPECT_EQ(LoadAlone<SNpcResSet>(SNpcResSetCreator::GetInstance()), nullptr) << missing;
        // Empties the registry so that the next pass can register the same two names again.
        m_registry->Clear();
    }
}

TEST_F(SNpcResSetTest, TheLoadNeedsTheAnimationAndFigureTables)
{
    WriteAll();
    // The same load is tried three times: with no table, with the animations only, and with both.
    // Only the last may succeed, which shows that each table is required.
    EXPECT_EQ(LoadAlone<SNpcResSet>(SNpcResSetCreator::GetInstance()), nullptr);
    ASSERT_EQ(m_registry->Register("Anicfgs", SNpcAniCfgCreator::GetInstance(), 1), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    EXPECT_EQ(LoadAlone<SNpcResSet>(SNpcResSetCreator::GetInstance()), nullptr);
    ASSERT_EQ(m_registry->Register("NpcFigure", SNpcFigureSetCreator::GetInstance(), 1), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    SNpcResSet* res = LoadAlone<SNpcResSet>(SNpcResSetCreator::GetInstance());
    ASSERT_NE(res, nullptr);
    // This set was loaded outside the registry, so the test gives it back itself.
    res->Release();
}

// ".." is refused only as a whole path segment: "a..b" and "..hero" pass, while "a/.." and "../x"
// do not. Subfolders are allowed, but a leading slash, a backslash, a line break, an empty name
// and null are refused.
TEST(SNpcResPathTest, NamesFromCellsStayInsideTheirFolder)
{
    const struct
    {
        const char* name;
        int32_t safe;
    } cases[] = {{"hero", 1},  {"sub/hero", 1}, {"a..b", 1},  {"..hero", 1}, {"", 0},
                 {nullptr, 0}, {"..", 0},       {"../x", 0},  {"a/../b", 0}, {"a/..", 0},
                 {"/etc", 0},  {"a\\b", 0},     {"..\\x", 0}, {"a\nb", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SNpcResNameIsSafe(c.name), c.safe) << (c.name ? c.name : "(null)");

    char path[SNPC_RES_PATH_SIZE];
    ASSERT_EQ(SNpcPartFilePath("hero", "body", path, sizeof(path)), 1);
    EXPECT_STREQ(path, "./settings/npc/res/hero/body.txt");
    ASSERT_EQ(SNpcMotionFilePath("hero", path, sizeof(path)), 1);
    EXPECT_STREQ(path, "./settings/npc/motion/hero.sct");
    EXPECT_EQ(SNpcPartFilePath("../x", "body", path, sizeof(path)), 0);
    // A refusal also empties the buffer, so the path left by the previous call cannot be opened by
    // mistake.
    EXPECT_STREQ(path, "");
    // The part name is checked like the resource name; here its leading slash is what gets
    // refused.
    EXPECT_EQ(SNpcPartFilePath("hero", "/body", path, sizeof(path)), 0);

    // A path one byte too long is refused, never cut; one that just fits is taken.
    const std::string prefix = "./settings/npc/motion/";
    // The 1 is for the terminating zero and the 4 for ".sct". The prefix has 22 characters, so 22
    // + fits + 4 is SNPC_RES_PATH_SIZE - 1, the longest string the buffer holds.
    const size_t fits = SNPC_RES_PATH_SIZE - 1 - prefix.size() - 4;
    EXPECT_EQ(SNpcMotionFilePath(std::string(fits, 'm').c_str(), path, sizeof(path)), 1);
    EXPECT_EQ(std::string(path).size(), SNPC_RES_PATH_SIZE - 1);
    EXPECT_EQ(SNpcMotionFilePath(std::string(fits + 1, 'm').c_str(), path, sizeof(path)), 0);
    EXPECT_STREQ(path, "");
    // Together with the folder, the slash and ".txt" these names make 19 + 200 + 1 + 60 + 4 = 284
    // characters, which must be refused as too long.
    EXPECT_EQ(SNpcPartFilePath(std::string(200, 'r').c_str(), std::string(60, 'p').c_str(), path,
                               sizeof(path)),
              0);
}
} // namespace
