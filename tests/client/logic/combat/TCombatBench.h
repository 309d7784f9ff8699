#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/support/TNoRepresentCameraServices.h"
#include "tests/client/logic/world/TObjFakes.h"
#include "tests/client/logic/world/TWorldFakes.h"

// The NPC operations a combat unit asks for that the NPC records do not
// carry yet, over the NPC module's own services: turns, placements and
// revivals go to the journal ("Npc.Revive(3, 1)"); GetDoing answers what the
// test sets (0 by default).
class TCombatNpcServices : public SNpcServices
{
public:
    explicit TCombatNpcServices(TBenchJournal* journal) : m_journal(journal) {}
    void PlaceAt(int32_t npcIndex, const SLogicVectorBase& pos, int32_t moveFlag, int32_t speedKind,
                 int32_t withHooks) override
    {
        m_journal->Call("Npc.PlaceAt", npcIndex, pos, moveFlag, speedKind, withHooks);
        SNpcServices::PlaceAt(npcIndex, pos, moveFlag, speedKind, withHooks);
    }
    void Turn(int32_t npcIndex, int32_t direction, int32_t mode, int32_t now, int32_t keep,
              int32_t c) override
    {
        m_journal->Call("Npc.Turn", npcIndex, direction, mode, now, keep, c);
    }
    void TurnTo(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t c) override
    {
        m_journal->Call("Npc.TurnTo", npcIndex, pos, mode, c);
    }
    void Revive(int32_t npcIndex, int32_t silent) override
    {
        m_journal->Call("Npc.Revive", npcIndex, silent);
    }
    int32_t GetDoing(int32_t npcIndex) override
    {
        auto found = doing.find(npcIndex);
        return found == doing.end() ? 0 : found->second;
    }

    std::map<int32_t, int32_t> doing;

private:
    TBenchJournal* m_journal;
};

// The audio system of the combat: stops and pauses go to the journal.
class TCombatAudio : public TFakeAudioSystem
{
public:
    explicit TCombatAudio(std::vector<std::string>* journal)
        : TFakeAudioSystem(journal), m_journal(journal)
    {
    }
    void StopAllSound() override { m_journal->push_back("StopAllSound"); }
    void PauseAllSound(int32_t pause) override
    {
        m_journal->push_back("PauseAllSound " + std::to_string(pause));
    }

private:
    std::vector<std::string>* m_journal;
};

// The graphics calls of the combat, in the journal; the view is 800 x 600.
class TCombatGraphic : public TAudioGraphic
{
public:
    explicit TCombatGraphic(std::vector<std::string>* journal) : m_journal(journal) {}
    void GetViewportSize(int32_t* width, int32_t* height) override
    {
        *width = 800;
        *height = 600;
    }
    int32_t PlayUiEffect(const char* name, int32_t x, int32_t y, int32_t scale) override
    {
        m_journal->push_back(std::string("PlayUiEffect ") + name + " " + std::to_string(x) + " " +
                             std::to_string(y) + " " + std::to_string(scale));
        return 1;
    }
    void ClearAttackBillboard() override { m_journal->push_back("ClearAttackBillboard"); }
    void GoOnScene() override { m_journal->push_back("GoOnScene"); }
    void GoOnMoveCamera() override { m_journal->push_back("GoOnMoveCamera"); }

private:
    std::vector<std::string>* m_journal;
};

class TCombatCamera : public TNoRepresentCameraServices
{
public:
    explicit TCombatCamera(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representCameraServices = this;
    }
    ~TCombatCamera() override { SLogicEnv::Get().representCameraServices = nullptr; }
    void StopEffect() override { m_journal->push_back("Camera.StopEffect"); }

private:
    std::vector<std::string>* m_journal;
};

// A bench test of the combat manager: the NPC bench with an NPC template of
// fighters (template 1) and the camera focus NPC (template 51), three maps
// (1 the parent map, 2 the combat map, 3 the enemy formation map), the combat
// configuration and an instance fight table, and recording fakes of the
// scene, camera, graphics, audio and effect units. The parent map's manager
// is Mgr(); units and managers appear in the journal by unit id and "#?".
class TCombatBench : public TNpcSetFixture
{
protected:
    using Cells = std::map<std::string, std::string>;
    static constexpr int32_t FIGHTER = 1;
    static constexpr int32_t PARENT_MAP = 1;
    static constexpr int32_t COMBAT_MAP = 2;
    static constexpr int32_t FORMATION_MAP = 3;

    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        Journal().SetIndexer("SCombatUnit", [](void* unit)
                             { return static_cast<SCombatUnit*>(unit)->GetUnitId(); });
        m_graphic.audio = &m_audio;
        SLogicEnv::Get().logicGraphic = &m_graphic;
    }

    void TearDown() override
    {
        if (m_parent)
        {
            m_parent->Unload();
            Maps().Pool().Release(m_parent->GetIndex() < 0 ? m_parentIndex : m_parent->GetIndex());
            m_parent = nullptr;
        }
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        if (m_npcServicesInstalled)
            SLogicEnv::Get().npcServices = nullptr;
        TNpcSetFixture::TearDown();
    }

    // The combat configuration with the keys given over the defaults.
    void WriteCombatCfg(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        std::map<std::string, std::string> values{{"selfside_center_distance", "1000"},
                                                  {"selfside_space_distance", "200"},
                                                  {"selfside_spaceex_distance", "300"},
                                                  {"selfside_max_colnum", "3"},
                                                  {"elemside_center_distance", "1000"},
                                                  {"elemside_space_distance", "200"},
                                                  {"elemside_spaceex_distance", "300"},
                                                  {"elemside_max_colnum", "3"},
                                                  {"camera_calc_minrate", "500"},
                                                  {"camera_calc_maxrate", "3000"},
                                                  {"enter_ef_waittime", "700"},
                                                  {"prepare_waittime", "300"},
                                                  {"enable_chkrp", "0"}};
        for (const auto& key : keys)
            values[key.first] = key.second;
        std::vector<std::pair<std::string, std::string>> ordered(values.begin(), values.end());
        WriteIni("./settings/map/combatcfg.ini", "CombatCommonVar", ordered);
    }

    // The instance fight table: fight n of row n - 1 with the named cells (the others 0 or "").
    void WriteFights(const std::vector<Cells>& rows)
    {
        std::vector<std::string> columns{"inst_fight_id"};
        for (const Cells& row : rows)
            for (const auto& cell : row)
                if (std::find(columns.begin(), columns.end(), cell.first) == columns.end())
                    columns.push_back(cell.first);
        std::vector<std::vector<std::string>> cells;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            std::vector<std::string> line{std::to_string(i + 1)};
            for (size_t c = 1; c < columns.size(); ++c)
            {
                auto cell = rows[i].find(columns[c]);
                line.push_back(cell == rows[i].end() ? "0" : cell->second);
            }
            cells.push_back(line);
        }
        TWriteTabTable("./settings/map/instfight.txt", columns, cells);
    }

    // Writes the NPC templates, maps and tables (the fights and spawns the test wrote before
    // stay), starts the NPC set, loads the parent map and installs the fakes; the journal is
    // emptied.
    void Start(int32_t maxLevel = 0)
    {
        (void)maxLevel;
        std::vector<Cells> npcs(51, Cells{{"npcta_name", "idle"}, {"npcta_type", "1"}});
        npcs[FIGHTER - 1] = {{"npcta_name", "fighter"}, {"npcta_type", "1"}};
        npcs[50] = {{"npcta_name", "focus"}, {"npcta_type", "4"}};
        WriteNpcTemplates(npcs);
        TMapRow big;
        big.width = 4 * SLMap::CELL_SIZE;
        big.height = 4 * SLMap::CELL_SIZE;
        WriteTemplates(std::vector<TMapRow>{big, big, big});
        if (!m_cfgWritten)
            WriteCombatCfg({});
        StartSet();
        Script().Remove("G_NpcSet.LoadLevelAttrCircle");
        Script().Remove("G_NpcSet.LoadLevelAttr");
        Script().Record("OnCombatEvent");
        m_npcServices = std::make_unique<TCombatNpcServices>(&Journal());
        SLogicEnv::Get().npcServices = m_npcServices.get();
        m_npcServicesInstalled = true;
        m_parent = Maps().LoadMap(PARENT_MAP);
        ASSERT_NE(m_parent, nullptr);
        m_parentIndex = m_parent->GetIndex();
        Journal().Clear();
    }

    SCombatMgr& Mgr() { return *SCombatMgr::Of(m_parent); }

    // The lines of the recording units for `op` on the main, then the second model unit of
    // `npc`'s representation: {"u3 ShowHide 0 0 1250", "u4 ShowHide 0 0 1250"}.
    static std::vector<std::string> ModelLines(const SNpc* npc, const std::string& op)
    {
        const SNpcRepresent& represent = npc->GetRepresent();
        return {TFakeRepresentUnits::Name(represent.GetMainUnit()) + " " + op,
                TFakeRepresentUnits::Name(represent.GetSecondUnit()) + " " + op};
    }
    TFakeRepresentUnits& Units() { return m_units; }
    TCombatNpcServices& NpcServices() { return *m_npcServices; }

    // The journal lines that do not start with any of `prefixes`.
    std::vector<std::string> TakeWithout(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> kept;
        for (const std::string& line : Journal().Take())
        {
            bool drop = false;
            for (const std::string& prefix : prefixes)
                drop = drop || line.rfind(prefix, 0) == 0;
            if (!drop)
                kept.push_back(line);
        }
        return kept;
    }

    bool m_cfgWritten = false;
    SLMap* m_parent = nullptr;
    int32_t m_parentIndex = -1;
    TCombatAudio m_audio{Journal().Sink()};
    TCombatGraphic m_graphic{Journal().Sink()};
    TCombatCamera m_camera{Journal().Sink()};
    TFakeRepresentScenceServices m_scene{Journal().Sink()};
    TFakeRepresentUnits m_units{Journal().Sink()};
    std::unique_ptr<TCombatNpcServices> m_npcServices;
    bool m_npcServicesInstalled = false;
};
