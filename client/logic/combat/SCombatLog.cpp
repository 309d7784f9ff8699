#include "client/logic/combat/SCombatLog.h"

#include <memory>

#include "engine/base/io/SLog.h"
#include "engine/base/system/SPlatform.h"

namespace
{
constexpr int32_t CHANNEL_COUNT = 10;
constexpr const char* FILE_NAME = "vxc_combat.log";

// The process's combat log and its channel switches; made on first use so that
// the file lands in the working directory of the moment it is opened.
struct State
{
    std::unique_ptr<SLog> log;
    uint32_t channels[CHANNEL_COUNT] = {};
};

State& Get()
{
    static State state;
    return state;
}

bool IsChannel(int32_t channel)
{
    return channel >= 0 && channel < CHANNEL_COUNT;
}
} // namespace

void SOpenCombatLog()
{
    State& state = Get();
    if (state.log)
        state.log->Reopen(FILE_NAME, 1);
    else
        state.log = std::make_unique<SLog>(FILE_NAME, 1);
}

void SEnableCombatLog(int32_t enable, int32_t channel)
{
    if (IsChannel(channel))
        Get().channels[channel] = enable != 0 ? 1 : 0;
}

void STraceCombatLog(const char* text, int32_t channel)
{
    State& state = Get();
    if (!IsChannel(channel) || state.channels[channel] == 0)
        return;
    if (!state.log)
        SOpenCombatLog();
    const char* line = text ? text : "";
    state.log->WriteCString("(");
    state.log->WriteInt32(channel);
    state.log->WriteCString(")");
    state.log->WriteCString(line);
    state.log->EndLine(1);
    SOutputDebugString(line);
    SOutputDebugString("\n");
}
