#include "client/logic/npc/SCompoundVar.h"

namespace
{
// The saturation bounds are symmetric: the low bound is -2147483647, never INT32_MIN,
// because scripts and stored values have always seen that range.
constexpr int32_t COMPOUND_MAX = 2147483647;
constexpr int32_t COMPOUND_MIN = -2147483647;
// A product of (base + append) * (percent + 1000) at or beyond this saturates.
constexpr int64_t PRODUCT_LIMIT = 2147483648000LL;
} // namespace

int32_t SCompoundVar::Compute(int32_t base, int32_t append, int32_t percent)
{
    // Each factor fits in 33 bits, so the product fits in 66 bits at worst: bound the
    // factors first so the multiplication itself cannot overflow.
    int64_t sum = static_cast<int64_t>(base) + append;
    int64_t scale = static_cast<int64_t>(percent) + 1000;
    if (sum == 0 || scale == 0)
        return 0;
    const bool negative = (sum < 0) != (scale < 0);
    const uint64_t absSum = static_cast<uint64_t>(sum < 0 ? -sum : sum);
    const uint64_t absScale = static_cast<uint64_t>(scale < 0 ? -scale : scale);
    const uint64_t limit = static_cast<uint64_t>(PRODUCT_LIMIT);
    if (absSum >= (limit + absScale - 1) / absScale)
        return negative ? COMPOUND_MIN : COMPOUND_MAX;
    const int64_t product = static_cast<int64_t>(absSum * absScale);
    const int64_t quotient = product / 1000;
    return static_cast<int32_t>(negative ? -quotient : quotient);
}

void SCompoundVar::Set(int32_t index, int32_t value)
{
    if (index < 0 || index > compound_current_idx)
        return;
    if (m_members[index] == value)
        return;
    StoreMember(index, value);
}

int32_t SCompoundVar::Get(int32_t index) const
{
    if (index < 0 || index > compound_current_idx)
        return 0;
    return m_members[index];
}

void SCompoundVar::Modify(int32_t index, int32_t delta)
{
    if (delta == 0 || index < 0 || index > compound_current_idx)
        return;
    const int32_t member = m_members[index];
    int32_t next;
    if (delta <= 0)
        next = member > COMPOUND_MIN - delta ? member + delta : COMPOUND_MIN;
    else
        next = member < COMPOUND_MAX - delta ? member + delta : COMPOUND_MAX;
    if (next == member)
        return;
    StoreMember(index, next);
}

void SCompoundVar::Clear()
{
    for (int32_t& member : m_members)
        member = 0;
}

void SCompoundVar::StoreMember(int32_t index, int32_t value)
{
    m_members[index] = value;
    if (index < compound_current_idx)
        m_members[compound_current_idx] =
            Compute(m_members[compound_base_idx], m_members[compound_append_idx],
                    m_members[compound_percent_idx]);
}
