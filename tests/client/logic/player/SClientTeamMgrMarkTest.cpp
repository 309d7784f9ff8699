// The team marks on the models of the members' NPCs, through the team module, the NPC
// representation services the client installs and the NPC's own representation.

#include "client/logic/world/SClientTeamMgr.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcRepresentServices.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/INpcRepresentServices.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// The players' bench with the team module started as the client starts it, and body effects
// 1 to 341 (the marks use 337 to 341): attached effects "ef1", "ef2", ... at position 1.
class SClientTeamMgrMarkTest : public TPlayerFixture
{
protected:
    static constexpr uint32_t LOGIN_SERIAL = 70001;
    static constexpr int32_t BODY_EF_ROWS = 341;

    void SetUp() override
    {
        TPlayerFixture::SetUp();
        std::vector<std::vector<std::string>> bodyEFs;
        for (int32_t id = 1; id <= BODY_EF_ROWS; ++id)
            bodyEFs.push_back({"1", "0", "ef" + std::to_string(id), "0", "0", "0", "", ""});
        TWriteBodyEFTables(bodyEFs);
        Start();
        // The types the team module hands the scripts, as the client's bindings declare them.
        Script().DeclareTypes({"SClientTeamMgr", "SClientTeamMemberInfo"});
        ASSERT_EQ(Team().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Team());
        Journal().Clear();
    }

    void TearDown() override
    {
        Team().UnInit();
        SClientServices::UninstallModuleServices(&Team());
        TPlayerFixture::TearDown();
    }

    SClientTeamMgr& Team() { return Net().Modules().GetTeamMgr(); }

    // Message 23, the own player's body of template 1 at level 5 with its name.
    static std::string LoginDone()
    {
        TBenchPacket packet(23);
        packet.U32(LOGIN_SERIAL).U16(1).U8(5).U16(300);
        for (int32_t i = 0; i < 9; ++i)
            packet.I32(100 + i);
        return packet.Raw(std::string("Ayla\0Tag\0", 9)).Bytes();
    }

    // Message 95 sub-code 0: member `id` (profession 1, sex 0, role 0, group 2) with `mark`.
    static std::string MemberAdded(uint32_t id, int32_t mark)
    {
        return TBenchPacket(95)
            .U8(0)
            .U32(id)
            .U8(1)
            .U8(0)
            .U8(9)
            .U8(2)
            .U8(static_cast<uint32_t>(mark))
            .Text("Ayla", 35)
            .Bytes();
    }

    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SClientTeamMgrMarkTest, AMarkedMembersVisibleNpcWearsTheMarksBodyEffectOnItsModel)
{
    // The client's representation services are the ones the team module reaches.
    ASSERT_EQ(&SGetNpcRepresentServices(),
              static_cast<INpcRepresentServices*>(&SNpcRepresentServices::Get()));
    SPlayer* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(Net().Deliver(LoginDone()), 1);
    SNpc* body = Npc(Pool().GetClientNpcIndex());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(Set().FindPlayerNpc(ROLE_ID), body);
    const std::string main = std::to_string(body->GetRepresent().GetMainUnit());
    Journal().Clear();

    // A marked member without a visible NPC marks nothing.
    const std::string unseen = MemberAdded(ROLE_ID + 1, 3);
    ASSERT_EQ(unseen.size(), 46u);
    ASSERT_EQ(Net().Deliver(unseen), 1);
    EXPECT_EQ(Journal().Matching("Unit.PlayAttachedEF"), Lines{});

    // Mark 3 is body effect 341: attached to the body's main unit at its position 1.
    ASSERT_EQ(Net().Deliver(MemberAdded(ROLE_ID, 3)), 1);
    ASSERT_NE(Team().FindMember(ROLE_ID), nullptr);
    const Lines played = Journal().Matching("Unit.PlayAttachedEF");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].rfind("Unit.PlayAttachedEF(" + main + ", 1, \"ef341\", ", 0), 0u)
        << played[0];

    // The model wears it once: the member added again plays nothing more.
    Journal().Clear();
    ASSERT_EQ(Net().Deliver(MemberAdded(ROLE_ID, 3)), 1);
    EXPECT_EQ(Journal().Matching("Unit.PlayAttachedEF"), Lines{});
}
} // namespace
