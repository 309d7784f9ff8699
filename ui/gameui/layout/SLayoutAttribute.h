#pragma once

#include "ui/gameui/layout/SLOColourRect.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// One attribute of a layout, segment or element tag, split into key and value, with the readers
/// of the value forms. Reading is bounded: keys and values beyond their limits make the
/// attribute invalid rather than being cut.
class SLayoutAttribute
{
public:
    /// The longest key, in bytes.
    static constexpr size_t MAX_KEY = 255;
    /// The longest value of the layout tag, in bytes.
    static constexpr size_t MAX_LAYOUT_VALUE = 255;
    /// The longest value of segment and element tags, in bytes.
    static constexpr size_t MAX_VALUE = 511;

    /// Splits `text` as " key=value": at least one space, the key up to "=", "|" or a space,
    /// a run of those, then the value up to the next whitespace. False (nothing usable) when a
    /// part is missing, empty or too long.
    bool Read(const std::string& text, size_t maxValue);

    const std::string& Key() const { return m_key; }
    const std::string& Value() const { return m_value; }

    /// The decimal number the value starts with, clamped to the 32-bit range; false when it
    /// does not start with one.
    bool ReadInt(int32_t& number) const;
    /// The hexadecimal number the value starts with, clamped to 32 bits; false when none.
    bool ReadHex(uint32_t& number) const;
    /// Two hexadecimal numbers "x|y": how many were read (0 to 2).
    int ReadHexPair(uint32_t& first, uint32_t& second) const;
    /// Exactly "true".
    bool ReadBool() const { return m_value == "true"; }
    /// Up to four comma-separated numbers into `channels` (which keep what is not read; NaN and
    /// infinite numbers end the reading): how many were read.
    int ReadFloats(float channels[4]) const;
    /// Reads a float colour: three or four numbers are bytes, fewer are kept as they are, the
    /// rest 1.0; how many were read.
    int ReadFloatColour(SLOColour& colour) const;
    /// The 32-bit hash of the key: h = h * 31 + byte.
    static uint32_t Hash(const std::string& key);

private:
    std::string m_key;
    std::string m_value;
};
