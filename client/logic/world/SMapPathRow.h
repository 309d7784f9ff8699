#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigRow.h"
#include "engine/base/math/SLogicVectorBase.h"

class SMapReviveCfg;

/// A handle of one path of the path set (SGetMapPathSet) bound by path id:
/// the row and the id. The patrol turns its way points into positions and
/// directions through it; a point is looked up in the point table (the revive
/// table) of the path's map. Valid while the path set lives. Logic thread.
class SMapPathRow
{
public:
    SMapPathRow() = default;

    /// Empties the handle, stores the id and binds row pathId - 1 of the path set; an id
    /// without a row leaves the handle empty (its cells then read -1).
    void Bind(int32_t pathId);
    /// The bound path id (also when it has no row).
    int32_t GetPathId() const { return m_pathId; }
    /// 1 when the handle holds a row.
    int32_t IsValid() const { return m_row.IsValid(); }
    /// The int cell of the column; -1 for an empty handle or a bad column.
    int32_t GetInt(int32_t col) const { return m_row.GetInt(col); }
    /// The position of way point `i` into `out`; when the way point, its map's point table or
    /// its point is missing, `out` keeps what the caller put there.
    void GetPointPos(int32_t i, SLogicVectorBase* out) const;
    /// The direction of way point `i`'s point; 0 when anything is missing.
    int32_t GetPointDir(int32_t i) const;
    /// The index of the way point nearest to `pos` by squared 3-D distance, below 2147483647
    /// only, skipping points that cannot be looked up or lie off the map (a negative
    /// coordinate); the first of equal ones. -1 when none.
    int32_t FindNearestPoint(const SLogicVectorBase& pos) const;

private:
    /// The point table of the path's map and the point id of way point `i` into `pointId`;
    /// null when the way point is not in use, the map is 0 or has no point table, or the id
    /// is 0 or past the table's rows.
    const SMapReviveCfg* LookupPoint(int32_t i, int32_t* pointId) const;

    STabConfigRow m_row;
    int32_t m_pathId = 0;
};
