#include <cstring>
#include <memory>

#include "engine/script/IScriptEnv.h"
#include "tests/fuzz/TFuzzClient.h"
#include "tests/fuzz/TFuzzTarget.h"

// Messages from the game server, routed as the logic core routes each
// received packet: the fixed-length table, containers (plain and LZO, nested),
// pings, script calls into S2C with packed arguments, acknowledgements and
// the modules. A refused message reports 0; nothing is left on the Lua stack.
TFUZZ_TARGET(server_message)
{
    if (size > 24576)
        return;
    TFuzzClient& client = TFuzzClient::Get();
    client.Reset();
    // The script-call decoder writes into the message: an exact-size copy.
    std::unique_ptr<uint8_t[]> message(new uint8_t[size + (size == 0 ? 1 : 0)]);
    if (size != 0)
        std::memcpy(message.get(), data, size);
    const int32_t accepted =
        client.Communication().Dispatch(message.get(), static_cast<uint32_t>(size));
    TFUZZ_CHECK(accepted == 0 || accepted == 1);
    TFUZZ_CHECK(size != 0 || accepted == 0);
    TFUZZ_CHECK(client.Env()->GetTop() == 0);
}
