#include <algorithm>
#include <cstdint>
#include <string>

#include "client/logic/config/SLogicCfgStrPool.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/fuzz/TFuzzTarget.h"

// A map's trap table ("./settings/map/trap/<map id>.txt", 22 declared
// columns) as its readers take it: every trap's cells, then the trap look-ups,
// which read a trap's shape, centre, angles, range, half sizes and style from
// the table and test points against them (boxes through the logic math, with
// whatever angles the file holds).
namespace fuzz_map_trap
{
// The traps whose cells are read one by one.
constexpr int32_t MAX_TRAPS = 64;

SLogicMath* Math()
{
    static SLogicMath* math = []
    {
        auto* made = new SLogicMath();
        return made->Init(65535, 65536, 65536) == 1 ? made : nullptr;
    }();
    return math;
}

void ReadCells(const SMapTrapCfg& table)
{
    const int32_t last = std::min(table.GetRowNum(), MAX_TRAPS) + 1;
    for (int32_t id = -1; id <= last; ++id)
    {
        const bool inside = id >= 1 && id <= table.GetRowNum();
        for (int32_t col = -1; col <= SMapTrapCfg::COL_COUNT; ++col)
        {
            table.GetTrapInt(id, col);
            const char* text = table.GetTrapStr(id, col);
            TFUZZ_CHECK((text != nullptr) == inside);
        }
    }
}

void CheckFound(const SMapTrapCfg& table, int32_t found)
{
    TFUZZ_CHECK(found >= 0 && found <= table.GetRowNum());
}

// Points at the first traps' centres and at the ends of the coordinates.
void Look(const SMapTrapCfg& table)
{
    const int32_t traps = std::min(table.GetRowNum(), 4);
    for (int32_t id = 0; id <= traps; ++id)
    {
        const int32_t x = id ? table.GetTrapInt(id, SMapTrapCfg::COL_X) : INT32_MIN;
        const int32_t y = id ? table.GetTrapInt(id, SMapTrapCfg::COL_X + 1) : INT32_MAX;
        const int32_t z = id ? table.GetTrapInt(id, SMapTrapCfg::COL_X + 2) : 0;
        for (int32_t style : {SMapTrapCfg::STYLE_ANY, -1, 0, 1})
        {
            CheckFound(table, table.FindTrap(x, y, z, style));
            for (int32_t range : {0, 1, 1000, INT32_MAX, INT32_MIN})
                CheckFound(table, table.FindNearestTrap(x, y, z, range, style));
        }
    }
}
} // namespace fuzz_map_trap

TFUZZ_TARGET(map_trap)
{
    if (size > 1u << 16)
        return;
    static SMapTrapCfgCreatorImp creator;
    const std::string path = TFuzzWriteFile("trap.txt", data, size);
    // The names go into the tables' string pool; freed again when nothing
    // else of this process has put strings there.
    const bool poolWasEmpty = SLogicCfgStrPool::GetPageCount() == 0;
    auto* table = static_cast<SMapTrapCfg*>(creator.CreateAt(path.c_str()));
    table->ReadFile();
    if (table->Load(nullptr) == 1)
    {
        fuzz_map_trap::ReadCells(*table);
        // Boxes are tested only with the process's logic math.
        fuzz_map_trap::Look(*table);
        SLogicMath* previous = SGetMathUtil();
        SSetMathUtil(fuzz_map_trap::Math());
        fuzz_map_trap::Look(*table);
        SSetMathUtil(previous);
    }
    table->Release();
    if (poolWasEmpty)
        SLogicCfgStrPool::FreeAll();
}
