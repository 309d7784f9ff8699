#pragma once

#include "engine/base/io/SOutput.h"

/// A text output to the system debug console (SOutputDebugString). Any thread.
class SDebugOutput : public SOutput
{
public:
    /// Text mode unless `binary` is 1 (then nothing is sent).
    explicit SDebugOutput(uint32_t binary = 0);

    /// Text mode: sends the bytes up to the count or a zero byte as one entry, returns the count;
    /// binary mode: 0.
    uint32_t Write(const void* bytes, uint32_t count) override;
};
