#pragma once

#include <cstdint>

#include "engine/script/SBinaryPacker.h"

/// Re-reads of 32-bit numbers with the other signedness, and the turning of
/// addresses, byte-address holders (SPBYTE) and zero-terminated texts into
/// one another, for scripts. A holder argument is the holder's value, null
/// for no holder (nothing is read through it then). Any thread.
class SCastUtility
{
public:
    static void* PCastUI32P(void* p) { return p; }
    static void* PCastI32P(void* p) { return p; }
    static SPBYTE PCastPByte(void* p) { return static_cast<SPBYTE>(p); }
    static SPBYTE PCastPByteStar(void* p) { return static_cast<SPBYTE>(p); }
    /// The text at the address; null for a null address.
    static const char* PCastStr(void* p) { return static_cast<const char*>(p); }
    /// The address the holder holds; null without a holder.
    static void* BCastUI32P(const SPBYTE* b) { return Held(b); }
    static void* BCastI32P(const SPBYTE* b) { return Held(b); }
    static void* BCastUI32PStr(const SPBYTE* b) { return Held(b); }
    static void* BCastI32PStr(const SPBYTE* b) { return Held(b); }
    static SPBYTE BCastPByteStr(const SPBYTE* b) { return b ? *b : nullptr; }
    static SPBYTE BCastPByteBack(const SPBYTE* b) { return b ? *b : nullptr; }
    /// The text at the address the holder holds; null for none.
    static const char* BCastStr(const SPBYTE* b) { return static_cast<const char*>(Held(b)); }
    static const char* BCastStrStr(const SPBYTE* b) { return static_cast<const char*>(Held(b)); }
    /// The 32 bits of n read as unsigned.
    static uint32_t ICastUI32(int32_t n) { return static_cast<uint32_t>(n); }
    /// The 32 bits of n read as signed.
    static int32_t UCastI32(uint32_t n);

private:
    static void* Held(const SPBYTE* b) { return b ? static_cast<void*>(*b) : nullptr; }
};
