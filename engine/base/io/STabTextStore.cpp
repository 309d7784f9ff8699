#include "engine/base/io/STabTextStore.h"

#include <cstring>

#include "engine/base/core/SMemory.h"

STabTextStore::~STabTextStore()
{
    Clear();
}

char* STabTextStore::Adopt(char* text)
{
    if (text)
        m_texts.push_back(text);
    return text;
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

void STabTextStore::Clear()
{
    for (char* text : m_texts)
        SCFree(text);
    m_texts.clear();
    m_texts.shrink_to_fit();
}
