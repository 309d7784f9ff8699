#pragma once

#include <cstdint>
#include <list>

class SNpc;

/// The world objects an NPC holds hidden until it dies or leaves its map, in the order they
/// came; letting them go makes each fly from the NPC to its own landing point. Logic thread
/// only.
class SNpcPendingDrops
{
public:
    /// Holds world object `objectId`.
    void Add(uint32_t objectId) { m_ids.push_back(objectId); }
    int32_t GetCount() const { return static_cast<int32_t>(m_ids.size()); }
    /// Lets every held object that still lives go, first to last: it is placed at `holder`'s
    /// position raised by half the holder's height, flies to its stored position and is shown.
    /// An object's calls may hand the holder another drop: it goes in the same call.
    void Release(const SNpc& holder);

private:
    std::list<uint32_t> m_ids;
};
