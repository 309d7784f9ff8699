#include "engine/base/resource/SThreadParamData.h"

#include <cstring>
#include <new>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/SSleep.h"

namespace
{
std::string NameText(const char* name)
{
    return name != nullptr ? name : "";
}

std::string SizeText(uint32_t size)
{
    return " DataSize: " + std::to_string(size);
}
} // namespace

SThreadParamData::SThreadParamData()
{
    m_lock.Init();
}

SThreadParamData::~SThreadParamData()
{
    Free();
}

int32_t SThreadParamData::Create(uint32_t size, uint32_t largestRecord)
{
    SScopedLock guard(m_lock);
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferSize = 0;
    m_full = 0;
    uint64_t rounded = (uint64_t(size) + BUFFER_GRAIN - 1) / BUFFER_GRAIN * BUFFER_GRAIN;
    if (rounded == 0 || rounded > 0xFFFFFFFFull)
        return 0;
    uint8_t* buffer = new (std::nothrow) uint8_t[rounded];
    if (buffer == nullptr)
        return 0;
    // The packet ring zeroes the buffer when it takes it.
    if (!m_ring.Init(buffer, uint32_t(rounded), largestRecord))
    {
        delete[] buffer;
        return 0;
    }
    m_buffer = buffer;
    m_bufferSize = uint32_t(rounded);
    return 1;
}

void SThreadParamData::Free()
{
    SScopedLock guard(m_lock);
    // Every ring operation tests the buffer first, so the packet ring's
    // stale fields are never used until Create attaches a new buffer.
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferSize = 0;
    m_cache.clear();
    m_full = 0;
}

int32_t SThreadParamData::CacheRecord(const void* record, uint32_t size, const char* name)
{
    if (m_cache.size() >= CACHE_LIMIT)
    {
        SGraphicOutputLine(name != nullptr
                               ? "RingBuffer Cache Data Is Full Send " + NameText(name) + " Failed!"
                               : std::string("RingBuffer Cache Data Failed!"));
        return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    m_cache.push_back({std::vector<uint8_t>(bytes, bytes + size), size, NameText(name)});
    return 1;
}

int32_t SThreadParamData::Send(const void* record, uint32_t size, int32_t blocking,
                               const char* name)
{
    SScopedLock guard(m_lock);
    if (m_buffer == nullptr || (record == nullptr && size != 0))
        return 0;
    // A record that can never be put would stop every re-send pass behind it
    // for good.
    if (uint64_t(size) + 4 > m_ring.GetLargestPacket())
    {
        SGraphicOutputLine("Warning: RingBuffer Record Too Large. Desc:  " + NameText(name) +
                           SizeText(size));
        return 0;
    }
    if (PutBehindCache(record, size))
        return 1;
    // Behind records still cached, a non-blocking record joins them.
    if (!blocking && !m_cache.empty())
        return CacheRecord(record, size, name);
    m_full = 1;
    SGraphicOutputLine((name != nullptr ? "Warning: RingBuffer Is Full. Desc:  " + NameText(name)
                                        : std::string("Warning: RingBuffer Is Full. ")) +
                       SizeText(size));
    if (blocking)
    {
        for (uint32_t attempt = 0; attempt < BLOCKING_TRIES; ++attempt)
        {
            if (m_buffer != nullptr && PutBehindCache(record, size))
                return 1;
            SGraphicOutputLine(name != nullptr ? "ReSend Data Failed: " + NameText(name)
                                               : std::string("ReSend Data Failed!"));
            // The reader drains the ring meanwhile, so the lock is not held
            // while sleeping.
            m_lock.Unlock();
            SSleepOneMs();
            m_lock.Lock();
        }
        return 0;
    }
    return CacheRecord(record, size, name);
}

int32_t SThreadParamData::PutBehindCache(const void* record, uint32_t size)
{
    // Records are read in their sending order: a new one goes into the ring
    // only once every record cached before it is there.
    MoveCacheIntoRing(0);
    if (!m_cache.empty())
        return 0;
    return m_ring.PutPacket(record, size);
}

int32_t SThreadParamData::Take(std::vector<uint8_t>& record)
{
    record.clear();
    SScopedLock guard(m_lock);
    if (m_buffer == nullptr)
        return 0;
    uint32_t size = 0;
    const uint8_t* payload = m_ring.GetPacket(&size);
    if (payload == nullptr)
        return 0;
    record.assign(payload, payload + size);
    return 1;
}

int32_t SThreadParamData::ReadCopy(std::vector<uint8_t>& record)
{
    return Take(record);
}

void SThreadParamData::ReSendCache()
{
    SScopedLock guard(m_lock);
    MoveCacheIntoRing(1);
}

void SThreadParamData::MoveCacheIntoRing(int32_t logFailure)
{
    while (!m_cache.empty())
    {
        SRingBufferData& entry = m_cache.front();
        if (entry.size == 0)
        {
            m_cache.pop_front();
            continue;
        }
        if (m_buffer == nullptr || !m_ring.PutPacket(entry.bytes.data(), entry.size))
        {
            if (logFailure)
                SGraphicOutputLine("Warning: ReSend RingBufferData Failed Desc: " + entry.desc +
                                   SizeText(entry.size));
            return;
        }
        m_cache.pop_front();
    }
}

int32_t SThreadParamData::Reset()
{
    SScopedLock guard(m_lock);
    if (m_buffer == nullptr)
        return 0;
    m_ring.Reset();
    m_full = 0;
    return 1;
}

int32_t SThreadParamData::ReInitWhenEmpty()
{
    SScopedLock guard(m_lock);
    if (m_buffer == nullptr || !m_full)
        return 0;
    // Every put and take holds the lock and moves whole records, so no
    // filled byte at the read start means no record is waiting. (A record
    // handed out by the last take still counts as filled: then the reset
    // waits for a later pass.)
    uint32_t filled = 0;
    m_ring.GetReadData(&filled);
    if (filled != 0)
        return 0;
    m_ring.Reset();
    m_full = 0;
    return 1;
}

void SThreadParamData::TakeAll(std::vector<std::vector<uint8_t>>& records)
{
    SScopedLock guard(m_lock);
    std::vector<uint8_t> record;
    while (Take(record))
        records.push_back(record);
    for (SRingBufferData& entry : m_cache)
        records.push_back(std::move(entry.bytes));
    m_cache.clear();
}

void SThreadParamData::FreeTakingAll(std::vector<std::vector<uint8_t>>& records)
{
    SScopedLock guard(m_lock);
    TakeAll(records);
    Free();
}

uint32_t SThreadParamData::GetCacheCount()
{
    SScopedLock guard(m_lock);
    return uint32_t(m_cache.size());
}

int32_t SThreadParamData::IsFull()
{
    SScopedLock guard(m_lock);
    return m_full ? 1 : 0;
}
