#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

class SOutput;

/// The UI's log sink: one line per message on the output the UI manager gives, stamped with the
/// local date and time. Not reference counted: AddRef, Release and GetRefCount do nothing. The
/// slot order is fixed. The thread that runs the UI.
class IUiLogger : public ITolvek
{
public:
    /// Formats printf-style (at most 2,046 characters) and writes one line; nothing without an
    /// output or with a null format. Data-bearing texts go through WriteText instead.
    virtual void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    /// Writes the line "time: " and the C library's processor clock as a 32-bit decimal.
    virtual void Timing() = 0;
    /// Stores the value; nothing reads it.
    virtual void SetOption(uint32_t option) = 0;
    /// Sets the output the lines go to (borrowed; null: nothing is written).
    virtual void SetOutput(SOutput* output) = 0;
    /// 1 once a line was written, else 0.
    virtual uint32_t HasWritten() = 0;

    /// Writes `text` as one line as it is, never read as a format (scripts' and the toolkit's
    /// texts, names from downloaded data).
    void WriteText(const char* text) { WriteLog("%s", text); }

protected:
    ~IUiLogger() override = default;
};

/// The UI logger, made on first use; it lives until the program ends.
IUiLogger* GetUiLogger();
