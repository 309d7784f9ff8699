#pragma once

#include <cstdint>

/// Receives each console text as written; it must not write to the console.
using SConsoleSinkFunc = void (*)(const char* text, void* userData);

/// Writes the text to the program's console (standard output) as it stands: no stamp, no
/// line end added. Any thread; a text is written whole, never interleaved with another.
void SConsoleWrite(const char* text);
/// Formats (cut at 1,023 bytes) and writes as SConsoleWrite. Outside text is an argument,
/// never the format.
void SConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Test seam: while set, `sink` receives every text in place of standard output; null
/// puts standard output back.
void SConsoleSetTestSink(SConsoleSinkFunc sink, void* userData);
