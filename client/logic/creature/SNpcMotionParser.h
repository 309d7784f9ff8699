#pragma once

#include <cstdint>
#include <string>

struct SMotionRecord;

/// Reads the pieces of a motion file (".sct"): an animation's head (a 64-byte
/// name and the payload size) and its payload, appended to a motion record.
/// Every read stays inside the bytes it is given; counts are checked in 64
/// bits against them. No state; any thread.
class SNpcMotionParser
{
public:
    /// Bytes of an animation head (and of a group head): the name and a 32-bit number.
    static constexpr int32_t HEAD_SIZE = 68;
    /// Bytes of a name field.
    static constexpr int32_t NAME_SIZE = 64;

    /// The name of a 64-byte name field: up to its first NUL, all 64 bytes without one.
    static std::string ReadName(const uint8_t* field);
    /// The signed little-endian 32-bit number at `at`.
    static int32_t ReadInt(const uint8_t* at);
    /// Reads an animation head from `size` bytes: the name and the payload size. 1, or 0 when
    /// fewer than HEAD_SIZE bytes are given or the payload size is negative or runs past them.
    static int32_t ReadHead(const uint8_t* data, int64_t size, std::string* name,
                            int32_t* payloadSize);
    /// Appends the payload in `data` (`size` bytes available, below 2 GiB) to the record in the
    /// format of file version `version`: the header bytes are overwritten, key frames appended,
    /// the end word replaced. The bytes consumed, or -1 with the record as it was for a version
    /// other than 1 and 2, fewer than 12 bytes, a negative count, or a count whose records run
    /// past the bytes.
    static int32_t ParsePayload(uint32_t version, const uint8_t* data, int64_t size,
                                SMotionRecord* record);

private:
    static int32_t ParseInto(uint32_t version, const uint8_t* data, int64_t size,
                             SMotionRecord* record);
};
