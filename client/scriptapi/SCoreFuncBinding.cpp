#include "client/scriptapi/SCoreFuncBinding.h"

#include "client/logic/assembly/SClientCoreFuncs.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "engine/script/SScriptBlocks.h"

namespace
{
constexpr uint32_t SHIFT_MASK = 31;

// The 32 bits of an unsigned value as a signed one, without an
// implementation-defined conversion.
int32_t BitsAsSigned(uint32_t bits)
{
    if (bits <= 0x7FFFFFFFu)
        return static_cast<int32_t>(bits);
    return static_cast<int32_t>(bits - 0x80000000u) - 0x7FFFFFFF - 1;
}

int32_t Flag(uint32_t value)
{
    return value != 0 ? 1 : 0;
}
} // namespace

void SExitScript()
{
    SExit(1);
}

void SExit2RolelistScript()
{
    SExit2Rolelist();
}

void SExcExitScript()
{
    SExcExit(0);
}

void SExc2RolelistScript()
{
    SExc2Rolelist();
}

void SForceDisconnectedScript()
{
    SForceDisconnected();
}

void SSetCurSeedScript(uint32_t seed)
{
    SSetCurSeed(seed);
}

void SSetRandomSeedScript(int32_t index, uint32_t seed)
{
    SSetRandomSeed(index, BitsAsSigned(seed));
}

int32_t SLogicRandBySeedScript(int32_t n, SlPSeed* seed)
{
    // The step works on the same 32 bits whether the seed is kept signed or unsigned.
    return SLogicRandBySeed(n, reinterpret_cast<int32_t*>(seed));
}

void STimeTaskEnablePauseScript(uint32_t paused, int32_t pauseClass)
{
    STimeTaskEnablePause(Flag(paused), pauseClass);
}

void SChgGlobalEFStatModScript(uint32_t on)
{
    SChgGlobalEFStatMod(Flag(on));
}

int32_t SBitAndScript(int32_t a, int32_t b)
{
    return a & b;
}

int32_t SBitOrScript(int32_t a, int32_t b)
{
    return a | b;
}

int32_t SBitAshScript(int32_t a, int32_t n)
{
    if (n >= 1)
        return BitsAsSigned(static_cast<uint32_t>(a) << (static_cast<uint32_t>(n) & SHIFT_MASK));
    // -n taken in unsigned arithmetic: -(-2147483648) does not overflow.
    const uint32_t shift = (0u - static_cast<uint32_t>(n)) & SHIFT_MASK;
    // The sign copied in, spelled out: ~(~a >> s) shifts only a non-negative value.
    return a < 0 ? ~(~a >> shift) : a >> shift;
}

int32_t SBitNotScript(int32_t a)
{
    return ~a;
}

uint32_t SSendMsgToServerScript(const SPBYTE* data, int32_t length, uint32_t reliable,
                                int32_t timeout, uint32_t busy)
{
    if (data == nullptr || *data == nullptr || length < 0)
        return 0;
    const uint32_t room =
        SCommunication::MAX_SEND_PAYLOAD - (reliable != 0 ? SCommunication::ENVELOPE_HEAD : 0);
    if (static_cast<uint32_t>(length) > room)
        return 0;
    // The connection sends give 0 for such bytes too.
    if (!SScriptBlocks::Contains(*data, static_cast<uint32_t>(length)))
        return 0;
    return SSendMsgToServer(*data, static_cast<uint32_t>(length), Flag(reliable), timeout,
                            Flag(busy)) != 0
               ? 1
               : 0;
}
