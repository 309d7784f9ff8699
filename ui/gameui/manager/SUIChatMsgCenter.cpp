/*
 * Feeds queued texts to labels, searches a list of messages in small steps, and recalls sent
 * messages into an edit box. The Add methods only fill a queue or list; Update does the work,
 * labels first and then the search, and passes the outcome to Lua as script strings. Scripts run
 * from there may call back in, so entries are moved out of the shared containers before a label or
 * script is touched. The history stands apart from this flow: CacheMsg, PrevMessage and
 * NextMessage share it through m_Position.
 */
#include "ui/gameui/manager/SUIChatMsgCenter.h"

#include <cstdio>
#include <set>

#include "engine/script/SLuaQuote.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace
{
/// Tags carry player text: they reach the scripts only as a Lua string literal. Bytes from
/// 0x80 up are escaped too, so the script text is plain ASCII whatever the code page.
std::string QuoteTag(const std::string& tag)
{
    std::string quoted;
    for (const char c : SLuaQuote(tag))
    {
        // Plain char may be signed; without the cast 0xE9 could compare as negative, pass for
        // ASCII and go out raw.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
        {
            quoted.push_back(c);
            continue;
        }
        char escape[5];
        // Bytes that get here are 128 to 255, so backslash, three digits and terminator fill the
        // five chars exactly: 0xE9 becomes \233. A Lua decimal escape takes at most three digits,
        // so a digit that follows stays text.
        std::snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(byte));
        quoted.append(escape);
    }
    return quoted;
}

void RunScript(const std::string& script)
{
    if (const CEGUI::System* system = CEGUI::System::getSingletonPtr())
        system->executeScriptString(CEGUI::String(script.c_str()));
}

/// The label registered under `name`, or null once it is gone.
CEGUI::SLable* FindLable(const CEGUI::String& name)
{
    CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr();
    if (manager == nullptr)
        return nullptr;
    const CEGUI::WindowManager::WindowRegistry& registry = manager->getRegistry();
    const auto found = registry.find(name);
    if (found == registry.end() || found->second->isDestructionStarted())
        return nullptr;
    // The name may belong to a window of another kind; the cast then gives null and the item is
    // dropped.
    return dynamic_cast<CEGUI::SLable*>(found->second);
}
} // namespace

SUIChatMsgCenter& SUIChatMsgCenter::Instance()
{
    static SUIChatMsgCenter center;
    return center;
}

SUIChatMsgCenter::ChatItem SUIChatMsgCenter::MakeItem(CEGUI::SLable* label, const char* text,
                                                      const char* tag, uint32_t number)
{
    ChatItem item;
    item.label = label->getName();
    item.text = text != nullptr ? text : "";
    item.tag = tag != nullptr ? tag : "";
    item.number = number;
    return item;
}

void SUIChatMsgCenter::AddChatMsg(CEGUI::SLable* label, const char* text, const char* tag)
{
    if (label != nullptr)
        m_Queue.push_back(MakeItem(label, text, tag, 0));
}

// Each call goes ahead of earlier ones: adding A and then B hands out B first.
void SUIChatMsgCenter::AddChatMsgToFront(CEGUI::SLable* label, const char* text, const char* tag)
{
    if (label != nullptr)
        m_Queue.push_front(MakeItem(label, text, tag, 0));
}

void SUIChatMsgCenter::AddBubbleMsg(CEGUI::SLable* label, const char* text, uint32_t number)
{
    if (label != nullptr)
        m_Queue.push_back(MakeItem(label, text, "", number));
}

void SUIChatMsgCenter::Update(float)
{
    ApplyChatItems();
    ContinueSearch();
}

void SUIChatMsgCenter::ApplyChatItems()
{
    // The batch leaves the queue before any label or script runs: what they queue waits for
    // the next update.
    std::vector<ChatItem> batch;
    while (!m_Queue.empty() && batch.size() < PER_UPDATE)
    {
        batch.push_back(std::move(m_Queue.front()));
        m_Queue.pop_front();
    }
    if (batch.empty())
        return;
    // A set, so items of one batch that share a tag give one report. The tag of an item whose
    // label is gone is not entered; the empty tag of a bubble is.
    std::set<std::string> tags;
    for (const ChatItem& item : batch)
    {
        // Looked up per item: setting one label's text may destroy another.
        CEGUI::SLable* label = FindLable(item.label);
        if (label == nullptr)
            continue;
        if (item.number != 0)
            label->setID(item.number);
        label->setAnsiText(item.text.c_str());
        tags.insert(item.tag);
    }
    for (const std::string& tag : tags)
        RunScript("OnChatEvent.ParseFinished(" + QuoteTag(tag) + ")");
}

// Entries are used up as they are examined: twelve take three updates (5, 5, 2), and another
// search needs the list filled again. An empty search text matches each entry; otherwise the match
// is a byte-for-byte substring.
void SUIChatMsgCenter::ContinueSearch()
{
    if (m_Searching == 0)
        return;
    std::vector<SearchEntry> batch;
    while (!m_SearchList.empty() && batch.size() < PER_UPDATE)
    {
        batch.push_back(std::move(m_SearchList.front()));
        m_SearchList.pop_front();
    }
    for (const SearchEntry& entry : batch)
    {
        if (m_SearchText.empty() || entry.text.find(m_SearchText) != std::string::npos)
            RunScript("OnChatEvent.SearchOut(" + std::to_string(entry.number) + ")");
    }
    if (m_SearchList.empty())
        m_Searching = 0;
}

void SUIChatMsgCenter::CacheMsg(CEGUI::SEditBox* box)
{
    if (box == nullptr)
        return;
    HistoryEntry entry;
    const int32_t count = box->GetElemInfosCount();
    for (int32_t index = 0; index < count; ++index)
    {
        if (const SLOElemInfo* elem = box->GetElemInfoByIdx(index))
            entry.push_back(*elem);
    }
    // A position past the newest entry is moved onto it so that the comparison below can see a
    // repeat: with 3 entries, 3 becomes 2, and an equal entry is not stored again but puts the
    // position back to 3.
    if (m_Position >= m_History.size() && m_History.size() >= 2)
        m_Position = static_cast<uint32_t>(m_History.size() - 1);
    if (m_Position < m_History.size() && m_History[m_Position] == entry)
    {
        ++m_Position;
        return;
    }
    m_History.push_back(std::move(entry));
    if (m_History.size() > MAX_HISTORY)
        m_History.erase(m_History.begin());
    // One past the newest, also after the oldest was dropped, so the next PrevMessage shows what
    // was just stored.
    m_Position = static_cast<uint32_t>(m_History.size());
}

void SUIChatMsgCenter::PrevMessage(CEGUI::SEditBox* box)
{
    if (box == nullptr || m_History.empty() || box->GetLayout() == nullptr || m_Position == 0 ||
        m_Position > m_History.size())
        return;
    --m_Position;
    ShowEntry(box);
}

void SUIChatMsgCenter::NextMessage(CEGUI::SEditBox* box)
{
    if (box == nullptr || m_History.empty() || box->GetLayout() == nullptr ||
        m_Position + 1 >= m_History.size())
        return;
    ++m_Position;
    ShowEntry(box);
}

void SUIChatMsgCenter::ShowEntry(CEGUI::SEditBox* box)
{
    // A copy: the box's events may reach the scripts, which may clear the history.
    const HistoryEntry entry = m_History[m_Position];
    box->ClearText();
    if (ILayout* layout = box->GetLayout())
    {
        for (const SLOElemInfo& elem : entry)
            layout->InsertElemInfo(elem);
    }
    box->RefreshLayout();
}

void SUIChatMsgCenter::ClearCachedMsg()
{
    m_History.clear();
    m_Position = 0;
}

void SUIChatMsgCenter::AddSearchMsg(const char* text, int32_t number)
{
    m_SearchList.push_back(SearchEntry{text != nullptr ? text : "", number});
}

// During a running search this changes the text only: entries already examined are not seen again.
void SUIChatMsgCenter::BeginSearch(const char* text)
{
    m_SearchText = text != nullptr ? text : "";
    m_Searching = 1;
}

void SUIChatMsgCenter::ClearSearchMsg()
{
    m_SearchText.clear();
    m_SearchList.clear();
    m_Searching = 0;
}
