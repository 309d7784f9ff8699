#pragma once

#include <cstdint>

/// Called by SDirWalk with each entry name and the caller's data.
using SDirWalkFunc = void (*)(const char* name, void* userData);

/// Creates the directory (mode 0700) and its missing parents, deleting what is at the path first
/// when `replace` is set; 1 when the directory exists afterwards, else 0.
int32_t SDirCreate(const char* path, uint32_t replace);
/// Removes a file or link, or a directory with everything below it (links are removed, never
/// followed); 1 when all is gone, 0 for null or failure.
int32_t SDirDelete(const char* path);
/// 1 when something exists at the path, else 0 (also for null).
int32_t SDirIsExist(const char* path);
/// 1 when the path is a directory, else 0 (also for null).
int32_t SDirIsDirectory(const char* path);
/// Renames a file or link; moves a directory entry by entry into `to` (created, emptied first when
/// `replace` is set) and removes `from`; 1 on success, 0 otherwise (`from` is kept when an entry
/// could not be moved). Refused with 0, before anything changes, when both paths resolve to one
/// place, when `to` lies inside `from`, or with `replace` when `from` lies inside `to`.
int32_t SDirMove(const char* from, const char* to, uint32_t replace);
/// Copies a file (an existing target is replaced only with `replace`, else kept with result 1) or a
/// directory tree; 1 when everything was copied, else 0. Refused like SDirMove.
int32_t SDirCopy(const char* from, const char* to, uint32_t replace);
/// Makes the path the working directory; 1, or 0 for null or failure.
int32_t SDirChange(const char* path);
/// Calls `func` with each entry name of the directory (not "." or "..", '\' turned into '/'); 1, or
/// 0 when it cannot be opened or an argument is null.
int32_t SDirWalk(const char* path, SDirWalkFunc func, void* userData);
