#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/creature/SPlayerLvCfg.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The binding test bench of the own player's bindings: the player bench with
// the real player set and NPC set, client_all opened on its "Client" state
// before the modules start, and these tables: level 1 of every profession
// needs 4294967301 experience (and has 100 life), level 2 needs 7; the common
// player values hold player_lvup_effect 11, player_max_lv 80 and
// player_dlyswitch_time 108; the face table holds the faces "face_a" and
// "face_b". Map 1 is loaded.
class TPlayerBindingTest : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        TPlayerFixture::SetUp();
        m_probe.Open(&Script());
        L = m_probe.L;
        // Once the own player is published the environment refuses new globals: the tests'
        // globals are made here.
        m_probe.Run("TBenchResult = '' players = false faces = false bar = false viewer = false "
                    "npc = false record = false series = false plain = false pick = false "
                    "other = false");
        WritePlayerTables();
        WriteExtraTables();
        Start();
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
    }

    static void WritePlayerTables()
    {
        for (int32_t prof = 0; prof < SPlayerLvCfg::PROF_COUNT; ++prof)
            TWriteTabTable("./settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt",
                           {"lv_lv", "lv_exp_low", "lv_exp_high", "lv_lifeuplimit"},
                           {{"1", "5", "1", "100"}, {"2", "7", "0", "200"}});
        WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar",
                 {{"player_lvup_effect", "11"},
                  {"player_max_lv", "80"},
                  {"player_dlyswitch_time", "108"}});
        TWriteTabTable("./settings/player/face.txt", {"face_id", "face_image"},
                       {{"1", "face_a"}, {"2", "face_b"}});
    }

    // Further tables of a derived bench, written before the modules start.
    virtual void WriteExtraTables() {}

    void Run(const std::string& code) { m_probe.Run(code); }
    std::string Eval(const std::string& expression) { return m_probe.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_probe.ErrorOf(code); }
    void Push(const char* name, void* object, const char* type)
    {
        m_probe.Push(name, object, type);
    }

    lua_State* L = nullptr;
    SLMap* m_map = nullptr;

private:
    TBindingProbe m_probe;
};
