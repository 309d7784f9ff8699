#pragma once

/// Receives every line of the voice log as formatted, line end included.
using SVoiceLogSinkFunc = void (*)(const char* line, void* userData);

/// Formats one line of the voice classes and writes it to the debug console, adding a line end
/// when the text has none. Outside text is an argument, never the format. Any thread.
void SVoiceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Test seam: while set, `sink` also gets every line (it must not log); null removes it.
void SVoiceLogSetTestSink(SVoiceLogSinkFunc sink, void* userData);
