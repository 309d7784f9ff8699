/*
 * Adds one reward record to another: first the totals, then the item pairs, matched by id. Both
 * pair counts are clamped before the loop, which keeps the accesses inside the fixed tables, and
 * the merged count is written back once at the end.
 */
#include "client/logic/player/SRewardInfo.h"

#include <algorithm>

#include "client/logic/world/SDefPlayerRwder.h"

namespace
{
// Scripts write the records, so the sums wrap in 32 bits rather than overflow.
int32_t AddWrapping(int32_t a, int32_t b)
{
    // Unsigned addition wraps by definition: 2147483647 + 1 gives -2147483648, where a signed sum
    // would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The pairs in use; scripts may leave any number in the count.
int32_t PairsInUse(const SDefPlayerRwder& record)
{
    return std::clamp(record.ItemCount, 0, SDefPlayerRwder::MAX_ITEMS);
}
} // namespace

void SRewardInfo::Merge(SDefPlayerRwder* into, const SDefPlayerRwder& other)
{
    if (!into)
        return;
    into->Money = AddWrapping(into->Money, other.Money);
    into->Exp = AddWrapping(into->Exp, other.Exp);
    into->CreatureExp = AddWrapping(into->CreatureExp, other.CreatureExp);
    into->VipPoint = AddWrapping(into->VipPoint, other.VipPoint);
    into->BindIB = AddWrapping(into->BindIB, other.BindIB);
    into->LgContribution = AddWrapping(into->LgContribution, other.LgContribution);

    int32_t held = PairsInUse(*into);
    const int32_t incoming = PairsInUse(other);
    for (int32_t i = 0; i < incoming; ++i)
    {
        const int32_t id = other.Items[i][0];
        const int32_t count = other.Items[i][1];
        int32_t at = 0;
        // Because held grows as pairs are appended, a second incoming pair with the same id finds
        // the first one and adds to it.
        for (; at < held; ++at)
        {
            if (into->Items[at][0] == id)
                break;
        }
        if (at < held)
        {
            into->Items[at][1] = AddWrapping(into->Items[at][1], count);
        }
        else if (held < SDefPlayerRwder::MAX_ITEMS)
        {
            into->Items[held][0] = id;
            into->Items[held][1] = count;
            ++held;
        }
    }
    into->ItemCount = held;
}
