#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptContainer.h"
#include "engine/script/SScriptGrowth.h"

/// An ordered map from an unsigned 32-bit key to a signed 32-bit value with
/// one cursor, at the end when made; a removal under the cursor first moves
/// it to the next key. Absent keys read as 0. Script thread only.
template <class K, class V> class SScriptNumberMap : public SScriptContainer
{
public:
    typedef std::map<K, V, std::less<K>, SScriptAllocator<std::pair<const K, V>>> Items;

    SScriptNumberMap() : SScriptContainer(ssc_uimap), m_cursor(m_items.end()) {}
    ~SScriptNumberMap() override { Clear(); }

    /// Inserts or overwrites the value of `key`.
    void SetVal(K key, V value) { m_items[key] = value; }
    /// SetVal for a script of `L` (see SScriptContainer).
    void SetVal(lua_State* L, K key, V value)
    {
        SScriptGrowth::Run(L, [&] { SetVal(key, value); });
    }
    /// The value of `key`; 0 when absent.
    V GetVal(K key) const
    {
        typename Items::const_iterator found = m_items.find(key);
        return found != m_items.end() ? found->second : 0;
    }
    /// The same as GetVal.
    V Find(K key) const { return GetVal(key); }
    /// Removes `key`; nothing when absent.
    void RemoveVal(K key)
    {
        typename Items::iterator found = m_items.find(key);
        if (found == m_items.end())
        {
            return;
        }
        if (found == m_cursor)
        {
            ++m_cursor;
        }
        m_items.erase(found);
    }
    /// 1 when `key` is present.
    int32_t IsExist(K key) const { return m_items.count(key) != 0 ? 1 : 0; }
    /// The cursor on the smallest key.
    void RestartIter() { m_cursor = m_items.begin(); }
    /// 1 when the cursor is at the end.
    int32_t IsCurIterEnd() const { return m_cursor == m_items.end() ? 1 : 0; }
    /// The key and value under the cursor, then the cursor moves on; 0 at the
    /// end.
    int32_t NextIter(K* key, V* value)
    {
        if (m_cursor == m_items.end())
        {
            return 0;
        }
        *key = m_cursor->first;
        *value = m_cursor->second;
        ++m_cursor;
        return 1;
    }
    /// Removes every key, cursor at the end.
    void Clear() override
    {
        m_items.clear();
        m_cursor = m_items.end();
    }
    /// The number of keys.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The entries, in key order.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
    typename Items::iterator m_cursor;
};

/// Signed values by unsigned key (kind 11).
class SScriptUIntIntMap : public SScriptNumberMap<unsigned int, int>
{
};
