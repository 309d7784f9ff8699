#include "engine/base/io/SInput.h"

#include <vector>

// Binary values are read in memory order, which is little-endian here.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary streams assume little-endian");

SInput::~SInput() = default;

SInput& SInput::ReadString(std::string& text)
{
    uint32_t length = 0;
    ReadUInt32(length);
    if (length >= MAX_STRING)
        return *this;
    // Zeroed: bytes that never arrive read as the end of the text.
    std::vector<char> buffer(MAX_STRING, '\0');
    ReadBytes(buffer.data(), length);
    buffer[length] = '\0';
    text.assign(buffer.data());
    return *this;
}

SInput& SInput::ReadCString(char* buffer, uint32_t size)
{
    uint32_t length = 0;
    ReadUInt32(length);
    if (buffer == nullptr || size == 0)
        return *this;
    // A text that does not fit the caller's buffer is not read at all: the
    // caller sees an empty text rather than a cut one or an overrun.
    if (length >= MAX_STRING || length >= size)
    {
        buffer[0] = '\0';
        return *this;
    }
    ReadBytes(buffer, length);
    buffer[length] = '\0';
    return *this;
}

SInput& SInput::ReadInt8(int8_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadUInt8(uint8_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadInt16(int16_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadUInt16(uint16_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadInt32(int32_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadUInt32(uint32_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadInt64(int64_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadUInt64(uint64_t& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadFloat(float& value)
{
    ReadBytes(&value, sizeof(value));
    return *this;
}

SInput& SInput::ReadValue(const SINPUTVALUE& value)
{
    if (value.Data != nullptr)
        ReadBytes(value.Data, value.Size);
    return *this;
}

SInput& SInput::Nop()
{
    return *this;
}
