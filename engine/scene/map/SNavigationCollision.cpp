/*
 * Registers collision shapes and answers point and segment queries against them, the ground plane
 * and the map's boundary. m_collisions owns the shapes while the octree only points at them, so a
 * shape has to leave its cell before it is freed. CheckVertical gathers the octree's hits first
 * and then appends the one from CheckGround. Public operations call one another with m_lock held,
 * which is why that lock is recursive.
 */
#include <cmath>

#include "engine/scene/map/SNavOctreeNode.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/octree/SOctreePlacement.h"

namespace
{
// Shorter segments are not checked when the pre-check is asked for.
constexpr float MIN_SEGMENT_SQUARED = 0.1f;

float GroundHorizontalDistance(const SVector3& a, const SVector3& b)
{
    // Height is ignored, so a circular boundary acts as an upright cylinder.
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The parameter (along the unit 3-D direction) where the segment's horizontal track crosses
// the circle: the nearer root within [0, length], else the farther one; 0 when neither lies
// there.
int32_t GroundCircleCrossing(const SVector3& start, const SVector3& direction, float length,
                             const SVector3& centre, float radius, float* t)
{
    const float a = direction.x * direction.x + direction.z * direction.z;
    // A vertical segment has no horizontal track and so cannot cross the circle; this also keeps
    // the divisions below from dividing by zero.
    if (!(a > 0.0f))
        return 0;
    const float fx = start.x - centre.x;
    const float fz = start.z - centre.z;
    const float b = fx * direction.x + fz * direction.z;
    const float c = fx * fx + fz * fz - radius * radius;
    // Solves a*t^2 + 2*b*t + c = 0, where halving the middle term removes the usual factors 4 and
    // 2. Starting at the centre with direction (0.6, -0.8, 0) and radius 6, a is 0.36, b is 0 and
    // c is -36; the root is 3.6, so t is -10 or 10, and 10 is taken if the segment is that long.
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    const float t1 = (-b - root) / a;
    const float t2 = (-b + root) / a;
    if (t1 >= 0.0f && t1 <= length)
        *t = t1;
    else if (t2 >= 0.0f && t2 <= length)
        *t = t2;
    else
        return 0;
    return 1;
}

SVector3 GroundNormalTowards(const SVector3& point, const SVector3& centre)
{
    // Points horizontally inwards, from the boundary back to the centre.
    return SVector3{centre.x - point.x, 0.0f, centre.z - point.z}.Normalised();
}
} // namespace

int32_t SNavigation::AddCollision(int32_t id, const SMeshCollisionShape& shape, int32_t value)
{
    if (id == -1)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_root)
        m_root.reset(new SNavOctreeNode);
    // The earlier shape goes before the new one is tested, so a refused shape leaves the id with
    // none.
    RemoveCollision(id);
    std::unique_ptr<SCollisionNode> node(new SCollisionNode);
    node->desc = SCollisionDesc::FromShape(shape);
    node->ownerId = id;
    node->value = value;
    const SBox& box = node->desc.box;
    const float bound = SOctreePlacement::ROOT_HALF_SIZE;
    if (box.minimum.x > bound || box.maximum.x < -bound || box.minimum.y > bound ||
        box.maximum.y < -bound || box.minimum.z > bound || box.maximum.z < -bound)
        return 0;
    const SBox& area = m_data.box;
    // An empty area accepts nothing and an infinite one skips the overlap test. The comparisons
    // are strict, so a shape that merely touches the area's face is accepted.
    if (area.state == SBox::EMPTY)
        return 0;
    if (area.state != SBox::INFINITE &&
        (box.maximum.x < area.minimum.x || box.minimum.x > area.maximum.x ||
         box.maximum.y < area.minimum.y || box.minimum.y > area.maximum.y ||
         box.maximum.z < area.minimum.z || box.minimum.z > area.maximum.z))
        return 0;
    // Filed before it enters the map: if this fails, the local pointer still owns the shape and
    // frees it on return.
    if (SNavOctreeNode::Insert(m_root.get(), node.get(), SOctreePlacement::RootCentre(),
                               SOctreePlacement::ROOT_HALF_SIZE) == 0)
        return 0;
    m_collisions[id] = std::move(node);
    return 1;
}

void SNavigation::RemoveCollision(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = m_collisions.find(id);
    if (found == m_collisions.end())
        return;
    // The cell holds a plain pointer, so it must drop the shape before the erase below frees it.
    if (found->second->cell != nullptr)
        found->second->cell->RemoveCollision(found->second.get());
    m_collisions.erase(found);
}

void SNavigation::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ClearLocked();
}

void SNavigation::ClearLocked()
{
    // Only shapes and octree go; the file's data and the loaded flag stay. With no root, CanQuery
    // is false until PrepareLoad or AddCollision makes a new one.
    m_collisions.clear();
    m_root.reset();
}

int32_t SNavigation::PointCollides(const SVector3& world, int32_t excludedId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_root)
        return 0;
    // A new stamp makes shapes marked by earlier queries count as unvisited, with no pass to reset
    // them.
    ++m_stamp;
    return SNavOctreeNode::PointCheck(m_root.get(), SOctreePlacement::RootCentre(),
                                      SOctreePlacement::ROOT_HALF_SIZE, world, m_stamp, excludedId);
}

int32_t SNavigation::PreCheckRefuses(const SVector3& start, const SVector3& end) const
{
    // The limit is on the squared length, so segments up to about 0.316 long are refused.
    if ((end - start).LengthSquared() <= MIN_SEGMENT_SQUARED)
        return 1;
    if (m_data.boundaryMode == SNavigationData::BOUNDARY_RECTANGLE)
    {
        const SVector3& g = m_data.groundPoint;
        const bool startOutside = std::fabs(start.x - g.x) > m_data.halfExtentX ||
                                  std::fabs(start.z - g.z) > m_data.halfExtentZ;
        const bool endInside = std::fabs(end.x - g.x) <= m_data.halfExtentX &&
                               std::fabs(end.z - g.z) <= m_data.halfExtentZ;
        // The two boundary kinds refuse different segments: the rectangle one that enters from
        // outside, the circle one with both ends outside.
        return startOutside && endInside ? 1 : 0;
    }
    if (m_data.boundaryMode == SNavigationData::BOUNDARY_CIRCLE)
    {
        const float radius = m_data.circleRadius;
        return (start - m_data.circleCentre).Length() >= radius &&
                       (end - m_data.circleCentre).Length() > radius
                   ? 1
                   : 0;
    }
    return 0;
}

SNavCheckResultList SNavigation::CheckVertical(const SVector3& start, const SVector3& end,
                                               uint32_t flags, int32_t excludedId, int32_t preCheck)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (preCheck != 0 && PreCheckRefuses(start, end) != 0)
        return nullptr;
    if (!m_root)
        return nullptr;
    ++m_stamp;
    SNavLineQuery query;
    query.SetSegment(start, end);
    query.stamp = m_stamp;
    query.excludedId = excludedId;
    query.flags = flags;
    if ((flags & SNavLineQuery::NO_COLLIDERS) == 0)
        SNavOctreeNode::LineCheck(m_root.get(), SOctreePlacement::RootCentre(),
                                  SOctreePlacement::ROOT_HALF_SIZE, query);
    // The ground is tested even after a first-hit query has found its collider. Being appended
    // last, its hit becomes the nearest only when strictly nearer, so a collider wins a tie.
    SNavCheckResultList ground = CheckGround(start, end, flags);
    query.Append(ground.release());
    if ((flags & SNavLineQuery::NEAREST_ONLY) == 0 || query.nearest == nullptr)
        return std::move(query.hits);
    // The nearest leaves the list; the others are freed with it.
    SNavCheckResult* head = query.hits.release();
    // The list's deleter frees the whole chain from its head, so the nearest hit has to be
    // unlinked before the rest is freed.
    SNavCheckResult* nearest = query.nearest;
    if (nearest->prev != nullptr)
        nearest->prev->next = nearest->next;
    else
        head = nearest->next;
    if (nearest->next != nullptr)
        nearest->next->prev = nearest->prev;
    // Cleared so that the returned list does not lead to the hits freed below.
    nearest->prev = nullptr;
    nearest->next = nullptr;
    SNavCheckResult::ListDeleter()(head);
    return SNavCheckResultList(nearest);
}

SNavCheckResultList SNavigation::CheckGround(const SVector3& start, const SVector3& end,
                                             uint32_t flags)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const float level = m_data.groundPoint.y;
    const bool circle = m_data.boundaryMode == SNavigationData::BOUNDARY_CIRCLE;
    const bool normals = (flags & SNavLineQuery::NORMALS) != 0;
    const SVector3 delta = end - start;
    const float length = delta.Length();
    // A unit direction makes t a distance along the segment, comparable with length. A zero-length
    // segment gets a zero direction and so never meets the plane below.
    const SVector3 direction = length > 0.0f ? delta * (1.0f / length) : SVector3::ZERO;
    const SVector3& centre = m_data.circleCentre;
    const float radius = m_data.circleRadius;
    const SVector3 up = normals ? SVector3::UNIT_Y : SVector3::ZERO;
    const auto clampToRectangle = [this](SVector3 p)
    {
        const SVector3& g = m_data.groundPoint;
        p.x = std::fmin(std::fmax(p.x, g.x - m_data.halfExtentX), g.x + m_data.halfExtentX);
        p.z = std::fmin(std::fmax(p.z, g.z - m_data.halfExtentZ), g.z + m_data.halfExtentZ);
        return p;
    };
    const auto makeHit = [&start](SVector3 point, const SVector3& normal, int32_t ground)
    {
        SNavCheckResultList hit(new SNavCheckResult);
        hit->point = point;
        hit->normal = normal;
        hit->ground = ground;
        // Measured to the final point, after clamping, which need not lie on the segment.
        hit->distance = (point - start).Length();
        return hit;
    };

    // Stays negative for a level segment, which then fails the range test. Falling from y 50 to
    // level 10 with direction y -0.8 gives t = -40 / -0.8 = 50, a hit if the segment is at least
    // 50 long.
    float t = -1.0f;
    if (direction.y != 0.0f)
        t = (level - start.y) / direction.y;
    if (t >= 0.0f && t <= length)
    {
        SVector3 point = start + direction * t;
        SVector3 normal = up;
        if (circle && (flags & SNavLineQuery::NO_COLLIDERS) == 0 &&
            GroundHorizontalDistance(point, centre) > radius)
        {
            float crossing = 0.0f;
            // The plane is met outside the circle. A start already outside is dropped straight
            // down to the ground; from inside, the boundary is met before the ground, and that
            // crossing replaces the point.
            if (GroundHorizontalDistance(start, centre) > radius)
                point = SVector3{start.x, point.y, start.z};
            else if (GroundCircleCrossing(start, direction, length, centre, radius, &crossing) &&
                     crossing < t)
            {
                point = start + direction * crossing;
                if (normals)
                    normal = GroundNormalTowards(point, centre);
            }
        }
        else if (!circle)
            point = clampToRectangle(point);
        // Rounding in the steps above can leave the point slightly under the ground level.
        point.y = std::fmax(point.y, level);
        return makeHit(point, normal, 1);
    }
    if (circle)
    {
        // The segment does not cross the plane, so only the boundary can stop it, and an end
        // inside the circle means it is free.
        if (GroundHorizontalDistance(end, centre) <= radius)
            return nullptr;
        if (GroundHorizontalDistance(start, centre) > radius)
            return makeHit(SVector3{start.x, std::fmax(start.y, level), start.z}, up,
                           start.y <= level ? 1 : 0);
        float crossing = 0.0f;
        if (GroundCircleCrossing(start, direction, length, centre, radius, &crossing) == 0)
            return nullptr;
        SVector3 point = start + direction * crossing;
        const int32_t ground = point.y <= level ? 1 : 0;
        point.y = std::fmax(point.y, level);
        return makeHit(point, normals ? GroundNormalTowards(point, centre) : SVector3::ZERO,
                       ground);
    }
    const SVector3& g = m_data.groundPoint;
    if (std::fabs(end.x - g.x) > m_data.halfExtentX ||
        std::fabs(end.z - g.z) > m_data.halfExtentZ || end.y < level)
    {
        // The end is pulled back to the nearest place in the rectangle, not to where the segment
        // crosses its edge. With the ground point at the origin and a half extent of 100, an end
        // at x 120 gives a hit at x 100 with z unchanged if that is within range.
        SVector3 point = clampToRectangle(end);
        point.y = std::fmax(point.y, level);
        return makeHit(point, up, 1);
    }
    return nullptr;
}
