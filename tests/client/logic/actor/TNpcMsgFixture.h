#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/world/ITeamServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

// The NPC operations the messages drive, watched: the figure changes go to the journal
// ("Npc.ChgFigure(3, 0, 7)").
class TMsgNpcServices : public TPlayerNpcServices
{
public:
    explicit TMsgNpcServices(TBenchJournal* journal)
        : TPlayerNpcServices(journal), m_journal(journal)
    {
    }
    void ChgFigure(int32_t npcIndex, int32_t part, int32_t resourceId) override
    {
        m_journal->Call("Npc.ChgFigure", npcIndex, part, resourceId);
    }

private:
    TBenchJournal* m_journal;
};

// The control's drop of its automatic path.
class TMsgCtrRecorder : public TPlayerCtrRecorder
{
public:
    explicit TMsgCtrRecorder(TBenchJournal* journal)
        : TPlayerCtrRecorder(journal), m_journal(journal)
    {
    }
    void ResetState() override { m_journal->Call("Ctr.ResetState"); }

private:
    TBenchJournal* m_journal;
};

// The team module's notice of a member who left.
class TMsgTeamRecorder : public ITeamServices
{
public:
    explicit TMsgTeamRecorder(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().teamServices = this;
    }
    ~TMsgTeamRecorder() override { SLogicEnv::Get().teamServices = nullptr; }
    void NtyMembLeave(int32_t npcIndex) override { m_journal->Call("Team.NtyMembLeave", npcIndex); }
    // No team of its own: no role, no marks.
    int32_t GetOwnRole() override { return 0; }
    void ApplyMemberMark(int32_t) override {}

private:
    TBenchJournal* m_journal;
};

// A bench test of the NPC messages: both modules started, NPC template 1 a player character,
// 2 a dialogue NPC, 3 a monster; map 1 the client map with spawn points 1 (template 3 at level
// 7) and 2 (template 2 at level 4), which the client does not spawn itself; the fakes above
// installed.
class TNpcMsgFixture : public TPlayerFixture
{
protected:
    static constexpr uint32_t MONSTER_SERIAL = 60001;

    // Body effects 1 to BODY_EF_ROWS: attached effects "e1", "e2", ... at position 1.
    static constexpr int32_t BODY_EF_ROWS = 80;

    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TPlayerFixture::SetUp();
        m_npcs.reset();
        m_msgNpcs.emplace(&Journal());
        m_control.reset();
        m_msgControl.emplace(&Journal());
        std::vector<std::vector<std::string>> bodyEFs;
        for (int32_t id = 1; id <= BODY_EF_ROWS; ++id)
            bodyEFs.push_back({"1", "0", "e" + std::to_string(id), "0", "0", "0", "", ""});
        TWriteBodyEFTables(bodyEFs);
        TSpawnRow monster;
        monster.objId = 3;
        monster.lv = 7;
        monster.initDisable = 1;
        monster.name = "wolves";
        TSpawnRow dialoger = monster;
        dialoger.objId = 2;
        dialoger.lv = 4;
        WriteSpawns(1, {monster, dialoger});
        Start({{{"npcta_name", "wolf"}, {"npcta_type", "1"}}});
        // The team module installs its services as it starts.
        m_team.emplace(&Journal());
        SMapSet* maps = SGetMapSet();
        ASSERT_NE(maps, nullptr);
        maps->ExportReloadClient(1, 0, 0, 0);
        m_map = maps->GetClientMap();
        ASSERT_NE(m_map, nullptr);
        ASSERT_EQ(Set().GetActiveCount(), 0);
        Journal().Clear();
    }

    void TearDown() override
    {
        m_team.reset();
        m_msgControl.reset();
        m_msgNpcs.reset();
        TPlayerFixture::TearDown();
        m_units.reset();
    }

    // Hands the message to the NPC set as the dispatcher does, in a block of exactly its size,
    // so that a read past it is caught.
    void Send(const TBenchPacket& packet)
    {
        const std::string& text = packet.Bytes();
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        Set().OnMsg(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // A monster (template 3) of serial MONSTER_SERIAL at `pos` in the client map, the journal
    // emptied.
    SNpc* MakeMonster(SLogicVectorBase pos = {1000, 2000, 0})
    {
        const int32_t index = Set().CreateNpcInMap(3, 1, m_map->GetIndex(), pos, 0, MONSTER_SERIAL,
                                                   0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    // The journal lines that start with one of the prefixes, in order; the journal emptied.
    std::vector<std::string> Take(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> kept;
        for (const std::string& line : Journal().Take())
            for (const std::string& prefix : prefixes)
                if (line.compare(0, prefix.size(), prefix) == 0)
                {
                    kept.push_back(line);
                    break;
                }
        return kept;
    }

    static std::string NpcText(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    // The start of the journal lines of the representation units' `operation` on the active
    // model unit of `npc`: "Unit.SetPosition(3, ".
    static std::string UnitCall(const SNpc* npc, const std::string& operation)
    {
        return "Unit." + operation + "(" + std::to_string(npc->GetRepresent().GetActiveUnit()) +
               ", ";
    }

    SLMap* m_map = nullptr;
    std::optional<TMsgNpcServices> m_msgNpcs;
    std::optional<TMsgCtrRecorder> m_msgControl;
    std::optional<TNpcRepresentUnits> m_units;
    std::optional<TMsgTeamRecorder> m_team;
};
