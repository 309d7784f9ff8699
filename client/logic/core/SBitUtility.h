#pragma once

#include <cstdint>

/// 32-bit AND, OR, NOT and shifts for scripts, in a signed and an unsigned
/// flavour. A shift count n >= 1 shifts left by (n AND 31) bits, n <= 0 right
/// by ((-n) AND 31) bits: arithmetically for the signed form, logically for
/// the unsigned one. The object holds nothing; scripts reach the shared one
/// through SGetGBitUtility. Any thread.
class SBitUtility
{
public:
    int32_t And(int32_t a, int32_t b) const;
    int32_t Or(int32_t a, int32_t b) const;
    int32_t BitNot(int32_t a) const;
    int32_t BitAsh(int32_t a, int32_t n) const;
    uint32_t UAnd(uint32_t a, uint32_t b) const;
    uint32_t UOr(uint32_t a, uint32_t b) const;
    uint32_t UBitNot(uint32_t a) const;
    uint32_t UBitAsh(uint32_t a, int32_t n) const;
};

/// The client's shared bit utility object; the same object on every call.
SBitUtility* SGetGBitUtility();
