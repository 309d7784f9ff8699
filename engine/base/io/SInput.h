#pragma once

#include <cstdint>
#include <string>

/// A destination for SInput::ReadValue: where the bytes go and how many.
struct SINPUTVALUE
{
    void* Data = nullptr; ///< the destination
    uint32_t Size = 0;    ///< the number of bytes to read
};

/// The engine's typed read stream (little-endian). Concrete inputs supply the
/// raw ReadBytes; every other operation returns the stream for chaining. The
/// reads do not check how many bytes arrived: an input that runs dry leaves
/// the rest of the destination unchanged. Threads: the concrete input's affair.
class SInput
{
public:
    /// Strings of this length or longer are refused by ReadString and ReadCString.
    static constexpr uint32_t MAX_STRING = 8192;

    SInput() = default;
    virtual ~SInput();
    SInput(const SInput&) = delete;
    SInput& operator=(const SInput&) = delete;

    /// The concrete input's raw read; the count read.
    virtual uint32_t ReadBytes(void* buffer, uint32_t count) = 0;
    /// A 32-bit length, then that many bytes as the string (up to a zero byte); a length of
    /// MAX_STRING or more leaves the string and reads nothing more.
    virtual SInput& ReadString(std::string& text);
    /// A 32-bit length, then that many bytes into `buffer` (`size` bytes) with a terminator; a
    /// length that does not fit (or of MAX_STRING or more) reads nothing more and leaves an empty
    /// text.
    virtual SInput& ReadCString(char* buffer, uint32_t size);
    /// Reads 1 byte.
    virtual SInput& ReadInt8(int8_t& value);
    /// Reads 1 byte.
    virtual SInput& ReadUInt8(uint8_t& value);
    /// Reads 2 bytes.
    virtual SInput& ReadInt16(int16_t& value);
    /// Reads 2 bytes.
    virtual SInput& ReadUInt16(uint16_t& value);
    /// Reads 4 bytes.
    virtual SInput& ReadInt32(int32_t& value);
    /// Reads 4 bytes.
    virtual SInput& ReadUInt32(uint32_t& value);
    /// Reads 8 bytes.
    virtual SInput& ReadInt64(int64_t& value);
    /// Reads 8 bytes.
    virtual SInput& ReadUInt64(uint64_t& value);
    /// Reads 4 bytes of IEEE 754 single.
    virtual SInput& ReadFloat(float& value);
    /// Reads as many bytes as the record says into its destination.
    virtual SInput& ReadValue(const SINPUTVALUE& value);
    /// Does nothing.
    virtual SInput& Nop();
};
