#pragma once

#include <cstdint>

class SNpc;
class SNpcAI;

// The NPC AI's script methods that compute their result themselves or fix a
// slot or a flag of the AI's own operations. The bindings check self before
// calling, so `self` is never null here. Main thread only.

/// 1 when `a` and `b` are equal; the AI is not consulted.
uint32_t SNpcAIScriptJudgeStscType(SNpcAI* self, int32_t a, int32_t b);
/// 1 while an atom operation runs, else 0.
uint32_t SNpcAIScriptIsAtomOpRunning(SNpcAI* self);
/// 1 when the NPC's last attack hit its target, else 0.
uint32_t SNpcAIScriptIsLastAtkHitTgt(SNpcAI* self);
/// 1 while the NPC may run back to its spawn position (the no-run-back flag clear), else 0.
uint32_t SNpcAIScriptGetIsRuntoSpawnPos(SNpcAI* self);
/// Clears the no-run-back flag for a non-zero `on` and sets it for 0.
void SNpcAIScriptSetIsRuntoSpawnPos(SNpcAI* self, uint32_t on);
/// The atom-operation target slot (7) names `npc` (null clears it).
void SNpcAIScriptSetAtomOpTarget(SNpcAI* self, SNpc* npc);
/// The current atom target slot (6) names `npc` (null clears it).
void SNpcAIScriptSetCurAtomTarget(SNpcAI* self, SNpc* npc);
/// The NPC of the current atom target slot (6), null when it is gone.
SNpc* SNpcAIScriptGetCurAtomTarget(SNpcAI* self);
