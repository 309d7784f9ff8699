/*
 * Keeps script texts in a linked list and walks them with a single shared cursor. List nodes stay
 * put while others come and go, so only removing the node under the cursor can invalidate it, and
 * the removing methods move it first or reset it. The overloads taking a Lua state run the plain
 * ones through SScriptGrowth.
 */
#include "engine/script/SScriptStringList.h"

#include "engine/script/SScriptGrowth.h"

// Needs m_items declared before m_cursor, since members are initialised in declaration order.
SScriptStringList::SScriptStringList() : SScriptContainer(ssc_slist), m_cursor(m_items.end())
{
}

SScriptStringList::~SScriptStringList()
{
    Clear();
}

void SScriptStringList::PushBack(const char* text)
{
    if (text != nullptr)
    {
        m_items.emplace_back(text);
    }
}

void SScriptStringList::PushFront(const char* text)
{
    if (text != nullptr)
    {
        m_items.emplace_front(text);
    }
}

void SScriptStringList::RemoveFront()
{
    if (m_items.empty())
    {
        return;
    }
    // Erasing the cursor's node would leave it dangling; with one text left, this step reaches the
    // end.
    if (m_cursor == m_items.begin())
    {
        ++m_cursor;
    }
    m_items.pop_front();
}

void SScriptStringList::RemoveBack()
{
    if (m_items.empty())
    {
        return;
    }
    m_cursor = m_items.end();
    m_items.pop_back();
}

const char* SScriptStringList::GetFront() const
{
    return m_items.empty() ? "" : m_items.front().c_str();
}

const char* SScriptStringList::GetBack() const
{
    return m_items.empty() ? "" : m_items.back().c_str();
}

void SScriptStringList::Clear()
{
    m_items.clear();
    m_cursor = m_items.end();
}

void SScriptStringList::RestartIter()
{
    m_cursor = m_items.begin();
}

const char* SScriptStringList::NextIter()
{
    if (m_cursor == m_items.end())
    {
        return nullptr;
    }
    // The pointer refers to the list's own text, so it lasts only until that text is replaced or
    // removed.
    const char* text = m_cursor->c_str();
    ++m_cursor;
    return text;
}

const char* SScriptStringList::GetCurIter() const
{
    return m_cursor != m_items.end() ? m_cursor->c_str() : "";
}

void SScriptStringList::SetCurIter(const char* text)
{
    if (text != nullptr && m_cursor != m_items.end())
    {
        *m_cursor = text;
    }
}

void SScriptStringList::InsertCurIter(const char* text)
{
    if (text != nullptr && m_cursor != m_items.end())
    {
        // The cursor stays on its text: inserting b at c in a, c gives a, b, c, and NextIter still
        // returns c.
        m_items.emplace(m_cursor, text);
    }
}

void SScriptStringList::PushBack(lua_State* L, const char* text)
{
    SScriptGrowth::Run(L, [&] { PushBack(text); });
}

void SScriptStringList::PushFront(lua_State* L, const char* text)
{
    SScriptGrowth::Run(L, [&] { PushFront(text); });
}

void SScriptStringList::SetCurIter(lua_State* L, const char* text)
{
    SScriptGrowth::Run(L, [&] { SetCurIter(text); });
}

void SScriptStringList::InsertCurIter(lua_State* L, const char* text)
{
    SScriptGrowth::Run(L, [&] { InsertCurIter(text); });
}
