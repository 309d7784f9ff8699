/*
 * Reads one element by index; a 0 can also be a stored value.
 */
#include "client/logic/combat/SCapCombatEnv.h"

#include <cstddef>

uint32_t SCapCombatEnv::GetByIdx(int32_t i) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return i >= 0 && static_cast<size_t>(i) < m_values.size() ? m_values[static_cast<size_t>(i)]
                                                              : 0;
}
