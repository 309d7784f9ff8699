#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

// The player module with what the movement of NPCs tells it: the flag word,
// the registered UI position and the notices ("Player.OnBodyMoved(0)").
class TPlacePlayers : public TFakePlayerServices
{
public:
    explicit TPlacePlayers(TBenchJournal* journal)
        : TFakePlayerServices(journal->Sink()), m_journal(journal)
    {
    }
    int32_t ChkFlags(int32_t, uint32_t mask) override { return (flags & mask) != 0 ? 1 : 0; }
    int32_t GetUIPos(int32_t playerIndex, SLogicVectorBase* out) override
    {
        if (playerIndex != clientPlayer)
            return 0;
        *out = uiPos;
        return 1;
    }
    void ClearUIPos(int32_t) override { uiPos = SLogicVectorBase{-1, -1, -1}; }
    void OnBodyMoved(int32_t playerIndex) override
    {
        m_journal->Call("Player.OnBodyMoved", playerIndex);
    }
    void OnNpcEnterMap(int32_t playerIndex, int32_t npcIndex, int32_t own) override
    {
        m_journal->Call("Player.OnNpcEnterMap", playerIndex, npcIndex, own);
    }
    void OnNpcLeaveMap(int32_t playerIndex, int32_t npcIndex) override
    {
        m_journal->Call("Player.OnNpcLeaveMap", playerIndex, npcIndex);
    }

    uint32_t flags = 0;
    SLogicVectorBase uiPos{-1, -1, -1};

private:
    TBenchJournal* m_journal;
};

// The player control with its teleport notice ("PlayerCtr.OnEnterMap(1, 1)").
class TPlaceControl : public TFakePlayerCtrServices
{
public:
    explicit TPlaceControl(TBenchJournal* journal)
        : TFakePlayerCtrServices(journal->Sink()), m_journal(journal)
    {
    }
    void OnEnterMap(int32_t wait, int32_t camera) override
    {
        m_journal->Call("PlayerCtr.OnEnterMap", wait, camera);
    }

private:
    TBenchJournal* m_journal;
};

// The cut-scenes with the movie table's flags (`movieFlags`) and the facing
// load ("Movie.LoadFacing(9, 2, (1000, 1000, 0), 300)").
class TPlaceMovies : public TFakeMovieSceneServices
{
public:
    explicit TPlaceMovies(TBenchJournal* journal)
        : TFakeMovieSceneServices(journal->Sink()), m_journal(journal)
    {
    }
    int32_t GetMovieFlags(int32_t) override { return movieFlags; }
    int32_t LoadFacing(int32_t movieId, int32_t flags, const SLogicVectorBase& pos,
                       int32_t direction) override
    {
        m_journal->Call("Movie.LoadFacing", movieId, flags, pos, direction);
        return 1;
    }

    int32_t movieFlags = 0;

private:
    TBenchJournal* m_journal;
};

// NPCs placed in maps over the recording navigation. Maps: 1 two cells wide
// (type 1) with five traps (3 and 5 call user functions 33 and 55) and two
// revive points; 2 with the fight switch on for players (0x40); 3 with the
// switch fixed (0x60); 4 of type 0. NPC templates: 1 a plain NPC, 2 a player
// NPC, 3 a dialog NPC, 4 a scene object, 5 a blocking NPC, 6 a plain NPC that
// triggers traps, 7 an NPC that keeps its height, 8 a blocking NPC shaped by
// its motion, 9 an NPC found at (500, 600, 0) of map 4.
class TNpcPlaceFixture : public TNpcSetFixture
{
protected:
    static constexpr int32_t CELL = SLMap::CELL_SIZE;

    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        // The bench's fakes go before ours take their place.
        Fakes().players.reset();
        Fakes().players = std::make_unique<TPlacePlayers>(&Journal());
        Fakes().control.reset();
        Fakes().control = std::make_unique<TPlaceControl>(&Journal());
        Fakes().movie.reset();
        Fakes().movie = std::make_unique<TPlaceMovies>(&Journal());
    }

    TPlacePlayers& Players() { return static_cast<TPlacePlayers&>(*Fakes().players); }
    TPlaceMovies& Movies() { return static_cast<TPlaceMovies&>(*Fakes().movie); }

    // Writes the tables, starts the NPC set and loads map 1 (and `more` further maps) with
    // the recording navigation, open ground unless a test says otherwise.
    void Start(int32_t more = 0)
    {
        WriteNpcTemplates({{{"npcta_type", "1"}},
                           {{"npcta_type", "0"}},
                           {{"npcta_type", "2"}, {"npcta_barrier", "1"}},
                           {{"npcta_type", "4"}, {"npcta_barrier", "1"}},
                           {{"npcta_type", "1"}, {"npcta_barrier", "1"}},
                           {{"npcta_type", "1"}, {"npcta_special_flag", "524288"}},
                           {{"npcta_type", "1"}, {"npcta_special_flag", "2"}},
                           {{"npcta_type", "1"}, {"npcta_barrier", "2"}},
                           {{"npcta_type", "1"}, {"npcta_npc_autopath_fix", "4,500,600,0"}}});
        TMapRow wide;
        wide.width = 2 * CELL;
        wide.type = 1;
        TMapRow fightOn;
        fightOn.flags = 0x40;
        TMapRow fightFixed;
        fightFixed.flags = 0x60;
        TMapRow plain;
        WriteTemplates({wide, fightOn, fightFixed, plain});
        WriteTable("settings/map/trap/1.txt",
                   {"map_trap_id", "map_trap_shape", "map_trap_x", "map_trap_y", "map_trap_z",
                    "map_trap_traprange", "map_trap_enter_status_id", "map_trap_style"},
                   {{"1", "0", "20000", "20000", "0", "100", "11", "-1"},
                    {"2", "0", "21000", "20000", "0", "100", "22", "-1"},
                    {"3", "0", "3000", "1000", "0", "100", "33", "-1"},
                    {"4", "0", "22000", "20000", "0", "100", "44", "-1"},
                    {"5", "0", "5000", "1000", "0", "100", "55", "-1"}});
        WritePoints(1, {{2000, 3000, 0, 0}, {1000, 1000, 0, 0}});
        StartSet();
        Nav().freeMoves = true;
        Nav().result = 0;
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
        for (int32_t id = 2; id <= 1 + more; ++id)
        {
            m_more.push_back(Maps().LoadMap(id));
            ASSERT_NE(m_more.back(), nullptr);
        }
        Journal().Clear();
    }

    TNavigationRecorder& Nav() { return Maps().UseNavigation(); }

    // A new NPC of the template entered into `map` (map 1 when null) at `pos`.
    SNpc* Enter(int32_t templateId, SLogicVectorBase pos, SLMap* map = nullptr)
    {
        const int32_t index = Set().CreateNpcInMap(templateId, 1, (map ? map : m_map)->GetIndex(),
                                                   pos, 0, 0, 0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        // Loading its model left the NPC standing; these tests drive the placement and the
        // action component from one that has no current kind yet.
        if (SNpc* npc = Npc(index))
            npc->GetAction().Init(index);
        Journal().Clear();
        return Npc(index);
    }

    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    static std::string Pos(const SLogicVectorBase& pos) { return TBenchJournal::Arg(pos); }

    SLMap* m_map = nullptr;
    // Maps 2 .. 1 + more of Start.
    std::vector<SLMap*> m_more;
};
