/*
 * Passes records from one writer thread to one reader thread through a caller's buffer, using two
 * atomic positions in place of a lock. The writer copies bytes in and then stores m_writePos; the
 * reader takes bytes from m_nextRead and gives them back by storing m_readStart on a later Read.
 * PutPacket and GetPacket add the length field on top of Write and Read, while the Get and Commit
 * pairs work directly in the ring's memory. CommitRead moves m_readStart but not m_nextRead, where
 * Read goes on, so a reader keeps to one of the two ways between resets.
 */
#include "engine/base/io/SPacketRing.h"

#include <cstring>

SPacketRing::SPacketRing()
    : m_base(nullptr), m_readStart(nullptr), m_writePos(nullptr), m_overflow(nullptr),
      m_nextRead(nullptr), m_ringSize(0), m_largestPacket(0), m_pendingLength(0)
{
}

SPacketRing::~SPacketRing()
{
    Clear();
}

void SPacketRing::Clear()
{
    m_base = nullptr;
    m_readStart.store(nullptr, std::memory_order_relaxed);
    m_writePos.store(nullptr, std::memory_order_relaxed);
    m_overflow = nullptr;
    m_nextRead = nullptr;
    m_ringSize = 0;
    m_largestPacket = 0;
    m_pendingLength = 0;
}

int32_t SPacketRing::Init(void* buffer, uint32_t length, uint32_t largestPacket)
{
    // The ring must be larger than the largest packet, or a full-sized write could not fit beside
    // the byte kept free. With length 100 and largestPacket 20 the ring has 76 bytes and the
    // overflow area runs from 80 to 100. The sum is done in 64 bits so that doubling a large
    // packet size cannot wrap.
    if (!buffer || uint64_t(length) <= 2 * uint64_t(largestPacket) + 4)
        return 0;
    std::memset(buffer, 0, length);
    m_base = static_cast<uint8_t*>(buffer);
    m_ringSize = length - largestPacket - 4;
    m_largestPacket = largestPacket;
    m_overflow = m_base + m_ringSize + 4;
    m_nextRead = m_base;
    m_pendingLength = 0;
    m_readStart.store(m_base, std::memory_order_release);
    m_writePos.store(m_base, std::memory_order_release);
    return 1;
}

// Keeps the buffer and its sizes and leaves the old bytes in place; only the positions and the
// pending length start over.
int32_t SPacketRing::Reset()
{
    if (!m_base)
        return 0;
    m_nextRead = m_base;
    m_pendingLength = 0;
    m_readStart.store(m_base, std::memory_order_release);
    m_writePos.store(m_base, std::memory_order_release);
    return 1;
}

uint64_t SPacketRing::Filled(const uint8_t* r, const uint8_t* w) const
{
    if (w >= r)
        return uint64_t(w - r);
    // The write position has wrapped: in a ring of 76 bytes, r at 70 and w at 5 give 5 - 70 + 76 =
    // 11 filled bytes.
    return uint64_t(w - r + m_ringSize);
}

uint32_t SPacketRing::ContiguousFree(const uint8_t* r, const uint8_t* w) const
{
    // The run stops one byte short of r, because w equal to r means empty.
    if (w < r)
        return uint32_t(r - 1 - w);
    uint64_t filled = Filled(r, w);
    if (filled > m_ringSize - 1)
        return 0;
    uint32_t freeCount = uint32_t(m_ringSize - 1 - filled);
    uint32_t toEnd = uint32_t(m_base + m_ringSize - w);
    // In a ring of 76 bytes with w at 70, r at 0 leaves 5 bytes free although 6 remain before the
    // end; r at 10 leaves 15 free, of which only 6 follow each other.
    return freeCount < toEnd ? freeCount : toEnd;
}

uint32_t SPacketRing::ContiguousFilled(const uint8_t* r, const uint8_t* w) const
{
    if (w >= r)
        return uint32_t(w - r);
    return uint32_t(m_base + m_ringSize - r);
}

int32_t SPacketRing::CanWrite(uint32_t count) const
{
    if (!m_base || count > m_largestPacket)
        return 0;
    // Acquire pairs with the reader's release store, so bytes are reused only after the reader is
    // done with them. The writer's own position needs no ordering.
    const uint8_t* r = m_readStart.load(std::memory_order_acquire);
    const uint8_t* w = m_writePos.load(std::memory_order_relaxed);
    uint64_t filled = Filled(r, w);
    if (filled > m_ringSize - 1)
        return 0;
    return count <= m_ringSize - 1 - filled ? 1 : 0;
}

int32_t SPacketRing::Write(const void* bytes, uint32_t count)
{
    if (!bytes || count == 0 || !CanWrite(count))
        return 0;
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    const uint8_t* r = m_readStart.load(std::memory_order_acquire);
    uint8_t* w = m_writePos.load(std::memory_order_relaxed);
    uint32_t toEnd = uint32_t(m_base + m_ringSize - w);
    uint8_t* next;
    // A count equal to toEnd belongs here too: the second copy is then empty and the position
    // becomes m_base, so it never rests on the ring's end. With w behind r, CanWrite has kept
    // count below r - w, and nothing wraps.
    if (w >= r && count >= toEnd)
    {
        std::memcpy(w, src, toEnd);
        std::memcpy(m_base, src + toEnd, count - toEnd);
        next = m_base + (count - toEnd);
    }
    else
    {
        std::memcpy(w, src, count);
        next = w + count;
    }
    m_writePos.store(next, std::memory_order_release);
    return 1;
}

int32_t SPacketRing::PutPacket(const void* payload, uint32_t length)
{
    // The length field and the payload must fit together; checked before
    // anything is written so that a refused record leaves no trace.
    if (length > m_largestPacket || m_largestPacket - length < 4)
        return 0;
    if (!payload && length != 0)
        return 0;
    if (!CanWrite(length + 4))
        return 0;
    // Both writes succeed, since the reader can only add free space after the check above. They
    // publish separately, so the reader may see the length before the payload; GetPacket then
    // keeps the length pending.
    Write(&length, 4);
    if (length != 0)
        Write(payload, length);
    return 1;
}

uint8_t* SPacketRing::GetWriteSpace(uint32_t* count) const
{
    *count = 0;
    if (!m_base)
        return nullptr;
    const uint8_t* r = m_readStart.load(std::memory_order_acquire);
    uint8_t* w = m_writePos.load(std::memory_order_relaxed);
    uint32_t space = ContiguousFree(r, w);
    if (space == 0)
        return nullptr;
    *count = space;
    return w;
}

int32_t SPacketRing::CommitWrite(uint32_t count)
{
    if (!m_base)
        return 0;
    const uint8_t* r = m_readStart.load(std::memory_order_acquire);
    uint8_t* w = m_writePos.load(std::memory_order_relaxed);
    uint8_t* end = m_base + m_ringSize;
    if (count > uint32_t(end - w))
        return 0;
    // Committing more than was free would move the write position over
    // unread data, and the ring would then look emptier than it is.
    if (count > ContiguousFree(r, w))
        return 0;
    uint8_t* next = w + count;
    // The ring's end and its base are the same place; storing the base keeps the distances in
    // Filled right.
    if (next == end)
        next = m_base;
    m_writePos.store(next, std::memory_order_release);
    return 1;
}

const uint8_t* SPacketRing::Read(uint32_t count)
{
    if (count == 0 || !m_base || count > m_largestPacket)
        return nullptr;
    // From here on the writer may reuse the bytes handed out last time.
    uint8_t* r = m_nextRead;
    m_readStart.store(r, std::memory_order_release);
    const uint8_t* w = m_writePos.load(std::memory_order_acquire);
    uint64_t filled = Filled(r, w);
    // A null result from here has still released the bytes of the previous Read.
    if (filled > m_ringSize - 1 || filled < count)
        return nullptr;
    uint32_t toEnd = uint32_t(m_base + m_ringSize - r);
    if (w < r && toEnd <= count)
    {
        // With r at 70 in a ring of 76 bytes and a count of 10, 6 bytes from the end and 4 from
        // the base are joined here, and the next read starts at 4. The count is at most
        // m_largestPacket, so it fits the overflow area.
        std::memcpy(m_overflow, r, toEnd);
        std::memcpy(m_overflow + toEnd, m_base, count - toEnd);
        m_nextRead = m_base + (count - toEnd);
        return m_overflow;
    }
    m_nextRead = r + count;
    return r;
}

const uint8_t* SPacketRing::GetPacket(uint32_t* length)
{
    *length = 0;
    if (m_pendingLength == 0)
    {
        // The length is copied out because the Read of the payload releases these four bytes to
        // the writer.
        const uint8_t* field = Read(4);
        if (field)
            std::memcpy(&m_pendingLength, field, 4);
    }
    // Nothing yet, an incomplete length field, or an empty record (its
    // length field is consumed and the record skipped).
    if (m_pendingLength == 0)
        return nullptr;
    // An incomplete payload keeps the pending length, so a later call hands
    // out the same record once the writer has completed it.
    const uint8_t* payload = Read(m_pendingLength);
    if (!payload)
        return nullptr;
    *length = m_pendingLength;
    m_pendingLength = 0;
    return payload;
}

const uint8_t* SPacketRing::GetReadData(uint32_t* count) const
{
    *count = 0;
    if (!m_base)
        return nullptr;
    const uint8_t* r = m_readStart.load(std::memory_order_relaxed);
    const uint8_t* w = m_writePos.load(std::memory_order_acquire);
    if (Filled(r, w) > m_ringSize - 1)
        return nullptr;
    // Wrapped data is offered in two parts: the part at the base follows once CommitRead has taken
    // the first up to the ring's end.
    uint32_t filled = ContiguousFilled(r, w);
    if (filled == 0)
        return nullptr;
    *count = filled;
    return r;
}

int32_t SPacketRing::CommitRead(uint32_t count)
{
    if (!m_base)
        return 0;
    uint8_t* r = m_readStart.load(std::memory_order_relaxed);
    const uint8_t* w = m_writePos.load(std::memory_order_acquire);
    uint8_t* end = m_base + m_ringSize;
    if (count > uint32_t(end - r))
        return 0;
    // Releasing more than was filled would hand unwritten bytes to the
    // writer's count of free space and lose the ring's state.
    if (count > ContiguousFilled(r, w))
        return 0;
    uint8_t* next = r + count;
    if (next == end)
        next = m_base;
    // Release makes the reader's last use of the bytes come before the writer's reuse of them.
    m_readStart.store(next, std::memory_order_release);
    return 1;
}
