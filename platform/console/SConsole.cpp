/*
 * Writes program text whole, one caller at a time, to standard output or to a sink that takes its
 * place. SConsolePrintf formats into a local buffer and passes it to SConsoleWrite, which holds
 * the lock until the text is out.
 */
#include "platform/console/SConsole.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_consoleLock; // guards the sink and keeps one text whole on the descriptor
SConsoleSinkFunc g_sink = nullptr;
void* g_sinkData = nullptr;

void WriteAllToSink(const char* text, size_t length)
{
    while (length > 0)
    {
        ssize_t done = write(STDOUT_FILENO, text, length);
        if (done < 0 && errno == EINTR)
            continue;
        // On an error the rest of the text is dropped, as there is no caller to tell.
        if (done <= 0)
            return;
        text += done;
        length -= static_cast<size_t>(done);
    }
}
} // namespace

void SConsoleWrite(const char* text)
{
    if (text == nullptr)
        return;
    std::lock_guard<std::mutex> guard(g_consoleLock);
    if (g_sink != nullptr)
    {
        // Called with the lock held: a sink that wrote to the console would lock it twice.
        g_sink(text, g_sinkData);
        return;
    }
    // Straight to the descriptor, unbuffered: a crash right after loses nothing.
    WriteAllToSink(text, strlen(text));
}

void SConsolePrintf(const char* format, ...)
{
    if (format == nullptr)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    SConsoleWrite(text);
}

void SConsoleSetTestSink(SConsoleSinkFunc sink, void* userData)
{
    std::lock_guard<std::mutex> guard(g_consoleLock);
    g_sink = sink;
    g_sinkData = userData;
}
