/*
 * Splits one attribute of markup text into a key and a value, then turns the value into numbers or
 * a colour on request. A successful split has to come first, because the number readers work on
 * the stored value and not on the text. They parse from the front of the value and report through
 * their result whether, or how much, they could read. Integers too large for the target are
 * clamped instead of wrapping round.
 */
#include "ui/gameui/layout/SLayoutAttribute.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
bool IsKeyEnd(char c)
{
    return c == '=' || c == '|' || c == ' ';
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

bool SLayoutAttribute::Read(const std::string& text, size_t maxValue)
{
    // Clearing first means a failed call leaves both strings empty; new ones are stored only after
    // every check has passed.
    m_key.clear();
    m_value.clear();
    size_t at = 0;
    // Only spaces may lead: a tab or line break before the key fails it.
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at == 0)
        return false;
    const size_t keyStart = at;
    while (at < text.size() && !IsKeyEnd(text[at]))
        ++at;
    const size_t keyLength = at - keyStart;
    if (keyLength == 0 || keyLength > MAX_KEY)
        return false;
    const size_t separatorStart = at;
    // The whole run counts as one separator, so " a = |5" gives key "a" and value "5".
    while (at < text.size() && IsKeyEnd(text[at]))
        ++at;
    if (at == separatorStart)
        return false;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    const size_t valueStart = at;
    while (at < text.size() && !IsBlank(text[at]))
        ++at;
    const size_t valueLength = at - valueStart;
    if (valueLength == 0 || valueLength > maxValue)
        return false;
    m_key.assign(text, keyStart, keyLength);
    m_value.assign(text, valueStart, valueLength);
    return true;
}

bool SLayoutAttribute::ReadInt(int32_t& number) const
{
    const char* start = m_value.c_str();
    char* end = nullptr;
    errno = 0;
    // strtoll saturates at the 64-bit limits, so the clamp below also holds for longer numbers:
    // "99999999999" gives INT32_MAX.
    const long long value = std::strtoll(start, &end, 10);
    if (end == start)
        return false;
    if (value > INT32_MAX)
        number = INT32_MAX;
    else if (value < INT32_MIN)
        number = INT32_MIN;
    else
        number = static_cast<int32_t>(value);
    return true;
}

namespace
{
// One hexadecimal number at `start`, clamped to 32 bits; the end in `end`.
bool ReadHexAt(const char* start, const char*& end, uint32_t& number)
{
    char* stop = nullptr;
    const unsigned long long value = std::strtoull(start, &stop, 16);
    if (stop == start)
        return false;
    end = stop;
    number = value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
    return true;
}
} // namespace

bool SLayoutAttribute::ReadHex(uint32_t& number) const
{
    const char* end = nullptr;
    return ReadHexAt(m_value.c_str(), end, number);
}

int SLayoutAttribute::ReadHexPair(uint32_t& first, uint32_t& second) const
{
    const char* end = nullptr;
    if (!ReadHexAt(m_value.c_str(), end, first))
        return 0;
    // `first` keeps its number when the second is missing: "ff|" stores 255 and returns 1.
    if (*end != '|')
        return 1;
    const char* secondEnd = nullptr;
    return ReadHexAt(end + 1, secondEnd, second) ? 2 : 1;
}

int SLayoutAttribute::ReadFloats(float channels[4]) const
{
    const char* at = m_value.c_str();
    int read = 0;
    while (read < 4)
    {
        char* end = nullptr;
        const float value = std::strtof(at, &end);
        // A NaN or infinite channel would poison every colour computed from it.
        if (end == at || !std::isfinite(value))
            break;
        channels[read++] = value;
        at = end;
        if (*at != ',')
            break;
        ++at;
    }
    return read;
}

int SLayoutAttribute::ReadFloatColour(SLOColour& colour) const
{
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int read = ReadFloats(channels);
    if (read == 3 || read == 4)
    {
        // Dividing only the channels read keeps the default fourth at 1.0: "255,0,0" becomes 1, 0,
        // 0, 1.
        for (int i = 0; i < read; ++i)
            channels[i] /= 255.0f;
    }
    colour = SLOColour{channels[0], channels[1], channels[2], channels[3]};
    return read;
}

uint32_t SLayoutAttribute::Hash(const std::string& key)
{
    uint32_t hash = 0;
    // Without the cast, bytes above 127 would be negative where char is signed and hash
    // differently there. "ab" gives 97 * 31 + 98 = 3105.
    for (const char c : key)
        hash = hash * 31u + static_cast<unsigned char>(c);
    return hash;
}
