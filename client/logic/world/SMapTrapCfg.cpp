/*
 * Declares the trap tables, one per map, and answers which trap holds a point or lies nearest to
 * it. All maps share one set of columns and one family object, which does the registering,
 * fetching, clearing and look-up for the free functions at the end. Registration comes before
 * fetching, since a map without a registered table gets an empty slot. Both searches walk the rows
 * in order and return row + 1, the trap id, which leaves 0 free to mean that nothing was found.
 */
#include "client/logic/world/SMapTrapCfg.h"

#include <initializer_list>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/math/SNavBaseShape.h"

namespace
{
STabConfigFamily& TrapFamily()
{
    static SMapTrapCfgCreatorImp declaring;
    // The family keeps a pointer to the declaring creator, which is built first and, as statics
    // die in reverse order, destroyed last. Map 7 gets the path "./settings/map/trap/7.txt" and
    // the name "MTrap_7".
    static STabConfigFamily family(&declaring, SMAP_CFG_COUNT, "./settings/map/trap/%d.txt",
                                   "MTrap_%d", STabConfigFamily::SPARSE, 0);
    return family;
}

// Squared distances of FindNearestTrap must stay below this.
constexpr uint64_t NEAREST_LIMIT = 2147483647;

bool PassesStyle(int32_t trapStyle, int32_t style)
{
    // Just STYLE_ANY (-2) switches the filter off. The default of FindTrap, -1, is compared like
    // any other value and matches only traps whose style cell is -1.
    return style == SMapTrapCfg::STYLE_ANY || trapStyle == style;
}
} // namespace

SMapTrapCfg::SMapTrapCfg(const char* path, const STabConfigDec* dec) : STabIdTable(path, dec)
{
}

SMapTrapCfg::~SMapTrapCfg() = default;

int32_t SMapTrapCfg::FindTrap(int32_t x, int32_t y, int32_t z, int32_t style) const
{
    const SLogicMath* math = SGetMathUtil();
    const SLogicVectorBase point{x, y, z};
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        const int32_t shape = GetInt(row, COL_SHAPE);
        if (shape != SHAPE_BOX && shape != SHAPE_SPHERE)
            continue;
        if (!PassesStyle(GetInt(row, COL_STYLE), style))
            continue;
        if (shape == SHAPE_BOX)
        {
            // Without the logic math boxes are passed over, but the spheres in later rows are
            // still tested.
            if (!math)
                continue;
            SNavBaseShape box;
            box.type = SNavBaseShape::TYPE_BOX;
            box.yaw = GetInt(row, COL_DIR);
            box.pitch = GetInt(row, COL_PITCH);
            box.roll = GetInt(row, COL_ROL);
            box.x = GetInt(row, COL_X);
            box.y = GetInt(row, COL_X + 1);
            box.z = GetInt(row, COL_X + 2);
            box.param0 = GetInt(row, COL_CUBE_HALF_X);
            box.param1 = GetInt(row, COL_CUBE_HALF_X + 1);
            box.param2 = GetInt(row, COL_CUBE_HALF_X + 2);
            box.param3 = 0;
            if (math->PointIntersetShape(point, box))
                return row + 1;
            continue;
        }
        // A point on the surface is outside, and a range of 0 holds nothing.
        // The range is squared as an unsigned 32-bit product, as every client does.
        const uint32_t range = static_cast<uint32_t>(GetInt(row, COL_RANGE));
        const uint64_t distance = SLogicSquaredDelta(x, GetInt(row, COL_X)) +
                                  SLogicSquaredDelta(y, GetInt(row, COL_X + 1)) +
                                  SLogicSquaredDelta(z, GetInt(row, COL_X + 2));
        // With a range of 100 a point 99 away gives 9801 < 10000 and is inside, while one exactly
        // 100 away gives 10000 and is outside. The product is taken before the widening cast, so
        // it wraps at 32 bits; moving the cast inside would change the result for ranges of 65536
        // and more.
        if (distance < static_cast<uint64_t>(range * range))
            return row + 1;
    }
    return 0;
}

int32_t SMapTrapCfg::FindNearestTrap(int32_t x, int32_t y, int32_t z, int32_t maxRange,
                                     int32_t style) const
{
    (void)z;
    const uint64_t rangeLimit = SLogicSquare(maxRange);
    // Starting at the limit means that a trap must be strictly closer than it to be taken. Even
    // with no maxRange, a centre 46340 away along one axis (2147395600) can be found and one 46341
    // away (2147488281) cannot.
    uint64_t best = NEAREST_LIMIT;
    int32_t found = 0;
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        const int32_t shape = GetInt(row, COL_SHAPE);
        if (shape != SHAPE_BOX && shape != SHAPE_SPHERE)
            continue;
        if (!PassesStyle(GetInt(row, COL_STYLE), style))
            continue;
        const uint64_t distance = SLogicSquaredDelta(x, GetInt(row, COL_X)) +
                                  SLogicSquaredDelta(y, GetInt(row, COL_X + 1));
        // A maxRange of 0 or less turns this check off. Unlike the sphere test in FindTrap the
        // edge counts as inside: with maxRange 100 a squared distance of 10000 passes.
        if (maxRange >= 1 && distance > rangeLimit)
            continue;
        if (distance < best)
        {
            best = distance;
            found = row + 1;
        }
    }
    return found;
}

SMapTrapCfgCreatorImp::SMapTrapCfgCreatorImp()
{
    // The order of the names gives the COL_ positions in the header: these nine are columns 0 to
    // 8, the name is 9, and the list below runs from 10 to 21, with the box half sizes at 17 to 19
    // and the style at 20.
    for (const char* name :
         {"map_trap_id", "map_trap_shape", "map_trap_x", "map_trap_y", "map_trap_z", "map_trap_dir",
          "map_trap_pitch", "map_trap_rol", "map_trap_traprange"})
        DecColInt(name);
    DecColStr("map_trap_name", 64);
    for (const char* name :
         {"map_trap_map_id", "map_trap_torevive_id", "map_trap_enter_status_id",
          "map_trap_leave_status_id", "map_trap_inschoice_id", "map_trap_movie_id",
          "map_trap_teamwait", "map_trap_cube_half_x", "map_trap_cube_half_y",
          "map_trap_cube_half_z", "map_trap_style", "map_combat_id"})
        DecColInt(name);
}

ILogicCfg* SMapTrapCfgCreatorImp::CreateAt(const char* path)
{
    return new SMapTrapCfg(path, &m_dec);
}

int32_t SGlobalRegMapTrapCfg()
{
    return TrapFamily().RegisterAll();
}

void SClearMapTrapCfgs(ILogicCfgReader** readers)
{
    TrapFamily().ClearReaders(readers);
}

void SFetchMapTrapCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken)
{
    TrapFamily().FetchReaders(readers, taken);
}

SMapTrapCfg* SLookupMapTrapCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SMapTrapCfg*>(TrapFamily().Lookup(readers, id));
}
