#pragma once

#include <cstdint>
#include <list>
#include <type_traits>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptContainer.h"
#include "engine/script/SScriptGrowth.h"

/// A doubly linked list of 32-bit numbers with one cursor, at the end when
/// made; the cursor follows the rules of SScriptObjectList. Empty reads and
/// reads at the end give 0. Script thread only.
template <class T> class SScriptNumberList : public SScriptContainer
{
    static_assert(sizeof(T) == sizeof(uint32_t), "32-bit values");

public:
    typedef std::list<T, SScriptAllocator<T>> Items;

    SScriptNumberList()
        : SScriptContainer(std::is_signed_v<T> ? ssc_ilist : ssc_ulist), m_cursor(m_items.end())
    {
    }
    ~SScriptNumberList() override { Clear(); }

    /// Appends the value.
    void PushBack(T value) { m_items.push_back(value); }
    /// Puts the value in front.
    void PushFront(T value) { m_items.push_front(value); }
    /// PushBack for a script of `L` (see SScriptContainer).
    void PushBack(lua_State* L, T value)
    {
        SScriptGrowth::Run(L, [&] { PushBack(value); });
    }
    /// PushFront for a script of `L`.
    void PushFront(lua_State* L, T value)
    {
        SScriptGrowth::Run(L, [&] { PushFront(value); });
    }
    /// Takes the first value out and returns it; 0 when empty.
    T RemoveFront()
    {
        if (m_items.empty())
        {
            return 0;
        }
        if (m_cursor == m_items.begin())
        {
            ++m_cursor;
        }
        T value = m_items.front();
        m_items.pop_front();
        return value;
    }
    /// Takes the last value out and returns it, cursor at the end; 0 and no
    /// change when empty.
    T RemoveBack()
    {
        if (m_items.empty())
        {
            return 0;
        }
        m_cursor = m_items.end();
        T value = m_items.back();
        m_items.pop_back();
        return value;
    }
    /// The first value; 0 when empty.
    T GetFront() const { return m_items.empty() ? 0 : m_items.front(); }
    /// The last value; 0 when empty.
    T GetBack() const { return m_items.empty() ? 0 : m_items.back(); }
    /// Empties the list, cursor at the end.
    void Clear() override
    {
        m_items.clear();
        m_cursor = m_items.end();
    }
    /// The number of values.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The cursor on the first value.
    void RestartIter() { m_cursor = m_items.begin(); }
    /// The value under the cursor, then the cursor moves on; 0 (cursor kept)
    /// at the end.
    T NextIter()
    {
        if (m_cursor == m_items.end())
        {
            return 0;
        }
        T value = *m_cursor;
        ++m_cursor;
        return value;
    }
    /// 1 when the cursor is at the end.
    int32_t IsCurIterEnd() const { return m_cursor == m_items.end() ? 1 : 0; }
    /// The value under the cursor; 0 at the end.
    T GetCurIter() const { return m_cursor != m_items.end() ? *m_cursor : 0; }
    /// Replaces the value under the cursor; nothing at the end.
    void SetCurIter(T value)
    {
        if (m_cursor != m_items.end())
        {
            *m_cursor = value;
        }
    }
    /// Inserts the value before the cursor, which stays on its element;
    /// nothing at the end.
    void InsertCurIter(T value)
    {
        if (m_cursor != m_items.end())
        {
            m_items.insert(m_cursor, value);
        }
    }
    /// InsertCurIter for a script of `L`.
    void InsertCurIter(lua_State* L, T value)
    {
        SScriptGrowth::Run(L, [&] { InsertCurIter(value); });
    }
    /// Ascending order of T, equal values keeping their order; the cursor
    /// stays on its element.
    void Sort() { m_items.sort(); }
    /// The values, in list order.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
    typename Items::iterator m_cursor;
};

/// A list of signed numbers (kind 6).
class SScriptIntList : public SScriptNumberList<int>
{
};

/// A list of unsigned numbers (kind 7).
class SScriptUIntList : public SScriptNumberList<unsigned int>
{
};
