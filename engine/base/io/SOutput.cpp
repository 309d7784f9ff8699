/*
 * Turns typed values into bytes and hands them to the virtual Write, which the concrete output
 * supplies. The mode fixed at construction picks the form: binary sends numbers as their memory
 * bytes and puts a 32-bit length before strings, text sends printed characters with no separator
 * between values. Each typed call returns the stream for chaining and drops Write's count, so a
 * caller in a chain does not learn that an output took fewer bytes.
 */
#include "engine/base/io/SOutput.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/system/SStrHelper.h"

// Binary values are written in memory order, which is little-endian here.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary streams assume little-endian");

namespace
{
// Numbers print into a small buffer: the longest, a float near its maximum
// as "%f", takes 47 characters.
constexpr size_t NUMBER_TEXT_SIZE = 64;

// Declared apart from its definition because GCC accepts the format attribute only on a
// declaration; it checks the arguments from the fourth on against the third.
template <typename T>
SOutput& WriteValue(SOutput& out, T value, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The value comes twice: typed for its exact width in binary, and as a variadic argument for
// printing. An int16_t of -2 gives the bytes FE FF in binary and "-2" in text.
template <typename T> SOutput& WriteValue(SOutput& out, T value, const char* format, ...)
{
    if (out.IsBinary())
    {
        out.Write(&value, sizeof(value));
        return out;
    }
    char text[NUMBER_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length > 0)
        out.Write(text, static_cast<uint32_t>(length));
    return out;
}
} // namespace

SOutput::SOutput(uint32_t binary) : m_binary(binary)
{
}

SOutput::~SOutput() = default;

// The buffer must hold TEXT_SIZE bytes. Returns the characters stored, without the terminator.
uint32_t SOutput::FormatText(char* buffer, const char* format, va_list args)
{
    buffer[0] = '\0';
    if (format == nullptr)
        return 0;
    // Bounded: a longer text is cut rather than written past the buffer.
    int length = vsnprintf(buffer, TEXT_SIZE, format, args);
    if (length < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole text would have had, so a cut text must be clamped or
    // the caller would write past what was stored.
    return static_cast<uint32_t>(length) < TEXT_SIZE ? static_cast<uint32_t>(length)
                                                     : TEXT_SIZE - 1;
}

// Unlike WriteCString, puts no length in front even in binary mode.
SOutput& SOutput::WriteText(const char* text)
{
    if (text != nullptr)
        Write(text, static_cast<uint32_t>(strlen(text)));
    return *this;
}

SOutput& SOutput::Printf(const char* format, ...)
{
    std::vector<char> buffer(TEXT_SIZE);
    va_list args;
    va_start(args, format);
    uint32_t length = FormatText(buffer.data(), format, args);
    va_end(args);
    Write(buffer.data(), length);
    return *this;
}

SOutput& SOutput::WriteRawString(const std::string& text)
{
    Write(text.c_str(), static_cast<uint32_t>(text.size()));
    return *this;
}

// In binary "abc" becomes 03 00 00 00 61 62 63, the layout SInput::ReadString expects; that reader
// refuses lengths of MAX_STRING or more.
SOutput& SOutput::WriteString(const std::string& text)
{
    uint32_t length = static_cast<uint32_t>(text.size());
    if (m_binary)
        Write(&length, sizeof(length));
    Write(text.c_str(), length);
    return *this;
}

SOutput& SOutput::WriteCString(const char* text)
{
    // A null still writes a zero length in binary, so a reader stays in step.
    if (text == nullptr)
        text = "";
    uint32_t length = static_cast<uint32_t>(strlen(text));
    if (m_binary)
        Write(&length, sizeof(length));
    Write(text, length);
    return *this;
}

SOutput& SOutput::WriteInt8(int8_t value)
{
    return WriteValue(*this, value, "%d", value);
}

SOutput& SOutput::WriteUInt8(uint8_t value)
{
    return WriteValue(*this, value, "%u", value);
}

SOutput& SOutput::WriteInt16(int16_t value)
{
    return WriteValue(*this, value, "%d", value);
}

SOutput& SOutput::WriteUInt16(uint16_t value)
{
    return WriteValue(*this, value, "%u", value);
}

SOutput& SOutput::WriteInt32(int32_t value)
{
    return WriteValue(*this, value, "%d", value);
}

SOutput& SOutput::WriteUInt32(uint32_t value)
{
    return WriteValue(*this, value, "%u", value);
}

SOutput& SOutput::WriteInt64(int64_t value)
{
    return WriteValue(*this, value, "%lld", static_cast<long long>(value));
}

SOutput& SOutput::WriteUInt64(uint64_t value)
{
    return WriteValue(*this, value, "%llu", static_cast<unsigned long long>(value));
}

SOutput& SOutput::WriteFloat(float value)
{
    return WriteValue(*this, value, "%f", static_cast<double>(value));
}

// A count above the mode's limit writes nothing rather than a part. No length goes along, so a
// binary reader must know the count.
SOutput& SOutput::WriteBytes(const void* bytes, uint32_t count)
{
    if (bytes == nullptr)
        return *this;
    if (m_binary)
    {
        if (count <= MAX_BINARY_BYTES)
            Write(bytes, count);
        return *this;
    }
    if (count <= MAX_TEXT_BYTES)
    {
        std::vector<char> text(2 * MAX_TEXT_BYTES + 1);
        uint32_t length = SBinToHex(bytes, text.data(), count);
        Write(text.data(), length);
    }
    return *this;
}

SOutput& SOutput::WriteHex(const void* bytes, uint32_t count)
{
    if (bytes == nullptr)
        return *this;
    if (m_binary)
    {
        if (count <= MAX_BINARY_BYTES)
            Write(bytes, count);
        return *this;
    }
    if (count <= MAX_TEXT_BYTES)
    {
        // Last byte first: a little-endian number prints most significant first.
        static const char digits[] = "0123456789ABCDEF";
        const unsigned char* in = static_cast<const unsigned char*>(bytes);
        std::vector<char> text(2 * MAX_TEXT_BYTES + 1);
        for (uint32_t i = 0; i < count; ++i)
        {
            // The bytes 34 12 print as "1234": i = 0 takes the last byte, 12.
            unsigned char byte = in[count - 1 - i];
            text[2 * i] = digits[byte >> 4];
            text[2 * i + 1] = digits[byte & 0x0F];
        }
        Write(text.data(), 2 * count);
    }
    return *this;
}

// The count of 2 covers the literal's own terminator.
SOutput& SOutput::EndLine(uint32_t /*continuation*/)
{
    // Text outputs take text up to its terminator, so the zero goes along.
    if (m_binary)
        Write("\n", 1);
    else
        Write("\n", 2);
    return *this;
}
