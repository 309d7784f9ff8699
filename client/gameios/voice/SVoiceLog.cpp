/*
 * Formats a printf-style message into a string of exactly the needed size, ends it with a line
 * break and hands it to the debug console, then to the test sink. The sink is called with
 * g_sinkLock held, so replacing it waits for a call in progress.
 */
#include "client/gameios/voice/SVoiceLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/base/system/SPlatform.h"

namespace
{
// The test sink, guarded by its own lock so that a test may set it while other threads log.
std::mutex g_sinkLock;
SVoiceLogSinkFunc g_sink = nullptr;
void* g_sinkData = nullptr;
} // namespace

void SVoiceLog(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and the real formatting still has
    // the original.
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0)
    {
        // One byte more for the terminating null: a text of 5 characters needs 6, and the second
        // resize drops it again.
        line.resize(static_cast<size_t>(length) + 1);
        vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }
    va_end(args);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    SOutputDebugString(line.c_str());
    std::lock_guard<std::mutex> guard(g_sinkLock);
    if (g_sink != nullptr)
        g_sink(line.c_str(), g_sinkData);
}

void SVoiceLogSetTestSink(SVoiceLogSinkFunc sink, void* userData)
{
    std::lock_guard<std::mutex> guard(g_sinkLock);
    g_sink = sink;
    g_sinkData = userData;
}
