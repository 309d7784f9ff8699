#include "engine/base/io/SLog.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"

namespace
{
// The test sink, guarded by its own lock so that a test may install it while
// other threads write.
std::mutex g_sinkLock;
SLogSinkFunc g_sink = nullptr;
void* g_sinkData = nullptr;

void PassToSink(const std::string& line)
{
    std::lock_guard<std::mutex> guard(g_sinkLock);
    if (g_sink != nullptr)
        g_sink(line.c_str(), g_sinkData);
}

// The failure hook, guarded like the sink.
std::mutex g_failureLock;
SLogFailureFunc g_failureHook = nullptr;
void* g_failureData = nullptr;

// The stamp of a continuation line: as wide as "YYYY-MM-DD hh:mm:ss".
constexpr size_t STAMP_WIDTH = STIME_TEXT_SIZE - 1;
} // namespace

void SLogSetTestSink(SLogSinkFunc sink, void* userData)
{
    std::lock_guard<std::mutex> guard(g_sinkLock);
    g_sink = sink;
    g_sinkData = userData;
}

void SLogSetFailureHook(SLogFailureFunc hook, void* userData)
{
    std::lock_guard<std::mutex> guard(g_failureLock);
    g_failureHook = hook;
    g_failureData = userData;
}

SLog::SLog(const char* path, uint32_t truncate) : SStrOutput(0)
{
    // Without a lock (creation failed) the log still works, unlocked.
    m_lock.Init();
    Open(path, truncate);
}

SLog::~SLog()
{
    SScopedLock lock(m_lock);
    CloseFile();
}

void SLog::Open(const char* path, uint32_t truncate)
{
    m_path.clear();
    m_failureTold = 0;
    if (path == nullptr || path[0] == '\0')
        return;
    m_path = path;
    const int callersError = errno;
    m_file = fopen(path, truncate != 0 ? "we" : "ae");
    if (m_file == nullptr)
        TellFailure(errno);
    errno = callersError;
}

void SLog::TellFailure(int32_t error)
{
    if (m_failureTold != 0)
        return;
    m_failureTold = 1;
    std::lock_guard<std::mutex> guard(g_failureLock);
    if (g_failureHook != nullptr)
        g_failureHook(m_path.c_str(), error, g_failureData);
}

void SLog::CloseFile()
{
    if (m_file == nullptr)
        return;
    fflush(m_file);
    fclose(m_file);
    m_file = nullptr;
}

void SLog::Reopen(const char* path, uint32_t truncate)
{
    SScopedLock lock(m_lock);
    CloseFile();
    Open(path, truncate);
}

uint32_t SLog::Write(const void* bytes, uint32_t count)
{
    // Text up to its terminator, never past the count.
    if (bytes != nullptr)
    {
        const char* text = static_cast<const char*>(bytes);
        const size_t length = strnlen(text, count);
        SScopedLock lock(m_lock);
        m_lines[std::this_thread::get_id()].append(text, length);
    }
    return count;
}

std::string SLog::GetPendingLine()
{
    SScopedLock lock(m_lock);
    auto found = m_lines.find(std::this_thread::get_id());
    return found != m_lines.end() ? found->second : std::string();
}

SOutput& SLog::WriteText(const char* /*text*/)
{
    return *this;
}

SOutput& SLog::Printf(const char* format, ...)
{
    std::vector<char> buffer(TEXT_SIZE);
    va_list args;
    va_start(args, format);
    uint32_t length = FormatText(buffer.data(), format, args);
    va_end(args);
    // One lock over text and line end: no other thread's fragment gets in.
    SScopedLock lock(m_lock);
    Write(buffer.data(), length);
    EndLine(0);
    return *this;
}

SOutput& SLog::WriteRawString(const std::string& /*text*/)
{
    return *this;
}

SOutput& SLog::WriteString(const std::string& text)
{
    return m_enabled.load() ? SStrOutput::WriteString(text) : *this;
}

SOutput& SLog::WriteCString(const char* text)
{
    return m_enabled.load() ? SStrOutput::WriteCString(text) : *this;
}

SOutput& SLog::WriteInt8(int8_t value)
{
    return m_enabled.load() ? SStrOutput::WriteInt8(value) : *this;
}

SOutput& SLog::WriteUInt8(uint8_t value)
{
    return m_enabled.load() ? SStrOutput::WriteUInt8(value) : *this;
}

SOutput& SLog::WriteInt16(int16_t value)
{
    return m_enabled.load() ? SStrOutput::WriteInt16(value) : *this;
}

SOutput& SLog::WriteUInt16(uint16_t value)
{
    return m_enabled.load() ? SStrOutput::WriteUInt16(value) : *this;
}

SOutput& SLog::WriteInt32(int32_t value)
{
    return m_enabled.load() ? SStrOutput::WriteInt32(value) : *this;
}

SOutput& SLog::WriteUInt32(uint32_t value)
{
    return m_enabled.load() ? SStrOutput::WriteUInt32(value) : *this;
}

SOutput& SLog::WriteInt64(int64_t value)
{
    return m_enabled.load() ? SStrOutput::WriteInt64(value) : *this;
}

SOutput& SLog::WriteUInt64(uint64_t value)
{
    return m_enabled.load() ? SStrOutput::WriteUInt64(value) : *this;
}

SOutput& SLog::WriteFloat(float value)
{
    return m_enabled.load() ? SStrOutput::WriteFloat(value) : *this;
}

SOutput& SLog::WriteBytes(const void* bytes, uint32_t count)
{
    return m_enabled.load() ? SStrOutput::WriteBytes(bytes, count) : *this;
}

SOutput& SLog::EndLine(uint32_t continuation)
{
    if (!m_enabled.load())
        return *this;
    SScopedLock lock(m_lock);
    std::string line;
    if (continuation)
    {
        line.assign(STAMP_WIDTH, ' ');
    }
    else
    {
        char stamp[STIME_TEXT_SIZE];
        line = SFormatDateTime(SGetTime(), stamp);
    }
    line += " -> ";
    auto own = m_lines.find(std::this_thread::get_id());
    if (own != m_lines.end())
    {
        line += own->second;
        m_lines.erase(own);
    }
    line += '\n';
    // Flushed at once: the crash reporter packs this file right after a crash.
    if (m_file != nullptr)
    {
        // A caller may log between a failure and asking for its error number: the log leaves
        // it as it was.
        const int callersError = errno;
        errno = 0;
        const bool written =
            fwrite(line.data(), 1, line.size(), m_file) == line.size() && fflush(m_file) == 0;
        if (!written)
        {
            // A full disk or a file that takes nothing (a link to /dev/full): the run goes on
            // without the log rather than failing at every line.
            const int32_t error = errno;
            fclose(m_file);
            m_file = nullptr;
            TellFailure(error);
        }
        errno = callersError;
    }
    PassToSink(line);
    return *this;
}
