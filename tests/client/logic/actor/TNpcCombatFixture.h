#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcCombatEFHelper.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/services/INpcHeadServices.h"
#include "tests/client/logic/actor/TSctBuilder.h"
#include "tests/client/logic/combat/TSkillBench.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/support/TNoRepresentCameraServices.h"

// The head display's combat calls ("NpcHead.ShowBloodInfo(3, 40)").
class TCombatHead : public INpcHeadServices
{
public:
    explicit TCombatHead(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcHeadServices = this;
    }
    ~TCombatHead() override { SLogicEnv::Get().npcHeadServices = nullptr; }
    void OnNpcCommonUpdate(int32_t) override {}
    int32_t IsHideCandidate(int32_t) override { return 0; }
    void ShowBloodInfo(int32_t npcIndex, int32_t value) override
    {
        m_journal->Call("NpcHead.ShowBloodInfo", npcIndex, value);
    }
    void RefreshAfterCombatInfo(int32_t npcIndex) override
    {
        m_journal->Call("NpcHead.RefreshAfterCombatInfo", npcIndex);
    }

private:
    TBenchJournal* m_journal;
};

// The graphics calls of the combat display: the camera shake, the view angle
// the test sets and the UI effects ("Graphic.PlayUiEffectRotated(\"left\",
// 400, 300, 100, 100)") over a viewport of 800 x 600.
class TCombatGraphic : public TLogicGraphicRecorder
{
public:
    explicit TCombatGraphic(TBenchJournal* journal) : m_journal(journal) {}
    void GetViewportSize(int32_t* width, int32_t* height) override
    {
        *width = 800;
        *height = 600;
    }
    int32_t PlayUiEffectRotated(const char* name, int32_t x, int32_t y, int32_t angle,
                                int32_t scale) override
    {
        m_journal->Call("Graphic.PlayUiEffectRotated", name, x, y, angle, scale);
        return 1;
    }
    void ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c) override
    {
        m_journal->Call("Graphic.ShakeCamera", ms, a, b, c);
    }
    int32_t GetViewAngleToTarget(const SLogicVectorBase&, const SLogicVectorBase&) override
    {
        return viewAngle;
    }

    int32_t viewAngle = 0;

private:
    TBenchJournal* m_journal;
};

// The scene camera with the angles the test sets.
class TCombatCamera : public TNoRepresentCameraServices
{
public:
    TCombatCamera() { SLogicEnv::Get().representCameraServices = this; }
    ~TCombatCamera() override { SLogicEnv::Get().representCameraServices = nullptr; }
    void GetRot(int32_t* roll, int32_t* pitch, int32_t* yaw) override
    {
        *roll = 0;
        *pitch = cameraPitch;
        *yaw = cameraYaw;
    }

    int32_t cameraPitch = 0;
    int32_t cameraYaw = 0;
};

// The player control with the free-control answer the test sets.
class TCombatControl : public TFakePlayerCtrServices
{
public:
    explicit TCombatControl(TBenchJournal* journal) : TFakePlayerCtrServices(journal->Sink()) {}
    int32_t IsFreeControl() override { return freeControl; }

    int32_t freeControl = 1;
};

// The cut-scenes with the node roles the test names (represent id 900).
class TCombatMovies : public TFakeMovieSceneServices
{
public:
    explicit TCombatMovies(TBenchJournal* journal) : TFakeMovieSceneServices(journal->Sink()) {}
    int32_t FindNodeRole(const char* name) override { return name && nodeRole == name ? 900 : -1; }
    SNpc* FindNpcRole(const char* name) override
    {
        return name && npcRoleName == name ? npcRole : nullptr;
    }

    std::string nodeRole;
    // The NPC that plays role `npcRoleName`.
    std::string npcRoleName;
    SNpc* npcRole = nullptr;
};

// The skill bench with the combat display's fakes over the NPCs' real representations (a test
// that watches the models installs its own unit services): skill 1 a skill with a hurt effect,
// cast action 0 and an NPC damage percent, skill 2 a skill whose special flag asks for the screen
// fetch; a monster (the owner of the results) and a second monster (the receiver) in the map;
// the model tables with the hurt effects "left" and "right"; "SCombatInfoDesc" a declared script
// type.
class TNpcCombatFixture : public TSkillBench
{
protected:
    static constexpr int32_t SKILL = 1;
    static constexpr int32_t FETCH_SKILL = 2;

    void SetUp() override
    {
        TSkillBench::SetUp();
        // The NPC set's bench installed its own head recorder over this one.
        SLogicEnv::Get().npcHeadServices = &m_head;
        Fakes().control.reset();
        Fakes().control = std::make_unique<TCombatControl>(&Journal());
        Fakes().movie.reset();
        Fakes().movie = std::make_unique<TCombatMovies>(&Journal());
        SLogicEnv::Get().logicGraphic = &m_graphic;
        Script().DeclareTypes({"SCombatInfoDesc"});
    }

    void TearDown() override
    {
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        TSkillBench::TearDown();
    }

    // `extra` rows are skills 3, 4, ... of the table.
    void StartCombat(const std::vector<Cells>& extra = {})
    {
        // The model tables, for the own player's hurt effects of common.ini.
        // Animation 43 is the one of skill motion column 0; figure 1 ("hero") has it with two
        // damage keys.
        std::vector<std::vector<std::string>> names;
        for (int32_t id = 0; id < 44; ++id)
            names.push_back({"ani" + std::to_string(id)});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, names);
        TSct::Payload cast;
        cast.dmg = {{3, 4}, {8, 9}};
        std::filesystem::create_directories("settings/npc/motion");
        std::ofstream("settings/npc/motion/hero.sct", std::ios::binary | std::ios::trunc)
            << TSct::File(1, {TSct::Group(
                                 "body", {TSct::Animation("ani43", TSct::PayloadBytes(1, cast))})});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       {{"1", "hero"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data",
                       {{"HurtEFLName", "left"}, {"HurtEFRName", "right"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/res/bodyef.txt", {"body_ef_pos"}, {{"0"}});
        std::vector<Cells> skills{{{"skill_attr_hurt_ef_name", "burn"},
                                   {"skill_attr_castacion", "0"},
                                   {"skill_attr_npcdamage_percent", "50"}},
                                  {{"skill_special_flag", "4"}}};
        skills.insert(skills.end(), extra.begin(), extra.end());
        Start(skills);
        m_owner = Enter(WOLF, {1000, 1000, 0});
        m_receiver = Enter(WOLF, {1200, 1000, 0});
        ASSERT_EQ(List(m_owner).AddSkill(SKILL, 1), 1);
        Journal().Clear();
    }

    TCombatControl& Control() { return static_cast<TCombatControl&>(*Fakes().control); }
    TCombatMovies& Movies() { return static_cast<TCombatMovies&>(*Fakes().movie); }
    SNpcCombatEFHelper& Helper(int32_t npcIndex) { return *Npc(npcIndex)->GetCombatEFHelper(); }
    SNpcCombatEFHelper& Owner() { return Helper(m_owner); }
    uint32_t Serial(int32_t npcIndex) { return Npc(npcIndex)->GetSerial(); }
    static int32_t Lent() { return SNpcCombatEFServices::Get().GetLentCount(); }
    // The owner starts skill 1 as its current delayed skill; the ticket.
    uint32_t StartDelayedSkill() { return Owner().OnDlySkillOut(List(m_owner).FindSkill(SKILL)); }
    // A life result of skill 1 from the owner to the receiver: group, amount, elem.
    void Life(int32_t group, int32_t dot, int32_t elem = 0)
    {
        Owner().OnCombatInfoCome(group, Serial(m_receiver), 0, elem, 0, SKILL, dot);
    }
    // The lines of the combat info events, in order.
    std::vector<std::string> CombatInfos()
    {
        return Journal().Matching("OnRepresentEvent.OnCombatInfo");
    }
    static std::string Self(int32_t npcIndex) { return "SNpc#" + std::to_string(npcIndex); }

    TCombatHead m_head{&Journal()};
    TCombatGraphic m_graphic{&Journal()};
    TCombatCamera m_camera;
    int32_t m_owner = -1;
    int32_t m_receiver = -1;
};
