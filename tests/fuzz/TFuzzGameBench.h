#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"
#include "tests/client/logic/actor/TPlayerFixture.h"

// The game modules as the client runs them, on the test bench of their own
// tests: the NPC, player, skill, status and missile pools started, every
// module that takes server messages initialised over fixture tables (NPC
// templates of a player character, a dialogue NPC and a monster, two field
// maps, one skill, one status), the first map loaded as the client map, and
// the login waiting for the answer to the player's login; once the server
// lists roles, the player enters with the first one. The modules around the NPCs stay the
// bench's recording fakes; the core's game exit is recorded. One bench serves many runs, each from
// the state Open leaves: Open, Play (any number of Deliver and Frames), then EndRun and StartRun
// between runs, and Close. Logic thread only.
class TFuzzGameBench : public TNpcSetFixture
{
public:
    /// Sets the bench up (its working folder current) and starts the first
    /// run; 1 when every module took its start.
    int32_t Open();
    /// Takes the run down (modules, pools, clocks, script environment, maps,
    /// fakes, the client log's text) and makes the process's folder current
    /// again; the working folder keeps the tables Open wrote and loaded.
    void EndRun();
    /// After EndRun: the working folder current again and everything EndRun
    /// took down set up again over the same tables, in Open's order, so that
    /// the run starts from the state Open left; 1 when every module took its
    /// start.
    int32_t StartRun();
    /// Takes the bench down (also after a failed Open, or after EndRun).
    void Close();
    /// Runs an input: a run of records, each one byte of frames to run first,
    /// the message's length (16 bits, little-endian), then the message (its
    /// id first; a record cut by the input's end keeps what is there), and a
    /// last frame. Messages of ids Routes refuses are skipped. Checks that each
    /// delivery is accepted or refused and leaves nothing on the Lua stack.
    void Play(const uint8_t* data, size_t size);
    /// What the run did since the last call: the journal's lines (script
    /// callbacks and seam calls), then the requests sent, then the client
    /// log's text.
    std::vector<std::string> TakeTranscript();
    /// The login's state (SClientLoginMgr::STATE_*).
    int32_t LoginState() { return Net().Modules().GetLoginMgr().GetCurState(); }
    /// Whether messages of `id` reach an initialised module and neither open
    /// a connection nor end the game.
    static bool Routes(uint8_t id);
    /// Routes a server message as the communication routes a received packet,
    /// from a copy of exactly its size; 1 when accepted.
    int32_t Deliver(const uint8_t* message, uint32_t length);
    /// Runs `count` logic frames, the clocks moving one frame period each.
    void Frames(uint32_t count);
    /// The logic's script environment.
    IScriptEnv* ScriptEnv() { return Script().Env(); }

private:
    void TestBody() override {}
    void WriteTables();
    int32_t StartPools();
    int32_t StartModules();
    void StopModules();
    void ChooseListedRole();
    /// With `keepUntouched`, a skill pool the run left untouched stays for
    /// the next run's StartPools.
    void StopPools(bool keepUntouched);

    std::vector<IClientLogicModule*> m_started;
    std::optional<TCoreExitRecorder> m_core;
    // The player control's camera and scene, which the bench's tests do not look at (a map
    // reload switches the scene).
    TFakeRepresentCameraServices m_camera;
    std::vector<std::string> m_sceneCalls;
    TFakeRepresentScenceServices m_scene{&m_sceneCalls};
    bool m_pools = false;
    bool m_running = false;
    bool m_roleChosen = false;
    bool m_skillPoolKept = false;
    int64_t m_untouchedSkillBytes = 0;
};
