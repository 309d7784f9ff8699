/*
 * Collects records, sorts them by SortVal and copies those within given bounds into a second list.
 * Sort should run after the last PushData and before a filter, because the filters find their
 * limits by halving. The filter results are copies, so they stay as they are until the next filter
 * or Clear.
 */
#include "client/logic/data/SMiniDataMgr.h"

#include <algorithm>
#include <cstddef>

#include "client/logic/core/SClientHandles.h"

namespace
{
// The first record from which every SortVal is >= value, by halving; on
// sorted records the first with SortVal >= value. (std::lower_bound requires
// partitioned input, which unsorted records are not.)
size_t FirstNotBelow(const std::vector<SMiniData>& records, int64_t value)
{
    // For SortVals 2, 4, 4, 7 and value 4, high drops to 2 and then 1, low rises to 1, and 1 is
    // returned.
    size_t low = 0;
    size_t high = records.size();
    while (low < high)
    {
        size_t middle = low + (high - low) / 2;
        if (records[middle].SortVal < value)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int32_t Field(const std::vector<SMiniData>& records, int32_t i, int32_t SMiniData::*field)
{
    // An index outside the list gives 0, which looks the same as a stored 0.
    if (i < 0 || static_cast<size_t>(i) >= records.size())
        return 0;
    return records[static_cast<size_t>(i)].*field;
}
} // namespace

SMiniDataMgr::~SMiniDataMgr()
{
    SClientForgetHandle(this, "SMiniDataMgr");
}

void SMiniDataMgr::PushData(int32_t index, int32_t sortVal)
{
    m_records.push_back(SMiniData{index, sortVal});
}

void SMiniDataMgr::Sort()
{
    std::sort(m_records.begin(), m_records.end(),
              [](const SMiniData& a, const SMiniData& b) { return a.SortVal < b.SortVal; });
}

void SMiniDataMgr::Filter(size_t begin, size_t end, int64_t min, int64_t max)
{
    // Each filter replaces the previous result.
    m_filterRes.clear();
    for (size_t i = begin; i < end; ++i)
    {
        const SMiniData& record = m_records[i];
        // Each value is tested again, since on unsorted records the halving can leave values
        // outside the bounds in the range.
        if (record.SortVal >= min && record.SortVal <= max)
            m_filterRes.push_back(record);
    }
}

void SMiniDataMgr::RangeFilter(int32_t min, int32_t max)
{
    // Bounds widened to 64 bits: max + 1 does not overflow.
    size_t begin = FirstNotBelow(m_records, min);
    // On 2, 4, 4, 7 with bounds 4 to 6, begin is 1 and end is 3, the first record not below 7.
    size_t end = FirstNotBelow(m_records, int64_t(max) + 1);
    // When min is above max, end can fall before begin; the range is then made empty.
    Filter(begin, std::max(begin, end), min, max);
}

void SMiniDataMgr::MinRangeFilter(int32_t min)
{
    Filter(FirstNotBelow(m_records, min), m_records.size(), min, INT32_MAX);
}

void SMiniDataMgr::MaxRangeFilter(int32_t max)
{
    Filter(0, FirstNotBelow(m_records, int64_t(max) + 1), INT32_MIN, max);
}

int32_t SMiniDataMgr::GetSortResIndex(int32_t i) const
{
    return Field(m_records, i, &SMiniData::Index);
}

int32_t SMiniDataMgr::GetSortResSortVal(int32_t i) const
{
    return Field(m_records, i, &SMiniData::SortVal);
}

int32_t SMiniDataMgr::GetFilterResIndex(int32_t i) const
{
    return Field(m_filterRes, i, &SMiniData::Index);
}

int32_t SMiniDataMgr::GetFilterResSortVal(int32_t i) const
{
    return Field(m_filterRes, i, &SMiniData::SortVal);
}

void SMiniDataMgr::Clear()
{
    m_records.clear();
    m_filterRes.clear();
}
