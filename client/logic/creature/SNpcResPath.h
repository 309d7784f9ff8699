#pragma once

#include <cstdint>

// The paths of the NPC resource files whose names come from table cells. A
// name may hold '/' (a sub-folder) but never climbs out of its folder: a name
// that is empty, starts with '/', holds a ".." segment, a backslash or a
// control character names no file. A path that does not fit its buffer is
// refused, never cut.

/// The bytes of a path buffer, terminator included (the package file system opens no longer
/// path).
constexpr uint32_t SNPC_RES_PATH_SIZE = 256;

/// 1 when the cell text may be used as a part of a path (see above), else 0.
int32_t SNpcResNameIsSafe(const char* name);
/// "./settings/npc/res/<res>/<part>.txt" into `path` (`size` bytes); 1, or 0 with an empty path
/// when either name is refused or the path does not fit.
int32_t SNpcPartFilePath(const char* res, const char* part, char* path, uint32_t size);
/// "./settings/npc/motion/<res>.sct" into `path` (`size` bytes); 1, or 0 with an empty path when
/// the name is refused or the path does not fit.
int32_t SNpcMotionFilePath(const char* res, char* path, uint32_t size);
