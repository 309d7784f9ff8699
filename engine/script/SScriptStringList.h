#pragma once

#include <cstdint>
#include <list>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptContainer.h"

/// A doubly linked list of texts (kind 8) with one cursor, at the end when
/// made; the cursor follows the rules of SScriptObjectList. Null texts are
/// ignored. Script thread only.
class SScriptStringList : public SScriptContainer
{
public:
    typedef std::list<SScriptString, SScriptAllocator<SScriptString>> Items;

    SScriptStringList();
    ~SScriptStringList() override;

    /// Appends a copy; nothing for null.
    void PushBack(const char* text);
    /// Puts a copy in front; nothing for null.
    void PushFront(const char* text);
    /// PushBack for a script of `L` (see SScriptContainer).
    void PushBack(lua_State* L, const char* text);
    /// PushFront for a script of `L`.
    void PushFront(lua_State* L, const char* text);
    /// Removes the first text; nothing when empty.
    void RemoveFront();
    /// Removes the last text, cursor at the end; nothing when empty.
    void RemoveBack();
    /// The first text; "" when empty.
    const char* GetFront() const;
    /// The last text; "" when empty.
    const char* GetBack() const;
    /// Empties the list, cursor at the end.
    void Clear() override;
    /// The number of texts.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The cursor on the first text.
    void RestartIter();
    /// The text under the cursor, then the cursor moves on; null (cursor
    /// kept) at the end.
    const char* NextIter();
    /// The text under the cursor; "" at the end.
    const char* GetCurIter() const;
    /// 1 when the cursor is at the end.
    int32_t IsCurIterEnd() const { return m_cursor == m_items.end() ? 1 : 0; }
    /// Replaces the text under the cursor with a copy; nothing at the end or
    /// for null.
    void SetCurIter(const char* text);
    /// Inserts a copy before the cursor; nothing at the end or for null.
    void InsertCurIter(const char* text);
    /// SetCurIter for a script of `L`.
    void SetCurIter(lua_State* L, const char* text);
    /// InsertCurIter for a script of `L`.
    void InsertCurIter(lua_State* L, const char* text);
    /// The texts, in list order.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
    Items::iterator m_cursor;
};
