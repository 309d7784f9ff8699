/*
 * Turns game-object elements into markup and markup back into elements through two tables of
 * member pointers, one keyed by object type and one by key text. The constructor fills both
 * together, so each direction covers the same eighteen forms. Writing picks a writer by type,
 * which joins key, ids and converted text; reading cuts a text into key and payload, and the
 * reader chosen by the key passes its type and id count to one common payload routine. Read
 * elements, item types, command words and the scratch element live in the single instance, so
 * callers take what they need before repeating the call.
 */
#include "ui/gameui/layout/SUITranslator.h"

#include "engine/base/system/SConvert.h"
#include "ui/gameui/layout/SLOString.h"
#include "ui/gameui/layout/STextScanner.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Keys and payloads are read into buffers of this many bytes (terminator
// included): a longer key matches nothing, a longer payload is cut.
constexpr size_t MARKUP_FIELD_LIMIT = 255;
// The longest command text read; longer ones keep the previous words.
constexpr size_t COMMAND_LIMIT = 256;
// The converter takes 32-bit sizes; a text of more units converts to nothing.
constexpr uint32_t UNITS_LIMIT = (UINT32_MAX - 1) / 4;

void LogNullElement(const char* operation)
{
    const std::string line =
        std::string("error param at calling SUITranslator::") + operation + ". ";
    CEGUI::logThroughRoute(line.c_str());
}

bool IsMarkupLead(char c)
{
    return c == '<' || c == ' ';
}

// Blanks count here too, so "C1= 5" and "C1==5" both give the payload "5".
bool IsMarkupSeparator(char c)
{
    return c == '=' || c == ' ';
}

// "1a|ff|0": the first `count` ids in lowercase hexadecimal.
std::string IdList(const SLOElemInfo& elem, int count)
{
    std::string list;
    char id[16];
    for (int i = 0; i < count; ++i)
    {
        // Eight digits and the terminator are the most a 32-bit id needs, so 16 bytes never cut
        // one.
        std::snprintf(id, sizeof(id), "%x", static_cast<unsigned>(elem.m_GameObjId[i]));
        list += (i > 0 ? "|" : "") + std::string(id);
    }
    return list;
}

// The key of a game-object type: "C", the id count, then "C" for a content
// and "D" for a description.
std::string MarkupKey(int ids, bool content, bool description)
{
    // Two ids give "C2", "C2C" or "C2CD". Writers and the reader table both build their keys here,
    // which keeps them in step.
    std::string key = "C" + std::to_string(ids);
    if (content)
        key += "C";
    if (description)
        key += "D";
    return key;
}

// Reads "id|id|...": each id a hexadecimal number after optional white
// space and "0x"; a number beyond 32 bits counts as 0xFFFFFFFF.
int ReadIdList(STextScanner& scanner, int count, uint32_t* ids)
{
    // Returns how many ids were read before the first missing bar or number; the caller compares
    // that with the count it wanted.
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && !scanner.Literal('|'))
            return i;
        if (!scanner.Hex(ids[i], 0))
            return i;
    }
    return count;
}
} // namespace

SUITranslator& SUITranslator::Instance()
{
    static SUITranslator translator;
    return translator;
}

SUITranslator::SUITranslator()
{
    Register<1>();
    Register<2>();
    Register<3>();
    Register<4>();
    Register<5>();
    Register<6>();
}

// Relies on the enumeration numbering the six id counts consecutively within each family: for IDS
// = 3 the plain type is SLOGOT_COM1 + 2. A seventh count would also need the range test in
// ElemInfoToText widened and room in the header's id array.
template <int IDS> void SUITranslator::Register()
{
    const auto plain = static_cast<SLOGameObjType>(SLOGOT_COM1 + IDS - 1);
    const auto withContent = static_cast<SLOGameObjType>(SLOGOT_COM1C + IDS - 1);
    const auto withDescription = static_cast<SLOGameObjType>(SLOGOT_COM1CD + IDS - 1);
    m_ElemToText[plain] = &SUITranslator::WriteIds<IDS>;
    m_ElemToText[withContent] = &SUITranslator::WriteIdsContent<IDS>;
    m_ElemToText[withDescription] = &SUITranslator::WriteIdsContentDescription<IDS>;
    m_TextToElem[MarkupKey(IDS, false, false)] = &SUITranslator::ReadIds<IDS>;
    m_TextToElem[MarkupKey(IDS, true, false)] = &SUITranslator::ReadIdsContent<IDS>;
    m_TextToElem[MarkupKey(IDS, true, true)] = &SUITranslator::ReadIdsContentDescription<IDS>;
}

template <int IDS> std::string SUITranslator::WriteIds(const SLOElemInfo& elem)
{
    return MarkupKey(IDS, false, false) + "=" + IdList(elem, IDS);
}

template <int IDS> std::string SUITranslator::WriteIdsContent(const SLOElemInfo& elem)
{
    return MarkupKey(IDS, true, false) + "=" + IdList(elem, IDS) + "|" +
           Utf16ToAnsi(elem.m_Content);
}

template <int IDS> std::string SUITranslator::WriteIdsContentDescription(const SLOElemInfo& elem)
{
    std::string markup = MarkupKey(IDS, true, true) + "=" + IdList(elem, IDS) + "|";
    // Each conversion returns its own string, so the second one may reuse the buffer of the first.
    markup += Utf16ToAnsi(elem.m_Content);
    return markup + "|" + Utf16ToAnsi(elem.m_Description);
}

template <int IDS> void SUITranslator::ReadIds(const std::string& payload)
{
    ReadPayload(payload, SLOGOT_COM1 + IDS - 1, IDS, false, false);
}

template <int IDS> void SUITranslator::ReadIdsContent(const std::string& payload)
{
    ReadPayload(payload, SLOGOT_COM1C + IDS - 1, IDS, true, false);
}

template <int IDS> void SUITranslator::ReadIdsContentDescription(const std::string& payload)
{
    ReadPayload(payload, SLOGOT_COM1CD + IDS - 1, IDS, true, true);
}

// Common to all the readers. For "1a|ff|Sword" with two ids and a content, the ids become 26 and
// 255 and the content "Sword". Each part depends on the one before: a missing id leaves content
// and description empty.
void SUITranslator::ReadPayload(const std::string& payload, int type, int ids, bool content,
                                bool description)
{
    m_ResultElem.SetGameObjType(type);
    STextScanner scanner(payload);
    scanner.SkipSpace();
    // Zeroed because every wanted id is stored below, even when reading stopped early.
    uint32_t read[SLOElemHeader::GameObjIdCount] = {};
    const bool allIds = ReadIdList(scanner, ids, read) == ids;
    for (int i = 0; i < ids; ++i)
        m_ResultElem.SetGameObjIdByIdx(static_cast<uint32_t>(i), read[i]);
    if (!content)
        return;
    // The content ends at the first bar, while the description takes all that is left, bars
    // included: "a|b|c" after the ids gives the content "a" and the description "b|c".
    SScanCharSet notBar;
    notBar.Add('|');
    notBar.Invert();
    std::string contentText;
    const bool contentRead =
        allIds && scanner.Literal('|') && scanner.Span(notBar, &contentText, MARKUP_FIELD_LIMIT);
    m_ResultElem.SetContent(contentRead ? contentText.c_str() : "");
    if (!description)
        return;
    // The whole run of bars and blanks before the description is skipped, so a description cannot
    // begin with either.
    SScanCharSet barOrBlank;
    barOrBlank.Add('|');
    barOrBlank.Add(' ');
    SScanCharSet anyByte;
    anyByte.Invert();
    std::string descriptionText;
    const bool descriptionRead = contentRead && scanner.Span(barOrBlank, nullptr, 0) &&
                                 scanner.Span(anyByte, &descriptionText, MARKUP_FIELD_LIMIT);
    m_ResultElem.SetDescription(descriptionRead ? descriptionText.c_str() : "");
}

std::string SUITranslator::Utf16ToAnsi(const SLOString& text)
{
    const uint32_t units = text.Size();
    // Empty text leaves before At(0) is asked for a unit that is not there. The upper limit keeps
    // 4 * units + 1 within the 32-bit size passed below; five units, for example, need 21 bytes.
    if (units == 0 || units > UNITS_LIMIT)
        return std::string();
    // Four bytes per unit hold any code page's longest character, so the
    // result is never cut inside one; the buffer only grows.
    const size_t needed = 4 * static_cast<size_t>(units) + 1;
    if (m_AnsiBuffer.size() < needed)
        m_AnsiBuffer.resize(needed, 0);
    const int32_t written = SConvertFromUtf16(text.At(0), units, m_AnsiBuffer.data(),
                                              static_cast<uint32_t>(m_AnsiBuffer.size()),
                                              CEGUI::getCodePageName().c_str());
    if (written < 0)
        return std::string();
    // Units after a zero unit do not show: the text ends at its first zero.
    return std::string(m_AnsiBuffer.data());
}

std::string SUITranslator::ElemInfoToText(const SLOElemInfo* elem, unsigned char delimiter)
{
    if (elem == nullptr)
    {
        LogNullElement("ElemInfoToText");
        return std::string();
    }
    // Only values of the enumeration may be cast to it: a header can hold any number.
    const int type = elem->m_GameObjType;
    const auto writer = type >= SLOGOT_NOTHING && type <= SLOGOT_COM6CD
                            ? m_ElemToText.find(static_cast<SLOGameObjType>(type))
                            : m_ElemToText.end();
    if (writer != m_ElemToText.end())
    {
        // The same byte goes on both sides. TextToElemInfo wants "<" or a blank in front, so a
        // text framed by another byte would read back as plain text.
        const std::string mark(1, static_cast<char>(delimiter));
        return mark + (this->*(writer->second))(*elem) + mark;
    }
    if (elem->m_GameObjType == SLOGOT_NOTHING)
        return Utf16ToAnsi(elem->m_Content);
    return std::string();
}

// For "<C1C=1f|Potion>" the key is "C1C" and the payload "1f|Potion", giving one id of 31 and the
// content "Potion".
SLOElemInfo& SUITranslator::TextToElemInfo(const std::string& text)
{
    m_ResultElem = SLOElemInfo();
    if (text.empty())
        return m_ResultElem;
    // A run of "<" and blanks, the key up to the first "=", a run of "=" and
    // blanks, the payload up to the first ">".
    size_t pos = 0;
    while (pos < text.size() && IsMarkupLead(text[pos]))
        ++pos;
    // Without a lead this is npos, which also stops the loop below and fails the markup test.
    const size_t equals = pos == 0 ? std::string::npos : text.find('=', pos);
    size_t payloadStart = equals;
    while (payloadStart < text.size() && IsMarkupSeparator(text[payloadStart]))
        ++payloadStart;
    size_t payloadEnd = payloadStart < text.size() ? text.find('>', payloadStart) : payloadStart;
    if (payloadEnd == std::string::npos)
        payloadEnd = text.size();
    // An empty key ("<=5>") or an empty payload ("<C1=>") makes the text plain content, not an
    // unknown key.
    const bool isMarkup = equals != std::string::npos && equals > pos &&
                          payloadStart < text.size() && payloadEnd > payloadStart;
    if (!isMarkup)
    {
        m_ResultElem.SetContent(text.c_str());
        return m_ResultElem;
    }
    const size_t keyLength = equals - pos;
    // The match is exact: a blank before the "=" belongs to the key, so "<C1 =5>" finds no reader
    // and its text is not kept.
    const auto reader = keyLength > MARKUP_FIELD_LIMIT
                            ? m_TextToElem.end()
                            : m_TextToElem.find(text.substr(pos, keyLength));
    if (reader == m_TextToElem.end())
        return m_ResultElem;
    m_ResultElem.SetElemType(SLOET_TEXT);
    // The cut comes before reading, so ids, bars, content and description share these 255 bytes.
    const size_t payloadLength = std::min(payloadEnd - payloadStart, MARKUP_FIELD_LIMIT);
    (this->*(reader->second))(text.substr(payloadStart, payloadLength));
    return m_ResultElem;
}

uint32_t SUITranslator::GetElemInfoUIntCount(const SLOElemInfo* elem) const
{
    if (elem == nullptr)
    {
        LogNullElement("GetElemInfoUIntCount");
        return 0;
    }
    return elem->m_Content.Size();
}

uint32_t SUITranslator::ElemInfoToUIntByIdx(const SLOElemInfo* elem, uint32_t index) const
{
    if (elem == nullptr)
    {
        LogNullElement("ElemInfoToUIntByIdx");
        return 0;
    }
    // A zero unit and an index out of range look alike; GetElemInfoUIntCount gives the bound.
    return index < elem->m_Content.Size() ? *elem->m_Content.At(index) : 0;
}

std::string SUITranslator::GetAnsiContext(const SLOElemInfo* elem)
{
    if (elem == nullptr)
    {
        LogNullElement("GetAnsiContext");
        return std::string();
    }
    return Utf16ToAnsi(elem->m_Content);
}

std::string SUITranslator::GetAnsiDescription(const SLOElemInfo* elem)
{
    if (elem == nullptr)
    {
        LogNullElement("GetAnsiDescription");
        return std::string();
    }
    return Utf16ToAnsi(elem->m_Description);
}

const SUITranslator::SItemType* SUITranslator::ParseItemType(const std::string& text)
{
    int32_t* const fields[] = {&m_ItemType.m_Genre, &m_ItemType.m_Detail, &m_ItemType.m_Particular,
                               &m_ItemType.m_Level};
    // The record is shared, so old values are cleared first and an early stop leaves -1 in the
    // rest: "10|2" gives 16, 2, -1, -1.
    for (int32_t* field : fields)
        *field = -1;
    STextScanner scanner(text);
    for (size_t i = 0; i < 4; ++i)
    {
        if (i > 0 && !scanner.Literal('|'))
            break;
        uint32_t value = 0;
        bool overflow = false;
        // A field beyond 32 bits is not read: it and the fields after it stay -1.
        if (!scanner.Hex(value, 0, &overflow) || overflow)
            break;
        *fields[i] = static_cast<int32_t>(value);
    }
    return &m_ItemType;
}

// "/w Bob hello" gives "w" and "Bob" and returns 2; words after the second are ignored. Only
// blanks separate words, and a text without the leading slash returns 0 with both words empty.
int SUITranslator::ParseCommand(const std::string& text)
{
    // Checked before the words are cleared, which is why they survive. It also keeps any word
    // shorter than the limit given to Span.
    if (text.size() >= COMMAND_LIMIT)
        return 0;
    m_Command.clear();
    m_Param.clear();
    if (text.empty())
        return -1;
    SScanCharSet notBlank;
    notBlank.Add(' ');
    notBlank.Invert();
    SScanCharSet blank;
    blank.Add(' ');
    STextScanner scanner(text);
    if (!scanner.Literal('/') || !scanner.Span(notBlank, &m_Command, COMMAND_LIMIT))
        return 0;
    if (!scanner.Span(blank, nullptr, 0) || !scanner.Span(notBlank, &m_Param, COMMAND_LIMIT))
        return 1;
    return 2;
}

// Every call hands out the same element, wiped, so an earlier reference sees its content go. It is
// separate from the element TextToElemInfo returns, so both can be in use at once.
SLOElemInfo& SUITranslator::GetTmpElem()
{
    m_TmpElem.Reset();
    return m_TmpElem;
}
