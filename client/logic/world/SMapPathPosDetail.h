#pragma once

#include <cstdint>

/// The camera action of one position path, as scripts read it: a text of up to SIZE - 1 bytes
/// ended by a zero byte, all zeros when new.
struct SMapPathPosDetail
{
    static constexpr int32_t SIZE = 256;

    int8_t szCameraAct[SIZE] = {};
    /// Stays 0 and lies beyond what scripts can index, so the text ends within the record even
    /// when a script fills every byte of szCameraAct.
    int8_t terminator = 0;

    /// The text held in szCameraAct, up to its first zero byte.
    const char* GetText() const { return reinterpret_cast<const char*>(szCameraAct); }
};
