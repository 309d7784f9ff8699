#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/data/SMiniData.h"

/// A script container holding a list of (Index, SortVal) records. Main thread
/// only.
class SDataVectorMgr
{
public:
    /// Appends the record (index, sortVal).
    void PushData(int32_t index, int32_t sortVal);
    /// Removes every record.
    void ClearData() { m_data.clear(); }
    /// The number of records.
    int32_t GetDataNum() const { return static_cast<int32_t>(m_data.size()); }
    /// Record i (from 0), changed in place through the pointer; null when i is outside. Valid
    /// until the list changes.
    SMiniData* GetDataByIdx(int32_t i);
    /// Removes record i, the later records moving down; nothing when i is outside.
    void EraseDataByIdx(int32_t i);
    /// Sorts by SortVal: ascending for 1, descending for 2; any other type leaves the order.
    /// Equal values end in no fixed order.
    void SortData(int32_t type = 1);

private:
    std::vector<SMiniData> m_data;
};
