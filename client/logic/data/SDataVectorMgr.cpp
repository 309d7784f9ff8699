#include "client/logic/data/SDataVectorMgr.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr int32_t SORT_ASCENDING = 1;
constexpr int32_t VECTOR_SORT_DESCENDING = 2;
} // namespace

void SDataVectorMgr::PushData(int32_t index, int32_t sortVal)
{
    m_data.push_back(SMiniData{index, sortVal});
}

SMiniData* SDataVectorMgr::GetDataByIdx(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_data.size())
        return nullptr;
    return &m_data[static_cast<size_t>(i)];
}

void SDataVectorMgr::EraseDataByIdx(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_data.size())
        return;
    m_data.erase(m_data.begin() + i);
}

void SDataVectorMgr::SortData(int32_t type)
{
    if (type == SORT_ASCENDING)
        std::sort(m_data.begin(), m_data.end(),
                  [](const SMiniData& a, const SMiniData& b) { return a.SortVal < b.SortVal; });
    else if (type == VECTOR_SORT_DESCENDING)
        std::sort(m_data.begin(), m_data.end(),
                  [](const SMiniData& a, const SMiniData& b) { return a.SortVal > b.SortVal; });
}
