#include "ui/gameui/layout/SUILableParser.h"

#include "ui/gameui/layout/SUILableParseFunc.h"

namespace
{
// The parsers live as long as the program. They are made on the scanner's
// first use rather than as namespace-scope objects, so a first use during
// another file's static initialisation still finds them built.
void RegisterParsers(std::map<std::string, SUILableParseFunc*>& parsers)
{
    static SUIParseCountenance countenance;
    static SUIParseItem item;
    static SUIParseMap map;
    static SUIParseNpc npc;
    static SUIParsePlayer player;
    static SUIParsePosition position;
    static SUIParseQuest quest;
    static SUIParseScript script;
    static SUIParseTextUserFunc textUserFunc;
    static SUIParseSkill skill;
    static SUIParseSound sound;
    static SUIParseColorText colorText;
    static SUIParseURL url;
    static SUIParseFun fun;
    SUILableParseFunc* const all[] = {&countenance, &item,      &map,    &npc,          &player,
                                      &position,    &quest,     &script, &textUserFunc, &skill,
                                      &sound,       &colorText, &url,    &fun};
    for (SUILableParseFunc* parser : all)
        parsers[parser->m_Key] = parser;
}

bool IsLeadChar(char c)
{
    return c == '<' || c == ' ';
}
} // namespace

SUILableParser& SUILableParser::Instance()
{
    static SUILableParser parser;
    return parser;
}

SUILableParser::SUILableParser()
{
    RegisterParsers(m_Parsers);
}

const SUILableInfo& SUILableParser::ParseText(const std::string& text)
{
    m_Info.Reset();
    if (text.size() > MAX_TEXT)
        return m_Info;
    // A run of "<" and blanks, the key up to the first "=" (anything counts,
    // blanks and "<" too), a run of "=", the payload up to the first ">".
    size_t pos = 0;
    while (pos < text.size() && IsLeadChar(text[pos]))
        ++pos;
    if (pos == 0)
        return m_Info;
    const size_t equals = text.find('=', pos);
    if (equals == std::string::npos || equals == pos)
        return m_Info;
    const std::string key = text.substr(pos, equals - pos);
    pos = equals;
    while (pos < text.size() && text[pos] == '=')
        ++pos;
    size_t end = text.find('>', pos);
    if (end == std::string::npos)
        end = text.size();
    if (end == pos)
        return m_Info;
    const auto found = m_Parsers.find(key);
    if (found == m_Parsers.end())
        return m_Info;
    found->second->Parse(m_Info, text.substr(pos, end - pos));
    return m_Info;
}

void SUILableParser::SetFilter(int type, const std::string& filter)
{
    m_Filters[type] = filter;
}

std::string SUILableParser::GetFilter(int type) const
{
    const auto found = m_Filters.find(type);
    return found == m_Filters.end() ? std::string() : found->second;
}
