#pragma once

#include <cstdint>

/// An NPC's names and texts: its name, its append name (a player NPC's passes the text
/// filter), its free description, its master's name and its eight titles. Each text is kept
/// cut to its field and terminated; a null text reads as the empty one. The setters say
/// whether the shown value changed, for the NPC to show it again. Logic thread only.
class SNpcTexts
{
public:
    static constexpr int32_t NAME_SIZE = 32;
    static constexpr int32_t DESCRIBE_SIZE = 256;
    static constexpr int32_t TITLE_COUNT = 8;

    const char* GetName() const { return m_name; }
    const char* GetAppendName() const { return m_appendName; }
    const char* GetDescribe() const { return m_describe; }
    const char* GetMasterName() const { return m_masterName; }

    /// Stores a different name (31 bytes); true when it changed.
    bool SetName(const char* text);
    /// As SetName for the append name; with `filtered` a copy of the text passes the text
    /// filter first.
    bool SetAppendName(const char* text, bool filtered);
    /// Stores up to 255 bytes; true when the text differs from the one held before.
    bool SetDescribe(const char* text);
    /// Stores up to 31 bytes; null is ignored.
    void SetMasterName(const char* text);
    /// The name of another NPC's texts, as it is.
    void CopyNameFrom(const SNpcTexts& source);
    /// Title i (0..7); 0 for another i.
    int32_t GetTitle(int32_t i) const;
    /// Stores title i (0..7) when it differs; true when it changed.
    bool ChgTitle(int32_t id, int32_t i);

    /// Name, append name and description empty (the master's name stays).
    void ClearTexts();
    /// Every title 0.
    void ClearTitles();

private:
    char m_name[NAME_SIZE] = {};
    char m_appendName[NAME_SIZE] = {};
    char m_describe[DESCRIBE_SIZE] = {};
    char m_masterName[NAME_SIZE] = {};
    int32_t m_titles[TITLE_COUNT] = {};
};
