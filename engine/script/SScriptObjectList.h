#pragma once

#include <cstdint>
#include <list>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptObjectContainer.h"

/// A doubly linked list of owned script objects (kind 5) with one cursor, at
/// the end when the list is made. Removing the first element moves a cursor
/// standing on it to the next one; removing the last puts the cursor at the
/// end wherever it stood; Clear puts it at the end. Script thread only.
class SScriptObjectList : public SScriptObjectContainer
{
public:
    typedef std::list<SScriptObject*, SScriptAllocator<SScriptObject*>> Items;

    SScriptObjectList();
    ~SScriptObjectList() override;

    /// A new object appended; returns it.
    SScriptObject* CreateAddBack();
    /// A new object put in front; returns it.
    SScriptObject* CreateAddFront();
    /// Appends `object` (the list owns it); nothing for null.
    void PushBack(SScriptObject* object);
    /// Puts `object` in front (the list owns it); nothing for null.
    void PushFront(SScriptObject* object);
    /// The forms for a script of `L` (see SScriptContainer): `object` is the list's only once
    /// it is in.
    SScriptObject* CreateAddBack(lua_State* L);
    SScriptObject* CreateAddFront(lua_State* L);
    void PushBack(lua_State* L, SScriptObject* object);
    void PushFront(lua_State* L, SScriptObject* object);
    void InsertCurIter(lua_State* L, SScriptObject* object);
    /// Takes the first element out and returns it (not destroyed); null when
    /// empty.
    SScriptObject* RemoveFront();
    /// Takes the last element out and returns it (not destroyed); null when
    /// empty.
    SScriptObject* RemoveBack();
    /// RemoveFront, then destroys the element.
    void RemoveFrontDestroy();
    /// RemoveBack, then destroys the element.
    void RemoveBackDestroy();
    /// The first element; null when empty.
    SScriptObject* GetFront() const;
    /// The last element; null when empty.
    SScriptObject* GetBack() const;
    /// Destroys every element, empties the list, cursor at the end.
    void Clear() override;
    /// The number of elements.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The cursor on the first element.
    void RestartIter();
    /// The element under the cursor, then the cursor moves on; null (cursor
    /// kept) at the end.
    SScriptObject* NextIter();
    /// The element under the cursor; null at the end.
    SScriptObject* GetCurIter() const;
    /// 1 when the cursor is at the end.
    int32_t IsCurIterEnd() const { return m_cursor == m_items.end() ? 1 : 0; }
    /// Not at the end: destroys the element under the cursor and stores
    /// `object` there (the very object already there stays as it is).
    void SetCurIter(SScriptObject* object);
    /// Inserts `object` (null as an empty element) before the cursor, or
    /// appends it at the end; the cursor stays on its element.
    void InsertCurIter(SScriptObject* object);
    /// The elements, in list order.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
    Items::iterator m_cursor;
};
