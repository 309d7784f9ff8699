#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/scene/map/SCollisionDesc.h"
#include "engine/scene/map/SNavCheckResult.h"

/// What one segment query carries down the collision octree: the segment, the query's stamp,
/// the id left out, the flags, and the hits found (in order of finding; the list goes to the
/// caller) with the nearest.
struct SNavLineQuery
{
    /// Flags: stop at the first collider hit; only the nearest hit; compute normals; skip the
    /// collision shapes and the circle boundary's clamp.
    static constexpr uint32_t FIRST_HIT = 1;
    static constexpr uint32_t NEAREST_ONLY = 2;
    static constexpr uint32_t NORMALS = 4;
    static constexpr uint32_t NO_COLLIDERS = 8;

    SVector3 start = SVector3::ZERO;
    SVector3 end = SVector3::ZERO;
    SVector3 delta = SVector3::ZERO;
    SVector3 reciprocal = SVector3::ZERO;
    float length = 0.0f;
    uint32_t stamp = 0;
    int32_t excludedId = -1;
    uint32_t flags = 0;
    SNavCheckResultList hits;
    SNavCheckResult* tail = nullptr;
    SNavCheckResult* nearest = nullptr;
    /// Set once a first-hit query has its hit.
    int32_t finished = 0;

    /// The segment from `from` to `to` with its delta, reciprocals and length.
    void SetSegment(const SVector3& from, const SVector3& to);
    /// Appends a hit (taking it) and keeps the nearest: a later hit replaces it only when
    /// strictly nearer.
    void Append(SNavCheckResult* hit);
};

/// A cell of the navigation's loose collision octree: its children (eight or none), the
/// collision shapes filed here, the count of shapes in its subtree and its parent. It follows
/// the scene octree's placement and split rules; its geometry is passed down by the callers.
/// The shapes belong to the navigation, which serialises every call.
class SNavOctreeNode
{
public:
    explicit SNavOctreeNode(SNavOctreeNode* parent = nullptr);
    /// Frees the children (recursively); the shapes are not touched.
    ~SNavOctreeNode();
    SNavOctreeNode(const SNavOctreeNode&) = delete;
    SNavOctreeNode& operator=(const SNavOctreeNode&) = delete;

    /// Files the shape in the smallest cell from `cell` down whose octant holds its placement
    /// box; 1 when filed.
    static int32_t Insert(SNavOctreeNode* cell, SCollisionNode* node, const SVector3& centre,
                          float halfSize);
    /// Stores the shape in `cell`, splitting a crowded leaf first.
    static void AddCollision(SNavOctreeNode* cell, SCollisionNode* node, const SVector3& centre,
                             float halfSize);
    /// 1 when a shape of the subtree not yet stamped by `stamp` (and not `excludedId`'s)
    /// contains the point; the shapes visited get the stamp.
    static int32_t PointCheck(SNavOctreeNode* cell, const SVector3& centre, float halfSize,
                              const SVector3& point, uint32_t stamp, int32_t excludedId);
    /// Collects the hits of the query's segment in the subtree.
    static void LineCheck(SNavOctreeNode* cell, const SVector3& centre, float halfSize,
                          SNavLineQuery& query);

    /// Whether the point lies in the shape (a cylinder by its horizontal distance only).
    static int32_t CollisionPointCheck(const SCollisionDesc& shape, const SVector3& point);
    /// The quick test whether the segment may meet the shape.
    static int32_t CollisionLineCheck(const SVector3& start, const SVector3& delta,
                                      const SVector3& inverseDelta, const SCollisionDesc& shape,
                                      const SVector3& end);
    /// 1 with the point where the segment meets the shape, its distance from the start and,
    /// when `normal` is given, the normal there.
    static int32_t LineCheckCollision(const SVector3& start, const SVector3& end,
                                      float maximumDistance, const SCollisionDesc& shape,
                                      SVector3* point, float* distance, SVector3* normal);

    /// Takes the shape out of this cell's list and counts it out of the cell and its parents;
    /// 0 when the cell does not hold it.
    int32_t RemoveCollision(SCollisionNode* node);

    const std::vector<SCollisionNode*>& GetNodes() const { return m_nodes; }
    /// Child `index` (0 to 7), or null for a leaf.
    SNavOctreeNode* GetChild(uint32_t index) const
    {
        return m_children ? &m_children[index & 7] : nullptr;
    }
    /// The shapes of the whole subtree.
    uint32_t GetCount() const { return m_count; }
    SNavOctreeNode* GetParent() const { return m_parent; }

private:
    void CountUp(int32_t delta);
    void Split(const SVector3& centre, float halfSize);
    void LineCheckNodes(SNavLineQuery& query);

    std::vector<SCollisionNode*> m_nodes;
    std::unique_ptr<SNavOctreeNode[]> m_children;
    uint32_t m_count = 0;
    SNavOctreeNode* m_parent = nullptr;
};
