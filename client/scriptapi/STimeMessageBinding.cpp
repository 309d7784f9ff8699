/*
 * Connects root script functions to the client's clock, messages, text filter, NPC settings and
 * sounds. Much of the work is conversion: scripts hand over unsigned numbers where the logic takes
 * signed ones, and TimeMessageSigned keeps their bits. The audio system is fetched anew for each
 * sound call.
 */
#include "client/scriptapi/STimeMessageBinding.h"

#include <string>

#include "client/logic/common/SCoreScriptFuncs.h"
#include "client/logic/common/SCoreTimeFuncs.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcCfg.h"
#include "engine/audio/IAudioSystem.h"

namespace
{
// The tag of a sound the scripts did not tag: all bits set.
constexpr uint32_t UNTAGGED = 0xFFFFFFFFu;

// The two's-complement reading of 32 bits, without an implementation-defined conversion.
int32_t TimeMessageSigned(uint32_t bits)
{
    // Subtracting in 64 bits cannot overflow: 0xFFFFFFFF becomes 4294967295 - 4294967296 = -1, and
    // 0x80000000 becomes -2147483648.
    return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits)
                               : static_cast<int32_t>(static_cast<int64_t>(bits) - 0x100000000LL);
}
} // namespace

int32_t SGetMicroSecondesTimeScript()
{
    // With 32 bits of microseconds the result wraps about every 71.6 minutes and is negative for
    // half of that time, so a later reading can be the smaller one.
    return TimeMessageSigned(static_cast<uint32_t>(SGetMicroSecondesTime() & 0xFFFFFFFFu));
}

void SSysMessageScript(const char* text, uint32_t a, uint32_t b)
{
    SSysMessage(text, a, b, 0);
}

void SSysMessageIdScript(uint32_t id, uint32_t a, uint32_t b)
{
    SSysMessageId(TimeMessageSigned(id), a, b, 0);
}

int32_t SFilterTextScript(const char* text, int32_t fill, const char*& masked)
{
    // Static because `masked` points into it after the return; a local string would leave that
    // pointer dangling. One string serves all calls, which ties the function to a single thread.
    static std::string copy;
    copy = text != nullptr ? text : "";
    const int32_t flag = SFilterText(copy.data(), fill);
    masked = copy.c_str();
    return flag;
}

void SDumpMemScript(const char*)
{
    SDumpMem();
}

int32_t SNpcComVarScript(int32_t key)
{
    const SNpcCfg* table = SNpcComVar();
    return table != nullptr ? table->GetInt(0, key) : -1;
}

void SPlaySoundScript(const char* file, float volume, float spare, uint32_t loop, uint32_t spare2,
                      uint32_t tag, uint32_t p7, float p8)
{
    if (IAudioSystem* audio = SGetClientAudio())
        audio->PlaySound(file, TimeMessageSigned(loop), TimeMessageSigned(spare2),
                         TimeMessageSigned(tag), TimeMessageSigned(p7), volume, spare, p8);
}

void SStopSoundScript(const char* file)
{
    // The all-ones tag reaches StopSound as -1.
    if (IAudioSystem* audio = SGetClientAudio())
        audio->StopSound(file, TimeMessageSigned(UNTAGGED));
}
