#pragma once

#include <cstddef>
#include <cstdint>

/// A bump allocator over pages of one size: texts and records that live as
/// long as their table. Nothing is freed singly; FreeAll returns every page.
/// Pages are SMeteredMemory's: inside a script's growth they count against its
/// state, and a page past its limit throws std::bad_alloc. One thread at a
/// time (its owner's).
class SLinearMemPool
{
public:
    /// An empty pool; a page size <= 0 leaves it 0 (see SetPageSize).
    explicit SLinearMemPool(int32_t pageSize = 0);
    ~SLinearMemPool();
    SLinearMemPool(const SLinearMemPool&) = delete;
    SLinearMemPool& operator=(const SLinearMemPool&) = delete;

    /// Sets the page size while it is still 0 and size > 0; 1 when set.
    int32_t SetPageSize(int32_t size);
    /// The next count bytes of the current page (no alignment), starting a
    /// new page when fewer are left; null for a count below 0 or above the
    /// page size, a page size of 0, or no memory.
    void* Alloc(int32_t count);
    /// A copy of the `length` bytes at `text` with a zero byte after them, in the current page
    /// or a new one; null when the copy does not fit in a page or memory runs out.
    char* CopyText(const char* text, size_t length);
    /// Does nothing: memory returns only through FreeAll.
    void Free(void* block);
    /// Frees every page; the next Alloc starts a new one.
    void FreeAll();
    /// Takes over the pages of `other` (of the same page size; otherwise nothing), which is
    /// left empty: its blocks live on here, and the next Alloc goes on in its last page.
    void Append(SLinearMemPool& other);

    int32_t GetPageSize() const { return m_pageSize; }
    /// Bytes left in the current page.
    int32_t GetBytesLeft() const { return m_bytesLeft; }
    int32_t GetPageCount() const { return m_pageCount; }

private:
    // The bytes of one page, its link included.
    size_t PageBytes() const;

    int32_t m_pageSize = 0;
    char* m_position = nullptr;
    int32_t m_bytesLeft = 0;
    char* m_lastPage = nullptr; // pages link backwards through a header
    int32_t m_pageCount = 0;
};
