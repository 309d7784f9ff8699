#pragma once

#include <cstdint>
#include <vector>

/// A read-only list of unsigned numbers for the scripts. Logic thread only.
class SCapCombatEnv
{
public:
    int32_t GetCnt() const { return static_cast<int32_t>(m_values.size()); }
    /// Element `i`; 0 outside the list.
    uint32_t GetByIdx(int32_t i) const;
    /// The list itself, for the engine that fills it.
    std::vector<uint32_t>& Values() { return m_values; }

private:
    std::vector<uint32_t> m_values;
};
