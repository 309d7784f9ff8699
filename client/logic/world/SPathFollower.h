#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SLogicVectorBase.h"

/// The way points of one route with a cursor, embedded by value in the own
/// player's control module and in the AI part of every character. Prepare
/// plans a route in the owner's map: the navigation's path when it reaches
/// the target, else through teleport traps of the same map and through the
/// trap links that scripts added to the map module. The follower moves
/// nothing: its owner takes the points one by one and decides when a point
/// is reached. Logic thread only.
class SPathFollower
{
public:
    /// Room for way points.
    static constexpr int32_t MAX_POINTS = 256;

    /// No points, no owner (-1), no link name.
    SPathFollower() = default;

    /// Binds the owner (an NPC pool index), empties the list and stamps the time.
    void Reset(int32_t ownerIndex);
    /// Empties the list; the cursor stays.
    void Clear();
    /// Empties the list and puts the cursor at the start.
    void Stop();
    /// Plans a route from `from` to `to` in the owner's map into the list, cursor at the start;
    /// 1 when it holds at least one point, else 0 (an empty list, also for an owner not in use).
    int32_t Prepare(const SLogicVectorBase& from, const SLogicVectorBase& to);
    /// The point under the cursor into `out`, the cursor moved on and the time stamped; 0 with
    /// nothing changed when the points are used up.
    int32_t NextPoint(SLogicVectorBase* out);
    /// The stored point under the cursor into `out` (also past the count); 0 once the cursor has
    /// passed the last slot. The cursor stays.
    int32_t PeekPoint(SLogicVectorBase* out) const;
    /// Point `i`, null outside 0 .. count - 1.
    const SLogicVectorBase* GetPoint(int32_t i) const;
    /// The last point, null for an empty list.
    const SLogicVectorBase* GetLastPoint() const;
    /// Stamps the time.
    void Touch();
    /// 1 while the owner names an NPC slot in use, else 0.
    int32_t IsTargetValid() const;
    /// The walking time of the whole list from `ownerPos` (the owner's position) at `speed`:
    /// over every leg in the plane, from the owner through point 0 on (the cursor is not used),
    /// the sum of ((length * 1000) / speed) / 20 in 32-bit integers, length being the logic
    /// math's square root; a speed of 0 adds 0. 0 for an empty list or without the process's
    /// logic math.
    int32_t CalcCurAutoPathTime(const SLogicVectorBase& ownerPos, int32_t speed) const;

    /// The name of the trap link crossed at the last hop of the planned route, "" when none.
    const char* GetLinkName() const { return m_linkName.c_str(); }
    int32_t GetCount() const { return m_count; }
    int32_t GetCursor() const { return m_cursor; }
    int32_t GetOwnerIndex() const { return m_ownerIndex; }
    /// The millisecond clock (SGetMilliSecondes) of the last Reset, Touch or NextPoint.
    uint32_t GetStampTime() const { return m_stampTime; }

private:
    std::string m_linkName;
    SLogicVectorBase m_points[MAX_POINTS];
    uint32_t m_stampTime = 0;
    int32_t m_count = 0;
    int32_t m_cursor = 0;
    int32_t m_ownerIndex = -1;
};
