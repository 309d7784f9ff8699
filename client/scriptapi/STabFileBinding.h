#pragma once

#include <cstdint>

class STabFile;

// The script methods of STabFile whose arguments differ from the engine's.

/// The cell's decimal integer, or `defaultValue` when the cell is missing or empty.
int32_t STabFileScriptGetInt(STabFile* self, int32_t row, int32_t column, int32_t defaultValue);
/// Stores the whole text at the cell (STabFile::WriteVal with the length taken from the text).
int32_t STabFileScriptWriteVal(STabFile* self, int32_t row, int32_t column, const char* text);
