#pragma once

#include <cstdint>

/// Receives a progress text and the record's user value.
using SAdapterProgressText = void (*)(const char* text, void* userData);
/// Receives progress counts: two signed 32-bit values, done and total.
using SAdapterProgressCount = void (*)(const int32_t* doneAndTotal);

/// The progress record the graphics facade hands the device with the display
/// mode; either callback may be null.
struct SAdapterProgress
{
    SAdapterProgressText TextCallback = nullptr;
    SAdapterProgressCount CountCallback = nullptr;
    void* UserData = nullptr;
};
