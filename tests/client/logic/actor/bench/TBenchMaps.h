#pragma once

#include <cstdint>

#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCellPool.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapNavCache.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/world/TNavigationRecorder.h"

class SLogicMath;

// The maps of a bench test over the fixture map tables (the map template
// table and the per-map tables must be loaded first, see TBenchTables.h):
// the cell and map pools, the navigation cache, the logic's graphics calls
// (recorded; they hand out the recording navigation once a test asks for it,
// so floors and walls answer as the test sets them), and the logic math.
// Installed for the object's life. Logic thread only.
//
// EnterClientMap takes the own player's map from the pool itself, for the tests
// of what happens on a map; the tests of a map switch load the client map
// through the map module (SMapSet::ExportReloadClient), as the client does.
class TBenchMaps
{
public:
    TBenchMaps();
    ~TBenchMaps();
    TBenchMaps(const TBenchMaps&) = delete;
    TBenchMaps& operator=(const TBenchMaps&) = delete;

    // Maps loaded from now on get the recording navigation.
    TNavigationRecorder& UseNavigation();
    // A map of template `templateId` at instance level `level` in a slot of the pool; null (the
    // slot returned) when it does not load.
    SLMap* LoadMap(int32_t templateId, int32_t level = 0);
    // Loads the map of template `templateId` as the own player's map; null when it does not load.
    SLMap* EnterClientMap(int32_t templateId);
    // The own player's map, null before EnterClientMap.
    SLMap* ClientMap() const;

    SLMapPool& Pool() { return m_mapPool; }
    TLogicGraphicRecorder& Graphic() { return m_graphic; }
    TNavigationRecorder& Navigation() { return m_navigation; }
    // The logic math the bench installs (built once for the process).
    static SLogicMath* Math();

private:
    SLMapCellPool m_cellPool;
    SLMapPool m_mapPool;
    SMapNavCache m_navCache;
    TLogicGraphicRecorder m_graphic;
    TNavigationRecorder m_navigation;
    int32_t m_clientMap = -1;
};
