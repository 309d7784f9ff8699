#pragma once

#include "ui/gameui/layout/SLOConstants.h"
#include "ui/gameui/layout/SLOElemInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SLOString;

/// Element markup: writes the markup of a game-object element ("C2C=1a|ff|Sword": key, "=",
/// the ids in hexadecimal, the content and description in the UI code page) and reads an
/// element back from it; hands out an element's content as 16-bit units or code-page text, and
/// splits item-type texts and chat commands. Every result is shared state that the next call of
/// the same operation replaces. A null element is logged to the UI log. UI thread only (the
/// instance itself may first be reached from any thread).
class SUITranslator
{
public:
    /// Four parts of an item type, -1 where the text has none.
    struct SItemType
    {
        int32_t m_Genre;
        int32_t m_Detail;
        int32_t m_Particular;
        int32_t m_Level;
    };

    /// The translator, built on first use.
    static SUITranslator& Instance();
    SUITranslator(const SUITranslator&) = delete;
    SUITranslator& operator=(const SUITranslator&) = delete;

    /// The markup of a game-object element between two `delimiter` bytes; the content in the UI
    /// code page for a plain text element; the empty text for any other type or a null element.
    std::string ElemInfoToText(const SLOElemInfo* elem, unsigned char delimiter);
    /// Rebuilds the result element from `text` ("<", key, "=", payload, ">") and returns it: a
    /// known key gives its game-object element, an unknown key a default one, a text that is no
    /// markup a plain text element holding the whole text.
    SLOElemInfo& TextToElemInfo(const std::string& text);
    /// The 16-bit units of the element's content (`SLOString::Size`); 0 for a null element.
    uint32_t GetElemInfoUIntCount(const SLOElemInfo* elem) const;
    /// Content unit `index`; 0 beyond the count or for a null element.
    uint32_t ElemInfoToUIntByIdx(const SLOElemInfo* elem, uint32_t index) const;
    /// The content in the UI code page; empty for a null element or when it cannot be converted.
    std::string GetAnsiContext(const SLOElemInfo* elem);
    /// The description in the UI code page; empty for a null element or when it cannot be
    /// converted.
    std::string GetAnsiDescription(const SLOElemInfo* elem);
    /// Reads "genre|detail|particular|level" (hexadecimal) into the shared record and returns it.
    const SItemType* ParseItemType(const std::string& text);
    /// Splits "/command parameter": the number of words read (2, 1, 0), -1 for an empty text. A
    /// text of 256 bytes or more gives 0 and keeps the previous words.
    int ParseCommand(const std::string& text);
    /// The command word of the last `ParseCommand`.
    std::string GetCommand() const { return m_Command; }
    /// The parameter word of the last `ParseCommand`.
    std::string GetParam() const { return m_Param; }
    /// The scratch element, reset.
    SLOElemInfo& GetTmpElem();

private:
    using Writer = std::string (SUITranslator::*)(const SLOElemInfo& elem);
    using Reader = void (SUITranslator::*)(const std::string& payload);

    SUITranslator();

    template <int IDS> std::string WriteIds(const SLOElemInfo& elem);
    template <int IDS> std::string WriteIdsContent(const SLOElemInfo& elem);
    template <int IDS> std::string WriteIdsContentDescription(const SLOElemInfo& elem);
    template <int IDS> void ReadIds(const std::string& payload);
    template <int IDS> void ReadIdsContent(const std::string& payload);
    template <int IDS> void ReadIdsContentDescription(const std::string& payload);
    template <int IDS> void Register();

    void ReadPayload(const std::string& payload, int type, int ids, bool content, bool description);
    std::string Utf16ToAnsi(const SLOString& text);

    std::map<SLOGameObjType, Writer> m_ElemToText;
    std::map<std::string, Reader> m_TextToElem;
    SLOElemInfo m_ResultElem;
    SLOElemInfo m_TmpElem;
    std::string m_Command;
    std::string m_Param;
    SItemType m_ItemType = {-1, -1, -1, -1};
    /// The code-page conversions' buffer: grown, never shrunk.
    std::vector<char> m_AnsiBuffer;
};
