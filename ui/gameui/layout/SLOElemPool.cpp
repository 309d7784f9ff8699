#include "ui/gameui/layout/SLOElemPool.h"

bool SLOElemPool::Serves(size_t size)
{
    if (m_BlockSize == 0)
    {
        // Every block keeps the alignment of its chunk and room for the free-list link.
        const size_t align = alignof(std::max_align_t);
        const size_t least = size < sizeof(FreeBlock) ? sizeof(FreeBlock) : size;
        m_BlockSize = (least + align - 1) / align * align;
        m_Requested = size;
    }
    return size == m_Requested;
}

void* SLOElemPool::Allocate()
{
    if (m_Free == nullptr)
    {
        const size_t bytes = m_BlockSize * CHUNK_BLOCKS;
        const size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        m_Chunks.emplace_back(new std::max_align_t[units]);
        char* chunk = reinterpret_cast<char*>(m_Chunks.back().get());
        // Handed out from the chunk's start, in order.
        for (size_t i = CHUNK_BLOCKS; i-- > 0;)
        {
            m_Free = new (chunk + i * m_BlockSize) FreeBlock{m_Free};
        }
    }
    FreeBlock* block = m_Free;
    m_Free = block->next;
    return block;
}

void SLOElemPool::Free(void* block)
{
    m_Free = new (block) FreeBlock{m_Free};
}
