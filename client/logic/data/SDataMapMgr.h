#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/logic/data/SMiniData.h"

/// A script container mapping integer keys to integer values, with an
/// iteration position in key order and a sorted copy (Index = value,
/// SortVal = key) that changes only at the next Sort. Lookups of what is not
/// there give -1. Main thread only.
class SDataMapMgr
{
public:
    SDataMapMgr() : m_iter(m_map.end()) {}
    /// A handle a script kept dies: the data module's pool makes its next container here.
    ~SDataMapMgr();
    SDataMapMgr(const SDataMapMgr&) = delete;
    SDataMapMgr& operator=(const SDataMapMgr&) = delete;

    /// Removes every key; the iteration position goes past the last key.
    void Clear();
    /// Sets the value of key, adding the key when absent.
    void SetKeyVal(int32_t key, int32_t value);
    /// Removes the key (nothing when absent); a position on it goes past the last key.
    void EraseKeyVal(int32_t key);
    /// The number of keys.
    int32_t GetValueNum() const { return static_cast<int32_t>(m_map.size()); }
    /// The value of key; -1 when absent.
    int32_t GetVal(int32_t key) const;
    /// The smallest key; -1 when empty.
    int32_t GetMinKey() const;
    /// The largest key; -1 when empty.
    int32_t GetMaxKey() const;
    /// The value of the smallest key; -1 when empty.
    int32_t GetMinKey2Val() const;
    /// The value of the largest key; -1 when empty.
    int32_t GetMaxKey2Val() const;

    /// Puts the position on the smallest key; 1 when there is one, else 0.
    int32_t BeginIter();
    /// Moves to the next key; 1 when the position stands on a key afterwards, 0 past the last
    /// key (also when it stood there already).
    int32_t NextIter();
    /// The key at the position; -1 past the last key.
    int32_t GetNextIterKey() const;
    /// The value at the position; -1 past the last key.
    int32_t GetNextIterVal() const;

    /// Rebuilds the sorted copy from every entry, by key: descending for 2, else ascending.
    void Sort(int32_t type = 1);
    /// The number of records in the sorted copy.
    int32_t GetSortResultNum() const { return static_cast<int32_t>(m_sorted.size()); }
    /// The key of sorted record i; -1 when i is outside.
    int32_t GetSortResultKey(int32_t i) const;
    /// The value of sorted record i; -1 when i is outside.
    int32_t GetSortResultVal(int32_t i) const;

private:
    std::map<int32_t, int32_t> m_map;
    std::map<int32_t, int32_t>::iterator m_iter;
    std::vector<SMiniData> m_sorted;
};
