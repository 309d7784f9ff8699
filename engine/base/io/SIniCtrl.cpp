#include "engine/base/io/SIniCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/io/STextNumber.h"
#include "engine/base/system/SStrHelper.h"

namespace
{
// A line of this length or more is skipped.
constexpr size_t LINE_LIMIT = 2047;
// A section line counts with at most this many characters.
constexpr size_t SECTION_LINE_LIMIT = 127;
const char MAIN_SECTION[] = "[MAIN]";
// The most names an index is sized for before a parse.
constexpr size_t INI_INDEX_RESERVE_LIMIT = size_t(1) << 20;
// A section with more keys than this finds them through an index.
constexpr size_t INI_LISTED_KEYS = 8;
// The hash's modulus.
constexpr uint32_t INI_HASH_MODULUS = 0x8000000Bu;

// The name hash fed one byte at a time (bytes count as signed 8-bit
// numbers, positions from 1).
class SIniNameHasher
{
public:
    void Feed(char byte)
    {
        ++m_position;
        m_hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte))) *
                  m_position;
        // The remainder by the modulus: twice the modulus exceeds any 32-bit
        // value, so one subtraction gives it without a division.
        if (m_hash >= INI_HASH_MODULUS)
            m_hash -= INI_HASH_MODULUS;
        m_hash *= 0xFFFFFFEFu; // 2^32 - 17, that is -17
    }
    void Feed(const char* text)
    {
        for (; *text != '\0'; ++text)
            Feed(*text);
    }
    uint32_t Result() const { return m_hash ^ 0x12345678u; }

private:
    uint32_t m_hash = 0;
    uint32_t m_position = 0;
};

// The hash of the section's name as stored (with its brackets), without
// building that name.
uint32_t SIniSectionHash(const char* section)
{
    SIniNameHasher hasher;
    if (section[0] == '[')
    {
        hasher.Feed(section);
        return hasher.Result();
    }
    hasher.Feed('[');
    hasher.Feed(section);
    hasher.Feed(']');
    return hasher.Result();
}

// The name as stored: with its brackets.
std::string Bracketed(const char* section)
{
    if (section[0] == '[')
        return section;
    std::string name("[");
    name += section;
    name += ']';
    return name;
}

void CopyBounded(char* buffer, int32_t size, const char* text)
{
    if (size <= 0)
        return;
    size_t length = text ? std::strlen(text) : 0;
    if (length > static_cast<size_t>(size) - 1)
        length = static_cast<size_t>(size) - 1;
    if (length)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// The first `limit` characters of a value, terminated.
void CopyPrefix(char* buffer, size_t limit, const char* value)
{
    size_t length = value ? std::strlen(value) : 0;
    if (length > limit)
        length = limit;
    if (length)
        std::memcpy(buffer, value, length);
    buffer[length] = '\0';
}
} // namespace

SIniCtrl::SIniCtrl() : m_iterator(m_sections.end()), m_strings(STRING_PAGE_SIZE)
{
}

SIniCtrl::~SIniCtrl() = default;

uint32_t SIniCtrl::HashName(const char* name)
{
    SIniNameHasher hasher;
    if (name)
        hasher.Feed(name);
    return hasher.Result();
}

SIniCtrl::SectionList::iterator SIniCtrl::FindSectionPosition(const char* section)
{
    if (!section)
        return m_sections.end();
    auto found = m_sectionIndex.find(SIniSectionHash(section));
    return found == m_sectionIndex.end() ? m_sections.end() : found->second;
}

SINISECTION* SIniCtrl::FindSection(const char* section)
{
    auto it = FindSectionPosition(section);
    return it == m_sections.end() ? nullptr : &*it;
}

SINIKEY* SIniCtrl::FindKeyByHash(SINISECTION& section, uint32_t keyHash)
{
    if (section.keyIndex.empty())
    {
        for (SINIKEY& key : section.keys)
        {
            if (key.nameHash == keyHash)
                return &key;
        }
        return nullptr;
    }
    auto found = section.keyIndex.find(keyHash);
    return found == section.keyIndex.end() ? nullptr : &*found->second;
}

SINIKEY* SIniCtrl::FindKey(SINISECTION* section, const char* key)
{
    if (!section || !key)
        return nullptr;
    return FindKeyByHash(*section, HashName(key));
}

SINIKEY* SIniCtrl::AppendKey(SINISECTION& section, const char* name)
{
    auto added = section.keys.insert(section.keys.end(), SINIKEY{HashName(name), name, nullptr});
    const bool indexed = !section.keyIndex.empty();
    try
    {
        if (indexed)
        {
            section.keyIndex.emplace(added->nameHash, added);
        }
        else if (section.keys.size() > INI_LISTED_KEYS)
        {
            // Past a few keys the section indexes them all; from then on the
            // index holds every key of the section until the last one goes.
            for (auto it = section.keys.begin(); it != section.keys.end(); ++it)
                section.keyIndex.emplace(it->nameHash, it);
        }
    }
    catch (...)
    {
        // Memory refused: the section is left as it was, an index it had
        // holding every other key, one it was making dropped (a short list
        // is searched without one).
        if (indexed)
            section.keyIndex.erase(added->nameHash);
        else
            section.keyIndex.clear();
        section.keys.erase(added);
        throw;
    }
    return &*added;
}

void SIniCtrl::EraseSection(SectionList::iterator section)
{
    m_sectionIndex.erase(section->nameHash);
    m_sections.erase(section);
}

void SIniCtrl::EraseKey(SINISECTION* section, const char* key)
{
    if (!section || !key)
        return;
    const uint32_t keyHash = HashName(key);
    if (section->keyIndex.empty())
    {
        for (auto it = section->keys.begin(); it != section->keys.end(); ++it)
        {
            if (it->nameHash == keyHash)
            {
                section->keys.erase(it);
                return;
            }
        }
        return;
    }
    auto found = section->keyIndex.find(keyHash);
    if (found == section->keyIndex.end())
        return;
    section->keys.erase(found->second);
    section->keyIndex.erase(found);
}

void SIniCtrl::TakeSections(SIniCtrl& other)
{
    m_sections.swap(other.m_sections);
    m_sectionIndex.swap(other.m_sectionIndex);
    m_strings.Append(other.m_strings);
    m_iterator = m_sections.end();
    other.m_iterator = other.m_sections.end();
}

void SIniCtrl::RemoveAllSections()
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_iterator = m_sections.end();
}

int32_t SIniCtrl::WriteString(const char* section, const char* key, const char* value)
{
    if (!section || !key)
        return 0;
    return WriteToSection(FindSection(section), section, key, value) ? 1 : 0;
}

SINISECTION* SIniCtrl::WriteToSection(SINISECTION* target, const char* section, const char* key,
                                      const char* value)
{
    // Every text is copied before anything is linked, so a text that does
    // not fit leaves the store as it was.
    const char* valueCopy = nullptr;
    if (value)
    {
        valueCopy = m_strings.CopyText(value, std::strlen(value));
        if (!valueCopy)
            return nullptr;
    }
    const char* sectionCopy = nullptr;
    if (!target)
    {
        std::string sectionName = Bracketed(section);
        sectionCopy = m_strings.CopyText(sectionName.c_str(), sectionName.size());
        if (!sectionCopy)
            return nullptr;
    }
    SINIKEY* entry = target ? FindKey(target, key) : nullptr;
    const char* keyCopy = nullptr;
    if (!entry)
    {
        keyCopy = m_strings.CopyText(key, std::strlen(key));
        if (!keyCopy)
            return nullptr;
    }
    // A section made here is taken away again when memory for its key is
    // refused (std::bad_alloc): the store stays as it was.
    SectionList::iterator made = m_sections.end();
    if (!target)
    {
        made = m_sections.insert(m_sections.end(),
                                 SINISECTION{HashName(sectionCopy), sectionCopy, {}, {}});
        try
        {
            m_sectionIndex.emplace(made->nameHash, made);
        }
        catch (...)
        {
            m_sections.erase(made);
            throw;
        }
        target = &*made;
    }
    if (!entry)
    {
        try
        {
            entry = AppendKey(*target, keyCopy);
        }
        catch (...)
        {
            if (made != m_sections.end())
                EraseSection(made);
            throw;
        }
    }
    entry->value = valueCopy;
    return target;
}

int32_t SIniCtrl::WriteInt(const char* section, const char* key, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return WriteString(section, key, text);
}

void SIniCtrl::ReserveSectionIndex(const char* text)
{
    // At most one section per line that starts with '['; sized at once, the
    // index is not rebuilt as a large text grows it.
    size_t sections = text[0] == '[' ? 1 : 0;
    for (const char* end = std::strchr(text, '\r'); end != nullptr;
         end = std::strchr(end + 1, '\r'))
    {
        const char* next = end[1] == '\n' ? end + 2 : end + 1;
        sections += *next == '[' ? 1 : 0;
    }
    // Repeated names count too, so a text of nothing else must not reserve
    // without bound.
    m_sectionIndex.reserve(std::min(sections + 1, INI_INDEX_RESERVE_LIMIT));
}

int32_t SIniCtrl::Parse(const char* text)
{
    RemoveAllSections();
    if (!text)
        return 1;
    ReserveSectionIndex(text);
    char line[LINE_LIMIT + 1];
    char section[SECTION_LINE_LIMIT + 1];
    std::strcpy(section, MAIN_SECTION);
    // The section the keys of the current section line went to, once found
    // or made by its first key.
    SINISECTION* current = nullptr;
    const char* cursor = text;
    while (*cursor)
    {
        // A line ends at CR only; an LF right after the CR belongs to the end.
        const char* start = cursor;
        while (*cursor && *cursor != '\r')
            ++cursor;
        size_t length = static_cast<size_t>(cursor - start);
        if (*cursor == '\r')
        {
            ++cursor;
            if (*cursor == '\n')
                ++cursor;
        }
        if (length == 0 || length >= LINE_LIMIT || start[0] == '#' || start[0] == ';')
            continue;
        if (start[0] == '[')
        {
            size_t kept = length < SECTION_LINE_LIMIT ? length : SECTION_LINE_LIMIT;
            std::memcpy(section, start, kept);
            SStrRemoveBlanks(section, kept);
            current = nullptr;
            continue;
        }
        std::memcpy(line, start, length);
        line[length] = '\0';
        char* equals = static_cast<char*>(std::memchr(line, '=', length));
        const char* value = "";
        size_t keyLength = length;
        if (equals)
        {
            *equals = '\0';
            value = equals + 1;
            keyLength = static_cast<size_t>(equals - line);
        }
        SStrRemoveBlanks(line, keyLength);
        current = WriteToSection(current ? current : FindSection(section), section, line, value);
        if (!current)
            return 0;
    }
    return 1;
}

int32_t SIniCtrl::FindValue(const char* section, const char* key, char* buffer, int32_t size)
{
    SINIKEY* entry = FindKey(FindSection(section), key);
    if (!entry)
        return 0;
    if (buffer)
        CopyBounded(buffer, size, entry->value);
    return 1;
}

int32_t SIniCtrl::ReadString(const char* section, const char* key, const char* defaultValue,
                             char* buffer, int32_t size)
{
    if (!buffer)
        return 0;
    if (FindValue(section, key, buffer, size))
        return 1;
    if (defaultValue)
        CopyBounded(buffer, size, defaultValue);
    return 0;
}

int32_t SIniCtrl::ReadInt(const char* section, const char* key, int32_t defaultValue,
                          int32_t* value)
{
    SINIKEY* entry = FindKey(FindSection(section), key);
    int32_t result = defaultValue;
    if (entry)
    {
        char digits[32];
        CopyPrefix(digits, 31, entry->value);
        result = STextToInt32(digits);
    }
    if (value)
        *value = result;
    return entry ? 1 : 0;
}

int32_t SIniCtrl::ReadFloat(const char* section, const char* key, float* value, float defaultValue)
{
    SINIKEY* entry = FindKey(FindSection(section), key);
    float result = defaultValue;
    if (entry)
    {
        char digits[64];
        CopyPrefix(digits, 63, entry->value);
        result = STextToFloat(digits);
    }
    if (value)
        *value = result;
    return entry ? 1 : 0;
}
