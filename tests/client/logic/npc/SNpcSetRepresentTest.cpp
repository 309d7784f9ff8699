#include "client/logic/npc/SNpcSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/support/TNoNpcRepresentServices.h"

namespace
{
// The operations on bare scene nodes, in the order the set calls them.
class TNodeRecorder : public TNoNpcRepresentServices
{
public:
    explicit TNodeRecorder(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcRepresentServices = this;
    }
    ~TNodeRecorder() override { SLogicEnv::Get().npcRepresentServices = nullptr; }
    void ShowNode(uint32_t node, int32_t visible) override
    {
        m_journal->Call("Node.Show", node, visible);
    }
    void SetNodeFigureRes(uint32_t node, int32_t figureId) override
    {
        m_journal->Call("Node.SetFigureRes", node, figureId);
    }
    void PlayNodeAction(uint32_t node, int32_t actionId, int32_t value, int32_t loop) override
    {
        m_journal->Call("Node.PlayAction", node, actionId, value, loop);
    }
    void PlayNodeFacialAction(uint32_t node, const char* name) override
    {
        m_journal->Call("Node.PlayFacialAction", node, name);
    }
    void AttachNodePart(uint32_t node, int32_t figureId, int32_t part, int32_t record) override
    {
        m_journal->Call("Node.AttachPart", node, figureId, part, record);
    }
    void DetachNodePart(uint32_t node, int32_t part) override
    {
        m_journal->Call("Node.DetachPart", node, part);
    }

private:
    TBenchJournal* m_journal;
};

// The own player: its id and name beside the bench's answers.
class TOwnPlayer : public TFakePlayerServices
{
public:
    explicit TOwnPlayer(std::vector<std::string>* journal) : TFakePlayerServices(journal) {}
    uint32_t GetID(int32_t player) override { return player == clientPlayer ? id : 0; }
    const char* GetName(int32_t player) override
    {
        return player == clientPlayer ? name.c_str() : "";
    }

    uint32_t id = 0;
    std::string name;
};

constexpr uint32_t UNIT = 9;

class SNpcSetRepresentTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        Fakes().players.reset();
        m_player.emplace(Journal().Sink());
        Fakes().represent.reset();
        m_nodes.emplace(&Journal());
    }

    void TearDown() override
    {
        m_nodes.reset();
        m_player.reset();
        TNpcSetFixture::TearDown();
    }

    // Templates 1 to 6 are the player templates (profession p, sex s: 2p + s + 1) with the
    // model resources 11 to 16; template 7 a normal NPC with resource 70. With `withRes` the
    // model tables too, whose normal face is "face_normal".
    void LoadDressTables(bool withRes)
    {
        std::vector<Cells> rows;
        for (int32_t t = 1; t <= 6; ++t)
            rows.push_back({{"npcta_type", "0"}, {"npcta_res", std::to_string(10 + t)}});
        rows.push_back({{"npcta_type", "1"}, {"npcta_res", "70"}});
        WriteNpcTemplates(rows);
        WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar", {{"npc_relax_interval", "3000"}});
        if (withRes)
        {
            TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}});
            TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
            TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                           {{"1", "hero"}});
            TWriteIniTable(
                "./settings/npc/res/common.ini", "Data",
                {{"CommonNormalFaceName", "face_normal"}, {"CommonFightFaceName", "face_fight"}});
            TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
            TWriteTabTable("./settings/npc/res/bodyef.txt", {"body_ef_pos"}, {{"0"}});
        }
        LoadTables();
    }

    // A player NPC of the template (profession (t - 1) / 2, figures 1, 1, 1, 1, 0, 0).
    int32_t MakePlayerNpc(int32_t templateId)
    {
        const int32_t index = Set().Create(templateId, 1, 0, 0, 0, 0, 0);
        EXPECT_GE(index, 0);
        return index;
    }

    // The own player 0 with its id, name and NPC.
    void MakeOwnPlayer(int32_t npcIndex)
    {
        m_player->clientPlayer = 0;
        m_player->validPlayers.insert(0);
        m_player->npc = npcIndex;
        m_player->id = 77;
        m_player->name = "Ann";
    }

    // The calls that dress the unit as a player wearing `res` with the part records.
    static std::vector<std::string> PlayerDress(int32_t res, const std::vector<int32_t>& records,
                                                const std::string& face = "face_normal")
    {
        const std::string unit = std::to_string(UNIT);
        std::vector<std::string> calls{"Node.SetFigureRes(" + unit + ", " + std::to_string(res) +
                                           ")",
                                       "Node.Show(" + unit + ", 0)"};
        for (size_t part = 0; part < records.size(); ++part)
        {
            calls.push_back("Node.DetachPart(" + unit + ", " + std::to_string(part) + ")");
            calls.push_back("Node.AttachPart(" + unit + ", " + std::to_string(res) + ", " +
                            std::to_string(part) + ", " + std::to_string(records[part]) + ")");
        }
        calls.push_back("Node.PlayFacialAction(" + unit + ", \"" + face + "\")");
        calls.push_back("Node.PlayAction(" + unit + ", 0, 1, -1)");
        return calls;
    }

    std::vector<std::string> NodeCalls() { return Journal().Matching("Node."); }

    std::optional<TNodeRecorder> m_nodes;
    std::optional<TOwnPlayer> m_player;
};

TEST_F(SNpcSetRepresentTest, ATemplateGivesItsModelWithEveryPartTakenOff)
{
    LoadDressTables(false);
    Set().SwitchRPByNpcTemplateID(UNIT, 7);
    EXPECT_EQ(NodeCalls(),
              (std::vector<std::string>{"Node.SetFigureRes(9, 70)", "Node.DetachPart(9, 0)",
                                        "Node.DetachPart(9, 1)", "Node.DetachPart(9, 2)",
                                        "Node.DetachPart(9, 3)", "Node.DetachPart(9, 4)",
                                        "Node.DetachPart(9, 5)", "Node.PlayAction(9, 0, 1, -1)"}));
    Journal().Clear();
    for (int32_t missing : {0, 8, -3})
        Set().SwitchRPByNpcTemplateID(UNIT, missing);
    EXPECT_TRUE(NodeCalls().empty());
}

TEST_F(SNpcSetRepresentTest, AProfessionDressesItsPlayerTemplateWithTheHeadAndFirstRecords)
{
    LoadDressTables(true);
    // Knights are template 1, archers 4 and warlocks 6: the sex of the profession picks one.
    const std::vector<std::pair<int32_t, int32_t>> profRes{{0, 11}, {1, 14}, {2, 16}};
    for (const auto& c : profRes)
    {
        Journal().Clear();
        Set().SwitchRPByProfAndHeadFigure(UNIT, c.first, 5);
        EXPECT_EQ(NodeCalls(), PlayerDress(c.second, {5, 1, 1, 1, 1, 1})) << c.first;
    }
    Journal().Clear();
    // Professions whose template has no row dress nothing.
    for (int32_t prof : {4, -1, -7})
        Set().SwitchRPByProfAndHeadFigure(UNIT, prof, 5);
    EXPECT_TRUE(NodeCalls().empty());
}

TEST_F(SNpcSetRepresentTest, WithoutTheModelTablesTheFaceIsEmpty)
{
    LoadDressTables(false);
    Set().SwitchRPByProfAndHeadFigure(UNIT, 0, 2);
    EXPECT_EQ(NodeCalls(), PlayerDress(11, {2, 1, 1, 1, 1, 1}, ""));
}

TEST_F(SNpcSetRepresentTest, TheOwnPlayerIsDressedByItsIdOrNameOnly)
{
    LoadDressTables(true);
    // Template 5: a warlock (profession 2), whose dress is template 6.
    const int32_t own = MakePlayerNpc(5);
    Journal().Clear();
    // No own player yet.
    Set().SwitchRPByPlayerID(UNIT, 77);
    Set().SwitchRPByPlayerName(UNIT, "Ann");
    EXPECT_TRUE(NodeCalls().empty());

    MakeOwnPlayer(own);
    Set().SwitchRPByPlayerID(UNIT, 78);
    Set().SwitchRPByPlayerID(UNIT, 0);
    Set().SwitchRPByPlayerName(UNIT, "Bob");
    Set().SwitchRPByPlayerName(UNIT, "");
    Set().SwitchRPByPlayerName(UNIT, nullptr);
    EXPECT_TRUE(NodeCalls().empty());

    const std::vector<std::string> dress = PlayerDress(16, {1, 1, 1, 1, 0, 0});
    Set().SwitchRPByPlayerID(UNIT, 77);
    EXPECT_EQ(NodeCalls(), dress);
    Journal().Clear();
    Set().SwitchRPByPlayerName(UNIT, "Ann");
    EXPECT_EQ(NodeCalls(), dress);

    // An own player whose NPC is gone dresses nothing.
    Journal().Clear();
    Set().Destroy(own);
    Set().SwitchRPByPlayerID(UNIT, 77);
    EXPECT_TRUE(NodeCalls().empty());
}

TEST_F(SNpcSetRepresentTest, LocalInfoDressesTheGivenNpcWhileTheOwnPlayerExists)
{
    LoadDressTables(true);
    const int32_t own = MakePlayerNpc(1);
    // Template 3: an archer (profession 1), whose dress is template 4.
    const int32_t other = MakePlayerNpc(3);
    Journal().Clear();
    Set().OnLocalInfoLoaded(Npc(other), UNIT);
    EXPECT_TRUE(NodeCalls().empty());

    MakeOwnPlayer(own);
    Set().OnLocalInfoLoaded(nullptr, UNIT);
    EXPECT_TRUE(NodeCalls().empty());
    Set().OnLocalInfoLoaded(Npc(other), UNIT);
    EXPECT_EQ(NodeCalls(), PlayerDress(14, {1, 1, 1, 1, 0, 0}));
}
} // namespace
