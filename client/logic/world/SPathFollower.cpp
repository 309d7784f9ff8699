#include "client/logic/world/SPathFollower.h"

#include <algorithm>
#include <set>
#include <vector>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SMapGeometry.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "engine/base/math/SLogicArith.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/STime.h"

namespace
{
// A path whose last point lies this close (squared, in the plane) to the
// target reaches it.
constexpr uint64_t REACH_SQ = 90000;
// Room of the scratch list of the part of a route behind a trap.
constexpr int32_t SCRATCH_POINTS = 256;
// The flag every path query of the planner passes.
constexpr int32_t QUERY_FLAG = 1;

bool Reaches(const SLogicVectorBase& last, const SLogicVectorBase& to)
{
    return SLogicSquaredDelta(to.x, last.x) + SLogicSquaredDelta(to.y, last.y) < REACH_SQ;
}

// Plans routes in one map for one owner. The visited set is shared by the
// whole recursion, so every trap row and every link is tried at most once
// per plan, and the recursion ends.
class SRoutePlanner
{
public:
    SRoutePlanner(SLMap& map, int32_t ownerIndex)
        : m_geometry(map.GetGeometry()), m_templateId(map.GetTemplateID()),
          m_points(SGetMapReviveCfg(m_templateId)), m_traps(SGetMapTrapCfg(m_templateId))
    {
        INpcServices& npcs = SGetNpcServices();
        m_query = npcs.GetNavContext(ownerIndex);
        m_markState = npcs.GetMarkState(ownerIndex);
        m_funcMask = npcs.GetFuncMask(ownerIndex);
        const SMapSet* mapSet = SGetMapSet();
        m_links = mapSet ? mapSet->GetExtraTraps(m_templateId) : nullptr;
    }

    // The number of points of a route from `from` to `to` written to `out`, which has room
    // for `budget`; 0 when there is none. Only a call with `name` stores the name of the
    // link its last hop crosses.
    int32_t Plan(const SLogicVectorBase& from, const SLogicVectorBase& to, SLogicVectorBase* out,
                 int32_t budget, std::string* name)
    {
        // A route without room for a point is no route. Each level of the recursion has
        // less room than the one above it, so the depth stays below the room whatever the
        // trap tables hold.
        if (budget < 1)
            return 0;
        int32_t count = 0;
        if (SameArea(from, to, out, &count))
            return count;
        count = Query(from, to, out, budget);
        if (count > 0 && Reaches(out[count - 1], to))
            return count;
        if (!m_traps)
            return 0;
        count = ThroughTraps(from, to, out, budget);
        if (count > 0)
            return count;
        return ThroughLinks(from, to, out, budget, name);
    }

private:
    // With a point table and both ends nearest to the same point: true, the route being that
    // single point (no route when the point has no position).
    bool SameArea(const SLogicVectorBase& from, const SLogicVectorBase& to, SLogicVectorBase* out,
                  int32_t* count) const
    {
        if (!m_points)
            return false;
        const int32_t point = m_points->FindNearestPosId(from, 0);
        if (point != m_points->FindNearestPosId(to, 0))
            return false;
        *count = m_points->GetPos(point, &out[0]) ? 1 : 0;
        return true;
    }

    int32_t Query(const SLogicVectorBase& from, const SLogicVectorBase& to, SLogicVectorBase* out,
                  int32_t room)
    {
        return m_geometry.FindPath(from, to, out, room, QUERY_FLAG, m_query, m_markState,
                                   m_funcMask);
    }

    // The points of a path from `exit` that reaches `to`, into the scratch list; 0 when none.
    int32_t Behind(const SLogicVectorBase& exit, const SLogicVectorBase& to)
    {
        if (m_scratch.empty())
            m_scratch.resize(SCRATCH_POINTS);
        const int32_t count = Query(exit, to, m_scratch.data(), SCRATCH_POINTS);
        return count > 0 && Reaches(m_scratch[static_cast<size_t>(count - 1)], to) ? count : 0;
    }

    // The route to `entry` followed by the `behind` scratch points; its length, or 0 when
    // there is none or the whole does not fit.
    int32_t Join(const SLogicVectorBase& from, const SLogicVectorBase& entry, SLogicVectorBase* out,
                 int32_t budget, int32_t behind)
    {
        // The scratch list is this level's: the recursion below has its own.
        std::vector<SLogicVectorBase> tail(m_scratch.begin(), m_scratch.begin() + behind);
        const int32_t before = Plan(from, entry, out, budget - behind, nullptr);
        if (before < 1 || before + behind > budget)
            return 0;
        std::copy(tail.begin(), tail.end(), out + before);
        return before + behind;
    }

    SLogicVectorBase TrapPos(int32_t trap) const
    {
        return SLogicVectorBase{m_traps->GetTrapInt(trap, SMapTrapCfg::COL_X),
                                m_traps->GetTrapInt(trap, SMapTrapCfg::COL_X + 1),
                                m_traps->GetTrapInt(trap, SMapTrapCfg::COL_X + 2)};
    }

    // Through a teleport trap of the same map: to its entry, then from the point it leads
    // to.
    int32_t ThroughTraps(const SLogicVectorBase& from, const SLogicVectorBase& to,
                         SLogicVectorBase* out, int32_t budget)
    {
        for (int32_t trap = 1; trap <= m_traps->GetRowNum(); ++trap)
        {
            if (!m_visited.insert(trap).second)
                continue;
            if (m_traps->GetTrapInt(trap, SMapTrapCfg::COL_MAP_ID) != m_templateId || !m_points)
                continue;
            SLogicVectorBase exit;
            if (!m_points->GetPos(m_traps->GetTrapInt(trap, SMapTrapCfg::COL_TOREVIVE_ID), &exit))
                continue;
            const int32_t behind = Behind(exit, to);
            if (behind == 0)
                continue;
            const int32_t count = Join(from, TrapPos(trap), out, budget, behind);
            if (count > 0)
                return count;
        }
        return 0;
    }

    // Through a trap link of the map module: to the entry trap, then from the trap it leads
    // to.
    int32_t ThroughLinks(const SLogicVectorBase& from, const SLogicVectorBase& to,
                         SLogicVectorBase* out, int32_t budget, std::string* name)
    {
        if (!m_links)
            return 0;
        const int32_t trapCount = m_traps->GetRowNum();
        for (size_t j = 0; j < m_links->size(); ++j)
        {
            // Link keys follow the trap rows.
            if (!m_visited.insert(trapCount + 1 + static_cast<int32_t>(j)).second)
                continue;
            const SMapExtraTrap& link = (*m_links)[j];
            const uint32_t rows = static_cast<uint32_t>(trapCount);
            if (link.fromTrapId < 1 || link.fromTrapId > rows || link.toTrapId < 1 ||
                link.toTrapId > rows)
                continue;
            const int32_t behind = Behind(TrapPos(static_cast<int32_t>(link.toTrapId)), to);
            if (behind == 0)
                continue;
            const int32_t count =
                Join(from, TrapPos(static_cast<int32_t>(link.fromTrapId)), out, budget, behind);
            if (count > 0)
            {
                if (name)
                    *name = link.name;
                return count;
            }
        }
        return 0;
    }

    SMapGeometry& m_geometry;
    int32_t m_templateId;
    const SMapReviveCfg* m_points;
    const SMapTrapCfg* m_traps;
    const std::vector<SMapExtraTrap>* m_links = nullptr;
    SNavContext* m_query = nullptr;
    int32_t m_markState = 0;
    int32_t m_funcMask = 0;
    std::set<int32_t> m_visited;
    std::vector<SLogicVectorBase> m_scratch;
};
} // namespace

void SPathFollower::Reset(int32_t ownerIndex)
{
    m_stampTime = SGetMilliSecondes();
    m_cursor = 0;
    m_count = 0;
    m_ownerIndex = ownerIndex;
}

void SPathFollower::Clear()
{
    m_count = 0;
}

void SPathFollower::Stop()
{
    m_count = 0;
    m_cursor = 0;
}

int32_t SPathFollower::Prepare(const SLogicVectorBase& from, const SLogicVectorBase& to)
{
    m_count = 0;
    m_cursor = 0;
    if (!IsTargetValid())
        return 0;
    m_linkName.clear();
    SLMap* map = SLMapHandle(SGetNpcServices().GetMapIndex(m_ownerIndex)).GetMap();
    if (!map)
        return 0;
    SRoutePlanner planner(*map, m_ownerIndex);
    m_count = planner.Plan(from, to, m_points, MAX_POINTS, &m_linkName);
    m_cursor = 0;
    return m_count != 0 ? 1 : 0;
}

int32_t SPathFollower::NextPoint(SLogicVectorBase* out)
{
    if (!out || m_cursor > m_count - 1)
        return 0;
    *out = m_points[m_cursor];
    ++m_cursor;
    m_stampTime = SGetMilliSecondes();
    return 1;
}

int32_t SPathFollower::PeekPoint(SLogicVectorBase* out) const
{
    if (!out || m_cursor < 0 || m_cursor >= MAX_POINTS)
        return 0;
    *out = m_points[m_cursor];
    return 1;
}

const SLogicVectorBase* SPathFollower::GetPoint(int32_t i) const
{
    return i >= 0 && i < m_count ? &m_points[i] : nullptr;
}

const SLogicVectorBase* SPathFollower::GetLastPoint() const
{
    return m_count > 0 ? &m_points[m_count - 1] : nullptr;
}

void SPathFollower::Touch()
{
    m_stampTime = SGetMilliSecondes();
}

int32_t SPathFollower::IsTargetValid() const
{
    return SGetNpcServices().IsValid(m_ownerIndex) ? 1 : 0;
}

int32_t SPathFollower::CalcCurAutoPathTime(const SLogicVectorBase& ownerPos, int32_t speed) const
{
    const SLogicMath* math = SGetMathUtil();
    if (m_count < 1 || !math)
        return 0;
    int64_t total = 0;
    SLogicVectorBase at = ownerPos;
    for (int32_t i = 0; i < m_count; ++i)
    {
        const SLogicVectorBase& next = m_points[i];
        const int32_t length = math->Sqrt(
            SLogicArith::LengthSquared(SLogicDelta(next.x, at.x), SLogicDelta(next.y, at.y), 0));
        if (speed != 0)
        {
            // length * 1000 is a 32-bit product, as every client forms it.
            const int32_t scaled = SLogicArith::Low32(SLogicArith::Mul(length, 1000));
            total += SLogicArith::Low32(SLogicArith::Div(SLogicArith::Div(scaled, speed), 20));
        }
        at = next;
    }
    return SLogicArith::Low32(total);
}
