#include <string>

#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/layout/SUITranslator.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/String.h"

// Element markup as chat and input texts hand it to the translator: read an
// element from the bytes, write its markup, and split the same bytes as an
// item type and a chat command. Every result must stay within its bounds, and
// where the element meets the round-trip conditions (content without "|" or
// ">", for the "CD" keys not empty; description without ">", not starting
// with a blank or "|"; payload of at most 255 bytes) its markup, read back
// inside "<" ">", must give the same type, ids and texts.
namespace fuzz_element_markup
{
constexpr size_t FIELD_LIMIT = 255;

int IdCount(int type)
{
    return (type - 1) % 6 + 1;
}

bool MeetsRoundTrip(int type, const std::string& content, const std::string& description,
                    const std::string& markup)
{
    const bool hasContent = type >= SLOGOT_COM1C;
    const bool hasDescription = type >= SLOGOT_COM1CD;
    const size_t equals = markup.find('=');
    if (equals == std::string::npos || markup.size() - equals - 1 > FIELD_LIMIT)
        return false;
    if (hasContent && content.find_first_of("|>") != std::string::npos)
        return false;
    if (hasDescription &&
        (content.empty() || description.find('>') != std::string::npos ||
         (!description.empty() && (description[0] == ' ' || description[0] == '|'))))
        return false;
    return true;
}

void CheckRoundTrip(SUITranslator& translator, const SLOElemInfo& first)
{
    const int type = first.m_GameObjType;
    const std::string content = translator.GetAnsiContext(&first);
    const std::string description = translator.GetAnsiDescription(&first);
    uint32_t ids[6];
    for (int i = 0; i < 6; ++i)
        ids[i] = first.m_GameObjId[i];
    const std::string delimited = translator.ElemInfoToText(&first, 0xFF);
    TFUZZ_CHECK(delimited.size() >= 2 && delimited.front() == '\xFF' && delimited.back() == '\xFF');
    const std::string markup = delimited.substr(1, delimited.size() - 2);
    if (!MeetsRoundTrip(type, content, description, markup))
        return;
    const SLOElemInfo& second = translator.TextToElemInfo("<" + markup + ">");
    TFUZZ_CHECK(second.m_GameObjType == type);
    for (int i = 0; i < IdCount(type); ++i)
        TFUZZ_CHECK(second.m_GameObjId[i] == ids[i]);
    if (type >= SLOGOT_COM1C)
        TFUZZ_CHECK(translator.GetAnsiContext(&second) == content);
    if (type >= SLOGOT_COM1CD)
        TFUZZ_CHECK(translator.GetAnsiDescription(&second) == description);
}
} // namespace fuzz_element_markup

TFUZZ_TARGET(element_markup)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CEGUI::String previous = CEGUI::getCodePageName();
    CEGUI::setCodePageName(CEGUI::String("gbk"));
    SUITranslator& translator = SUITranslator::Instance();

    const SLOElemInfo& elem = translator.TextToElemInfo(text);
    TFUZZ_CHECK(elem.m_GameObjType >= SLOGOT_NOTHING && elem.m_GameObjType <= SLOGOT_COM6CD);
    TFUZZ_CHECK(elem.m_ElemType == SLOET_TEXT);
    if (elem.m_GameObjType == SLOGOT_NOTHING)
    {
        // A plain text element holds at most one unit per byte of the text.
        TFUZZ_CHECK(elem.m_Content.Length() <= size);
        TFUZZ_CHECK(elem.m_Description.Length() == 0);
        const std::string plain = translator.ElemInfoToText(&elem, 0xFF);
        TFUZZ_CHECK(plain.size() <= 4 * static_cast<size_t>(elem.m_Content.Size()));
    }
    else
    {
        TFUZZ_CHECK(elem.m_Content.Length() <= fuzz_element_markup::FIELD_LIMIT);
        TFUZZ_CHECK(elem.m_Description.Length() <= fuzz_element_markup::FIELD_LIMIT);
        fuzz_element_markup::CheckRoundTrip(translator, elem);
    }

    const SUITranslator::SItemType* itemType = translator.ParseItemType(text);
    TFUZZ_CHECK(itemType == translator.ParseItemType(text));
    const int words = translator.ParseCommand(text);
    TFUZZ_CHECK(words >= -1 && words <= 2);
    TFUZZ_CHECK(translator.GetCommand().size() < 256 && translator.GetParam().size() < 256);
    if (words == 2)
        TFUZZ_CHECK(!translator.GetCommand().empty() && !translator.GetParam().empty());
    CEGUI::setCodePageName(previous);
}
