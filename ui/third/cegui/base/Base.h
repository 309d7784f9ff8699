#pragma once

#include <cstddef>
#include <cstdint>

// Basic types shared by every part of the UI toolkit.
namespace CEGUI
{
/// One byte of UTF-8 encoded text.
using utf8 = unsigned char;
/// One UTF-32 code point.
using utf32 = uint32_t;
/// Unsigned 32-bit value.
using uint32 = uint32_t;
/// Unsigned 8-bit value.
using uchar = unsigned char;
/// Unsigned integer of the platform's width (as the toolkit's `uint`).
using uint = unsigned int;
} // namespace CEGUI
