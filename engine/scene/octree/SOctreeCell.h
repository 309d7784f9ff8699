#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/octree/SOctreePlacement.h"

class IOctreeSceneManager;
class SOctreeSceneManager;
class SSceneNode;
struct SCheckResult;

/// What one segment pick carries down the octree: the hits found so far (most recent first,
/// owned by the caller once the pick returns), the node left out, the nearest hit, the check
/// flags, the segment and the pick's stamp.
struct SOctreePickQuery
{
    /// Check flag: the pick ends with the first hit.
    static constexpr uint32_t FIRST_HIT_ONLY = 0x100;

    SCheckResult* head = nullptr;
    SSceneNode* excluded = nullptr;
    SCheckResult* nearest = nullptr;
    uint32_t flags = 0;
    SVector3 start = SVector3::ZERO;
    SVector3 delta = SVector3::ZERO;
    SVector3 end = SVector3::ZERO;
    SVector3 reciprocal = SVector3::ZERO;
    /// The scene's pick counter for this pick: a node is tested once per stamp.
    uint32_t stamp = 0;
    /// Set once a first-hit-only pick has its hit.
    int32_t finished = 0;

    /// The segment from `from` to `to` with its delta and reciprocals.
    void SetSegment(const SVector3& from, const SVector3& to);
};

/// A cell of the loose octree a scene files its nodes in. A node lives in the smallest cell
/// that wholly holds its world box; a crowded leaf splits into eight children. The cell's
/// geometry (a centre and a half-size) is passed down by the callers. Child `i` lies on the
/// +x side with bit 4 of i, +y with bit 2 and +z with bit 1. Render thread only.
class SOctreeCell
{
public:
    /// The scene's root cell.
    static constexpr float ROOT_HALF_SIZE = SOctreePlacement::ROOT_HALF_SIZE;
    static constexpr float ROOT_CENTRE_Y = SOctreePlacement::ROOT_CENTRE_Y;
    /// A leaf holding this many nodes splits when the next one comes...
    static constexpr size_t SPLIT_COUNT = SOctreePlacement::SPLIT_COUNT;
    /// ...unless half its half-size is this small.
    static constexpr float MIN_SPLIT_HALF_SIZE = SOctreePlacement::MIN_SPLIT_HALF_SIZE;

    explicit SOctreeCell(SOctreeCell* parent = nullptr);
    /// Frees the children (recursively) and the node list; the nodes are not touched.
    ~SOctreeCell();
    SOctreeCell(const SOctreeCell&) = delete;
    SOctreeCell& operator=(const SOctreeCell&) = delete;

    /// The root's centre.
    static SVector3 RootCentre() { return SVector3{0.0f, ROOT_CENTRE_Y, 0.0f}; }
    /// The centre and half-size of child `index` of a cell.
    static SVector3 ChildCentre(const SVector3& centre, float halfSize, uint32_t index);

    /// Files the node in the smallest cell from `cell` down whose octant holds its world box.
    static void Insert(SOctreeCell* cell, SSceneNode* node, const SVector3& centre, float halfSize,
                       IOctreeSceneManager* manager);
    /// Stores the node in `cell`, splitting a crowded leaf first.
    static void AddNode(SOctreeCell* cell, SSceneNode* node, const SVector3& centre, float halfSize,
                        IOctreeSceneManager* manager);
    /// Removes every node of the subtree through the scene.
    static void RemoveAll(SOctreeCell* cell, SOctreeSceneManager* manager);
    /// Collects the hits of the query's segment in the subtree.
    static void Pick(SOctreeCell* cell, const SVector3& centre, float halfSize,
                     SOctreePickQuery& query);
    /// 1 when the segment start + t * delta, t in [0, 1], meets the box (a zero delta on an
    /// axis needs the start inside that slab, faces included).
    static int32_t SegmentMeetsBox(const SOctreePickQuery& query, const SVector3& minimum,
                                   const SVector3& maximum);

    /// Takes the node out of this cell's list (the others keep their order) and counts it out
    /// of the cell and its parents; 0 when the cell does not hold it.
    int32_t RemoveNode(SSceneNode* node);
    /// Empties the record: no nodes, no children, count 0.
    void Clear();

    const std::vector<SSceneNode*>& GetNodes() const { return m_nodes; }
    /// Child `index` (0 to 7), or null for a leaf.
    SOctreeCell* GetChild(uint32_t index) const
    {
        return m_children ? &m_children[index & 7] : nullptr;
    }
    int32_t HasChildren() const { return m_children ? 1 : 0; }
    /// The nodes of the whole subtree.
    uint32_t GetCount() const { return m_count; }
    SOctreeCell* GetParent() const { return m_parent; }

private:
    // Adds `delta` to the count of this cell and of every parent.
    void CountUp(int32_t delta);
    void Split(const SVector3& centre, float halfSize, IOctreeSceneManager* manager);
    // Tests the cell's own nodes against the query.
    void PickNodes(SOctreePickQuery& query);

    std::vector<SSceneNode*> m_nodes;
    std::unique_ptr<SOctreeCell[]> m_children;
    uint32_t m_count = 0;
    SOctreeCell* m_parent = nullptr;
};
