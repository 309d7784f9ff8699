#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"
#include "tests/client/logic/actor/TPlayerFixture.h"

// The game modules as the client runs them, on the test bench of their own
// tests: the NPC, player, skill, status and missile pools started, every
// module that takes server messages (all but the login) initialised over
// fixture tables (NPC templates of a player character, a dialogue NPC and a
// monster, two field maps, one skill, one status), the first map loaded as the
// client map. Seams of modules not built yet stay the bench's recording
// fakes; the core's game exit is recorded. One bench per input: Open, any
// number of Deliver and Frames, then Close. Logic thread only.
class TFuzzGameBench : public TNpcSetFixture
{
public:
    /// Sets the bench up; 1 when every module took its start.
    int32_t Open();
    /// Takes the bench down again (also after a failed Open).
    void Close();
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
    int32_t StartModules();

    std::vector<IClientLogicModule*> m_started;
    std::optional<TCoreExitRecorder> m_core;
    bool m_pools = false;
};
