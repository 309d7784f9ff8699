/*
 * Stores an NPC's names, description and titles in fixed arrays and cuts texts that are too long.
 * SetName and SetAppendName compare before copying and return false for an equal text, so a caller
 * can skip its follow-up work.
 */
#include "client/logic/npc/SNpcTexts.h"

#include <cstring>
#include <vector>

#include "client/logic/common/STextFilter.h"

namespace
{
constexpr int32_t FILTER_FILL = '*';

// Null reads as the empty text.
const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Copies at most size - 1 bytes and terminates.
void CopyText(char* to, size_t size, const char* from)
{
    // strncpy writes no terminator when the source fills the space, hence the next line. With size
    // 4, "abcdef" becomes "abc". `size` must be at least 1.
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}
} // namespace

bool SNpcTexts::SetName(const char* text)
{
    const char* name = OrEmpty(text);
    if (std::strcmp(name, m_name) == 0)
        return false;
    CopyText(m_name, sizeof(m_name), name);
    return true;
}

bool SNpcTexts::SetAppendName(const char* text, bool filtered)
{
    const char* name = OrEmpty(text);
    if (std::strcmp(name, m_appendName) == 0)
        return false;
    if (filtered)
    {
        // The filter writes into the text: it gets a copy of its own, never the caller's
        // (a script's) bytes.
        std::vector<char> copy(name, name + std::strlen(name) + 1);
        SFilterText(copy.data(), FILTER_FILL);
        CopyText(m_appendName, sizeof(m_appendName), copy.data());
    }
    else
    {
        CopyText(m_appendName, sizeof(m_appendName), name);
    }
    return true;
}

bool SNpcTexts::SetDescribe(const char* text)
{
    const char* describe = OrEmpty(text);
    // Compared before the copy, which overwrites the old text.
    const bool changed = std::strcmp(describe, m_describe) != 0;
    CopyText(m_describe, sizeof(m_describe), describe);
    return changed;
}

// Null keeps the current master name, whereas the other setters take it as empty.
void SNpcTexts::SetMasterName(const char* text)
{
    if (text)
        CopyText(m_masterName, sizeof(m_masterName), text);
}

void SNpcTexts::CopyNameFrom(const SNpcTexts& source)
{
    std::memcpy(m_name, source.m_name, sizeof(m_name));
}

int32_t SNpcTexts::GetTitle(int32_t i) const
{
    // An index out of range reads like a cleared title, 0.
    return i >= 0 && i < TITLE_COUNT ? m_titles[i] : 0;
}

bool SNpcTexts::ChgTitle(int32_t id, int32_t i)
{
    if (i < 0 || i >= TITLE_COUNT || m_titles[i] == id)
        return false;
    m_titles[i] = id;
    return true;
}

// The master name and the titles stay; ClearTitles handles the latter.
void SNpcTexts::ClearTexts()
{
    m_name[0] = '\0';
    m_appendName[0] = '\0';
    m_describe[0] = '\0';
}

void SNpcTexts::ClearTitles()
{
    std::memset(m_titles, 0, sizeof(m_titles));
}
