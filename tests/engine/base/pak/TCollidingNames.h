#pragma once

#include <string>

#include "tests/engine/base/support/TZipMaker.h"

// Two entry names of one CRC-32 (0x79cbb855), as a generated package of
// 50,000 textures holds them, with contents of their sizes there.
inline const char* const TCOLLIDING_FIRST = "textures/zone36/to_03516.dds";
inline const char* const TCOLLIDING_SECOND = "textures/zone09/facing_30969.dds";

inline std::string TCollidingFirstData()
{
    return TSampleText(413, 36);
}

inline std::string TCollidingSecondData()
{
    return TSampleText(1421, 9);
}
