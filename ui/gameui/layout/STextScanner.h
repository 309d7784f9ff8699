#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

/// A set of bytes, as the brackets of a scanf "%[...]" conversion name them.
class SScanCharSet
{
public:
    /// Adds one byte.
    void Add(unsigned char c) { m_Bits.set(c); }
    /// Adds the bytes from `first` up to, not including, `last`.
    void AddRange(unsigned char first, unsigned char last);
    /// Every byte not in the set, and none of those that were.
    void Invert() { m_Bits.flip(); }
    /// Whether `c` is in the set.
    bool Has(unsigned char c) const { return m_Bits.test(c); }

private:
    std::bitset<256> m_Bits;
};

/// Reads the conversions of the C library's scanf family from a byte text, one call per
/// conversion, without the C library: each read stops where the C library would, stores a text
/// into a string of at most the caller's limit and a number into the caller's one variable, and
/// never looks past the text's end. White space is the "C" locale's. A failed read leaves the
/// cursor where it stopped; the caller then stops its scan. Any thread, one scanner per thread.
class STextScanner
{
public:
    /// Scans `size` bytes from `data` (which may hold zero bytes; they are ordinary bytes).
    STextScanner(const char* data, size_t size) : m_Data(data), m_Size(size) {}
    /// Scans the bytes of `text`, which must outlive the scanner.
    explicit STextScanner(const std::string& text) : STextScanner(text.data(), text.size()) {}

    /// Bytes read so far.
    size_t Position() const { return m_Pos; }
    /// Whether every byte has been read.
    bool AtEnd() const { return m_Pos >= m_Size; }

    /// Skips white space (blank, tab, line feed, vertical tab, form feed, carriage return).
    void SkipSpace();
    /// Reads the byte `c`; false (nothing read) when the next byte is another or there is none.
    bool Literal(char c);
    /// "%d": white space, an optional sign and one or more decimal digits. A value outside the
    /// signed 32-bit range is clamped to it. False when no digit follows.
    bool Decimal(int32_t& value);
    /// "%X" with a width: white space, then at most `maxWidth` characters (0: any number) of an
    /// optional "0x" or "0X" prefix and hexadecimal digits. A value above 32 bits is stored as
    /// 0xFFFFFFFF and sets `*overflow` (when given). False when no digit follows; a prefix without
    /// a digit is no number.
    bool Hex(uint32_t& value, size_t maxWidth, bool* overflow = nullptr);
    /// "%s": white space, then one or more bytes up to the next white space. The first `limit`
    /// bytes go to `*out` (when given); the rest of the word is read and dropped.
    bool Word(std::string* out, size_t limit);
    /// "%[set]": one or more bytes of `set`, without skipping white space. The first `limit` bytes
    /// go to `*out` (when given); the rest of the run is read and dropped.
    bool Span(const SScanCharSet& set, std::string* out, size_t limit);

private:
    bool IsSpaceAt(size_t pos) const;
    void Store(size_t first, std::string* out, size_t limit) const;

    const char* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};
