/*
 * Keeps owned script objects under text keys and walks them with a single cursor shared by all
 * callers. Lookups and removals go through the same ordered map the cursor points into, so removal
 * and clearing also keep the cursor valid. The overloads taking a Lua state run the plain ones
 * inside SScriptGrowth::Run.
 */
#include "engine/script/SScriptObjectStrMap.h"

#include <memory>

#include "engine/script/SScriptGrowth.h"
#include "engine/script/SScriptObject.h"

SScriptObjectStrMap::SScriptObjectStrMap()
    : SScriptObjectContainer(ssc_sobjmap), m_cursor(m_items.end())
{
}

// The map holds raw pointers, so its own destruction would free the entries but not the objects.
SScriptObjectStrMap::~SScriptObjectStrMap()
{
    Clear();
}

SScriptObject* SScriptObjectStrMap::CreateAdd(const char* key)
{
    if (key == nullptr)
    {
        return nullptr;
    }
    // The new object is the map's only once it is in.
    std::unique_ptr<SScriptObject> object(Create());
    SetVal(key, object.get());
    return object.release();
}

SScriptObject* SScriptObjectStrMap::CreateAdd(lua_State* L, const char* key)
{
    return SScriptGrowth::Run(L, [&] { return CreateAdd(key); });
}

void SScriptObjectStrMap::SetVal(lua_State* L, const char* key, SScriptObject* object)
{
    SScriptGrowth::Run(L, [&] { SetVal(key, object); });
}

void SScriptObjectStrMap::SetVal(const char* key, SScriptObject* object)
{
    if (key != nullptr)
    {
        m_items[key] = object;
    }
}

SScriptObject* SScriptObjectStrMap::RemoveVal(const char* key)
{
    if (key == nullptr)
    {
        return nullptr;
    }
    Items::iterator found = m_items.find(key);
    if (found == m_items.end())
    {
        return nullptr;
    }
    if (found == m_cursor)
    {
        // Erasing invalidates iterators to the erased entry, so the cursor must step off first.
        // With keys "a" and "b" and the cursor on "a", removing "a" leaves it on "b".
        ++m_cursor;
    }
    SScriptObject* object = found->second;
    m_items.erase(found);
    return object;
}

void SScriptObjectStrMap::RemoveDestroy(const char* key)
{
    Destroy(RemoveVal(key));
}

SScriptObject* SScriptObjectStrMap::Find(const char* key) const
{
    if (key == nullptr)
    {
        return nullptr;
    }
    Items::const_iterator found = m_items.find(key);
    return found != m_items.end() ? found->second : nullptr;
}

void SScriptObjectStrMap::RestartIter()
{
    m_cursor = m_items.begin();
}

int32_t SScriptObjectStrMap::NextIter(const char** key, SScriptObject** object)
{
    if (m_cursor == m_items.end())
    {
        return 0;
    }
    *key = m_cursor->first.c_str();
    *object = m_cursor->second;
    // Having moved on already, the cursor is unaffected if the caller now removes the entry just
    // returned.
    ++m_cursor;
    return 1;
}

void SScriptObjectStrMap::Clear()
{
    for (Items::value_type& item : m_items)
    {
        Destroy(item.second);
    }
    m_items.clear();
    m_cursor = m_items.end();
}
