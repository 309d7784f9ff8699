#pragma once

#include <cstdint>

/// Bytes of the path buffers of the directory helpers, terminator included.
constexpr uint32_t SPATH_SIZE = 256;

/// Turns every '\' of the text into '/' in place; nothing for null.
void SPathToSlash(char* text);
/// Copies `source` into `destination` (`size` bytes) with '\' turned into '/'; 1, or 0 with an
/// empty destination when it does not fit.
int32_t SPathCopyNormalized(const char* source, char* destination, uint32_t size);
/// Appends `component` to the path in `path` (`size` bytes) with one '/' between, then turns '\'
/// into '/'; 1, or 0 with the path unchanged when it does not fit. An empty path stays empty (1).
int32_t SPathAppend(char* path, const char* component, uint32_t size);
/// Copies the text before the last '/' into `destination` (`size` bytes); 1, or 0 with the
/// destination untouched when there is no '/' or it does not fit.
int32_t SPathGetDir(const char* path, char* destination, uint32_t size);
/// 1 when the path stays inside the folder it is taken relative to: not absolute (no leading '/'
/// or '\'), no ".." component (between '/' or '\' separators) and no control character; 0
/// otherwise or for null. The empty path is inside.
int32_t SPathIsInside(const char* path);
