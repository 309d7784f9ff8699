#pragma once

/// The text an SLPCSTR script object holds: a zero-terminated path, for the INI creator's
/// SetFilePath. Scripts receive and hand back such objects but cannot make one.
using SLPCSTR = const char*;
