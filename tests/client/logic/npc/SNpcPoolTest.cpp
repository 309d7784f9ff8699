/*
 * Checks how NPC slots, serial ids, attribute blocks and part factories behave, through the static
 * SNpcSet calls and the one SNpcPool behind them. The pool and its services are process-wide, so
 * the fixture starts them before a test and shuts them down after it. A test that shuts the pool
 * down itself starts it again before it ends. An NPC comes to life in two steps: AllocNpc gives an
 * index and a serial, then Init on the record with both makes it valid.
 */
#include "client/logic/npc/SNpcPool.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/assembly/SNpcPartFactory.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

namespace
{
class SNpcPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The records' representations make their units with the pool.
        SLogicEnv::Get().representUnitServices = &m_noUnits;
        // The part factory has to be in place before InitPool, because the start-up already builds
        // the record of slot 0. Without the factory InitPool gives 0, as the last test here shows.
        SClientServices::InstallNpcParts();
        ASSERT_EQ(SNpcSet::InitPool(), 1);
        SClientServices::InstallNpcPoolServices();
    }
    void TearDown() override
    {
        // The reverse of SetUp. The unit services pointer goes last, so it is still set while
        // UnInitPool destroys the records.
        SClientServices::UninstallNpcPoolServices();
        SNpcSet::UnInitPool();
        SClientServices::UninstallNpcParts();
        SLogicEnv::Get().representUnitServices = nullptr;
    }

    // Lent by address to the global environment, so it has to live until TearDown has cleared that
    // pointer.
    TNoRepresentUnitServices m_noUnits;

    static SNpcPool& Pool() { return SNpcPool::Get(); }
};

TEST_F(SNpcPoolTest, StartUpReservesTheFirstSlotForTheOwnPlayerWhoseServicesAnswer)
{
    EXPECT_EQ(Pool().GetClientNpcIndex(), 0);
    // The reserved slot 0 counts as used from the start, before an NPC has been asked for.
    EXPECT_EQ(Pool().GetUsedCount(), 1);
    // The fixture has already started the pool, and a start on top of a running pool is refused
    // with 0.
    EXPECT_EQ(SNpcSet::InitPool(), 0);
    EXPECT_EQ(SNpcSet::GetAttrCount(), 0);
    // The reserved record is built but not in use.
    ASSERT_NE(Pool().GetNpc(0), nullptr);
    EXPECT_EQ(Pool().GetValidNpc(0), nullptr);
    EXPECT_NE(&SGetNpcServices(), nullptr);
    uint32_t serial = 0;
    // The first argument is the own-player flag: 0 asks for an ordinary slot, which lies above 0,
    // and 1 asks for the reserved slot 0.
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    ASSERT_GT(index, 0);
    Pool().GetNpc(index)->Init(index, serial);
    EXPECT_EQ(SGetNpcServices().IsValid(index), 1);
    EXPECT_EQ(SGetNpcServices().GetSerialId(index), static_cast<int32_t>(serial));
}

TEST_F(SNpcPoolTest, TheServicesAnswerForAnEmptySlotAsForNoNpc)
{
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    ASSERT_GT(index, 0);
    // Allocated but not initialised: the slot holds no valid NPC.
    INpcServices& npcs = SGetNpcServices();
    // Three indexes without a valid NPC: a slot taken but not initialised, a negative index, and
    // the first index past the end.
    for (const int32_t slot : {index, -1, SNpcPool::NPC_COUNT})
    {
        const SLogicVectorBase pos = npcs.GetPos(slot);
        EXPECT_EQ(pos.x, -1) << slot;
        EXPECT_EQ(pos.y, -1) << slot;
        EXPECT_EQ(pos.z, -1) << slot;
        EXPECT_EQ(npcs.GetH(slot), 0) << slot;
    }
}

// The services answer from the NPC's own record; for a slot without a valid NPC as for none.
TEST_F(SNpcPoolTest, TheServicesAnswerFromTheNpcsRecordAndAsForNoneWithoutOne)
{
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    ASSERT_GT(index, 0);
    SNpc* npc = Pool().GetNpc(index);
    npc->Init(index, serial);
    npc->SetName("Guard");
    npc->SetLevel(12);
    npc->SetPlayerIndex(1);
    // With a life maximum of 200, the life of 50 set next makes 50 * 100 / 200 = 25 percent in the
    // table below. The mana is left at its start value, which reads as 100 percent.
    npc->SetLifeUpLimit(SCompoundVar::compound_base_idx, 200);
    npc->SetLife(50);
    INpcServices& npcs = SGetNpcServices();
    ASSERT_EQ(&npcs, static_cast<INpcServices*>(&SNpcServices::Get()));

    // One row for each service call: the answer for the live NPC, the value it has to match, and
    // the answer for an index without a slot, which has to be 0. The name tells the rows apart
    // when one fails, since they share two expectations.
    struct Answer
    {
        const char* name;
        int32_t got;
        int32_t want;
        int32_t none;
    };
    const int32_t gone = SNpcPool::NPC_COUNT;
    const Answer answers[] = {
        {"GetLevel", npcs.GetLevel(index), 12, npcs.GetLevel(gone)},
        {"GetLifePercent", npcs.GetLifePercent(index), 25, npcs.GetLifePercent(gone)},
        {"GetManaPercent", npcs.GetManaPercent(index), 100, npcs.GetManaPercent(gone)},
        {"GetProf", npcs.GetProf(index), npc->GetProfession(), npcs.GetProf(gone)},
        {"GetSex", npcs.GetSex(index), npc->GetSex(), npcs.GetSex(gone)},
        {"GetRunDist", npcs.GetRunDist(index, 1, 1), npc->GetRunDist(1, 1),
         npcs.GetRunDist(gone, 1, 1)},
    };
    for (const Answer& answer : answers)
    {
        EXPECT_EQ(answer.got, answer.want) << answer.name;
        EXPECT_EQ(answer.none, 0) << answer.name;
    }
    EXPECT_STREQ(npcs.GetName(index), "Guard");
    // Without an NPC the name is an empty string and not a null pointer; EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(npcs.GetName(gone), "");
    EXPECT_STREQ(npcs.GetName(-1), "");

    const SLogicVectorBase pos = npc->GetPosition();
    const int32_t direction = npc->GetDirection();

    // The calls not wired to the NPC's parts leave it as it was.
    npcs.SetVisible(index, 0, 0);
    npcs.PlayDeathEF(index);
    npcs.RefreshOnLeave(index);
    EXPECT_EQ(npc->GetDirection(), direction);
    EXPECT_EQ(npc->GetPosition().x, pos.x);
    EXPECT_EQ(npc->GetPosition().y, pos.y);
    EXPECT_EQ(npcs.IsValid(index), 1);

    // A greeting of no NPC is dropped.
    npcs.PlaySpecial(gone, 80, SNpcAction::ANI_NONE);
}

TEST_F(SNpcPoolTest, SerialIdsRunFromOneTo4999AndNeverGiveZero)
{
    // The counter holds the next serial to give. From 4998 the calls give 4998, 4999 and then 1. A
    // counter outside 1 to 4999, such as 0 or 5000, gives 1 at the next call, so 0 stays free to
    // mark a record without a serial.
    struct Case
    {
        uint32_t counter;
        std::vector<uint32_t> serials;
    };
    const Case cases[] = {
        {1, {1, 2, 3}}, {4998, {4998, 4999, 1, 2}}, {4999, {4999, 1}}, {5000, {1, 2}},
        {0, {1, 2}},    {0xFFFFFFFFu, {1, 2}},
    };
    for (const Case& c : cases)
    {
        Pool().SetSerialCounter(c.counter);
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.serials.size(); ++i)
            got.push_back(Pool().NextSerial());
        EXPECT_EQ(got, c.serials) << c.counter;
    }
}

TEST_F(SNpcPoolTest, TheReservedSlotServesOneOwnPlayerAtATime)
{
    uint32_t serial = 0;
    Pool().SetSerialCounter(7);
    EXPECT_EQ(SNpcSet::AllocNpc(1, &serial), 0);
    EXPECT_EQ(serial, 7u);
    // The own player's slot is not replaced by an ordinary one when it is taken: the request fails
    // with -1.
    EXPECT_EQ(SNpcSet::AllocNpc(1, &serial), -1);
    SNpc* own = Pool().GetNpc(0);
    SNpcSet::FreeNpc(1, 0);
    // The record stays built in its slot, and the slot can be taken again.
    EXPECT_EQ(Pool().GetNpc(0), own);
    EXPECT_EQ(SNpcSet::AllocNpc(1, &serial), 0);
    // Freed without the own flag, it still goes back to the reserved list, and only once.
    SNpcSet::FreeNpc(0, 0);
    SNpcSet::FreeNpc(0, 0);
    EXPECT_EQ(Pool().GetNpc(0), own);
    EXPECT_EQ(SNpcSet::AllocNpc(1, &serial), 0);
    // Had the second free listed slot 0 twice, this request would give 0 again instead of -1.
    EXPECT_EQ(SNpcSet::AllocNpc(1, &serial), -1);
}

TEST_F(SNpcPoolTest, The500SlotsRunOutAndAFreedSlotIsBuiltAfresh)
{
    std::set<int32_t> taken;
    uint32_t serial = 0;
    // Starts at 1 because slot 0 is reserved, so 499 requests use up the ordinary slots.
    for (int32_t i = 1; i < SNpcPool::NPC_COUNT; ++i)
    {
        const int32_t index = SNpcSet::AllocNpc(0, &serial);
        ASSERT_GE(index, 1) << i;
        taken.insert(index);
    }
    // A set drops duplicates, so a size of 499 proves that no index was given twice.
    EXPECT_EQ(taken.size(), 499u);
    EXPECT_EQ(SNpcSet::AllocNpc(0, &serial), -1);
    const int32_t freed = *taken.begin();
    // Gives the old record a serial other than 0, so that it could be told from a newly built one.
    Pool().GetNpc(freed)->Init(freed, 55);
    SNpcSet::FreeNpc(0, freed);
    // Unlike the record of slot 0, that of an ordinary slot is destroyed when the slot is freed.
    EXPECT_EQ(Pool().GetNpc(freed), nullptr);
    EXPECT_EQ(SNpcSet::AllocNpc(0, &serial), freed);
    // The serial that AllocNpc hands out is not stored in the record; that is the work of Init, so
    // a new record still reads 0.
    EXPECT_EQ(Pool().GetNpc(freed)->GetSerial(), 0u);
    // Freeing an index without a record changes nothing.
    SNpcSet::FreeNpc(0, 600);
    SNpcSet::FreeNpc(0, -1);
    EXPECT_EQ(Pool().GetUsedCount(), SNpcPool::NPC_COUNT);
}

TEST_F(SNpcPoolTest, AttributeBlocksTakeTheSizeOfTheFirstAllocation)
{
    EXPECT_EQ(SNpcSet::AllocAttrValues(), nullptr);
    // A size of 0 or less is accepted with 1 but chooses nothing: the count stays 0 and a later
    // call can still set it.
    EXPECT_EQ(SNpcSet::AllocateAttr(0), 1);
    EXPECT_EQ(SNpcSet::AllocateAttr(-3), 1);
    EXPECT_EQ(SNpcSet::GetAttrCount(), 0);
    EXPECT_EQ(SNpcSet::AllocateAttr(4), 1);
    // The first positive size stands until the shut-down, so 8 is refused after 4.
    EXPECT_EQ(SNpcSet::AllocateAttr(8), 0);
    EXPECT_EQ(SNpcSet::GetAttrCount(), 4);
    int32_t* block = SNpcSet::AllocAttrValues();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0] | block[1] | block[2] | block[3], 0);
    block[3] = 77;
    SNpcSet::FreeAttrValues(block);
    // A block given again is cleared.
    int32_t* again = SNpcSet::AllocAttrValues();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[3], 0);
    SNpcSet::FreeAttrValues(again);
    // The shut-down forgets the size: a new start-up may choose another.
    SNpcSet::UnInitPool();
    EXPECT_EQ(SNpcSet::GetAttrCount(), 0);
    ASSERT_EQ(SNpcSet::InitPool(), 1);
    EXPECT_EQ(SNpcSet::AllocateAttr(8), 1);
    EXPECT_EQ(SNpcSet::GetAttrCount(), 8);
}

TEST_F(SNpcPoolTest, TheCompoundCountSizesTheExValuesOfEveryInit)
{
    EXPECT_EQ(SNpcSet::InitNpcCompoundValNum(0), 0);
    EXPECT_EQ(SNpcSet::InitNpcCompoundValNum(3), 1);
    // A refused count leaves the one set before in force, here 3.
    EXPECT_EQ(SNpcSet::InitNpcCompoundValNum(-1), 0);
    EXPECT_EQ(SNpcSet::GetNpcCompoundValNum(), 3);
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = Pool().GetNpc(index);
    npc->Init(index, serial);
    EXPECT_EQ(npc->GetExCompounds().size(), 3u);
    EXPECT_EQ(npc->GetExCompounds()[2].Get(3), 0);
    // The new count reaches the record at its next Init, which takes the ex values from 3 to 1.
    SNpcSet::InitNpcCompoundValNum(1);
    npc->Init(index, serial);
    EXPECT_EQ(npc->GetExCompounds().size(), 1u);
}

TEST_F(SNpcPoolTest, ShutDownDestroysTheRecordsStillInUse)
{
    // Sizes are chosen first, so that the Init of each record below has a block and ex values for
    // the shut-down to release.
    ASSERT_EQ(SNpcSet::AllocateAttr(2), 1);
    SNpcSet::InitNpcCompoundValNum(4);
    uint32_t serial = 0;
    for (int32_t own : {1, 0, 0})
    {
        const int32_t index = SNpcSet::AllocNpc(own, &serial);
        Pool().GetNpc(index)->Init(index, serial);
    }
    // Run under the leak checker: the ex values and blocks of these records go with the pool.
    SNpcSet::UnInitPool();
    // FreeNpc keeps the record of slot 0, but the shut-down destroys it too.
    EXPECT_EQ(Pool().GetNpc(0), nullptr);
    EXPECT_EQ(Pool().GetClientNpcIndex(), -1);
    EXPECT_EQ(SNpcSet::AllocNpc(0, &serial), -1);
    ASSERT_EQ(SNpcSet::InitPool(), 1);
}

TEST_F(SNpcPoolTest, EveryRecordGetsAnActionPartOfItsOwnFromTheFactory)
{
    uint32_t serial = 0;
    const int32_t first = SNpcSet::AllocNpc(0, &serial);
    const uint32_t firstSerial = serial;
    const int32_t second = SNpcSet::AllocNpc(0, &serial);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    SNpc* a = Pool().GetNpc(first);
    SNpc* b = Pool().GetNpc(second);
    // The part is the action module's class, which GetAction gives whole; it is bound to its
    // slot by the record's Init only.
    EXPECT_EQ(&a->GetActionPart(), static_cast<INpcAction*>(&a->GetAction()));
    EXPECT_NE(&a->GetAction(), &b->GetAction());
    EXPECT_EQ(a->GetAction().GetNpcIndex(), -1);
    a->Init(first, firstSerial);
    EXPECT_EQ(a->GetAction().GetNpcIndex(), first);
    // Binding one record's part must not reach the part of another.
    EXPECT_EQ(b->GetAction().GetNpcIndex(), -1);

    const std::unique_ptr<INpcAction> made = SNpcPartFactory::Get().MakeAction();
    ASSERT_NE(dynamic_cast<SNpcAction*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<INpcAction*>(&made->Full()), made.get());
    EXPECT_EQ(made->Full().GetNpcIndex(), -1);
    EXPECT_EQ(made->GetCurKind(), INpcAction::KIND_NONE);
    EXPECT_EQ(made->GetMotion().GetNpcIndex(), -1);
}

TEST_F(SNpcPoolTest, NoRecordIsBuiltWithoutThePartFactory)
{
    SClientServices::UninstallNpcParts();
    uint32_t serial = 0;
    // The reserved record was built at the start-up and is still given; a new one is not.
    EXPECT_EQ(SNpcSet::AllocNpc(1, &serial), 0);
    EXPECT_EQ(SNpcSet::AllocNpc(0, &serial), -1);
    // The failed request must not use up a slot: the count still holds slot 0 alone.
    EXPECT_EQ(Pool().GetUsedCount(), 1);
    SNpcSet::UnInitPool();
    EXPECT_EQ(SNpcSet::InitPool(), 0);
    EXPECT_EQ(Pool().GetNpc(0), nullptr);
    // Puts back the factory and the pool, as TearDown expects to find both.
    SClientServices::InstallNpcParts();
    ASSERT_EQ(SNpcSet::InitPool(), 1);
}
} // namespace
