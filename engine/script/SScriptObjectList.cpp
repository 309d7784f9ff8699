/*
 * Keeps owned script objects in a std::list with one stored iterator as cursor. Erasing a node
 * invalidates iterators to it, so the removals and Clear move the cursor, while insertions leave
 * it alone. The forms taking a Lua state run the plain ones through SScriptGrowth.
 */
#include "engine/script/SScriptObjectList.h"

#include <memory>

#include "engine/script/SScriptGrowth.h"
#include "engine/script/SScriptObject.h"

SScriptObjectList::SScriptObjectList()
    : SScriptObjectContainer(ssc_objlist), m_cursor(m_items.end())
{
}

SScriptObjectList::~SScriptObjectList()
{
    Clear();
}

SScriptObject* SScriptObjectList::CreateAddBack()
{
    // The new object is the list's only once it is in.
    std::unique_ptr<SScriptObject> object(Create());
    m_items.push_back(object.get());
    // Released only after the insertion: if push_back throws, the unique_ptr still deletes the
    // object.
    return object.release();
}

SScriptObject* SScriptObjectList::CreateAddFront()
{
    std::unique_ptr<SScriptObject> object(Create());
    m_items.push_front(object.get());
    return object.release();
}

SScriptObject* SScriptObjectList::CreateAddBack(lua_State* L)
{
    return SScriptGrowth::Run(L, [this] { return CreateAddBack(); });
}

SScriptObject* SScriptObjectList::CreateAddFront(lua_State* L)
{
    return SScriptGrowth::Run(L, [this] { return CreateAddFront(); });
}

void SScriptObjectList::PushBack(lua_State* L, SScriptObject* object)
{
    SScriptGrowth::Run(L, [&] { PushBack(object); });
}

void SScriptObjectList::PushFront(lua_State* L, SScriptObject* object)
{
    SScriptGrowth::Run(L, [&] { PushFront(object); });
}

void SScriptObjectList::InsertCurIter(lua_State* L, SScriptObject* object)
{
    SScriptGrowth::Run(L, [&] { InsertCurIter(object); });
}

void SScriptObjectList::PushBack(SScriptObject* object)
{
    if (object != nullptr)
    {
        m_items.push_back(object);
    }
}

void SScriptObjectList::PushFront(SScriptObject* object)
{
    if (object != nullptr)
    {
        // A cursor on the old first element stays there, so the new one is not visited until
        // RestartIter.
        m_items.push_front(object);
    }
}

SScriptObject* SScriptObjectList::RemoveFront()
{
    if (m_items.empty())
    {
        return nullptr;
    }
    // Must come before pop_front, which would leave the cursor on a freed node. With A, B and the
    // cursor on A, it moves to B; with A alone, to the end.
    if (m_cursor == m_items.begin())
    {
        ++m_cursor;
    }
    SScriptObject* object = m_items.front();
    m_items.pop_front();
    return object;
}

SScriptObject* SScriptObjectList::RemoveBack()
{
    if (m_items.empty())
    {
        return nullptr;
    }
    m_cursor = m_items.end();
    SScriptObject* object = m_items.back();
    m_items.pop_back();
    return object;
}

void SScriptObjectList::RemoveFrontDestroy()
{
    Destroy(RemoveFront());
}

void SScriptObjectList::RemoveBackDestroy()
{
    Destroy(RemoveBack());
}

SScriptObject* SScriptObjectList::GetFront() const
{
    return m_items.empty() ? nullptr : m_items.front();
}

SScriptObject* SScriptObjectList::GetBack() const
{
    return m_items.empty() ? nullptr : m_items.back();
}

void SScriptObjectList::Clear()
{
    // Null elements are harmless here, as Destroy ignores them.
    for (SScriptObject* object : m_items)
    {
        Destroy(object);
    }
    m_items.clear();
    m_cursor = m_items.end();
}

void SScriptObjectList::RestartIter()
{
    m_cursor = m_items.begin();
}

SScriptObject* SScriptObjectList::NextIter()
{
    if (m_cursor == m_items.end())
    {
        return nullptr;
    }
    SScriptObject* object = *m_cursor;
    // Advancing before returning lets the caller take the returned element out with RemoveFront
    // without disturbing the walk.
    ++m_cursor;
    return object;
}

SScriptObject* SScriptObjectList::GetCurIter() const
{
    // Null can also be a stored empty element; IsCurIterEnd tells the two apart.
    return m_cursor != m_items.end() ? *m_cursor : nullptr;
}

void SScriptObjectList::SetCurIter(SScriptObject* object)
{
    if (m_cursor == m_items.end())
    {
        return;
    }
    // Storing the object that is already there must not destroy it.
    if (*m_cursor != object)
    {
        Destroy(*m_cursor);
        *m_cursor = object;
    }
}

void SScriptObjectList::InsertCurIter(SScriptObject* object)
{
    // With A, C and the cursor on C, inserting B gives A, B, C and NextIter returns C, not B.
    m_items.insert(m_cursor, object);
}
