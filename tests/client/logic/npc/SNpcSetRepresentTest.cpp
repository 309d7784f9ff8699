#include "client/logic/npc/SNpcSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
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
// The part names of figuredesc.txt, parts 0 to 5.
const char* const PART_NAMES[] = {"body", "head", "weapon", "wing", "ride", "aura"};
// Records 1 to RECORDS of every part of the player figures.
constexpr int32_t RECORDS = 5;

class SNpcSetRepresentTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        Fakes().players.reset();
        m_player.emplace(Journal().Sink());
        // The bench's maps set the logic's graphics; these tests record theirs.
        SLogicEnv::Get().logicGraphic = &m_graphic;
    }

    void TearDown() override
    {
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        m_player.reset();
        TNpcSetFixture::TearDown();
    }

    // Templates 1 to 6 are the player templates (profession p, sex s: 2p + s + 1) with the
    // figures 11 to 16; template 7 a normal NPC with figure 17. Figure n's resource is "fign",
    // the standing action 0 is "idle". With `withRes` the model tables too: the normal face
    // "face_normal", the part names PART_NAMES and, for the player figures, records 1 to RECORDS
    // of every part, record r of part p of figure n naming "fign_<part p>r".
    void LoadDressTables(bool withRes)
    {
        std::vector<Cells> rows;
        for (int32_t t = 1; t <= 6; ++t)
            rows.push_back({{"npcta_type", "0"}, {"npcta_res", std::to_string(10 + t)}});
        rows.push_back({{"npcta_type", "1"}, {"npcta_res", "17"}});
        WriteNpcTemplates(rows);
        WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar", {{"npc_relax_interval", "3000"}});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
        std::vector<std::vector<std::string>> figures;
        for (int32_t n = 1; n <= 17; ++n)
            figures.push_back({std::to_string(n), "fig" + std::to_string(n)});
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       figures);
        if (withRes)
        {
            TWriteIniTable(
                "./settings/npc/res/common.ini", "Data",
                {{"CommonNormalFaceName", "face_normal"}, {"CommonFightFaceName", "face_fight"}});
            std::vector<std::vector<std::string>> parts;
            for (const char* part : PART_NAMES)
                parts.push_back({part});
            TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, parts);
            for (int32_t n = 11; n <= 16; ++n)
                WritePartFiles(n);
            TWriteTabTable("./settings/npc/res/bodyef.txt", {"body_ef_pos"}, {{"0"}});
        }
        LoadTables();
    }

    // The part files of figure `figure` (see LoadDressTables).
    static void WritePartFiles(int32_t figure)
    {
        const std::string res = "fig" + std::to_string(figure);
        for (const char* part : PART_NAMES)
        {
            std::vector<std::vector<std::string>> records;
            for (int32_t r = 1; r <= RECORDS; ++r)
                records.push_back({PartRes(figure, part, r), "", ""});
            TWriteTabTable("./settings/npc/res/" + res + "/" + part + ".txt",
                           {"figure_resname", "figure_afact", "figure_desc"}, records);
        }
    }

    static std::string PartRes(int32_t figure, const std::string& part, int32_t record)
    {
        return "fig" + std::to_string(figure) + "_" + part + std::to_string(record);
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

    static std::string Unit() { return std::to_string(UNIT); }
    static std::string SetRes(int32_t figure)
    {
        return "Graphic.SetAnimationRes(" + Unit() + ", \"fig" + std::to_string(figure) + "\")";
    }
    static std::string Detach(int32_t part)
    {
        return "Graphic.SceneNodeDetach(" + Unit() + ", \"" + PART_NAMES[part] + "\")";
    }
    // The standing action 0, looping, with value 1.
    static std::string Stand()
    {
        return "Graphic.PlaySceneNodeAction(" + Unit() + ", \"idle\", 1, 1, 2, 100, 0, 50)";
    }
    static std::string Face(const std::string& face)
    {
        return "Graphic.PlayFacialAction(" + Unit() + ", \"" + face + "\", 1, 1, 100)";
    }

    // The graphics calls that dress the unit as a player of figure `figure` wearing the part
    // records: the model, hidden, parts 0 to 3 taken off (parts 4 and 5 are never taken off)
    // and every record of 1 to RECORDS put on, the normal face, the standing action.
    static std::vector<std::string> PlayerDress(int32_t figure, const std::vector<int32_t>& records)
    {
        std::vector<std::string> calls{SetRes(figure),
                                       "Graphic.SetSceneNodeVisible(" + Unit() + ", 0, 0, 1250)"};
        for (size_t part = 0; part < records.size(); ++part)
        {
            if (part < 4)
                calls.push_back(Detach(static_cast<int32_t>(part)));
            if (records[part] >= 1 && records[part] <= RECORDS)
                calls.push_back("Graphic.SceneNodeAttach(" + Unit() + ", \"" + PART_NAMES[part] +
                                "\", \"" + PartRes(figure, PART_NAMES[part], records[part]) +
                                "\")");
        }
        calls.push_back(Face("face_normal"));
        calls.push_back(Stand());
        return calls;
    }

    std::vector<std::string> NodeCalls() { return Journal().Matching("Graphic."); }

    std::optional<TOwnPlayer> m_player;
    // The NPCs' models' units, and the graphics the bare nodes are dressed through.
    TNpcRepresentUnits m_units{&Journal()};
    TNpcRepresentGraphic m_graphic{&Journal()};
};

TEST_F(SNpcSetRepresentTest, ATemplateGivesItsModelWithEveryPartTakenOff)
{
    LoadDressTables(true);
    Set().SwitchRPByNpcTemplateID(UNIT, 7);
    // Parts 4 and 5 are never taken off a bare node.
    EXPECT_EQ(NodeCalls(), (std::vector<std::string>{SetRes(17), Detach(0), Detach(1), Detach(2),
                                                     Detach(3), Stand()}));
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
    // A head record past the figure's records puts no head on.
    Journal().Clear();
    Set().SwitchRPByProfAndHeadFigure(UNIT, 0, RECORDS + 1);
    EXPECT_EQ(NodeCalls(), PlayerDress(11, {RECORDS + 1, 1, 1, 1, 1, 1}));
    Journal().Clear();
    // Professions whose template has no row dress nothing.
    for (int32_t prof : {4, -1, -7})
        Set().SwitchRPByProfAndHeadFigure(UNIT, prof, 5);
    EXPECT_TRUE(NodeCalls().empty());
}

TEST_F(SNpcSetRepresentTest, WithoutTheModelTablesTheFaceIsEmptyAndNoPartIsTouched)
{
    LoadDressTables(false);
    Set().SwitchRPByProfAndHeadFigure(UNIT, 0, 2);
    EXPECT_EQ(NodeCalls(),
              (std::vector<std::string>{SetRes(11), "Graphic.SetSceneNodeVisible(9, 0, 0, 1250)",
                                        Face(""), Stand()}));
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

    // Its figures 1, 1, 1, 1, 0, 0: parts 4 and 5 wear no record.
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
