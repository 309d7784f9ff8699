/*
 * Files scene nodes in a tree of cubes by their world boxes and finds those a segment hits. Insert
 * walks down to a cell and AddNode stores the node there, splitting a full leaf first; Pick walks
 * the same cubes and gathers hits through PickNodes. Cells do not store their centre or size, so
 * callers must pass the values the nodes were filed with. A cell counts the nodes of its whole
 * subtree and Pick skips a subtree whose count is 0, so a change to a node list must be matched in
 * the counts.
 */
#include "engine/scene/octree/SOctreeCell.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreePlacement.h"
#include "engine/scene/octree/SOctreeSceneManager.h"

namespace
{
float Distance(const SVector3& a, const SVector3& b)
{
    const SVector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
} // namespace

void SOctreePickQuery::SetSegment(const SVector3& from, const SVector3& to)
{
    start = from;
    end = to;
    delta = to - from;
    reciprocal = SOctreePlacement::Reciprocal(delta);
}

SOctreeCell::SOctreeCell(SOctreeCell* parent) : m_parent(parent)
{
}

SOctreeCell::~SOctreeCell() = default;

SVector3 SOctreeCell::ChildCentre(const SVector3& centre, float halfSize, uint32_t index)
{
    return SOctreePlacement::ChildCentre(centre, halfSize, index);
}

void SOctreeCell::Insert(SOctreeCell* cell, SSceneNode* node, const SVector3& centre,
                         float halfSize, IOctreeSceneManager* manager)
{
    if (cell == nullptr || node == nullptr)
        return;
    const SBox box = node->GetWorldBox();
    SVector3 c = centre;
    float half = halfSize;
    for (;;)
    {
        const int32_t child = SOctreePlacement::ChildIndex(box, c);
        // A negative index means that no single octant holds the box, so the node stays here even
        // when the cell has children.
        if (child < 0 || !cell->m_children)
        {
            AddNode(cell, node, c, half, manager);
            return;
        }
        const uint32_t index = static_cast<uint32_t>(child);
        // ChildCentre takes the parent's half-size, so this must come before the halving.
        c = ChildCentre(c, half, index);
        half *= 0.5f;
        cell = &cell->m_children[index];
    }
}

void SOctreeCell::AddNode(SOctreeCell* cell, SSceneNode* node, const SVector3& centre,
                          float halfSize, IOctreeSceneManager* manager)
{
    if (SOctreePlacement::ShouldSplit(cell->m_nodes.size(), cell->m_children != nullptr, halfSize))
    {
        // Once split, the cell has children, so the Insert below either moves the node into one of
        // them or stores it here without splitting this cell again.
        cell->Split(centre, halfSize, manager);
        Insert(cell, node, centre, halfSize, manager);
        return;
    }
    cell->m_nodes.push_back(node);
    cell->CountUp(1);
    node->SetPlacement(manager, cell);
}

void SOctreeCell::Split(const SVector3& centre, float halfSize, IOctreeSceneManager* manager)
{
    m_children.reset(new SOctreeCell[8]);
    // The array is built with the default constructor, which leaves the parent null; without this,
    // CountUp in a child would stop before reaching this cell.
    for (uint32_t i = 0; i < 8; ++i)
        m_children[i].m_parent = this;
    std::vector<SSceneNode*> moved;
    moved.swap(m_nodes);
    // The nodes are counted out here because Insert counts each one in again. Splitting a cell of
    // 5 under a parent counting 12 takes the parent to 7 and back to 12.
    CountUp(-static_cast<int32_t>(moved.size()));
    for (SSceneNode* node : moved)
        node->SetPlacement(nullptr, nullptr);
    for (SSceneNode* node : moved)
        Insert(this, node, centre, halfSize, manager);
}

void SOctreeCell::RemoveAll(SOctreeCell* cell, SOctreeSceneManager* manager)
{
    if (cell == nullptr)
        return;
    // RemoveSceneNode takes the node out of this list; an entry without a cell is erased here.
    size_t i = 0;
    while (i < cell->m_nodes.size())
    {
        SSceneNode* node = cell->m_nodes[i];
        const size_t before = cell->m_nodes.size();
        if (node != nullptr && node->GetOctreeCell() != nullptr && manager != nullptr)
            manager->RemoveSceneNode(node);
        // The index stays at 0, since a removal brings the next entry to the front. CountUp runs
        // here only for an entry still in place; RemoveNode does its own counting.
        if (cell->m_nodes.size() == before && i < cell->m_nodes.size() && cell->m_nodes[i] == node)
        {
            cell->m_nodes.erase(cell->m_nodes.begin() + static_cast<std::ptrdiff_t>(i));
            cell->CountUp(-1);
        }
    }
    if (cell->m_children)
        for (uint32_t c = 0; c < 8; ++c)
            RemoveAll(&cell->m_children[c], manager);
}

int32_t SOctreeCell::SegmentMeetsBox(const SOctreePickQuery& query, const SVector3& minimum,
                                     const SVector3& maximum)
{
    return SOctreePlacement::SegmentMeetsBox(query.start, query.delta, query.reciprocal, minimum,
                                             maximum);
}

void SOctreeCell::Pick(SOctreeCell* cell, const SVector3& centre, float halfSize,
                       SOctreePickQuery& query)
{
    if (cell == nullptr || cell->m_count == 0 || query.finished != 0)
        return;
    const SVector3 h{halfSize, halfSize, halfSize};
    if (SegmentMeetsBox(query, centre - h, centre + h) == 0)
        return;
    if ((query.flags & SOctreePickQuery::FIRST_HIT_ONLY) != 0 && query.nearest != nullptr)
        return;
    cell->PickNodes(query);
    if (query.finished != 0 || !cell->m_children)
        return;
    for (uint32_t i = 0; i < 8 && query.finished == 0; ++i)
        Pick(&cell->m_children[i], ChildCentre(centre, halfSize, i), halfSize * 0.5f, query);
}

void SOctreeCell::PickNodes(SOctreePickQuery& query)
{
    for (SSceneNode* node : m_nodes)
    {
        // The caller must give each pick a fresh stamp, or nodes stamped by an earlier pick are
        // passed over. A node refused by its flags is not stamped.
        if (node == nullptr || node->GetPickStamp() == query.stamp ||
            node->AcceptCheckFlags(query.flags) == 0)
            continue;
        node->SetPickStamp(query.stamp);
        if (node == query.excluded)
            continue;
        const SBox box = node->GetWorldBox();
        // A box that is neither empty nor finite skips the segment test and goes straight to
        // LineCheck.
        if (box.state == SBox::EMPTY ||
            (box.state == SBox::FINITE && SegmentMeetsBox(query, box.minimum, box.maximum) == 0))
            continue;
        SCheckResult found;
        if (node->LineCheck(query.start, query.end, &found) == 0)
            continue;
        SCheckResult* hit = new SCheckResult;
        hit->node = node;
        hit->point = found.point;
        hit->distance = Distance(found.point, query.start);
        // Hits found at distances 8, 3 and 5 are linked as 5, 3, 8 from `head`, with `nearest`
        // pointing at the 3. `nearest` is an entry of that list and must not be freed on its own.
        hit->next = query.head;
        if (query.head != nullptr)
            query.head->prev = hit;
        query.head = hit;
        if (query.nearest == nullptr || hit->distance < query.nearest->distance)
            query.nearest = hit;
        if ((query.flags & SOctreePickQuery::FIRST_HIT_ONLY) != 0)
        {
            query.finished = 1;
            return;
        }
    }
}

int32_t SOctreeCell::RemoveNode(SSceneNode* node)
{
    auto found = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (found == m_nodes.end())
        return 0;
    // Only the list and the counts change: the node keeps its placement, and children left empty
    // are not merged.
    m_nodes.erase(found);
    CountUp(-1);
    return 1;
}

void SOctreeCell::Clear()
{
    m_nodes.clear();
    m_children.reset();
    // The parents' counts are left as they are, as is the placement held by each node.
    m_count = 0;
}

void SOctreeCell::CountUp(int32_t delta)
{
    for (SOctreeCell* cell = this; cell != nullptr; cell = cell->m_parent)
        cell->m_count = static_cast<uint32_t>(static_cast<int32_t>(cell->m_count) + delta);
}
