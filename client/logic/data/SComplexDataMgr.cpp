/*
 * Keeps script records in one list, sorts that list in place and copies the records within given
 * ranges into a second list. PushData marks the order as stale, Sort restores it and remembers its
 * orders, and RangeFilter relies on both to narrow its scan by binary search on Val1. The filter
 * result is a snapshot: later pushes and sorts leave it alone until the next RangeFilter or Clear.
 */
#include "client/logic/data/SComplexDataMgr.h"

#include <algorithm>
#include <cstddef>

#include "client/logic/core/SClientHandles.h"

namespace
{
int32_t ValueOf(const SComplexData& record, int32_t k)
{
    switch (k)
    {
    case 0:
        return record.Val1;
    case 1:
        return record.Val2;
    case 2:
        return record.Val3;
    default:
        return 0;
    }
}

bool IsOrder(int32_t order)
{
    return order == SComplexDataMgr::ORDER_ASCENDING || order == SComplexDataMgr::ORDER_DESCENDING;
}

bool InBounds(int32_t value, int32_t min, int32_t max)
{
    // Both ends are inclusive. NO_BOUND is the largest int32_t, so as a minimum it needs its own
    // test, or it would shut out every smaller value.
    return (min == SComplexDataMgr::NO_BOUND || min <= value) &&
           (max == SComplexDataMgr::NO_BOUND || value <= max);
}

// The first record for which `past` holds, by halving; `past`
// must be false for a prefix of the records and true after it.
template <class Past> size_t FirstPast(const std::vector<SComplexData>& records, Past past)
{
    size_t low = 0;
    size_t high = records.size();
    while (low < high)
    {
        // With Val1 of 2, 5, 5, 9 and a test for at least 5, middle goes 2, 1, 0 and the result is
        // 1.
        size_t middle = low + (high - low) / 2;
        if (past(records[middle]))
            high = middle;
        else
            low = middle + 1;
    }
    // When no record passes the test this is the record count, which callers can use directly as
    // an end index.
    return low;
}

const SComplexData* RecordAt(const std::vector<SComplexData>& records, int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= records.size())
        return nullptr;
    return &records[static_cast<size_t>(i)];
}
} // namespace

SComplexDataMgr::~SComplexDataMgr()
{
    SClientForgetHandle(this, "SComplexDataMgr");
}

void SComplexDataMgr::PushData(int32_t id, int32_t val1, int32_t val2, int32_t val3)
{
    m_records.push_back(SComplexData{id, val1, val2, val3});
    // The new record may break the order, so RangeFilter tests every record until the next Sort.
    m_sorted = 0;
}

void SComplexDataMgr::Sort(int32_t order1, int32_t order2, int32_t order3)
{
    m_orders[0] = order1;
    m_orders[1] = order2;
    m_orders[2] = order3;
    // The orders travel with the comparison: sorts of different containers do
    // not share them.
    const int32_t orders[3] = {order1, order2, order3};
    std::sort(m_records.begin(), m_records.end(),
              [&orders](const SComplexData& a, const SComplexData& b)
              {
                  // With orders 2, 0, 1 the value triples (5, 1, 9) and (5, 7, 3) tie on Val1,
                  // skip Val2 and are decided by Val3, so the second comes first.
                  for (int32_t k = 0; k < 3; ++k)
                  {
                      int32_t va = ValueOf(a, k);
                      int32_t vb = ValueOf(b, k);
                      if (va == vb || !IsOrder(orders[k]))
                          continue;
                      return orders[k] == ORDER_ASCENDING ? va < vb : va > vb;
                  }
                  // Undecided records must give false both ways round, since std::sort requires a
                  // strict ordering.
                  return false;
              });
    m_sorted = 1;
}

void SComplexDataMgr::RangeFilter(int32_t min1, int32_t max1, int32_t min2, int32_t max2,
                                  int32_t min3, int32_t max3)
{
    m_filterRes.clear();
    size_t begin = 0;
    size_t end = m_records.size();
    // Records still in the order of a sort led by Val1 can be narrowed to the
    // stretch whose Val1 may lie within the bounds; testing every record of
    // that stretch gives what testing every record would.
    if (m_sorted && IsOrder(m_orders[0]) && (min1 != NO_BOUND || max1 != NO_BOUND))
    {
        if (m_orders[0] == ORDER_ASCENDING)
        {
            // In ascending order the minimum cuts the front and the maximum the back: Val1 of 2,
            // 5, 5, 9 with bounds 5 to 8 gives begin 1 and end 3.
            if (min1 != NO_BOUND)
                begin =
                    FirstPast(m_records, [min1](const SComplexData& r) { return r.Val1 >= min1; });
            if (max1 != NO_BOUND)
                end = FirstPast(m_records, [max1](const SComplexData& r) { return r.Val1 > max1; });
        }
        else
        {
            // Descending order swaps the two roles: 9, 5, 5, 2 with bounds 5 to 8 again gives
            // begin 1 and end 3.
            if (max1 != NO_BOUND)
                begin =
                    FirstPast(m_records, [max1](const SComplexData& r) { return r.Val1 <= max1; });
            if (min1 != NO_BOUND)
                end = FirstPast(m_records, [min1](const SComplexData& r) { return r.Val1 < min1; });
        }
    }
    // A minimum above the maximum can put begin past end; the loop then does not run and the
    // result stays empty.
    for (size_t i = begin; i < end; ++i)
    {
        const SComplexData& r = m_records[i];
        if (InBounds(r.Val1, min1, max1) && InBounds(r.Val2, min2, max2) &&
            InBounds(r.Val3, min3, max3))
            m_filterRes.push_back(r);
    }
}

int32_t SComplexDataMgr::GetSortResIndex(int32_t i) const
{
    const SComplexData* record = RecordAt(m_records, i);
    return record != nullptr ? record->Index : 0;
}

int32_t SComplexDataMgr::GetSortResSortVal(int32_t i, int32_t k) const
{
    const SComplexData* record = RecordAt(m_records, i);
    return record != nullptr ? ValueOf(*record, k) : 0;
}

int32_t SComplexDataMgr::GetFilterResIndex(int32_t i) const
{
    const SComplexData* record = RecordAt(m_filterRes, i);
    return record != nullptr ? record->Index : 0;
}

int32_t SComplexDataMgr::GetFilterResSortVal(int32_t i, int32_t k) const
{
    const SComplexData* record = RecordAt(m_filterRes, i);
    return record != nullptr ? ValueOf(*record, k) : 0;
}

void SComplexDataMgr::Clear()
{
    // m_sorted can keep its value, as an empty list fits any order and the next push resets it.
    m_records.clear();
    m_filterRes.clear();
}
