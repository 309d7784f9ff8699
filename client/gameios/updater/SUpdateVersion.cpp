/*
 * Parses and prints four-part version numbers and decides whether a patch lies on the way between
 * two versions. A patch name is cut at its last two underscores, and each tail goes to the version
 * parser, which reads it number by number. Results are gathered in locals and copied out only when
 * every part was read.
 */
#include "client/gameios/updater/SUpdateVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// One unsigned 32-bit decimal number at `text`, blanks before it skipped; the
// position behind it, or null when there is none or it does not fit.
const char* ReadNumber(const char* text, uint32_t* value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text < '0' || *text > '9')
        return nullptr;
    uint64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        // The range check after each digit keeps the 64-bit value from wrapping however long the
        // text is: 4294967295 passes, 4294967296 ends the read.
        number = number * 10 + static_cast<uint64_t>(*text - '0');
        if (number > 0xFFFFFFFFull)
            return nullptr;
    }
    *value = static_cast<uint32_t>(number);
    return text;
}
} // namespace

std::string SVersionText(const SVERSION& version, char separator)
{
    char text[64];
    // The longest result is four numbers of 11 characters and three separators, 47 in all, so it
    // fits the buffer.
    snprintf(text, sizeof(text), "%d%c%d%c%d%c%d", static_cast<int32_t>(version.Major), separator,
             static_cast<int32_t>(version.Minor), separator, static_cast<int32_t>(version.Revision),
             separator, static_cast<int32_t>(version.Build));
    return text;
}

int32_t SParseVersionText(const char* text, SVERSION* version)
{
    if (text == nullptr || version == nullptr)
        return 0;
    uint32_t numbers[4] = {};
    const char* at = text;
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            if (*at != '.')
                return 0;
            ++at;
        }
        at = ReadNumber(at, &numbers[i]);
        if (at == nullptr)
            return 0;
    }
    *version = SVERSION{numbers[0], numbers[1], numbers[2], numbers[3]};
    return 1;
}

int32_t SParsePatchVersions(const char* name, SVERSION* from, SVERSION* to)
{
    *from = SVERSION{0, 0, 0, 0};
    *to = SVERSION{0, 0, 0, 0};
    if (name == nullptr)
        return 0;
    std::string rest(name);
    size_t mark = rest.rfind('_');
    SVERSION last{};
    if (mark == std::string::npos || !SParseVersionText(rest.c_str() + mark + 1, &last))
        return 0;
    rest.resize(mark);
    mark = rest.rfind('_');
    SVERSION first{};
    if (mark == std::string::npos || !SParseVersionText(rest.c_str() + mark + 1, &first))
        return 0;
    *from = first;
    *to = last;
    return 1;
}

int32_t SIsPatchInRange(const SVERSION& local, const SVERSION& target, const SVERSION& from,
                        const SVERSION& to)
{
    if (local < target)
        return from < to && local <= from && from < target && local < to && to <= target;
    return target < local && target < from && from <= local && to < local && target <= to;
}
