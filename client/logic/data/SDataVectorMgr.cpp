/*
 * Stores records in fixed chunks and finds record i by dividing i by CHUNK_SIZE. Erasing and
 * sorting move values between slots, never the slots, so a pointer from GetDataByIdx keeps its
 * place while the record in it may change.
 */
#include "client/logic/data/SDataVectorMgr.h"

#include <algorithm>

#include "client/logic/core/SClientHandles.h"

namespace
{
constexpr int32_t SORT_ASCENDING = 1;
constexpr int32_t VECTOR_SORT_DESCENDING = 2;
} // namespace

SDataVectorMgr::~SDataVectorMgr()
{
    // Whole chunks are covered, not just the first m_count slots, since a script may hold the
    // address of a record erased since.
    for (const std::unique_ptr<SMiniData[]>& chunk : m_chunks)
        SClientForgetHandles(chunk.get(), CHUNK_SIZE, "SMiniData");
    SClientForgetHandle(this, "SDataVectorMgr");
}

void SDataVectorMgr::PushData(int32_t index, int32_t sortVal)
{
    // With 64 records in one chunk, 64 == 1 * 64 adds a second, and record 64 lands in chunk 1,
    // slot 0. After ClearData the old chunks are filled again first.
    if (m_count == m_chunks.size() * CHUNK_SIZE)
        m_chunks.emplace_back(new SMiniData[CHUNK_SIZE]);
    At(m_count) = SMiniData{index, sortVal};
    ++m_count;
}

SMiniData* SDataVectorMgr::GetDataByIdx(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_count)
        return nullptr;
    return &At(static_cast<size_t>(i));
}

void SDataVectorMgr::EraseDataByIdx(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_count)
        return;
    // Erasing 1 of 4 copies record 2 to slot 1 and 3 to slot 2; the old last slot keeps its value
    // but falls outside m_count.
    for (size_t k = static_cast<size_t>(i); k + 1 < m_count; ++k)
        At(k) = At(k + 1);
    --m_count;
}

void SDataVectorMgr::SortData(int32_t type)
{
    if (type != SORT_ASCENDING && type != VECTOR_SORT_DESCENDING)
        return;
    // The records are sorted as values and written back to their places.
    std::vector<SMiniData> records;
    records.reserve(m_count);
    for (size_t k = 0; k < m_count; ++k)
        records.push_back(At(k));
    if (type == SORT_ASCENDING)
        std::sort(records.begin(), records.end(),
                  [](const SMiniData& a, const SMiniData& b) { return a.SortVal < b.SortVal; });
    else
        std::sort(records.begin(), records.end(),
                  [](const SMiniData& a, const SMiniData& b) { return a.SortVal > b.SortVal; });
    for (size_t k = 0; k < m_count; ++k)
        At(k) = records[k];
}
