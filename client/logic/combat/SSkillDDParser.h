#pragma once

#include <cstdint>

struct SSkillDDData;
struct SSkillDDTransKeyFrame;

/// Reads one skill control-data file (".sdd", little-endian) from memory:
/// a 12-byte header, the attacker key frames, then the deferred groups. Every
/// part is checked against the bytes that remain before it is read; nothing
/// past `size` is touched. Any thread, one call per data.
class SSkillDDParser
{
public:
    /// Size of the header.
    static constexpr uint32_t HEADER_SIZE = 12;
    /// Size of a key frame before its text.
    static constexpr uint32_t KEY_FRAME_HEAD_SIZE = 14;
    /// Size of a group before its key frames.
    static constexpr uint32_t GROUP_HEAD_SIZE = 4;

    /// Parses `size` bytes at `data` into `out` (which should be empty); the number of bytes
    /// consumed, or -1 when a part does not fit in the bytes left (or for null arguments or a
    /// size beyond 31 bits). A key frame's text ends at its first zero byte or after its n
    /// bytes, whichever comes first.
    static int32_t Parse(const uint8_t* data, uint32_t size, SSkillDDData* out);

private:
    class Cursor;
    static bool ReadKeyFrame(Cursor& cursor, SSkillDDTransKeyFrame* frame);
};
