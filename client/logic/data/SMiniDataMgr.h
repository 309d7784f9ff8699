#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/logic/data/SMiniData.h"

/// A script container of (Index, SortVal) records that sorts them by SortVal
/// and filters them by ranges of SortVal into a second list. The filters
/// expect records sorted by Sort: on unsorted records they may miss
/// qualifying ones. Main thread only.
class SMiniDataMgr
{
public:
    SMiniDataMgr() = default;
    /// A handle a script kept dies: the data module's pool makes its next container here.
    ~SMiniDataMgr();
    SMiniDataMgr(const SMiniDataMgr&) = delete;
    SMiniDataMgr& operator=(const SMiniDataMgr&) = delete;

    /// Appends the record (index, sortVal).
    void PushData(int32_t index, int32_t sortVal);
    /// Sorts the records by ascending SortVal; equal values end in no fixed order.
    void Sort();
    /// Filter result = the records with min <= SortVal <= max, in record order.
    void RangeFilter(int32_t min, int32_t max);
    /// Filter result = the records with SortVal >= min, in record order.
    void MinRangeFilter(int32_t min);
    /// Filter result = the records with SortVal <= max, in record order.
    void MaxRangeFilter(int32_t max);

    /// The number of records.
    int32_t GetSortResCnt() const { return static_cast<int32_t>(m_records.size()); }
    /// Index of record i (from 0); 0 when i is outside the records.
    int32_t GetSortResIndex(int32_t i) const;
    /// SortVal of record i; 0 when i is outside the records.
    int32_t GetSortResSortVal(int32_t i) const;
    /// The number of records in the filter result.
    int32_t GetFilterResCnt() const { return static_cast<int32_t>(m_filterRes.size()); }
    /// Index of filter result i; 0 when i is outside the filter result.
    int32_t GetFilterResIndex(int32_t i) const;
    /// SortVal of filter result i; 0 when i is outside the filter result.
    int32_t GetFilterResSortVal(int32_t i) const;

    /// Empties the records and the filter result.
    void Clear();

private:
    // Keeps the records of [begin, end) that lie within [min, max].
    void Filter(size_t begin, size_t end, int64_t min, int64_t max);

    std::vector<SMiniData> m_records;
    std::vector<SMiniData> m_filterRes;
};
