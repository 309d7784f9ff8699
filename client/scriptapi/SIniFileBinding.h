#pragma once

#include <cstdint>

class SIniFile;
struct lua_State;

// The script methods of SIniFile that grow it: they run inside a growth of the calling state
// (SScriptGrowth), so that what the store takes counts against its memory limit; past it they
// raise Lua's "not enough memory" and the store is as it was.

/// SIniFile::Load for a script of `L`.
int32_t SIniFileScriptLoad(SIniFile* self, lua_State* L, const char* path);
/// SIniFile::WriteVal for a script of `L` (scripts get no result).
void SIniFileScriptWriteVal(SIniFile* self, lua_State* L, const char* section, const char* key,
                            const char* value);
