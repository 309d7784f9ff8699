#pragma once

#include <cstdint>

class SNpcSet;
class SNpcTemplateSet;

// The NPC set's and the template table's script methods that adapt a call to
// the set's own signature or compute a little themselves. The bindings check
// self before calling, so `self` is never null here. Main thread only.

/// The NPC scripts loaded again (a static operation of the set, reached through the object).
uint32_t SNpcSetScriptReloadScripts(SNpcSet* self);
/// SNpcSet::Create with the script's six numbers and a model; the sixth number has no effect.
int32_t SNpcSetScriptCreate(SNpcSet* self, uint32_t templateId, uint32_t level, uint32_t levelParam,
                            uint32_t fromScriptList, uint32_t serial, uint32_t ignored);
/// Enters the created NPC of pool slot `index` into the set and into live map `mapIndex` at
/// (x, y, z); 1, or 0 when nothing was entered.
uint32_t SNpcSetScriptAdd(SNpcSet* self, int32_t index, int32_t mapIndex, int32_t x, int32_t y,
                          int32_t z);
/// The per-NPC value counts, static operations of the set reached through the object.
uint32_t SNpcSetScriptAllocateAttr(SNpcSet* self, int32_t count);
uint32_t SNpcSetScriptInitNpcCompoundValNum(SNpcSet* self, int32_t count);
int32_t SNpcSetScriptGetNpcCompoundValNum(SNpcSet* self);

/// Drop cell `j` of drop group `i` of template `templateId`: row templateId - 1, column
/// 276 + 4 * i + j, both in wrapping 32-bit arithmetic; -1 for a cell outside the table.
int32_t SNpcTemplateSetScriptGetDropId(SNpcTemplateSet* self, uint32_t templateId, int32_t i,
                                       int32_t j);
