#pragma once

/// Writes a non-empty text as one line of the client log (when one is set), then the text and a
/// line end to the system debug console; nothing for a null or empty text.
void STraceLog(const char* text);
