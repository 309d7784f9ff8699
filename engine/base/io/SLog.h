#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/base/core/SMutex.h"
#include "engine/base/io/SStrOutput.h"

/// Receives every finished log line of every SLog, stamp to line feed.
using SLogSinkFunc = void (*)(const char* line, void* userData);
/// Hears of a log file that cannot be written: the path as the log was given it and the
/// system's error number.
using SLogFailureFunc = void (*)(const char* path, int32_t error, void* userData);

/// A log file: typed text writes collect one line, EndLine stamps it with the
/// local date and time ("YYYY-MM-DD hh:mm:ss -> text\n"), appends it to the
/// file and flushes. Any thread may write; Write, Printf and EndLine hold the
/// log's recursive lock, so a line is written and emptied as one step. Each
/// thread builds its own line: two threads writing at once give two whole
/// lines, never one of both. A line a thread leaves unended joins that thread's
/// next line. A file that does not open, or a line that cannot be written in
/// full, is told once to the failure hook (SLogSetFailureHook); after a failed
/// write the log drops its lines until it is opened again. The caller's error
/// number (errno) is left as it was.
class SLog : public SStrOutput
{
public:
    /// Opens the path (appended to, or emptied when `truncate` is not 0); an empty or unopenable
    /// path drops every line.
    SLog(const char* path, uint32_t truncate);
    /// Flushes and closes the file.
    ~SLog() override;

    /// Flushes and closes the file, then opens `path` as the constructor does unless it is empty.
    void Reopen(const char* path, uint32_t truncate);
    /// 1 while the typed writes and EndLine act (the start), 0 while they do nothing.
    uint32_t IsEnabled() const { return m_enabled.load(); }
    /// Turns the typed writes and EndLine on (1) or off (0); Write, Printf's text and WriteHex stay
    /// on.
    void SetEnabled(uint32_t enabled) { m_enabled.store(enabled); }

    /// Appends the bytes, up to the count or a zero byte, to the calling thread's line under the
    /// lock; returns the count.
    uint32_t Write(const void* bytes, uint32_t count) override;
    /// Does nothing.
    SOutput& WriteText(const char* text) override;
    /// Formats (cut below TEXT_SIZE bytes), appends and ends the line (EndLine(0)) under one lock.
    SOutput& Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    /// Does nothing.
    SOutput& WriteRawString(const std::string& text) override;
    /// When enabled: appends the text.
    SOutput& WriteString(const std::string& text) override;
    /// When enabled: appends the text.
    SOutput& WriteCString(const char* text) override;
    /// When enabled: appends "%d".
    SOutput& WriteInt8(int8_t value) override;
    /// When enabled: appends "%u".
    SOutput& WriteUInt8(uint8_t value) override;
    /// When enabled: appends "%d".
    SOutput& WriteInt16(int16_t value) override;
    /// When enabled: appends "%u".
    SOutput& WriteUInt16(uint16_t value) override;
    /// When enabled: appends "%d".
    SOutput& WriteInt32(int32_t value) override;
    /// When enabled: appends "%u".
    SOutput& WriteUInt32(uint32_t value) override;
    /// When enabled: appends "%lld".
    SOutput& WriteInt64(int64_t value) override;
    /// When enabled: appends "%llu".
    SOutput& WriteUInt64(uint64_t value) override;
    /// When enabled: appends "%f".
    SOutput& WriteFloat(float value) override;
    /// When enabled: appends two hex digits per byte (at most MAX_TEXT_BYTES bytes).
    SOutput& WriteBytes(const void* bytes, uint32_t count) override;
    /// When enabled: stamps the calling thread's line (19 blanks for a continuation), writes it
    /// with " -> " and "\n", flushes, empties it.
    SOutput& EndLine(uint32_t continuation) override;
    /// The calling thread's line as written so far.
    std::string GetPendingLine();

private:
    void Open(const char* path, uint32_t truncate);
    void CloseFile();
    // Tells the failure hook of the file once per opening, with the system's error number.
    void TellFailure(int32_t error);

    FILE* m_file = nullptr;
    std::string m_path; // as opened, for the failure hook
    uint32_t m_failureTold = 0;
    SMutex m_lock; // guards the lines and the file
    // The lines being built, one per writing thread; a thread's entry goes with its EndLine.
    std::unordered_map<std::thread::id, std::string> m_lines;
    std::atomic<uint32_t> m_enabled{1};
};

/// Test seam: `sink` gets each finished line of any log (it must not log); null removes it.
void SLogSetTestSink(SLogSinkFunc sink, void* userData);
/// The host's hook for a log file that cannot be written (it must not log; any thread); null
/// removes it.
void SLogSetFailureHook(SLogFailureFunc hook, void* userData);
