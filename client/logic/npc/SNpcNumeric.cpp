#include "client/logic/npc/SNpcNumeric.h"

#include <cstdint>
#include <limits>

#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
constexpr int64_t NUMERIC_MAX = 2147483647;
constexpr int64_t NUMERIC_MIN = -2147483647;

// 64-bit arithmetic that sticks at the 64-bit bounds instead of wrapping: a
// result that saturates stays far beyond every 32-bit outcome.
int64_t SatAdd(int64_t x, int64_t y)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(x, y, &sum))
        return sum;
    return y > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SatMul(int64_t x, int64_t y)
{
    int64_t product = 0;
    if (!__builtin_mul_overflow(x, y, &product))
        return product;
    return (x < 0) != (y < 0) ? std::numeric_limits<int64_t>::min()
                              : std::numeric_limits<int64_t>::max();
}

// One entry of the kind table: the attribute a pair of kinds changes and
// whether the change goes through a guarded modifier.
enum class ModOp
{
    DotDamage,
    DotDefense,
    LifeUpLimit,
    Explode,
    Compound,
};

struct ModEntry
{
    ModOp op;
    int32_t arg; // damage or defence number, or the attribute index
};

// Kinds 2n and 2n + 1 share entry n.
constexpr ModEntry MOD_TABLE[SNpcNumeric::append_attr_num / 2] = {
    {ModOp::DotDamage, 0},   {ModOp::DotDamage, 1}, {ModOp::DotDefense, 0}, {ModOp::DotDefense, 1},
    {ModOp::LifeUpLimit, 0}, {ModOp::Compound, 15}, {ModOp::Compound, 9},   {ModOp::Compound, 10},
    {ModOp::Explode, 0},     {ModOp::Compound, 6},  {ModOp::Compound, 7},   {ModOp::Compound, 8},
    {ModOp::Compound, 11},   {ModOp::Compound, 12}, {ModOp::Compound, 13},  {ModOp::Compound, 14},
};
} // namespace

void SNpcNumeric::Init(int32_t npcIndex)
{
    m_npc = SNpcPool::Get().GetNpc(npcIndex);
}

void SNpcNumeric::Unit()
{
}

void SNpcNumeric::Mod(int32_t kind, int32_t value)
{
    // append_attr_null (-1) and every other kind outside the table change nothing.
    if (kind < 0 || kind >= append_attr_num || !m_npc)
        return;
    const int32_t member =
        (kind & 1) ? SCompoundVar::compound_percent_idx : SCompoundVar::compound_append_idx;
    const ModEntry& entry = MOD_TABLE[kind / 2];
    switch (entry.op)
    {
    case ModOp::DotDamage:
        m_npc->ModDotDamage(entry.arg, member, value);
        break;
    case ModOp::DotDefense:
        m_npc->ModDotDefense(entry.arg, member, value);
        break;
    case ModOp::LifeUpLimit:
        m_npc->ModLifeUpLimit(member, value);
        break;
    case ModOp::Explode:
        m_npc->ModExplode(member, value);
        break;
    case ModOp::Compound:
        m_npc->ModCompoundAttr(entry.arg, member, value);
        break;
    }
}

int32_t SNpcNumeric::CalcByLevel(int32_t level, int32_t k, int32_t a, int32_t b, int32_t c)
{
    // A level product at or beyond this gives the largest value.
    constexpr int64_t PRODUCT_LIMIT = 214748364800LL;
    const int64_t inner = SatAdd(SatMul(level, a), b);
    const int64_t p = SatMul(k, SatAdd(SatMul(level, inner), c));
    if (p >= PRODUCT_LIMIT)
        return static_cast<int32_t>(NUMERIC_MAX);
    const int64_t quotient = p / 100;
    if (quotient < NUMERIC_MIN)
        return static_cast<int32_t>(NUMERIC_MIN);
    return static_cast<int32_t>(quotient);
}
