#pragma once

#include <cstdint>

/// The text an SLPCSTR script object holds: a zero-terminated path, for the INI creator's
/// SetFilePath. Scripts receive and hand back such objects but cannot make one.
using SLPCSTR = const char*;

/// The member index of a compound value (0 base, 1 append, 2 percent, 3 current) as the
/// configuration-tool package takes it: an object that holds the 32-bit index. Scripts there
/// cannot make one.
using SCompoundVarMemIdx = int32_t;
