/*
 * Keeps a sorted map from score to a set of items, plus one position that walks the scores
 * upwards. Delete and Clear keep that position valid, so scores may be removed between calls of
 * NextScore.
 */
#include "client/logic/data/SItemRecommendTree.h"

#include "client/logic/core/SClientHandles.h"

namespace
{
constexpr int32_t END_SCORE = -1;
} // namespace

SItemRecommendTree::~SItemRecommendTree()
{
    SClientForgetHandle(&m_result, "SItemRecommendInfo");
    SClientForgetHandle(this, "SItemRecommendTree");
}

bool SItemRecommendInfoLess::operator()(const SItemRecommendInfo& a,
                                        const SItemRecommendInfo& b) const
{
    if (a.Type != b.Type)
    {
        return a.Type < b.Type;
    }
    return a.Id < b.Id;
}

void SItemRecommendTree::Insert(int32_t score, uint32_t id, uint8_t type)
{
    // The index operator creates the set when the score is new.
    m_scores[score].insert(SItemRecommendInfo{type, id});
}

void SItemRecommendTree::Delete(int32_t score, uint32_t id, uint8_t type)
{
    auto entry = m_scores.find(score);
    if (entry == m_scores.end())
    {
        return;
    }
    entry->second.erase(SItemRecommendInfo{type, id});
    if (!entry->second.empty())
    {
        return;
    }
    // Erasing an entry invalidates iterators to it, so the position steps on first.
    if (m_iter == entry)
    {
        ++m_iter;
    }
    m_scores.erase(entry);
}

void SItemRecommendTree::Clear()
{
    m_scores.clear();
    // The position may have stood on an entry that is now gone.
    m_iter = m_scores.end();
}

SItemRecommendInfo* SItemRecommendTree::FindFirstLower(int32_t maxScore, int32_t minScore,
                                                       uint8_t type)
{
    // The greatest score not above maxScore.
    auto entry = m_scores.upper_bound(maxScore);
    // Either the map is empty or each score is above maxScore, so there is no entry to step back
    // to.
    if (entry == m_scores.begin())
    {
        return nullptr;
    }
    --entry;
    // For scores 10, 20, 30 and maxScore 25, the entry is 20: minScore 10 accepts it, minScore 20
    // does not.
    if (entry->first <= minScore || entry->second.empty())
    {
        return nullptr;
    }
    // The items of one type lie together, the one with Id 0 first.
    auto item = entry->second.lower_bound(SItemRecommendInfo{type, 0});
    // Without an item of this type, lower_bound lands on a later type or the end.
    if (item == entry->second.end() || item->Type != type)
    {
        return nullptr;
    }
    m_result = *item;
    return &m_result;
}

int32_t SItemRecommendTree::NextScore()
{
    if (m_iter == m_scores.end())
    {
        return END_SCORE;
    }
    int32_t score = m_iter->first;
    ++m_iter;
    return score;
}
