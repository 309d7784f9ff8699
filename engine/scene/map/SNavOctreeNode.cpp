/*
 * Keeps collision shapes in an octree and answers two queries over it: whether a point lies in
 * some shape, and where a segment hits shapes. Cells do not store their centre or half size, so
 * callers pass those of the starting cell and each step down derives the child's. Insertion sinks
 * a shape as deep as existing children allow, and a split feeds a cell's shapes back through
 * insertion. A segment query prunes cells, filters shapes with a cheap test, then computes exact
 * hits and appends them to the query. Queries mark shapes with their stamp, so each query needs a
 * fresh stamp value.
 */
#include "engine/scene/map/SNavOctreeNode.h"

#include <cmath>
#include <utility>

#include "engine/scene/octree/SOctreePlacement.h"

namespace
{
// How far a sphere's quick test looks along the segment direction.
constexpr float SPHERE_REACH = 1000000.0f;
// How far before a cylinder's wall (or past it, leaving) a crossing segment stops.
constexpr float CYLINDER_MARGIN = 5.0f;
// The half extent standing for an infinite box.
constexpr float INFINITE_HALF_EXTENT = 1.0e30f;

// Height (y) is left out, which makes the cylinder tests that use this length treat a cylinder as
// endless upwards and downwards.
float NavHorizontalLength(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

// The roots t1 <= t2 (horizontal length units along the unit horizontal direction) where the
// horizontal line from `start` crosses the circle; 0 when it misses.
int32_t NavCircleRoots(const SVector3& start, float dirX, float dirZ, const SVector3& centre,
                       float radius, float* t1, float* t2)
{
    const float fx = start.x - centre.x;
    const float fz = start.z - centre.z;
    // With a unit direction the crossing solves t*t + 2*b*t + c = 0, so the roots are -b -/+
    // sqrt(b*b - c). A direction that is not unit length would give wrong roots.
    const float b = fx * dirX + fz * dirZ;
    const float c = fx * fx + fz * fz - radius * radius;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    *t1 = -b - root;
    *t2 = -b + root;
    return 1;
}

// The distance along the unit ray at which it enters the box (0 from inside); 0 when it
// misses.
int32_t NavRayEntersBox(const SVector3& start, const SVector3& direction, const SBox& box,
                        float* distance)
{
    if (box.state == SBox::EMPTY)
        return 0;
    if (box.state == SBox::INFINITE)
    {
        *distance = 0.0f;
        return 1;
    }
    // Starting at 0 rather than at minus infinity makes a start inside the box give distance 0,
    // and makes a box wholly behind the start fail, since its leaving distance is negative.
    float low = 0.0f;
    float high = INFINITE_HALF_EXTENT;
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to this pair of faces never crosses them: it must already lie between
        // them, and dividing by zero is avoided.
        if (d[axis] == 0.0f)
        {
            if (s[axis] < lo[axis] || s[axis] > hi[axis])
                return 0;
            continue;
        }
        float enter = (lo[axis] - s[axis]) / d[axis];
        float leave = (hi[axis] - s[axis]) / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        // The ray is inside the box only while it is between all three pairs of faces, so the
        // latest entry and the earliest exit are kept. Entries at 10 and 4 with exits at 20 and 7
        // give low 10 and high 7: a miss.
        low = std::fmax(low, enter);
        high = std::fmin(high, leave);
        if (low > high)
            return 0;
    }
    *distance = low;
    return 1;
}

// The near and far distances along the unit ray where it meets the sphere; 0 when it misses.
int32_t NavRaySphere(const SVector3& start, const SVector3& direction, const SVector3& centre,
                     float radius, float* nearHit, float* farHit)
{
    // This vector runs from the start to the centre, so b is positive for a sphere ahead. A start
    // inside gives a negative near and a positive far distance; a sphere wholly behind gives two
    // negative ones.
    const SVector3 oc = centre - start;
    const float b = oc.Dot(direction);
    const float c = oc.LengthSquared() - radius * radius;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    *nearHit = b - root;
    *farHit = b + root;
    return 1;
}

// Finds where a segment stops at a cylinder, working in the horizontal plane and scaling back to
// the full segment. For a start at x = -100, an end at x = 100 and radius 20 around 0, the roots
// are 80 and 120; the margin of 5 gives t = 75, so the point is x = -25. A segment without
// horizontal length is no hit.
int32_t CylinderHit(const SVector3& start, const SVector3& end, const SCollisionDesc& shape,
                    SVector3* point, float* distance, SVector3* normal)
{
    const SVector3 delta = end - start;
    const float length = NavHorizontalLength(delta.x, delta.z);
    if (!(length > 0.0f))
        return 0;
    const SVector3 axis = shape.CylinderBase();
    const float radius = shape.CylinderRadius();
    const float radiusSquared = radius * radius;
    const float startSquared =
        (start.x - axis.x) * (start.x - axis.x) + (start.z - axis.z) * (start.z - axis.z);
    const float endSquared =
        (end.x - axis.x) * (end.x - axis.x) + (end.z - axis.z) * (end.z - axis.z);
    // With both ends inside, no wall is crossed: the hit is the start itself, and the normal
    // points back against the movement.
    if (startSquared <= radiusSquared && endSquared <= radiusSquared)
    {
        *point = start;
        *distance = 0.0f;
        if (normal != nullptr)
            *normal = (start - end).Normalised();
        return 1;
    }
    float r1 = 0.0f;
    float r2 = 0.0f;
    if (NavCircleRoots(start, delta.x / length, delta.z / length, axis, radius, &r1, &r2) == 0)
        return 0;
    // The entry wall is tried first, stopping short of it but not before the start. If only the
    // exit wall lies on the segment, the start is inside, and the stop is moved past the wall but
    // not beyond the end.
    float t = 0.0f;
    if (r1 >= 0.0f && r1 <= length)
        t = std::fmax(r1 - CYLINDER_MARGIN, 0.0f);
    else if (r2 >= 0.0f && r2 <= length)
        t = std::fmin(r2 + CYLINDER_MARGIN, length);
    else
        return 0;
    // t is a horizontal length; as a fraction it also applies to the height, and the reported
    // distance is measured along the full 3D segment.
    const float fraction = t / length;
    *point = start + delta * fraction;
    *distance = fraction * delta.Length();
    if (normal != nullptr)
        *normal = SVector3{point->x - axis.x, 0.0f, point->z - axis.z}.Normalised();
    return 1;
}
} // namespace

// Derives everything the cell and shape tests read from the two ends, so it must run before
// LineCheck. It leaves the hits, stamp and flags alone.
void SNavLineQuery::SetSegment(const SVector3& from, const SVector3& to)
{
    start = from;
    end = to;
    delta = to - from;
    reciprocal = SOctreePlacement::Reciprocal(delta);
    length = delta.Length();
}

// Adds a hit at the tail and hands its ownership to the list, whose deleter frees it with delete.
// The hit must therefore come from new and belong to no other list. Hits stay in the order found,
// not by distance.
void SNavLineQuery::Append(SNavCheckResult* hit)
{
    if (hit == nullptr)
        return;
    hit->next = nullptr;
    hit->prev = tail;
    if (tail != nullptr)
        tail->next = hit;
    else
        hits.reset(hit);
    tail = hit;
    // The strict comparison keeps the earlier hit when two distances are equal.
    if (nearest == nullptr || hit->distance < nearest->distance)
        nearest = hit;
}

SNavOctreeNode::SNavOctreeNode(SNavOctreeNode* parent) : m_parent(parent)
{
}

SNavOctreeNode::~SNavOctreeNode() = default;

// Walks down from the given cell, whose true centre and half size must be passed. Returns 0 only
// for a null cell or shape.
int32_t SNavOctreeNode::Insert(SNavOctreeNode* cell, SCollisionNode* node, const SVector3& centre,
                               float halfSize)
{
    if (cell == nullptr || node == nullptr)
        return 0;
    const SBox box = node->desc.PlacementBox();
    SVector3 c = centre;
    float half = halfSize;
    for (;;)
    {
        // A negative index keeps the shape in this cell; so does a cell that has no children yet.
        const int32_t child = SOctreePlacement::ChildIndex(box, c);
        if (child < 0 || !cell->m_children)
        {
            AddCollision(cell, node, c, half);
            return 1;
        }
        const uint32_t index = static_cast<uint32_t>(child);
        c = SOctreePlacement::ChildCentre(c, half, index);
        half *= 0.5f;
        cell = &cell->m_children[index];
    }
}

void SNavOctreeNode::AddCollision(SNavOctreeNode* cell, SCollisionNode* node,
                                  const SVector3& centre, float halfSize)
{
    // After a split the shape goes through Insert again, since a new child may now take it. If it
    // stays in this cell, AddCollision runs here once more, so ShouldSplit must refuse a cell that
    // already has children or the recursion would not end.
    if (SOctreePlacement::ShouldSplit(cell->m_nodes.size(), cell->m_children != nullptr, halfSize))
    {
        cell->Split(centre, halfSize);
        Insert(cell, node, centre, halfSize);
        return;
    }
    cell->m_nodes.push_back(node);
    // The count covers the whole subtree, so the cells above are raised too; queries skip a branch
    // whose count is 0.
    cell->CountUp(1);
    node->cell = cell;
}

void SNavOctreeNode::Split(const SVector3& centre, float halfSize)
{
    // The children must exist before the shapes are inserted again, otherwise Insert would put
    // them all back here.
    m_children.reset(new SNavOctreeNode[8]);
    for (uint32_t i = 0; i < 8; ++i)
        m_children[i].m_parent = this;
    std::vector<SCollisionNode*> moved;
    // The list is emptied first because Insert may push shapes back into it while the loop runs.
    moved.swap(m_nodes);
    // Each insertion counts its shape again. With 10 shapes the count here and above drops by 10
    // and then climbs back by 10; without this they would be counted twice.
    CountUp(-static_cast<int32_t>(moved.size()));
    for (SCollisionNode* node : moved)
        node->cell = nullptr;
    for (SCollisionNode* node : moved)
        Insert(this, node, centre, halfSize);
}

// Looks only in this cell's own list, so it must be called on the cell the shape's `cell` link
// names; otherwise it returns 0. The shape is not freed, and emptied children are not merged.
int32_t SNavOctreeNode::RemoveCollision(SCollisionNode* node)
{
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
    {
        if (*it != node)
            continue;
        m_nodes.erase(it);
        CountUp(-1);
        node->cell = nullptr;
        return 1;
    }
    return 0;
}

void SNavOctreeNode::CountUp(int32_t delta)
{
    for (SNavOctreeNode* cell = this; cell != nullptr; cell = cell->m_parent)
        cell->m_count = static_cast<uint32_t>(static_cast<int32_t>(cell->m_count) + delta);
}

// Stops at the first shape holding the point. The cell's faces count as inside, so a point on a
// shared face is looked up in both neighbours.
int32_t SNavOctreeNode::PointCheck(SNavOctreeNode* cell, const SVector3& centre, float halfSize,
                                   const SVector3& point, uint32_t stamp, int32_t excludedId)
{
    if (cell == nullptr || cell->m_count == 0)
        return 0;
    if (point.x < centre.x - halfSize || point.x > centre.x + halfSize ||
        point.y < centre.y - halfSize || point.y > centre.y + halfSize ||
        point.z < centre.z - halfSize || point.z > centre.z + halfSize)
        return 0;
    for (SCollisionNode* node : cell->m_nodes)
    {
        if (node->stamp == stamp)
            continue;
        // Marked before the owner test, so an excluded shape is passed over just as quickly if met
        // again under this stamp.
        node->stamp = stamp;
        if (node->ownerId == excludedId)
            continue;
        if (CollisionPointCheck(node->desc, point) != 0)
            return 1;
    }
    if (!cell->m_children)
        return 0;
    for (uint32_t i = 0; i < 8; ++i)
        if (PointCheck(&cell->m_children[i], SOctreePlacement::ChildCentre(centre, halfSize, i),
                       halfSize * 0.5f, point, stamp, excludedId) != 0)
            return 1;
    return 0;
}

// Visits a cell's own shapes before its children, and the children in index order rather than by
// distance. The first hit found is therefore not necessarily the nearest; `nearest` in the query
// tracks that.
void SNavOctreeNode::LineCheck(SNavOctreeNode* cell, const SVector3& centre, float halfSize,
                               SNavLineQuery& query)
{
    if (cell == nullptr || cell->m_count == 0 || query.finished != 0)
        return;
    const SVector3 h{halfSize, halfSize, halfSize};
    if (SOctreePlacement::SegmentMeetsBox(query.start, query.delta, query.reciprocal, centre - h,
                                          centre + h) == 0)
        return;
    cell->LineCheckNodes(query);
    if (query.finished != 0 || !cell->m_children)
        return;
    for (uint32_t i = 0; i < 8 && query.finished == 0; ++i)
        LineCheck(&cell->m_children[i], SOctreePlacement::ChildCentre(centre, halfSize, i),
                  halfSize * 0.5f, query);
}

void SNavOctreeNode::LineCheckNodes(SNavLineQuery& query)
{
    for (SCollisionNode* node : m_nodes)
    {
        if (node->stamp == query.stamp)
            continue;
        node->stamp = query.stamp;
        if (node->ownerId == query.excludedId)
            continue;
        // This quick test only filters: it may pass a shape the segment does not reach, and
        // LineCheckCollision below has the final word.
        if (CollisionLineCheck(query.start, query.delta, query.reciprocal, node->desc, query.end) ==
            0)
            continue;
        SVector3 point = SVector3::ZERO;
        SVector3 normal = SVector3::ZERO;
        float distance = 0.0f;
        const bool normals = (query.flags & SNavLineQuery::NORMALS) != 0;
        if (LineCheckCollision(query.start, query.end, query.length, node->desc, &point, &distance,
                               normals ? &normal : nullptr) == 0)
            continue;
        SNavCheckResult* hit = new SNavCheckResult;
        hit->node = node;
        hit->ownerId = node->ownerId;
        hit->point = point;
        hit->normal = normal;
        hit->distance = distance;
        query.Append(hit);
        // Setting `finished` also stops the callers up the recursion, which test it before each
        // further cell.
        if ((query.flags & SNavLineQuery::FIRST_HIT) != 0)
        {
            query.finished = 1;
            return;
        }
    }
}

int32_t SNavOctreeNode::CollisionPointCheck(const SCollisionDesc& shape, const SVector3& point)
{
    switch (shape.kind)
    {
    case SCollisionDesc::KIND_CYLINDER:
    {
        const SVector3 axis = shape.CylinderBase();
        return NavHorizontalLength(point.x - axis.x, point.z - axis.z) <= shape.CylinderRadius()
                   ? 1
                   : 0;
    }
    case SCollisionDesc::KIND_SPHERE:
        return (point - shape.sphereCentre).Length() <= shape.sphereRadius ? 1 : 0;
    case SCollisionDesc::KIND_BOX:
        if (shape.box.state == SBox::INFINITE)
            return 1;
        if (shape.box.state == SBox::EMPTY)
            return 0;
        return point.x >= shape.box.minimum.x && point.x <= shape.box.maximum.x &&
                       point.y >= shape.box.minimum.y && point.y <= shape.box.maximum.y &&
                       point.z >= shape.box.minimum.z && point.z <= shape.box.maximum.z
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

int32_t SNavOctreeNode::CollisionLineCheck(const SVector3& start, const SVector3& delta,
                                           const SVector3& inverseDelta,
                                           const SCollisionDesc& shape, const SVector3& end)
{
    switch (shape.kind)
    {
    case SCollisionDesc::KIND_CYLINDER:
    {
        // The segment's nearest horizontal approach to the axis decides: a segment that
        // passes through the cylinder has both ends outside it.
        const SVector3 axis = shape.CylinderBase();
        const float dx = end.x - start.x;
        const float dz = end.z - start.z;
        const float lengthSquared = dx * dx + dz * dz;
        // The parameter is clamped to the segment, so an end counts when the axis lies beyond it.
        // From x = -10 to 10 with the axis at 0 it is 200 / 400 = 0.5. Without horizontal length
        // it stays 0 and the start alone is tested.
        float u = 0.0f;
        if (lengthSquared > 0.0f)
            u = std::fmin(
                std::fmax(-((start.x - axis.x) * dx + (start.z - axis.z) * dz) / lengthSquared,
                          0.0f),
                1.0f);
        return NavHorizontalLength(start.x + u * dx - axis.x, start.z + u * dz - axis.z) <=
                       shape.CylinderRadius()
                   ? 1
                   : 0;
    }
    case SCollisionDesc::KIND_SPHERE:
    {
        const float length = delta.Length();
        // For a segment too short to have a direction, the zero vector reduces the sphere test to
        // whether the start lies inside.
        const SVector3 direction = length < 1e-8f ? SVector3::ZERO : delta * (1.0f / length);
        float nearHit = 0.0f;
        float farHit = 0.0f;
        if (NavRaySphere(start, direction, shape.sphereCentre, shape.sphereRadius, &nearHit,
                         &farHit) == 0)
            return 0;
        // Rejects a sphere wholly behind the start. The segment's own length is not applied here
        // but in LineCheckCollision.
        return farHit >= 0.0f && nearHit <= SPHERE_REACH ? 1 : 0;
    }
    case SCollisionDesc::KIND_BOX:
    {
        if (shape.box.state == SBox::INFINITE)
            return 1;
        SVector3 minimum = shape.box.minimum;
        SVector3 maximum = shape.box.maximum;
        // An empty box is tested as its midpoint; should that pass, NavRayEntersBox still turns it
        // down for the exact hit.
        if (shape.box.state == SBox::EMPTY)
        {
            minimum = (shape.box.minimum + shape.box.maximum) * 0.5f;
            maximum = minimum;
        }
        return SOctreePlacement::SegmentMeetsBox(start, delta, inverseDelta, minimum, maximum);
    }
    default:
        return 0;
    }
}

// Computes the exact hit for a shape, writing the outputs only on success. `maximumDistance`
// limits boxes and spheres; a cylinder is limited by the segment's own ends. `normal` may be null.
int32_t SNavOctreeNode::LineCheckCollision(const SVector3& start, const SVector3& end,
                                           float maximumDistance, const SCollisionDesc& shape,
                                           SVector3* point, float* distance, SVector3* normal)
{
    if (shape.kind == SCollisionDesc::KIND_CYLINDER)
        return CylinderHit(start, end, shape, point, distance, normal);
    const SVector3 delta = end - start;
    const float length = delta.Length();
    if (!(length > 0.0f))
        return 0;
    const SVector3 direction = delta * (1.0f / length);
    float d = 0.0f;
    if (shape.kind == SCollisionDesc::KIND_BOX)
    {
        const SVector3 centre = (shape.box.minimum + shape.box.maximum) * 0.5f;
        // A finite box whose centre is not ahead of the start is no hit, even from inside it. An
        // infinite box has no meaningful centre and is hit at distance 0.
        if (shape.box.state == SBox::FINITE && (centre - start).Dot(direction) <= 0.0f)
            return 0;
        if (NavRayEntersBox(start, direction, shape.box, &d) == 0 || d > maximumDistance)
            return 0;
        *point = start + direction * d;
        *distance = d;
        // The normal is the reversed direction of travel, not that of the face entered.
        if (normal != nullptr)
            *normal = -direction;
        return 1;
    }
    if (shape.kind != SCollisionDesc::KIND_SPHERE)
        return 0;
    if ((shape.sphereCentre - start).Dot(direction) <= 0.0f)
        return 0;
    float farHit = 0.0f;
    if (NavRaySphere(start, direction, shape.sphereCentre, shape.sphereRadius, &d, &farHit) == 0)
        return 0;
    // A start inside the sphere has its entry behind it, so the exit is used. With radius 5 and
    // the centre 3 ahead, the distances are -2 and 8, and the hit is at 8.
    if (d < 0.0f)
        d = farHit;
    if (d < 0.0f || d > maximumDistance)
        return 0;
    *point = start + direction * d;
    *distance = d;
    if (normal != nullptr)
        *normal = (*point - shape.sphereCentre).Normalised();
    return 1;
}
