#include "client/logic/npc/SNpc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/actor/TNpcPlaceFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

class SNpcPlaceTest : public TNpcPlaceFixture
{
protected:
    void SetUp() override { TNpcPlaceFixture::SetUp(); }

    // The journal line of the unit services' `operation` on `npc`'s active model unit with
    // `args`: Unit(npc, "SetPosition", "1000, 1000, 0").
    static std::string Unit(const SNpc* npc, const std::string& operation, const std::string& args)
    {
        return "Unit." + operation + "(" + std::to_string(npc->GetRepresent().GetActiveUnit()) +
               ", " + args + ")";
    }

    // The placements of `npc`'s model journalled, in order.
    Lines Placements(const SNpc* npc)
    {
        const std::string unit = "(" + std::to_string(npc->GetRepresent().GetActiveUnit()) + ", ";
        Lines out;
        for (const std::string& line : Journal().Lines())
            for (const char* operation :
                 {"Unit.SetPosition", "Unit.ChgPosition", "Unit.ForcePosition"})
                if (line.rfind(operation + unit, 0) == 0)
                    out.push_back(line);
        return out;
    }

    // The body turns of the models journalled (part 2 is the body), in order.
    Lines BodyTurns()
    {
        Lines out;
        for (const std::string& line : Journal().Lines())
            if (line.rfind("Unit.SetBodyRotation(", 0) == 0 ||
                line.rfind("Unit.ChgBodyRotation(", 0) == 0 ||
                line.rfind("Unit.ForceBodyRotation(", 0) == 0)
                out.push_back(line);
        return out;
    }

    bool CellLists(int32_t cell, const SNpc* npc) const
    {
        const SLMapCell* record = m_map->GetCell(cell);
        if (!record)
            return false;
        const auto& npcs = record->GetNpcs();
        return std::find(npcs.begin(), npcs.end(), npc->GetPoolIndex()) != npcs.end();
    }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SNpcPlaceTest, TurnWrapsOnceAndKeepsTheWantedDirection)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    struct Case
    {
        int32_t given;
        int32_t stored;
    };
    // A direction beyond one turn is wrapped once only and stored as it is.
    for (const Case& c : {Case{-1, 65535}, Case{65536, 0}, Case{140000, 74464}, Case{300, 300}})
    {
        npc->Turn(c.given);
        EXPECT_EQ(npc->GetDirection(), c.stored) << c.given;
        EXPECT_EQ(npc->GetWantedDirection(), c.stored) << c.given;
        EXPECT_EQ(static_cast<int32_t>(npc->GetMapBody().facing), c.stored) << c.given;
    }
    // The skill module reads the facing.
    EXPECT_EQ(SGetNpcSkillUseServices().GetDir(npc->GetPoolIndex()), 300);

    // Not kept: the wanted direction stays; not now: only the wanted direction changes.
    npc->Turn(500, SNpc::ROT_CHG_SYNC, 1, 0, 0);
    EXPECT_EQ(npc->GetDirection(), 500);
    EXPECT_EQ(npc->GetWantedDirection(), 300);
    npc->Turn(700, SNpc::ROT_CHG_SYNC, 0, 1, 0);
    EXPECT_EQ(npc->GetDirection(), 500);
    EXPECT_EQ(npc->GetWantedDirection(), 700);

    // A record that may not turn keeps its facing.
    npc->SetCanTurn(0);
    npc->Turn(900);
    EXPECT_EQ(npc->GetDirection(), 500);
}

TEST_F(SNpcPlaceTest, TheWantedDirectionAppliesOnTheStepOnceTheActionLetsTurn)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    npc->Turn(4000, SNpc::ROT_CHG_SYNC, 0, 1, 0);
    // With no action yet the component refuses turns of the NPC's own.
    npc->TimeTrigger20FPS();
    EXPECT_EQ(npc->GetDirection(), 0);
    // A standing NPC turns on its next step, and the model faces the new way.
    SNpcAction::SNpcActionCmd& cmd =
        const_cast<SNpcAction::SNpcActionCmd&>(npc->GetAction().GetCurCmd());
    cmd.kind = 1;
    Journal().Clear();
    npc->TimeTrigger20FPS();
    EXPECT_EQ(npc->GetDirection(), 4000);
    // The body turns over its time: the difference / 13, at most 300 ms.
    EXPECT_EQ(BodyTurns(), Lines{Unit(npc, "ChgBodyRotation", "2, 4000, 0, 0, 300, 2")});
    EXPECT_EQ(npc->GetRepresent().GetDirection(), 4000);
}

TEST_F(SNpcPlaceTest, TurnToNeedsMoreThanEightUnitsOnAnAxis)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    npc->TurnTo({1008, 1008, 0});
    npc->TurnTo({992, 1000, 0});
    npc->TurnToPos(1000, 992, 0);
    EXPECT_EQ(npc->GetDirection(), 0);
    EXPECT_TRUE(BodyTurns().empty());

    npc->TurnTo({991, 1000, 0});
    EXPECT_EQ(npc->GetDirection(), 32768);
    npc->TurnToPos(1000, 1009, 0);
    EXPECT_NEAR(npc->GetDirection(), 16384, 2);
    // A turn to a point is kept as the wanted direction.
    EXPECT_EQ(npc->GetWantedDirection(), npc->GetDirection());
}

TEST_F(SNpcPlaceTest, AStandingNpcKeepsFacingThePointItTurnedTo)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    SNpcAction::SNpcActionCmd& cmd =
        const_cast<SNpcAction::SNpcActionCmd&>(npc->GetAction().GetCurCmd());
    cmd.kind = 1;
    npc->TurnTo({900, 1000, 0});
    EXPECT_EQ(npc->GetDirection(), 32768);
    npc->TimeTrigger20FPS();
    EXPECT_EQ(npc->GetDirection(), 32768);
}

TEST_F(SNpcPlaceTest, FollowersTurnAroundAndMoveWithTheirLeader)
{
    Start();
    SNpc* leader = Enter(1, {1000, 1000, 0});
    SNpc* follower = Enter(1, {1100, 1000, 0});
    SNpc* other = Enter(1, {3000, 3000, 0});
    SNpc* stray = Enter(1, {2000, 2000, 0});
    follower->SetLeader(leader->GetPoolIndex());
    // A node whose NPC names another leader is stale: it is dropped without a move.
    stray->SetLeader(other->GetPoolIndex());
    leader->GetFollowers().push_back(SNpcFollower{0, stray->GetPoolIndex(), stray->GetSerial()});
    leader->SetPlayerIndex(0);

    leader->Turn(16384);
    EXPECT_NEAR(follower->GetPosition().x, 1000, 1);
    EXPECT_NEAR(follower->GetPosition().y, 1100, 1);
    EXPECT_EQ(stray->GetPosition().x, 2000);
    EXPECT_EQ(leader->GetFollowers().size(), 1u);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{"OnPlayerEvent.Turn(16384)"});
    const SLogicVectorBase turned = follower->GetPosition();

    // The same direction again moves nobody and raises nothing.
    Journal().Clear();
    leader->Turn(16384);
    EXPECT_EQ(follower->GetPosition().x, turned.x);
    EXPECT_EQ(follower->GetPosition().y, turned.y);
    EXPECT_TRUE(Journal().Matching("OnPlayerEvent").empty());

    // A move takes the follower along by the same delta, placed over 136 ms.
    Journal().Clear();
    leader->MoveToPos({1050, 1000, 0});
    EXPECT_EQ(follower->GetPosition().x, turned.x + 50);
    EXPECT_EQ(follower->GetPosition().y, turned.y);
    const SLogicVectorBase& moved = follower->GetPosition();
    EXPECT_EQ(Placements(follower),
              Lines{Unit(follower, "ChgPosition",
                         std::to_string(moved.x) + ", " + std::to_string(moved.y) + ", " +
                             std::to_string(moved.z) + ", 136")});
    EXPECT_EQ(Pos(follower->GetRepresent().GetStoredPos()), Pos(moved));

    // A follower that left is no longer moved and its node goes.
    follower->SetLeader(-1);
    leader->MoveToPos({1100, 1000, 0});
    EXPECT_EQ(follower->GetPosition().x, turned.x + 50);
    EXPECT_TRUE(leader->GetFollowers().empty());
}

TEST_F(SNpcPlaceTest, FollowersLeadingEachOtherMoveOnce)
{
    Start();
    SNpc* a = Enter(1, {1000, 1000, 0});
    SNpc* b = Enter(1, {1200, 1000, 0});
    // A circle: each follows the other.
    b->SetLeader(a->GetPoolIndex());
    a->SetLeader(b->GetPoolIndex());
    a->MoveToPos({1010, 1000, 0});
    EXPECT_EQ(b->GetPosition().x, 1210);
    EXPECT_EQ(a->GetPosition().x, 1010);
    b->Turn(32768);
    EXPECT_NEAR(a->GetPosition().x, 1410, 1);
    EXPECT_EQ(b->GetPosition().x, 1210);
}

TEST_F(SNpcPlaceTest, MoveToPosKeepsToTheCellsOfTheMap)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    ASSERT_TRUE(CellLists(0, npc));

    // Outside every cell (past the width, or negative): nothing at all.
    for (const SLogicVectorBase& off :
         {SLogicVectorBase{2 * CELL, 1000, 0}, SLogicVectorBase{1000, -1, 0},
          SLogicVectorBase{1000, 1000, -5}})
    {
        npc->MoveToPos(off);
        EXPECT_EQ(npc->GetPosition().x, 1000);
        EXPECT_EQ(npc->GetPosition().z, 0);
    }
    EXPECT_TRUE(Journal().Take().empty());

    // Across the border the NPC changes cell lists.
    npc->MoveToPos({CELL + 10, 1000, 0}, 1, 0);
    EXPECT_EQ(npc->GetCellIndex(), 1);
    EXPECT_TRUE(CellLists(1, npc));
    EXPECT_FALSE(CellLists(0, npc));
    EXPECT_EQ(npc->IsModelUpdate(), 1u);
    EXPECT_EQ(npc->GetAction().IsSupportDirty(), 1u);
    EXPECT_EQ(Journal().Take(),
              Lines{Unit(npc, "SetPosition", std::to_string(CELL + 10) + ", 1000, 0")});

    // An NPC in no cell is not moved, but SetPos places it.
    SNpc* loose = Npc(Set().Create(1, 1, 0, 0, 0, 0, 1));
    ASSERT_NE(loose, nullptr);
    loose->MoveToPos({500, 500, 0});
    EXPECT_EQ(loose->GetPosition().x, -1);
    loose->SetPos(500, 600, 7);
    EXPECT_EQ(loose->GetPosition().y, 600);
    EXPECT_EQ(loose->GetMapBody().pos.z, 7);
    EXPECT_EQ(loose->GetMapBody().pos2.z, 7);
}

TEST_F(SNpcPlaceTest, AnOffMapPositionIsStoredButNotShown)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    npc->PlaceAt({-1, -1, -1}, 1, 0, 1);
    EXPECT_EQ(npc->GetPosition().x, -1);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcPlaceTest, TrapAreasEnterOnceAndLeaveBeforeTheNext)
{
    Start();
    SNpc* player = Enter(2, {1000, 1000, 0});
    const std::string self = Self(player);
    player->MoveToPos({3000, 1000, 0}, 1, 0);
    EXPECT_EQ(Journal().Matching("UserFunc"), Lines{"UserFunc[33](" + self + ")"});
    EXPECT_EQ(player->GetMapAreaId(), 3u);
    Journal().Clear();
    player->MoveToPos({5000, 1000, 0}, 1, 0);
    EXPECT_EQ(Journal().Matching("UserFunc"), Lines{"UserFunc[55](" + self + ")"});
    Journal().Clear();
    player->MoveToPos({5010, 1000, 0}, 1, 0);
    EXPECT_TRUE(Journal().Matching("UserFunc").empty());
    // The player hears of each move of its body; the tick of the last move is kept.
    EXPECT_EQ(Journal().Matching("Player.OnBodyMoved"), Lines{"Player.OnBodyMoved(-1)"});
    player->MoveToPos({1000, 1000, 0}, 1, 0);
    EXPECT_EQ(player->GetMapAreaId(), 0u);

    // Other NPCs need the template's trap flag.
    SNpc* plain = Enter(1, {1000, 1000, 0});
    plain->MoveToPos({3000, 1000, 0}, 1, 0);
    EXPECT_TRUE(Journal().Matching("UserFunc").empty());
    SNpc* trapper = Enter(6, {1000, 1000, 0});
    trapper->MoveToPos({3000, 1000, 0}, 1, 0);
    EXPECT_EQ(Journal().Matching("UserFunc"), Lines{"UserFunc[33](" + Self(trapper) + ")"});

    // Leaving the map leaves the area and lets the held drops go.
    trapper->AddPendingDrop(77);
    trapper->LeaveMap();
    EXPECT_EQ(trapper->GetMapAreaId(), 0u);
    EXPECT_EQ(trapper->GetPendingDropCount(), 0);
}

TEST_F(SNpcPlaceTest, TheOwnPlayersStepEventsFollowItsFlagAndRegisteredPoint)
{
    Start();
    SNpc* body = Enter(2, {1000, 1000, 0});
    body->SetPlayerIndex(0);
    Players().clientPlayer = 0;
    Players().uiPos = {1000, 1000, 0};
    body->MoveToPos({1400, 1000, 0}, 1, 0);
    EXPECT_TRUE(Journal().Matching("OnPlayerEvent").empty());

    Players().flags = 0x20;
    body->MoveToPos({1500, 1000, 0}, 1, 0);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{"OnPlayerEvent.Step()"});
    Journal().Clear();
    // 600 units from the registered point: Moved once, and the point is cleared.
    body->MoveToPos({1600, 1000, 0}, 1, 0);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"),
              (Lines{"OnPlayerEvent.Step()", "OnPlayerEvent.Moved()"}));
    EXPECT_EQ(Players().uiPos.x, -1);
    Journal().Clear();
    body->MoveToPos({2600, 1000, 0}, 1, 0);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{"OnPlayerEvent.Step()"});
}

TEST_F(SNpcPlaceTest, TeleportsNeedAPointInTheMapWithAFloor)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    Nav().floorHeight = 40;
    EXPECT_EQ(npc->TransToPos({2 * CELL, 1000, 0}, 0, 1), 0);
    EXPECT_EQ(npc->TransToPos({1000, -3, 0}, 0, 1), 0);
    EXPECT_EQ(npc->GetPosition().x, 1000);
    Nav().floorFound = 0;
    EXPECT_EQ(npc->TransToPos({2000, 1000, 0}, 0, 1), 0);
    EXPECT_EQ(npc->GetPosition().x, 1000);

    // The floor under the point, placed at once.
    Nav().floorFound = 1;
    Journal().Clear();
    EXPECT_EQ(npc->TransToPos({2000, 1000, 500}, 0, 1), 1);
    EXPECT_EQ(npc->GetPosition().z, 40);
    EXPECT_EQ(Placements(npc), Lines{Unit(npc, "SetPosition", "2000, 1000, 40")});
    EXPECT_TRUE(Journal().Matching("PlayerCtr").empty());
    // A template that keeps the height is not dropped.
    SNpc* keeper = Enter(7, {1000, 1000, 0});
    EXPECT_EQ(keeper->TransToPos({2000, 1000, 500}, 0, 1), 1);
    EXPECT_EQ(keeper->GetPosition().z, 500);
}

TEST_F(SNpcPlaceTest, TheOwnPlayersTeleportTellsTheControlAndMayPlayItsMovie)
{
    Start();
    SNpc* body = Enter(2, {1000, 1000, 0});
    body->SetPlayerIndex(0);
    EXPECT_EQ(body->TransToPos({2000, 1000, 0}, 0, 1), 1);
    EXPECT_EQ(Journal().Matching("PlayerCtr"), Lines{"PlayerCtr.OnEnterMap(1, 1)"});
    Journal().Clear();
    Movies().playing = 1;
    EXPECT_EQ(body->TransToPos({2100, 1000, 0}, 0, 1), 1);
    EXPECT_EQ(Journal().Matching("PlayerCtr"), Lines{"PlayerCtr.OnEnterMap(0, 1)"});
    Movies().playing = 0;

    // A movie whose flags have bit 1 plays facing the model's way; the model is not moved at
    // once.
    Movies().movieFlags = 2;
    m_units.yaws[body->GetRepresent().GetActiveUnit()] = 300;
    Journal().Clear();
    EXPECT_EQ(body->TransToPos({3000, 1000, 0}, 9, 1), 1);
    EXPECT_EQ(Journal().Matching("PlayerCtr"), Lines{"PlayerCtr.OnEnterMap(0, 1)"});
    EXPECT_EQ(Journal().Matching("Movie"),
              (Lines{"Movie.LoadFacing(9, 2, (3000, 1000, 0), 300)", "MoviePlay 0"}));
    EXPECT_TRUE(Placements(body).empty());
    EXPECT_EQ(Pos(body->GetRepresent().GetStoredPos()), "(3000, 1000, 0)");
}

TEST_F(SNpcPlaceTest, RevivePointsOfTheMap)
{
    Start();
    SNpc* npc = Enter(1, {1100, 1100, 0});
    EXPECT_EQ(npc->FindNearestPosId(), 2);
    npc->MoveToRevivePos(1);
    EXPECT_EQ(npc->GetPosition().x, 2000);
    EXPECT_EQ(npc->GetPosition().y, 3000);
    npc->TurnToRevPos(2);
    EXPECT_NE(npc->GetDirection(), 0);
    EXPECT_EQ(npc->TransToRevPos(2, 0), 1);
    EXPECT_EQ(npc->GetPosition().x, 1000);
    // No such point: nothing.
    EXPECT_EQ(npc->TransToRevPos(9, 0), 0);
    npc->MoveToRevivePos(9);
    EXPECT_EQ(npc->GetPosition().x, 1000);

    SNpc* loose = Npc(Set().Create(1, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(loose->FindNearestPosId(), 0);
    EXPECT_EQ(loose->GetMapId(), 0);
    EXPECT_EQ(npc->GetMapId(), 1);
}

TEST_F(SNpcPlaceTest, ChkPosMeasuresInThreeDimensionsWithoutOverflow)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    EXPECT_EQ(npc->ChkPos(1, 1000, 1000, 100, 100), 1);
    EXPECT_EQ(npc->ChkPos(1, 1000, 1000, 101, 100), 0);
    EXPECT_EQ(npc->ChkPos(2, 1000, 1000, 0, 100), 0);
    // A range whose square passes 32 bits.
    EXPECT_EQ(npc->ChkPos(1, 60000, 1000, 0, 70000), 1);
    EXPECT_EQ(npc->ChkPos(1, 2000000000, -2000000000, 2000000000, 2147483647), 0);
}

TEST_F(SNpcPlaceTest, FloorsAndGround)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 300});
    Nav().floorHeight = 100;
    SLogicVectorBase floor;
    EXPECT_EQ(npc->GetFallHeight(&floor, 50), 200);
    EXPECT_EQ(floor.z, 100);
    // The floor above the NPC, or none: 0 with the position.
    Nav().floorHeight = 400;
    EXPECT_EQ(npc->GetFallHeight(&floor, 200), 0);
    EXPECT_EQ(floor.z, 300);
    Nav().floorFound = 0;
    EXPECT_EQ(npc->GetFallHeight(&floor, 0), 0);
    EXPECT_EQ(npc->GetSpawnFloorPos(&floor), 0);
    Nav().floorFound = 1;
    Nav().floorHeight = 20;
    EXPECT_EQ(npc->GetSpawnFloorPos(&floor), 1);
    EXPECT_EQ(floor.x, 1000);
    EXPECT_EQ(floor.z, 20);

    // Ground states: asked once, cached; the floor searches skip a body under the NPC.
    Nav().result = 1;
    EXPECT_EQ(npc->GetGroundState(), 1);
    Nav().result = 2;
    EXPECT_EQ(npc->GetGroundState(), 1);
    EXPECT_EQ(npc->QueryGround(), 2);
    Nav().result = 1;
    npc->QueryGround();
    EXPECT_EQ(npc->GetFallHeight(&floor, 0), 0);
    EXPECT_EQ(npc->GetSpawnFloorPos(&floor), 1);
    EXPECT_EQ(floor.z, 300);

    Nav().result = 0;
    npc->DropToFloor();
    EXPECT_EQ(npc->GetPosition().z, 20);
    SNpc* loose = Npc(Set().Create(1, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(loose->GetGroundState(), 2);
    EXPECT_EQ(loose->GetFallHeight(&floor, 0), 0);
}

TEST_F(SNpcPlaceTest, BodiesByNpcType)
{
    Start();
    struct Case
    {
        int32_t templateId;
        int32_t c;
        int32_t d;
        uint32_t registered;
        int32_t mark;
    };
    // Player, dialog NPC, scene object, blocking NPC, plain NPC.
    for (const Case& k : {Case{2, 2, 1, 1, 5}, Case{3, 0, -1, 1, 4}, Case{4, 4, 2, 1, 7},
                          Case{5, 1, 0, 1, 6}, Case{1, 0, -1, 0, 4}})
    {
        SNpc* npc = Enter(k.templateId, {1000, 1000, 0});
        npc->Turn(1234);
        npc->RegisterBody();
        const SNpcMapBody& body = npc->GetMapBody();
        EXPECT_EQ(body.blockC, k.c) << k.templateId;
        EXPECT_EQ(body.blockC2, k.c) << k.templateId;
        EXPECT_EQ(body.blockD, k.d) << k.templateId;
        EXPECT_EQ(body.shape, 5u) << k.templateId;
        EXPECT_EQ(body.facing, 1234u) << k.templateId;
        EXPECT_EQ(body.ownerIndex, npc->GetPoolIndex()) << k.templateId;
        EXPECT_EQ(body.unusedWord, -1) << k.templateId;
        EXPECT_EQ(body.pos.x, 1000) << k.templateId;
        EXPECT_EQ(npc->IsBodyRegistered(), k.registered) << k.templateId;
        EXPECT_EQ(npc->GetMarkState(), k.mark) << k.templateId;
    }
    // A map without bodies builds none and knows no marks.
    SNpc* late = Enter(5, {1000, 1000, 0});
    m_map->SetSpecialFlags(0x20);
    late->RegisterBody();
    EXPECT_EQ(late->IsBodyRegistered(), 0u);
    EXPECT_EQ(late->GetMarkState(), 0);
}

TEST_F(SNpcPlaceTest, TheBlockingBitTakesTheBodyOutAndRegistersItAgain)
{
    Start();
    SNpc* npc = Enter(5, {1000, 1000, 0});
    npc->RegisterBody();
    ASSERT_EQ(npc->IsBodyRegistered(), 1u);
    npc->SetSyncState(1, npc->GetSyncState(1) & ~0x8u);
    EXPECT_EQ(npc->IsBodyRegistered(), 0u);
    npc->SetBarrier(1);
    EXPECT_EQ(npc->IsBodyRegistered(), 1u);
    npc->SetBarrier(0);
    EXPECT_EQ(npc->IsBodyRegistered(), 0u);
    npc->UnregisterBody();
    EXPECT_EQ(npc->IsBodyRegistered(), 0u);
}

TEST_F(SNpcPlaceTest, ABodyShapedByItsMotionFollowsTheAct)
{
    Start();
    SNpc* npc = Enter(8, {1000, 1000, 0});
    npc->RegisterBody();
    EXPECT_EQ(npc->GetMapBody().shape, 1u);
    Journal().Clear();
    npc->RefreshBodyMotion();
    EXPECT_EQ(npc->IsModelUpdate(), 0u);
    // A cylinder body does not follow.
    SNpc* plain = Enter(5, {1000, 1000, 0});
    plain->RegisterBody();
    plain->RefreshBodyMotion();
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcPlaceTest, EnteringAMapSwitchesThePlayersFightState)
{
    Start(3);
    SLMap* fightOn = m_more[0];
    SLMap* fixed = m_more[1];
    EXPECT_EQ(Enter(2, {1000, 1000, 0}, fightOn)->IsFightState(), 1u);
    EXPECT_EQ(Enter(2, {1000, 1000, 0}, fixed)->IsFightState(), 0u);
    EXPECT_EQ(Enter(1, {1000, 1000, 0}, fightOn)->IsFightState(), 0u);
}

TEST_F(SNpcPlaceTest, CreateNpcInMapTurnsToAPositiveFacing)
{
    Start();
    const int32_t index = Set().CreateNpcInMap(1, 1, m_map->GetIndex(), {1000, 1000, 0}, 0, 0, 0, 0,
                                               "", 0, 0, 900, 1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Npc(index)->GetDirection(), 900);
    EXPECT_EQ(Npc(index)->GetWantedDirection(), 900);
    // The map set's services place the NPC with the hooks.
    SGetNpcServices().PlaceAt(index, {1500, 1000, 0}, 1, 0, 1);
    EXPECT_EQ(Npc(index)->GetPosition().x, 1500);
    SGetNpcServices().Turn(index, 100, 1, 1, 1, 0);
    EXPECT_EQ(Npc(index)->GetDirection(), 100);
}

TEST_F(SNpcPlaceTest, EnvironmentPushesGoToTheirMotionSlot)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    // No tilt: the offsets stay vertical.
    npc->ChgEnvByDir(0, 3, 0, -1, 0, 2);
    SLogicVectorBase v;
    SLogicVectorBase a;
    npc->GetAction().GetMotion().GetSlot(2, &v, &a, 0);
    EXPECT_EQ(v.z, 3);
    EXPECT_EQ(a.z, -1);
    EXPECT_EQ(v.x, 0);
    // A quarter tilt toward the direction 0 lays the offset along x.
    npc->ChgEnvByDir(0, 4, 0, 0, 16384, 3);
    npc->GetAction().GetMotion().GetSlot(3, &v, &a, 0);
    EXPECT_NEAR(std::abs(v.x), 4, 1);
    EXPECT_EQ(npc->GetAction().GetMotion().ArePushesIdle(), 0);
}

TEST_F(SNpcPlaceTest, CastingNpcsTurnThroughTheirCast)
{
    Start();
    SNpc* npc = Enter(1, {1000, 1000, 0});
    SNpc* other = Enter(1, {1000, 1000, 0});
    auto setKind = [](SNpc* who, int32_t kind)
    { const_cast<SNpcAction::SNpcActionCmd&>(who->GetAction().GetCurCmd()).kind = kind; };
    setKind(npc, 3);
    // The cast does not take the turn: the NPC turns itself, in the synchronised mode.
    npc->Turn(2000, SNpc::ROT_CHG_NORMAL, 1, 1, 0);
    EXPECT_EQ(npc->GetDirection(), 2000);
    EXPECT_EQ(BodyTurns(), Lines{Unit(npc, "SetBodyRotation", "2, 2000, 0, 0, 2")});
    // The server's turn of a cast: the wanted direction follows.
    npc->SyncTurn(3000, 0, -1);
    EXPECT_EQ(npc->GetDirection(), 3000);
    EXPECT_EQ(npc->GetWantedDirection(), 3000);
    // Outside a cast it is ignored, and so is a cast turn.
    setKind(other, 1);
    other->SyncTurn(3000, 0, -1);
    other->TurnWhileCasting(3000, 0, -1, 0);
    EXPECT_EQ(other->GetDirection(), 0);
    EXPECT_EQ(other->GetWantedDirection(), 0);
}

TEST_F(SNpcPlaceTest, TheOwnPlayerHearsOfNpcsEnteringAndLeavingItsMap)
{
    Start();
    SMapSet* maps = SGetMapSet();
    ASSERT_NE(maps, nullptr);
    maps->ExportReloadClient(4, 0, 0, 0);
    SLMap* client = maps->GetClientMap();
    ASSERT_NE(client, nullptr);
    // No own player yet: nothing to hear.
    SNpc* early = Enter(1, {1000, 1000, 0}, client);
    EXPECT_TRUE(Journal().Matching("Player.OnNpc").empty());
    Players().clientPlayer = 0;
    Players().validPlayers.insert(0);
    Players().roleId = 77;
    Journal().Clear();
    const int32_t index =
        Set().CreateNpcInMap(1, 1, client->GetIndex(), {1000, 1000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Journal().Matching("Player.OnNpc"),
              Lines{"Player.OnNpcEnterMap(0, " + std::to_string(index) + ", 0)"});
    // NPCs of other maps are not the player's concern.
    Enter(1, {1000, 1000, 0});
    EXPECT_TRUE(Journal().Matching("Player.OnNpc").empty());
    // The description NPC of a template found in the client map stands where it is found.
    SNpc* desc = Set().GetDescNpc(9);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->GetPosition().x, 500);
    EXPECT_EQ(desc->GetPosition().y, 600);
    EXPECT_EQ(Placements(desc), Lines{Unit(desc, "SetPosition", "500, 600, 0")});
    const int32_t earlyIndex = early->GetPoolIndex();
    Journal().Clear();
    Set().Destroy(earlyIndex);
    EXPECT_EQ(Journal().Matching("Player.OnNpc"),
              Lines{"Player.OnNpcLeaveMap(0, " + std::to_string(earlyIndex) + ")"});
}

} // namespace
