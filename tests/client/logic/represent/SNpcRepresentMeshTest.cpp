/*
 * Checks an NPC's representation together with the real unit services, with a recording graphic
 * facade as the one fake below them. A call on the representation goes through its mesh units to
 * scene-node calls, which are read from the journal or from the facade's own call list. The end of
 * an action comes back the other way, through a trigger on the node. SetUp must write the tables
 * before loading them and install the facade and services before a test calls Init.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentUnitServices.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "tests/client/logic/actor/TNpcResFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// An NPC's representation on the representation layer's own unit services: its mesh units
// send to the recording facade, whose animated nodes count from 300.
class SNpcRepresentMeshTest : public TNpcResFixture
{
protected:
    void SetUp() override
    {
        TNpcResFixture::SetUp();
        WriteAniNames({"idle", "run", "walk"});
        WriteAniGroups({"A"});
        TWriteTabTable(FIGURE_FILE, {"npc_figure_id", "npc_figure_res", "npc_figure_h"},
                       {{"1", "hero", "340"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonNormalFaceName", "face"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/res/hero/body.txt",
                       {"figure_resname", "figure_afact", "figure_desc"}, {{"hero_body", "A", ""}});
        TWriteTabTable("./settings/npc/res/bodyef.txt",
                       {"body_ef_pos", "body_ef_type", "body_ef_resname", "body_ef_offset_x",
                        "body_ef_offset_y", "body_ef_offset_z", "body_ef_script_add",
                        "body_ef_script_rmv"},
                       {{"0", "0", "aura", "1", "2", "3", "", ""}});
        // Reads the tables written above, so a table added to this fixture has to be written
        // before this line.
        LoadTables();
        SLogicEnv::Get().logicGraphic = &m_graphic;
        SLogicEnv::Get().representUnitServices = &SRepresentUnitServices::Get();
        m_graphic.NextAnimation = 300;
        // Drops what the set-up itself journalled.
        Journal().Clear();
    }
    void TearDown() override
    {
        // The services are a singleton that outlives the fixture, so the environment's pointer is
        // taken back here, before the base tears down.
        SLogicEnv::Get().representUnitServices = nullptr;
        TNpcResFixture::TearDown();
    }

    TNpcRepresentGraphic m_graphic{&Journal()};
};

TEST_F(SNpcRepresentMeshTest, ActionsPlayOnTheModelNodeAndEndThroughItsTrigger)
{
    SNpcRepresent rp;
    ASSERT_EQ(rp.Init(1, 7, 0, 0), 1);
    EXPECT_EQ(rp.GetMainUnitId(), 300u);
    Journal().Clear();
    // The facade records into two places, the journal and its own list, and both are read below.
    m_graphic.Calls.clear();

    // Action 2 is the third name of the list, "walk". Besides playing it, the unit sets an end
    // trigger on node 300, which is how it learns that the action is over.
    rp.ExportSetAction(2, 1, 0, 50, 3, 4, 5);
    rp.ExportSetAction(120, 1); // no such action
    EXPECT_EQ(Journal().Take(),
              (Lines{"Graphic.PlaySceneNodeAction(300, \"walk\", 0, 0, 1, 50, 3, 50)"}));
    EXPECT_EQ(m_graphic.CallsOf("SetTriggerProperty"),
              (Lines{"SetTriggerProperty(300, 3, end, 300, walk)"}));
    // An action without a name counts as done, so a caller waiting for it does not wait forever.
    EXPECT_EQ(rp.IsExportActDone(120), 1);
    EXPECT_EQ(rp.IsExportActDone(2), 0);

    // Fires the end trigger in place of the engine; until then the action counts as running.
    m_graphic.EndAction(300, "walk");
    EXPECT_EQ(rp.IsExportActDone(2), 1);
}

// Released units leave the layer (an owner that outlives it gives them back first), and the
// next Init makes new ones.
TEST_F(SNpcRepresentMeshTest, ReleasedUnitsLeaveTheLayerAndInitMakesNewOnes)
{
    SRepresentUnitServices& units = SRepresentUnitServices::Get();
    SNpcRepresent rp;
    ASSERT_EQ(rp.Init(1, 7, 0, 0), 1);
    // Both handles are copied, because ReleaseUnits sets the representation's own to -1 and the
    // layer could no longer be asked about them.
    const int32_t main = rp.GetMainUnit();
    const int32_t second = rp.GetSecondUnit();
    ASSERT_NE(units.GetUnit(main), nullptr);
    ASSERT_NE(units.GetUnit(second), nullptr);
    EXPECT_NE(main, second);

    rp.ReleaseUnits();
    EXPECT_EQ(rp.GetMainUnit(), -1);
    EXPECT_EQ(rp.GetSecondUnit(), -1);
    EXPECT_EQ(units.GetUnit(main), nullptr);
    EXPECT_EQ(units.GetUnit(second), nullptr);
    // A second release with both handles already at -1 has to pass without effect.
    rp.ReleaseUnits();

    ASSERT_EQ(rp.Init(1, 7, 0, 0), 1);
    EXPECT_NE(units.GetUnit(rp.GetMainUnit()), nullptr);
    EXPECT_NE(units.GetUnit(rp.GetSecondUnit()), nullptr);
}
} // namespace
