/*
 * Answers height, movement, line, standing and path queries by casting segments through the
 * navigation in world space. Callers mostly give logic coordinates, where z is the height; ToWorld
 * and ToLogic convert to and from world points, where y is the height. The casts go through
 * Nearest, and DownFrom adds the search for ground below a point. The public logic queries take
 * m_lock and test CanQuery before they cast, while the helpers they share rely on the caller for
 * both. Path finding builds on CheckMove to reach the path nodes and on the cost table to go
 * between them.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/map/SNavOctreeNode.h"
#include "engine/scene/map/SNavigation.h"

namespace
{
// Fills everything the queries report except `extra`, which keeps its old value; CheckPoint clears
// that itself. A null hit is allowed, so callers need no test.
void QueryFillHit(SNavHit* hit, int32_t flags, const SLogicVectorBase& point)
{
    if (hit == nullptr)
        return;
    hit->kind = 0;
    hit->flags = flags;
    hit->point = point;
    hit->object = nullptr;
}

// The horizontal length of a logic step, truncated (saturating at the 32-bit range).
int32_t QueryHorizontalDistance(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    // Differences are formed in double because two int32 coordinates can lie further apart than an
    // int32 holds. An offset of (10, 10) gives 14.14 and returns 14.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    return length >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(length);
}
// Writes a logic point to whichever of the caller's outputs are given.
void QueryWritePoint(const float (&logic)[3], float* outX, float* outY, float* outZ)
{
    if (outX != nullptr)
        *outX = logic[0];
    if (outY != nullptr)
        *outY = logic[1];
    if (outZ != nullptr)
        *outZ = logic[2];
}
} // namespace

// Forwards to the five-argument CheckVertical, which returns the result list. The six-argument
// overload further down calls this method in turn, so the two overloads must not be confused.
SNavCheckResultList SNavigation::Nearest(const SVector3& start, const SVector3& end, uint32_t flags,
                                         int32_t excludedId, int32_t preCheck)
{
    return CheckVertical(start, end, flags | SNavLineQuery::NEAREST_ONLY, excludedId, preCheck);
}

SNavCheckResultList SNavigation::DownFrom(const SVector3& point, int32_t excludedId)
{
    // The segment ends at the bottom of the box, so ground at any depth inside it can be found.
    return Nearest(point, SVector3{point.x, m_data.box.minimum.y, point.z}, 0, excludedId, 0);
}

// Returns 1 with the ground's height, 0 when there is no ground below, or FAILED when no query is
// possible. `hit` and `height` are written only on 1.
int32_t SNavigation::GetLogicHeight(int32_t x, int32_t y, SNavQuery* /*query*/, SNavHit* hit,
                                    int32_t* height, int32_t z, int32_t /*value*/, int32_t /*mode*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery())
        return FAILED;
    // Starting STEP_HEIGHT above z also finds ground that lies slightly higher than the given
    // point.
    SVector3 start =
        ToWorld(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) + STEP_HEIGHT);
    // The lift must not carry the start out through the top of the box.
    start.y = std::fmin(start.y, m_data.box.maximum.y);
    const SNavCheckResultList found = DownFrom(start, -1);
    if (!found)
        return 0;
    const SLogicVectorBase point = ToLogic(found->point);
    QueryFillHit(hit, 1, point);
    if (height != nullptr)
        *height = point.z;
    return 1;
}

// Tests a level move: both ends use the start's height plus STEP_HEIGHT, and end.z plays no part.
// It returns 1 when the way is free and there is ground under the target, else 0. On 1 the hit
// tells the point reached, which lies short of `end` when `distance` is the smaller.
int32_t SNavigation::CheckMove(const SLogicVectorBase& start, const SLogicVectorBase& end,
                               SNavQuery* /*query*/, int32_t distance, SNavHit* hit,
                               int32_t /*value*/, int32_t /*mode*/, int32_t /*extra0*/,
                               int32_t /*extra1*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery())
        return FAILED;
    const float height = static_cast<float>(start.z) + STEP_HEIGHT;
    const SVector3 from = ToWorld(static_cast<float>(start.x), static_cast<float>(start.y), height);
    const SVector3 to = ToWorld(static_cast<float>(end.x), static_cast<float>(end.y), height);
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    // A move this short counts as done; it also keeps the division by `horizontal` below away from
    // zero.
    if (horizontal <= 0.001f)
    {
        QueryFillHit(hit, 0, start);
        return 1;
    }
    // A horizontal length of 10 with a distance of 4 puts the target 0.4 of the way along. A
    // negative distance counts as 0, which leaves the target at the start.
    const float reach = std::min(horizontal, static_cast<float>(std::max(distance, 0)));
    const SVector3 target = from + (to - from) * (reach / horizontal);
    if (const SNavCheckResultList blocked = Nearest(from, target, 0, -1, 0))
    {
        // The obstacle is hit at the raised height, so the report is dropped to the ground beneath
        // it, or stays at the obstacle when there is none.
        const SNavCheckResultList below = DownFrom(blocked->point, -1);
        QueryFillHit(hit, 1, ToLogic(below ? below->point : blocked->point));
        return 0;
    }
    if (const SNavCheckResultList below = DownFrom(target, -1))
    {
        // The x and y come from the target and the height from the ground found below it.
        const SLogicVectorBase reached = ToLogic(target);
        QueryFillHit(hit, 1, SLogicVectorBase{reached.x, reached.y, ToLogic(below->point).z});
        return 1;
    }
    // Free way but no ground: this also returns 0, yet with flags 0 and the start as the point,
    // where a blocked move gives flags 1.
    QueryFillHit(hit, 0, start);
    return 0;
}

// Unlike CheckMove, each end is raised from its own z, so the line may slope, and no ground is
// looked for. A free line returns 1 with `end` in the hit; a blocked one returns 0 with the
// obstacle's point.
int32_t SNavigation::CheckLogicLine(const SLogicVectorBase& start, const SLogicVectorBase& end,
                                    SNavQuery* /*query*/, SNavHit* hit, int32_t /*kind*/,
                                    int32_t /*value*/, int32_t /*mode*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery())
        return FAILED;
    const SVector3 from = ToWorld(static_cast<float>(start.x), static_cast<float>(start.y),
                                  static_cast<float>(start.z) + STEP_HEIGHT);
    const SVector3 to = ToWorld(static_cast<float>(end.x), static_cast<float>(end.y),
                                static_cast<float>(end.z) + STEP_HEIGHT);
    if (const SNavCheckResultList blocked = Nearest(from, to, 0, -1, 1))
    {
        QueryFillHit(hit, 1, ToLogic(blocked->point));
        return 0;
    }
    QueryFillHit(hit, 0, end);
    return 1;
}

// Casts between the exact points without the STEP_HEIGHT lift. Only hit->point is written, and
// only when the line is blocked, so the other fields keep what the caller had in them.
int32_t SNavigation::CheckLine(const SLogicVectorBase& start, const SLogicVectorBase& end,
                               SNavQuery* /*query*/, SNavHit* hit, int32_t /*value*/,
                               int32_t /*mode*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A line counts as free when no query is possible, where the neighbouring queries return
    // FAILED.
    if (!CanQuery())
        return 1;
    const SVector3 from = ToWorld(static_cast<float>(start.x), static_cast<float>(start.y),
                                  static_cast<float>(start.z));
    const SVector3 to =
        ToWorld(static_cast<float>(end.x), static_cast<float>(end.y), static_cast<float>(end.z));
    const SNavCheckResultList blocked = Nearest(from, to, 0, -1, 0);
    if (!blocked)
        return 1;
    if (hit != nullptr)
        hit->point = ToLogic(blocked->point);
    return 0;
}

// Gives the first obstacle on the way or, when there is none, the destination as passed in. It
// returns 1 in both cases, so the result does not tell whether the way was blocked.
int32_t SNavigation::GetGroundPoint(float* outX, float* outY, float* outZ, float x, float y,
                                    float z, float toX, float toY, float toZ, float /*extra0*/,
                                    float /*extra1*/, SNavQuery* /*query*/, int32_t /*a*/,
                                    int32_t /*b*/, int32_t /*c*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery())
        return FAILED;
    const SVector3 from = ToWorld(x, y, z + STEP_HEIGHT);
    const SVector3 to = ToWorld(toX, toY, toZ + STEP_HEIGHT);
    float logic[3] = {toX, toY, toZ};
    if (const SNavCheckResultList blocked = Nearest(from, to, 0, -1, 1))
        ToLogicF(blocked->point, logic);
    QueryWritePoint(logic, outX, outY, outZ);
    return 1;
}

// The cast runs level at z plus STEP_HEIGHT. The point written is the ground under the obstacle
// or, on a free way, the ground under the destination. Without ground these fall back to the
// obstacle itself and to (toX, toY, z). The return value is 1 in all these cases.
int32_t SNavigation::GetGroundHeights(float* outX, float* outY, float* outZ, float x, float y,
                                      float z, float toX, float toY, float /*extra0*/,
                                      float /*extra1*/, SNavQuery* /*query*/, int32_t /*a*/,
                                      int32_t /*b*/, int32_t /*c*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery())
        return FAILED;
    const SVector3 from = ToWorld(x, y, z + STEP_HEIGHT);
    const SVector3 to = ToWorld(toX, toY, z + STEP_HEIGHT);
    float logic[3] = {toX, toY, z};
    if (const SNavCheckResultList blocked = Nearest(from, to, 0, -1, 1))
    {
        // The obstacle's owner is passed as the excluded id, so that the search down from its
        // surface is not answered by the obstacle itself.
        const SNavCheckResultList below = DownFrom(blocked->point, blocked->ownerId);
        ToLogicF(below ? below->point : blocked->point, logic);
    }
    else if (const SNavCheckResultList below = DownFrom(to, -1))
        ToLogicF(below->point, logic);
    QueryWritePoint(logic, outX, outY, outZ);
    return 1;
}

// Returns 2 when the point itself collides, 1 when something supports it from below, and 0 when it
// does neither. The order of the tests matters, as a colliding point must not be reported as
// merely supported.
int32_t SNavigation::CheckPoint(const SLogicVectorBase& position, SNavQuery* /*query*/,
                                SNavHit* hit, int32_t /*value*/, int32_t /*mode*/)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery())
        return FAILED;
    // Cleared before any test, so it is 0 even when the query returns 0 and leaves the rest of the
    // hit alone.
    if (hit != nullptr)
        hit->extra = 0;
    const SVector3 point = ToWorld(static_cast<float>(position.x), static_cast<float>(position.y),
                                   static_cast<float>(position.z));
    if (PointCollides(point, -1) != 0)
    {
        QueryFillHit(hit, 1, position);
        return 2;
    }
    // Support is looked for at most STEP_HEIGHT down, and not below the bottom of the box.
    const SVector3 below{point.x, std::fmax(point.y - STEP_HEIGHT, m_data.box.minimum.y), point.z};
    if (Nearest(point, below, 0, -1, 0))
    {
        QueryFillHit(hit, 1, position);
        return 1;
    }
    const SVector3& g = m_data.groundPoint;
    // The ground rectangle supports points too. With its centre at 0 and a half extent of 5000, an
    // x of 4999 is inside and 5000 is not. The height test has no lower limit, so a point under
    // the ground level passes as well, and the hit carries the ground's height.
    if (std::fabs(point.x - g.x) < m_data.halfExtentX &&
        std::fabs(point.z - g.z) < m_data.halfExtentZ && point.y - g.y <= STEP_HEIGHT)
    {
        QueryFillHit(hit, 1, SLogicVectorBase{position.x, position.y, ToLogic(g).z});
        return 1;
    }
    return 0;
}

// Returns 1 when something is hit and 0 when the way is free, the reverse of CheckMove. The
// outputs are optional and stay untouched without a hit. `from` and `to` must each hold three
// floats in logic order.
int32_t SNavigation::CheckMoveF(const float* from, const float* to, float* point, SVector3* normal,
                                int32_t* ground, int32_t withNormals)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (from == nullptr || to == nullptr || !CanQuery())
        return FAILED;
    // The lift is one unit here, not STEP_HEIGHT, so low obstacles still stop the move.
    const SVector3 start = ToWorld(from[0], from[1], from[2] + 1.0f);
    const SVector3 end = ToWorld(to[0], to[1], to[2] + 1.0f);
    const uint32_t flags = withNormals != 0 ? SNavLineQuery::NORMALS : 0;
    const SNavCheckResultList blocked = Nearest(start, end, flags, -1, 1);
    if (!blocked)
        return 0;
    if (point != nullptr)
        ToLogicF(blocked->point, point);
    if (normal != nullptr)
        *normal = blocked->normal;
    if (ground != nullptr)
        *ground = blocked->ground;
    return 1;
}

int32_t SNavigation::CheckMoveF(const float* from, const float* to, float* hit)
{
    return CheckMoveF(from, to, hit, nullptr, nullptr, 0);
}

// Works like CheckMoveF with a lift of STEP_HEIGHT, but drops the hit point to the ground below
// it. The normal and the ground value still describe the obstacle, not that ground.
int32_t SNavigation::MoveToGroundF(const float* from, const float* to, float* point,
                                   SVector3* normal, int32_t* ground, int32_t withNormals)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (from == nullptr || to == nullptr || !CanQuery())
        return FAILED;
    const SVector3 start = ToWorld(from[0], from[1], from[2] + STEP_HEIGHT);
    const SVector3 end = ToWorld(to[0], to[1], to[2] + STEP_HEIGHT);
    const uint32_t flags = withNormals != 0 ? SNavLineQuery::NORMALS : 0;
    const SNavCheckResultList blocked = Nearest(start, end, flags, -1, 0);
    if (!blocked)
        return 0;
    const SNavCheckResultList below = DownFrom(blocked->point, -1);
    if (point != nullptr)
        ToLogicF(below ? below->point : blocked->point, point);
    if (normal != nullptr)
        *normal = blocked->normal;
    if (ground != nullptr)
        *ground = blocked->ground;
    return 1;
}

// Takes no lock and makes no CanQuery test. `mask` is passed on as the excluded id and `value` as
// the pre-check; the segment may run in any direction.
int32_t SNavigation::CheckVertical(const SVector3& start, const SVector3& end, int32_t checkType,
                                   int32_t mask, int32_t value, SVector3* hit)
{
    const SNavCheckResultList found =
        Nearest(start, end, static_cast<uint32_t>(checkType), mask, value);
    if (!found)
        return 0;
    if (hit != nullptr)
        *hit = found->point;
    return 1;
}

// Picks the nearest path node that CheckMove reaches directly from the point, trying them all.
// Equal costs keep the lower index. When none is reachable it returns 0 and *node is 0, so the
// index may be used only after a result of 1.
int32_t SNavigation::EntryNode(const SLogicVectorBase& point, uint32_t* node)
{
    const SVector3 world = ToWorld(static_cast<float>(point.x), static_cast<float>(point.y),
                                   static_cast<float>(point.z));
    uint32_t best = SNavigationData::NO_STEP;
    uint32_t bestIndex = 0;
    for (uint32_t i = 0; i < m_data.pathNodes.size(); ++i)
    {
        const SVector3& position = m_data.pathNodes[i];
        const SLogicVectorBase logic = ToLogic(position);
        SNavHit hit;
        uint32_t cost = SNavigationData::NO_STEP;
        if (CheckMove(point, logic, nullptr, QueryHorizontalDistance(point, logic), &hit, 0, 0, 0,
                      0) == 1)
        {
            const double dx = static_cast<double>(position.x) - world.x;
            const double dz = static_cast<double>(position.z) - world.z;
            // The cap keeps the conversion to uint32_t within range. Costs are truncated, so an
            // offset of (3, 4) costs 5 and one of (1, 1) costs 1.
            cost = static_cast<uint32_t>(std::min(std::sqrt(dx * dx + dz * dz), 4294967295.0));
        }
        if (cost < best)
        {
            best = cost;
            bestIndex = i;
        }
    }
    *node = bestIndex;
    return best != SNavigationData::NO_STEP ? 1 : 0;
}

int32_t SNavigation::FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                              SLogicVectorBase* points, int32_t maxPoints, int32_t* count,
                              int32_t /*reserved*/, SNavQuery* /*query*/, int32_t /*mask*/,
                              int32_t /*value*/, int32_t /*reserved2*/, int32_t /*mode*/)
{
    // The lock is taken again by each CheckMove further down, which works only because the mutex
    // is recursive.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!CanQuery() || points == nullptr)
        return FAILED;
    return FindPathLocked(from, to, points, maxPoints, count);
}

// Tries the straight move first, then runs Dijkstra's algorithm over the cost table between the
// nodes nearest to both ends. The caller must hold the lock and pass an array with room for
// maxPoints entries. On 0 neither `points` nor `count` is written.
int32_t SNavigation::FindPathLocked(const SLogicVectorBase& from, const SLogicVectorBase& to,
                                    SLogicVectorBase* points, int32_t maxPoints, int32_t* count)
{
    const std::vector<std::vector<uint32_t>>& costs = m_data.costs;
    const size_t nodes = m_data.pathNodes.size();
    // The table is empty when the file's one was not square. Then no path is given at all, not
    // even a straight one.
    if (nodes == 0 || costs.size() != nodes)
        return 0;
    SNavHit hit;
    if (CheckMove(from, to, nullptr, QueryHorizontalDistance(from, to), &hit, 0, 0, 0, 0) == 1)
    {
        if (maxPoints < 2)
            return 0;
        points[0] = from;
        points[1] = to;
        if (count != nullptr)
            *count = 2;
        return 1;
    }
    uint32_t entry = 0;
    uint32_t exit = 0;
    if (EntryNode(from, &entry) == 0 || EntryNode(to, &exit) == 0)
        return 0;

    // Sums are 64-bit: costs near 2^32 must not wrap into short ways.
    const uint64_t none = SNavigationData::NO_STEP;
    std::vector<uint64_t> distance(nodes);
    std::vector<uint32_t> previous(nodes);
    std::vector<char> done(nodes, 0);
    // The entry's row gives the first distances. The 0 put in `previous` for a node without a
    // direct step is a placeholder that is not followed while the node stays unreachable.
    for (size_t k = 0; k < nodes; ++k)
    {
        distance[k] = costs[entry][k];
        previous[k] = costs[entry][k] == SNavigationData::NO_STEP ? 0 : entry;
    }
    done[entry] = 1;
    for (size_t round = 1; round < nodes; ++round)
    {
        // If no open node is in reach, `u` stays the entry. Going through its row again changes
        // nothing, as no distance is above the entry's direct cost.
        size_t u = entry;
        uint64_t smallest = none;
        for (size_t k = 0; k < nodes; ++k)
            if (done[k] == 0 && distance[k] < smallest)
            {
                smallest = distance[k];
                u = k;
            }
        done[u] = 1;
        // With distance[u] 5 and a step of 3, a distance of 10 drops to 8. NO_STEP needs no test
        // of its own: a sum with it is never below `none`, so it cannot make a node reachable.
        for (size_t k = 0; k < nodes; ++k)
            if (done[k] == 0 && distance[u] + costs[u][k] < distance[k])
            {
                distance[k] = distance[u] + costs[u][k];
                previous[k] = static_cast<uint32_t>(u);
            }
    }
    // When both ends share one node the path goes through it alone, whatever cost the table gives
    // from the node to itself.
    if (distance[exit] >= none && exit != entry)
        return 0;

    // The chain from the exit back to the entry; a chain longer than the nodes is broken.
    std::vector<uint32_t> chain{exit};
    while (chain.back() != entry)
    {
        if (chain.size() > nodes)
            return 0;
        chain.push_back(previous[chain.back()]);
    }
    // The caller's room bounds the answer: a path that does not fit is no path.
    if (maxPoints < 2 || chain.size() > static_cast<size_t>(maxPoints) - 2)
        return 0;
    // The check above leaves room for both ends: a chain of 3 nodes needs maxPoints of 5. Testing
    // for less than 2 first keeps the unsigned subtraction from wrapping. The chain runs from exit
    // to entry, so it is written backwards.
    int32_t written = 0;
    points[written++] = from;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        points[written++] = ToLogic(m_data.pathNodes[*it]);
    points[written++] = to;
    if (count != nullptr)
        *count = written;
    return 1;
}
