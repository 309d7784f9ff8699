#pragma once

#include <string>

#include "engine/base/io/SOutput.h"

/// A text output that collects its text in a string. One thread at a time.
class SStrOutput : public SOutput
{
public:
    /// Text mode unless `binary` is 1 (then nothing is taken).
    explicit SStrOutput(uint32_t binary = 0);

    /// Text mode: appends the bytes up to the count or a zero byte, returns the count; binary mode:
    /// 0.
    uint32_t Write(const void* bytes, uint32_t count) override;

    /// The text collected so far.
    const std::string& GetString() const { return m_text; }

protected:
    std::string m_text;
};
