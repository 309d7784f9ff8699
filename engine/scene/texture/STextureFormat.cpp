/*
 * Turns a numeric format code and a pixel size into byte counts, for one row or for a whole mip
 * level. Widths and heights are widened to 64 bits before they are multiplied, so no product is
 * cut to 32 bits.
 */
#include "engine/scene/texture/STextureFormat.h"

namespace STextureFormat
{
namespace
{
uint64_t BytesPerPixel(uint32_t format)
{
    switch (format)
    {
    case 0:
    case 1:
    case 19:
        return 4;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 18:
    case 20:
        return 2;
    case 8:
    case 9:
        return 1;
    default:
        return 0;
    }
}

uint64_t Blocks(uint32_t width, uint32_t height)
{
    return ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4);
}
} // namespace

int32_t IsBlockFormat(uint32_t format)
{
    return format >= 10 && format <= 13 ? 1 : 0;
}

int32_t HasRowSize(uint32_t format)
{
    return format <= 13 || format == 18 || format == 19 || format == 20 ? 1 : 0;
}

uint64_t RowSize(uint32_t format, uint32_t width)
{
    switch (format)
    {
    case 10:
    case 13:
        // An 8-byte block covers four rows, so one row counts 2 bytes per block: width 5 gives (8
        // >> 1) & ~1 = 4, which is two blocks.
        return ((uint64_t(width) + 3) >> 1) & ~uint64_t(1);
    case 11:
    case 12:
        return width;
    default:
        return BytesPerPixel(format) * width;
    }
}

uint64_t LevelSize(uint32_t format, uint32_t width, uint32_t height)
{
    const uint64_t w = width;
    const uint64_t h = height;
    switch (format)
    {
    case 10:
    case 13:
        return Blocks(width, height) * 8;
    case 11:
    case 12:
        return Blocks(width, height) * 16;
    case 14:
    case 16:
        // Small levels are raised to a minimum: 4 x 4 gives 2 * 16 = 32 bytes, as much as 8 x 8.
        return (h > 7 ? h / 4 : 2) * (w > 7 ? (w & ~uint64_t(3)) * 2 : 16);
    case 15:
    case 17:
        return (h > 7 ? h / 4 : 2) * (w > 15 ? w & ~uint64_t(7) : 16);
    case 21:
        return 3 * w * h;
    default:
        return BytesPerPixel(format) * w * h;
    }
}
} // namespace STextureFormat
