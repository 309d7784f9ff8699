#pragma once

#include <cstdint>

#include "client/logic/combat/SDmgPreData.h"
#include "client/logic/core/SLogicVector.h"

class SCombatUnit;

/// A damage set: the targets of one combat action with their damage records
/// (at most MAX_RECORDS, records 0 .. count - 1 in use), the centre of the
/// targets' formation places and a counter for the scripts. A combat unit
/// owns one for its action and the manager one for the Ex action; both are
/// cleared before every target selection and reused. Appends beyond the limit
/// and reads outside the count are ignored. Logic thread only.
class SCombatDmgHelper
{
public:
    static constexpr int32_t MAX_RECORDS = 128;

    SCombatDmgHelper() = default;
    /// The scripts' handles of the set, its records and its centre die.
    ~SCombatDmgHelper();
    SCombatDmgHelper(const SCombatDmgHelper&) = delete;
    SCombatDmgHelper& operator=(const SCombatDmgHelper&) = delete;

    /// Every record without units, result and flags; no records; the centre (0, 0, 0); the
    /// counter 0.
    void Clear();
    /// The centre := the integer mean of the target units' formation places; (0, 0, 0) without
    /// targets.
    void PreCalc();
    int32_t GetDmgCnt() const { return m_count; }
    /// Record `i` for 0 <= i < count, else null.
    SDmgPreData* GetDmgData(int32_t i);
    const SDmgPreData* GetDmgData(int32_t i) const;
    /// The first record whose target unit has id `unitId`, null when none.
    SDmgPreData* FindDmgData(int32_t unitId);
    /// 1 when every record's target unit has a dead or missing NPC (the pre-calculation NPC
    /// with `pre`); 0 for a record without target unit; 1 for an empty set.
    int32_t ChkUnitDead(int32_t pre) const;
    /// Clears this set, then takes every record of `other` that has both units, in order, and
    /// works out the centre. Nothing for null.
    void CopyDmgData(const SCombatDmgHelper* other);
    /// Appends a record (target, launcher, everything else 0) when both are given and fewer than
    /// MAX_RECORDS records exist.
    void SelTarget(SCombatUnit* target, SCombatUnit* launcher);
    /// SelTarget for every unit of the launcher's own side (`other` 0) or of the other side, in
    /// slot order, whose pre-calculation NPC lives. Nothing without launcher or manager.
    void SelAll(int32_t other, SCombatUnit* launcher);
    /// The centre itself (not a copy).
    SLogicVector* GetUnitsCenter() { return &m_unitsCenter; }
    const SLogicVector& GetUnitsCenterRef() const { return m_unitsCenter; }
    int32_t GetDeadedRef() const { return m_deadedRef; }
    void SetDeadedRef(int32_t value) { m_deadedRef = value; }
    /// Plain addition, wrapping at 32 bits.
    void ModDeadedRef(int32_t delta);
    /// 1 when every record has `Flag` bit 0 / 1 / 2 set (1 for an empty set).
    int32_t IsAllExploeded() const { return IsAllFlagged(SDmgValues::FLAG_EXPLODED); }
    int32_t IsAllBreaded() const { return IsAllFlagged(SDmgValues::FLAG_BROKEN); }
    int32_t IsAllMinistun() const { return IsAllFlagged(SDmgValues::FLAG_MINISTUN); }
    /// Visibility vote 6 of every record's target unit's current NPC; `arg` is not used.
    void SetUnitVisible(int32_t show, int32_t arg = 0);

    /// Records that name `unit` as target or launcher keep their place without it (a unit the
    /// manager gives back must not stay behind in any set).
    void ForgetUnit(const SCombatUnit* unit);
    /// 1 when some record's target unit has id `unitId`.
    int32_t HasTarget(int32_t unitId) const;

private:
    int32_t IsAllFlagged(uint32_t bit) const;

    SDmgPreData m_records[MAX_RECORDS];
    int32_t m_count = 0;
    SLogicVector m_unitsCenter;
    int32_t m_deadedRef = 0;
};
