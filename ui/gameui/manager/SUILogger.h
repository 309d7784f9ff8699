#pragma once

#include <cstdint>

#include "ui/gameui/log/IUiLogger.h"
#include "ui/third/cegui/system/Logger.h"

/// The UI logger (GetUiLogger), also the UI toolkit's log sink: the UI manager hands it to the
/// CEGUI system, whose messages arrive at logEvent. The thread that runs the UI.
class SUILogger : public IUiLogger, public CEGUI::Logger
{
public:
    /// The most characters of one message a line takes.
    static constexpr uint32_t MAX_TEXT = 2046;

    SUILogger() = default;
    ~SUILogger() override = default;

    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 0; }
    void WriteLog(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Timing() override;
    void SetOption(uint32_t option) override { m_option = option; }
    void SetOutput(SOutput* output) override { m_output = output; }
    uint32_t HasWritten() override { return m_written; }

    /// Writes the message in the local code page, as it is, at every level.
    void logEvent(const CEGUI::String& message,
                  CEGUI::LoggingLevel level = CEGUI::Standard) override;
    /// Does nothing: the lines go to the output.
    void setLogFilename(const CEGUI::String& filename, bool append = false) override;

private:
    /// Stamps and writes one line of already formatted text.
    void WriteLine(const char* text);

    SOutput* m_output = nullptr; // borrowed
    uint32_t m_option = 0;
    uint32_t m_written = 0;
};
