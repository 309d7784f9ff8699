#pragma once

#include <cstdint>

#include "client/logic/task/STaskDescs.h"

/// Reads the task scripts' objective descriptions into their records. A text
/// field ends at the next "/" (the last one takes the rest of the text); one
/// that begins with a single quote becomes the text up to the next quote (or
/// the rest of the field without one); each keeps at most 255 bytes, the rest
/// of a longer field is skipped. Fields the text does not reach stay 0 or
/// empty. Every parse clears the record first; a null text leaves it clear.
/// Pure; any thread.
class STaskDescParser
{
public:
    /// "<template>/<count>/<text>/<counting>".
    static void ParseKillCount(const char* text, STaskKillNpcDesc* out);
    /// "<time limit>,<timer type>,<text>" (the text keeps its commas).
    static void ParseTimer(const char* text, STaskTimeDesc* out);
    /// "<text>/<show style>/<parameter 0>/<parameter 1>".
    static void ParseComplex(const char* text, SComplexCondDesc* out);
    /// "<template>/<text>".
    static void ParseDlgNpc(const char* text, STaskDlgNpcDesc* out);
    /// The number of a "<N=number>" mark at the start of the text; 0 without one or for a null
    /// text.
    static int32_t ParseRwdNpcId(const char* text);
};
