/*
 * Checks what an NPC record holds through its life: the start values of Init, the template row
 * read by InitWithParams, the regular step, Release, and the reuse of its slot. The tests write
 * their tables with LoadNpcTables, make records with Make and then read them back through the
 * pool. Calls to scripts, AI and model units are written as text lines to one journal, and Take
 * hands the lines over and empties it. A test that compares journal lines therefore has to clear
 * what its own set-up wrote. References, distances and the motion are checked on the same records.
 */
#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcRef.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
class SNpcRecordsTest : public TNpcSetFixture
{
protected:
    void SetUp() override { TNpcSetFixture::SetUp(); }

    // Templates: 1 a normal NPC with skills, 2 a scene object, 3 to 6 players (template 5 a
    // warlock), 7 a normal NPC that the map's function bits mark.
    void LoadNpcTables()
    {
        // The rows are numbered from 1 in this order, so ids 0 and 8 have no row, which the
        // refusal test relies on. The special flag 2097152 is 0x200000, as GetTemplateFlags gives
        // it back. The function value 768 is 0x100 | 0x200, so a check for 0x400 fails.
        WriteNpcTemplates({{{"npcta_name", "a very long name that does not fit in the buffer"},
                            {"npcta_type", "1"},
                            {"npcta_skill_0", "5"},
                            {"npcta_skill_1", "0"},
                            {"npcta_skill_2", "4001"},
                            {"npcta_skill_9", "6"},
                            {"npcta_runspeed", "20"},
                            {"npcta_attackspeed", "9"},
                            {"npcta_res", "33"},
                            {"npcta_aitype", "-4"},
                            {"npcta_buffid_onrevive", "7"},
                            {"npcta_special_flag", "2097152"}},
                           {{"npcta_type", "4"}, {"npcta_barrier", "1"}, {"npcta_aitype", "3"}},
                           {{"npcta_type", "0"}},
                           {{"npcta_type", "0"}},
                           {{"npcta_type", "0"}},
                           {{"npcta_type", "0"}},
                           {{"npcta_type", "1"}, {"npcta_function", "768"}}});
        // The tables are written before LoadTables runs. The single map row is enough for the
        // tests that load map 1.
        WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar", {{"npc_relax_interval", "3000"}});
        WriteTemplates({TMapRow{}});
        LoadTables();
    }

    // A record in a new slot, initialised from the template; its pool index.
    int32_t Make(int32_t templateId, uint32_t level = 1, int32_t withRP = 1, uint32_t serial = 0)
    {
        // A serial of 0 means that the one from the pool is used. Another value replaces it, which
        // lets the step test choose serials 3, 23 and 4.
        uint32_t given = 0;
        const int32_t index = SNpcSet::AllocNpc(0, &given);
        SNpc* npc = Pool().GetNpc(index);
        // EXPECT is used here because ASSERT returns without a value and so cannot stand in a
        // function that returns one; the null check below does the early return.
        EXPECT_NE(npc, nullptr);
        if (!npc)
            return -1;
        EXPECT_EQ(
            npc->InitWithParams(index, serial ? serial : given, templateId, level, 0, 1, withRP),
            1);
        return index;
    }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SNpcRecordsTest, InitStoresTheStartValuesOfEveryField)
{
    LoadNpcTables();
    // The attribute size and the compound count have to be set before Init, which sizes the
    // record's block and ex values by them.
    ASSERT_EQ(SNpcSet::AllocateAttr(3), 1);
    SNpcSet::InitNpcCompoundValNum(2);
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = Pool().GetNpc(index);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->IsValid(), 0);
    // Passes 77 in place of the serial from the pool, to show that the record takes the one given
    // to Init.
    EXPECT_EQ(npc->Init(index, 77), 1);
    EXPECT_EQ(npc->IsValid(), 1);
    EXPECT_EQ(npc->GetSerial(), 77u);
    EXPECT_EQ(npc->GetPoolIndex(), index);
    EXPECT_EQ(npc->GetPlayerIndex(), -1);
    EXPECT_EQ(npc->IsClientPlayer(), 0);
    EXPECT_EQ(npc->GetKind(), npc_type_normal);
    EXPECT_EQ(npc->GetLevel(), 1u);
    EXPECT_EQ(npc->GetLife(), 100);
    EXPECT_EQ(npc->GetManaValue(), 100);
    EXPECT_EQ(npc->GetMapIndex(), -1);
    EXPECT_EQ(npc->GetCellIndex(), -1);
    EXPECT_EQ(npc->GetPosition().x, -1);
    EXPECT_EQ(npc->GetSpawnPos().z, -1);
    // The expected start value of each sync state, by index. 0xFFFFFFFF is -1 held without a sign.
    // The template step later adds its bits to the 0x190 of state 1 and puts the resource number
    // in state 3.
    const std::vector<uint32_t> states{0, 0x190, 100, 0, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu};
    for (int32_t i = 0; i < SNpc::SYNC_STATE_COUNT; ++i)
        EXPECT_EQ(npc->GetSyncState(i), states[static_cast<size_t>(i)]) << i;
    // The four base values with their current values, the others zero.
    const std::vector<int32_t> current{100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0};
    for (int32_t i = 0; i < SNpc::COMPOUND_COUNT; ++i)
        EXPECT_EQ(npc->GetCompound(i)->Get(SCompoundVar::compound_current_idx),
                  current[static_cast<size_t>(i)])
            << i;
    // The compounds have the indexes 0 to 15; the next one gives null instead of a read past the
    // end.
    EXPECT_EQ(npc->GetCompound(16), nullptr);
    EXPECT_EQ(npc->GetExCompounds().size(), 2u);
    ASSERT_NE(npc->GetAttrValues(), nullptr);
    EXPECT_EQ(npc->GetAttrValues()[2], 0);
    EXPECT_EQ(npc->GetNumeric().GetNpc(), npc);
    const SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.GetNpcIndex(), index);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    EXPECT_EQ(action.GetFrameDivisor(), 1);
    EXPECT_EQ(action.GetCurCmd().kind, 0);
    // The clock belongs to the test and is not moved here, so the time stored by Init has to equal
    // it exactly.
    EXPECT_EQ(action.GetInitTime(), Clock().Now());
    EXPECT_EQ(action.GetMotion().GetNpcIndex(), index);
    // A second Init keeps one attribute block.
    int32_t* block = npc->GetAttrValues();
    // The record owns its attribute block until Release, so an Init on a record in use has to go
    // on with the block it has.
    npc->Init(index, 78);
    EXPECT_EQ(npc->GetAttrValues(), block);
}

TEST_F(SNpcRecordsTest, TheTemplateStepFillsTheRecordFromItsRow)
{
    LoadNpcTables();
    // The level hooks are left to the attribute tests.
    Script().Remove("G_NpcSet.LoadLevelAttrCircle");
    Script().Remove("G_NpcSet.LoadLevelAttr");
    const int32_t index = Make(1, 3);
    SNpc* npc = Pool().GetNpc(index);
    const std::string self = "SNpc#" + std::to_string(index);
    // The unit handles are known once the model is made, so the expected lines are put together
    // from the record. The journal is compared whole and in order: an extra, lost or moved call
    // fails. Of the row's skills 5, 0, 4001 and 6 only skill 5 is added, and the AI type of -4
    // reaches the AI as 0.
    const std::string main = std::to_string(npc->GetRepresent().GetMainUnit());
    const std::string second = std::to_string(npc->GetRepresent().GetSecondUnit());
    // The row names no figure flag (it reads -1): the model loads with the option and the
    // shadow, without fades.
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{
                  "SkillList.AddSkill(" + std::to_string(index) + ", 5, 1)",
                  "NpcAI.LoadTemplate(" + std::to_string(index) + ", 0)",
                  "OnRepresentEvent.RmvHeadInfo(" + self + ")",
                  "OnRepresentEvent.OnNpcRPDestroy(" + self + ")",
                  // The model of resource 33 (which has no figure row) is made ...
                  "Unit.MeshCreate(" + main + ", 1, 1, " + std::to_string(index) + ", 1)",
                  "Unit.ShowHide(" + main + ", 0, 0, 1250)",
                  "Unit.SetShadow(" + main + ", 2)",
                  "Unit.EnableCallbackTrigger(" + main + ", 1)",
                  "Unit.EnableCameraShake(" + main + ", 30)",
                  "Unit.SetBodyRotation(" + main + ", 2, 0, 0, 0, 2)",
                  "Unit.SetBaseFace(" + main + ", \"\")",
                  // ... placed, turned and scaled ...
                  "Unit.SetPosition(" + main + ", -1, -1, -1)",
                  "Unit.SetBodyRotation(" + main + ", 2, 0, 0, 0, 2)",
                  "Unit.SetScale(" + second + ", 1000, 100, 100000)",
                  "Unit.SetScale(" + main + ", 1000, 100, 100000)",
                  // ... and stands: its motion stopped and a turn to the NPC's facing.
                  "Unit.ChgEnv(" + main + ", (0, 0, 0), (0, 0, 0))",
                  "Unit.ChgEnv(" + main + ", (0, 0, 0), (0, 0, 0))",
                  "Unit.ChgBodyRotation(" + main + ", 2, 0, 0, 0, 20, 2)",
                  "OnRepresentEvent.MinistunLStateChged(" + self + ")",
                  "OnRepresentEvent.OnNpcRPCreate(" + self + ")",
                  "UserFunc[7](" + self + ")",
              }));
    EXPECT_EQ(npc->GetRepresent().IsValid(), 1);
    EXPECT_EQ(npc->GetRepresent().GetRes(), 33);
    EXPECT_EQ(npc->GetRepresent().GetStoredPos().x, -1);
    EXPECT_EQ(npc->GetRepresent().GetDirection(), 0);
    // The name is cut to 31 characters, the last one a space; with the ending zero that makes 32
    // bytes.
    EXPECT_EQ(std::string(npc->GetName()), "a very long name that does not ");
    EXPECT_EQ(npc->GetTemplateId(), 1);
    EXPECT_EQ(npc->GetLevel(), 3u);
    // The template step adds to the start value and does not replace it: 0x190 | 0x2000 is 0x2190.
    // The row has no barrier, so the 0x8 seen for template 2 is absent.
    EXPECT_EQ(npc->GetSyncState(1), 0x190u | 0x2000u);
    EXPECT_EQ(npc->GetSyncState(3), 33u);
    // Compound 13 starts at 100 and reads 120 after a row with a run speed of 20.
    EXPECT_EQ(npc->GetCompound(13)->Get(SCompoundVar::compound_current_idx), 120);
    // The row has no level formulas: the level attributes (attack speed and life maximum
    // among them) load as 0, and the life follows the maximum.
    EXPECT_EQ(npc->GetCompound(15)->Get(SCompoundVar::compound_current_idx), 0);
    EXPECT_EQ(npc->GetLife(), 0);
    EXPECT_EQ(npc->GetFigure(0), 0u);
    EXPECT_EQ(npc->GetTemplateFlags(), 0x200000);

    // Level 0: no template skills; without the representation no resource and no event.
    const int32_t quiet = Make(1, 0, 0);
    EXPECT_TRUE(Journal().Matching("SkillList").empty());
    EXPECT_TRUE(Journal().Matching("OnRepresentEvent").empty());
    EXPECT_TRUE(Journal().Matching("Unit.MeshCreate").empty());
    EXPECT_EQ(Pool().GetNpc(quiet)->GetRepresent().IsValid(), 0);
    EXPECT_EQ(Pool().GetNpc(quiet)->GetSyncState(3), 0u);
    // At level 0 no level attributes are loaded, so the row's attack speed of 9 stays and the life
    // keeps its start value of 100. At level 3 both were overwritten with 0.
    EXPECT_EQ(Pool().GetNpc(quiet)->GetCompound(15)->Get(SCompoundVar::compound_current_idx), 9);
    EXPECT_EQ(Pool().GetNpc(quiet)->GetLife(), 100);
    // Drops the AI line of the record just made, so that the count at the end of the test starts
    // from zero.
    Journal().Clear();

    // A barrier makes a blocking body; a player takes profession and sex from the template id.
    EXPECT_EQ(Pool().GetNpc(Make(2))->GetSyncState(1), 0x190u | 0x8u);
    SNpc* warlock = Pool().GetNpc(Make(5));
    EXPECT_EQ(warlock->GetKind(), npc_type_player);
    // The rows of both players hold nothing but the type 0, so these values can come from the id
    // alone: template 5 gives profession 2 and sex 0, template 4 gives 1 and 1.
    EXPECT_EQ(warlock->GetProfession(), 2);
    EXPECT_EQ(warlock->GetPlayerSex(), 0u);
    // A player has the blocking bit 0x8 although its row names no barrier.
    EXPECT_EQ(warlock->GetSyncState(1), 0x190u | 0x8u);
    // The first four figures of a player start at 1 and the rest at 0, while figure 0 of the
    // normal NPC above is 0.
    for (int32_t i = 0; i < SNpc::FIGURE_COUNT; ++i)
        EXPECT_EQ(warlock->GetFigure(i), i < 4 ? 1u : 0u) << i;
    SNpc* archer = Pool().GetNpc(Make(4));
    EXPECT_EQ(archer->GetProfession(), 1);
    EXPECT_EQ(archer->GetPlayerSex(), 1u);
    // Players read no AI type.
    EXPECT_EQ(Journal().Matching("NpcAI.LoadTemplate").size(), 1u);
}

TEST_F(SNpcRecordsTest, TheTemplateStepRefusesLevelsAbove255AndTemplatesWithoutARow)
{
    LoadNpcTables();
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = Pool().GetNpc(index);
    // 255 is the highest level accepted. The level is refused after the Init part has run, so a
    // result of 0 does not mean that the record was left untouched.
    EXPECT_EQ(npc->InitWithParams(index, serial, 1, 256, 0, 1, 1), 0);
    // Initialised but not filled.
    EXPECT_EQ(npc->IsValid(), 1);
    EXPECT_EQ(npc->GetTemplateId(), 0);
    // A refusal does not spoil the record: the same one can be filled by a later call.
    EXPECT_EQ(npc->InitWithParams(index, serial, 1, 255, 0, 1, 1), 1);
    // The ids just past both ends of the seven rows, 8 and 0, are refused in the same way.
    EXPECT_EQ(npc->InitWithParams(index, serial, 8, 1, 0, 1, 1), 0);
    EXPECT_EQ(npc->InitWithParams(index, serial, 0, 1, 0, 1, 1), 0);
}

TEST_F(SNpcRecordsTest, ReleaseRaisesTheRemovalEventsAndLeavesTheRecordInvalid)
{
    LoadNpcTables();
    // Gives the record an attribute block, so that the null pointer after Release shows that it
    // was given up.
    ASSERT_EQ(SNpcSet::AllocateAttr(1), 1);
    const int32_t index = Make(2);
    SNpc* npc = Pool().GetNpc(index);
    ASSERT_NE(npc->GetAttrValues(), nullptr);
    Journal().Clear();
    // The handles have to be read before Release, which leaves the representation invalid.
    const std::string main = std::to_string(npc->GetRepresent().GetMainUnit());
    const std::string second = std::to_string(npc->GetRepresent().GetSecondUnit());
    // Release empties the record but does not free its slot, so the pointer can still be read
    // below. FreeNpc would destroy the record along with the slot.
    npc->Release();
    const std::string self = "SNpc#" + std::to_string(index);
    // The events, then the model taken off the scene: both units destroyed.
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnRepresentEvent.RmvHeadInfo(" + self + ")",
                                    "OnMapEvent.NpcInfoDel(" + self + ")",
                                    "OnRepresentEvent.OnNpcRPDestroy(" + self + ")",
                                    "Unit.DettachFrom(" + main + ")",
                                    "Unit.Destory(" + main + ")",
                                    "Unit.SetFade(" + second + ", 2, 1250)",
                                    "Unit.Destory(" + second + ")",
                                }));
    EXPECT_EQ(npc->GetRepresent().IsValid(), 0);
    EXPECT_EQ(npc->IsValid(), 0);
    // The pool never hands out serial 0, so an older reference cannot match a released record.
    EXPECT_EQ(npc->GetSerial(), 0u);
    EXPECT_EQ(npc->GetPoolIndex(), -1);
    EXPECT_EQ(npc->GetPlayerIndex(), -1);
    EXPECT_EQ(npc->GetMapIndex(), -1);
    EXPECT_EQ(npc->GetAttrValues(), nullptr);
    EXPECT_EQ(npc->GetAction().GetNpcIndex(), -1);
    EXPECT_EQ(npc->GetAction().GetMotion().GetNpcIndex(), -1);
}

TEST_F(SNpcRecordsTest, AnNpcInAFreedSlotStartsWithAFreshActionPart)
{
    LoadNpcTables();
    const int32_t index = Make(7);
    SNpc* npc = Pool().GetNpc(index);
    // The damage entry, the pause and the cleared interruptible flag all differ from the start
    // values, so anything kept over a reuse would show.
    ASSERT_NE(npc->GetDamageHelper().Append(npc->GetSerial(), index, index), nullptr);
    npc->GetAction().PauseAction(4);
    npc->GetAction().SetInterruptible(0);
    // A new use of the same record starts the commands anew but keeps the damage set.
    npc->Init(index, npc->GetSerial());
    EXPECT_EQ(npc->GetAction().GetPauseFrames(), 0);
    EXPECT_EQ(npc->GetAction().IsInterruptible(), 1u);
    EXPECT_EQ(npc->GetDamageHelper().GetUnitCnt(), 1);
    // The Init above cleared the pause, so it is set again to leave something behind for the
    // slot's next NPC.
    npc->GetAction().PauseAction(4);
    Set().Destroy(index);
    ASSERT_EQ(Pool().GetNpc(index), nullptr);

    // The slot's next NPC keeps nothing of the action part before it.
    ASSERT_EQ(Make(7), index);
    SNpc* next = Pool().GetNpc(index);
    const SNpcAction& fresh = next->GetAction();
    EXPECT_EQ(&next->GetActionPart(), static_cast<const INpcAction*>(&fresh));
    // This is the difference from a second Init on the same record, which kept the entry: after
    // the slot was freed, the whole part is new.
    EXPECT_EQ(next->GetDamageHelper().GetUnitCnt(), 0);
    EXPECT_EQ(fresh.GetPauseFrames(), 0);
    EXPECT_EQ(fresh.IsInterruptible(), 1u);
    EXPECT_EQ(fresh.GetNpcIndex(), index);
    EXPECT_EQ(fresh.GetMotion().GetNpcIndex(), index);
}

TEST_F(SNpcRecordsTest, AReferenceFailsOnceItsSlotServesAnotherNpcOrIsPendingDestruction)
{
    LoadNpcTables();
    SLMap* map = Maps().LoadMap(1);
    const int32_t mapIndex = map->GetIndex();
    const int32_t index = Make(7);
    SNpc* npc = Pool().GetNpc(index);
    npc->SetMapIndex(mapIndex);
    // A reference that was not set points to no NPC and so is in no map.
    SNpcRef ref;
    EXPECT_FALSE(ref.IsInMap(mapIndex));
    // The reference keeps the serial next to the index. The index finds the record, and the serial
    // shows whether it still is the same NPC.
    ref.Set(npc->GetSerial(), index);
    EXPECT_TRUE(ref.IsInMap(mapIndex));
    EXPECT_FALSE(ref.IsInMap(mapIndex + 1));
    EXPECT_FALSE(ref.IsInMap(-1));
    const int32_t other = Make(7);
    Pool().GetNpc(other)->SetMapIndex(mapIndex);
    // Takes the map from the other NPC instead of a map index; slot 450 holds no NPC, so there is
    // no map to compare with.
    EXPECT_TRUE(ref.IsInMapOfNpc(other));
    EXPECT_FALSE(ref.IsInMapOfNpc(450));
    // An NPC that waits for its destruction already counts as gone, although its serial, slot and
    // map still match.
    npc->SetPendingDestroy(1);
    EXPECT_FALSE(ref.IsInMap(mapIndex));
    npc->SetPendingDestroy(0);

    // The slot freed and taken again by another NPC.
    npc->Release();
    // The slot has to be freed apart from Release before AllocNpc can give it again.
    SNpcSet::FreeNpc(0, index);
    uint32_t serial = 0;
    ASSERT_EQ(SNpcSet::AllocNpc(0, &serial), index);
    Pool().GetNpc(index)->Init(index, serial);
    // The new NPC stands in the same slot and the same map, so the serial is what makes the old
    // reference fail.
    Pool().GetNpc(index)->SetMapIndex(mapIndex);
    EXPECT_FALSE(ref.IsInMap(mapIndex));
    ref.Reset();
    EXPECT_EQ(ref.GetSerial(), 0u);
    EXPECT_EQ(ref.GetPoolIndex(), -1);
}

TEST_F(SNpcRecordsTest, DistancesFunctionBitsAndMapTypesAreReadFromThePlace)
{
    LoadNpcTables();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    SNpc* a = Pool().GetNpc(Make(7));
    SNpc* b = Pool().GetNpc(Make(7));
    a->StorePosition({100, 200, 5});
    b->StorePosition({400, 600, 900});
    // Both in no map: the plane distance.
    EXPECT_EQ(a->GetDistSqToNpc(b->GetPoolIndex()), 300 * 300 + 400 * 400);
    // A slot without an NPC gives 0, the same as no distance, so a caller has to check the index
    // first.
    EXPECT_EQ(a->GetDistSqToNpc(451), 0);
    a->SetMapIndex(mapIndex);
    // One NPC is now in a map and the other in none. The largest value stands for out of reach, so
    // a range check on it fails.
    EXPECT_EQ(a->GetDistSqToNpc(b->GetPoolIndex()), INT64_MAX);
    EXPECT_EQ(a->IsRelationFreeMap(), 1);
    EXPECT_EQ(a->IsInMapType2(), 0);
    EXPECT_EQ(a->ChkFunctionType(0x100), 1);
    EXPECT_EQ(a->ChkFunctionType(0x400), 0);
    // Without an owner the owner is null, but the player's name is an empty string that can be
    // used as it is.
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_STREQ(a->GetPlayerName(), "");
}

TEST_F(SNpcRecordsTest, TheStepSpreadsTheStatusWorkBySerial)
{
    LoadNpcTables();
    const int32_t first = Make(7, 1, 1, 3);
    const int32_t second = Make(7, 1, 1, 23);
    const int32_t third = Make(7, 1, 1, 4);
    // The AI is stepped on each of the 40 ticks, the statuses on one tick in 20, which makes 2
    // status steps.
    for (int32_t tick = 0; tick < 40; ++tick)
    {
        for (int32_t index : {first, second, third})
            Pool().GetNpc(index)->TimeTrigger20FPS();
    }
    EXPECT_EQ(Pool().GetNpc(first)->GetTickCount(), 40u);
    EXPECT_EQ(m_ai.steps[first], 40);
    EXPECT_EQ(m_statuses.steps[first], 2);
    EXPECT_EQ(m_statuses.steps[second], 2);
    // Serials 3 and 23 step their statuses on the same ticks, 4 on others.
    Pool().GetNpc(first)->TimeTrigger20FPS();
    Pool().GetNpc(second)->TimeTrigger20FPS();
    Pool().GetNpc(third)->TimeTrigger20FPS();
    EXPECT_EQ(m_statuses.steps[first], m_statuses.steps[second]);
    EXPECT_EQ(m_statuses.steps[third], 2);
}

TEST_F(SNpcRecordsTest, TheMotionIsBoundByTheActionPartAndHandsItsSumToTheModel)
{
    LoadNpcTables();
    // A motion that belongs to no record yet: its target and slot velocities read -1.
    SNpcMotion motion;
    EXPECT_EQ(motion.GetTarget().x, -1);
    EXPECT_EQ(motion.GetSlotRecord(3)->velocity.z, -1);
    // There are four slot records, 0 to 3; the next index gives null.
    EXPECT_EQ(motion.GetSlotRecord(4), nullptr);
    EXPECT_EQ(motion.GetNpcIndex(), -1);
    motion.Init(5);
    EXPECT_EQ(motion.GetNpcIndex(), 5);
    EXPECT_EQ(motion.GetTarget().y, -1);
    // Init sets the slot velocities to 0 but leaves the target at -1.
    EXPECT_EQ(motion.GetSlotRecord(3)->velocity.z, 0);
    EXPECT_EQ(motion.GetMode(), SNpcMotion::MODE_NONE);
    motion.Unbind();
    EXPECT_EQ(motion.GetNpcIndex(), -1);

    const int32_t index = Make(7);
    // Making the NPC wrote its own unit lines, which would spoil the comparison below.
    Journal().Clear();
    SNpcMotion& bound = Pool().GetNpc(index)->GetAction().GetMotion();
    bound.SetModelDriven(1);
    bound.Reset();
    // Reset keeps the model-driven flag that was set before it.
    EXPECT_EQ(bound.IsModelDriven(), 1u);
    // Unbound, nothing reaches the model.
    motion.SetModelDriven(1);
    const std::string line = "Unit.ChgEnv(" +
                             std::to_string(Pool().GetNpc(index)->GetRepresent().GetActiveUnit()) +
                             ", (0, 0, 0), (0, 0, 0))";
    // Two lines, one for each of the two calls on the bound motion; a third would mean that the
    // unbound motion had reached a unit.
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{line, line}));

    SNpcAction action;
    // An action outside the pool binds its motion in the same way: Init hands the index on to it.
    action.Init(index);
    EXPECT_EQ(action.GetMotion().GetNpcIndex(), index);
    // Reset unbinds the action together with its motion, so both read -1 and not the 99 passed in.
    action.Reset(99);
    EXPECT_EQ(action.GetNpcIndex(), -1);
    EXPECT_EQ(action.GetMotion().GetNpcIndex(), -1);
    SNpcAction::SNpcActionCmd cmd;
    cmd.kind = 10;
    cmd.text = "wave";
    // The command has a text of its own, which the copy has to carry along with the plain values.
    const SNpcAction::SNpcActionCmd copy(cmd);
    EXPECT_EQ(copy.text, "wave");
    EXPECT_EQ(SNpcAction::SNpcActionCmd().param4, 0);
}
} // namespace
