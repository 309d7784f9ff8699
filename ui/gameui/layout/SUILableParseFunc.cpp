/*
 * Reads the payloads of the layout tags, one small parser class per tag key. Each constructor
 * hands its key to the base, and each Parse picks a type and either scans the payload with a
 * format or takes it over whole. ScanPayload compiles the format, possibly replaced by a script's
 * filter, and stores the numbers straight into the record while the text goes through a local
 * string. Numbers are not cleared here, so a record used before needs a Reset first.
 */
#include "ui/gameui/layout/SUILableParseFunc.h"

#include "ui/gameui/layout/SScanFormat.h"
#include "ui/gameui/layout/SUILableInfo.h"
#include "ui/gameui/layout/SUILableParser.h"
#include "ui/gameui/layout/SUILableType.h"

namespace
{
constexpr size_t SHORT_TEXT = 511;
constexpr size_t LONG_TEXT = 1023;

// The format a scan runs: the type's filter when one is stored and usable,
// else the default. Filters come from scripts and are checked at each use: a
// filter with another conversion, or with a conversion where the default has
// none of its kind, would store through destinations the record does not
// have, so it counts as no filter.
SScanFormat ChooseFormat(int type, const char* defaultFormat, bool filtered)
{
    SScanFormat standard;
    standard.Compile(defaultFormat);
    if (!filtered)
        return standard;
    const std::string filter = SUILableParser::Instance().GetFilter(type);
    SScanFormat custom;
    // An empty filter would compile and fit, yet read nothing, so it is ruled out separately. The
    // fit is tested against the default format, which limits a filter to the destinations that
    // format already uses.
    if (filter.empty() || !custom.Compile(filter) || !custom.FitsWithin(standard))
        return standard;
    return custom;
}
} // namespace

void SUILableParseFunc::ScanPayload(SUILableInfo& info, const std::string& payload,
                                    const PayloadFormat& format)
{
    // The type is set before scanning, so it is there even when the payload does not match at all.
    info.m_Type = format.m_Type;
    const SScanFormat scan = ChooseFormat(format.m_Type, format.m_Format, format.m_Filtered);
    std::string text;
    SScanFormat::Destinations to;
    // A null text makes the scan end at any text conversion; formats without a text also leave the
    // record's content as it was.
    to.m_Text = format.m_TextLimit > 0 ? &text : nullptr;
    to.m_TextLimit = format.m_TextLimit;
    to.m_Numbers = info.m_Data;
    to.m_NumberCount = SUILableInfo::DATA_COUNT;
    const bool textStored = scan.Run(payload, to);
    // The flag decides, not the local string, so a scan that stored no text clears content left
    // from an earlier tag.
    if (format.m_TextLimit > 0)
        info.m_Content = textStored ? text : std::string();
}

void SUILableParseFunc::TakePayload(SUILableInfo& info, const std::string& payload, int type)
{
    info.m_Type = type;
    info.m_Content = payload;
}

SUIParseCountenance::SUIParseCountenance() : SUILableParseFunc("C")
{
}

void SUIParseCountenance::Parse(SUILableInfo& info, const std::string& payload)
{
    ScanPayload(info, payload, {SLT_Countenance, "%d", 0, false});
}

SUIParseItem::SUIParseItem() : SUILableParseFunc("I")
{
}

void SUIParseItem::Parse(SUILableInfo& info, const std::string& payload)
{
    // The six numbers fill the whole data array. A short payload such as "5|2" sets the first two,
    // and the scan ends at the missing "|".
    ScanPayload(info, payload, {SLT_Item, "%d|%d|%d|%d|%d|%d", 0, false});
}

SUIParseMap::SUIParseMap() : SUILableParseFunc("M")
{
}

void SUIParseMap::Parse(SUILableInfo& info, const std::string& payload)
{
    // The word ends at white space, so "3|7|North Gate" gives 3, 7 and "North".
    ScanPayload(info, payload, {SLT_Map, "%d|%d|%s", SHORT_TEXT, false});
}

SUIParseNpc::SUIParseNpc() : SUILableParseFunc("N")
{
}

void SUIParseNpc::Parse(SUILableInfo& info, const std::string& payload)
{
    ScanPayload(info, payload, {SLT_Npc, "%d", 0, false});
}

SUIParsePlayer::SUIParsePlayer() : SUILableParseFunc("PL")
{
}

void SUIParsePlayer::Parse(SUILableInfo& info, const std::string& payload)
{
    TakePayload(info, payload, SLT_Player);
}

SUIParsePosition::SUIParsePosition() : SUILableParseFunc("P")
{
}

void SUIParsePosition::Parse(SUILableInfo& info, const std::string& payload)
{
    ScanPayload(info, payload, {SLT_Position, "%d|%d|%d|%d", 0, false});
}

SUIParseQuest::SUIParseQuest() : SUILableParseFunc("Q")
{
}

void SUIParseQuest::Parse(SUILableInfo& info, const std::string& payload)
{
    ScanPayload(info, payload, {SLT_Quest, "%d", 0, false});
}

SUIParseScript::SUIParseScript() : SUILableParseFunc("SC")
{
}

void SUIParseScript::Parse(SUILableInfo& info, const std::string& payload)
{
    // The skipped set swallows the run of bars and blanks after the text: "Open| 1|FF|2|3|4" gives
    // "Open" and 1, 255, 2, 3, 4. With nothing before the first "|" the span fails, so the content
    // is empty and no number is read.
    ScanPayload(info, payload, {SLT_Script, "%[^|]%*[| ]%d|%8X|%d|%d|%d", SHORT_TEXT, true});
}

SUIParseTextUserFunc::SUIParseTextUserFunc() : SUILableParseFunc("TUF")
{
}

void SUIParseTextUserFunc::Parse(SUILableInfo& info, const std::string& payload)
{
    ScanPayload(info, payload, {SLT_TextUserFunc, "%[^|]%*[| ]%d|%d|%d|%d", SHORT_TEXT, true});
}

SUIParseSkill::SUIParseSkill() : SUILableParseFunc("S")
{
}

void SUIParseSkill::Parse(SUILableInfo& info, const std::string& payload)
{
    // "Slash|12|3" gives "Slash", 12 and 3; with "Slash" alone the content is still set and both
    // numbers keep their value.
    ScanPayload(info, payload, {SLT_Skill, "%[^|]%*[| ]%d|%d", SHORT_TEXT, true});
}

SUIParseSound::SUIParseSound() : SUILableParseFunc("SND")
{
}

void SUIParseSound::Parse(SUILableInfo& info, const std::string& payload)
{
    ScanPayload(info, payload, {SLT_Sound, "%d", 0, false});
}

SUIParseColorText::SUIParseColorText() : SUILableParseFunc("CT")
{
}

void SUIParseColorText::Parse(SUILableInfo& info, const std::string& payload)
{
    // "Hi|FF00FF00|3" stores "Hi", the 32 bits of FF00FF00 and 3. Read as signed the colour is
    // negative, so GetDataAsUInt is the getter that returns it unchanged.
    ScanPayload(info, payload, {SLT_ColorText, "%[^|]%*[| ]%8X|%d", LONG_TEXT, true});
}

SUIParseURL::SUIParseURL() : SUILableParseFunc("URL")
{
}

void SUIParseURL::Parse(SUILableInfo& info, const std::string& payload)
{
    // A filter stored for this type is not consulted, as the last value is false.
    ScanPayload(info, payload, {SLT_URL, "%[^|]%*[| ]%8X|%8X", LONG_TEXT, false});
}

SUIParseFun::SUIParseFun() : SUILableParseFunc("FUN")
{
}

void SUIParseFun::Parse(SUILableInfo& info, const std::string& payload)
{
    // The payload is not scanned, so bars and blanks stay in the content and no length limit
    // applies.
    TakePayload(info, payload, SLT_Function);
}
