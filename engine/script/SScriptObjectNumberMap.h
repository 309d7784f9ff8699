#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptGrowth.h"
#include "engine/script/SScriptObject.h"
#include "engine/script/SScriptObjectContainer.h"

/// An ordered map from a 32-bit key to owned script objects (null entries
/// allowed). Keys are held as their 32-bit pattern and ordered as unsigned
/// numbers for both key types, so -1 follows every key of 0 or more. One
/// cursor, at the end when the map is made; it survives insertions, and a
/// removal under it first moves it to the next entry. Script thread only.
template <class K> class SScriptObjectNumberMap : public SScriptObjectContainer
{
    static_assert(sizeof(K) == sizeof(uint32_t), "32-bit keys");

public:
    typedef std::map<uint32_t, SScriptObject*, std::less<uint32_t>,
                     SScriptAllocator<std::pair<const uint32_t, SScriptObject*>>>
        Items;

    SScriptObjectNumberMap()
        : SScriptObjectContainer(std::is_signed_v<K> ? ssc_iobjmap : ssc_uobjmap),
          m_cursor(m_items.end())
    {
    }
    ~SScriptObjectNumberMap() override { Clear(); }

    /// A new object stored under `key` as SetVal stores it; returns it.
    SScriptObject* CreateAdd(K key)
    {
        // The new object is the map's only once it is in.
        std::unique_ptr<SScriptObject> object(Create());
        SetVal(key, object.get());
        return object.release();
    }
    /// Stores `object` under `key`; an object already there is replaced, not
    /// destroyed (its owner is the caller from then on).
    void SetVal(K key, SScriptObject* object) { m_items[static_cast<uint32_t>(key)] = object; }
    /// CreateAdd for a script of `L` (see SScriptContainer).
    SScriptObject* CreateAdd(lua_State* L, K key)
    {
        return SScriptGrowth::Run(L, [&] { return CreateAdd(key); });
    }
    /// SetVal for a script of `L`: `object` is the map's only once it is in.
    void SetVal(lua_State* L, K key, SScriptObject* object)
    {
        SScriptGrowth::Run(L, [&] { SetVal(key, object); });
    }
    /// Removes the entry and returns its object (not destroyed); null when
    /// absent.
    SScriptObject* RemoveVal(K key)
    {
        typename Items::iterator found = m_items.find(static_cast<uint32_t>(key));
        if (found == m_items.end())
        {
            return nullptr;
        }
        if (found == m_cursor)
        {
            ++m_cursor;
        }
        SScriptObject* object = found->second;
        m_items.erase(found);
        return object;
    }
    /// RemoveVal, then destroys the object.
    void RemoveDestroy(K key) { Destroy(RemoveVal(key)); }
    /// The object under `key`; null when absent.
    SScriptObject* Find(K key) const
    {
        typename Items::const_iterator found = m_items.find(static_cast<uint32_t>(key));
        return found != m_items.end() ? found->second : nullptr;
    }
    /// The cursor on the first entry.
    void RestartIter() { m_cursor = m_items.begin(); }
    /// 1 when the cursor is at the end.
    int32_t IsCurIterEnd() const { return m_cursor == m_items.end() ? 1 : 0; }
    /// The key and object under the cursor, then the cursor moves on; 0 at
    /// the end.
    int32_t NextIter(K* key, SScriptObject** object)
    {
        if (m_cursor == m_items.end())
        {
            return 0;
        }
        *key = static_cast<K>(m_cursor->first);
        *object = m_cursor->second;
        ++m_cursor;
        return 1;
    }
    /// Destroys every object, empties the map, cursor at the end.
    void Clear() override
    {
        for (typename Items::value_type& item : m_items)
        {
            Destroy(item.second);
        }
        m_items.clear();
        m_cursor = m_items.end();
    }
    /// The number of entries.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The entries, in key order.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
    typename Items::iterator m_cursor;
};

/// Script objects by signed key (kind 1).
class SScriptObjectIntMap : public SScriptObjectNumberMap<int>
{
};

/// Script objects by unsigned key (kind 2).
class SScriptObjectUIntMap : public SScriptObjectNumberMap<unsigned int>
{
};
