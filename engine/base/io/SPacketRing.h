#pragma once

#include <atomic>
#include <cstdint>

/// A byte ring of records (a 32-bit length in the machine's order, then the
/// payload) between exactly one writer thread and one reader thread, without
/// locks. It never owns its buffer. Writer side: Write, CanWrite, PutPacket,
/// GetWriteSpace, CommitWrite. Reader side: Read, GetPacket, GetReadData,
/// CommitRead. Init and Reset only while neither side is using the ring.
///
/// A buffer of L bytes with a largest packet of M bytes holds the ring in its
/// first S = L - M - 4 bytes and, from S + 4, an overflow area of M bytes
/// where data that wraps past the ring's end is copied together for the
/// reader. One byte of the ring always stays free so that full and empty
/// differ.
class SPacketRing
{
public:
    SPacketRing();
    ~SPacketRing();
    SPacketRing(const SPacketRing&) = delete;
    SPacketRing& operator=(const SPacketRing&) = delete;

    /// Attaches and zeroes the buffer; 1, or 0 for a null buffer or
    /// length <= 2 * largestPacket + 4.
    int32_t Init(void* buffer, uint32_t length, uint32_t largestPacket);
    /// Empties the ring; 1, or 0 when no buffer is attached.
    int32_t Reset();

    /// Appends count raw bytes; 1, or 0 (nothing written) for null bytes, a
    /// count of 0 or above the largest packet, no buffer, a broken ring or too
    /// little free space.
    int32_t Write(const void* bytes, uint32_t count);
    /// 1 when count bytes could be written now, else 0.
    int32_t CanWrite(uint32_t count) const;
    /// Appends one record; 1, or 0 (nothing written) when the length field
    /// and payload do not fit or the payload is null with a non-zero length.
    int32_t PutPacket(const void* payload, uint32_t length);
    /// The free bytes at the write position that follow each other, with
    /// their count; null and 0 when there are none.
    uint8_t* GetWriteSpace(uint32_t* count) const;
    /// Publishes count bytes written at GetWriteSpace's pointer; 0 when that
    /// passes the ring's end or the free bytes offered there.
    int32_t CommitWrite(uint32_t count);

    /// The next count bytes, contiguous (copied into the overflow area when
    /// they wrap); null for a count of 0 or above the largest packet, no
    /// buffer, a broken ring or fewer bytes filled. Valid until the next Read
    /// or GetPacket.
    const uint8_t* Read(uint32_t count);
    /// The next complete payload and its length; null with length 0 when
    /// there is none yet (or the record is empty, which is skipped).
    const uint8_t* GetPacket(uint32_t* length);
    /// 1 when the length field of the record being read names more than the
    /// largest packet: no later GetPacket can complete it, so the stream of
    /// records is broken. Reader side.
    int32_t HasOversizedRecord() const { return m_pendingLength > m_largestPacket ? 1 : 0; }
    /// The length field of the record being read (0 when none has been read yet). Reader side.
    uint32_t GetPendingLength() const { return m_pendingLength; }
    /// The filled bytes at the read start that follow each other, with their
    /// count; null and 0 when there are none.
    const uint8_t* GetReadData(uint32_t* count) const;
    /// Releases count bytes read through GetReadData; 0 when that passes the
    /// ring's end or the filled bytes offered there.
    int32_t CommitRead(uint32_t count);

    uint32_t GetRingSize() const { return m_ringSize; }
    uint32_t GetLargestPacket() const { return m_largestPacket; }
    const uint8_t* GetBase() const { return m_base; }

protected:
    /// Detaches the buffer and zeroes every field.
    void Clear();

private:
    /// Filled bytes between read start r and write position w; above
    /// S - 1 when the positions are not those of a sound ring.
    uint64_t Filled(const uint8_t* r, const uint8_t* w) const;
    /// The contiguous free bytes at w, given the read start r.
    uint32_t ContiguousFree(const uint8_t* r, const uint8_t* w) const;
    /// The contiguous filled bytes at r, given the write position w.
    uint32_t ContiguousFilled(const uint8_t* r, const uint8_t* w) const;

    uint8_t* m_base;
    // Changed by the reader only, published with release once it is done
    // with the bytes before it; the writer reads it with acquire.
    std::atomic<uint8_t*> m_readStart;
    // Changed by the writer only, published with release once the bytes
    // before it are copied; the reader reads it with acquire.
    std::atomic<uint8_t*> m_writePos;
    uint8_t* m_overflow;
    uint8_t* m_nextRead;
    uint32_t m_ringSize;
    uint32_t m_largestPacket;
    uint32_t m_pendingLength;
};
