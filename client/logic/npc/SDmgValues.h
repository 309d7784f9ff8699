#pragma once

#include <cstdint>

#include "client/logic/npc/SCompoundVar.h"

/// The values one target receives from one hit, shared by the combat's
/// damage records (SDmgPreData) and the older per-NPC records
/// (SDamagePreData): three damage parts, the break, explode and explode-value
/// chances, the outcome code and the outcome flags. Every number is a
/// saturating SCompoundVar. Logic thread only.
class SDmgValues
{
public:
    static constexpr int32_t PART_COUNT = 3;
    /// The part that ModNoDmgV / ModNoDmgP change.
    static constexpr int32_t NO_DMG_PART = 2;
    /// Bits of `Flag`.
    static constexpr uint32_t FLAG_EXPLODED = 0x1;
    static constexpr uint32_t FLAG_BROKEN = 0x2;
    static constexpr uint32_t FLAG_MINISTUN = 0x4;

    int32_t IsExploeded() const { return (Flag & FLAG_EXPLODED) != 0 ? 1 : 0; }
    int32_t IsBreaked() const { return (Flag & FLAG_BROKEN) != 0 ? 1 : 0; }
    int32_t IsMinistun() const { return (Flag & FLAG_MINISTUN) != 0 ? 1 : 0; }

    /// The result of damage part 0 .. 2; 0 for other parts.
    int32_t Get(int32_t part) const;
    /// The sum of the three parts' results, wrapping at 32 bits.
    int32_t Calc() const;
    /// Adds `delta` to the append (V) / percent (P) member of part 0 .. 2; other parts are
    /// ignored.
    void ModV(int32_t part, int32_t delta);
    void ModP(int32_t part, int32_t delta);
    /// Part 0 .. 2: base := value, append and percent := 0; other parts are ignored.
    void Set(int32_t part, int32_t value);
    void ModAllV(int32_t delta);
    void ModAllP(int32_t delta);
    void ModExplodeV(int32_t delta) { AddV(&Explode, delta); }
    void ModExplodeP(int32_t delta) { AddP(&Explode, delta); }
    void ModExplodeValV(int32_t delta) { AddV(&ExplodeVal, delta); }
    void ModExplodeValP(int32_t delta) { AddP(&ExplodeVal, delta); }
    void ModBreakV(int32_t delta) { AddV(&Break, delta); }
    void ModBreakP(int32_t delta) { AddP(&Break, delta); }
    void ModNoDmgV(int32_t delta) { ModV(NO_DMG_PART, delta); }
    void ModNoDmgP(int32_t delta) { ModP(NO_DMG_PART, delta); }
    int32_t GetResult() const { return Result; }
    void ResetResult(int32_t result) { Result = result; }
    /// Plain addition, wrapping at 32 bits.
    void ModResult(int32_t delta);
    /// The part 0 .. 2 itself, null for others.
    SCompoundVar* GetPart(int32_t part);
    /// Every value, the result and the flags 0.
    void ClearValues();

    SCompoundVar Break;
    SCompoundVar Explode;
    SCompoundVar ExplodeVal;
    SCompoundVar Parts[PART_COUNT];
    int32_t Result = 0;
    uint32_t Flag = 0;

protected:
    static void AddV(SCompoundVar* value, int32_t delta);
    static void AddP(SCompoundVar* value, int32_t delta);
};
