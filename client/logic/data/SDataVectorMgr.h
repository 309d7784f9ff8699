#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/data/SMiniData.h"

/// A script container holding a list of (Index, SortVal) records. Scripts
/// hold records by address (GetDataByIdx), so the records live in chunks that
/// are only added, never moved or freed while the container exists: an address
/// handed out stays valid storage, whatever the list does later (it may then
/// stand for another record or none). Main thread only.
class SDataVectorMgr
{
public:
    /// Records per chunk.
    static constexpr size_t CHUNK_SIZE = 64;

    SDataVectorMgr() = default;
    /// A handle a script kept dies, and so do those of its records: the data module's pool
    /// makes its next container here.
    ~SDataVectorMgr();
    SDataVectorMgr(const SDataVectorMgr&) = delete;
    SDataVectorMgr& operator=(const SDataVectorMgr&) = delete;

    /// Appends the record (index, sortVal).
    void PushData(int32_t index, int32_t sortVal);
    /// Removes every record (the chunks stay).
    void ClearData() { m_count = 0; }
    /// The number of records.
    int32_t GetDataNum() const { return static_cast<int32_t>(m_count); }
    /// Record i (from 0), changed in place through the pointer; null when i is outside. The
    /// storage stays the container's until it is destroyed; after the list changes it may hold
    /// another record.
    SMiniData* GetDataByIdx(int32_t i);
    /// Removes record i, the later records' values moving down; nothing when i is outside.
    void EraseDataByIdx(int32_t i);
    /// Sorts by SortVal: ascending for 1, descending for 2; any other type leaves the order.
    /// Equal values end in no fixed order.
    void SortData(int32_t type = 1);

private:
    SMiniData& At(size_t i) { return m_chunks[i / CHUNK_SIZE][i % CHUNK_SIZE]; }

    std::vector<std::unique_ptr<SMiniData[]>> m_chunks;
    size_t m_count = 0;
};
