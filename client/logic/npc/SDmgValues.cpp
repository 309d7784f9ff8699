/*
 * Holds the arithmetic on the numbers of one hit. The V functions change the append member of a
 * compound variable and the P functions its percent member, both through AddV and AddP, while
 * reads take the current member. ModV, ModP and Set reach a part through GetPart, whose null ends
 * the call.
 */
#include "client/logic/npc/SDmgValues.h"

int32_t SDmgValues::Get(int32_t part) const
{
    return part >= 0 && part < PART_COUNT ? Parts[part].Get(SCompoundVar::compound_current_idx) : 0;
}

int32_t SDmgValues::Calc() const
{
    // Added as unsigned because signed overflow is undefined: parts of 2147483647, 1 and 0 give
    // -2147483648.
    uint32_t sum = 0;
    for (const SCompoundVar& part : Parts)
        sum += static_cast<uint32_t>(part.Get(SCompoundVar::compound_current_idx));
    return static_cast<int32_t>(sum);
}

SCompoundVar* SDmgValues::GetPart(int32_t part)
{
    return part >= 0 && part < PART_COUNT ? &Parts[part] : nullptr;
}

void SDmgValues::ModV(int32_t part, int32_t delta)
{
    if (SCompoundVar* value = GetPart(part))
        AddV(value, delta);
}

void SDmgValues::ModP(int32_t part, int32_t delta)
{
    if (SCompoundVar* value = GetPart(part))
        AddP(value, delta);
}

void SDmgValues::Set(int32_t part, int32_t value)
{
    SCompoundVar* target = GetPart(part);
    if (!target)
        return;
    // Also drops earlier additions, so a ModV or ModP meant to last must come after Set.
    target->Set(SCompoundVar::compound_base_idx, value);
    target->Set(SCompoundVar::compound_append_idx, 0);
    target->Set(SCompoundVar::compound_percent_idx, 0);
}

void SDmgValues::ModAllV(int32_t delta)
{
    for (SCompoundVar& part : Parts)
        AddV(&part, delta);
}

void SDmgValues::ModAllP(int32_t delta)
{
    for (SCompoundVar& part : Parts)
        AddP(&part, delta);
}

void SDmgValues::ModResult(int32_t delta)
{
    Result = static_cast<int32_t>(static_cast<uint32_t>(Result) + static_cast<uint32_t>(delta));
}

void SDmgValues::ClearValues()
{
    Break.Clear();
    Explode.Clear();
    ExplodeVal.Clear();
    for (SCompoundVar& part : Parts)
        part.Clear();
    Result = 0;
    Flag = 0;
}

void SDmgValues::AddV(SCompoundVar* value, int32_t delta)
{
    value->Modify(SCompoundVar::compound_append_idx, delta);
}

void SDmgValues::AddP(SCompoundVar* value, int32_t delta)
{
    value->Modify(SCompoundVar::compound_percent_idx, delta);
}
