#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// File helpers of the updater: paths, CRC-32 of files and buffers, and the
// move that keeps the mode and owner of the file it replaces. Any thread may
// call these.

/// Mode of SMoveFileKeepMode: copy the bytes (any other value renames).
constexpr int32_t SMOVE_FILE_COPY = 0;

/// Splits the path at its last '/': the folder before it (without the '/') and the file name
/// behind it, each written only when its output is given; 1, or 0 with nothing written when the
/// path is null or has no '/'.
int32_t SSplitPath(const char* path, std::string* folder, std::string* fileName);
/// 1 when the text is one plain file name: not empty, "." or "..", and without '/', '\' or a
/// control character; 0 otherwise or for null. Names that come from the update server or its
/// lists must be such names before they become part of a path.
int32_t SIsPlainFileName(const char* name);
/// 1 when the folder that would hold `path` lies inside the folder `base` with every link
/// resolved: the deepest part of that folder which exists resolves to `base` (resolved) or a
/// folder below it, and the missing rest has no ".." component. 0 otherwise, also when either
/// does not resolve (a dangling link) or is null. A listed file must pass this before it is
/// written, so that no link inside the data folder takes it elsewhere.
int32_t SIsParentInside(const char* path, const char* base);
/// 1 with the CRC-32 of the whole file in `crc` (0 for an empty file); 0 with `crc` 0 when the
/// file cannot be opened or the bytes read do not add up to its length.
int32_t SCalcFileCrc32(const char* path, uint32_t* crc);
/// The CRC-32 of the bytes (0 for none).
uint32_t SCalcBufferCrc32(const void* bytes, size_t length);
/// Moves the file `source` to `target`, creating the target's missing folders. With mode
/// SMOVE_FILE_COPY the bytes are copied into a new file beside the target, which replaces the
/// target in one rename and takes the permission bits, owner and group the target had; the
/// source is then deleted. Otherwise the file is renamed. 1, or 0 with the target as it was.
int32_t SMoveFileKeepMode(const char* source, const char* target, int32_t mode);
