#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
/// How much a log line matters; the UI system logs at `Standard` (2).
enum LoggingLevel
{
    Errors,
    Warnings,
    Standard,
    Informative,
    Insane
};

/// The sink the UI system's messages go to; the UI manager's logger implements it.
class Logger
{
public:
    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    virtual ~Logger() = default;

    /// Writes one message.
    virtual void logEvent(const String& message, LoggingLevel level = Standard) = 0;
    /// Names the file the sink writes to.
    virtual void setLogFilename(const String& filename, bool append = false) = 0;
};
} // namespace CEGUI
