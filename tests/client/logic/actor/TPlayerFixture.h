#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/IClientCoreServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SPlayerSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/support/TNoPlayerServices.h"
#include "tests/client/logic/world/TWorldFakes.h"

// The NPC operations the own player drives, watched: the real NPC services
// answer, the action calls go to the journal.
class TPlayerNpcServices : public SNpcServices
{
public:
    explicit TPlayerNpcServices(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcServices = this;
    }
    ~TPlayerNpcServices() override { SLogicEnv::Get().npcServices = &SNpcServices::Get(); }
    void StopRun(int32_t npcIndex, int32_t flag) override
    {
        m_journal->Call("Npc.StopRun", npcIndex, flag);
    }
    void PlaySpecial(int32_t npcIndex, int32_t specialId, int32_t actionId) override
    {
        m_journal->Call("Npc.PlaySpecial", npcIndex, specialId, actionId);
    }
    void PosReact(int32_t npcIndex) override { m_journal->Call("Npc.PosReact", npcIndex); }

private:
    TBenchJournal* m_journal;
};

// The control module's calls of the own player and the map switch.
class TPlayerCtrRecorder : public TNoPlayerCtrServices
{
public:
    explicit TPlayerCtrRecorder(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().playerCtrServices = this;
    }
    ~TPlayerCtrRecorder() override { SLogicEnv::Get().playerCtrServices = nullptr; }
    void MarkEndEF() override { m_journal->Call("Ctr.MarkEndEF"); }
    void OnEnterMap(int32_t tiny, int32_t b) override
    {
        m_journal->Call("Ctr.OnEnterMap", tiny, b);
    }
    void StopAutoAct() override { m_journal->Call("Ctr.StopAutoAct"); }
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override
    {
        m_journal->Call("Ctr.SwitchMapMusic", name, a, b);
    }

private:
    TBenchJournal* m_journal;
};

// The core's game exit.
class TCoreExitRecorder : public IClientCoreServices
{
public:
    explicit TCoreExitRecorder(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().clientCoreServices = this;
    }
    ~TCoreExitRecorder() override { SLogicEnv::Get().clientCoreServices = nullptr; }
    void ExitGame(int32_t notice) override { m_journal->Call("Core.ExitGame", notice); }

private:
    TBenchJournal* m_journal;
};

// A bench test of the players' module: the player pool started, the module
// initialised as the player services (the bench's player fake dropped), NPC
// template 1 a player character and 2 a dialogue NPC, map 1 loadable, players
// and NPCs named in the journal by their pool index.
class TPlayerFixture : public TNpcSetFixture
{
protected:
    static constexpr uint32_t ROLE_ID = 5001;

    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        ASSERT_EQ(SPlayerSet::InitPool(), 1);
        Fakes().players.reset();
        Fakes().control.reset();
        m_npcs.emplace(&Journal());
        m_control.emplace(&Journal());
        m_core.emplace(&Journal());
        // The module reaches the scene camera directly, which the environment always holds: a
        // quiet one unless the test brings its own.
        if (SLogicEnv::Get().representCameraServices == nullptr)
            m_sceneCamera.emplace();
        Journal().SetIndexer("SPlayer", [](void* player)
                             { return static_cast<SPlayer*>(player)->GetIndex(); });
    }

    void TearDown() override
    {
        PlayerSet().UnInit();
        m_sceneCamera.reset();
        m_core.reset();
        m_control.reset();
        m_npcs.reset();
        SPlayerSet::UnInitPool();
        TNpcSetFixture::TearDown();
    }

    SPlayerSet& PlayerSet() { return Net().Modules().GetPlayerSet(); }

    // Tables, scripts and both modules started; the journal emptied.
    void Start(std::vector<Cells> extraTemplates = {})
    {
        std::vector<Cells> templates{{{"npcta_name", "hero"}, {"npcta_type", "0"}},
                                     {{"npcta_name", "smith"},
                                      {"npcta_type", "2"},
                                      {"npcta_radius", "300"},
                                      {"npcta_dlgstyle", "0"}}};
        for (const Cells& row : extraTemplates)
            templates.push_back(row);
        WriteNpcTemplates(templates);
        WriteTemplates({TMapRow{}, TMapRow{}});
        WriteGameFile("scripts/player/tvk_preload_c.lua",
                      "PlayerPreloaded = (PlayerPreloaded or 0) + 1\n");
        StartSet();
        ASSERT_EQ(PlayerSet().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&PlayerSet());
        // The module's methods that the scripts define are recorded in place of the module.
        Script().Record("G_PlayerSet");
        Journal().Clear();
    }

    // Message 4 for `id` and `name` with server time `time`.
    static std::string CreateMsg(uint32_t id, const std::string& name, uint32_t time = 1700000000)
    {
        return TBenchPacket(4)
            .U32(id)
            .Raw(std::string(33, '\x07'))
            .Text(name, 36)
            .U32(time)
            .Bytes();
    }

    // The own player made by message 4 (the journal emptied).
    SPlayer* MakePlayer(const std::string& name = "Ayla")
    {
        EXPECT_EQ(Net().Deliver(CreateMsg(ROLE_ID, name)), 1);
        Journal().Clear();
        return SGetClientPlayer();
    }

    // The own player's body of template 1 in map `map` at `pos`, bound to the player.
    SNpc* MakeBody(SPlayer* player, SLMap* map, SLogicVectorBase pos = {1000, 2000, 0})
    {
        // Without a map the body waits in its slot for a map switch.
        const int32_t index =
            map ? Set().CreateNpcInMap(1, 1, map->GetIndex(), pos, 1, 0, 0, 0, "", 0, 0, 0, 1)
                : Set().Create(1, 1, 0, 1, 0, 0, 1);
        EXPECT_GE(index, 0);
        SNpc* body = Npc(index);
        if (body == nullptr)
            return nullptr;
        body->SetPlayerIndex(player->GetIndex());
        body->SetKind(npc_type_player);
        body->SetPlayerRoleId(player->GetID());
        player->SetNpcIndex(index);
        // Loading its model left the body standing, and a standing NPC takes its wanted
        // direction back at once after a turn that is not kept; these tests look at the turns
        // themselves, from an action component without a kind.
        body->GetAction().Init(index);
        Journal().Clear();
        return body;
    }

    // An NPC of `templateId` in `map` at `pos`.
    SNpc* MakeNpc(int32_t templateId, SLMap* map, SLogicVectorBase pos = {1100, 2000, 0})
    {
        const int32_t index =
            Set().CreateNpcInMap(templateId, 1, map->GetIndex(), pos, 0, 0, 0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    static std::string Me() { return "SPlayer#0"; }

    std::optional<TPlayerNpcServices> m_npcs;
    std::optional<TPlayerCtrRecorder> m_control;
    std::optional<TCoreExitRecorder> m_core;
    std::optional<TFakeRepresentCameraServices> m_sceneCamera;
};
