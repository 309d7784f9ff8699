/*
 * Hands out memory by moving a position forward through equal pages, which are chained backwards
 * from the newest. Alloc opens a page when the current one is too short, and CopyText builds on
 * it. Append splices another pool's chain under its own ownership, and FreeAll walks the chain to
 * release it.
 */
#include "engine/base/core/SLinearMemPool.h"

#include <cstring>

#include "engine/base/core/SMeteredMemory.h"

namespace
{
// Each page starts with the link to the page before it; the header keeps the
// usable part aligned as the system allocator returns it.
constexpr size_t PAGE_HEADER = 16;

char* PreviousPage(const char* page)
{
    char* previous;
    std::memcpy(&previous, page, sizeof(previous));
    return previous;
}
} // namespace

SLinearMemPool::SLinearMemPool(int32_t pageSize) : m_pageSize(pageSize > 0 ? pageSize : 0)
{
}

SLinearMemPool::~SLinearMemPool()
{
    FreeAll();
}

int32_t SLinearMemPool::SetPageSize(int32_t size)
{
    // The size is fixed once set, because FreeAll computes the bytes of every page from it.
    if (m_pageSize != 0 || size <= 0)
        return 0;
    m_pageSize = size;
    return 1;
}

void* SLinearMemPool::Alloc(int32_t count)
{
    if (count < 0 || count > m_pageSize || m_pageSize == 0)
        return nullptr;
    // The null test matters for a count of 0 on an empty pool, where 0 bytes left would otherwise
    // suffice. With pages of 100 and 30 left, a request for 40 opens a page and leaves 60.
    if (!m_position || m_bytesLeft < count)
    {
        // The rest of the old page is abandoned.
        char* page = static_cast<char*>(SMeteredMemory::Allocate(PageBytes()));
        if (!page)
            return nullptr;
        std::memcpy(page, &m_lastPage, sizeof(m_lastPage));
        m_lastPage = page;
        ++m_pageCount;
        m_position = page + PAGE_HEADER;
        m_bytesLeft = m_pageSize;
    }
    char* block = m_position;
    m_position += count;
    m_bytesLeft -= count;
    return block;
}

char* SLinearMemPool::CopyText(const char* text, size_t length)
{
    // Leaves room for the zero byte, so a page of 100 takes at most 99 bytes of text, and keeps
    // the cast to int32_t below in range.
    if (length >= static_cast<size_t>(m_pageSize))
        return nullptr;
    char* copy = static_cast<char*>(Alloc(static_cast<int32_t>(length + 1)));
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void SLinearMemPool::Free(void*)
{
}

void SLinearMemPool::FreeAll()
{
    char* page = m_lastPage;
    while (page)
    {
        // The link lies inside the page, so it must be read before the page is freed.
        char* previous = PreviousPage(page);
        SMeteredMemory::Free(page, PageBytes());
        page = previous;
    }
    m_lastPage = nullptr;
    m_pageCount = 0;
    m_position = nullptr;
    m_bytesLeft = 0;
}

void SLinearMemPool::Append(SLinearMemPool& other)
{
    if (&other == this || other.m_lastPage == nullptr || other.m_pageSize != m_pageSize)
        return;
    // The other pool's first page comes to follow this pool's last one.
    char* first = other.m_lastPage;
    for (char* previous = PreviousPage(first); previous != nullptr; previous = PreviousPage(first))
        first = previous;
    // With pages A1, A2 here and B1, B2 there, B1 now links to A2 and B2 becomes the last page.
    // Whatever was left in A2 is abandoned.
    std::memcpy(first, &m_lastPage, sizeof(m_lastPage));
    m_lastPage = other.m_lastPage;
    m_pageCount += other.m_pageCount;
    m_position = other.m_position;
    m_bytesLeft = other.m_bytesLeft;
    // Emptying the other pool keeps its destructor from freeing the pages a second time.
    other.m_lastPage = nullptr;
    other.m_pageCount = 0;
    other.m_position = nullptr;
    other.m_bytesLeft = 0;
}

size_t SLinearMemPool::PageBytes() const
{
    return PAGE_HEADER + static_cast<size_t>(m_pageSize);
}
