/*
 * Lets scripts query and steer an NPC's AI, reducing yes/no answers to 0 or 1 and fixing which
 * flag or target slot each call uses.
 */
#include "client/scriptapi/NpcAIBind.h"

#include "client/logic/ai/SNpcAI.h"

uint32_t SNpcAIScriptJudgeStscType(SNpcAI*, int32_t a, int32_t b)
{
    return a == b ? 1u : 0u;
}

uint32_t SNpcAIScriptIsAtomOpRunning(SNpcAI* self)
{
    return self->IsAtomOpRunning() != 0 ? 1u : 0u;
}

uint32_t SNpcAIScriptIsLastAtkHitTgt(SNpcAI* self)
{
    return self->IsLastAtkHitTgt() != 0 ? 1u : 0u;
}

uint32_t SNpcAIScriptGetIsRuntoSpawnPos(SNpcAI* self)
{
    // The flag holds the opposite of the answer: a clear bit reads 1.
    return (self->GetAIFlags() & SNpcAI::FLAG_NO_RUN_TO_SPAWN) == 0 ? 1u : 0u;
}

void SNpcAIScriptSetIsRuntoSpawnPos(SNpcAI* self, uint32_t on)
{
    // Inverted to match the getter: `on` 5 passes 0 and clears the flag, `on` 0 passes 1 and sets
    // it.
    self->SetAIFlag(SNpcAI::FLAG_NO_RUN_TO_SPAWN, on == 0 ? 1u : 0u);
}

void SNpcAIScriptSetAtomOpTarget(SNpcAI* self, SNpc* npc)
{
    self->SetAINpcData(SNpcAI::SLOT_ATOM_OP_TARGET, npc);
}

void SNpcAIScriptSetCurAtomTarget(SNpcAI* self, SNpc* npc)
{
    self->SetAINpcData(SNpcAI::SLOT_ATOM_TARGET, npc);
}

SNpc* SNpcAIScriptGetCurAtomTarget(SNpcAI* self)
{
    return self->GetAINpcData(SNpcAI::SLOT_ATOM_TARGET);
}
