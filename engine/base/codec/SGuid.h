#pragma once

#include <cstdint>

/// A 16-byte time-based identifier (RFC 4122 version 1, fields big-endian as
/// the generator packs them), also seen as four 32-bit words in memory
/// order. A new value is all zero. Generate from one thread at a time: the
/// generator's clock state is process-wide.
class SGuid
{
public:
    SGuid();

    /// Fills the bytes with a new time-based UUID; 1.
    int32_t Generate();
    /// Writes the four words, each read little-endian, as "%08X%08X%08X%08X":
    /// 32 upper-case hexadecimal digits and a NUL (33 bytes).
    void ToString(char* text) const;

    uint8_t* GetBytes() { return m_bytes; }
    const uint8_t* GetBytes() const { return m_bytes; }

private:
    uint8_t m_bytes[16];
};

/// Writes the text of a new SGuid into text (a buffer of 256 bytes).
void SNewGuidString(char* text);
