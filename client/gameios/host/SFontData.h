#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SPlatformFont;

/// One table of a font: its tag and its bytes (empty for a table the font lists but cannot give).
struct SFontDataTable
{
    uint32_t tag = 0;
    std::vector<uint8_t> data;
};

/// Turns a font of the platform back into the bytes of a font file (big-endian SFNT layout):
/// header, table directory in the font's order with checksums, then the tables padded with
/// zero bytes to multiples of 4.
class SFontData
{
public:
    /// The font file of `font`, or null for a null font (or one too large for 32-bit offsets).
    /// The font is kept retained while its tables are read.
    static std::shared_ptr<const std::vector<uint8_t>> FontDataForCGFont(SPlatformFont* font);

    /// The font file of `tables`, in their order, into `file`. The version is "OTTO" when a
    /// table is tagged "CFF ", else 0x00010000. False (and `file` empty) when there are more
    /// than 65535 tables or the file would not fit 32-bit offsets.
    static bool BuildFontFile(const std::vector<SFontDataTable>& tables,
                              std::vector<uint8_t>& file);

    /// The sum modulo 2^32 of the big-endian 32-bit words of `data`, the last one padded with
    /// zeros.
    static uint32_t TableChecksum(const uint8_t* data, size_t length);
};
