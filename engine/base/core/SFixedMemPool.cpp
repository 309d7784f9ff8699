#include "engine/base/core/SFixedMemPool.h"

#include <cstring>

#include "engine/base/core/SMemory.h"

namespace
{
constexpr int32_t POOL_PAGE_SIZE = 4096;
constexpr int32_t LINK_SIZE = 8;

// Links are stored with memcpy: a block of an odd size lies at any address.
char* ReadLink(const char* at)
{
    char* link;
    std::memcpy(&link, at, sizeof(link));
    return link;
}

void WriteLink(char* at, char* link)
{
    std::memcpy(at, &link, sizeof(link));
}
} // namespace

SFixedMemPool::~SFixedMemPool()
{
    Destroy();
}

int32_t SFixedMemPool::Init(int32_t blockSize, int32_t blockLimit)
{
    // A page holds its link and at least one block: a size whose page would
    // pass the 32-bit page size does not fit.
    if (blockSize <= 0 || blockSize > INT32_MAX - LINK_SIZE || m_initialised)
        return 0;
    // Pages left from before a ClearFlag were threaded for another layout.
    ReleaseAll();
    int32_t footprint = blockSize < LINK_SIZE ? LINK_SIZE : blockSize;
    m_blockSize = blockSize;
    if (footprint + LINK_SIZE <= POOL_PAGE_SIZE)
    {
        m_pageSize = POOL_PAGE_SIZE;
        m_blocksPerPage = (POOL_PAGE_SIZE - LINK_SIZE) / footprint;
    }
    else
    {
        m_pageSize = blockSize + LINK_SIZE;
        m_blocksPerPage = 1;
    }
    if (blockLimit < 0)
        m_pageLimit = -1;
    else
        m_pageLimit = static_cast<int32_t>(
            (static_cast<int64_t>(blockLimit) + m_blocksPerPage - 1) / m_blocksPerPage);
    m_initialised = 1;
    return 1;
}

int32_t SFixedMemPool::AddPage()
{
    if (m_pageLimit != -1 && m_pagesInUse >= m_pageLimit)
        return 0;
    char* page = static_cast<char*>(SCMalloc(static_cast<size_t>(m_pageSize)));
    if (!page)
        return 0;
    WriteLink(page, m_pageHead);
    m_pageHead = page;
    ++m_pagesInUse;
    int32_t footprint = m_blockSize < LINK_SIZE ? LINK_SIZE : m_blockSize;
    // The first block links to the old head and each later block to the one
    // before it, so the page's last block becomes the head.
    char* previous = m_freeHead;
    char* block = page + LINK_SIZE;
    for (int32_t i = 0; i < m_blocksPerPage; ++i)
    {
        WriteLink(block, previous);
        previous = block;
        block += footprint;
    }
    m_freeHead = previous;
    return 1;
}

void* SFixedMemPool::Alloc()
{
    if (!m_initialised)
        return nullptr;
    if (!m_freeHead && !AddPage())
        return nullptr;
    char* block = m_freeHead;
    m_freeHead = ReadLink(block);
    return block;
}

void SFixedMemPool::Free(void* block)
{
    if (!m_initialised || !block)
        return;
    WriteLink(static_cast<char*>(block), m_freeHead);
    m_freeHead = static_cast<char*>(block);
}

int32_t SFixedMemPool::GetMemUsed() const
{
    if (!m_initialised)
        return 0;
    return m_pagesInUse * m_pageSize;
}

void SFixedMemPool::ReleaseAll()
{
    char* page = m_pageHead;
    while (page)
    {
        char* older = ReadLink(page);
        SCFree(page);
        page = older;
    }
    m_pageHead = nullptr;
    m_freeHead = nullptr;
    m_pagesInUse = 0;
}

void SFixedMemPool::ClearFlag()
{
    m_initialised = 0;
}

void SFixedMemPool::Destroy()
{
    ReleaseAll();
}
