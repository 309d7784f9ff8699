/*
 * Checks the skill list an NPC carries: adding, removing and finding skills, the table of skills
 * in use, the iterator, the cast check and the main series queries. StartList must run first; it
 * writes the skill templates, enters the own player and prepares the name under which that
 * player's NPC appears in script calls. The tests then change the hero's list, or a wolf's for
 * contrast, and read the outcome from return values, the skill pool and the journal of script
 * calls. Several results hold for the own player alone, which is why the wolf appears.
 */
#include "client/logic/combat/SNpcSkillList.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/combat/TSkillBench.h"

namespace
{
class SNpcSkillListTest : public TSkillBench
{
protected:
    // Skills 1 .. 300; 2 and 4 are of use type 1 (normal skills), 5 has combat effect 8.
    void StartList()
    {
        // The vector counts from 0 and skill ids from 1, so skills[1] is skill 2 and skills[4] is
        // skill 5.
        std::vector<Cells> skills(300);
        skills[1] = {{"skill_attr_def_use_type", "1"}};
        skills[3] = {{"skill_attr_def_use_type", "1"}};
        skills[4] = {{"skill_attr_combateffect_id", "8"}, {"skill_attr_def_use_type", "3"}};
        Start(skills);
        m_hero = EnterClientPlayer();
        m_self = "SNpc#" + std::to_string(m_hero);
    }

    SNpcSkillList& Hero() { return List(m_hero); }

    // Starts the list's one iterator afresh and runs it to the end, so a walk a test had under way
    // on the same list is lost.
    static std::vector<int32_t> Walk(SNpcSkillList& list)
    {
        std::vector<int32_t> ids;
        for (SSkill* s = list.BeginInterator(); s; s = list.NextInterator())
            ids.push_back(s->GetSkillId());
        return ids;
    }

    int32_t m_hero = -1;
    std::string m_self;
};

TEST_F(SNpcSkillListTest, AddSkillTakesANewIdOnceAndRaisesTheEventForTheOwnPlayer)
{
    StartList();
    // The flag in the event is the opposite of IsActProcessing, so it is read before the skill is
    // added.
    const std::string isNew = Net().Modules().GetLoginMgr().IsActProcessing() ? "false" : "true";
    EXPECT_EQ(Hero().AddSkill(3, 4), 1);
    // A skill already held is refused and keeps its level: it stays at 4, not 9, and no second
    // event is raised.
    EXPECT_EQ(Hero().AddSkill(3, 9), 0);
    EXPECT_EQ(Hero().FindSkill(3)->GetLevel(), 4);
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{"OnSkillEvent.AddSkill(SSkill#3, " + isNew + ")"}));
    // Another NPC's list raises nothing.
    const int32_t wolf = Enter(WOLF, {2000, 1000, 0});
    EXPECT_EQ(List(wolf).AddSkill(3, 1), 1);
    EXPECT_EQ(List(wolf).FindSkill(3)->GetOwner(), wolf);
    List(wolf).RemoveSkill(3);
    EXPECT_TRUE(Journal().Take().empty());
    // An id without a template row makes nothing.
    EXPECT_EQ(Hero().AddSkill(400, 1), 0);
}

TEST_F(SNpcSkillListTest, TheScriptLimitIs256Skills)
{
    StartList();
    for (int32_t id = 1; id <= 256; ++id)
        ASSERT_EQ(Hero().AddSkill(id, 1), 1) << id;
    EXPECT_EQ(Hero().AddSkill(257, 1), 0);
    Hero().ProcessAddSkill(258, 1);
    // ProcessAddSkill returns nothing here, so the unchanged count is what shows that it keeps the
    // same limit.
    EXPECT_EQ(Hero().GetSkillCount(), 256);
    // Room again after a removal.
    Hero().ProcessRemoveSkill(1);
    EXPECT_EQ(Hero().AddSkill(257, 1), 1);
}

TEST_F(SNpcSkillListTest, TheNormalSkillIsTheLastOfUseTypeOneAndGoesWithIt)
{
    StartList();
    Hero().AddSkill(2, 1);
    EXPECT_EQ(Hero().GetNormSkillId(), 2);
    Hero().AddSkill(4, 1);
    EXPECT_EQ(Hero().GetNormSkillId(), 4);
    // Skills 2 and 4 are both of use type 1. This lookup gives 2, while the normal skill is 4, the
    // one added last.
    EXPECT_EQ(Hero().FindFuncSkill(1)->GetSkillId(), 2);
    EXPECT_EQ(Hero().FindFuncSkill(7), nullptr);
    Journal().Clear();
    Hero().RemoveSkill(4);
    // The id falls to 0 and not back to skill 2, although skill 2 is of the same type and still
    // held.
    EXPECT_EQ(Hero().GetNormSkillId(), 0);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{"OnSkillEvent.RmvSkill(4)"}));
    // Removing an id not held does nothing.
    Hero().RemoveSkill(4);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcSkillListTest, FindsCheckTheIdRangeOnlyWhereSaid)
{
    StartList();
    Hero().AddSkill(5, 1);
    EXPECT_EQ(Hero().FindSkill(5)->GetSkillId(), 5);
    EXPECT_EQ(Hero().FindSkill(6), nullptr);
    EXPECT_EQ(Hero().FindSkill(0), nullptr);
    EXPECT_EQ(Hero().FindSameSubSkill(5)->GetSkillId(), 5);
    Hero().ModTriggerFlag(5, 3, 1);
    EXPECT_NE(Hero().FindSkill(5)->GetTriggerFlags() & 0x8u, 0u);
    // The flag number wraps at 32: 35 % 32 is 3, so this clears the bit 0x8 that number 3 set
    // above.
    Hero().ModTriggerFlag(5, 35, 0);
    EXPECT_EQ(Hero().FindSkill(5)->GetTriggerFlags() & 0x8u, 0u);
    Hero().ModTriggerFlag(6, 3, 1);
}

TEST_F(SNpcSkillListTest, TheUsingTableAnswersTheFirstSlotRowByRow)
{
    StartList();
    Hero().SetUsingSkillId(2, 4, 7);
    Hero().SetUsingSkillId(1, 5, 7);
    // Types run from 0 to 4 and indexes from 0 to 5, so (5, 0) and (0, 6) are ignored. Skill 9 is
    // therefore found nowhere below.
    Hero().SetUsingSkillId(5, 0, 9);
    Hero().SetUsingSkillId(0, 6, 9);
    // Row 1 is searched before row 2, so (1, 5) is the answer although (2, 4) was filled first.
    EXPECT_EQ(Hero().GetUsingType(7), 1);
    EXPECT_EQ(Hero().GetUsingIdx(7), 5);
    EXPECT_EQ(Hero().GetUsingType(9), -1);
    EXPECT_EQ(Hero().GetUsingIdx(9), -1);
    EXPECT_EQ(Hero().IsSkillPassiveUsing(7), 1);
    Hero().SetUsingSkillId(1, 5, 0);
    // Skill 7 still sits in slot (2, 4), so being in the table is not enough: the passive answer
    // went with the slot in row 1.
    EXPECT_EQ(Hero().IsSkillPassiveUsing(7), 0);
    EXPECT_EQ(Hero().GetUsingSkillId(2, 4), 7);
    EXPECT_EQ(Hero().GetUsingSkillId(5, 0), 0);
    EXPECT_EQ(Hero().GetUsingSkillId(0, -1), 0);
    // Init clears the table and the values, not the skills.
    Hero().AddSkill(2, 1);
    Hero().SetServerValue(5);
    Hero().Init(m_hero);
    EXPECT_EQ(Hero().GetUsingSkillId(2, 4), 0);
    EXPECT_EQ(Hero().GetNormSkillId(), 0);
    EXPECT_EQ(Hero().GetServerValue(), 0);
    EXPECT_NE(Hero().FindSkill(2), nullptr);
}

TEST_F(SNpcSkillListTest, ChangesOfTheUsingTableGoToTheScripts)
{
    StartList();
    Hero().DoChgUsingSkill(1, 2, -3, 4);
    Hero().ReqChgUsingSkill(1, 2, 3, 4);
    const std::vector<std::string> calls = Journal().Take();
    ASSERT_EQ(calls.size(), 2u);
    // The third number reaches the script as unsigned, so -3 shows as 4294967296 - 3 = 4294967293.
    EXPECT_EQ(calls[0], "G_SkillMgr:DoChgUsingSkill(" + m_self + ", 1, 2, 4294967293, 4)");
    // The player's number is not known here, so the start of the line and its arguments are
    // compared apart.
    EXPECT_EQ(calls[1].rfind("G_SkillMgr:ReqChgUsingSkill(SPlayer#", 0), 0u) << calls[1];
    EXPECT_NE(calls[1].find(", 1, 2, 3, 4)"), std::string::npos) << calls[1];
    // A monster has no player to ask for.
    const int32_t wolf = Enter(WOLF, {2000, 1000, 0});
    List(wolf).ReqChgUsingSkill(1, 2, 3, 4);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcSkillListTest, TheIteratorWalksByIdAndSurvivesRemovals)
{
    StartList();
    EXPECT_EQ(Hero().BeginInterator(), nullptr);
    EXPECT_EQ(Hero().NextInterator(), nullptr);
    for (int32_t id : {3, 1, 2})
        Hero().AddSkill(id, 1);
    EXPECT_EQ(Walk(Hero()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Hero().NextInterator(), nullptr);
    EXPECT_EQ(Hero().NextInterator(), nullptr);
    // The iterator's own skill removed: the next step gives the one after it.
    EXPECT_EQ(Hero().BeginInterator()->GetSkillId(), 1);
    Hero().RemoveSkill(1);
    // Removing the current skill must not leave the iterator on a released object, nor make it
    // skip one: after skill 1 goes, 2 comes next and not 3.
    EXPECT_EQ(Hero().NextInterator()->GetSkillId(), 2);
    EXPECT_EQ(Hero().NextInterator()->GetSkillId(), 3);
    // The last one removed under the iterator: nothing follows.
    Hero().RemoveSkill(3);
    EXPECT_EQ(Hero().NextInterator(), nullptr);
    EXPECT_EQ(Hero().NextInterator(), nullptr);
    // Another skill removed leaves the iterator where it was.
    Hero().AddSkill(4, 1);
    Hero().AddSkill(6, 1);
    EXPECT_EQ(Hero().BeginInterator()->GetSkillId(), 2);
    Hero().RemoveSkill(4);
    EXPECT_EQ(Hero().NextInterator()->GetSkillId(), 6);
    // ClearAll under the iterator ends the walk.
    Hero().BeginInterator();
    Hero().ClearAll();
    EXPECT_EQ(Hero().NextInterator(), nullptr);
}

TEST_F(SNpcSkillListTest, ClearAllGivesTheSkillsBackWithoutEvents)
{
    StartList();
    Hero().AddSkill(2, 1);
    Hero().AddSkill(3, 1);
    Hero().SetUsingSkillId(0, 0, 2);
    Journal().Clear();
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 2);
    Hero().ClearAll();
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 0);
    EXPECT_EQ(Hero().GetSkillCount(), 0);
    // ClearAll leaves the normal skill id and the table as they were, so both can name a skill
    // that is no longer held. Init does the reverse.
    EXPECT_EQ(Hero().GetNormSkillId(), 2);
    EXPECT_EQ(Hero().GetUsingSkillId(0, 0), 2);
}

TEST_F(SNpcSkillListTest, CombatPrepareRunsTheEffectsOfHeldUsingSkills)
{
    StartList();
    Hero().AddSkill(5, 1);
    Hero().AddSkill(3, 1);
    Hero().SetUsingSkillId(0, 1, 5);
    Hero().SetUsingSkillId(0, 2, 3);
    Hero().SetUsingSkillId(3, 0, 6);
    Hero().SetUsingSkillId(4, 5, 5);
    Journal().Clear();
    Hero().OnCombatPrepare();
    const std::string call = "UserFunc[8](" + m_self + ", SSkill#5)";
    // The effects run per slot, so skill 5 in two slots gives two calls. Skill 3 has no combat
    // effect in its row and skill 6 is not held, so neither adds a line.
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{call, call}));
}

TEST_F(SNpcSkillListTest, CanCastChecksAHeldSkillAndPassesOneNotHeld)
{
    StartList();
    // A pointer that is not null and is not followed, so the test can see that CanCast resets it
    // when the skill is not held.
    SSkill* found = reinterpret_cast<SSkill*>(&m_hero);
    EXPECT_EQ(Hero().CanCast(9, -1, 0, 0, 7, nullptr, &found), 1);
    EXPECT_EQ(found, nullptr);
    Hero().AddSkill(9, 1);
    // Skill 9 aims at an NPC: a direction is no target.
    EXPECT_EQ(Hero().CanCast(9, -2, 0, 0, 7, nullptr, &found), 6);
    EXPECT_EQ(found, Hero().FindSkill(9));
    EXPECT_EQ(Hero().CanCast(9, -2, 0, 0), 6);
    // With 1 in place of 7 as the fifth argument the same cast answers 0 instead of the code 6. A
    // null result pointer is accepted.
    EXPECT_EQ(Hero().CanCast(9, -2, 0, 0, 1, nullptr, nullptr), 0);
}

TEST_F(SNpcSkillListTest, MainSeriesQueriesNeedTheOwnersPlayer)
{
    StartList();
    const int32_t wolf = Enter(WOLF, {2000, 1000, 0});
    EXPECT_EQ(List(wolf).GetMainSeriesNum(), 0);
    EXPECT_EQ(List(wolf).GetMainSeriesId(0), 0);
    EXPECT_EQ(List(wolf).GetMainSeriesSkill(1, 0), 0);
    // The names come back as empty strings and not as null, so a caller can use them without a
    // check.
    EXPECT_STREQ(List(wolf).GetMainSeriesName(1), "");
    EXPECT_STREQ(List(wolf).GetMainSeriesIcon(1), "");
    // Without the series tables the player's list answers 0 too.
    EXPECT_EQ(Hero().GetMainSeriesNum(), 0);
    EXPECT_EQ(Hero().GetMainSeriesSkillCnt(1), 0);
}

TEST_F(SNpcSkillListTest, MainSeriesComeFromTheProfessionAndSeriesTables)
{
    // Both tables have to be on disk before StartList, which starts the bench that reads them.
    TWriteTabTable(
        "./settings/skill/mainskill.txt",
        {"mainseries_id", "mainseries_name", "mainseries_icon", "mainseries_learntype",
         "mainseries_subskill_0", "mainseries_subskill_1", "mainseries_subskill_2"},
        {{"1", "fire", "ico1", "0", "5", "4001", "7"}, {"2", "ice", "ico2", "0", "-3", "0", "0"}});
    TWriteTabTable("./settings/skill/profseriesskill.txt",
                   {"prof_main_prof", "prof_main_series", "prof_main_mainseries_0",
                    "prof_main_mainseries_1", "prof_main_mainseries_2"},
                   {{"0", "0", "2", "1", "0"}});
    StartList();
    // The fake player is of profession 0, series 0.
    EXPECT_EQ(Hero().GetMainSeriesNum(), 2);
    EXPECT_EQ(Hero().GetMainSeriesId(0), 2);
    EXPECT_EQ(Hero().GetMainSeriesId(1), 1);
    EXPECT_EQ(Hero().GetMainSeriesId(10), 0);
    // Series 1 lists 5, 4001 and 7, yet the count is 2 while index 1 still answers 4001. A loop
    // from 0 up to the count would miss skill 7.
    EXPECT_EQ(Hero().GetMainSeriesSkillCnt(1), 2);
    EXPECT_EQ(Hero().GetMainSeriesSkillCnt(3), 0);
    EXPECT_EQ(Hero().GetMainSeriesSkill(1, 1), 4001);
    EXPECT_EQ(Hero().GetMainSeriesSkill(2, 0), 0);
    EXPECT_STREQ(Hero().GetMainSeriesName(2), "ice");
    EXPECT_STREQ(Hero().GetMainSeriesIcon(1), "ico1");
    // A skill listed in a series is not thereby held; it has to be added first.
    EXPECT_EQ(Hero().FindSkill(5), nullptr);
    Hero().AddSkill(7, 1);
    // The series is found from the table: skill 7 stands in the third subskill column of series 1.
    EXPECT_EQ(Hero().FindSkill(7)->GetMainSeriesId(), 1);
}
} // namespace
