#pragma once

#include <cstdint>

/// The most bytes a decoding may produce: the most a piece file may hold.
constexpr uint64_t SLZMA_OUTPUT_LIMIT = 4294967294ull;

/// Encodes or decodes a whole file in the LZMA-alone format, arguments as on
/// a command line: mode ("e"/"E" encode with the level-5 defaults, "d"/"D"
/// decode), input path, output path (created or truncated). 1 on success; 0
/// for a wrong count or mode, a missing output path, an input that cannot be
/// opened, an output that cannot be created, a short header, a stored size
/// above SLZMA_OUTPUT_LIMIT, a coder error, a short write, or a decoding
/// without stored size that passes SLZMA_OUTPUT_LIMIT. A failure found before
/// the output is created leaves the output path alone; after that, the output
/// is removed. Any thread; calls share nothing.
int32_t SLzmaFileCoder(int32_t argumentCount, const char* const* arguments);

/// Decodes inputPath into outputPath as SLzmaFileCoder's "d" mode does, with
/// outputLimit in place of SLZMA_OUTPUT_LIMIT; same results.
int32_t SLzmaDecodeFile(const char* inputPath, const char* outputPath, uint64_t outputLimit);
