#pragma once

#include <cstdint>

class STabFile;
struct lua_State;

// The script methods of STabFile whose arguments differ from the engine's, and those that grow
// the table: they run inside a growth of the calling state (SScriptGrowth), so that what the
// table takes counts against its memory limit; past it they raise Lua's "not enough memory"
// and the table is as it was.

/// The cell's decimal integer, or `defaultValue` when the cell is missing or empty.
int32_t STabFileScriptGetInt(STabFile* self, int32_t row, int32_t column, int32_t defaultValue);
/// Stores the whole text at the cell (STabFile::WriteVal with the length taken from the text)
/// for a script of `L`.
int32_t STabFileScriptWriteVal(STabFile* self, lua_State* L, int32_t row, int32_t column,
                               const char* text);
/// STabFile::Load for a script of `L`.
int32_t STabFileScriptLoad(STabFile* self, lua_State* L, const char* path);
/// STabFile::InsertColAtEnd for a script of `L`.
int32_t STabFileScriptInsertColAtEnd(STabFile* self, lua_State* L, const char* name);
/// STabFile::InsertRowAfter for a script of `L`.
int32_t STabFileScriptInsertRowAfter(STabFile* self, lua_State* L, int32_t row);
/// STabFile::InsertBefore for a script of `L`.
int32_t STabFileScriptInsertBefore(STabFile* self, lua_State* L, int32_t row);
