#pragma once

// One line of the client log: the logic's modules report refused messages and bad table cells
// through these, so a line is written and ended the same way everywhere. Each does nothing
// while no client log is set.

#include <cstdint>
#include <string>

/// Writes `text` and ends the line.
void SClientLogLine(const char* text);
/// Writes `text` and ends the line.
void SClientLogLine(const std::string& text);
/// Formats as printf does (cut below SCLIENT_LOG_LINE_SIZE bytes) and writes the result as one
/// line.
void SClientLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes "<module>: message <id> of <length> bytes is too short" as one line.
void SClientLogShortMessage(const char* module, uint8_t id, uint32_t length);

/// The buffer SClientLogPrintf formats into, terminator included.
constexpr int32_t SCLIENT_LOG_LINE_SIZE = 256;
