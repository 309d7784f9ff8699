/*
 * Funnels the string, printf and short-message forms into the one plain-text writer, which looks
 * the log up again on each call.
 */
#include "client/logic/core/SClientLogLine.h"

#include <cstdarg>
#include <cstdio>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SOutput.h"

void SClientLogLine(const char* text)
{
    SOutput* log = SGetClientLog();
    if (!log)
        return;
    log->WriteCString(text);
    log->EndLine(0);
}

void SClientLogLine(const std::string& text)
{
    SClientLogLine(text.c_str());
}

void SClientLogPrintf(const char* format, ...)
{
    // Checked before formatting, so no work goes into a line that has nowhere to go.
    if (!SGetClientLog())
        return;
    char text[SCLIENT_LOG_LINE_SIZE];
    va_list args;
    va_start(args, format);
    // A longer result is cut to 255 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    SClientLogLine(text);
}

void SClientLogShortMessage(const char* module, uint8_t id, uint32_t length)
{
    SClientLogPrintf("%s: message %u of %u bytes is too short", module, static_cast<unsigned>(id),
                     static_cast<unsigned>(length));
}
