/*
 * Checks the list of statuses an NPC carries: which requests are refused, piled, shared or replace
 * others, how script hooks change them, and how removal works. A request goes through the filters
 * and the group and template rules before a status enters the list. A removal in most cases marks
 * the status first, and the next step takes it out of the list, so queries and the plain iteration
 * can differ in between. Status ids count up from -1000, one per status created, refused ones
 * included, which explains the ids in the expectations. Script calls are read from the journal
 * through Events.
 */
#include "client/logic/combat/SNpcStatusList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/services/INpcStatusListServices.h"
#include "tests/client/logic/combat/TStatusBench.h"

namespace
{
using Lines = std::vector<std::string>;
using Ints = std::vector<int32_t>;

class SNpcStatusListTest : public TStatusBench
{
protected:
    int32_t Wolf() { return Enter(WOLF, {2000, 2000, 0}); }
};

TEST_F(SNpcStatusListTest, AHigherLevelInTheGroupRefusesAfterTheScanRemovedWhatCameFirst)
{
    StartStatuses({{{"status_group", "7"}, {"status_level", "1"}},
                   {{"status_group", "7"}, {"status_level", "5"}},
                   {{"status_group", "7"}, {"status_level", "3"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    ASSERT_NE(list.AddStatus(wolf, 1), 0u);
    // Level 1 then level 5: the add of level 3 removes the first and stops at the second.
    list.PushStatus(SStatusMgr::CreateStatus(2, 0));
    // The push goes round AddStatus and its group rules, which would refuse or replace one of the
    // two, so the holder is set by hand.
    StatusList(wolf).FindStatusByTpltID(2)->SetHolder(wolf);
    // A value that is not null and is not followed, so the test can see that a refused add resets
    // it.
    SStatus* out = reinterpret_cast<SStatus*>(1);
    EXPECT_EQ(list.AddStatus(wolf, 3, 0, 0, 0, 0, 0, 0, SStatus::KEEP_PERSIST, &out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(1), 0);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(2), 1);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(3), 0);
    // Template 1 was removed before the scan met level 5, and the refusal does not bring it back.
    // It is still listed because a removed status stays until the next step.
    EXPECT_EQ(Ids(wolf), (Ints{-1000, -999}));
    // The refused status went back to the pool.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 2);
}

TEST_F(SNpcStatusListTest, AnEqualLevelReplacesAndGroupZeroConflictsLikeAnyGroup)
{
    StartStatuses({{{"status_group", "0"}, {"status_level", "2"}},
                   {{"status_group", "0"}, {"status_level", "2"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    Journal().Clear();
    // Ids are unsigned, so -999 stands for 4294966297. The tests write them as negative numbers to
    // keep the counting visible.
    EXPECT_EQ(list.AddStatus(wolf, 2), static_cast<uint32_t>(-999));
    // The old status leaves before the new one is announced, so a script sees OnRmv for template 1
    // first.
    EXPECT_EQ(
        Events({"StatusEnv:OnRmv", "StatusEnv:OnAdd"}),
        (Lines{"StatusEnv:OnRmv(1, SStatus#-1000, 0)",
               "StatusEnv:OnAdd(2, SStatus#-999, SNpc#" + std::to_string(wolf) + ", 0, 0, 0)"}));
    EXPECT_EQ(list.IsHaveStatusByGroupID(0), 1);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(1), 0);
}

TEST_F(SNpcStatusListTest, TheSameTemplatePilesUpToItsCount)
{
    StartStatuses({{{"status_pilecount", "3"}}});
    const int32_t wolf = Wolf();
    const int32_t other = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    EXPECT_EQ(list.AddStatus(wolf, 1), static_cast<uint32_t>(-1000));
    Journal().Clear();
    SStatus* out = nullptr;
    // A return of 0 does not mean failure here: no new status was made, and the out pointer names
    // the existing one whose pile grew.
    EXPECT_EQ(list.AddStatus(other, 1, 4, 5, 0, 0, 0, 0, SStatus::KEEP_PERSIST, &out), 0u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetID(), static_cast<uint32_t>(-1000));
    EXPECT_EQ(out->GetCurPileCount(), 2);
    // Piling up is announced as a removal and a fresh add of the same status, both with 1 as the
    // last value. The add names the new launcher and its own values 4 and 5.
    EXPECT_EQ(
        Events({"StatusEnv:OnRmv", "StatusEnv:OnAdd"}),
        (Lines{"StatusEnv:OnRmv(1, SStatus#-1000, 1)",
               "StatusEnv:OnAdd(1, SStatus#-1000, SNpc#" + std::to_string(other) + ", 4, 5, 1)"}));
    list.AddStatus(wolf, 1);
    Journal().Clear();
    // The pile already stands at 3, so this request changes nothing. It returns 0 like a
    // successful pile, and only the missing events tell the two apart.
    EXPECT_EQ(list.AddStatus(wolf, 1), 0u);
    EXPECT_TRUE(Events({"StatusEnv:OnRmv", "StatusEnv:OnAdd"}).empty());
    EXPECT_EQ(list.GetStatusPileCount(1), 3);
    EXPECT_EQ(Ids(wolf), (Ints{-1000}));
}

TEST_F(SNpcStatusListTest, SharedTemplatesCoexistAndReplacingOnesTakeOver)
{
    StartStatuses({{{"status_share", "1"}}, {{"status_replace", "1"}, {"status_share", "1"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 1);
    // Two statuses of template 1 are listed, and the lookup by template gives the older one.
    EXPECT_EQ(list.FindStatusByTpltID(1)->GetID(), static_cast<uint32_t>(-1000));
    EXPECT_EQ(list.GetStatusPileCount(1), 2);
    list.AddStatus(wolf, 2);
    list.AddStatus(wolf, 2);
    // Template 2 may share and also replace, and replacing wins: -998 gives way to -997, so the
    // count stays at 1.
    EXPECT_EQ(list.FindStatusByTpltID(2)->GetID(), static_cast<uint32_t>(-997));
    EXPECT_EQ(list.GetStatusPileCount(2), 1);
}

TEST_F(SNpcStatusListTest, AnInFilterThatChangesTheTemplateKeepsTheRulesOfTheAskedOne)
{
    // Template 1 turns requests for 2 into 3. Template 2 shares and asks a precondition,
    // template 3 does neither; both are of group 9.
    StartStatuses({{{"status_event_mask", "8"}},
                   {{"status_group", "9"}, {"status_share", "1"}, {"status_precond", "1"}},
                   {{"status_group", "9"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    Script().Hook("StatusEnv.OnStatusIn",
                  "function(self, t, s, l, id) if id == 2 then return 3 end return id end");
    Script().Returns("StatusEnv.PreCond", "1");
    Journal().Clear();
    const uint32_t first = list.AddStatus(wolf, 2);
    EXPECT_NE(first, 0u);
    // The status is made from template 3, but template 2 decides whether the precondition is asked
    // and whether the status may share.
    EXPECT_EQ(list.FindStatusInstanceByID(first)->GetTempID(), 3u);
    // The precondition of template 2 was asked, by the new status of template 3.
    EXPECT_EQ(Events({"StatusEnv:PreCond"}), (Lines{"StatusEnv:PreCond(3, SStatus#-999, SNpc#" +
                                                    std::to_string(wolf) + ", 0, 0)"}));
    // A second request meets the first with the same final template: template 2 shares.
    EXPECT_NE(list.AddStatus(wolf, 2), 0u);
    EXPECT_EQ(list.GetStatusPileCount(3), 2);
    // Asked directly, template 3 neither shares nor piles.
    EXPECT_EQ(list.AddStatus(wolf, 3), 0u);
    EXPECT_EQ(list.GetStatusPileCount(3), 2);
    // A precondition of 0 refuses, as does an in-filter answer of 0.
    Script().Returns("StatusEnv.PreCond", "0");
    // The filter now returns the id unchanged, so the request stays with template 2 and the
    // precondition is the reason it is refused.
    Script().Hook("StatusEnv.OnStatusIn", "function(self, t, s, l, id) return id end");
    EXPECT_EQ(list.AddStatus(wolf, 2), 0u);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(2), 0);
    Script().Hook("StatusEnv.OnStatusIn", "function() return 0 end");
    EXPECT_EQ(list.AddStatus(wolf, 1), 0u);
    // Template 1 and the two statuses of template 3 remain. The refused requests have given back
    // whatever they took from the pool.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 3);
}

TEST_F(SNpcStatusListTest, TheOutFilterOfTheLauncherChainsItsAnswers)
{
    StartStatuses({{{"status_event_mask", "16"}}, {{"status_event_mask", "16"}}, {}, {}});
    const int32_t wolf = Wolf();
    const int32_t caster = Wolf();
    StatusList(caster).AddStatus(caster, 1);
    StatusList(caster).AddStatus(caster, 2);
    // The hook is set after the caster has its two statuses; set earlier, it would have changed
    // those requests as well.
    Script().Hook("StatusEnv.OnStatusOut", "function(self, t, s, n, id) return id + 1 end");
    const uint32_t id = StatusList(wolf).AddStatus(caster, 2);
    ASSERT_NE(id, 0u);
    // The two statuses of the caster each add 1 to the answer before: 2 becomes 3, then 4. The
    // filters asked are those of the launcher, not of the wolf that receives the status.
    EXPECT_EQ(StatusList(wolf).FindStatusInstanceByID(id)->GetTempID(), 4u);
    // A launcher index of -1 names no NPC and is refused, and so is template 9, as the table has
    // four rows.
    EXPECT_EQ(StatusList(wolf).AddStatus(-1, 1), 0u);
    EXPECT_EQ(StatusList(wolf).AddStatus(caster, 9), 0u);
}

TEST_F(SNpcStatusListTest, RemovedStatusesCountForTheCategoryUntilTheStep)
{
    StartStatuses(
        {{{"status_category_0", "4"}, {"status_pilecount", "3"}}, {{"status_category_2", "4"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    const uint32_t first = list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 2);
    // The count adds up piles and looks at more than one category column: 2 from the pile of
    // template 1 and 1 from template 2.
    EXPECT_EQ(list.GetStatusCateCount(4), 3);
    const int32_t serial = static_cast<int32_t>(Npc(wolf)->GetSerial());
    // Message 88 names the NPC by its serial and the status by its id, and removes the whole
    // status rather than one layer of its pile.
    Net().Deliver(TBenchPacket(88).I32(serial).I32(static_cast<int32_t>(first)).Bytes());
    // The two counts part here: the category still includes the removed pile of 2, while the count
    // by template has dropped to 0. Only the step brings them together again.
    EXPECT_EQ(list.GetStatusCateCount(4), 3);
    EXPECT_EQ(list.GetStatusPileCount(1), 0);
    EXPECT_EQ(list.IsHaveStatusByCate(4), 1);
    list.TickStatuses();
    EXPECT_EQ(list.GetStatusCateCount(4), 1);
    list.RmvStatusByCate(4);
    EXPECT_EQ(list.IsHaveStatusByCate(4), 0);
}

TEST_F(SNpcStatusListTest, RmvAllTakesOnlyTheOldestAndDirectRmvAllDropsIt)
{
    StartStatuses({{}, {}, {}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    for (int32_t t = 1; t <= 3; ++t)
        list.AddStatus(wolf, t);
    list.RmvAll();
    EXPECT_EQ(list.IsHaveStatusByTemplateID(1), 0);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(2), 1);
    EXPECT_EQ(list.IsHaveStatusByTemplateID(3), 1);
    // One status is marked as removed, but it stays listed, so the iteration still gives three.
    EXPECT_EQ(Ids(wolf).size(), 3u);
    Journal().Clear();
    // The removed first status is dropped without a second removal.
    list.DirectRmvAll();
    EXPECT_TRUE(Events({"StatusEnv"}).empty());
    list.DirectRmvAll();
    // The second call meets a live status at the head. It runs its OnRmv and drops it at once,
    // without waiting for a step.
    EXPECT_EQ(Events({"StatusEnv"}), (Lines{"StatusEnv:OnRmv(2, SStatus#-999, 0)"}));
    EXPECT_EQ(Ids(wolf), (Ints{-998}));
    // The counter matches the one status left, so dropped statuses no longer count for the event.
    EXPECT_EQ(list.GetCounter(SStatus::EV_RMV), 1);
}

TEST_F(SNpcStatusListTest, QueriesSeeOnlyLiveStatusesAndValueFilters)
{
    StartStatuses({{}, {{"status_group", "33"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    // -7 becomes the first stored value, which the filter queries below compare with.
    const uint32_t id = list.AddStatus(wolf, 1, 0, 0, -7, 0);
    list.AddStatus(wolf, 2, 0, 0, 0, 0);
    EXPECT_EQ(list.FindStatusInstanceByID(id)->GetTempID(), 1u);
    EXPECT_EQ(list.FilterStatusByTemplateId(1, -7), 1);
    // -1 matches whatever is stored: the status holds -7.
    EXPECT_EQ(list.FilterStatusByTemplateId(1, -1), 1);
    EXPECT_EQ(list.FilterStatusByTemplateId(1, 7), 0);
    // 0xFFFFFFF9 is -7 read as unsigned. In this form 0 matches as well, although the stored value
    // is not 0.
    EXPECT_EQ(list.FilterStatusyByTemplateIDUInt(1, 0xFFFFFFF9u), 1);
    EXPECT_EQ(list.FilterStatusyByTemplateIDUInt(1, 0), 1);
    EXPECT_EQ(list.FilterStatusyByTemplateIDUInt(2, 3), 0);
    EXPECT_EQ(list.IsHaveStatusByGroupID(33), 1);
    list.RmvStatusByTemplateID(2);
    EXPECT_EQ(list.IsHaveStatusByGroupID(33), 0);
    EXPECT_EQ(list.FindStatusByTpltID(2), nullptr);
    // The pile stands at 1, so taking one layer off removes the status.
    list.DecPileByID(id);
    EXPECT_EQ(list.FindStatusInstanceByID(id), nullptr);
    // The iteration still sees both.
    EXPECT_EQ(Ids(wolf).size(), 2u);
}

TEST_F(SNpcStatusListTest, DamageChainsPassTheValueOnAndSkipWithoutTheirEvent)
{
    StartStatuses({{{"status_event_mask", "512"}},
                   {{"status_event_mask", "512"}},
                   {{"status_event_mask", "1"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    EXPECT_EQ(list.OnBloodDmgIn(wolf, 100, 0, 0), 100);
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 2);
    list.AddStatus(wolf, 3);
    Script().Hook("StatusEnv.OnBloodDmgIn", "function(self, t, s, n, v) return v * 2 end");
    Journal().Clear();
    // A value of 0 is returned at once without asking a script, so the hooks do not see blows that
    // do no damage.
    EXPECT_EQ(list.OnBloodDmgIn(wolf, 0, 1, 2), 0);
    EXPECT_TRUE(Events({"StatusEnv"}).empty());
    // The two statuses with mask 512 run in turn on each other's result: 5 becomes 10, then 20.
    // The one with mask 1 is not asked.
    EXPECT_EQ(list.OnBloodDmgIn(wolf, 5, 1, 2), 20);
    EXPECT_EQ(Events({"StatusEnv"}).size(), 2u);
    // No status takes part in the mana chain or the common filter.
    EXPECT_EQ(list.OnManaDmgIn(wolf, 5, 1, 2), 5);
    EXPECT_EQ(list.OnCommonFilter(1, 5, 2), 5);
    EXPECT_EQ(list.GetCounter(SStatus::EV_BLOOD_DMG_IN), 2);
}

TEST_F(SNpcStatusListTest, SkillEventsAskEveryStatusAndOnSkillOutReturnsTheCallersValue)
{
    StartStatuses({{}, {}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 2);
    Script().Hook("StatusEnv.OnSkillIn", "function(self, t) if t == 1 then return 0 end end");
    Script().Hook("StatusEnv.OnSkillOut", "function(self, t, s, n, v) return v + 10 end");
    Journal().Clear();
    EXPECT_EQ(list.OnSkillIn(wolf, nullptr), 0);
    // The 0 from the first status decides the result, but the second is still asked. The loop must
    // not stop early, or later statuses would miss the event.
    EXPECT_EQ(Events({"StatusEnv:OnSkillIn"}).size(), 2u);
    // Nothing is chained here: both statuses get the original 3, their answers of 13 are dropped
    // and the caller gets 3 back.
    EXPECT_EQ(list.OnSkillOut(wolf, 3), 3);
    EXPECT_EQ(
        Events({"StatusEnv:OnSkillOut"}),
        (Lines{"StatusEnv:OnSkillOut(1, SStatus#-1000, SNpc#" + std::to_string(wolf) + ", 3)",
               "StatusEnv:OnSkillOut(2, SStatus#-999, SNpc#" + std::to_string(wolf) + ", 3)"}));
    // The status's own answer: nothing returned is 0.
    Script().Hook("StatusEnv.OnSkillOut", "function() end");
    EXPECT_EQ(list.FindStatusByTpltID(1)->OnSkillOut(wolf, 3), 0);
}

TEST_F(SNpcStatusListTest, DeathRemovesTheStatusesThatEndWithTheirHolder)
{
    StartStatuses({{{"status_dead", "1"}}, {}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 2);
    Journal().Clear();
    list.OnDeathIn(wolf);
    const std::string npc = "SNpc#" + std::to_string(wolf);
    // The status is told of the death before it is removed, and its removal runs before the next
    // status is told.
    EXPECT_EQ(Events({"StatusEnv"}), (Lines{"StatusEnv:OnDeathIn(1, SStatus#-1000, " + npc + ")",
                                            "StatusEnv:OnRmv(1, SStatus#-1000, 0)",
                                            "StatusEnv:OnDeathIn(2, SStatus#-999, " + npc + ")"}));
    list.OnChgMap();
    list.OnCommonEvent(7, 8, 9, "hit", Npc(wolf));
    // Template 1 is still listed until a step runs, but as a removed status it gets no further
    // events.
    EXPECT_EQ(Events({"StatusEnv"}),
              (Lines{"StatusEnv:OnChgMap(2, SStatus#-999)",
                     "StatusEnv:OnCommonEvent(2, SStatus#-999, 7, 8, 9, \"hit\", " + npc + ")"}));
}

TEST_F(SNpcStatusListTest, TheTargetAndCombatNoticesFollowTheOwnPlayer)
{
    StartStatuses({{}});
    const int32_t hero = EnterClientPlayer();
    const int32_t wolf = Wolf();
    // The notices are raised because the wolf is the hero's target. The journal gets one for the
    // add and one for the removal.
    Npc(hero)->SetTargetIndex(wolf);
    StatusList(wolf).AddStatus(wolf, 1);
    EXPECT_EQ(Events({"OnStatusEvent"}), (Lines{"OnStatusEvent.TargetAdd(SStatus#-1000)"}));
    StatusList(wolf).RmvStatusByTemplateID(1);
    EXPECT_EQ(Events({"OnStatusEvent"}), (Lines{"OnStatusEvent.TargetRmv(SStatus#-1000)"}));
}

TEST_F(SNpcStatusListTest, ClearAllFromAnOnTimeHandlerEndsTheStepSafely)
{
    StartStatuses({{{"status_time_triggertime", "0"}, {"status_time_trigger_param", "500"}},
                   {{"status_time_triggertime", "0"}, {"status_time_trigger_param", "1000"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 2);
    // The action holds a reference to the wolf's list, so the wolf must stay on the map for as
    // long as the hook can run.
    actions["clear"] = [&list]() { list.ClearAll(); };
    Script().Hook("StatusEnv.OnTime", "function() TAction('clear') end");
    Journal().Clear();
    list.TickStatuses();
    // The first status's first OnTime empties the list: nothing more runs.
    EXPECT_EQ(Events({"StatusEnv"}), (Lines{"StatusEnv:OnTime(1, SStatus#-1000)"}));
    EXPECT_TRUE(Ids(wolf).empty());
    // ClearAll has to bring the event counters down with the list, or a later step would look for
    // statuses that are gone.
    EXPECT_EQ(list.GetCounter(SStatus::EV_TIME), 0);
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
    // A status added by a script during the step is stepped in the same pass.
    actions["clear"] = [&list, wolf]() { list.AddStatus(wolf, 2); };
    list.AddStatus(wolf, 1);
    Journal().Clear();
    list.TickStatuses();
    // The hook also runs for the new status and asks for template 2 once more. The single line
    // shows that this does not grow into a chain of added statuses.
    EXPECT_EQ(Events({"StatusEnv:OnTime(2"}).size(), 1u);
}

TEST_F(SNpcStatusListTest, DirectRmvAllUnderTheIteratorMovesItOn)
{
    StartStatuses({{}, {}, {}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    for (int32_t t = 1; t <= 3; ++t)
        list.AddStatus(wolf, t);
    list.BeginInterator();
    // The iterator stands on the first status, which the removal drops.
    list.DirectRmvAll();
    // The removal has already moved the iterator off the dropped status, so this step must give
    // template 2. Stepping again from there would skip it.
    SStatus* next = list.NextIterator();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetTempID(), 2u);
    list.DirectRmvAll();
    next = list.NextIterator();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetTempID(), 3u);
    EXPECT_EQ(list.NextIterator(), nullptr);
}

TEST_F(SNpcStatusListTest, ARemovalScriptThatEmptiesTheListDuringAScanLeavesNoDanglingWalk)
{
    StartStatuses({{{"status_group", "4"}}, {{"status_group", "4"}}, {{"status_group", "4"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    // Pushed past the rules, because a plain add of the same group and level would replace
    // template 1. The scan needs a second status that disappears under it.
    list.PushStatus(SStatusMgr::CreateStatus(2, 0));
    actions["clear"] = [&list]() { list.ClearAll(); };
    Script().Hook("StatusEnv.OnRmv", "function() TAction('clear') end");
    // The scan removes template 1, whose script empties the list; the add then goes on.
    EXPECT_NE(list.AddStatus(wolf, 3), 0u);
    // The push took -999 and the new status -998. It stands alone, so the scan did not go on to
    // statuses that ClearAll had already given back.
    EXPECT_EQ(Ids(wolf), (Ints{-998}));
}

TEST_F(SNpcStatusListTest, TheNpcsReleaseGivesEveryStatusBackWithoutEvents)
{
    StartStatuses({{}, {}});
    const int32_t wolf = Wolf();
    StatusList(wolf).AddStatus(wolf, 1);
    StatusList(wolf).AddStatus(wolf, 2);
    Journal().Clear();
    // Destroying the NPC gives its statuses back to the pool without OnRmv, so a script must not
    // rely on that call to clean up after an NPC.
    Set().Destroy(wolf);
    EXPECT_TRUE(Events({"StatusEnv"}).empty());
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
    // The step reaches the list through the NPC record.
    const int32_t other = Wolf();
    StatusList(other).AddStatus(other, 1);
    StatusList(other).RmvAll();
    // RmvAll marked the status and left it in the list. Advancing the clock runs the step that
    // drops it, without the test calling TickStatuses itself.
    Clock().Advance(2000);
    EXPECT_TRUE(Ids(other).empty());
}

TEST_F(SNpcStatusListTest, TheRollbackCopyReplacesTheListWithCopiesInOrderWithoutEvents)
{
    StartStatuses({{}, {}, {}});
    const int32_t current = Wolf();
    const int32_t pre = Wolf();
    StatusList(pre).AddStatus(pre, 3);                   // -1000
    StatusList(current).AddStatus(pre, 1, 0, 0, 11, 12); // -999
    StatusList(current).AddStatus(current, 2);           // -998
    StatusList(current).FindStatusByTpltID(2)->Remove(); // removed, still listed
    Journal().Clear();
    // The services the combat unit's roll-back calls, answered by the status module.
    SGetNpcStatusListServices().CopyStatusesFrom(pre, current);
    EXPECT_TRUE(Events({"StatusEnv", "OnStatusEvent"}).empty());
    EXPECT_EQ(Ids(current), (Ints{-999, -998}));
    // The pre list's own status went back to the pool; the copies have ids of their own.
    EXPECT_EQ(Ids(pre), (Ints{-997, -996}));
    // Two originals and two copies make 4. A fifth would mean that the old status -1000 had not
    // been given back.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 4);
    SStatus* first = StatusList(pre).FindStatusInstanceByID(static_cast<uint32_t>(-997));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTempID(), 1u);
    EXPECT_EQ(first->GetIntVal(0), 11);
    EXPECT_EQ(first->GetIntVal(1), 12);
    // The copy keeps the launcher of its original, which was the NPC that now holds the copy.
    EXPECT_EQ(first->GetLauncher(), Npc(pre));
    EXPECT_EQ(first->IsRemoved(), 0u);
    EXPECT_EQ(StatusList(pre).IsHaveStatusByTemplateID(1), 1);
    // The removed one is copied as removed: no query sees it, the next step drops it.
    EXPECT_EQ(StatusList(pre).IsHaveStatusByTemplateID(2), 0);
    Clock().Advance(2000);
    EXPECT_EQ(Ids(pre), (Ints{-997}));

    // A list copied onto itself, or from a slot without an NPC, stays as it is.
    SGetNpcStatusListServices().CopyStatusesFrom(pre, pre);
    // Copying a list onto itself has to be caught before the target is cleared, as clearing it
    // would empty the source too.
    EXPECT_EQ(Ids(pre), (Ints{-997}));
    SGetNpcStatusListServices().CopyStatusesFrom(pre, 499);
    EXPECT_EQ(Ids(pre), (Ints{-997}));
}

TEST_F(SNpcStatusListTest, RecordsSetUpOrReleasedAfterTheModuleWentTouchNoStatus)
{
    StartStatuses({{}});
    const int32_t wolf = Wolf();
    StatusList(wolf).AddStatus(wolf, 1);
    // The module ends as at the game's end, and the root takes its services away.
    Statuses().UnInit();
    // The module is ended first and its services are withdrawn after that. The null pointer
    // checked next is what NPC records meet from here on.
    SClientServices::UninstallModuleServices(&Statuses());
    ASSERT_EQ(SLogicEnv::Get().npcStatusListServices, nullptr);
    Journal().Clear();
    // Released without the module: no event, and its status stays with the pool, which takes
    // it back when it is released itself.
    Set().Destroy(wolf);
    EXPECT_TRUE(Events({"StatusEnv", "OnStatusEvent"}).empty());
    // The record is gone but its status still counts as used, since no module was there to return
    // it.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 1);
    // Set up without the module: a record with an empty list.
    const int32_t other = Wolf();
    ASSERT_GE(other, 0);
    EXPECT_TRUE(Ids(other).empty());
    EXPECT_EQ(StatusList(other).GetCount(), 0);
}
} // namespace
