#pragma once

#include <cstdint>
#include <string>

#include "engine/base/system/SVERSION.h"

// Version numbers of the update lists: dotted texts and the patch range test.
// Any thread may call these.

/// Reads four unsigned numbers joined by '.' ("1.0.0.3") from the start of the text (blanks
/// before a number are skipped, text behind the fourth is ignored); 1, or 0 with `version`
/// untouched when a number is missing, signed or beyond 32 bits, or the text is null.
int32_t SParseVersionText(const char* text, SVERSION* version);
/// The four numbers as signed decimals joined by `separator` ("1.0.0.3" with '.', "1_0_0_3"
/// with '_').
std::string SVersionText(const SVERSION& version, char separator);
/// Reads the versions a patch name ends with ("res_1.0.0.1_1.0.0.2": from 1.0.0.1, to 1.0.0.2),
/// each behind its own '_'; 1, or 0 with both outputs 0.0.0.0 when either is missing.
int32_t SParsePatchVersions(const char* name, SVERSION* from, SVERSION* to);
/// 1 when the patch from -> to lies on the way from `local` to `target`: on an upgrade it starts
/// at or above local and below target and ends above local at or below target; on a downgrade
/// the mirror image. Nothing is in range when local equals target.
int32_t SIsPatchInRange(const SVERSION& local, const SVERSION& target, const SVERSION& from,
                        const SVERSION& to);
