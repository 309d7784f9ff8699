#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/combat/TStatusBench.h"
#include "tests/client/logic/support/TNoRepresentCameraServices.h"

namespace
{
using Lines = std::vector<std::string>;

// The models' units with their logic collision journalled too
// ("Unit.SetLogicCollision(5, 3, 3)").
class TResUnits : public TNpcRepresentUnits
{
public:
    explicit TResUnits(TBenchJournal* journal) : TNpcRepresentUnits(journal), m_journal(journal) {}
    void SetLogicCollision(int32_t unit, int32_t a, int32_t b) override
    {
        m_journal->Call("Unit.SetLogicCollision", unit, a, b);
    }

private:
    TBenchJournal* m_journal;
};

// The cut-scenes with the figure notice journalled ("Movie.OnNpcFigureChged(3, 0, 5)").
class TResMovies : public TFakeMovieSceneServices
{
public:
    explicit TResMovies(TBenchJournal* journal)
        : TFakeMovieSceneServices(journal->Sink()), m_journal(journal)
    {
    }
    void OnNpcFigureChged(int32_t npcIndex, int32_t slot, int32_t value) override
    {
        m_journal->Call("Movie.OnNpcFigureChged", npcIndex, slot, value);
    }

private:
    TBenchJournal* m_journal;
};

// The scene camera's aim journalled ("Camera.Target(103, 0)").
class TResCamera : public TNoRepresentCameraServices
{
public:
    explicit TResCamera(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representCameraServices = this;
    }
    ~TResCamera() override { SLogicEnv::Get().representCameraServices = nullptr; }
    void Target(int32_t unit, int32_t ms) override { m_journal->Call("Camera.Target", unit, ms); }

private:
    TBenchJournal* m_journal;
};

// Templates: 1 normal (figure 1, flag word 0), 2 player (figure 2, flag word 4), 3 normal
// (figure 3, flag word 0x184), 4 a boss of figure 1, 5 normal with its own flag word 2, figure
// 1 and an extra height of 30, 6 normal (figure 3). Figures are 100 high; body effect 1
// "spark", 2 "flash".
class SNpcResHooksTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        Fakes().movie.reset();
        Fakes().movie = std::make_unique<TResMovies>(&Journal());
        WriteNpcTemplates({{{"npcta_type", "1"}, {"npcta_res", "1"}},
                           {{"npcta_type", "0"}, {"npcta_res", "2"}},
                           {{"npcta_type", "1"}, {"npcta_res", "3"}},
                           {{"npcta_type", "1"}, {"npcta_res", "1"}, {"npcta_function", "256"}},
                           {{"npcta_type", "1"},
                            {"npcta_res", "1"},
                            {"npcta_force_use_figureflag", "1"},
                            {"npcta_figure_flag", "2"},
                            {"npcta_extend_h", "30"}},
                           {{"npcta_type", "1"}, {"npcta_res", "3"}}});
        TWriteTabTable(
            "./settings/npc/npcfigures.txt",
            {"npc_figure_id", "npc_figure_res", "npc_figure_flag", "npc_figure_r", "npc_figure_h"},
            {{"1", "hero", "0", "20", "100"},
             {"2", "body", "4", "20", "100"},
             {"3", "ghost", "388", "20", "100"}});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonNormalFaceName", "f"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        // Figure 2's part 0 has records 1 to 7, "body_1" to "body_7".
        std::vector<std::vector<std::string>> bodies;
        for (int32_t record = 1; record <= 7; ++record)
            bodies.push_back({"body_" + std::to_string(record), "A", ""});
        TWriteTabTable("./settings/npc/res/body/body.txt",
                       {"figure_resname", "figure_afact", "figure_desc"}, bodies);
        TWriteTabTable("./settings/npc/res/bodyef.txt",
                       {"body_ef_pos", "body_ef_type", "body_ef_resname"},
                       {{"0", "0", "spark"}, {"2", "0", "flash"}});
        TMapRow fights;
        fights.type = 3;
        fights.width = 2 * SLMap::CELL_SIZE;
        fights.height = 2 * SLMap::CELL_SIZE;
        WriteTemplates({fights});
        StartSet();
        m_map = Maps().LoadMap(1)->GetIndex();
    }

    SNpc* Enter(int32_t templateId, int32_t withModel = 0)
    {
        const int32_t index = Set().CreateNpcInMap(templateId, 1, m_map, {1000, 2000, 0}, 0, 0, 0,
                                                   0, "", 0, 0, 0, withModel);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    // The journal's lines that start with one of the prefixes, in order; the journal is emptied.
    Lines Take(const std::vector<std::string>& prefixes)
    {
        Lines lines;
        for (const std::string& line : Journal().Take())
        {
            for (const std::string& prefix : prefixes)
            {
                if (line.compare(0, prefix.size(), prefix) == 0)
                {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }
    static std::string I(const SNpc* npc) { return std::to_string(npc->GetPoolIndex()); }
    // The handles of the NPC's main and second model units.
    static std::string Main(const SNpc* npc)
    {
        return std::to_string(npc->GetRepresent().GetMainUnit());
    }
    static std::string Second(const SNpc* npc)
    {
        return std::to_string(npc->GetRepresent().GetSecondUnit());
    }
    // The line of the main unit's creation for an NPC of that pick flag, the creation reported
    // unless the load flags say otherwise.
    static std::string Created(const SNpc* npc, int32_t pick = 0, int32_t report = 1)
    {
        return "Unit.MeshCreate(" + Main(npc) + ", " + std::to_string(pick) + ", 1, " + I(npc) +
               ", " + std::to_string(report) + ")";
    }

    // The models' units for the test's whole life; the camera for the own player's aims.
    TResUnits m_units{&Journal()};
    TResCamera m_camera{&Journal()};
    int32_t m_map = -1;
};

TEST(SNpcResLoadFlags, FollowTheWordTheOwnPlayerAndTheResourceFlag)
{
    struct Case
    {
        uint32_t word;
        int32_t own;
        int32_t flag;
        uint32_t flags;
    };
    const Case cases[] = {
        {0x000, 0, 1, 0x60}, // both fades, nothing else
        {0x004, 1, 0, 0xEF}, // the own player's shadow, its own bits, no creation option
        {0x184, 0, 1, 0x02}, // both fades kept off, the shadow
        {0x002, 0, 1, 0x60}, // bit 1 is the model's option, not a load flag
        {0x004, 0, 1, 0x62}, // another NPC's shadow
        {0x080, 0, 0, 0xA0}, // no fade in, no creation option
    };
    for (const Case& c : cases)
        EXPECT_EQ(SNpc::CalcResLoadFlags(c.word, c.own, c.flag), c.flags)
            << "word " << c.word << " own " << c.own << " flag " << c.flag;
}

TEST_F(SNpcResHooksTest, AResourceChangeRemakesThePlacedScaledModel)
{
    SNpc* ghost = Enter(3, 1);
    ghost->Turn(16384, SNpc::ROT_CHG_NULL, 1, 1, 0);
    ghost->EnableHeadInfo(1);
    Journal().Clear();
    ghost->OnResChged(7, 1);
    const std::string main = Main(ghost);
    const std::string second = Second(ghost);
    // The old model goes, the new one of figure 3 is made with its shadow, then placed at the
    // NPC, turned to its facing, scaled and given the map's collision.
    EXPECT_EQ(Take({"OnRepresentEvent", "Unit.Destory", "Unit.MeshCreate", "Unit.ResetRes",
                    "Unit.SetShadow", "Unit.SetPosition", "Unit.SetBodyRotation", "Unit.SetScale",
                    "Unit.SetLogicCollision", "Unit.Attach", "Camera"}),
              (Lines{"OnRepresentEvent.RmvHeadInfo(" + Self(ghost) + ")",
                     "OnRepresentEvent.OnNpcRPDestroy(" + Self(ghost) + ")",
                     "Unit.Destory(" + main + ")", "Unit.Destory(" + second + ")", Created(ghost),
                     "Unit.ResetRes(" + main + ", 2, \"ghost\")", "Unit.SetShadow(" + main + ", 2)",
                     // The new model's own turn to 0, then the NPC's facing.
                     "Unit.SetBodyRotation(" + main + ", 2, 0, 0, 0, 2)",
                     "Unit.SetPosition(" + main + ", 1000, 2000, 0)",
                     "Unit.SetBodyRotation(" + main + ", 2, 16384, 0, 0, 2)",
                     "Unit.SetScale(" + second + ", 1000, 100, 100000)",
                     "Unit.SetScale(" + main + ", 1000, 100, 100000)",
                     "Unit.SetLogicCollision(" + main + ", 3, 3)",
                     "Unit.SetLogicCollision(" + second + ", 3, 3)"}));
    const SNpcRepresent& rp = ghost->GetRepresent();
    EXPECT_EQ(rp.IsValid(), 1);
    EXPECT_EQ(rp.GetRes(), 3);
    EXPECT_EQ(rp.GetFlags(), SNpcRepresent::FLAG_SHADOW);
    EXPECT_EQ(rp.GetPickFlag(), 0);
    EXPECT_EQ(rp.GetStoredPos().x, 1000);
    EXPECT_EQ(rp.GetStoredPos().y, 2000);
    EXPECT_EQ(rp.GetDirection(), 16384);
    // The figure's word replaces the head bit.
    EXPECT_EQ(ghost->GetRPFlag(), 0x184u);
    EXPECT_EQ(ghost->NeedHeadInfo(), 0u);
    EXPECT_EQ(ghost->IsHeadShown(), 0u);
    EXPECT_EQ(ghost->GetDirtyFlags() & (SNpc::DIRTY_ATTRS | SNpc::DIRTY_LIFE | SNpc::DIRTY_MANA),
              SNpc::DIRTY_ATTRS | SNpc::DIRTY_LIFE | SNpc::DIRTY_MANA);
    EXPECT_NE(ghost->GetBloodShowTime(), 0u);
}

TEST_F(SNpcResHooksTest, TheFadeBitsSurviveAResourceChangeAndTheOthersFollowTheFigure)
{
    SNpc* wolf = Enter(1, 1);
    wolf->EnableHeadInfo(1);
    wolf->EnableChgResFaidin(0);
    ASSERT_EQ(wolf->GetRPFlag(), SNpc::RP_HEAD_INFO | SNpc::RP_NO_FADE_IN);
    EXPECT_EQ(wolf->NeedHeadInfo(), 1u);
    wolf->OnResChged(0, 1);
    EXPECT_EQ(wolf->GetRPFlag(), SNpc::RP_NO_FADE_IN);
    // The new model fades out when it goes but does not fade in.
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate"), (Lines{Created(wolf)}));
    EXPECT_TRUE(Journal().Matching("Unit.SetFade(" + Main(wolf) + ", 1,").empty());
    EXPECT_EQ(wolf->GetRepresent().GetRes(), 1);
    EXPECT_EQ(wolf->GetRepresent().GetFlags(), SNpcRepresent::FLAG_FADE_OUT);
    Journal().Clear();
    // A template that forces its word: option bit 1 goes to the model.
    wolf->ChgTemplateId(5);
    EXPECT_EQ(wolf->GetTemplateId(), 5);
    EXPECT_TRUE(Journal().Matching("Unit.MeshCreate").empty()); // the same resource 1
    wolf->OnResChged(0, 1);
    EXPECT_EQ(wolf->GetRPFlag(), SNpc::RP_NO_FADE_IN | SNpc::RP_LOAD_OPTION);
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate"), (Lines{Created(wolf, 1)}));
    EXPECT_EQ(wolf->GetRepresent().GetPickFlag(), 1);
    EXPECT_EQ(wolf->GetRepresent().GetFlags(), SNpcRepresent::FLAG_FADE_OUT);
}

TEST_F(SNpcResHooksTest, ANewNpcWithAModelIsLoadedThenItsHeadHidden)
{
    const int32_t index =
        Set().CreateNpcInMap(3, 1, m_map, {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
    ASSERT_GE(index, 0);
    SNpc* ghost = Npc(index);
    const Lines events = Take({"OnRepresentEvent", "Unit.MeshCreate"});
    const Lines expected{"OnRepresentEvent.RmvHeadInfo(" + Self(ghost) + ")",
                         "OnRepresentEvent.OnNpcRPDestroy(" + Self(ghost) + ")", Created(ghost),
                         "OnRepresentEvent.MinistunLStateChged(" + Self(ghost) + ")",
                         "OnRepresentEvent.OnNpcRPCreate(" + Self(ghost) + ")"};
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(Lines(events.begin(), events.begin() + expected.size()), expected);
    EXPECT_EQ(ghost->GetSyncState(3), 3u);
    EXPECT_EQ(ghost->GetRepresent().GetRes(), 3);
    EXPECT_EQ(ghost->GetRepresent().GetFlags(), SNpcRepresent::FLAG_SHADOW);
    EXPECT_EQ(ghost->IsHeadShown(), 0u);
    // Without a model nothing is loaded.
    Enter(3, 0);
    const int32_t bare =
        Set().CreateNpcInMap(3, 1, m_map, {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 0);
    ASSERT_GE(bare, 0);
    EXPECT_TRUE(Journal().Matching("Unit.MeshCreate").empty());
    EXPECT_EQ(Npc(bare)->GetSyncState(3), 0u);
    EXPECT_EQ(Npc(bare)->GetRepresent().IsValid(), 0);
}

TEST_F(SNpcResHooksTest, ResourceAndTemplateChangesReloadOnlyWhenTheIdDiffers)
{
    SNpc* wolf = Enter(1, 1);
    const SNpcRepresent& rp = wolf->GetRepresent();
    wolf->ChgRes(1);
    EXPECT_TRUE(Journal().Matching("Unit.MeshCreate").empty());
    wolf->ChgRes(3);
    EXPECT_EQ(wolf->GetSyncState(3), 3u);
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate"), (Lines{Created(wolf)}));
    EXPECT_EQ(rp.GetRes(), 3);
    EXPECT_EQ(rp.GetFlags(), SNpcRepresent::FLAG_SHADOW);
    Journal().Clear();
    // A template without a row changes nothing.
    wolf->ChgTemplateId(99);
    EXPECT_EQ(wolf->GetTemplateId(), 1);
    EXPECT_TRUE(Journal().Lines().empty());
    wolf->ChgTemplateId(6); // resource 3 already
    EXPECT_EQ(wolf->GetTemplateId(), 6);
    EXPECT_TRUE(Journal().Matching("Unit.MeshCreate").empty());
    wolf->ChgTemplateId(1);
    EXPECT_EQ(wolf->GetSyncState(3), 1u);
    // The fade bits that figure 3 set stay with the NPC: no fades from now on.
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate"), (Lines{Created(wolf)}));
    EXPECT_EQ(rp.GetRes(), 1);
    EXPECT_EQ(rp.GetFlags(), 0u);
    Journal().Clear();
    // The server's change of state 3 reloads too.
    wolf->SetSyncState(3, 2);
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate"), (Lines{Created(wolf)}));
    EXPECT_EQ(rp.GetRes(), 2);
    EXPECT_EQ(rp.GetFlags(), SNpcRepresent::FLAG_SHADOW);
}

TEST_F(SNpcResHooksTest, AResourceChangeStandsALiveNpcAndLeavesACombatDeadOneAsItIs)
{
    SNpc* wolf = Enter(1, 1);
    SNpc* hunter = Enter(6, 1);
    // A wait for the AI holds until something else starts.
    wolf->GetActionPart().StartWait(1000, 2000, 0, 50);
    ASSERT_EQ(wolf->GetDoing(), INpcAction::KIND_WAIT);
    wolf->ChgRes(3);
    EXPECT_EQ(wolf->GetDoing(), INpcAction::KIND_STAND);
    // A killing hit leaves the NPC combat-dead: the next change leaves its action alone.
    wolf->SetLifeUpLimit(0, 100);
    wolf->SetLife(40);
    wolf->OnDamaged(hunter->GetPoolIndex(), 40, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(wolf->IsDead(), 1u);
    wolf->GetActionPart().StartWait(1000, 2000, 0, 50);
    ASSERT_EQ(wolf->GetDoing(), INpcAction::KIND_WAIT);
    Journal().Clear();
    wolf->ChgRes(1);
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate").size(), 1u);
    EXPECT_EQ(wolf->GetRepresent().GetRes(), 1);
    EXPECT_EQ(wolf->GetDoing(), INpcAction::KIND_WAIT);
}

TEST_F(SNpcResHooksTest, TheOwnPlayersModelMakesTheUiModelAndAimsTheCamera)
{
    SNpc* hero = Enter(2, 1);
    MakeOwn(hero);
    Journal().Clear();
    hero->OnResChged(0, 0);
    const std::string main = Main(hero);
    SNpc* model = Set().GetModelNpc(0);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model, hero);
    EXPECT_EQ(model->GetTemplateId(), 2);
    // The own player's load: both fades, its own shadow and bits, no creation report.
    EXPECT_EQ(Journal().Matching("Unit.MeshCreate(" + main + ","), (Lines{Created(hero, 0, 0)}));
    EXPECT_EQ(hero->GetRepresent().GetRes(), 2);
    EXPECT_EQ(hero->GetRepresent().GetFlags(), 0xEFu);
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.CreateModel"),
              (Lines{"OnRepresentEvent.CreateModel(" + Self(model) + ")"}));
    // The four figures of a player are taken off and put on again, the scripts told of all but
    // slot 2; then the fight state and the camera. The new model wears no part yet, so only
    // putting on reaches it: part 0 (the one with a name) gets its record 1.
    EXPECT_EQ(Journal().Matching("Unit.Dettach(" + main + ","), Lines{});
    EXPECT_EQ(Journal().Matching("Unit.Attach(" + main + ","),
              (Lines{"Unit.Attach(" + main + ", \"body\", \"body_1\")"}));
    for (int32_t part = 0; part < SNpcRepresent::PART_COUNT; ++part)
        EXPECT_EQ(hero->GetRepresent().GetFigurePart(part), 1) << part;
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.SelfRPChged").size(), 6u);
    EXPECT_EQ(Take({"OnFightChged", "Camera"}),
              (Lines{"OnFightChged",
                     "Camera.Target(" + std::to_string(hero->GetRepresent().GetRPID()) + ", 0)"}));
    EXPECT_EQ(model->GetFigure(0), 1u);
    EXPECT_EQ(model->GetRepresent().GetFigurePart(0), 1);
    // While a cut-scene plays the camera stays.
    static_cast<TResMovies&>(*Fakes().movie).playing = 1;
    hero->OnResChged(0, 1);
    EXPECT_TRUE(Journal().Matching("Camera").empty());
}

TEST_F(SNpcResHooksTest, TheOwnPlayersFigureMirrorsToTheUiModelAndTellsTheScripts)
{
    SNpc* hero = Enter(2, 1);
    MakeOwn(hero);
    Set().InitModel(0, 2);
    SNpc* model = Set().GetModelNpc(0);
    ASSERT_NE(model, nullptr);
    Journal().Clear();

    // Part 2 has no name: the models keep the record without a part to put on.
    hero->ChgFigure(2, 5);
    EXPECT_EQ(hero->GetFigure(2), 5u);
    EXPECT_EQ(model->GetFigure(2), 5u);
    EXPECT_EQ(hero->GetRepresent().GetFigurePart(2), 5);
    EXPECT_EQ(model->GetRepresent().GetFigurePart(2), 5);
    EXPECT_EQ(Take({"Unit.Attach", "Unit.Dettach", "OnRepresentEvent", "Movie"}), Lines{});
    static_cast<TResMovies&>(*Fakes().movie).playing = 1;
    hero->ChgFigure(0, 7);
    EXPECT_EQ(
        Take({"Unit.Attach", "Unit.Dettach", "OnRepresentEvent", "Movie"}),
        (Lines{"Unit.Dettach(" + Main(hero) + ", \"body\")",
               "Unit.Attach(" + Main(hero) + ", \"body\", \"body_7\")",
               "Unit.Dettach(" + Main(model) + ", \"body\")",
               "Unit.Attach(" + Main(model) + ", \"body\", \"body_7\")",
               "Movie.OnNpcFigureChged(" + I(hero) + ", 0, 7)", "OnRepresentEvent.SelfRPChged()"}));
    EXPECT_EQ(hero->GetRepresent().GetFigurePart(0), 7);
    EXPECT_EQ(model->GetRepresent().GetFigurePart(0), 7);
    // The same value, and slots outside 0..3, change nothing.
    hero->ChgFigure(0, 7);
    hero->ChgFigure(4, 7);
    hero->ChgFigure(-1, 7);
    EXPECT_TRUE(Journal().Lines().empty());
    EXPECT_EQ(hero->GetFigure(4), 0u);
}

TEST_F(SNpcResHooksTest, AnotherNpcsFigureTouchesOnlyItsOwnModel)
{
    SNpc* wolf = Enter(1, 1);
    SNpc* hero = Enter(2, 1);
    MakeOwn(hero);
    Set().InitModel(0, 2);
    SNpc* model = Set().GetModelNpc(0);
    ASSERT_NE(model, nullptr);
    Journal().Clear();
    static_cast<TResMovies&>(*Fakes().movie).playing = 1;
    wolf->ClientChgFigure(1, 4);
    EXPECT_EQ(wolf->GetRepresent().GetFigurePart(1), 4);
    EXPECT_EQ(model->GetRepresent().GetFigurePart(1), 1);
    EXPECT_EQ(Take({"OnRepresentEvent", "Movie"}), Lines{});
    // Through the NPC module's services as well.
    SNpcServices services;
    services.ChgFigure(wolf->GetPoolIndex(), 3, 9);
    EXPECT_EQ(services.GetFigure(wolf->GetPoolIndex(), 3), 9);
    EXPECT_EQ(services.GetFigure(wolf->GetPoolIndex(), 4), 0);
    EXPECT_EQ(wolf->GetRepresent().GetFigurePart(3), 9);
    wolf->ResetFigure(1);
    EXPECT_EQ(wolf->GetFigure(1), 1u);
    wolf->ResetAllFigures();
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(wolf->GetFigure(slot), 1u) << slot;
        EXPECT_EQ(wolf->GetRepresent().GetFigurePart(slot), 1) << slot;
    }
    // A combat copy takes the source's four figures.
    SNpc* copy = Enter(1, 1);
    copy->CombatCpyFrom(wolf);
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(copy->GetFigure(slot), 1u) << slot;
        EXPECT_EQ(copy->GetRepresent().GetFigurePart(slot), 1) << slot;
    }
}

TEST_F(SNpcResHooksTest, ClientLoadAndReleaseOfTheResource)
{
    SNpc* wolf = Enter(1, 0);
    ASSERT_EQ(wolf->GetSyncState(3), 0u);
    const std::string main = Main(wolf);
    const std::string second = Second(wolf);
    const Lines prefixes{"Unit.MeshCreate", "Unit.ForceReleaseRes", "Unit.Destory"};
    wolf->ClientLoadRes();
    EXPECT_EQ(wolf->GetSyncState(3), 1u);
    EXPECT_EQ(Take(prefixes), (Lines{Created(wolf), "Unit.ForceReleaseRes(" + main + ", 1)",
                                     "Unit.ForceReleaseRes(" + second + ", 1)"}));
    EXPECT_EQ(wolf->GetRepresent().GetRes(), 1);
    EXPECT_EQ(wolf->GetRepresent().GetFlags(),
              SNpcRepresent::FLAG_FADE_OUT | SNpcRepresent::FLAG_FADE_IN);
    // Loaded already: only the release.
    wolf->ClientLoadRes();
    EXPECT_EQ(Take(prefixes), (Lines{"Unit.ForceReleaseRes(" + main + ", 1)",
                                     "Unit.ForceReleaseRes(" + second + ", 1)"}));
    // The release, then resource 0: the model is taken off and none is made.
    wolf->ClientReleaseRes();
    EXPECT_EQ(wolf->GetSyncState(3), 0u);
    EXPECT_EQ(
        Take(prefixes),
        (Lines{"Unit.ForceReleaseRes(" + main + ", 1)", "Unit.ForceReleaseRes(" + second + ", 1)",
               "Unit.Destory(" + main + ")", "Unit.Destory(" + second + ")"}));
    EXPECT_EQ(wolf->GetRepresent().IsValid(), 0);
    EXPECT_EQ(wolf->GetRepresent().GetRes(), 0);
    wolf->ClientReleaseRes();
    EXPECT_EQ(Take(prefixes), (Lines{"Unit.ForceReleaseRes(" + main + ", 1)",
                                     "Unit.ForceReleaseRes(" + second + ", 1)"}));
}

TEST_F(SNpcResHooksTest, RemovingTheHeadClearsTheBossAndEveryDirtyFlag)
{
    MakeOwn(Enter(2));
    SNpc* boss = Enter(4, 1);
    boss->HideHeadInfo();
    boss->ShowHeadInfo();
    ASSERT_EQ(Set().GetBossSerial(), boss->GetSerial());
    ASSERT_EQ(boss->IsHeadShown(), 1u);
    boss->OnMinistunLStateChged();
    ASSERT_NE(boss->GetDirtyFlags() & 0x70u, 0u);
    Journal().Clear();
    boss->RmvHeadInfo();
    EXPECT_EQ(Set().GetBossSerial(), 0u);
    EXPECT_EQ(boss->IsHeadShown(), 0u);
    EXPECT_EQ(boss->GetDirtyFlags(), 0u);
    EXPECT_EQ(Journal().Matching("OnRepresentEvent"),
              (Lines{"OnRepresentEvent.SwitchBoss(nil)",
                     "OnRepresentEvent.RmvHeadInfo(" + Self(boss) + ")"}));
    Journal().Clear();
    // The head hidden already: hiding raises nothing; the refresh of a hidden action hides.
    boss->HideHeadInfo();
    boss->EnableHeadInfo(1);
    boss->SetHideAction(1);
    boss->RefreshHeadInfo();
    EXPECT_EQ(Journal().Matching("OnRepresentEvent"), Lines{});
    boss->SetHideAction(0);
    boss->RefreshHeadInfo();
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.ShowHeadInfo"),
              (Lines{"OnRepresentEvent.ShowHeadInfo(" + Self(boss) + ")"}));
}

TEST_F(SNpcResHooksTest, EffectsNeedTheirRowAndAimAtTheTargetsModel)
{
    SNpc* wolf = Enter(1, 1);
    SNpc* ghost = Enter(3, 1);
    const std::string main = Main(wolf);
    const std::string aim = std::to_string(ghost->GetRepresent().GetRPID());
    // At once: the row's effect played once at its position 2; else its name cast on the model
    // half the NPC's height up. Figures 100 high scale effects to 58 percent.
    wolf->CastEF(2, 0, ghost, 1);
    wolf->CastEF(2, 0, ghost, 0);
    wolf->CastEF(1, 0, nullptr, 0);
    wolf->CastEF(3, 0, ghost, 1);
    wolf->CastEF(0, 0, ghost, 0);
    EXPECT_EQ(Take({"Unit.PlayAttachedEF", "Unit.PlayOneTimeEffect"}),
              (Lines{"Unit.PlayAttachedEF(" + main + ", 2, \"flash\", 1, " + aim +
                         ", (0, 0, 0), 58, 30, 0, 1, 1, -1)",
                     "Unit.PlayAttachedEF(" + main + ", 3, \"flash\", 1, " + aim +
                         ", (-1, -1, 50), 58, 30, 0, 1, 1, -1)",
                     "Unit.PlayAttachedEF(" + main +
                         ", 3, \"spark\", 1, -1, (-1, -1, 50), 58, 30, 0, 1, 1, -1)"}));
}

// A status added by one NPC to another.
class SNpcAddStatusToTest : public TStatusBench
{
};

TEST_F(SNpcAddStatusToTest, TheCasterIsThisNpcAndNilAddsNothing)
{
    StartStatuses({{}});
    const int32_t caster = Enter(WOLF, {2000, 2000, 0});
    const int32_t target = Enter(WOLF, {2100, 2000, 0});
    SNpc* npc = Npc(caster);
    EXPECT_EQ(npc->AddStatusTo(nullptr, 1, 0, 0, 0, 0, 0), 0u);
    EXPECT_EQ(npc->AddStatusTo(Npc(target), 99, 0, 0, 0, 0, 0), 0u);
    const uint32_t id = npc->AddStatusTo(Npc(target), 1, 4, 5, 6, 7, 8);
    ASSERT_NE(id, 0u);
    SStatus* status = Npc(target)->GetStatusList().FindStatusByTpltID(1);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetID(), id);
    EXPECT_EQ(status->GetLauncher(), npc);
    EXPECT_EQ(status->GetIntVal(0), 6);
    EXPECT_EQ(status->GetIntVal(1), 7);
    EXPECT_EQ(status->GetIntVal(2), 8);
    EXPECT_EQ(status->GetIntVal(3), 0);
    EXPECT_EQ(Npc(caster)->GetStatusList().IsHaveStatusByTemplateID(1), 0);
}
} // namespace
