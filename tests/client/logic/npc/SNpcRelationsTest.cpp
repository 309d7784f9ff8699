/*
 * Exercises what one NPC holds about others: target, owner, leader, cast target, distance,
 * attackability, nearest search, combat copying and events sent to the AI. Tests create NPCs
 * through the fixture, which empties the journal after creation, then call the NPC and compare its
 * answers and the journal lines it caused. Most relations are kept as pool indexes, so many cases
 * destroy an NPC or move it to a second map and check how the stored index then resolves. Taking
 * the journal empties it, so the order of calls and checks inside a test matters.
 */
#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/bench/TBenchTables.h"

namespace
{
using Lines = std::vector<std::string>;
// The parts of a compound attribute. Getters called without a part return the combined value: base
// 7 with addition 3 and no percentage gives 10.
constexpr int32_t kCopyBase = SCompoundVar::compound_base_idx;
constexpr int32_t kCopyAppend = SCompoundVar::compound_append_idx;
constexpr int32_t kCopyPercent = SCompoundVar::compound_percent_idx;

// Relations of NPCs in maps 1 and 2 (one cell each); template 1 a normal NPC, 2 a player NPC, 3
// a creature, 4 a normal NPC with run speed 30.
class SNpcRelationsTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TNpcSetFixture::SetUp();
        WriteNpcTemplates(
            {{{"npcta_name", "wolf"},
              {"npcta_type", "1"},
              {"npcta_barrier", "0"},
              {"npcta_special_flag", "0"}},
             {{"npcta_name", "hero"}, {"npcta_type", "0"}, {"npcta_radius", "100"}},
             {{"npcta_name", "cat"}, {"npcta_type", "3"}},
             {{"npcta_name", "bear"}, {"npcta_type", "1"}, {"npcta_runspeed", "30"}}});
        TMapRow fights;
        fights.type = 3;
        fights.width = 2 * SLMap::CELL_SIZE;
        fights.height = 2 * SLMap::CELL_SIZE;
        // Both maps share one template, so moving an NPC changes its map and nothing else that a
        // relation could depend on.
        WriteTemplates({fights, fights});
        // Body effects 11 (attached "e11" at position 1) and 12 ("e12" at position 4).
        std::vector<std::vector<std::string>> bodyEFs(10, {"1", "0", "", "0", "0", "0", "", ""});
        // Effect ids count from 1 in row order. The ten filler rows take ids 1 to 10, which makes
        // the next two rows 11 and 12.
        bodyEFs.push_back({"1", "0", "e11", "0", "0", "0", "", ""});
        bodyEFs.push_back({"4", "0", "e12", "0", "0", "0", "", ""});
        TWriteBodyEFTables(bodyEFs);
        StartSet();
        // LoadMap takes the template id, while creating or adding an NPC takes the index of the
        // loaded map, so the indexes are what is kept.
        m_map = Maps().LoadMap(1)->GetIndex();
        m_other = Maps().LoadMap(2)->GetIndex();
    }

    // A negative map stands for the first one. The journal is cleared after creation so that a
    // test sees just the lines its own calls cause; anything a test wants to check has to happen
    // after its last Enter or be taken before it.
    SNpc* Enter(int32_t templateId, SLogicVectorBase pos = {1000, 2000, 0}, int32_t map = -1)
    {
        const int32_t index = Set().CreateNpcInMap(templateId, 1, map < 0 ? m_map : map, pos, 0, 0,
                                                   0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    // Takes the NPC out of its map into the other one.
    void MoveToOtherMap(SNpc* npc)
    {
        // The NPC keeps its pool slot while it changes maps, so pointers and indexes held by other
        // NPCs still lead to it. That is what lets the tests tell "in another map" from
        // "destroyed".
        Set().RemoveScriptNpc(npc->GetPoolIndex());
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
        // NPC in no map.
        ASSERT_EQ(Set().AddScriptNpc(npc->GetPoolIndex(), m_other, {1000, 2000, 0}), 1);
        Journal().Clear();
    }

    // The form in which the journal prints an NPC handed to a script. Engine-style calls such as
    // the skill list print the bare pool index instead.
    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    // The reverse of SetUp: the base goes first, so the units outlive everything it takes down.
    void TearDown() override
    {
        TNpcSetFixture::TearDown();
        m_units.reset();
    }

    // The journal line of the selection effect of `npc`'s model taken off.
    static std::string SelectionOff(const SNpc* npc)
    {
        return "Unit.EnableSelEF(" + std::to_string(npc->GetRepresent().GetMainUnit()) + ", 0)";
    }

    // Optional so that the units can be built and dropped at a chosen moment in SetUp and
    // TearDown, rather than with the fixture object.
    std::optional<TNpcRepresentUnits> m_units;
    int32_t m_map = -1;
    int32_t m_other = -1;
};

// The event names the old target, then the new one. It comes from the NPC that has a player index,
// here 0.
TEST_F(SNpcRelationsTest, TheOwnPlayersTargetChangesAreReported)
{
    SNpc* own = Enter(2);
    own->SetPlayerIndex(0);
    SNpc* wolf = Enter(1);
    SNpc* bear = Enter(4);
    // The own NPC itself shows as nil.
    own->SetTargetNpc(own);
    // The first nil is the missing old target, the second is the NPC itself as new target. As old
    // target it does appear by name, as the next change shows.
    EXPECT_EQ(Journal().Take(), Lines{"OnTargetNpcEvent.TargetChged(nil, nil)"});
    own->SetTargetNpc(wolf);
    own->SetTargetNpc(bear);
    own->SetTargetNpc(bear);
    own->SetTargetNpc(nullptr);
    own->SetTargetNpc(nullptr);
    // Five calls give three reports: choosing the bear a second time and clearing twice add
    // nothing. For each change the old target loses its selection effect before the event is sent.
    EXPECT_EQ(Journal().Take(),
              (Lines{SelectionOff(own),
                     "OnTargetNpcEvent.TargetChged(" + Self(own) + ", " + Self(wolf) + ")",
                     SelectionOff(wolf),
                     "OnTargetNpcEvent.TargetChged(" + Self(wolf) + ", " + Self(bear) + ")",
                     SelectionOff(bear), "OnTargetNpcEvent.TargetChged(" + Self(bear) + ", nil)"}));
    // An index without a valid NPC changes nothing; other NPCs report nothing.
    own->SetTargetNpc(wolf);
    Journal().Clear();
    // Slot 499 holds no NPC and -2 is no slot at all. Both calls leave the wolf as target instead
    // of clearing it; clearing goes through a null NPC.
    own->SetTargetIndex(499);
    own->SetTargetIndex(-2);
    EXPECT_EQ(own->GetTargetIndex(), wolf->GetPoolIndex());
    // The wolf has no player index, so its target is stored without an event or a selection
    // change.
    wolf->SetTargetNpc(bear);
    EXPECT_EQ(wolf->GetTargetNpc(), bear);
    EXPECT_TRUE(Journal().Take().empty());
}

// GetTargetNpc does more than read: when the stored index no longer leads to an NPC in the same
// map, it clears the target and reports the change.
TEST_F(SNpcRelationsTest, ATargetInAnotherMapIsClearedWhenAskedFor)
{
    SNpc* own = Enter(2);
    own->SetPlayerIndex(0);
    SNpc* wolf = Enter(1);
    own->SetTargetNpc(wolf);
    MoveToOtherMap(wolf);
    // The plain index getter does not check the target, so it still gives the old index here.
    // Asking for it after GetTargetNpc gives -1, which is why these three checks stand in this
    // order.
    EXPECT_EQ(own->GetTargetIndex(), wolf->GetPoolIndex());
    EXPECT_EQ(own->GetTargetNpc(), nullptr);
    EXPECT_EQ(own->GetTargetIndex(), -1);
    // The wolf still exists in the other map, so its model can be deselected and the event can
    // name it.
    EXPECT_EQ(Journal().Take(),
              (Lines{SelectionOff(wolf), "OnTargetNpcEvent.TargetChged(" + Self(wolf) + ", nil)"}));
    // A destroyed target no longer resolves either.
    SNpc* bear = Enter(4);
    own->SetTargetNpc(bear);
    Set().Destroy(bear->GetPoolIndex());
    // Drops the lines of the destruction itself, leaving those caused by the lookup.
    Journal().Clear();
    EXPECT_EQ(own->GetTargetNpc(), nullptr);
    // A destroyed NPC can no longer be named or deselected, so the old target shows as nil and
    // there is no selection line.
    EXPECT_EQ(Journal().Take(), Lines{"OnTargetNpcEvent.TargetChged(nil, nil)"});
}

// SetOwner answers 1 when it takes the owner and 0 when it refuses. A null owner, an empty slot
// and an owner in another map are refused, and so is any change while the present owner still
// resolves.
TEST_F(SNpcRelationsTest, AnOwnerIsReplacedOnlyWhenTheOldOneIsGone)
{
    SNpc* cat = Enter(3);
    SNpc* first = Enter(2);
    SNpc* second = Enter(2);
    EXPECT_EQ(cat->SetOwner(nullptr), 0);
    EXPECT_EQ(cat->SetOwner(first), 1);
    EXPECT_EQ(cat->GetOwner(), first);
    EXPECT_EQ(cat->SetOwner(second), 0);
    EXPECT_EQ(cat->SetOwnerIndex(499), 0);
    SNpc* away = Enter(2, {1000, 2000, 0}, m_other);
    // Destroying the owner frees the creature without a call on it: GetOwner gives null, and the
    // next SetOwner with an NPC of the same map succeeds.
    Set().Destroy(first->GetPoolIndex());
    EXPECT_EQ(cat->GetOwner(), nullptr);
    EXPECT_EQ(cat->SetOwner(away), 0);
    EXPECT_EQ(cat->SetOwner(second), 1);
    EXPECT_EQ(cat->GetOwner(), second);
    // The related player: a player NPC's own, else its owner's.
    Fakes().players->clientPlayer = 0;
    // The fake's client player 0 and this index have to match for the NPC to have a player.
    second->SetPlayerIndex(0);
    EXPECT_NE(second->GetPlayer(), nullptr);
    // The creature has no player of its own, so the related player must come from its owner.
    EXPECT_EQ(cat->GetPlayer(), nullptr);
    EXPECT_EQ(cat->GetRltPlayer(), second->GetPlayer());
}

// A leader's follower list and the follower's leader index change together: SetLeader takes the
// follower out of the old list before or while entering it in the new one, and -1 just leaves.
TEST_F(SNpcRelationsTest, FollowersJoinAndLeaveTheirLeader)
{
    SNpc* leader = Enter(1);
    SNpc* next = Enter(1);
    SNpc* follower = Enter(4);
    follower->SetLeader(leader->GetPoolIndex());
    follower->SetLeader(leader->GetPoolIndex());
    // Joining the same leader twice leaves one entry.
    ASSERT_EQ(leader->GetFollowers().size(), 1u);
    EXPECT_EQ(leader->GetFollowers().front().npcIndex, follower->GetPoolIndex());
    EXPECT_EQ(leader->GetFollowers().front().serial, follower->GetSerial());
    EXPECT_EQ(follower->GetLeaderIndex(), leader->GetPoolIndex());
    follower->SetLeader(next->GetPoolIndex());
    EXPECT_TRUE(leader->GetFollowers().empty());
    EXPECT_EQ(next->GetFollowers().size(), 1u);
    follower->SetLeader(-1);
    EXPECT_TRUE(next->GetFollowers().empty());
    EXPECT_EQ(follower->GetLeaderIndex(), -1);
    // A leader in another map is refused; a destroyed leader is forgotten.
    SNpc* away = Enter(1, {1000, 2000, 0}, m_other);
    follower->SetLeader(away->GetPoolIndex());
    EXPECT_EQ(follower->GetLeaderIndex(), -1);
    EXPECT_TRUE(away->GetFollowers().empty());
    // Joins again so that the destruction below meets a leader that is set; the refused one above
    // left the index at -1.
    follower->SetLeader(leader->GetPoolIndex());
    Set().Destroy(leader->GetPoolIndex());
    EXPECT_EQ(follower->GetLeaderIndex(), -1);
    // The cast target.
    follower->SetCastTarget(next->GetPoolIndex());
    EXPECT_EQ(follower->GetCastTargetRef().GetSerial(), next->GetSerial());
    // An empty slot clears the cast target, unlike the ordinary target, which keeps its old value
    // in that case.
    follower->SetCastTarget(499);
    EXPECT_EQ(follower->GetCastTargetRef().GetPoolIndex(), -1);
}

TEST_F(SNpcRelationsTest, DistancesUseSixtyFourBitSquares)
{
    SNpc* a = Enter(1, {1000, 1000, 0});
    SNpc* b = Enter(1, {41000, 1000, 500});
    EXPECT_EQ(a->DistanceSquareTo(nullptr), INT64_MAX);
    // The points lie 40000 apart on the first axis, and 40000 squared is 1600000000. The height
    // difference of 500 is left out; with it the result would be 1600250000.
    EXPECT_EQ(a->DistanceSquareTo(b), 1600000000);
    // A range above 46340 squares past 32 bits.
    EXPECT_EQ(a->IsInRange(b, 50000), 1);
    // The range is exclusive: a distance of exactly 40000 is outside 40000 and inside 40001.
    EXPECT_EQ(a->IsInRange(b, 40000), 0);
    EXPECT_EQ(a->IsInRange(b, 40001), 1);
    // A missing NPC measures INT64_MAX, which is above even the square of the largest 32-bit
    // range.
    EXPECT_EQ(a->IsInRange(nullptr, 2147483647), 0);
    // Same coordinates as the first NPC, so it is the map alone that puts it out of reach.
    SNpc* away = Enter(1, {1000, 1000, 0}, m_other);
    EXPECT_EQ(a->DistanceSquareTo(away), INT64_MAX);
    EXPECT_EQ(a->IsInRange(away, 2147483647), 0);
    // A released NPC measures 0 away but is in no range.
    SNpc* gone = Enter(1, {1000, 1000, 0});
    Set().RemoveScriptNpc(gone->GetPoolIndex());
    gone->Release();
    EXPECT_EQ(a->DistanceSquareTo(gone), 0);
    EXPECT_EQ(a->IsInRange(gone, 100), 0);

    b->SetSpawnPos({1000, 1000, 0});
    // The mirror image of the range check: a distance of exactly 40000 already counts as far at
    // 40000, and no longer at 40001.
    EXPECT_EQ(b->IsFarFromSpawn(40000), 1);
    EXPECT_EQ(b->IsFarFromSpawn(40001), 0);
    EXPECT_EQ(b->IsFarFromSpawn(50000), 0);
}

TEST_F(SNpcRelationsTest, APlayerIsInRadiusWithinTheTemplateRadius)
{
    SNpc* hero = Enter(2, {1000, 1000, 0});
    // The offset of 60 and 80 gives 3600 + 6400 = 10000, exactly the square of the hero's radius
    // 100. Unlike IsInRange, this check includes the border; one unit more gives 3600 + 6561 =
    // 10161 and is outside.
    SNpc* near = Enter(1, {1060, 1080, 0});
    Fakes().players->validPlayers = {3};
    Fakes().players->npc = near->GetPoolIndex();
    EXPECT_EQ(hero->IsPlayerInRadius(3), 1);
    // Player 4 is not among the valid players, so where the NPC stands does not matter.
    EXPECT_EQ(hero->IsPlayerInRadius(4), 0);
    near->StorePosition({1060, 1081, 0});
    EXPECT_EQ(hero->IsPlayerInRadius(3), 0);
    // A valid player without an NPC has no position and is not in the radius.
    Fakes().players->npc = -1;
    EXPECT_EQ(hero->IsPlayerInRadius(3), 0);
}

// One row of the attack table: the target's template, the value of sync state 1 on both sides, the
// flags passed to the check and the answer.
struct AttackCase
{
    const char* name;
    int32_t targetTemplate;
    uint32_t attackerFlags;
    uint32_t targetFlags;
    // Says which targets are accepted: bit 0 the attacker itself, bit 1 hostile normal NPCs, bit 3
    // hostile players, bit 5 the dead. 0xFF accepts all of these, so a 0 then comes from the
    // states.
    int32_t flags;
    int32_t expected;
};

TEST_F(SNpcRelationsTest, AttackabilityFollowsStatesAndRelations)
{
    // Both in a type-3 map without camps: normal NPCs and players are hostile (relation 8).
    const AttackCase cases[] = {
        {"hostile normal, bit 1", 1, 0x190, 0x190, 0x2, 1},
        {"hostile normal, bit 3 only", 1, 0x190, 0x190, 0x8, 0},
        {"hostile player, bit 1 only", 2, 0x190, 0x190, 0x2, 0},
        {"hostile player, bit 3", 2, 0x190, 0x190, 0x8, 1},
        {"attacker cannot attack", 1, 0x192, 0x190, 0xFF, 0},
        {"target cannot be attacked", 1, 0x190, 0x2190, 0xFF, 0},
        {"target cannot attack", 1, 0x190, 0x192, 0xFF, 0},
    };
    SNpc* attacker = Enter(1);
    for (const AttackCase& c : cases)
    {
        SNpc* target = Enter(c.targetTemplate);
        // 0x190 lets both sides fight. 0x192 adds bit 0x2, which blocks the attack on either side,
        // and 0x2190 adds bit 0x2000, which blocks it on the target.
        attacker->SetSyncState(1, c.attackerFlags);
        target->SetSyncState(1, c.targetFlags);
        EXPECT_EQ(attacker->ChkAttackable(target->GetPoolIndex(), c.flags), c.expected) << c.name;
        Set().Destroy(target->GetPoolIndex());
    }
    attacker->SetSyncState(1, 0x190);
    SNpc* target = Enter(1);
    const int32_t index = target->GetPoolIndex();
    // Itself: relation 2 takes bit 0.
    EXPECT_EQ(attacker->ChkAttackable(attacker->GetPoolIndex(), 0x1), 1);
    EXPECT_EQ(attacker->ChkAttackable(attacker->GetPoolIndex(), 0x2), 0);
    // The dead count only with flag 0x20 (the relation then says 1: no attack either way).
    target->SetCombatUnitDead(1, 0);
    EXPECT_EQ(attacker->ChkAttackable(index, 0xFF & ~0x20), 0);
    target->SetCombatUnitDead(0, 0);
    EXPECT_EQ(attacker->ChkAttackable(index, 0x2), 1);
    // The skill service takes both pool indexes and has to agree with the method.
    EXPECT_EQ(SGetNpcSkillUseServices().ChkAttackable(attacker->GetPoolIndex(), index, 0x2), 1);
    EXPECT_EQ(attacker->ChkAttackable(499, 0xFF), 0);
    // An owned creature stands for its owner: hostile to a player owner needs bit 3.
    SNpc* owner = Enter(2);
    SNpc* cat = Enter(3);
    ASSERT_EQ(cat->SetOwner(owner), 1);
    EXPECT_EQ(attacker->ChkAttackable(cat->GetPoolIndex(), 0x2), 0);
    EXPECT_EQ(attacker->ChkAttackable(cat->GetPoolIndex(), 0x8), 1);
    // Another map: never.
    MoveToOtherMap(target);
    EXPECT_EQ(attacker->ChkAttackable(index, 0xFF), 0);
}

// The search takes the accepted relations, the range, an owner filter and a template. Owner filter
// -1 and template 0 filter nothing; owner filter 1 wants NPCs owned by the seeker.
TEST_F(SNpcRelationsTest, TheNearestNpcIsTheFirstFoundOnATie)
{
    SNpc* seeker = Enter(1, {2000, 2000, 0});
    // This NPC and the next are both 100 away on opposite sides, and the last is 500 away, so
    // creation order decides between the first two.
    SNpc* first = Enter(1, {2100, 2000, 0});
    SNpc* tie = Enter(1, {1900, 2000, 0});
    SNpc* far = Enter(4, {2500, 2000, 0});
    EXPECT_EQ(seeker->SearchNearestNpc(8, 1000, -1, 0), first);
    // The pending-destroy NPC is skipped; then the tie.
    first->SetPendingDestroy(1);
    EXPECT_EQ(seeker->SearchNearestNpc(8, 1000, -1, 0), tie);
    // By template, by owner, by relation.
    EXPECT_EQ(seeker->SearchNearestNpc(8, 1000, -1, 4), far);
    // Nobody belongs to the seeker yet. Once the farthest NPC does, the same search finds it.
    EXPECT_EQ(seeker->SearchNearestNpc(8, 1000, 1, 0), nullptr);
    ASSERT_EQ(far->SetOwner(seeker), 1);
    EXPECT_EQ(seeker->SearchNearestNpc(8, 1000, 1, 0), far);
    EXPECT_EQ(seeker->SearchNearestNpc(8, 1000, 0, 0), tie);
    EXPECT_EQ(seeker->SearchNearestNpc(4, 1000, -1, 0), nullptr);
    // The seeker is not left out of its own search: its relation to itself is 2, so a search for 8
    // passes it over and a search for 2 returns it.
    EXPECT_EQ(seeker->SearchNearestNpc(2, 1000, -1, 0), seeker);
    // Outside a map nothing is found.
    SNpc* loose = Npc(Set().Create(1, 1, 0, 0, 0, 0, 0));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->SearchNearestNpc(0xFF, 1000, -1, 0), nullptr);
}

TEST_F(SNpcRelationsTest, ACombatCopyTakesTheSourcesFightingValues)
{
    SNpc* source = Enter(4);
    SNpc* copy = Enter(1);
    for (int32_t attr = 0; attr < SNpc::COMPOUND_COUNT; ++attr)
    {
        // Source and copy get different values in every attribute, so a value that was not copied
        // shows up at once.
        source->SetCompoundAttr(attr, kCopyBase, 100 + attr);
        source->SetCompoundAttr(attr, kCopyPercent, 500);
        copy->SetCompoundAttr(attr, kCopyBase, 7);
        copy->SetCompoundAttr(attr, kCopyAppend, 3);
    }
    source->SetName("original");
    ASSERT_GT(source->GetRepresent().AddBodyEF(11, 1, 1), 0);
    ASSERT_GT(source->GetRepresent().AddBodyEF(12, 1, 1), 0);
    // 0x2193 is 0x190 with the bits 0x2000, 0x2 and 0x1 on top. After the copy 0x190 is left, a
    // state in which the NPC can fight and be attacked.
    copy->SetSyncState(1, 0x2193);
    Journal().Clear();

    copy->CombatCpyFrom(source);
    for (int32_t attr : {0, 1, 2, 3, 4, 5, 6, 9, 10})
    {
        // The source's combined value becomes the copy's base and the copy's addition goes to 0,
        // so the copy has the same total without the source's separate parts.
        EXPECT_EQ(copy->GetCompoundAttr(attr, kCopyBase), source->GetCompoundAttr(attr)) << attr;
        EXPECT_EQ(copy->GetCompoundAttr(attr, kCopyAppend), 0) << attr;
        EXPECT_EQ(copy->GetCompoundAttr(attr), source->GetCompoundAttr(attr)) << attr;
    }
    // Attack speed takes the base and keeps its addition; 7, 8 and 11 to 14 stay.
    EXPECT_EQ(copy->GetCompoundAttr(15, kCopyBase), source->GetCompoundAttr(15));
    EXPECT_EQ(copy->GetCompoundAttr(15, kCopyAppend), 3);
    // 7 + 3 = 10, the values set above, shows that these attributes were not touched.
    for (int32_t attr : {7, 8, 11, 12, 13, 14})
        EXPECT_EQ(copy->GetCompoundAttr(attr), 10) << attr;
    EXPECT_STREQ(copy->GetName(), "original");
    EXPECT_EQ(copy->GetSyncState(1), 0x190u);
    const std::string to = std::to_string(copy->GetPoolIndex());
    // The copy's model wears the source's body effects, played in slot order.
    const std::string played =
        "Unit.PlayAttachedEF(" + std::to_string(copy->GetRepresent().GetActiveUnit()) + ", ";
    EXPECT_EQ(Journal().Matching("Unit.PlayAttachedEF"),
              (Lines{played + "1, \"e11\", 0, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
                     played + "4, \"e12\", 0, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)"}));
    // Each effect ends up in the last slot of its position.
    EXPECT_EQ(copy->GetRepresent().GetBodyEF(1, SNpcRepresent::BODY_EF_SLOTS - 1), 11);
    EXPECT_EQ(copy->GetRepresent().GetBodyEF(4, SNpcRepresent::BODY_EF_SLOTS - 1), 12);
    // Model calls were checked above and are filtered out here. What is left has a fixed order:
    // the script hook first, since it may take over, then the skill list, then the state events.
    Lines rest;
    for (const std::string& line : Journal().Take())
        if (line.rfind("Unit.", 0) != 0)
            rest.push_back(line);
    EXPECT_EQ(rest, (Lines{"G_NpcSet:CombatCpyFrom(" + Self(copy) + ", " + Self(source) + ")",
                           "SkillList.CopyFrom(" + to + ", " +
                               std::to_string(source->GetPoolIndex()) + ")",
                           "OnRepresentEvent.MinistunLStateChged(" + Self(copy) + ")",
                           "OnRepresentEvent.MinistunLStateChged(" + Self(copy) + ")",
                           "OnRepresentEvent.MinistunLStateChged(" + Self(copy) + ")"}));
}

TEST_F(SNpcRelationsTest, ACombatCopyHookThatAnswersHandledTakesItOver)
{
    SNpc* source = Enter(4);
    SNpc* copy = Enter(1);
    source->SetCompoundAttr(1, kCopyBase, 50);
    Script().Returns("G_NpcSet.CombatCpyFrom", "1");
    copy->CombatCpyFrom(source);
    // Nothing was copied, neither the value 50 nor the name.
    EXPECT_EQ(copy->GetCompoundAttr(1), 0);
    EXPECT_STREQ(copy->GetName(), "wolf");
    // Answering 0 leaves the built-in copy.
    Script().Returns("G_NpcSet.CombatCpyFrom", "0");
    copy->CombatCpyFrom(source);
    EXPECT_EQ(copy->GetCompoundAttr(1), 50);
}

TEST_F(SNpcRelationsTest, ResettingAdditionsKeepsOnlyTheTemplatesRunSpeed)
{
    SNpc* bear = Enter(4);
    // The template's run speed sits in the addition, not in the base, so a reset to 0 would lose
    // it.
    EXPECT_EQ(bear->GetRunSpeed(kCopyAppend), 30);
    bear->ModRunSpeed(kCopyAppend, 20);
    bear->ModCompoundAttr(1, kCopyPercent, 100);
    bear->SetPairAttr(0, 1, kCopyAppend, 9);
    bear->SetFightState(1);
    // Without a spawn point nothing changes.
    bear->ResetAppendAttrs();
    EXPECT_EQ(bear->GetRunSpeed(kCopyAppend), 50);
    // Writing sync state 4 is what lets the reset through: the same call left 50 before it and
    // gives 30 after it.
    bear->SetSyncState(4, 0);
    bear->ResetAppendAttrs();
    EXPECT_EQ(bear->GetRunSpeed(kCopyAppend), 30);
    // Base 100 plus the template's 30.
    EXPECT_EQ(bear->GetRunSpeed(), 130);
    EXPECT_EQ(bear->GetCompoundAttr(1, kCopyPercent), 0);
    EXPECT_EQ(bear->GetRangeAttr(1)->Get(kCopyAppend), 0);
    // The reset also ends the fight state.
    EXPECT_EQ(bear->IsFightState(), 0u);
}

TEST_F(SNpcRelationsTest, InteractionEventsGoToTheOtherNpcsAi)
{
    SNpc* a = Enter(1);
    SNpc* b = Enter(1);
    a->SendInterActEvent(b, 1, 2, 3, 4, 5);
    a->SendInterActEvent(nullptr, 1, 2, 3, 4, 5);
    // Two calls give one line, as a null receiver is ignored. The receiver comes first and the
    // sender second, followed by the five values unchanged.
    EXPECT_EQ(Journal().Take(),
              Lines{"NpcAI.SendInterActEvent(" + std::to_string(b->GetPoolIndex()) + ", " +
                    std::to_string(a->GetPoolIndex()) + ", 1, 2, 3, 4, 5)"});
}
} // namespace
