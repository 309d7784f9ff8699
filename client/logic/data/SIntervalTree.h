#pragma once

#include <cstdint>

class SFixedMemPool;

/// An interval as scripts see it: both ends belong to it.
struct SInterval
{
    int32_t Low = 0;
    int32_t High = 0;
};

/// A node of SIntervalTree, a block of the node pool the trees share.
struct SIntervalNode
{
    uint8_t Color;      ///< 1 red, 0 black
    int32_t Max;        ///< the largest High of the node's subtree
    SInterval Interval; ///< the stored interval; the tree is ordered by its Low
    SIntervalNode* Parent;
    SIntervalNode* Left;
    SIntervalNode* Right;
};

/// A script container of intervals: a red-black tree ordered by Low whose
/// nodes also hold the largest High of their subtree, so that a search for an
/// interval overlapping a range descends one path. Equal intervals may be
/// stored more than once. The nodes, and the two sentinels of the tree (a
/// root whose left child is the real root, and the nil leaf), come from a node
/// pool that the tree does not own. Main thread only.
class SIntervalTree
{
public:
    /// The most intervals a tree holds (its count is 16 bits).
    static constexpr int32_t MAX_SIZE = 65535;

    SIntervalTree() = default;
    /// Leaves the nodes to the pool: Release gives them back. A handle a script kept dies, and
    /// so does the result record's: the data module's pool makes its next tree here.
    ~SIntervalTree();
    SIntervalTree(const SIntervalTree&) = delete;
    SIntervalTree& operator=(const SIntervalTree&) = delete;

    /// Takes the two sentinels from `nodePool`, which must outlive the tree's use; 1, or 0 for a
    /// null pool, a tree already initialised or a pool that cannot supply them.
    int32_t Init(SFixedMemPool* nodePool);
    /// Gives every node, the sentinels included, back to the pool; the tree is empty and needs
    /// Init again.
    void Release();

    /// Stores the interval (low, high), also when an equal one is stored; 1, or 0 when no node
    /// can be had, the tree holds MAX_SIZE intervals or is not initialised.
    int32_t Insert(int32_t low, int32_t high);
    /// Removes one stored interval with exactly these ends; 1 when one was removed, else 0.
    int32_t Delete(int32_t low, int32_t high);
    /// A copy of one stored interval with Low < high and High >= low, or null. The copy is the
    /// tree's own result record: writing it changes no stored key, and the next call overwrites
    /// it.
    SInterval* Search(int32_t low, int32_t high);
    /// Removes every interval, giving the nodes back to the pool.
    void Clear();
    /// The number of stored intervals.
    uint16_t GetSize() const { return m_size; }

private:
    friend class TIntervalTreeProbe;

    SIntervalNode* NewNode(int32_t low, int32_t high);
    void FreeSubtree(SIntervalNode* node);
    SIntervalNode* FindNode(SIntervalNode* node, int32_t low, int32_t high) const;
    void UpdateMax(SIntervalNode* node) const;
    void FixMaxUpwards(SIntervalNode* node) const;
    void RotateLeft(SIntervalNode* x);
    void RotateRight(SIntervalNode* x);
    void InsertFixup(SIntervalNode* z);
    void DeleteFixup(SIntervalNode* x);

    SFixedMemPool* m_nodePool = nullptr; // not owned: shared by the trees of one owner
    SIntervalNode* m_root = nullptr;     // sentinel: its left child is the real root
    SIntervalNode* m_nil = nullptr;      // sentinel leaf, black
    uint16_t m_size = 0;
    // What Search hands out: scripts may write it without reordering the tree.
    SInterval m_result;
};
