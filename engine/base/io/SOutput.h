#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

/// The engine's typed write stream. In text mode the typed writes print their
/// values as decimal text; in binary mode they write the values' bytes,
/// little-endian. Concrete outputs supply the raw Write; every other operation
/// returns the stream for chaining. Which threads may write is the concrete
/// output's affair (SLog: any thread).
class SOutput
{
public:
    /// The largest text Printf and the typed text writes produce, terminator included.
    static constexpr uint32_t TEXT_SIZE = 8192;
    /// The most bytes WriteBytes and WriteHex take in binary mode.
    static constexpr uint32_t MAX_BINARY_BYTES = 8192;
    /// The most bytes WriteBytes and WriteHex take in text mode (two digits each).
    static constexpr uint32_t MAX_TEXT_BYTES = 4096;

    /// `binary` 1 selects binary mode, 0 text mode.
    explicit SOutput(uint32_t binary);
    virtual ~SOutput();
    SOutput(const SOutput&) = delete;
    SOutput& operator=(const SOutput&) = delete;

    /// 1 in binary mode, 0 in text mode.
    uint32_t IsBinary() const { return m_binary; }

    /// The concrete output's raw write; the count taken, 0 when refused.
    virtual uint32_t Write(const void* bytes, uint32_t count) = 0;
    /// Writes the text without its terminator.
    virtual SOutput& WriteText(const char* text);
    /// Formats (cut below TEXT_SIZE bytes) and writes the text.
    virtual SOutput& Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Writes the string's bytes.
    virtual SOutput& WriteRawString(const std::string& text);
    /// Binary: a 32-bit length, then the bytes; text: the bytes.
    virtual SOutput& WriteString(const std::string& text);
    /// Binary: a 32-bit length without the terminator, then the bytes; text: the bytes.
    virtual SOutput& WriteCString(const char* text);
    /// Binary: 1 byte; text: "%d".
    virtual SOutput& WriteInt8(int8_t value);
    /// Binary: 1 byte; text: "%u".
    virtual SOutput& WriteUInt8(uint8_t value);
    /// Binary: 2 bytes; text: "%d".
    virtual SOutput& WriteInt16(int16_t value);
    /// Binary: 2 bytes; text: "%u".
    virtual SOutput& WriteUInt16(uint16_t value);
    /// Binary: 4 bytes; text: "%d".
    virtual SOutput& WriteInt32(int32_t value);
    /// Binary: 4 bytes; text: "%u".
    virtual SOutput& WriteUInt32(uint32_t value);
    /// Binary: 8 bytes; text: "%lld".
    virtual SOutput& WriteInt64(int64_t value);
    /// Binary: 8 bytes; text: "%llu".
    virtual SOutput& WriteUInt64(uint64_t value);
    /// Binary: 4 bytes of IEEE 754 single; text: "%f".
    virtual SOutput& WriteFloat(float value);
    /// Binary: the bytes (at most MAX_BINARY_BYTES); text: two hex digits per byte in order (at
    /// most MAX_TEXT_BYTES); else nothing.
    virtual SOutput& WriteBytes(const void* bytes, uint32_t count);
    /// Binary: the bytes (at most MAX_BINARY_BYTES); text: "%.2X" per byte, last byte first (at
    /// most MAX_TEXT_BYTES); else nothing.
    virtual SOutput& WriteHex(const void* bytes, uint32_t count);
    /// Binary: "\n"; text: "\n" and its terminating zero. The log uses `continuation`; others
    /// ignore it.
    virtual SOutput& EndLine(uint32_t continuation);

protected:
    /// Formats into `buffer` of TEXT_SIZE bytes, cut to fit; returns the text length.
    static uint32_t FormatText(char* buffer, const char* format, va_list args)
        __attribute__((format(printf, 2, 0)));

    uint32_t m_binary;
};
