/*
 * Guards the engine's Base64 and CRC-32 functions: each non-null buffer is checked first, and a
 * failed check raises a Lua error, so the engine call is not reached.
 */
#include "client/scriptapi/SCodecBinding.h"

#include "client/scriptapi/SMemoryBinding.h"
#include "engine/base/codec/SBase64.h"
#include "engine/base/codec/SCrc32.h"

// A null buffer is passed on: the engine functions read and write nothing
// through it.

void SBase64ScriptEncode(lua_State* L, SPBYTE out, uint32_t& outLen, SPBYTE data, uint32_t dataLen)
{
    if (out != nullptr)
    {
        // outLen still holds the capacity here, so all of it must be script memory, even if the
        // result is shorter.
        SScriptCheckMemory(L, "SBase64Encode", out, outLen);
    }
    if (data != nullptr)
    {
        SScriptCheckMemory(L, "SBase64Encode", data, dataLen);
    }
    SBase64Encode(out, &outLen, data, dataLen);
}

void SBase64ScriptDecode(lua_State* L, SPBYTE out, uint32_t& outLen, SPBYTE text, uint32_t textLen)
{
    if (out != nullptr)
    {
        SScriptCheckMemory(L, "SBase64Decode", out, outLen);
    }
    if (text != nullptr)
    {
        SScriptCheckMemory(L, "SBase64Decode", text, textLen);
    }
    SBase64Decode(out, &outLen, text, textLen);
}

uint32_t SScriptToCrc32(lua_State* L, SPBYTE data, int32_t len)
{
    // A negative len must skip the check: widened to 64 bits, -1 would become a huge size.
    if (data != nullptr && len > 0)
    {
        SScriptCheckMemory(L, "SToCrc32", data, static_cast<uint64_t>(len));
    }
    return SToCrc32(data, len);
}
