#pragma once

#include <cstdint>

#include "engine/script/SBinaryPacker.h"

struct lua_State;

// The Base64 and CRC-32 functions of scripts: the buffers are the addresses the
// byte holders hold, and the length the engine reports is handed back through
// `outLen`. Each buffer must lie inside memory a script may use
// (SMemoryBinding.h): otherwise a Lua error is raised and nothing is read or
// written.

/// SBase64Encode into `out` of capacity `outLen`; `outLen` becomes the text length, or 0 when
/// the capacity is too small (nothing written).
void SBase64ScriptEncode(lua_State* L, SPBYTE out, uint32_t& outLen, SPBYTE data, uint32_t dataLen);
/// SBase64Decode into `out` of capacity `outLen`; `outLen` becomes the byte count, 0 when the
/// capacity is too small, or the needed size when `out` is null.
void SBase64ScriptDecode(lua_State* L, SPBYTE out, uint32_t& outLen, SPBYTE text, uint32_t textLen);
/// SToCrc32 of the `len` bytes at `data`; 0 for len 0 or below.
uint32_t SScriptToCrc32(lua_State* L, SPBYTE data, int32_t len);
