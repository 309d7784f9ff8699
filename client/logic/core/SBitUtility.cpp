#include "client/logic/core/SBitUtility.h"

namespace
{
// The shift count's low five bits: counts of 32 and more never reach the
// shift, and -n is taken without overflowing at the most negative count.
uint32_t LeftCount(int32_t n)
{
    return static_cast<uint32_t>(n) & 31u;
}

uint32_t RightCount(int32_t n)
{
    return (0u - static_cast<uint32_t>(n)) & 31u;
}

// Arithmetic right shift spelt out, so it does not rest on how the
// compiler shifts negative numbers.
int32_t ShiftRightArithmetic(int32_t a, uint32_t count)
{
    const uint32_t bits = static_cast<uint32_t>(a) >> count;
    if (a >= 0 || count == 0)
        return static_cast<int32_t>(bits);
    return static_cast<int32_t>(bits | ~(0xFFFFFFFFu >> count));
}
} // namespace

int32_t SBitUtility::And(int32_t a, int32_t b) const
{
    return a & b;
}

int32_t SBitUtility::Or(int32_t a, int32_t b) const
{
    return a | b;
}

int32_t SBitUtility::BitNot(int32_t a) const
{
    return ~a;
}

int32_t SBitUtility::BitAsh(int32_t a, int32_t n) const
{
    if (n >= 1)
        return static_cast<int32_t>(static_cast<uint32_t>(a) << LeftCount(n));
    return ShiftRightArithmetic(a, RightCount(n));
}

uint32_t SBitUtility::UAnd(uint32_t a, uint32_t b) const
{
    return a & b;
}

uint32_t SBitUtility::UOr(uint32_t a, uint32_t b) const
{
    return a | b;
}

uint32_t SBitUtility::UBitNot(uint32_t a) const
{
    return ~a;
}

uint32_t SBitUtility::UBitAsh(uint32_t a, int32_t n) const
{
    if (n >= 1)
        return a << LeftCount(n);
    return a >> RightCount(n);
}

SBitUtility* SGetGBitUtility()
{
    // Stateless: one shared object for the whole run.
    static SBitUtility shared;
    return &shared;
}
