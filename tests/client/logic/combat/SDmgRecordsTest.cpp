/*
 * Checks the records that carry damage between units, and the helpers that fill and read them. A
 * damage helper collects records of a target and a launcher, each with compound values and flags;
 * one selector adds targets to such a set, and another walks its records and picks those to apply,
 * each with its own percentage. The tests build units that belong to no combat, so the cases
 * without a manager or NPC are covered too. The last test reads a plain list of environment
 * values.
 */
#include "client/logic/combat/SCombatDmgHelper.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SCapCombatEnv.h"
#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/combat/SDmgPreData.h"
#include "client/logic/combat/SSkillDamageApplySelector.h"
#include "client/logic/combat/SSkillUserSelector.h"
#include "client/logic/npc/SCompoundVar.h"

namespace
{
constexpr int32_t MAX32 = 2147483647;

int32_t Member(const SCompoundVar& value, int32_t member)
{
    return value.Get(member);
}

// Turns the vector into a list so that one comparison covers all three coordinates.
std::vector<int32_t> DmgRecordXYZ(const SLogicVectorBase& v)
{
    return {v.x, v.y, v.z};
}

// Units outside any combat: only their addresses and formation places matter here.
struct TUnits
{
    // The vector gets its full size here and never grows, so the pointers handed out by operator[]
    // stay valid as long as this object lives.
    explicit TUnits(size_t n) : units(n) {}
    SCombatUnit* operator[](size_t i) { return &units[i]; }
    std::vector<SCombatUnit> units;
};

TEST(SDmgPreDataTest, PartsAddAndScaleBySaturatingCompoundValues)
{
    SDmgPreData record;
    record.Set(0, 100);
    // Percentages count in thousandths: 500 adds half, so 100 becomes 150. The append part is
    // added before the percentage applies, so 20 more gives (100 + 20) * 1.5 = 180.
    record.ModP(0, 500);
    EXPECT_EQ(record.Get(0), 150);
    record.ModV(0, 20);
    EXPECT_EQ(record.Get(0), 180);
    record.Set(1, MAX32);
    // Doubling would exceed 32 bits, so the part stays at the maximum instead of wrapping.
    record.ModP(1, 1000);
    EXPECT_EQ(record.Get(1), MAX32);
    // Set drops the append and percent members.
    record.Set(0, 10);
    // Had the old append 20 and percent 500 survived, this would read (10 + 20) * 1.5 = 45.
    EXPECT_EQ(record.Get(0), 10);
    // Adds to all three parts: part 0 becomes 15, part 1 stays at its maximum and part 2 becomes
    // 5. Their sum of 2147483667 is past the 32-bit range, so Calc below gives -2147483629.
    record.ModAllV(5);
    EXPECT_EQ(record.Get(2), 5);
    // Parts outside 0 .. 2 are ignored.
    for (int32_t part : {-1, 3})
    {
        record.Set(part, 7);
        record.ModV(part, 7);
        record.ModP(part, 7);
        EXPECT_EQ(record.Get(part), 0);
    }
    // The sum wraps as 32-bit arithmetic does.
    EXPECT_EQ(record.Calc(), static_cast<int32_t>(15u + 2147483647u + 5u));
    record.ResetResult(MAX32);
    // The result is a plain integer and wraps, unlike the parts, which stop at the maximum.
    record.ModResult(1);
    EXPECT_EQ(record.GetResult(), INT32_MIN);
}

TEST(SDmgPreDataTest, EachNamedModifierChangesOnlyItsValue)
{
    SDmgPreData record;
    record.Explode.Set(SCompoundVar::compound_base_idx, 40);
    // Explode and ExplodeVal are separate values; this call must leave the 40 in Explode alone.
    record.ModExplodeValV(5);
    EXPECT_EQ(Member(record.ExplodeVal, SCompoundVar::compound_append_idx), 5);
    EXPECT_EQ(Member(record.Explode, SCompoundVar::compound_current_idx), 40);
    EXPECT_EQ(Member(record.Explode, SCompoundVar::compound_append_idx), 0);
    // Writes to FeedBack, although the names differ.
    record.ModRolbackP(5);
    EXPECT_EQ(Member(record.FeedBack, SCompoundVar::compound_percent_idx), 5);
    EXPECT_EQ(Member(record.ExplodeVal, SCompoundVar::compound_percent_idx), 0);
    // The no-damage modifier works on part 2 of the same three parts that Set and Get use.
    record.ModNoDmgV(3);
    EXPECT_EQ(record.Get(2), 3);
    EXPECT_EQ(record.Get(0), 0);
    // A percentage on an empty value gives 0 but is remembered, so the 4 added next counts double:
    // (0 + 4) * 2 = 8.
    record.ModBreakP(1000);
    record.ModBreakV(4);
    EXPECT_EQ(Member(record.Break, SCompoundVar::compound_current_idx), 8);
    // Clear forgets the units and the result but keeps the flags and the values.
    record.Flag = 7;
    record.ResetResult(9);
    record.Clear();
    EXPECT_EQ(record.Flag, 7u);
    EXPECT_EQ(record.GetResult(), 0);
    // The values outlive the record's own Clear. They go back to zero when a helper selects into
    // the record again, as a later test shows.
    EXPECT_EQ(record.Get(2), 3);
}

TEST(SCombatDmgHelperTest, FlagTestsNeedEveryRecord)
{
    TUnits units(3);
    auto set = std::make_unique<SCombatDmgHelper>();
    // An empty set passes all three tests, since no record fails them. A caller that needs at
    // least one target has to check the count as well.
    EXPECT_EQ(set->IsAllExploeded(), 1);
    EXPECT_EQ(set->IsAllBreaded(), 1);
    EXPECT_EQ(set->IsAllMinistun(), 1);
    // Bit 1 is set in all three records and bit 2 only in the last, so just the first of the three
    // tests can pass.
    const uint32_t flags[] = {1, 1, 3};
    for (size_t i = 0; i < 3; ++i)
    {
        set->SelTarget(units[i], units[0]);
        set->GetDmgData(int32_t(i))->Flag = flags[i];
    }
    EXPECT_EQ(set->IsAllExploeded(), 1);
    EXPECT_EQ(set->IsAllBreaded(), 0);
    EXPECT_EQ(set->IsAllMinistun(), 0);
}

TEST(SCombatDmgHelperTest, SelectionStopsAtTheLimitAndNeedsBothUnits)
{
    TUnits units(2);
    auto set = std::make_unique<SCombatDmgHelper>();
    set->SelTarget(nullptr, units[1]);
    set->SelTarget(units[0], nullptr);
    EXPECT_EQ(set->GetDmgCnt(), 0);
    // The same pair may be selected again and again; each call adds a record of its own until the
    // limit is reached.
    for (int32_t i = 0; i < SCombatDmgHelper::MAX_RECORDS; ++i)
        set->SelTarget(units[0], units[1]);
    ASSERT_EQ(set->GetDmgCnt(), 128);
    // With the set full this selection is dropped, and the last record still names units[0] as its
    // target.
    set->SelTarget(units[1], units[0]);
    EXPECT_EQ(set->GetDmgCnt(), 128);
    EXPECT_EQ(set->GetDmgData(127)->DamageUnit, units[0]);
    EXPECT_EQ(set->GetDmgData(128), nullptr);
    EXPECT_EQ(set->GetDmgData(-1), nullptr);
}

TEST(SCombatDmgHelperTest, ANewSelectionStartsFromZeroValues)
{
    TUnits units(2);
    auto set = std::make_unique<SCombatDmgHelper>();
    set->SelTarget(units[0], units[1]);
    // The pointer stays usable through Clear and the next selection because the helper reuses the
    // same record, and the checks below rely on that.
    SDmgPreData* record = set->GetDmgData(0);
    record->Set(0, 50);
    record->Applyed = 1;
    record->ModRolbackV(3);
    set->Clear();
    EXPECT_EQ(set->GetDmgCnt(), 0);
    EXPECT_EQ(record->DamageUnit, nullptr);
    // Selecting is what resets the record: the part, the applied mark and the feedback value are
    // zero again before the new units are read.
    set->SelTarget(units[1], units[0]);
    EXPECT_EQ(record->Get(0), 0);
    EXPECT_EQ(record->Applyed, 0u);
    EXPECT_EQ(Member(record->FeedBack, SCompoundVar::compound_current_idx), 0);
    EXPECT_EQ(record->DamageUnit, units[1]);
    EXPECT_EQ(record->LauncherUnit, units[0]);
}

TEST(SCombatDmgHelperTest, TheCentreIsTheMeanOfTheTargetsFormationPlaces)
{
    TUnits units(3);
    units[0]->SetOrgPos(100, -100, 10);
    units[1]->SetOrgPos(201, 0, 0);
    auto set = std::make_unique<SCombatDmgHelper>();
    // With no targets the centre is zero, so no division by an empty count takes place.
    set->PreCalc();
    EXPECT_EQ(DmgRecordXYZ(*set->GetUnitsCenter()), (std::vector<int32_t>{0, 0, 0}));
    set->SelTarget(units[0], units[2]);
    set->SelTarget(units[1], units[2]);
    // Only targets count, not the launcher units[2]. The mean of x is (100 + 201) / 2 = 150 with
    // the half dropped, y gives -100 / 2 = -50 and z gives 10 / 2 = 5.
    set->PreCalc();
    EXPECT_EQ(DmgRecordXYZ(*set->GetUnitsCenter()), (std::vector<int32_t>{150, -50, 5}));
    set->SetDeadedRef(MAX32);
    set->ModDeadedRef(1);
    EXPECT_EQ(set->GetDeadedRef(), INT32_MIN);
    set->Clear();
    EXPECT_EQ(DmgRecordXYZ(*set->GetUnitsCenter()), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(set->GetDeadedRef(), 0);
}

TEST(SCombatDmgHelperTest, CopySkipsRecordsWithoutBothUnits)
{
    TUnits units(3);
    units[1]->SetOrgPos(10, 20, 30);
    auto from = std::make_unique<SCombatDmgHelper>();
    from->SelTarget(units[0], units[2]);
    from->SelTarget(units[1], units[2]);
    from->GetDmgData(0)->LauncherUnit = nullptr;
    from->GetDmgData(1)->Set(1, 44);
    auto to = std::make_unique<SCombatDmgHelper>();
    to->SelTarget(units[0], units[0]);
    // Replaces the record already in the set and skips the one whose launcher is gone, so a single
    // record remains. Indexes in the copy can therefore differ from those in the source.
    to->CopyDmgData(from.get());
    ASSERT_EQ(to->GetDmgCnt(), 1);
    EXPECT_EQ(to->GetDmgData(0)->DamageUnit, units[1]);
    EXPECT_EQ(to->GetDmgData(0)->Get(1), 44);
    // PreCalc was not called on either set, so copying works out the centre from the copied
    // targets by itself.
    EXPECT_EQ(DmgRecordXYZ(*to->GetUnitsCenter()), (std::vector<int32_t>{10, 20, 30}));
    // A record without target unit is neither dead nor alive: the dead test fails.
    from->GetDmgData(0)->DamageUnit = nullptr;
    EXPECT_EQ(from->ChkUnitDead(0), 0);
    // A set without records passes the dead test, just as it passes the flag tests.
    EXPECT_EQ(SCombatDmgHelper().ChkUnitDead(1), 1);
}

TEST(SSkillUserSelectorTest, AddsToItsSetWithItsLauncher)
{
    TUnits units(2);
    auto set = std::make_unique<SCombatDmgHelper>();
    // The selector writes straight into the set it is given and puts its launcher into each record
    // it adds.
    SSkillUserSelector selector(nullptr, set.get(), units[1]);
    selector.SelTarget(units[0]);
    selector.SelTarget(nullptr);
    ASSERT_EQ(set->GetDmgCnt(), 1);
    EXPECT_EQ(set->GetDmgData(0)->LauncherUnit, units[1]);
    // Without a manager the launcher has no sides to select from.
    selector.SelAll(1);
    EXPECT_EQ(set->GetDmgCnt(), 1);
    SSkillUserSelector without(nullptr, set.get(), nullptr);
    // A record needs both units, so a selector without a launcher adds nothing.
    without.SelTarget(units[0]);
    EXPECT_EQ(set->GetDmgCnt(), 1);
}

TEST(SSkillDamageApplySelectorTest, SelectedPairsKeepTheirOwnPercentages)
{
    TUnits units(2);
    auto set = std::make_unique<SCombatDmgHelper>();
    for (int32_t i = 0; i < 3; ++i)
        set->SelTarget(units[0], units[1]);
    set->GetDmgData(1)->Applyed = 1;
    SSkillDamageApplySelector selector(set.get(), 4);
    // Nothing has been selected yet, so there is no pair to change and the call does nothing.
    selector.ChgSeledRecApplyP(50);
    EXPECT_EQ(selector.GetSeledCnt(), 0);
    // Units outside a combat have no NPC to show.
    EXPECT_EQ(selector.RestartIterMightDmg(), nullptr);
    // The restart above returned null for want of an NPC, yet the walk stands on record 0 and can
    // select it.
    selector.SelCurToDmg();
    selector.NextMightDmg();
    // Answers from the record's Applyed mark, which was set on record 1 before the walk began.
    EXPECT_EQ(selector.IsCurDmged(), 1);
    selector.SelCurToDmg();
    // Changes only the pair selected last: record 1 drops to 50 while record 0 keeps the starting
    // 100.
    selector.ChgSeledRecApplyP(50);
    ASSERT_EQ(selector.GetSeledCnt(), 2);
    EXPECT_EQ(selector.GetSeledRecIdx(0), 0);
    EXPECT_EQ(selector.GetSeledRecApplyP(0), 100);
    EXPECT_EQ(selector.GetSeledRecIdx(1), 1);
    EXPECT_EQ(selector.GetSeledRecApplyP(1), 50);
    // Both getters answer -1 for a position outside the selected pairs, which here are 0 and 1.
    EXPECT_EQ(selector.GetSeledRecIdx(2), -1);
    EXPECT_EQ(selector.GetSeledRecApplyP(-1), -1);
    EXPECT_EQ(selector.GetCurSortedVal(), 0);
    // Past the candidates nothing is current.
    selector.NextMightDmg();
    // The second step leaves record 2, the last candidate. From there the mark reads 0 and
    // selecting adds nothing, so the count stays 2.
    selector.NextMightDmg();
    EXPECT_EQ(selector.IsCurDmged(), 0);
    selector.SelCurToDmg();
    EXPECT_EQ(selector.GetSeledCnt(), 2);
}

TEST(SSkillDamageApplySelectorTest, SelectionsStopAtTheLimit)
{
    TUnits units(1);
    auto set = std::make_unique<SCombatDmgHelper>();
    set->SelTarget(units[0], units[0]);
    SSkillDamageApplySelector selector(set.get(), 0);
    // The walk stands on the first candidate from construction, without a restart. Selecting does
    // not move it, so one record fills every pair up to the limit.
    for (int32_t i = 0; i < 130; ++i)
        selector.SelCurToDmg();
    EXPECT_EQ(selector.GetSeledCnt(), SSkillDamageApplySelector::MAX_PAIRS);
    // Stepping far beyond the single candidate has no ill effect, and the sorted value reads 0
    // there.
    for (int32_t i = 0; i < 300; ++i)
        selector.NextMightDmg();
    EXPECT_EQ(selector.GetCurSortedVal(), 0);
    // A selector without a set acts as one without candidates.
    SSkillDamageApplySelector empty(nullptr, 0);
    EXPECT_EQ(empty.RestartIterMightDmg(), nullptr);
    empty.SelCurToDmg();
    EXPECT_EQ(empty.GetSeledCnt(), 0);
}

TEST(SCapCombatEnvTest, ReadsOutsideTheListGiveZero)
{
    SCapCombatEnv env;
    EXPECT_EQ(env.GetCnt(), 0);
    // Values() gives access to the list itself, so assigning to it replaces the contents. The
    // second value is the unsigned 32-bit maximum and must not come back as -1.
    env.Values() = {5, 4294967295u};
    EXPECT_EQ(env.GetCnt(), 2);
    EXPECT_EQ(env.GetByIdx(1), 4294967295u);
    // Index 2 equals the count and is the first one outside. A stored 0 looks the same as a
    // missing value, so only GetCnt can tell them apart.
    EXPECT_EQ(env.GetByIdx(2), 0u);
    EXPECT_EQ(env.GetByIdx(-1), 0u);
}
} // namespace
