#pragma once

#include <cstdint>

#include "engine/base/pak/SPakfile.h"

class SPakfileMgr;
struct lua_State;

// The script methods of SPakfile and SPakfileMgr whose arguments differ from
// the engine's: fixed or ignored arguments, numbers passed by reference where
// the engine takes a pointer.

/// Creates a plain file; a non-zero `overwrite` truncates an existing one.
int32_t SPakfileScriptCreate(SPakfile* self, const char* path, uint32_t overwrite);
/// Opens a game file for reading, in every package.
int32_t SPakfileScriptOpen(SPakfile* self, const char* path);
/// SPakfile::GetFileSize with the high word by reference.
uint32_t SPakfileScriptGetFileSize(SPakfile* self, uint32_t& high);
/// SPakfile::SetFilePointer from the origin held by `origin`; 4294967295 and nothing moved when
/// `origin` holds none.
uint32_t SPakfileScriptSetFilePointer(SPakfile* self, uint32_t distance, int32_t& high,
                                      SPAKFILE_SET_ORIGIN* origin);
/// SPakfile::GetFilePointer with the high word as a signed number by reference.
uint32_t SPakfileScriptGetFilePointer(SPakfile* self, int32_t& high);
/// SPakfile::ReadFile with the count by reference, into the `size` bytes at `buffer`, which must
/// lie in memory a script may use (a Lua error otherwise, before anything is read; null passes
/// on).
int32_t SPakfileScriptReadFile(SPakfile* self, lua_State* L, void* buffer, uint32_t size,
                               uint32_t& read);
/// SPakfile::WriteFile with the count by reference, from the `size` bytes at `buffer`, checked
/// as for ReadFile; the count is left as given when the handle holds no plain file.
int32_t SPakfileScriptWriteFile(SPakfile* self, lua_State* L, void* buffer, uint32_t size,
                                uint32_t& written);

/// SPakfileMgr::ClearURICache; the two numbers scripts pass have no effect.
void SPakfileMgrScriptClearURICache(SPakfileMgr* self, const char* path, uint32_t a, int32_t b);

/// Stands for the engine's package manager (SPakfileMgr's instance) in the
/// script variable GPakfileMgr: reading gives the instance, assigning a
/// manager installs it. Assigning null leaves the instance alone, since
/// every later package lookup of the engine goes through it.
struct SPakfileMgrInstanceRef
{
    operator SPakfileMgr*() const;
    const SPakfileMgrInstanceRef& operator=(SPakfileMgr* manager) const;
};

/// The engine's package manager as the script variable sees it.
inline constexpr SPakfileMgrInstanceRef SPakfileMgrScriptInstance{};
