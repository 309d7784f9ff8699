#pragma once

#include <cstdint>

/// The byte sizes of the engine's pixel formats: the row size a level is
/// copied by and the bytes a whole level needs.
namespace STextureFormat
{
/// The last pixel format code.
constexpr uint32_t LAST_FORMAT = 21;

/// 1 for the 4 x 4 block formats 10 to 13, whose levels count at least 4 pixels each way.
int32_t IsBlockFormat(uint32_t format);
/// 1 for the formats copied row by row (not the PVRTC formats 14 to 17, not 21, not unknown).
int32_t HasRowSize(uint32_t format);
/// The bytes of one row of `width` pixels as levels are copied (the block formats' width already
/// raised to 4); 0 for a format without row size.
uint64_t RowSize(uint32_t format, uint32_t width);
/// The bytes a level of `width` x `height` pixels must hold to be read whole; 0 for an unknown
/// format (no size is known, so none is asked).
uint64_t LevelSize(uint32_t format, uint32_t width, uint32_t height);
} // namespace STextureFormat
