#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ui/gameui/layout/SLOElemInfo.h"
#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class SEditBox;
class SLable;
} // namespace CEGUI

/// The chat screens' helper: chat and bubble texts queued for labels and handed to them a few
/// per frame, the history of messages sent from an edit box, and a search over a list of
/// messages a few entries per frame. Results reach the scripts as calls of `OnChatEvent`. One
/// instance; UI thread only.
class SUIChatMsgCenter
{
public:
    /// Items handed to labels, and search entries examined, per update.
    static constexpr size_t PER_UPDATE = 5;
    /// Sent messages the history keeps.
    static constexpr size_t MAX_HISTORY = 10;

    static SUIChatMsgCenter& Instance();

    /// Queues `text` (markup in the UI code page) for `label`; `tag` is reported to the scripts
    /// once the text is set. A null label does nothing.
    void AddChatMsg(CEGUI::SLable* label, const char* text, const char* tag);
    /// As AddChatMsg, at the front of the queue.
    void AddChatMsgToFront(CEGUI::SLable* label, const char* text, const char* tag);
    /// Queues `text` for `label` with an empty tag; a nonzero `number` becomes the label's ID.
    void AddBubbleMsg(CEGUI::SLable* label, const char* text, uint32_t number);
    /// Hands out up to PER_UPDATE queued items, reports their tags, then goes on with a search.
    void Update(float seconds);

    /// Stores the box's current elements in the history.
    void CacheMsg(CEGUI::SEditBox* box);
    /// Puts the previous history entry into the box.
    void PrevMessage(CEGUI::SEditBox* box);
    /// Puts the next history entry into the box; nothing past the newest.
    void NextMessage(CEGUI::SEditBox* box);
    void ClearCachedMsg();

    void AddSearchMsg(const char* text, int32_t number);
    void BeginSearch(const char* text);
    void ClearSearchMsg();

    /// Items waiting to be handed out.
    size_t GetQueuedCount() const { return m_Queue.size(); }
    size_t GetHistoryCount() const { return m_History.size(); }
    uint32_t GetPosition() const { return m_Position; }
    uint32_t IsSearching() const { return m_Searching; }

private:
    /// A label is kept by its window name: a label destroyed while its item waits is simply
    /// no longer found.
    struct ChatItem
    {
        CEGUI::String label;
        std::string text;
        std::string tag;
        uint32_t number = 0;
    };
    struct SearchEntry
    {
        std::string text;
        int32_t number = 0;
    };
    using HistoryEntry = std::vector<SLOElemInfo>;

    SUIChatMsgCenter() = default;

    static ChatItem MakeItem(CEGUI::SLable* label, const char* text, const char* tag,
                             uint32_t number);
    void ApplyChatItems();
    void ContinueSearch();
    /// Empties the box and fills it with the history entry at the position.
    void ShowEntry(CEGUI::SEditBox* box);

    std::deque<ChatItem> m_Queue;
    std::vector<HistoryEntry> m_History;
    uint32_t m_Position = 0;
    std::deque<SearchEntry> m_SearchList;
    uint32_t m_Searching = 0;
    std::string m_SearchText;
};
