#pragma once

#include <cstdint>
#include <map>

#include "engine/base/math/SLogicVectorBase.h"

class SRepresentUnit;
struct SScenePickResult;

/// The live representation units by represent id, in id order. It owns none of them: a unit
/// enters when it gets a node and leaves when it gives the node up or is destroyed. Logic
/// thread only.
class SRepresentUnitMap
{
public:
    /// The most units handed to one pick.
    static constexpr int32_t MAX_PICK_UNITS = 512;

    /// The unit of represent id `id`, null for none (and for -1).
    static SRepresentUnit* Find(uint32_t id);
    static void Add(uint32_t id, SRepresentUnit* unit);
    /// Removes the entry of `id` when it names `unit`.
    static void Remove(uint32_t id, const SRepresentUnit* unit);
    static int32_t Count();

    /// Picks among the units whose pick flags share a bit with `mask` (at most the first 512
    /// by id) at a screen point of the map `mapName`; c and d are the pick options, `extra`
    /// (may be null) the facade's reference point. The facade's result into `out`; 1, or 0
    /// without a facade.
    static int32_t PickUnits(const char* mapName, uint32_t mask, int32_t x, int32_t y,
                             SScenePickResult* out, int32_t c, int32_t d,
                             const SLogicVectorBase* extra);
    /// Sends every unit's last position again.
    static void RefreshAll();

private:
    static std::map<uint32_t, SRepresentUnit*>& Units();
};
