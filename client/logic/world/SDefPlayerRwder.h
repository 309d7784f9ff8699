#pragma once

#include <cstdint>

/// A reward record that the instance and combat scripts fill and read: the
/// totals by name, then up to MAX_ITEMS (item id, item count) pairs. A plain
/// record; all zero is empty.
struct SDefPlayerRwder
{
    static constexpr int32_t MAX_ITEMS = 12;

    int32_t Money = 0;
    int32_t Exp = 0;
    int32_t CreatureExp = 0;
    int32_t VipPoint = 0;
    int32_t BindIB = 0;
    int32_t LgContribution = 0;
    /// The pairs in use, 0 .. MAX_ITEMS.
    int32_t ItemCount = 0;
    /// (item id, item count) pairs.
    int32_t Items[MAX_ITEMS][2] = {};
};
