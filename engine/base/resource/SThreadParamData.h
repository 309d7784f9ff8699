#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/core/SMutex.h"
#include "engine/base/io/SPacketRing.h"

/// One record that did not fit into its ring: a copy of the payload and the
/// name it was sent with.
struct SRingBufferData
{
    std::vector<uint8_t> bytes;
    uint32_t size = 0;
    std::string desc;
};

/// A task ring between threads: a packet ring over a buffer it owns, a full
/// mark, and a cache of records that did not fit, re-sent later in their
/// order. Every record begins with the operation of the ring's owner that the
/// reader runs with it.
///
/// Threads: any number of senders and readers. The ring's recursive lock
/// guards the positions, the full mark and the cache, and is never held while
/// sleeping. A record is read as a copy, taken under the lock: once the lock is
/// released, senders may put new records where it was. Create only while no other
/// thread uses the ring; after Free (or FreeTakingAll) other threads' sends
/// and reads find no buffer and do nothing.
class SThreadParamData
{
public:
    /// The most records the cache holds; a further non-blocking send is dropped.
    static constexpr uint32_t CACHE_LIMIT = 4096;
    /// Tries of a blocking send after its first failed put, 1 ms apart.
    static constexpr uint32_t BLOCKING_TRIES = 1000;
    /// Buffers are rounded up to a multiple of this size.
    static constexpr uint32_t BUFFER_GRAIN = 4096;

    SThreadParamData();
    /// Frees the buffer and the cache.
    ~SThreadParamData();
    SThreadParamData(const SThreadParamData&) = delete;
    SThreadParamData& operator=(const SThreadParamData&) = delete;

    /// Frees an earlier buffer and attaches a zeroed one of `size` rounded up to 4,096 bytes with
    /// that largest record (its length field included); 1, or 0 (no buffer) when the buffer is
    /// not larger than twice the largest record plus 4 or cannot be allocated.
    int32_t Create(uint32_t size, uint32_t largestRecord);
    /// Frees the buffer and drops the cache; the full mark is cleared.
    void Free();

    /// Appends one record named `name` (may be null). 1 when it was put into the ring or cached;
    /// 0 when dropped: no buffer, a null record with a size, a record larger than the ring takes
    /// (logged), a full cache (logged), or a blocking send whose 1,000 tries all failed (logged).
    /// Every try first moves cached records into the ring; the record goes in only behind all of
    /// them, so records are read in the order they were sent.
    int32_t Send(const void* record, uint32_t size, int32_t blocking, const char* name);
    /// Copies the next whole record into `record` under the lock; 1, or 0 (emptied) when there is
    /// none. Any number of threads may read; a reader that keeps `record` between reads reuses
    /// its storage.
    int32_t ReadCopy(std::vector<uint8_t>& record);
    /// Moves cached records into the ring in their order until one does not fit (logged); that
    /// one and the later ones stay cached.
    void ReSendCache();
    /// Empties the ring (positions to the buffer's start) and clears the full mark; the cache is
    /// kept. 0 without a buffer.
    int32_t Reset();
    /// Resets the ring when its full mark is set and it holds nothing, checked and done under the
    /// lock; 1 when it was reset.
    int32_t ReInitWhenEmpty();
    /// Takes every record left, those of the ring and then the cached ones, in order; both end
    /// empty.
    void TakeAll(std::vector<std::vector<uint8_t>>& records);
    /// TakeAll and Free in one step under the lock: a record sent by another thread meanwhile is
    /// either among those taken or refused, never freed unseen.
    void FreeTakingAll(std::vector<std::vector<uint8_t>>& records);

    /// The buffer's size in bytes (0 without one).
    uint32_t GetBufferSize() const { return m_bufferSize; }
    /// The number of cached records.
    uint32_t GetCacheCount();
    /// 1 once a put has found the ring full, until Reset or Free.
    int32_t IsFull();

private:
    // Appends a copy to the cache (lock held); 0 when the cache is full (logged).
    int32_t CacheRecord(const void* record, uint32_t size, const char* name);
    // Moves cached records into the ring, then the record when none is left cached (lock held);
    // 1 when the record was put.
    int32_t PutBehindCache(const void* record, uint32_t size);
    // Moves cached records into the ring in their order until one does not fit (lock held); that
    // one is logged when `logFailure` is set.
    void MoveCacheIntoRing(int32_t logFailure);
    // Takes the next record into `record` under the lock; 1 when there was one.
    int32_t Take(std::vector<uint8_t>& record);

    SPacketRing m_ring;
    uint8_t* m_buffer = nullptr;
    uint32_t m_bufferSize = 0;
    std::deque<SRingBufferData> m_cache; // oldest first
    // Guards the ring, the cache and the full mark; when it cannot be
    // created, locking is skipped (SMutex does nothing then).
    SMutex m_lock;
    uint32_t m_full = 0;
};
