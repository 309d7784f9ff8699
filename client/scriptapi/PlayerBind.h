#pragma once

#include <cstdint>

#include "client/logic/creature/SRoleSkillSeries.h"

class SPlayer;
class SPlayerExp;
class SPlayerFaceSet;
class SPlayerSet;

// The script methods of the own player, the player module and the face table
// that adapt a call to the logic's own signature or compute a little
// themselves. The bindings check self before calling, so `self` is never null
// here. Main thread only.

/// The experience `level` needs, as its low 32 bits read as a signed number.
int32_t SPlayerExpScriptGetSelLvMaxExp(SPlayerExp* self, int32_t level);

/// SPlayer::TrapTo with the script's first five numbers; the last four are not used.
uint32_t SPlayerScriptTrapTo(SPlayer* self, uint32_t a, uint32_t b, uint32_t c, int32_t d,
                             int32_t e, int32_t f, int32_t g, int32_t h, int32_t i);
/// The item-bill currency (synchronised attribute 5) becomes `value` through the change path.
void SPlayerScriptSetIB(SPlayer* self, int32_t value);

/// The common cool-down of a skill series: the module's answer for the series' value.
int32_t SPlayerSetScriptGetCommonCDTime(SPlayerSet* self, int32_t a, SRoleSkillSeries series);

/// The number of faces (rows of the face table).
int32_t SPlayerFaceSetScriptGetFaceNum(const SPlayerFaceSet* self);
/// 1 when `face` is 1 to the number of faces, else 0.
int32_t SPlayerFaceSetScriptIsValidFace(const SPlayerFaceSet* self, uint32_t face);
/// The image name of face `face` (row face - 1); "" for a face outside the table.
const char* SPlayerFaceSetScriptGetFaceImage(const SPlayerFaceSet* self, uint32_t face);

/// Key `key` (0 .. 108) of the common player values; -1 for another key or without the table.
int32_t SPlayerComVarScript(int32_t key);
