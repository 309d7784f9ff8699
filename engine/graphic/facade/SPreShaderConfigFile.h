#pragma once

#include <cstdint>

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/SPreShaderConfig.h"

/// The game file that lists the shader keys the device compiles before the first frame.
constexpr const char* PRESHADERCFG_PATH = "resbase/graphic/preshadercfg.sh";

/// Reads the shader-key list from its game file. Never null: the list is empty when the file
/// is missing, is not a key list or holds no records. A file shorter than its record count
/// gives the records its bytes start; a record whose stage count is outside 0 to 16 is left
/// out. Free it with FreePreShaderConfig. Writes no log line.
SPreShaderConfigList* LoadPreShaderConfig();

/// Releases a list of LoadPreShaderConfig (its array, then the record); null is ignored.
void FreePreShaderConfig(SPreShaderConfigList* list);

/// Reads one stage record in the file's order of its values; the value at index 2 only when
/// the archive's version is 5 or more. Values 4 to 12 read as 0 when the data ends before
/// them; the others keep what they held.
SArchive& operator>>(SArchive& in, SPixelStageProperty& stage);
