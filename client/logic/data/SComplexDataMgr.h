#pragma once

#include <cstdint>
#include <vector>

/// A record of SComplexDataMgr: an id and three values.
struct SComplexData
{
    int32_t Index = 0; ///< the record's id
    int32_t Val1 = 0;
    int32_t Val2 = 0;
    int32_t Val3 = 0;
};

/// A script container of (id, Val1, Val2, Val3) records that sorts them by up
/// to three keys and filters them by a range on each value into a second list.
/// Main thread only.
class SComplexDataMgr
{
public:
    SComplexDataMgr() = default;
    /// A handle a script kept dies: the data module's pool makes its next container here.
    ~SComplexDataMgr();
    SComplexDataMgr(const SComplexDataMgr&) = delete;
    SComplexDataMgr& operator=(const SComplexDataMgr&) = delete;

    /// A bound of RangeFilter with this value is not applied.
    static constexpr int32_t NO_BOUND = 2147483647;
    /// A sort order: smaller values first.
    static constexpr int32_t ORDER_ASCENDING = 1;
    /// A sort order: larger values first.
    static constexpr int32_t ORDER_DESCENDING = 2;

    /// Appends the record (id, val1, val2, val3).
    void PushData(int32_t id, int32_t val1, int32_t val2 = 0, int32_t val3 = 0);
    /// Keeps the three orders and sorts by them: the first of Val1, Val2, Val3 in which two
    /// records differ and whose order is 1 (ascending) or 2 (descending) decides; a key of any
    /// other order is skipped. Records no key decides end in no fixed order.
    void Sort(int32_t order1, int32_t order2 = 0, int32_t order3 = 0);
    /// Filter result = the records with min1 <= Val1 <= max1, min2 <= Val2 <= max2 and
    /// min3 <= Val3 <= max3, in record order; a bound of NO_BOUND is not applied.
    void RangeFilter(int32_t min1, int32_t max1, int32_t min2 = NO_BOUND, int32_t max2 = NO_BOUND,
                     int32_t min3 = NO_BOUND, int32_t max3 = NO_BOUND);

    /// The number of records.
    int32_t GetSortResCnt() const { return static_cast<int32_t>(m_records.size()); }
    /// The id of record i (from 0); 0 when i is outside the records.
    int32_t GetSortResIndex(int32_t i) const;
    /// Value k (0 Val1, 1 Val2, 2 Val3) of record i; 0 when i or k is outside.
    int32_t GetSortResSortVal(int32_t i, int32_t k = 0) const;
    /// The number of records in the filter result.
    int32_t GetFilterResCnt() const { return static_cast<int32_t>(m_filterRes.size()); }
    /// The id of filter result i; 0 when i is outside the filter result.
    int32_t GetFilterResIndex(int32_t i) const;
    /// Value k of filter result i; 0 when i or k is outside.
    int32_t GetFilterResSortVal(int32_t i, int32_t k = 0) const;

    /// Empties the records and the filter result.
    void Clear();

private:
    std::vector<SComplexData> m_records;
    std::vector<SComplexData> m_filterRes;
    // The orders of the last Sort.
    int32_t m_orders[3] = {0, 0, 0};
    // 1 while the records are in the order of the last Sort (no push since).
    int32_t m_sorted = 0;
};
