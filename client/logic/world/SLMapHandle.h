#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SLMap;

/// A logic map named by its pool index, through which NPC code reaches the
/// map it stands in. -1 names no map. Logic thread only.
class SLMapHandle
{
public:
    SLMapHandle() = default;
    explicit SLMapHandle(int32_t index) : m_index(index) {}

    void Set(int32_t index) { m_index = index; }
    int32_t Get() const { return m_index; }
    /// The map in that slot of the map pool while it is valid, else null.
    SLMap* GetMap() const;

    /// The trap (1-based row of the map's trap table) that a move from `from` to `to` enters,
    /// 0 when none or the map has no trap table. With `stepped` and `from` on the map, a move
    /// of more than 100 units tests the points every 100 units from `from` (the end not
    /// included) and gives the first trap found; otherwise only `to` is tested.
    int32_t FindTrapOnSegment(const SLogicVectorBase& from, const SLogicVectorBase& to,
                              int32_t stepped) const;

private:
    int32_t m_index = -1;
};
