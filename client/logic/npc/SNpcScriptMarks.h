#pragma once

#include <cstdint>

class SDmgPreData;

/// The marks and values the scripts keep on an NPC: the damage record the current skill's
/// effects are filtered by, the slow-down count, the total combat value, the rank and the
/// combat-use mark. The NPC itself never reads them. Logic thread only.
class SNpcScriptMarks
{
public:
    /// The damage record the scripts filter the current skill's effects by (borrowed; null none).
    SDmgPreData* GetCurSkillFilterData() const { return m_curSkillFilterData; }
    void SetCurSkillFilterData(SDmgPreData* data) { m_curSkillFilterData = data; }
    /// Adds `delta` to the slow-down count.
    void ModSlowDown(int32_t delta) { m_slowDownCount += delta; }
    /// The slow-down count (0: not slowed).
    int32_t GetSlowDownCount() const { return m_slowDownCount; }
    int32_t GetTotalCombatVal() const { return m_totalCombatVal; }
    void SetTotalCombatValue(int32_t value) { m_totalCombatVal = value; }
    int32_t GetRank() const { return m_rank; }
    void SetRank(int32_t rank) { m_rank = rank; }
    void MarkCombatUse(uint32_t mark) { m_combatUse = mark; }
    uint32_t GetCombatUse() const { return m_combatUse; }

private:
    SDmgPreData* m_curSkillFilterData = nullptr;
    int32_t m_slowDownCount = 0;
    int32_t m_totalCombatVal = 0;
    int32_t m_rank = 0;
    uint32_t m_combatUse = 0;
};
