/*
 * Resolves the way points of a patrol path in two steps: the bound row gives a point id and a map
 * id, and that map's revive table turns the point id into a position or direction. The getters and
 * the nearest-point search share LookupPoint for this, so they agree on which way points count as
 * missing. Bind has to come first, because an unbound handle has no way points.
 */
#include "client/logic/world/SMapPathRow.h"

#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "engine/base/math/SLogicDistance.h"

void SMapPathRow::Bind(int32_t pathId)
{
    // Cleared first so that rebinding to an id without a row cannot leave the previous path's
    // cells readable.
    m_row.Clear();
    m_pathId = pathId;
    const SMapPathSet* paths = SGetMapPathSet();
    // Path 0 (and below) would be row -1, which no table has.
    if (paths && pathId >= 1)
        paths->GetRow(&m_row, pathId - 1);
}

const SMapReviveCfg* SMapPathRow::LookupPoint(int32_t i, int32_t* pointId) const
{
    // Past the declared way points every cell reads -1, which names no point.
    if (i < 0 || i >= GetInt(SMapPathSet::COL_POINT_NUM) || i >= SMapPathSet::POINT_COUNT)
        return nullptr;
    const int32_t point = GetInt(SMapPathSet::PointCol(i, SMapPathSet::POINT_ID));
    const int32_t mapId = GetInt(SMapPathSet::COL_MAP_ID);
    const SMapReviveCfg* points = mapId != 0 ? SGetMapReviveCfg(mapId) : nullptr;
    if (!points || point == 0 || point > points->GetRowNum())
        return nullptr;
    *pointId = point;
    return points;
}

void SMapPathRow::GetPointPos(int32_t i, SLogicVectorBase* out) const
{
    int32_t point = 0;
    const SMapReviveCfg* points = out ? LookupPoint(i, &point) : nullptr;
    if (points)
        points->GetPos(point, out);
}

int32_t SMapPathRow::GetPointDir(int32_t i) const
{
    int32_t point = 0;
    const SMapReviveCfg* points = LookupPoint(i, &point);
    return points ? points->GetDir(point) : 0;
}

int32_t SMapPathRow::FindNearestPoint(const SLogicVectorBase& pos) const
{
    // Squared distances from this on do not count as near.
    constexpr uint64_t FAR_AWAY = 2147483647;
    // With the strict comparison below, a point must be under the limit to win: along one axis
    // 46340 units (squared 2147395600) still counts, 46341 (2147488281) does not.
    uint64_t best = FAR_AWAY;
    int32_t found = -1;
    // An empty handle reads -1 here, so the loop does not run and -1 is returned.
    const int32_t count = GetInt(SMapPathSet::COL_POINT_NUM);
    for (int32_t i = 0; i < count && i < SMapPathSet::POINT_COUNT; ++i)
    {
        int32_t point = 0;
        const SMapReviveCfg* points = LookupPoint(i, &point);
        SLogicVectorBase at;
        if (!points || !points->GetPos(point, &at) || at.x < 0 || at.y < 0 || at.z < 0)
            continue;
        const uint64_t distance = SLogicSquaredDelta(pos.x, at.x) +
                                  SLogicSquaredDelta(pos.y, at.y) + SLogicSquaredDelta(pos.z, at.z);
        if (distance < best)
        {
            best = distance;
            found = i;
        }
    }
    return found;
}
