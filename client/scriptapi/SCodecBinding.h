#pragma once

#include <cstdint>

#include "engine/script/SBinaryPacker.h"

// The Base64 functions of scripts: the buffers are the addresses the byte
// holders hold, and the length the engine reports is handed back through
// `outLen`.

/// SBase64Encode into `out` of capacity `outLen`; `outLen` becomes the text length, or 0 when
/// the capacity is too small (nothing written).
void SBase64ScriptEncode(SPBYTE out, uint32_t& outLen, SPBYTE data, uint32_t dataLen);
/// SBase64Decode into `out` of capacity `outLen`; `outLen` becomes the byte count, 0 when the
/// capacity is too small, or the needed size when `out` is null.
void SBase64ScriptDecode(SPBYTE out, uint32_t& outLen, SPBYTE text, uint32_t textLen);
