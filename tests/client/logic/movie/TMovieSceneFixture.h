#pragma once

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SMovieSceneMgr.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/SMovieCameraRole.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogCfg.h"
#include "client/logic/movie/SMovieDialogMgr.h"
#include "client/logic/movie/SMovieDirector.h"
#include "client/logic/movie/SMovieScriptRole.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/movie/TSceneRecorder.h"
#include "tests/client/logic/support/TToluaTypes.h"

// The cut-scene module's test bench: the NPCs, maps and players of the actor bench, a recording
// facade and audio system, and Lua helpers that the movie files of the tests call.
namespace
{
using Calls = std::vector<std::string>;

SMovieSceneMgr* g_movies = nullptr;

// TExc(type, text): CurMovieRole's ExcScript, as the bindings would call it.
int TExc(lua_State* L)
{
    auto* role = static_cast<SMovieScriptRole*>(TGlobalObject(L, "CurMovieRole"));
    if (role)
        role->ExcScript(static_cast<int32_t>(lua_tointeger(L, 1)), lua_tostring(L, 2));
    return 0;
}

// TDestroy(): the text destroys the movie's scene.
int TDestroy(lua_State*)
{
    g_movies->DestroyScene();
    return 0;
}

// TScene(map): the movie's script builds its scene.
int TScene(lua_State* L)
{
    g_movies->CreateScene(static_cast<uint32_t>(lua_tointeger(L, 1)));
    return 0;
}

// TTotal(n): the movie's total frames.
int TTotal(lua_State* L)
{
    g_movies->ChgTotalFrames(static_cast<uint32_t>(lua_tointeger(L, 1)));
    return 0;
}

// TKey(role, frame, text): a key frame of `role` with the script `text`.
int TKey(lua_State* L)
{
    g_movies->ChgRoleKeyFrame(lua_tostring(L, 1), static_cast<uint32_t>(lua_tointeger(L, 2)), 1, 0,
                              0, 0, 0, 0, 0, lua_tostring(L, 3), 0);
    return 0;
}

// TDirectPlay(id): a script starts a movie.
int TDirectPlay(lua_State* L)
{
    g_movies->DirectPlay(static_cast<uint32_t>(lua_tointeger(L, 1)));
    return 0;
}

// The own NPC's place; the scene is map template 2, the client map template 1.
constexpr int32_t OWN_X = 1000;
constexpr int32_t OWN_Y = 2000;
constexpr uint32_t SCENE_MAP = 2;
// A template whose NPCs stay in the world after a movie.
constexpr int32_t KEPT_TEMPLATE = 3;

// The cut-scene module over the real NPC set, maps and players of the bench, with the fixture's
// recording facade and audio system.
class TMovieSceneFixture : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        TPlayerFixture::SetUp();
        m_graphic.HasAudio = true;
        SLogicEnv::Get().logicGraphic = &m_graphic;
        SClientServices::InstallMovieWorld();
        g_movies = &Movies();
    }

    void TearDown() override
    {
        Movies().DestroyScene();
        Movies().UnInit();
        // The login scene, which the scene manager reaches, outlives the test: its models give
        // back the units of the test's layer before it goes.
        SGetLoginScence()->ReleaseUnits();
        g_movies = nullptr;
        SClientServices::UninstallMovieWorld();
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        TPlayerFixture::TearDown();
    }

    // A movie row with `flag`.
    static std::vector<std::string> MovieRow(int32_t id, int32_t flag)
    {
        std::vector<std::string> row(SMovieCfg::COL_COUNT, "0");
        row[SMovieCfg::COL_ID] = std::to_string(id);
        row[SMovieCfg::COL_NAME] = "m" + std::to_string(id);
        row[SMovieCfg::COL_FLAG] = std::to_string(flag);
        for (int32_t col :
             {SMovieCfg::COL_DESC, SMovieCfg::COL_JUMP_ACTION, SMovieCfg::COL_END_ACTION,
              SMovieCfg::COL_SHOW_SPECIAL_UI, SMovieCfg::COL_SHOW_SPECIAL_ROLE})
            row[col] = "x";
        return row;
    }

    // Tables (the spawn rows of the scene map), the modules, the client map with the own NPC at
    // (OWN_X, OWN_Y) and the cut-scene module initialised; the journals emptied.
    void Begin(const std::vector<TSpawnRow>& spawns = {})
    {
        std::vector<std::string> columns;
        for (const auto& col : SMovieCreator::GetInstance()->GetDeclaration()->cols)
            columns.push_back(col.name);
        // Movie 1 plays without the world's sounds, movie 2 keeps them; movies 3 and 4 name
        // "Hero" and no text as their special role.
        std::vector<std::string> hero = MovieRow(3, 0);
        hero[SMovieCfg::COL_SHOW_SPECIAL_ROLE] = "Hero";
        std::vector<std::string> none = MovieRow(4, 0);
        none[SMovieCfg::COL_SHOW_SPECIAL_ROLE] = "";
        std::vector<std::vector<std::string>> movies{
            MovieRow(1, 0), MovieRow(2, SMovieCfg::FLAG_LOCAL_AUDIO), hero, none};
        movies.insert(movies.end(), m_extraMovies.begin(), m_extraMovies.end());
        TWriteTabTable("./settings/other/movie.txt", columns, movies);
        if (!spawns.empty())
            WriteSpawns(static_cast<int32_t>(SCENE_MAP), spawns);
        WriteDialogs();
        StartWide();
        SMapSet* maps = SGetMapSet();
        ASSERT_NE(maps, nullptr);
        maps->ExportReloadClient(1, 0, 0, 0);
        m_map = maps->GetClientMap();
        ASSERT_NE(m_map, nullptr);
        if (m_ownPlayer)
        {
            m_body = MakeBody(MakePlayer(), m_map, {OWN_X, OWN_Y, 0});
            ASSERT_NE(m_body, nullptr);
        }

        lua_State* L = Script().Env()->GetLuaState();
        TDeclareToluaTypes(L, {"SMovieSceneMgr", "SMovieScriptRole", "SMovieDirector",
                               "SMovieSubtitileRole", "SMovieCameraRole", "SMovieDialogMgr"});
        RawRegister(L, "TExc", &TExc);
        RawRegister(L, "TDestroy", &TDestroy);
        RawRegister(L, "TScene", &TScene);
        RawRegister(L, "TTotal", &TTotal);
        RawRegister(L, "TKey", &TKey);
        RawRegister(L, "TDirectPlay", &TDirectPlay);
        Script().Run("rawset(_G, 'MovieEnv', {}) rawset(_G, 'Seen', '')"
                     " rawset(_G, 'OnPlayerEvent', setmetatable({}, {__index = function(_, name)"
                     " return function(...) local t = {} for i = 1, select('#', ...) do"
                     " t[i] = tostring((select(i, ...))) end"
                     " Seen = Seen .. name .. '(' .. table.concat(t, ',') .. ') ' end end}))");
        Net().KnowRequests({"ReqStopMovie"});
        // The scripts' guard refuses new globals outside the global-modify mode.
        Script().Run("rawset(_G, 'MovieMgr', false) rawset(_G, 'Ran', '')");
        Fakes().movie.reset();
        ASSERT_EQ(Movies().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Movies());
        m_graphic.Calls.clear();
        Journal().Clear();
    }

    // As TPlayerFixture::Start, with maps 1 and 2 four cells wide and high (163,840 units) and
    // NPC template 3 kept in the world after a movie.
    void StartWide()
    {
        std::vector<Cells> templates{
            {{"npcta_name", "hero"}, {"npcta_type", "0"}},
            {{"npcta_name", "smith"}, {"npcta_type", "2"}, {"npcta_radius", "300"}},
            {{"npcta_name", "kept"}, {"npcta_type", "2"}, {"npcta_special_flag", "65536"}}};
        for (const Cells& row : m_extraTemplates)
            templates.push_back(row);
        if (m_heroFigure)
            templates[0]["npcta_res"] = "1";
        WriteNpcTemplates(templates);
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       {{"1", "hero"}});
        TMapRow wide;
        wide.width = 4 * SLMap::CELL_SIZE;
        wide.height = 4 * SLMap::CELL_SIZE;
        WriteTemplates({wide, wide});
        WriteGameFile("scripts/player/tvk_preload_c.lua", "\n");
        StartSet();
        ASSERT_EQ(PlayerSet().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&PlayerSet());
        Script().Record("G_PlayerSet");
        Journal().Clear();
    }

    // Dialogue 1: end script "E", stage 0 spoken by template 2 ("hi", action -1, type 7),
    // stage 1 the movie 1 after UserFunc[3], stage 2 spoken by the own NPC. Dialogue 2: no end
    // script, stage 0 empty. Dialogue 3: all fifteen stages spoken ("s0" to "s14"). Dialogue 4:
    // stage 0 the movie 5, stage 1 spoken by the own NPC ("after").
    static void WriteDialogs()
    {
        std::vector<std::string> columns;
        for (const auto& col : SMovieDialogCreator::GetInstance()->GetDeclaration()->cols)
            columns.push_back(col.name);
        auto row = [](int32_t id, const std::string& end)
        {
            std::vector<std::string> cells(SMovieDialogCfg::COL_COUNT, "0");
            cells[0] = std::to_string(id);
            cells[SMovieDialogCfg::COL_END_SCRIPT] = end.empty() ? "" : end;
            for (int32_t s = 0; s < SMovieDialogCfg::STAGE_COUNT; ++s)
                cells[static_cast<size_t>(SMovieDialogCfg::StageCol(s, 1))] = "";
            return cells;
        };
        auto at = [](std::vector<std::string>& cells, int32_t stage, int32_t field,
                     const std::string& value)
        { cells[static_cast<size_t>(SMovieDialogCfg::StageCol(stage, field))] = value; };
        std::vector<std::string> one = row(1, "Seen = Seen .. 'E '");
        at(one, 0, SMovieDialogCfg::STAGE_SUBTITLE, "hi");
        at(one, 0, SMovieDialogCfg::STAGE_NPC_TMPID, "2");
        at(one, 0, SMovieDialogCfg::STAGE_ACTION_IDX, "-1");
        at(one, 0, SMovieDialogCfg::STAGE_DIALOG_TYPE, "7");
        at(one, 1, SMovieDialogCfg::STAGE_MOVIE_ID, "1");
        at(one, 1, SMovieDialogCfg::STAGE_NPC_TMPID, "9");
        at(one, 1, SMovieDialogCfg::STAGE_DIALOG_FUNCID, "3");
        at(one, 2, SMovieDialogCfg::STAGE_SUBTITLE, "bye");
        std::vector<std::string> two = row(2, "");
        // A player of the first profession plays dialogue 3 for dialogue 2.
        two[SMovieDialogCfg::COL_PROF_TRANS0] = "3";
        std::vector<std::string> three = row(3, "");
        for (int32_t s = 0; s < SMovieDialogCfg::STAGE_COUNT; ++s)
            at(three, s, SMovieDialogCfg::STAGE_SUBTITLE, "s" + std::to_string(s));
        // Stage 2 holds its own column numbers where the stage shows no differently; the
        // dialogue flags of stages 2 to 4 are 6, 3 and -1.
        at(three, 2, SMovieDialogCfg::STAGE_OTHER_NPC_TMPID, "25");
        at(three, 2, SMovieDialogCfg::STAGE_DIALOG_TYPE, "26");
        at(three, 2, SMovieDialogCfg::STAGE_DIALOG_FLAG, "6");
        at(three, 2, SMovieDialogCfg::STAGE_DIALOG_FUNCID, "28");
        at(three, 3, SMovieDialogCfg::STAGE_DIALOG_FLAG, "3");
        at(three, 4, SMovieDialogCfg::STAGE_DIALOG_FLAG, "-1");
        std::vector<std::string> four = row(4, "");
        at(four, 0, SMovieDialogCfg::STAGE_MOVIE_ID, "5");
        at(four, 1, SMovieDialogCfg::STAGE_SUBTITLE, "after");
        TWriteTabTable("./settings/other/moviedialog.txt", columns, {one, two, three, four});
    }

    // Movie `id`'s script: its load function runs `body`.
    static void WriteMovie(uint32_t id, const std::string& body)
    {
        const std::string n = std::to_string(id);
        WriteGameFile("scripts/movie/" + n + ".lua",
                      "function MovieEnv:Load" + n + "() " + body + " end\n");
        WriteGameFile("scripts/movie/" + n + "pre.lua", "\n");
    }

    // Ticks until the movie ends (at most `limit`); the number of ticks.
    int32_t TicksToEnd(int32_t limit = 1000)
    {
        int32_t ticks = 0;
        while (Movies().IsLoaded() && ticks < limit)
        {
            Movies().TimeTrigger20FPS();
            ++ticks;
        }
        return ticks;
    }

    // The stop requests sent since the last call.
    int32_t StopRequests()
    {
        int32_t count = 0;
        for (const std::string& request : Net().TakeRequests())
            if (request.find("ReqStopMovie") != std::string::npos)
                ++count;
        return count;
    }

    // A C function as a global, past the scripts' guard on new globals.
    static void RawRegister(lua_State* L, const char* name, lua_CFunction function)
    {
        lua_pushstring(L, name);         // name
        lua_pushcfunction(L, function);  // name function
        lua_rawset(L, LUA_GLOBALSINDEX); //
    }

    Calls TakeCalls()
    {
        Calls calls;
        calls.swap(m_graphic.Calls);
        return calls;
    }

    // The calls of `op`.
    Calls CallsOf(const std::string& op) const
    {
        Calls calls;
        for (const std::string& call : m_graphic.Calls)
            if (call.compare(0, op.size() + 1, op + "(") == 0)
                calls.push_back(call);
        return calls;
    }

    // The live NPCs the scene spawned, by template.
    std::vector<int32_t> SpawnTemplates()
    {
        std::vector<int32_t> templates;
        for (int32_t index : Movies().GetLocalSpawns())
            if (const SNpc* npc = SNpcPool::Get().GetNpc(index); npc && npc->IsValid())
                templates.push_back(npc->GetTemplateId());
        return templates;
    }

    // Key frame 0 of script role `name` stores `text` in track 2.
    void TrackAt(const char* name, uint32_t frame, const std::string& text)
    {
        ASSERT_EQ(Movies().ChgRoleKeyFrame(name, frame, 1, 0, 0, 0, 0, 0, 0,
                                           ("TExc(2, '" + text + "')").c_str(), 0),
                  1);
    }

    // The bench container's cut-scene and movie-dialogue modules.
    SMovieSceneMgr& Movies() { return Net().Modules().GetMovieSceneMgr(); }
    SMovieDialogMgr& Dialogues() { return Net().Modules().GetMovieDialogMgr(); }

    // Templates 4 and on, and whether the hero (template 1) wears figure 1.
    std::vector<Cells> m_extraTemplates;
    bool m_heroFigure = false;
    // Movies 5 and on of the movie table.
    std::vector<std::vector<std::string>> m_extraMovies;
    // Whether Begin makes the own player and its body; without, the client is still at login.
    bool m_ownPlayer = true;
    TSceneRecorder m_graphic;
    // The representation scene the player control switches: nothing held, nothing loads; its
    // calls are not looked at.
    std::vector<std::string> m_representSceneCalls;
    TFakeRepresentScenceServices m_representScene{&m_representSceneCalls};
    SLMap* m_map = nullptr;
    SNpc* m_body = nullptr;
};
} // namespace
