/*
 * Keeps intervals in a red-black tree ordered by Low, with Max in each node letting lookups skip
 * subtrees that end too early. Insert and Delete link or unlink a node, correct Max along the path
 * to the root, and only then repair the colours by rotation. Two sentinels spare special cases:
 * m_root holds the real root as its left child, and m_nil stands for a missing child. A null
 * m_root marks a tree without Init, on which the public operations do nothing.
 */
#include "client/logic/data/SIntervalTree.h"

#include <algorithm>
#include <climits>
#include <new>

#include "client/logic/core/SClientHandles.h"
#include "engine/base/core/SFixedMemPool.h"

namespace
{
constexpr uint8_t RED = 1;
constexpr uint8_t BLACK = 0;
// The sentinels' bounds.
constexpr int32_t SENTINEL_BOUND = -1;
// The maximum of an empty subtree: below every High, so that a subtree of
// intervals whose High is below -1 still reports its true maximum.
constexpr int32_t EMPTY_MAX = INT32_MIN;
} // namespace

SIntervalTree::~SIntervalTree()
{
    SClientForgetHandle(&m_result, "SInterval");
    SClientForgetHandle(this, "SIntervalTree");
}

int32_t SIntervalTree::Init(SFixedMemPool* nodePool)
{
    if (nodePool == nullptr || m_root != nullptr)
    {
        return 0;
    }
    void* rootBlock = nodePool->Alloc();
    if (rootBlock == nullptr)
    {
        return 0;
    }
    void* nilBlock = nodePool->Alloc();
    if (nilBlock == nullptr)
    {
        // The first block goes back, so a failed Init takes nothing from the pool.
        nodePool->Free(rootBlock);
        return 0;
    }
    SInterval bounds{SENTINEL_BOUND, SENTINEL_BOUND};
    m_nil = new (nilBlock) SIntervalNode{BLACK, EMPTY_MAX, bounds, nullptr, nullptr, nullptr};
    // m_nil starts out linked to itself, so reading the links of a missing child still gives a
    // node.
    m_nil->Parent = m_nil->Left = m_nil->Right = m_nil;
    m_root = new (rootBlock) SIntervalNode{BLACK, EMPTY_MAX, bounds, m_nil, m_nil, m_nil};
    m_nodePool = nodePool;
    m_size = 0;
    return 1;
}

void SIntervalTree::Release()
{
    if (m_root == nullptr)
    {
        return;
    }
    // The nodes go before the sentinels: FreeSubtree compares with m_nil to know where a branch
    // ends.
    Clear();
    m_nodePool->Free(m_root);
    m_nodePool->Free(m_nil);
    m_root = nullptr;
    m_nil = nullptr;
    m_nodePool = nullptr;
}

SIntervalNode* SIntervalTree::NewNode(int32_t low, int32_t high)
{
    void* block = m_nodePool->Alloc();
    if (block == nullptr)
    {
        return nullptr;
    }
    // A red node leaves the number of black nodes on each path unchanged, so InsertFixup has only
    // a red parent or a red root to repair.
    return new (block) SIntervalNode{RED, high, SInterval{low, high}, m_nil, m_nil, m_nil};
}

void SIntervalTree::FreeSubtree(SIntervalNode* node)
{
    // The depth of a red-black tree of at most 65,535 nodes stays below 34.
    if (node == m_nil)
    {
        return;
    }
    // Both children are freed first, because the links must be read before the node's block goes
    // back to the pool.
    FreeSubtree(node->Left);
    FreeSubtree(node->Right);
    m_nodePool->Free(node);
}

void SIntervalTree::UpdateMax(SIntervalNode* node) const
{
    // With High 5, a left maximum of 9 and no right child, Max becomes 9; m_nil's INT32_MIN never
    // exceeds a real High.
    node->Max = std::max({node->Interval.High, node->Left->Max, node->Right->Max});
}

// Works from the bottom up, as each Max is built from the children's. It stops at m_root, whose
// own Max is not maintained.
void SIntervalTree::FixMaxUpwards(SIntervalNode* node) const
{
    for (; node != m_root; node = node->Parent)
    {
        UpdateMax(node);
    }
}

// Lifts x's right child y into x's place and makes x its left child; x->Right must be a real node.
// y's old left subtree sorts between the two and so becomes x's right. The turned subtree holds
// the same intervals as before, so no Max above it changes.
void SIntervalTree::RotateLeft(SIntervalNode* x)
{
    SIntervalNode* y = x->Right;
    x->Right = y->Left;
    // m_nil's Parent is left alone, since DeleteFixup may be working on m_nil as x and reads that
    // link.
    if (y->Left != m_nil)
    {
        y->Left->Parent = x;
    }
    y->Parent = x->Parent;
    // The root sentinel holds the real root as its left child, so the real
    // root needs no case of its own.
    if (x == x->Parent->Left)
    {
        x->Parent->Left = y;
    }
    else
    {
        x->Parent->Right = y;
    }
    y->Left = x;
    x->Parent = y;
    // x is now below y: its maximum first.
    UpdateMax(x);
    UpdateMax(y);
}

// The mirror of RotateLeft: x->Left must be a real node, and x ends as its right child.
void SIntervalTree::RotateRight(SIntervalNode* x)
{
    SIntervalNode* y = x->Left;
    x->Left = y->Right;
    if (y->Right != m_nil)
    {
        y->Right->Parent = x;
    }
    y->Parent = x->Parent;
    if (x == x->Parent->Left)
    {
        x->Parent->Left = y;
    }
    else
    {
        x->Parent->Right = y;
    }
    y->Right = x;
    x->Parent = y;
    UpdateMax(x);
    UpdateMax(y);
}

int32_t SIntervalTree::Insert(int32_t low, int32_t high)
{
    // A full tree refuses the interval rather than let its count wrap.
    if (m_root == nullptr || m_size >= MAX_SIZE)
    {
        return 0;
    }
    SIntervalNode* z = NewNode(low, high);
    if (z == nullptr)
    {
        return 0;
    }
    SIntervalNode* y = m_root;
    SIntervalNode* x = m_root->Left;
    while (x != m_nil)
    {
        y = x;
        // An equal Low goes right, so duplicates need no check.
        x = low < x->Interval.Low ? x->Left : x->Right;
    }
    z->Parent = y;
    // An empty tree must use the sentinel's left link without comparing: Low 5 is not below the
    // sentinel's -1 and would go right.
    if (y == m_root || low < y->Interval.Low)
    {
        y->Left = z;
    }
    else
    {
        y->Right = z;
    }
    // Max is corrected before the colours, because a rotation recomputes just two nodes and relies
    // on the Max of their children.
    FixMaxUpwards(y);
    InsertFixup(z);
    ++m_size;
    return 1;
}

// Removes a red node under a red parent. A red parent is never the real root, which is kept black,
// so grand is a real node too; the uncle may be m_nil, which counts as black.
void SIntervalTree::InsertFixup(SIntervalNode* z)
{
    // The root sentinel is black, so the loop ends below it.
    while (z->Parent->Color == RED)
    {
        SIntervalNode* parent = z->Parent;
        SIntervalNode* grand = parent->Parent;
        if (parent == grand->Left)
        {
            SIntervalNode* uncle = grand->Right;
            if (uncle->Color == RED)
            {
                // Recolouring keeps the black count of each path and moves the possible conflict
                // two levels up, to grand.
                parent->Color = BLACK;
                uncle->Color = BLACK;
                grand->Color = RED;
                z = grand;
                continue;
            }
            if (z == parent->Right)
            {
                // An inner child is turned to the outside first, so that one rotation of grand is
                // enough. The turn swaps the roles of child and parent, so parent is read again.
                z = parent;
                RotateLeft(z);
                parent = z->Parent;
            }
            parent->Color = BLACK;
            grand->Color = RED;
            RotateRight(grand);
        }
        else
        {
            SIntervalNode* uncle = grand->Left;
            if (uncle->Color == RED)
            {
                parent->Color = BLACK;
                uncle->Color = BLACK;
                grand->Color = RED;
                z = grand;
                continue;
            }
            if (z == parent->Left)
            {
                z = parent;
                RotateRight(z);
                parent = z->Parent;
            }
            parent->Color = BLACK;
            grand->Color = RED;
            // Inserting Lows 10, 20, 30 gets here with grand 10 and parent 20: 20 turns black and
            // moves up, with 10 and 30 as its red children.
            RotateLeft(grand);
        }
    }
    // The first node of a tree, or a recoloured grand, can leave the real root red.
    m_root->Left->Color = BLACK;
}

SIntervalNode* SIntervalTree::FindNode(SIntervalNode* node, int32_t low, int32_t high) const
{
    // Rotations move nodes with an equal Low to either side, so an equal Low
    // looks into both subtrees. A subtree whose maximum is below `high` cannot
    // hold the interval.
    while (node != m_nil && node->Max >= high)
    {
        if (low < node->Interval.Low)
        {
            node = node->Left;
        }
        else if (low > node->Interval.Low)
        {
            node = node->Right;
        }
        else if (node->Interval.High == high)
        {
            return node;
        }
        else
        {
            // The left side is searched by recursion and the right by the loop. After inserting
            // (10,1), (10,2), (10,3) the root is (10,2), and (10,1) is found on its left.
            if (SIntervalNode* found = FindNode(node->Left, low, high))
            {
                return found;
            }
            node = node->Right;
        }
    }
    return nullptr;
}

int32_t SIntervalTree::Delete(int32_t low, int32_t high)
{
    if (m_root == nullptr)
    {
        return 0;
    }
    SIntervalNode* z = FindNode(m_root->Left, low, high);
    if (z == nullptr)
    {
        return 0;
    }
    // y is the node spliced out of its place: z itself, or z's successor,
    // which then takes z's place.
    SIntervalNode* y = z;
    if (z->Left != m_nil && z->Right != m_nil)
    {
        // The successor is the leftmost node of the right subtree, so it has no left child and is
        // easy to splice out.
        y = z->Right;
        while (y->Left != m_nil)
        {
            y = y->Left;
        }
    }
    SIntervalNode* x = y->Left != m_nil ? y->Left : y->Right;
    // x may be the nil sentinel: its parent guides the colour repair.
    x->Parent = y->Parent;
    if (y == y->Parent->Left)
    {
        y->Parent->Left = x;
    }
    else
    {
        y->Parent->Right = x;
    }
    // Saved before y takes over z's colour: the repair depends on the colour that left y's old
    // place.
    uint8_t removedColor = y->Color;
    if (y != z)
    {
        y->Left = z->Left;
        y->Right = z->Right;
        y->Parent = z->Parent;
        y->Color = z->Color;
        z->Left->Parent = y;
        // When y was z's own right child, z->Right is now x, and this line corrects x's Parent
        // from z to y, even if x is m_nil.
        z->Right->Parent = y;
        if (z == z->Parent->Left)
        {
            z->Parent->Left = y;
        }
        else
        {
            z->Parent->Right = y;
        }
    }
    // The path from x up passes through y's new place.
    FixMaxUpwards(x->Parent);
    // Losing a red node changes no black count; losing a black one leaves the paths through x one
    // short.
    if (removedColor == BLACK)
    {
        DeleteFixup(x);
    }
    // y was relinked rather than its interval copied into z, so z is the block to free in both
    // cases.
    m_nodePool->Free(z);
    --m_size;
    return 1;
}

// Makes up for one black node missing on the paths through x. The shortage moves up until a red
// node can be blackened, a rotation settles it, or it reaches the real root, where it affects all
// paths alike.
void SIntervalTree::DeleteFixup(SIntervalNode* x)
{
    while (x != m_root->Left && x->Color == BLACK)
    {
        SIntervalNode* parent = x->Parent;
        if (x == parent->Left)
        {
            SIntervalNode* w = parent->Right;
            if (w->Color == RED)
            {
                // A red sibling is rotated above parent, which gives x a black sibling for the
                // cases below.
                w->Color = BLACK;
                parent->Color = RED;
                RotateLeft(parent);
                w = parent->Right;
            }
            if (w->Left->Color == BLACK && w->Right->Color == BLACK)
            {
                // Reddening w makes both sides of parent equally short, so parent becomes the new
                // x.
                w->Color = RED;
                x = parent;
                continue;
            }
            if (w->Right->Color == BLACK)
            {
                // The red child of w is moved to the outer side, where the last rotation needs it.
                w->Left->Color = BLACK;
                w->Color = RED;
                RotateRight(w);
                w = parent->Right;
            }
            w->Color = parent->Color;
            parent->Color = BLACK;
            w->Right->Color = BLACK;
            RotateLeft(parent);
            // The shortage is settled, and setting x to the real root ends the loop.
            x = m_root->Left;
        }
        else
        {
            SIntervalNode* w = parent->Left;
            if (w->Color == RED)
            {
                w->Color = BLACK;
                parent->Color = RED;
                RotateRight(parent);
                w = parent->Left;
            }
            if (w->Left->Color == BLACK && w->Right->Color == BLACK)
            {
                w->Color = RED;
                x = parent;
                continue;
            }
            if (w->Left->Color == BLACK)
            {
                w->Right->Color = BLACK;
                w->Color = RED;
                RotateLeft(w);
                w = parent->Left;
            }
            w->Color = parent->Color;
            parent->Color = BLACK;
            w->Left->Color = BLACK;
            RotateRight(parent);
            x = m_root->Left;
        }
    }
    x->Color = BLACK;
}

SInterval* SIntervalTree::Search(int32_t low, int32_t high)
{
    if (m_root == nullptr)
    {
        return nullptr;
    }
    SIntervalNode* node = m_root->Left;
    while (node != m_nil)
    {
        // The query reaches up to high, not including it; a stored interval
        // includes both its ends.
        if (node->Interval.Low < high && node->Interval.High >= low)
        {
            // Search(5, 10) accepts a stored (1, 5), which touches 5, but not (10, 12), as 10 is
            // outside the query.
            m_result = node->Interval;
            return &m_result;
        }
        // With low 8 and a left maximum of 6, nothing on the left reaches the query, so the search
        // goes right.
        node = node->Left->Max < low ? node->Right : node->Left;
    }
    return nullptr;
}

void SIntervalTree::Clear()
{
    if (m_root == nullptr)
    {
        return;
    }
    FreeSubtree(m_root->Left);
    m_root->Left = m_nil;
    // After a Delete, m_nil's Parent may still name a node that has just been freed.
    m_nil->Parent = m_nil;
    m_size = 0;
}
