/*
 * Checks how the services that give NPC slots their combat effect parts are installed, used and
 * removed. The parts come from a factory, which has to be installed first; installing the pool
 * services brings the parts along. Removal hides a part from lookups and clears its owner but does
 * not destroy it, so a pointer taken earlier stays valid. The state is shared by the whole
 * process, so a test that installs something removes it before it ends.
 */
#include "client/logic/npc/SNpcCombatEFServices.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcCombatEFHelper.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/INpcPartFactory.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

namespace
{
SNpcCombatEFServices& Services()
{
    return SNpcCombatEFServices::Get();
}

TEST(SNpcCombatEFServicesTest, WithoutAPartFactoryNothingIsInstalledAndEveryCallDoesNothing)
{
    // Relies on tests that ran earlier in the process having removed their factory.
    ASSERT_EQ(SGetNpcPartFactory(), nullptr);
    EXPECT_EQ(SClientServices::InstallNpcCombatEF(), 0);
    EXPECT_EQ(Services().IsInstalled(), 0);
    EXPECT_EQ(Services().GetHelper(1), nullptr);
    Services().Init(1);
    Services().Step(1);
    Services().Release(1);
    SClientServices::UninstallNpcCombatEF();
    EXPECT_EQ(Services().IsInstalled(), 0);
}

TEST(SNpcCombatEFServicesTest,
     TheInstalledFactoryMakesTheActionsHelperForEverySlotAndKeepsItAcrossRemoval)
{
    SClientServices::InstallNpcParts();
    ASSERT_EQ(SClientServices::InstallNpcCombatEF(), 1);
    INpcCombatEF* first = Services().GetHelper(0);
    INpcCombatEF* last = Services().GetHelper(SNpcPool::NPC_COUNT - 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(first, last);
    // Slots run from 0 to NPC_COUNT - 1, so the count itself is the first index past the end.
    EXPECT_EQ(Services().GetHelper(SNpcPool::NPC_COUNT), nullptr);
    EXPECT_EQ(Services().GetHelper(-1), nullptr);
    SNpcCombatEFHelper* helper = dynamic_cast<SNpcCombatEFHelper*>(last);
    ASSERT_NE(helper, nullptr);
    // Full() leads from the interface to the same helper object that the cast finds.
    EXPECT_EQ(&last->Full(), helper);

    Services().Init(SNpcPool::NPC_COUNT - 1);
    EXPECT_EQ(helper->GetOwnerIndex(), SNpcPool::NPC_COUNT - 1);
    // A second start keeps the parts a caller may hold.
    EXPECT_EQ(SClientServices::InstallNpcCombatEF(), 1);
    EXPECT_EQ(Services().GetHelper(SNpcPool::NPC_COUNT - 1), last);
    EXPECT_EQ(helper->GetOwnerIndex(), SNpcPool::NPC_COUNT - 1);

    SClientServices::UninstallNpcCombatEF();
    EXPECT_EQ(Services().IsInstalled(), 0);
    EXPECT_EQ(Services().GetHelper(0), nullptr);
    // A script's handle outlives the removal: the part it names is still a live part, reset
    // to no NPC, and a new start hands out that same part for its slot again.
    EXPECT_EQ(helper->GetOwnerIndex(), -1);
    ASSERT_EQ(SClientServices::InstallNpcCombatEF(), 1);
    EXPECT_EQ(Services().GetHelper(SNpcPool::NPC_COUNT - 1), last);
    EXPECT_EQ(Services().GetHelper(0), first);
    // The removal set the owner to -1, so Init has to bind the part to its slot again.
    Services().Init(SNpcPool::NPC_COUNT - 1);
    EXPECT_EQ(helper->GetOwnerIndex(), SNpcPool::NPC_COUNT - 1);
    SClientServices::UninstallNpcCombatEF();
    SClientServices::UninstallNpcParts();
}

TEST(SNpcCombatEFServicesTest, AnNpcReachesThePartOfItsSlotThroughBothViews)
{
    TNoRepresentUnitServices noUnits;
    // The environment keeps a pointer to a local object, so it must be cleared before the test
    // returns or it would dangle.
    SLogicEnv::Get().representUnitServices = &noUnits;
    SClientServices::InstallNpcParts();
    ASSERT_EQ(SNpcSet::InitPool(), 1);
    SClientServices::InstallNpcPoolServices();

    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    ASSERT_GT(index, 0);
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    npc->Init(index, serial);
    // The NPC finds its part by slot index, and the part already has that owner although the test
    // never calls Init on the services.
    EXPECT_EQ(npc->GetCombatEFPart(), Services().GetHelper(index));
    ASSERT_NE(npc->GetCombatEFHelper(), nullptr);
    EXPECT_EQ(npc->GetCombatEFHelper()->GetOwnerIndex(), index);

    // The services go before the pool because `npc` points into the pool and is still read below.
    SClientServices::UninstallNpcPoolServices();
    // With the services gone the record answers no part rather than a part of a removed set.
    EXPECT_EQ(npc->GetCombatEFPart(), nullptr);
    EXPECT_EQ(npc->GetCombatEFHelper(), nullptr);
    SNpcSet::UnInitPool();
    SClientServices::UninstallNpcParts();
    SLogicEnv::Get().representUnitServices = nullptr;
}
} // namespace
