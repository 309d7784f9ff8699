#include <cstring>

#include "engine/script/IScriptEnv.h"
#include "tests/fuzz/TFuzzGameBench.h"
#include "tests/fuzz/TFuzzTarget.h"

// Server messages through the communication into the real game modules
// (players, NPCs, skills, statuses, missiles, world objects, tasks, team,
// mail, auction, ranking, item-bill shop), with logic frames between them, on
// a fresh bench per input. The input is a run of records: one byte of frames
// to run first, the message's length (16 bits, little-endian), then the
// message (its id first; a record cut by the input's end keeps what is
// there). Messages of ids that no module takes, or that connect elsewhere or
// end the game, are skipped. Nothing is left on the Lua stack.
namespace
{
constexpr size_t LARGEST_INPUT = 16384;
constexpr size_t RECORD_HEAD = 3;
} // namespace

TFUZZ_TARGET(game_message)
{
    if (size > LARGEST_INPUT)
        return;
    TFuzzGameBench bench;
    const int32_t opened = bench.Open();
    TFUZZ_CHECK(opened == 1);
    if (opened == 1)
    {
        IScriptEnv* env = bench.ScriptEnv();
        const int32_t top = env->GetTop();
        size_t at = 0;
        while (size - at >= RECORD_HEAD)
        {
            const uint32_t frames = data[at];
            size_t length = data[at + 1] | (size_t(data[at + 2]) << 8);
            at += RECORD_HEAD;
            if (length > size - at)
                length = size - at;
            bench.Frames(frames);
            if (length != 0 && TFuzzGameBench::Routes(data[at]))
            {
                const int32_t accepted = bench.Deliver(data + at, static_cast<uint32_t>(length));
                TFUZZ_CHECK(accepted == 0 || accepted == 1);
            }
            TFUZZ_CHECK(env->GetTop() == top);
            at += length;
        }
        bench.Frames(1);
    }
    bench.Close();
}
