#pragma once

#include <cstdint>

class SMultivalCfg;
class SRepresentStyle;
class SStringRes;

// The text look-ups of scripts by id: id n names data row n - 1, computed in
// unsigned 32-bit arithmetic (id 0 asks for row 4294967295, read as the
// signed row -1). Every look-up gives "" rather than null, also without a
// table.

/// Column 0 of the id's row of the string table.
const char* SStringResScriptId2String(SStringRes* self, uint32_t id);
/// Always "" and 0: the element and debuff texts take two numbers and answer neither.
const char* SStringResScriptGetNpcElemAttrName(SStringRes* self, int32_t attr, int32_t value);
const char* SStringResScriptGetNpcDebuffAttrName(SStringRes* self, int32_t attr, int32_t value);
int32_t SStringResScriptGetNpcElemAttrTipsId(SStringRes* self, int32_t attr, int32_t value);
int32_t SStringResScriptGetNpcDebuffAttrTipsId(SStringRes* self, int32_t attr, int32_t value);
/// Column 0 of the id's row of the style table.
const char* SRepresentStyleScriptId2Style(SRepresentStyle* self, uint32_t id);
/// Value `index` (column index + 2) of the id's row; "" for an index above 9 taken unsigned.
const char* SMultivalCfgScriptGetDataVal(SMultivalCfg* self, uint32_t id, int32_t index);

/// The look-ups above on the client's tables.
const char* SIdToStringScript(uint32_t id);
const char* SIdToStyleScript(uint32_t id);
const char* SIdToMultiValScript(uint32_t id, int32_t index);
