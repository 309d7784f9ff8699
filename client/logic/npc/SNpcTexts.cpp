// The NPC's names, titles and free texts, and what it says to the players
// around it.

#include "client/logic/npc/SNpc.h"

#include <cstring>
#include <vector>

#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/core/SClientCallScript.h"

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
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}
} // namespace

void SNpc::SetName(const char* text)
{
    const char* name = OrEmpty(text);
    if (std::strcmp(name, m_name) == 0)
        return;
    CopyText(m_name, sizeof(m_name), name);
    m_dirtyFlags |= DIRTY_HEAD;
}

void SNpc::SetAppendName(const char* text)
{
    const char* name = OrEmpty(text);
    if (std::strcmp(name, m_appendName) == 0)
        return;
    if (m_kind == npc_type_player)
    {
        // The filter writes into the text: it gets a copy of its own, never the caller's
        // (a script's) bytes.
        std::vector<char> filtered(name, name + std::strlen(name) + 1);
        SFilterText(filtered.data(), FILTER_FILL);
        CopyText(m_appendName, sizeof(m_appendName), filtered.data());
    }
    else
    {
        CopyText(m_appendName, sizeof(m_appendName), name);
    }
    m_dirtyFlags |= DIRTY_HEAD;
}

void SNpc::SetDescribe(const char* text, int32_t mark)
{
    const char* describe = OrEmpty(text);
    const bool changed = std::strcmp(describe, m_describe) != 0;
    CopyText(m_describe, sizeof(m_describe), describe);
    if (changed && mark != 0)
        m_dirtyFlags |= DIRTY_HEAD;
}

void SNpc::SetMasterName(const char* text)
{
    if (text)
        CopyText(m_masterName, sizeof(m_masterName), text);
}

int32_t SNpc::GetTitle(int32_t i) const
{
    return i >= 0 && i < TITLE_COUNT ? m_titles[i] : 0;
}

void SNpc::ChgTitle(int32_t id, int32_t i)
{
    if (i < 0 || i >= TITLE_COUNT || m_titles[i] == id)
        return;
    m_titles[i] = id;
    m_dirtyFlags |= DIRTY_HEAD;
}

void SNpc::TalkAround(const char* text)
{
    SClientCallScript("G_ChatMgr", "ShowNpcMsg", 1, SSCRIPTOBJARG(this, "SNpc"), OrEmpty(text));
}

void SNpc::TalkAroundID(int32_t textId, int32_t extra)
{
    SClientCallScript("G_ChatMgr", "ShowNpcMsg", 1, SSCRIPTOBJARG(this, "SNpc"),
                      OrEmpty(SIdToString(textId)), extra);
}
