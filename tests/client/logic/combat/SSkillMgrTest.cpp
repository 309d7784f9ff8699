/*
 * Drives SSkillMgr through a bench that records script and module calls in a journal, and compares
 * that journal with the calls a message should cause. Helpers build messages 74 and 75 byte by
 * byte, Send hands them to OnMsg, and the tests then look at the journal, the NPC's skill list or
 * the skill pool. Other tests cover the pool's create and destroy rules, the ring of description
 * skills, template lookups and the skill-damage edit command. Taking the journal empties it, so
 * each Take covers only what happened since the last one.
 */
#include "client/logic/combat/SSkillMgr.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/creature/SMotionRecord.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/services/INpcSkillListServices.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/actor/TSctBuilder.h"
#include "tests/client/logic/combat/TSkillBench.h"

namespace
{
// Adds message builders and expected-call lists to the bench. Start has to run before a test uses
// the manager, with one template per element; the ids count up from 1, so three elements make
// skills 1 to 3.
class SSkillMgrTest : public TSkillBench
{
protected:
    // Message 74: the server value, two unread bytes, the using table row by row, then the
    // (id, level) entries.
    static std::string SkillList(int32_t value, const std::vector<uint16_t>& usingIds,
                                 const std::vector<std::pair<uint16_t, uint8_t>>& entries)
    {
        // The fixed part is 1 + 4 + 2 + 60 = 67 bytes, and each entry adds three. The two 0xEE
        // bytes are filler that would show up as odd values if the reader took them for data.
        std::string m(1, '\x4A');
        Put(m, static_cast<uint32_t>(value), 4);
        m += std::string(2, '\xEE');
        // The table has 30 slots, 5 rows of 6. Slots beyond the given ids are sent as 0, so a test
        // names only the ones it cares about.
        for (int32_t i = 0; i < 30; ++i)
            Put(m, i < static_cast<int32_t>(usingIds.size()) ? usingIds[i] : 0, 2);
        for (const auto& entry : entries)
        {
            Put(m, entry.first, 2);
            m += static_cast<char>(entry.second);
        }
        return m;
    }

    static std::string CastResult(uint32_t serial, uint8_t stop, uint8_t code)
    {
        // Seven bytes in all: the message number 75, the NPC's serial in four bytes, then the stop
        // flag and the result code in one byte each.
        std::string m(1, '\x4B');
        Put(m, serial, 4);
        m += static_cast<char>(stop);
        m += static_cast<char>(code);
        return m;
    }

    static void Put(std::string& m, uint32_t value, int32_t bytes)
    {
        // Writes the low byte first, so 300 in two bytes becomes 2C 01. Negative values are cast
        // to unsigned by the callers and go out in two's complement.
        for (int32_t i = 0; i < bytes; ++i)
            m += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    // Delivers the message in a block of exactly its size, so that a read past it is caught.
    void Send(const std::string& m)
    {
        const std::vector<uint8_t> bytes(m.begin(), m.end());
        Mgr().OnMsg(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // The 30 using-skill calls of message 74 for the NPC, with the id of slot (0, 0).
    static std::vector<std::string> UsingCalls(int32_t npc, int32_t firstId)
    {
        std::vector<std::string> calls;
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t s = 0; s < 6; ++s)
                calls.push_back("G_SkillMgr:DoChgUsingSkill(SNpc#" + std::to_string(npc) + ", " +
                                std::to_string(r) + ", " + std::to_string(s) + ", " +
                                std::to_string(r == 0 && s == 0 ? firstId : 0) + ", -1)");
        return calls;
    }

    std::string IsNew()
    {
        // The second argument of the AddSkill event depends on the login module: a skill is not
        // reported as new while that module is processing. Reading the state here keeps the
        // expected text in step with the bench.
        return Net().Modules().GetLoginMgr().IsActProcessing() ? "false" : "true";
    }
};

TEST_F(SSkillMgrTest, InitPublishesTheModuleAndDumpMemoryCountsThePool)
{
    Start({{}});
    // The bench records G_SkillMgr: publish the module again.
    ASSERT_EQ(Mgr().Init(), 1);
    SClientServices::InstallModuleServices(&Mgr());
    lua_State* L = Script().Env()->GetLuaState();
    lua_getglobal(L, "G_SkillMgr");
    ASSERT_TRUE(lua_isuserdata(L, -1));
    // The Lua userdata is a block holding a pointer to the manager, so it is dereferenced once
    // before the comparison.
    EXPECT_EQ(*static_cast<void**>(lua_touserdata(L, -1)), &Mgr());
    lua_pop(L, 1);
    EXPECT_EQ(Mgr().GetDescCursor(), 0);
    EXPECT_EQ(Mgr().GetAttrChangeGuard(), 0);
    SStrOutput out;
    const uint32_t bytes = Mgr().DumpMemory(&out);
    // The dump line and the return value have to carry the same number. It is at least the size of
    // the manager itself, with the pool counted on top.
    EXPECT_EQ(out.GetString(), "SSkillMgr:" + std::to_string(bytes) + "\n");
    EXPECT_GE(bytes, sizeof(SSkillMgr));
}

TEST_F(SSkillMgrTest, SkillListAddsNewSkillsRaisesAddSkillAndHandsOnEveryUsingSlot)
{
    Start({{}, {}, {}});
    const int32_t hero = EnterClientPlayer();
    const std::string self = "SNpc#" + std::to_string(hero);
    Send(SkillList(77, {3}, {{3, 5}}));
    // The skill is added and reported before the using slots are handed on, so a script handling a
    // slot can already find the skill.
    std::vector<std::string> expected{"OnSkillEvent.AddSkill(SSkill#3, " + IsNew() + ")"};
    for (const std::string& call : UsingCalls(hero, 3))
        expected.push_back(call);
    EXPECT_EQ(Journal().Take(), expected);
    SSkill* skill = List(hero).FindSkill(3);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetLevel(), 5);
    EXPECT_EQ(skill->GetOwner(), hero);
    EXPECT_EQ(List(hero).GetServerValue(), 77);
    // The list itself leaves the using table to the script.
    EXPECT_EQ(List(hero).GetUsingSkillId(0, 0), 0);

    // A held id keeps its level and raises nothing; a new one is added beside it.
    Send(SkillList(0, {3}, {{3, 9}, {2, 4}}));
    expected = {"OnSkillEvent.AddSkill(SSkill#2, " + IsNew() + ")"};
    for (const std::string& call : UsingCalls(hero, 3))
        expected.push_back(call);
    EXPECT_EQ(Journal().Take(), expected);
    EXPECT_EQ(skill->GetLevel(), 5);
    EXPECT_EQ(List(hero).GetSkillCount(), 2);
}

TEST_F(SSkillMgrTest, ACombatCopyTakesTheSourcesSkillsAtTheirLevelsInPlaceOfItsOwn)
{
    Start({{}, {}, {}});
    const int32_t source = Enter(HERO, {1000, 1000, 0});
    const int32_t copy = Enter(HERO, {1200, 1000, 0});
    ASSERT_EQ(List(source).AddSkill(3, 5), 1);
    ASSERT_EQ(List(source).AddSkill(2, 4), 1);
    // Skill 1 belongs to the copy alone. Its absence afterwards shows that the copy replaces the
    // list and does not merge the two.
    ASSERT_EQ(List(copy).AddSkill(1, 1), 1);

    // Through the seam the NPC's attribute copy calls.
    SGetNpcSkillListServices().CopyFrom(copy, source);
    EXPECT_EQ(List(copy).GetSkillCount(), 2);
    EXPECT_EQ(List(copy).FindSkill(1), nullptr);
    for (const auto& [id, level] : {std::pair<int32_t, int32_t>{3, 5}, {2, 4}})
    {
        SSkill* skill = List(copy).FindSkill(id);
        ASSERT_NE(skill, nullptr) << id;
        EXPECT_EQ(skill->GetLevel(), level);
        EXPECT_EQ(skill->GetOwner(), copy);
        EXPECT_NE(skill, List(source).FindSkill(id)) << "the copy holds skills of its own";
    }
    EXPECT_EQ(List(source).GetSkillCount(), 2);

    // A copy onto itself, or from an NPC that is not there, keeps the list.
    SGetNpcSkillListServices().CopyFrom(copy, copy);
    // Copying onto itself must not clear the list before reading it, and an unknown source must
    // not empty the target. Both lists still hold two skills afterwards.
    SGetNpcSkillListServices().CopyFrom(copy, 9999);
    SGetNpcSkillListServices().CopyFrom(9999, source);
    EXPECT_EQ(List(copy).GetSkillCount(), 2);
    EXPECT_EQ(List(source).GetSkillCount(), 2);
}

TEST_F(SSkillMgrTest, SkillListWithoutEntriesOrShortOfAWholeEntryOnlyHandsOnTheSlots)
{
    Start({{}, {}, {}});
    const int32_t hero = EnterClientPlayer();
    std::string m = SkillList(1, {2}, {});
    // 67 bytes is the fixed part with no entries, the shortest message 74 that is accepted.
    ASSERT_EQ(m.size(), 67u);
    Send(m);
    EXPECT_EQ(Journal().Take(), UsingCalls(hero, 2));
    // Two bytes of an entry are no entry.
    Send(m + std::string("\x03\x00", 2));
    EXPECT_EQ(Journal().Take(), UsingCalls(hero, 2));
    EXPECT_EQ(List(hero).GetSkillCount(), 0);
}

TEST_F(SSkillMgrTest, ShortMessagesAreIgnoredWithOneLogLine)
{
    Start({{}, {}, {}});
    const int32_t hero = EnterClientPlayer();
    // One byte short of the 67-byte minimum. The whole message is dropped: neither the using slots
    // nor the server value are taken from the part that did arrive.
    Send(SkillList(1, {2}, {{3, 5}}).substr(0, 66));
    // Message 76 needs its number and a two-byte skill id before the attribute entries, and this
    // one stops halfway through the id.
    Send(std::string("\x4C\x03", 2));
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(List(hero).GetSkillCount(), 0);
    const std::string log = m_log.GetString();
    EXPECT_NE(log.find("SSkillMgr: message 74 of 66 bytes is too short"), std::string::npos);
    EXPECT_NE(log.find("SSkillMgr: message 76 of 2 bytes is too short"), std::string::npos);
}

TEST_F(SSkillMgrTest, SkillListWithoutTheOwnPlayerChangesNothing)
{
    Start({{}, {}, {}});
    // This NPC enters as an ordinary one, not as the client's own player. The message names no
    // NPC, so without an own player there is nobody to give the skills to.
    const int32_t hero = Enter(HERO, {1000, 1000, 0});
    Send(SkillList(1, {2}, {{3, 5}}));
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(List(hero).GetSkillCount(), 0);
}

TEST_F(SSkillMgrTest, SkillListIsNotBoundByTheScriptLimit)
{
    // 300 templates keep the table from being the limit, so the refusal of skill 261 at the end
    // comes from the list. 260 entries also pass 255, where a one-byte count would wrap.
    Start(std::vector<Cells>(300));
    const int32_t hero = EnterClientPlayer();
    std::vector<std::pair<uint16_t, uint8_t>> entries;
    for (uint16_t id = 1; id <= 260; ++id)
        entries.push_back({id, 1});
    Send(SkillList(0, {}, entries));
    EXPECT_EQ(List(hero).GetSkillCount(), 260);
    // The same list that took 260 skills from the server refuses one more through AddSkill,
    // although its template exists.
    EXPECT_EQ(List(hero).AddSkill(261, 1), 0);
}

TEST_F(SSkillMgrTest, CastResultsStopTheNpcAndReportErrors)
{
    Start({{}});
    // The last argument is the serial by which message 75 finds the NPC, while the expected stop
    // call uses the id returned here.
    const int32_t wolf = Enter(WOLF, {1000, 1000, 0}, 10);
    const std::string stop = "Npc.StopAction(" + std::to_string(wolf) + ")";
    struct Case
    {
        uint8_t stop;
        uint8_t code;
        std::vector<std::string> calls;
    };
    // Code 0 does nothing even with the stop flag set, and code 1 may stop the NPC but reports no
    // error. From code 2 on, the error is reported whether or not a text exists, and a stop comes
    // before the report. Code 200 has to stay 200, so the byte is read as unsigned.
    const std::vector<Case> cases{
        {1, 0, {}},
        {1, 1, {stop}},
        {0, 1, {}},
        {0, 7, {"G_ChatMgr:SysMessage(\"t150\", 7, 6, 0)", "OnSkillEvent.CastFailed(7)"}},
        {1, 10, {stop, "G_ChatMgr:SysMessage(\"t154\", 10, 6, 0)", "OnSkillEvent.CastFailed(10)"}},
        {0, 2, {"G_ChatMgr:SysMessage(\"\", 2, 6, 0)", "OnSkillEvent.CastFailed(2)"}},
        {0, 200, {"G_ChatMgr:SysMessage(\"\", 200, 6, 0)", "OnSkillEvent.CastFailed(200)"}},
    };
    for (const Case& c : cases)
    {
        Send(CastResult(10, c.stop, c.code));
        EXPECT_EQ(Journal().Take(), c.calls) << int(c.stop) << " " << int(c.code);
    }
    // No NPC has serial 11, so neither the stop nor the error report of code 7 is made.
    Send(CastResult(11, 1, 7));
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SSkillMgrTest, CastErrorTextsFollowTheCodeTable)
{
    // The ids are not a fixed offset from the code: 9 gives 152 but 10 gives 154, and 2 and 3 have
    // none. Codes without a text, including negative ones, answer 0.
    const std::vector<std::pair<int32_t, int32_t>> table{
        {0, 0},   {1, 145}, {2, 0},    {3, 0},  {4, 147}, {5, 148}, {6, 149}, {7, 150},
        {8, 151}, {9, 152}, {10, 154}, {11, 0}, {14, 0},  {15, 0},  {-1, 0}};
    for (const auto& [code, id] : table)
        EXPECT_EQ(SSkillMgr::CastErrorTextId(code), id) << code;
}

TEST_F(SSkillMgrTest, SkillAttributesSetTheOwnPlayersSkillWithinTheAttributeCount)
{
    Start({{}, {}, {}});
    const int32_t hero = EnterClientPlayer();
    ASSERT_EQ(List(hero).AddSkill(3, 1), 1);
    std::string m("\x4C\x03\x00", 3);
    // Each entry is a one-byte index and a four-byte value. Indices 0 and 3 are stored, while 4
    // and 255 lie past the attribute count and have to be skipped without ending the loop or
    // writing anywhere.
    const std::vector<std::pair<uint8_t, int32_t>> entries{{0, 100}, {3, -7}, {4, 9}, {255, 1}};
    for (const auto& [index, value] : entries)
    {
        m += static_cast<char>(index);
        Put(m, static_cast<uint32_t>(value), 4);
    }
    // The two extra bytes are less than one five-byte entry and have to be left unread.
    Send(m + std::string("\x01\x02", 2));
    SSkill* skill = List(hero).FindSkill(3);
    EXPECT_EQ(skill->GetAttrVal(0), 100);
    EXPECT_EQ(skill->GetAttrVal(3), -7);
    EXPECT_EQ(skill->GetAttrVal(4), 0);
    // A skill the player does not own is dropped.
    Send(std::string("\x4C\x02\x00\x00\x05\x00\x00\x00", 8));
    EXPECT_EQ(skill->GetAttrVal(0), 100);
}

TEST_F(SSkillMgrTest, AttributeCountIsFixedOnceAndGatesSkillCreation)
{
    // The final 0 starts the bench without an attribute count, so this test can fix it itself.
    // Until that is done CreateSkill answers null and takes no pool slot.
    Start({{}, {}}, TMapRow(), 0);
    EXPECT_EQ(Mgr().CreateSkill(1), nullptr);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 0);
    // A count of 2 is refused and leaves the count open, so the following 3 is still accepted.
    // After that even the same value is refused, because skills may already be laid out for it.
    EXPECT_EQ(Mgr().AllocateAttr(2), 0);
    EXPECT_EQ(Mgr().AllocateAttr(3), 1);
    EXPECT_EQ(Mgr().AllocateAttr(3), 0);
    EXPECT_EQ(Mgr().AllocateAttr(5), 0);
    EXPECT_EQ(SSkillPool::Get().GetAttrCount(), 3);
    SSkill* skill = Mgr().CreateSkill(2);
    ASSERT_NE(skill, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(skill->GetAttrVal(i), 0);
    EXPECT_EQ(skill->GetSkillId(), 2);
    // A created skill belongs to no NPC until a list takes it, which the owner -1 shows.
    EXPECT_EQ(skill->GetOwner(), -1);
    // Id 0 and an id past the table make nothing.
    EXPECT_EQ(Mgr().CreateSkill(0), nullptr);
    EXPECT_EQ(Mgr().CreateSkill(-1), nullptr);
    EXPECT_EQ(Mgr().CreateSkill(10), nullptr);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 1);
    Mgr().DestorySkill(skill);
    // Null is accepted and does nothing, so the used count drops by exactly one for the two calls.
    Mgr().DestorySkill(nullptr);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 0);
}

TEST_F(SSkillMgrTest, DestorySkillTakesBackOnlyWhatCreateSkillHandedOut)
{
    Start({{}, {}});
    const int32_t hero = EnterClientPlayer();
    ASSERT_EQ(List(hero).AddSkill(1, 2), 1);
    SSkill* owned = List(hero).FindSkill(1);
    SSkill* desc = Mgr().GetDescSkill(2);
    SSkill* made = Mgr().CreateSkill(2);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(made, nullptr);
    // Two slots are in use: the list's skill and the made one. The description skill lives outside
    // the pool.
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 2);

    // A list's skill and a description skill stay with their owners.
    Mgr().DestorySkill(owned);
    Mgr().DestorySkill(desc);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 2);
    EXPECT_EQ(List(hero).FindSkill(1), owned);
    EXPECT_EQ(owned->GetLevel(), 2);
    EXPECT_EQ(desc->GetSkillId(), 2);

    // A made skill goes back once.
    Mgr().DestorySkill(made);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 1);
    // The second return of the same skill must not lower the count again, or the slot still held
    // by the list's skill would be counted as free.
    Mgr().DestorySkill(made);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 1);
    EXPECT_EQ(List(hero).FindSkill(1), owned);
}

TEST_F(SSkillMgrTest, DescriptionSkillsAreHandedOutRoundRobin)
{
    Start({{{"skill_attr_lv", "4"}}, {}});
    SSkill* first = Mgr().GetDescSkill(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLevel(), 4);
    first->SetAttrVal(0, 5);
    // The ring has 32 places. The first call took place 0 and these 31 take the rest, which brings
    // the cursor back to 0.
    for (int32_t i = 1; i < 32; ++i)
        EXPECT_NE(Mgr().GetDescSkill(2), first);
    // A missing id leaves the cursor.
    EXPECT_EQ(Mgr().GetDescSkill(3), nullptr);
    EXPECT_EQ(Mgr().GetDescCursor(), 0);
    SSkill* again = Mgr().GetDescSkill(2);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetSkillId(), 2);
    // The reused place has to be reset: the 5 written through the first pointer is gone. A pointer
    // from GetDescSkill is therefore good only until 32 more have been handed out.
    EXPECT_EQ(again->GetAttrVal(0), 0);
    // Description skills take no pool slots.
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 0);
}

TEST_F(SSkillMgrTest, ClientDisplaySkillsCopyTheOwnPlayersValues)
{
    Start({{}, {}});
    const int32_t hero = EnterClientPlayer();
    ASSERT_EQ(List(hero).AddSkill(1, 6), 1);
    List(hero).FindSkill(1)->SetAttrVal(2, 8);
    EXPECT_EQ(Mgr().GetClientDsplySkillLv(1), 6);
    // A skill the player does not own is shown at level 1.
    EXPECT_EQ(Mgr().GetClientDsplySkillLv(2), 1);
    SSkill* shown = Mgr().GetClientDsplySkill(1, 9);
    ASSERT_NE(shown, nullptr);
    // The attribute values come from the player's own skill, but the level is the one asked for, 9
    // and not the owned 6.
    EXPECT_EQ(shown->GetAttrVal(2), 8);
    EXPECT_EQ(shown->GetLevel(), 9);
    SSkill* other = Mgr().GetClientDsplyOrgLvSkill(2, 3);
    ASSERT_NE(other, nullptr);
    // The player does not own skill 2, so there are no values to copy and the attributes stay 0
    // while the requested level is still set.
    EXPECT_EQ(other->GetAttrVal(2), 0);
    EXPECT_EQ(other->GetLevel(), 3);
}

TEST_F(SSkillMgrTest, TemplateHelpersReadTheRowOrAnswerForNone)
{
    Start({{{"skill_attr_category_1", "6"},
            {"skill_attr_name", "slash"},
            {"skill_attr_cast_ctrl_hit_defef2", "def2"}}});
    EXPECT_EQ(Mgr().IsCate(1, 6), 1);
    EXPECT_EQ(Mgr().IsCate(1, 5), 0);
    // Skill 2 has no row, and GetTemplateInt answers 0 for it. IsCate has to check the row first,
    // or category 0 would seem to match a missing skill.
    EXPECT_EQ(Mgr().IsCate(2, 0), 0);
    EXPECT_EQ(Mgr().GetTemplateInt(1, SSkillTemplateCol::CATEGORY_0 + 1), 6);
    EXPECT_EQ(Mgr().GetTemplateInt(2, SSkillTemplateCol::CATEGORY_0), 0);
    // A missing row answers 0, but a column that holds text or lies outside the table answers -1,
    // so the two cases can be told apart.
    EXPECT_EQ(Mgr().GetTemplateInt(1, SSkillTemplateCol::NAME), -1);
    EXPECT_EQ(Mgr().GetTemplateInt(1, 999), -1);
    EXPECT_STREQ(Mgr().GetTemplateStr(1, SSkillTemplateCol::NAME), "slash");
    EXPECT_STREQ(Mgr().GetTemplateStr(2, SSkillTemplateCol::NAME), "");
    EXPECT_STREQ(Mgr().GetCtrlDefEf(1, 2), "def2");
    EXPECT_STREQ(Mgr().GetCtrlAtkEf(1, 2), "");
    EXPECT_EQ(Mgr().GetCtrlDmgP(1, 0), 0);
}

TEST_F(SSkillMgrTest, ModifySkillDmgParamChangesNothingOutsideTheEditor)
{
    // Figure "f" with animation "a" holding two skill-damage key frames.
    TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}, {"a"}});
    TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
    TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                   {{"1", "f"}});
    TSct::Payload payload;
    // Each triple is start frame, end frame and parameter, so key frame 1 begins as 4, 5, 6.
    payload.dmg = {{1, 2, 3}, {4, 5, 6}};
    std::filesystem::create_directories("settings/npc/motion");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream("settings/npc/motion/f.sct", std::ios::binary) << TSct::File(
        2, {TSct::Group("body", {TSct::Animation("a", TSct::PayloadBytes(2, payload))})});
    Start({{}});
    SMotionRecord* motion = SGetNpcFigureSet()->FindAni(SGetNpcMotionSet(), "f", "a");
    ASSERT_NE(motion, nullptr);
    ASSERT_EQ(motion->skillDmgKeys.size(), 2u);

    // Both calls name an existing figure, animation and key frame index, so unchanged values mean
    // the edit was held back and not that the lookup failed.
    Mgr().ModifySkillDmgParam("f", "a", 1, 7, 30.0f, 15.0f);
    Mgr().ModifySkillDmgParam("f", "a", 0, 65535, 2.0f, 1.0f);
    EXPECT_EQ(motion->skillDmgKeys[1].GetStartFrame(), 4);
    EXPECT_EQ(motion->skillDmgKeys[1].GetEndFrame(), 5);
    EXPECT_EQ(motion->skillDmgKeys[1].GetParam(), 6);
    EXPECT_EQ(motion->skillDmgKeys[0].GetStartFrame(), 1);
    EXPECT_EQ(motion->skillDmgKeys[0].GetParam(), 3);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST(SSkillMgrCommandTest, TheRepeatedCommandEscapesItsNamesAndFitsItsBuffer)
{
    char text[256];
    SSkillMgr::FormatDmgParamCommand(text, sizeof(text), "f", "a", 1, 7, 30.0f, 15.0f);
    EXPECT_STREQ(text, "SkillMgr:ModifySkillDmgParam('f','a',1,7,30.000000,15.000000)");
    // A quote or backslash in a name cannot end the quoted text.
    SSkillMgr::FormatDmgParamCommand(text, sizeof(text), "x')os.exit(", "a\\b", -1, 0, 0.5f, -1.0f);
    EXPECT_STREQ(text, "SkillMgr:ModifySkillDmgParam('x\\')os.exit(','a\\\\b',-1,0,0.500000,"
                       "-1.000000)");
    // Null names are written as empty strings, so the command keeps its six arguments.
    SSkillMgr::FormatDmgParamCommand(text, sizeof(text), nullptr, nullptr, 0, 0, 0.0f, 0.0f);
    EXPECT_STREQ(text, "SkillMgr:ModifySkillDmgParam('','',0,0,0.000000,0.000000)");

    // Long names are cut at the buffer's end, which keeps its zero byte.
    const std::string longName(1000, '\'');
    char small[41];
    std::memset(small, 'z', sizeof(small));
    // The size passed is 40 while the array has 41 bytes. The text may fill 39 characters plus its
    // zero byte, and the last element has to keep its 'z' to prove that nothing was written past
    // the given size.
    SSkillMgr::FormatDmgParamCommand(small, sizeof(small) - 1, longName.c_str(), "a", 0, 0, 0.0f,
                                     0.0f);
    EXPECT_EQ(std::strlen(small), sizeof(small) - 2);
    EXPECT_EQ(small[sizeof(small) - 1], 'z');
    // The fixed start takes 30 of the 39 characters, so the cut falls inside the escaped name.
    // Searching backwards from position 0 makes this a test for the beginning of the text.
    EXPECT_EQ(std::string(small).rfind("SkillMgr:ModifySkillDmgParam('\\'", 0), 0u);
}

TEST_F(SSkillMgrTest, TheNpcRecordsAddTemplateSkillsAndReadTheGuardThroughTheModule)
{
    Start({{}, {}});
    const int32_t hero = EnterClientPlayer();
    // Goes through the service interface that NPC code uses and not through the manager, which
    // shows that the module is reachable from there.
    SGetNpcSkillListServices().AddSkill(hero, 2, 1);
    EXPECT_NE(List(hero).FindSkill(2), nullptr);
    EXPECT_EQ(SGetNpcSkillListServices().GetAttrChangeGuard(), 0);
    // Releasing the NPC gives its skills back to the pool.
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 1);
    // Destroying the NPC has to release its list as well. A count that stayed at 1 would mean a
    // pool slot lost with each NPC that leaves.
    Set().Destroy(hero);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), 0);
}
} // namespace
