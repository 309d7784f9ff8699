#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/bench/TBenchTables.h"

namespace
{
using Lines = std::vector<std::string>;

// The NPC operations that serve the own player's body: template 1 a player character, 2 a
// dialogue NPC (style 0), 3 and 4 dialogue NPCs with styles 8 + 2 and 2 + 4; the level-up
// effect 42, body effect row 42 the attached effect "lvup" at position 1.
class SNpcOwnPlayerTest : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        TPlayerFixture::SetUp();
        std::vector<std::vector<std::string>> bodyEFs(41, {"1", "0", "", "0", "0", "0", "", ""});
        bodyEFs.push_back({"1", "0", "lvup", "0", "0", "0", "", ""});
        TWriteBodyEFTables(bodyEFs);
        WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar",
                 {{"player_lvup_effect", "42"}});
        Start({{{"npcta_type", "2"}, {"npcta_dlgstyle", "10"}},
               {{"npcta_type", "2"}, {"npcta_dlgstyle", "6"}}});
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
    }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
    SLMap* m_map = nullptr;
};

TEST_F(SNpcOwnPlayerTest, GreetAndFaceFollowsTheDialogueStyle)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    const std::string b = std::to_string(body->GetPoolIndex());
    struct Case
    {
        int32_t templateId;
        bool fight;
        bool otherGreets;
        bool bodyGreets;
    };
    for (const Case& c : {Case{2, false, true, false}, Case{3, false, false, true},
                          Case{4, false, true, true}, Case{4, true, true, false}})
    {
        SNpc* other = MakeNpc(c.templateId, m_map, {1000, 3000, 0});
        body->SetFightState(c.fight ? 1 : 0);
        body->Turn(0);
        Journal().Clear();
        body->FaceTarget(other);
        Lines expected;
        const std::string o = std::to_string(other->GetPoolIndex());
        if (c.otherGreets)
            expected.push_back("Npc.PlaySpecial(" + o + ", 80, 140)");
        if (c.bodyGreets)
            expected.push_back("Npc.PlaySpecial(" + b + ", 80, 140)");
        EXPECT_EQ(Journal().Matching("Npc."), expected) << c.templateId << " " << c.fight;
        // Then the body faces it.
        EXPECT_NE(body->GetDirection(), 0) << c.templateId;
    }
    // Only a player NPC faces its target; a null target is ignored.
    SNpc* smith = MakeNpc(2, m_map);
    smith->FaceTarget(body);
    body->FaceTarget(nullptr);
    EXPECT_TRUE(Journal().Matching("Npc.").empty());
}

TEST_F(SNpcOwnPlayerTest, NotifyAllAttrChgedMarksTheDisplayAndReports)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    body->NotifyAllAttrChged();
    // Bits 2 and 3 stay for the display; the attribute notice cleared bit 0.
    EXPECT_EQ(body->GetDirtyFlags() & 0xDu, 0xCu);
    EXPECT_EQ(Journal().Take(), (Lines{"OnPlayerEvent.LifeChged()", "OnPlayerEvent.ManaChged()",
                                       "OnPlayerEvent.SelfAttrChged()"}));
}

TEST_F(SNpcOwnPlayerTest, ChkPlayerFlag0ReadsThePlayersFlagWord)
{
    SNpc* smith = MakeNpc(2, m_map);
    EXPECT_EQ(smith->ChkPlayerFlag0(), 0);
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    EXPECT_EQ(body->ChkPlayerFlag0(), 0);
    player->ChgSyncAttr(SPlayer::ATTR_FLAGS, 0x21);
    EXPECT_EQ(body->ChkPlayerFlag0(), 1);
    // A player NPC whose player is missing answers 1.
    body->SetPlayerIndex(3);
    EXPECT_EQ(body->ChkPlayerFlag0(), 1);
}

TEST_F(SNpcOwnPlayerTest, TheBodysLevelChangeReachesThePlayer)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    body->SetLevel(5);
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnMapEvent.OnNpcLvUp(SNpc#" + std::to_string(body->GetPoolIndex()) + ")",
                     "OnPlayerEvent.LevelUp(5, 1)"}));
    // Another NPC's level change is its own.
    SNpc* smith = MakeNpc(2, m_map);
    smith->SetLevel(3);
    EXPECT_TRUE(Journal().Matching("OnPlayerEvent").empty());
}
} // namespace

namespace
{
TEST_F(SNpcOwnPlayerTest, APlayerNpcShowsTheLevelUpEffectOfTheCommonValues)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    SNpc* smith = MakeNpc(2, m_map);
    SNpc* hidden = MakeNpc(1, m_map);
    ASSERT_EQ(hidden->GetKind(), npc_type_player);
    // The body and the smith are on the screen; the other player character is not.
    m_units.shown = {body->GetRepresent().GetMainUnit(), smith->GetRepresent().GetMainUnit()};
    body->SetLevel(2);
    smith->SetLevel(2);
    hidden->SetLevel(2);
    // Only the shown player's model plays the effect once; it keeps no body effect.
    EXPECT_EQ(Journal().Matching("Unit.PlayAttachedEF"),
              Lines{"Unit.PlayAttachedEF(" + std::to_string(body->GetRepresent().GetActiveUnit()) +
                    ", 1, \"lvup\", 1, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)"});
    EXPECT_EQ(body->GetRepresent().GetBodyEF(1, 0), 0);
}
} // namespace
