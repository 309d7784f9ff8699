/*
 * Keeps the texts of tab tables alive and frees each with the allocator it came from. Adopt,
 * AdoptMetered and Copy all end in Keep, while DropLast, Clear and the destructor free through
 * Release, which tells the two kinds apart by the stored capacity.
 */
#include "engine/base/io/STabTextStore.h"

#include <cstring>

#include "engine/base/core/SMemory.h"

STabTextStore::~STabTextStore()
{
    Clear();
}

char* STabTextStore::Adopt(char* text)
{
    return text ? Keep(SText{text, 0}) : nullptr;
}

char* STabTextStore::AdoptMetered(char* text, size_t capacity)
{
    return text ? Keep(SText{text, capacity}) : nullptr;
}

char* STabTextStore::Copy(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(SCMalloc(size));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, size);
    return Adopt(copy);
}

void STabTextStore::DropLast()
{
    if (m_texts.empty())
        return;
    Release(m_texts.back());
    m_texts.pop_back();
}

void STabTextStore::Clear()
{
    for (const SText& text : m_texts)
        Release(text);
    // The entries must go with their texts, or the destructor's Clear would free them a second
    // time.
    m_texts.clear();
    m_texts.shrink_to_fit();
}

char* STabTextStore::Keep(SText text)
{
    try
    {
        m_texts.push_back(text);
    }
    catch (...)
    {
        Release(text);
        throw;
    }
    return text.text;
}

void STabTextStore::Release(const SText& text)
{
    if (text.capacity != 0)
        SMeteredMemory::Free(text.text, text.capacity);
    else
        SCFree(text.text);
}
