/*
 * Keeps the table from node id to live unit that lets node events, lookups and picks reach a unit
 * by its number alone. Units enter and leave through Add and Remove as they gain and lose nodes;
 * the table stores plain pointers, so an entry must be gone before its unit is destroyed.
 * PickUnits and RefreshAll walk the table and talk to the graphics facade directly.
 */
#include "client/logic/movie/SRepresentUnitMap.h"

#include <vector>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/SRepresentUnit.h"

std::map<uint32_t, SRepresentUnit*>& SRepresentUnitMap::Units()
{
    // Emptied at program exit; the units themselves belong to their owners.
    static std::map<uint32_t, SRepresentUnit*> units;
    return units;
}

SRepresentUnit* SRepresentUnitMap::Find(uint32_t id)
{
    if (id == SRepresentUnit::NO_NODE)
        return nullptr;
    auto& units = Units();
    auto it = units.find(id);
    return it != units.end() ? it->second : nullptr;
}

// A later unit with the same id replaces the earlier one, which is why Remove compares the unit
// before it erases.
void SRepresentUnitMap::Add(uint32_t id, SRepresentUnit* unit)
{
    if (id != SRepresentUnit::NO_NODE && unit)
        Units()[id] = unit;
}

void SRepresentUnitMap::Remove(uint32_t id, const SRepresentUnit* unit)
{
    auto& units = Units();
    auto it = units.find(id);
    if (it != units.end() && it->second == unit)
        units.erase(it);
}

int32_t SRepresentUnitMap::Count()
{
    return static_cast<int32_t>(Units().size());
}

// A mask of 0 collects no nodes, yet the facade is still asked. The options are bits: c = 1 with d
// = 0 gives 1, and both set give 3.
int32_t SRepresentUnitMap::PickUnits(const char* mapName, uint32_t mask, int32_t x, int32_t y,
                                     SScenePickResult* out, int32_t c, int32_t d,
                                     const SLogicVectorBase* extra)
{
    if (out)
        *out = SScenePickResult();
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic)
        return 0;
    std::vector<void*> nodes;
    if (mask != 0)
    {
        for (const auto& entry : Units())
        {
            if ((entry.second->GetPickFlag() & mask) == 0)
                continue;
            nodes.push_back(entry.second->GetRPData());
            if (static_cast<int32_t>(nodes.size()) == MAX_PICK_UNITS)
                break;
        }
    }
    // This host has no editor interface, so the options always carry c and d.
    const int32_t options = (c != 0 ? 1 : 0) | (d != 0 ? 2 : 0);
    // The facade fills a local record, so it gets a valid pointer even when out is null.
    SScenePickResult result;
    graphic->PickSceneNodes(mapName, x, y, mask, options, extra, nodes.data(),
                            static_cast<int32_t>(nodes.size()), &result);
    if (out)
        *out = result;
    return 1;
}

void SRepresentUnitMap::RefreshAll()
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic)
        return;
    for (const auto& entry : Units())
        graphic->SetSceneNodePos(entry.first, entry.second->GetLastPos());
}
