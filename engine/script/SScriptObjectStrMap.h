#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptObjectContainer.h"

/// An ordered map from a text to owned script objects (kind 3), keys in
/// bytewise order; a null key changes nothing and finds nothing. Cursor rules
/// as for SScriptObjectNumberMap. Script thread only.
class SScriptObjectStrMap : public SScriptObjectContainer
{
public:
    // Looked up by a plain text as it is (std::less<>), without a copy.
    typedef std::map<SScriptString, SScriptObject*, std::less<>,
                     SScriptAllocator<std::pair<const SScriptString, SScriptObject*>>>
        Items;

    SScriptObjectStrMap();
    ~SScriptObjectStrMap() override;

    /// A new object stored under `key` as SetVal stores it; null (making
    /// nothing) for a null key.
    SScriptObject* CreateAdd(const char* key);
    /// Stores `object` under `key`, replacing without destroying; nothing for
    /// a null key.
    void SetVal(const char* key, SScriptObject* object);
    /// CreateAdd for a script of `L` (see SScriptContainer).
    SScriptObject* CreateAdd(lua_State* L, const char* key);
    /// SetVal for a script of `L`: `object` is the map's only once it is in.
    void SetVal(lua_State* L, const char* key, SScriptObject* object);
    /// Removes the entry and returns its object (not destroyed); null when
    /// absent or for a null key.
    SScriptObject* RemoveVal(const char* key);
    /// RemoveVal, then destroys the object.
    void RemoveDestroy(const char* key);
    /// The object under `key`; null when absent or for a null key.
    SScriptObject* Find(const char* key) const;
    /// The cursor on the first entry.
    void RestartIter();
    /// 1 when the cursor is at the end.
    int32_t IsCurIterEnd() const { return m_cursor == m_items.end() ? 1 : 0; }
    /// The key and object under the cursor, then the cursor moves on; 0 at
    /// the end. The key lives while its entry does.
    int32_t NextIter(const char** key, SScriptObject** object);
    /// Destroys every object, empties the map, cursor at the end.
    void Clear() override;
    /// The number of keys.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The entries, in key order.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
    Items::iterator m_cursor;
};
