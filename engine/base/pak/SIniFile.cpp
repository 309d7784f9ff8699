#include "engine/base/pak/SIniFile.h"

#include <string>

#include "engine/base/core/SMeteredMemory.h"
#include "engine/base/pak/STextFile.h"

int32_t SIniFile::WriteVal(const char* section, const char* key, const char* value)
{
    return WriteString(section, key, value);
}

int32_t SIniFile::GetInt(const char* section, const char* key, int32_t defaultValue)
{
    int32_t value = defaultValue;
    ReadInt(section, key, defaultValue, &value);
    return value;
}

const char* SIniFile::GetStr(const char* section, const char* key, const char* defaultValue)
{
    SINIKEY* entry = FindKey(FindSection(section), key);
    if (!entry || !entry->value || entry->value[0] == '\0')
        return defaultValue;
    return entry->value;
}

int32_t SIniFile::IsSecExist(const char* section)
{
    if (!section || section[0] == '\0')
        return 0;
    return FindSection(section) ? 1 : 0;
}

int32_t SIniFile::GetSecNum() const
{
    return static_cast<int32_t>(m_sections.size());
}

void SIniFile::RestartIterSec()
{
    m_iterator = m_sections.begin();
}

const char* SIniFile::NextIterSec()
{
    if (m_iterator == m_sections.end())
        return "";
    const char* name = m_iterator->name;
    ++m_iterator;
    return name;
}

void SIniFile::RemoveSec(const char* section)
{
    auto it = FindSectionPosition(section);
    if (it == m_sections.end())
        return;
    // The iterator must not be left on the removed section.
    if (m_iterator == it)
        ++m_iterator;
    EraseSection(it);
}

void SIniFile::RemoveKey(const char* section, const char* key)
{
    EraseKey(FindSection(section), key);
}

void SIniFile::Clear()
{
    RemoveAllSections();
    m_strings.FreeAll();
}

namespace
{
// A text of STextFile::LoadMetered, given back however its parse ends.
struct SLoadedText
{
    char* text;
    size_t capacity;
    ~SLoadedText() { SMeteredMemory::Free(text, capacity); }
};
} // namespace

int32_t SIniFile::Load(const char* path)
{
    SLoadedText loaded{nullptr, 0};
    loaded.text = STextFile::LoadMetered(path, nullptr, &loaded.capacity);
    if (!loaded.text)
        return 0;
    // Parsed into a store of its own and taken over whole: memory refused half way (a script's
    // growth past its limit) leaves this store as it was.
    SIniFile parsed;
    const int32_t result = parsed.Parse(loaded.text);
    TakeSections(parsed);
    return result;
}

int32_t SIniFile::Save(const char* path)
{
    // Comments and blank lines of a loaded file are not kept; sections and
    // keys come out in first-seen order.
    std::string text;
    for (const SINISECTION& section : m_sections)
    {
        text += section.name;
        text += "\r\n";
        for (const SINIKEY& key : section.keys)
        {
            text += key.name;
            text += '=';
            if (key.value)
                text += key.value;
            text += "\r\n";
        }
    }
    return STextFile::Save(path, text.data(), text.size());
}
