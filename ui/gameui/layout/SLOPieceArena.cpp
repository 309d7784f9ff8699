#include "ui/gameui/layout/SLOPieceArena.h"

#include <algorithm>

void SLOPieceArena::Rewind()
{
    // A chunk a text still views must keep its units: it goes to those texts alone.
    m_Chunks.erase(std::remove_if(m_Chunks.begin(), m_Chunks.end(),
                                  [](const std::shared_ptr<std::vector<uint16_t>>& chunk)
                                  { return chunk.use_count() > 1; }),
                   m_Chunks.end());
    m_Current = 0;
    m_Used = 0;
}

SLOString SLOPieceArena::Piece(const uint16_t* units, uint32_t count)
{
    const size_t needed = static_cast<size_t>(count) + 1;
    // Chunks are only filled forwards: what earlier pieces took is never written again.
    while (m_Current < m_Chunks.size() && m_Chunks[m_Current]->size() - m_Used < needed)
    {
        ++m_Current;
        m_Used = 0;
    }
    if (m_Current == m_Chunks.size())
    {
        m_Chunks.push_back(std::make_shared<std::vector<uint16_t>>(
            std::max<size_t>(CHUNK_UNITS, needed), static_cast<uint16_t>(0)));
        m_Used = 0;
    }
    const std::shared_ptr<std::vector<uint16_t>>& chunk = m_Chunks[m_Current];
    uint16_t* at = chunk->data() + m_Used;
    std::copy(units, units + count, at);
    at[count] = 0;
    const uint32_t length = static_cast<uint32_t>(std::find(at, at + count, uint16_t{0}) - at);
    SLOString piece(chunk, static_cast<uint32_t>(m_Used), static_cast<uint32_t>(needed), length);
    m_Used += needed;
    return piece;
}
