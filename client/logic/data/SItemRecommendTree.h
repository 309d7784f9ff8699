#pragma once

#include <cstdint>
#include <map>
#include <set>

/// An item of SItemRecommendTree: its type, then its id.
struct SItemRecommendInfo
{
    uint8_t Type = 0;
    uint32_t Id = 0;
};

/// The order of items under one score: by Type, then by ascending Id. Items
/// with equal Type and Id are the same item.
struct SItemRecommendInfoLess
{
    bool operator()(const SItemRecommendInfo& a, const SItemRecommendInfo& b) const;
};

/// A script container of scores, each with a set of distinct (Type, Id)
/// items, and an iteration position over the scores. A score exists only
/// while it holds an item. Main thread only.
class SItemRecommendTree
{
public:
    SItemRecommendTree() : m_iter(m_scores.end()) {}
    /// A handle a script kept dies, and so does the result record's: the data module's pool
    /// makes its next tree here.
    ~SItemRecommendTree();
    SItemRecommendTree(const SItemRecommendTree&) = delete;
    SItemRecommendTree& operator=(const SItemRecommendTree&) = delete;

    /// Adds the item (type, id) under score; nothing when it is there already.
    void Insert(int32_t score, uint32_t id, uint8_t type);
    /// Removes the item (type, id) from score; a score left empty is removed, a position on it
    /// moving to the next score first. Nothing when the item is not there.
    void Delete(int32_t score, uint32_t id, uint8_t type);
    /// Removes every score; the position goes past the last score.
    void Clear();
    /// A copy of the item of `type` with the smallest Id under the greatest score not above
    /// maxScore, when that score is above minScore; null otherwise (lower scores are never
    /// examined). The copy is the tree's own result record: writing it changes no stored item,
    /// and the next call overwrites it.
    SItemRecommendInfo* FindFirstLower(int32_t maxScore, int32_t minScore, uint8_t type);
    /// Puts the position on the lowest score.
    void BeginIter() { m_iter = m_scores.begin(); }
    /// The score at the position, moving the position to the next score; -1 past the last score.
    int32_t NextScore();

private:
    using SItemSet = std::set<SItemRecommendInfo, SItemRecommendInfoLess>;

    std::map<int32_t, SItemSet> m_scores;
    std::map<int32_t, SItemSet>::iterator m_iter;
    // What FindFirstLower hands out: scripts may write it without reordering a set.
    SItemRecommendInfo m_result;
};
