#include "ui/gameui/manager/SUILogger.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"

namespace
{
// The formatting buffer; one byte less is given to the formatter, so 2,046 characters at most.
constexpr size_t LINE_BUFFER_SIZE = 2048;
} // namespace

IUiLogger* GetUiLogger()
{
    static SUILogger logger;
    return &logger;
}

void SUILogger::WriteLog(const char* format, ...)
{
    if (m_output == nullptr || format == nullptr)
        return;
    char text[LINE_BUFFER_SIZE] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, LINE_BUFFER_SIZE - 1, format, args);
    va_end(args);
    WriteLine(text);
}

void SUILogger::Timing()
{
    WriteLog("time: %d", static_cast<int32_t>(std::clock()));
}

void SUILogger::logEvent(const CEGUI::String& message, CEGUI::LoggingLevel)
{
    WriteText(CEGUI::String::utf8ToAnsi(message));
}

void SUILogger::setLogFilename(const CEGUI::String&, bool)
{
}

void SUILogger::WriteLine(const char* text)
{
    SDATETIME now;
    SGetDateTime(&now);
    // The numbers go through the output's own integer write, unpadded; an engine log then puts
    // its own stamp in front when the line ends.
    m_output->WriteCString("< ");
    m_output->WriteInt32(now.Year);
    m_output->WriteCString("-");
    m_output->WriteInt32(now.Month);
    m_output->WriteCString("-");
    m_output->WriteInt32(now.Day);
    m_output->WriteCString(" | ");
    m_output->WriteInt32(now.Hour);
    m_output->WriteCString(":");
    m_output->WriteInt32(now.Minute);
    m_output->WriteCString(":");
    m_output->WriteInt32(now.Second);
    m_output->WriteCString(" | > ");
    m_output->WriteCString(text);
    m_output->EndLine(0);
    m_written = 1;
}
