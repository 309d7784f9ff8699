/*
 * Drives SLMap, its handle and its cells against the fake NPC, missile, player and script modules
 * that TLMapFixture provides. A typical test writes template rows, takes a map from the pool, runs
 * Init, calls the map, and then compares the returned values, the fakes' fields, the journal of
 * module calls and the "Calls" text gathered by the script side. Template ids are the 1-based
 * positions of the rows handed to LoadTemplates. Cells come from one pool shared by the maps, so
 * the free count before and after a load is the check for leaks. Both records accumulate during a
 * test, which is why m_journal is cleared just before a step whose exact calls matter, while
 * "Calls" is compared with its full history.
 */
#include "client/logic/world/SLMap.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/SRandom.h"
#include "tests/client/logic/world/TLMapFixture.h"

namespace
{
using Journal = std::vector<std::string>;

// Packed positions ------------------------------------------------------

struct PackedCase
{
    // Six little-endian bytes form 48 bits: 17 for x, then 17 for y, then 14 for z.
    uint8_t bytes[6];
    // The short form yields the low 6 bits of z, so 16383 in the full form reads as 63 in the
    // short one.
    int32_t x, y, z, shortZ;
};

// The first three rows fill one field with ones, so a wrong shift or mask spills into a neighbour
// that must stay 0. In the last row byte 2 is 0xa0: its lowest bit is bit 16 of x, and the rest
// gives 80, to which 0x0f << 7 = 1920 is added for y = 2000. Byte 4 is 0x14, whose lowest two bits
// belong to y and whose remainder is z = 5.
TEST(SLMapUnpackTest, BitFieldsOfBothForms)
{
    const PackedCase cases[] = {
        {{0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, 131071, 0, 0, 0},
        {{0x00, 0x00, 0xFE, 0xFF, 0x03, 0x00}, 0, 131071, 0, 0},
        {{0x00, 0x00, 0x00, 0x00, 0xFC, 0xFF}, 0, 0, 16383, 63},
        {{0x00, 0x00, 0x00, 0x00, 0xFC, 0x00}, 0, 0, 63, 63},
        {{0xe8, 0x03, 0xa0, 0x0f, 0x14, 0x00}, 1000, 2000, 5, 5},
    };
    for (const PackedCase& c : cases)
    {
        // Starting at -1, a value no packed field can produce, makes an output that was left
        // unwritten show up as a mismatch.
        int32_t x = -1, y = -1, z = -1;
        SLMap::UnpackPos(c.bytes, &x, &y, &z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(z, c.z);
        SLMap::UnpackPosShort(c.bytes, &x, &y, &z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(z, c.shortZ);
    }
}

TEST(SLMapUnpackTest, PackedValuesRoundTrip)
{
    // A fixed seed gives the same 1000 positions on each run, so a failure can be repeated.
    std::mt19937 random(37);
    for (int i = 0; i < 1000; ++i)
    {
        const uint64_t x = random() % (1u << 17);
        const uint64_t y = random() % (1u << 17);
        const uint64_t z = random() % (1u << 14);
        // The parts are 64 bits wide because z is shifted by 34, which a 32-bit value could not
        // hold. Shifts bind tighter than the bitwise or, so no brackets are needed.
        const uint64_t packed = x | y << 17 | z << 34;
        uint8_t bytes[6];
        for (int b = 0; b < 6; ++b)
            bytes[b] = uint8_t(packed >> (8 * b));
        int32_t ox, oy, oz;
        SLMap::UnpackPos(bytes, &ox, &oy, &oz);
        ASSERT_EQ(uint64_t(ox), x);
        ASSERT_EQ(uint64_t(oy), y);
        ASSERT_EQ(uint64_t(oz), z);
        SLMap::UnpackPosShort(bytes, &ox, &oy, &oz);
        // Bits 6 to 13 of z are dropped by the short form: z = 1000 would come back as 1000 & 63 =
        // 40.
        ASSERT_EQ(uint64_t(oz), z & 63);
    }
}

// Life cycle and grid ---------------------------------------------------

class SLMapTest : public TLMapFixture
{
protected:
    // A map of template 1 with the row given.
    SLMap* LoadOne(const TMapRow& row, int32_t level = 0)
    {
        // The list holds one row, which therefore becomes template 1, the id loaded next.
        LoadTemplates({row});
        return LoadMap(1, level);
    }

    // A 3 x 3 map.
    SLMap* LoadGrid3()
    {
        TMapRow row;
        // Cells are numbered row by row, so in this grid the cell at column x and row y has index
        // y * 3 + x, from 0 to 8.
        row.width = 3 * SLMap::CELL_SIZE;
        row.height = 3 * SLMap::CELL_SIZE;
        return LoadOne(row);
    }

    // NPC `index` entered into the map at `pos`.
    void Enter(SLMap* map, int32_t index, const SLogicVectorBase& pos, int32_t serial = 0,
               int32_t templateId = 0)
    {
        // The NPC has to exist first, since AddNpc refuses an index that has no NPC.
        m_npcs.Add(index, serial, templateId);
        // A failing ASSERT returns from this helper and not from the test that called it, and it
        // needs a function returning void.
        ASSERT_TRUE(map->AddNpc(index, pos));
    }
};

// The cell count of a side is its length divided by 40960 and rounded up: 40960 gives 1, 40961
// gives 2 and 327680 gives 8. One unit more would need a ninth cell, which fails the load, as do
// zero and negative sides. The INT32_MAX rows catch a rounding step that overflows into a small or
// negative count.
TEST_F(SLMapTest, GridSizeFollowsTheTemplate)
{
    struct Case
    {
        int32_t width, height;
        bool loads;
        int32_t perRow, rows;
    };
    const Case cases[] = {
        {40960, 40960, true, 1, 1},       {40961, 40960, true, 2, 1},
        {327680, 327680, true, 8, 8},     {327681, 327680, false, 0, 0},
        {327680, 327681, false, 0, 0},    {1, 1, true, 1, 1},
        {0, 40960, false, 0, 0},          {40960, -5, false, 0, 0},
        {2147483647, 40960, false, 0, 0}, {2147483647, 2147483647, false, 0, 0},
    };
    std::vector<TMapRow> rows;
    for (const Case& c : cases)
    {
        TMapRow row;
        row.width = c.width;
        row.height = c.height;
        rows.push_back(row);
    }
    LoadTemplates(rows);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const int32_t index = m_mapPool.Require();
        ASSERT_GE(index, 0);
        SLMap* map = m_mapPool.GetElement(index);
        // Init is told its own pool index along with the template id, and the id is i + 1 because
        // ids count from 1.
        EXPECT_EQ(map->Init(index, int32_t(i) + 1, 0, 0, ""), c.loads) << i;
        EXPECT_EQ(map->IsValid(), c.loads) << i;
        EXPECT_EQ(map->GetTemplateID(), c.loads ? int32_t(i) + 1 : 0) << i;
        // The index is kept even when the load failed, unlike the template id, which falls back to
        // 0.
        EXPECT_EQ(map->GetIndex(), index) << i;
        EXPECT_EQ(map->GetCellsPerRow(), c.perRow) << i;
        EXPECT_EQ(map->GetRows(), c.rows) << i;
        EXPECT_EQ(map->GetCellCount(), c.perRow * c.rows) << i;
        // A failed load has perRow and rows of 0 here, so the same formula demands that it holds
        // no cells.
        EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT - c.perRow * c.rows) << i;
        // Unload runs for failed maps too and must not give back cells that were not taken. It
        // comes before Release, so that the slot goes back to the pool empty.
        map->Unload();
        m_mapPool.Release(index);
        EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT) << i;
    }
}

TEST_F(SLMapTest, MissingTemplateRowFailsAndLeavesNoCells)
{
    LoadTemplates({TMapRow()});
    const int32_t index = m_mapPool.Require();
    SLMap* map = m_mapPool.GetElement(index);
    // One row was loaded, so template 2 does not exist.
    EXPECT_FALSE(map->Init(index, 2, 0, 0, ""));
    EXPECT_FALSE(map->IsValid());
    EXPECT_EQ(map->GetCellCount(), 0);
    // With no grid even index 0 and the origin have no cell, so callers get null and -1 instead of
    // a stale cell.
    EXPECT_EQ(map->GetCell(0), nullptr);
    EXPECT_EQ(map->PosToCellIdx({0, 0, 0}), -1);
    EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT);
    // A failed map spawns nothing on its seconds.
    map->OnSecond();
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(SLMapTest, AMapMadeWithoutACombatFactoryLoadsTicksAndUnloadsWithoutAManager)
{
    LoadTemplates({TMapRow()});
    // The factory is absent just while Require hands out the map, because that is when a map gets
    // its combat manager. Putting it back before Init shows that Init does not supply one
    // afterwards.
    SClientServices::UninstallMapCombat();
    const int32_t index = m_mapPool.Require();
    SClientServices::InstallMapCombat();
    SLMap* map = m_mapPool.GetElement(index);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetCombatMgr(), nullptr);
    ASSERT_TRUE(map->Init(index, 1, 0, 0, ""));
    // These calls run with a null manager and have to pass over it.
    map->TickCombat();
    map->UnloadCombat();
    map->Unload();
    EXPECT_FALSE(map->IsValid());
    EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT);
    m_mapPool.Release(index);
    // The factory back, the next map made has its manager again.
    const int32_t next = m_mapPool.Require();
    EXPECT_NE(m_mapPool.GetElement(next)->GetCombatMgr(), nullptr);
    m_mapPool.Release(next);
}

TEST_F(SLMapTest, ExhaustedCellPoolFailsAndReturnsTheCellsTaken)
{
    // A 4 x 4 grid needs 16 cells while the pool is drained to 10, so Init runs out partway
    // through.
    TMapRow row;
    row.width = 4 * SLMap::CELL_SIZE;
    row.height = 4 * SLMap::CELL_SIZE;
    LoadTemplates({row});
    std::vector<SLMapCell*> held;
    while (m_cellPool.GetFreeCount() > 10)
        held.push_back(m_cellPool.Alloc());
    const int32_t index = m_mapPool.Require();
    SLMap* map = m_mapPool.GetElement(index);
    EXPECT_FALSE(map->Init(index, 1, 0, 0, ""));
    EXPECT_FALSE(map->IsValid());
    EXPECT_EQ(map->GetCellCount(), 0);
    // The count is back at 10: cells taken before the failure were returned by Init itself,
    // without an Unload.
    EXPECT_EQ(m_cellPool.GetFreeCount(), 10);
    for (SLMapCell* cell : held)
        m_cellPool.Release(cell);
    // The same map object loads once enough cells are free, so a failed Init leaves nothing behind
    // that blocks another attempt.
    EXPECT_TRUE(map->Init(index, 1, 0, 0, ""));
    EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT - 16);
}

TEST_F(SLMapTest, ManyLoadsAndFailuresKeepEveryCell)
{
    TMapRow big;
    big.width = 8 * SLMap::CELL_SIZE;
    big.height = 8 * SLMap::CELL_SIZE;
    TMapRow tooBig = big;
    tooBig.width += 1;
    // Template 1 is 8 x 8, template 2 is one unit too wide, template 3 is a default row, and id 4
    // has no row at all.
    LoadTemplates({big, tooBig, TMapRow()});
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        int32_t indices[SLMapPool::MAP_COUNT];
        for (int32_t& index : indices)
        {
            index = m_mapPool.Require();
            ASSERT_GE(index, 0);
        }
        // With each slot handed out, the pool answers -1 rather than reusing a map.
        EXPECT_EQ(m_mapPool.Require(), -1);
        for (int32_t m = 0; m < SLMapPool::MAP_COUNT; ++m)
        {
            SLMap* map = m_mapPool.GetElement(indices[m]);
            // Template 1 fills 64 cells per map, 2 and 4 fail, 3 takes one cell.
            const int32_t templateId = 1 + (m + cycle) % 4;
            // The result is ignored because failures are part of the mix. Adding the cycle number
            // shifts the pattern, so a slot that failed in one cycle loads in another: slot 0 gets
            // templates 1, 2, 3, 4 and then 1 again.
            map->Init(indices[m], templateId, 0, 0, "");
        }
        for (int32_t index : indices)
        {
            m_mapPool.GetElement(index)->Unload();
            m_mapPool.Release(index);
        }
        // ASSERT stops at the first cycle that loses a cell, since later cycles would repeat the
        // same error.
        ASSERT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT) << cycle;
    }
}

TEST_F(SLMapTest, EightFullMapsTakeEveryCell)
{
    TMapRow big;
    big.width = 8 * SLMap::CELL_SIZE;
    big.height = 8 * SLMap::CELL_SIZE;
    LoadTemplates({big});
    // A map of the largest size uses 64 cells, so this holds only while CELL_COUNT equals
    // MAP_COUNT * 64. Changing one constant means changing the other.
    for (int32_t m = 0; m < SLMapPool::MAP_COUNT; ++m)
        ASSERT_NE(LoadMap(1), nullptr) << m;
    EXPECT_EQ(m_cellPool.GetFreeCount(), 0);
    EXPECT_EQ(m_cellPool.Alloc(), nullptr);
}

TEST_F(SLMapTest, InitSetsTheScriptStateAndDrawsTheGiftSeed)
{
    // The fixed source must be in place before the load, because the gift seed is drawn during it.
    // It is removed right after, so that later draws are not pinned to 4242.
    SRandSetTestSource([]() -> int32_t { return 4242; });
    TMapRow row;
    row.flags = 0x104;
    SLMap* map = LoadOne(row, 2);
    SRandSetTestSource(nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetGameGiftSeed(), 4242);
    // The level passed to LoadOne comes back as the instance level.
    EXPECT_EQ(map->GetInstanceLv(), 2);
    EXPECT_EQ(map->GetSpecialFlags(), 0x104);
    EXPECT_STREQ(map->GetCurResName(), "scene1");
    EXPECT_STREQ(map->GetName(), "map1");
    EXPECT_EQ(map->GetHandle().Get(), map->GetIndex());
    EXPECT_EQ(map->GetHandle().GetMap(), map);
    EXPECT_EQ(map->GetDirectorNpc(), -1);
    EXPECT_EQ(map->GetSeconds(), 0);

    // The index is saved first because Unload resets the map's own copy to -1.
    const int32_t index = map->GetIndex();
    map->Unload();
    EXPECT_FALSE(map->IsValid());
    EXPECT_EQ(map->GetIndex(), -1);
    EXPECT_STREQ(map->GetCurResName(), "");
    EXPECT_EQ(map->GetHandle().Get(), -1);
    // The slot is still held in the pool, yet a handle made from its index finds no map: a handle
    // resolves loaded maps, not merely reserved slots.
    EXPECT_EQ(SLMapHandle(index).GetMap(), nullptr);
    // A resource name given to Init wins over the template's.
    EXPECT_TRUE(map->Init(index, 1, 0, 0, "other"));
    EXPECT_STREQ(map->GetCurResName(), "other");
}

// Template values ---------------------------------------------------------

TEST_F(SLMapTest, TemplateValuesReadTheMapsRow)
{
    TMapRow row;
    row.type = 2;
    row.isInstance = 1;
    row.cate = 6;
    row.flags = 0x100;
    row.activity = 12;
    row.reviveDetail = 3;
    // The limits are looked up by position from 0, so category 2 reads 7 and category 4 reads 9.
    row.skillLimits = {5, 0, 7, 0, 9};
    // Three groups of five, one for each value of Init's third argument. The count stops at the
    // first zero: group 0 is 11, 12, 0, 14, 0 and gives 2, so the 14 after the gap does not count.
    // Group 1 is full and gives 5, and group 2 starts with 0 and gives 0 despite the ones behind
    // it.
    row.fights = {11, 12, 0, 14, 0, 21, 22, 23, 24, 25, 0, 1, 1, 1, 1};
    TMapRow plain;
    plain.parent = 1;
    plain.type = 3;
    LoadTemplates({row, plain});
    SLMap* map = LoadMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetType(), 2);
    EXPECT_TRUE(map->IsInstance());
    EXPECT_TRUE(map->IsCate(6));
    EXPECT_FALSE(map->IsCate(5));
    EXPECT_TRUE(map->IsGamingInstance());
    EXPECT_FALSE(map->IsBattle());
    EXPECT_TRUE(map->CanReplay());
    EXPECT_EQ(map->GetCombatCnt(), 2);
    EXPECT_EQ(map->GetMapActivityId(), 12);
    // This row names no parent, so the map answers with its own template id.
    EXPECT_EQ(map->GetParentTemplateId(), 1);
    EXPECT_EQ(map->GetSkillLimitCate(2), 7);
    EXPECT_EQ(map->GetSkillLimitCate(4), 9);
    EXPECT_EQ(map->GetUserReviveDetail(), 3);
    EXPECT_EQ(map->AllowUserRevive(), 0);
    // Setting flags replaces the whole value. 0x4 takes the place of 0x100, which turns reviving
    // on and replay off.
    map->SetSpecialFlags(0x4);
    EXPECT_EQ(map->AllowUserRevive(), 1);
    EXPECT_FALSE(map->CanReplay());

    const int32_t hero = m_mapPool.Require();
    SLMap* heroMap = m_mapPool.GetElement(hero);
    ASSERT_TRUE(heroMap->Init(hero, 1, 1, 0, ""));
    EXPECT_EQ(heroMap->GetCombatCnt(), 5);
    const int32_t nightmare = m_mapPool.Require();
    SLMap* nightmareMap = m_mapPool.GetElement(nightmare);
    ASSERT_TRUE(nightmareMap->Init(nightmare, 1, 2, 0, ""));
    EXPECT_EQ(nightmareMap->GetCombatCnt(), 0);

    SLMap* child = LoadMap(2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParentTemplateId(), 1);
    EXPECT_EQ(child->AllowUserRevive(), 1);
    EXPECT_FALSE(child->IsGamingInstance());

    // Without a row every value is empty.
    child->Unload();
    // The template getters look the row up through the map's template id, so after Unload they
    // must return 0 or an empty string and not the values of the former row.
    EXPECT_EQ(child->GetType(), 0);
    EXPECT_EQ(child->GetParentTemplateId(), 0);
    EXPECT_EQ(child->AllowUserRevive(), 0);
    EXPECT_EQ(child->GetTemplateInt(SMapTemplateCol::MAP_WIDTH), 0);
    EXPECT_STREQ(child->GetTemplateStr(SMapTemplateCol::MAP_NAME), "");
    EXPECT_STREQ(child->GetName(), "");
}

// Flags and script state --------------------------------------------------

TEST_F(SLMapTest, ScriptStateIsBoundedAndEventsRaisedOnChangesOnly)
{
    TMapRow row;
    // 0x4400 has bits 10 and 14 set.
    row.flags = 0x4400;
    SLMap* map = LoadOne(row);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->CanUseCreature(), 0);
    EXPECT_EQ(map->IsSpecialFlag14(), 1);
    // Writing the value already held raises no script event.
    map->SetSpecialFlags(0x4400);
    EXPECT_EQ(m_env.Text("Calls"), "");
    map->SetSpecialFlags(0x1);
    EXPECT_EQ(m_env.Text("Calls"), "OnSpecialFlagsChg0;");
    // One matching bit is enough: the mask 0x3 also asks for bit 1, which is clear.
    EXPECT_EQ(map->HaveSpecialFlagBit(0x3), 1);
    EXPECT_EQ(map->CanUseCreature(), 1);

    // Slots 0 to 14 exist. Writes to 15 and -1 are dropped, and reading 15 gives 0. Slot 14 ends
    // at 9 + 2 = 11.
    map->SetUserData(14, 9);
    map->SetUserData(15, 1);
    map->SetUserData(-1, 1);
    map->ModUserData(14, 2);
    map->ModUserData(15, 2);
    EXPECT_EQ(map->GetUserData(14), 11);
    EXPECT_EQ(map->GetUserData(15), 0);
    map->SetUserData(0, INT32_MAX);
    map->ModUserData(0, 1);
    // The addition wraps around, so INT32_MAX plus 1 is expected to be INT32_MIN.
    EXPECT_EQ(map->GetUserData(0), INT32_MIN);

    // Text slots end at 3, so "four" is dropped. A null text reads back as an empty string.
    map->SetCharData(3, "three");
    map->SetCharData(4, "four");
    map->SetCharData(2, nullptr);
    EXPECT_STREQ(map->GetCharData(3), "three");
    EXPECT_STREQ(map->GetCharData(4), "");
    EXPECT_STREQ(map->GetCharData(2), "");
    const std::string longText(300, 'n');
    map->SetCharData(0, longText.c_str());
    // Text is cut to 255 characters, and the same limit applies to the owner name below.
    EXPECT_EQ(std::string(map->GetCharData(0)), std::string(255, 'n'));
    map->SetOwnerName(longText.c_str());
    EXPECT_EQ(std::string(map->GetOwnerName()), std::string(255, 'n'));
    map->SetOwnerName(nullptr);
    EXPECT_STREQ(map->GetOwnerName(), "");

    // A null boss changes nothing and raises no event, which the single OnBossDead0 further down
    // confirms.
    map->OnBossDead(nullptr);
    EXPECT_EQ(map->IsBossDead(), 0);
    m_npcs.Add(3);
    map->OnBossDead(m_npcs.Ptr(3));
    EXPECT_EQ(map->IsBossDead(), 1);
    EXPECT_EQ(m_env.Text("Calls"), "OnSpecialFlagsChg0;OnBossDead0;");

    // A reload clears the script state.
    const int32_t index = map->GetIndex();
    map->Unload();
    ASSERT_TRUE(map->Init(index, 1, 0, 0, ""));
    EXPECT_EQ(map->GetUserData(14), 0);
    EXPECT_STREQ(map->GetCharData(3), "");
    EXPECT_EQ(map->IsBossDead(), 0);
}

// Cells and positions -----------------------------------------------------

TEST_F(SLMapTest, PositionsFallIntoCellsOfTheGrid)
{
    TMapRow row;
    // The width needs three columns, but the third is just 100 units wide inside the map.
    // Positions can therefore have a cell and still be outside.
    row.width = 2 * SLMap::CELL_SIZE + 100;
    row.height = SLMap::CELL_SIZE;
    SLMap* map = LoadOne(row);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetCellsPerRow(), 3);
    struct Case
    {
        SLogicVectorBase pos;
        // The cell follows the grid: 81920 + 100 is still in column 2, while 122880 = 3 * 40960 is
        // past the last column and gives -1.
        int32_t cell;
        // This follows the exact template size, where the upper bound is excluded: 81920 + 99 is
        // inside and 81920 + 100 is not. A negative z is rejected by both checks.
        bool inMap;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, true},          {{40959, 0, 0}, 0, true},        {{40960, 0, 0}, 1, true},
        {{81920 + 99, 5, 9}, 2, true}, {{81920 + 100, 5, 9}, 2, false}, {{122880, 0, 0}, -1, false},
        {{0, 40960, 0}, -1, false},    {{0, 0, -1}, -1, false},         {{-1, 0, 0}, -1, false},
        {{0, -1, 0}, -1, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map->PosToCellIdx(c.pos), c.cell) << TPosText(c.pos);
        EXPECT_EQ(map->IsPosInMap(c.pos), c.inMap) << TPosText(c.pos);
    }
    int32_t cx = 0, cy = 0;
    // A rejected position writes -1 to both outputs instead of leaving them as they were.
    map->PosToCell({0, 0, -1}, &cx, &cy);
    EXPECT_EQ(cx, -1);
    EXPECT_EQ(cy, -1);
    map->PosToCell({90000, 100, 0}, &cx, &cy);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 0);

    EXPECT_EQ(map->GetCell(2)->GetCellX(), 2);
    EXPECT_EQ(map->GetCell(3), nullptr);
    EXPECT_EQ(map->GetCell(-1), nullptr);
    // Direction 6 leads one column up in x and direction 2 one column down. This grid has one row,
    // so direction 0 finds nothing, direction 8 is past the last direction, and cell 5 does not
    // exist as a starting point.
    EXPECT_EQ(map->GetNeighbourCell(0, 6), map->GetCell(1));
    EXPECT_EQ(map->GetNeighbourCell(1, 2), map->GetCell(0));
    EXPECT_EQ(map->GetNeighbourCell(1, 0), nullptr);
    EXPECT_EQ(map->GetNeighbourCell(1, 8), nullptr);
    EXPECT_EQ(map->GetNeighbourCell(5, 2), nullptr);
}

// The own cell comes first, then the neighbours across the sides, then those across the corners.
// The point 41060, 41060 lies 100 units inside cell 4 from its two lower edges, so a radius of 200
// reaches cells 1, 3 and the corner cell 0.
TEST_F(SLMapTest, ObjAroundAddsTheNeighboursACircleReaches)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    auto around = [&](const SLogicVectorBase& pos, int32_t capacity, int32_t radius)
    {
        SLMapCell* cells[9] = {};
        const int32_t count = map->ObjAround(pos, cells, capacity, radius);
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < count; ++i)
            indices.push_back(cells[i]->GetIndex());
        return indices;
    };
    using V = std::vector<int32_t>;
    EXPECT_EQ(around({41060, 41060, 0}, 9, 200), (V{4, 1, 3, 0}));
    // A full array cuts the list short, keeping the cells that come first in the order.
    EXPECT_EQ(around({41060, 41060, 0}, 3, 200), (V{4, 1, 3}));
    // The distance to the edge is exactly 100 here: touching the border does not count as reaching
    // the neighbour.
    EXPECT_EQ(around({41060, 41060, 0}, 9, 100), (V{4}));
    EXPECT_EQ(around({41060, 41060, 0}, 1, 200), (V{4}));
    // 81820 is 100 short of the upper edges at 81920, so the mirrored set is reached.
    EXPECT_EQ(around({81820, 81820, 0}, 9, 200), (V{4, 7, 5, 8}));
    // Every direction at once, in its order.
    EXPECT_EQ(around({61440, 61440, 0}, 9, 30000), (V{4, 7, 1, 3, 5, 6, 8, 0, 2}));
    // At the border only existing neighbours count.
    EXPECT_EQ(around({100, 100, 0}, 9, 200), (V{0}));
    EXPECT_EQ(around({100, 100, -1}, 9, 200), (V{}));
    SLMapCell* cells[2];
    // A null array or a capacity of 0 gives 0, even though the position has a cell.
    EXPECT_EQ(map->ObjAround({0, 0, 0}, nullptr, 2, 1), 0);
    EXPECT_EQ(map->ObjAround({0, 0, 0}, cells, 0, 1), 0);
}

// Members -----------------------------------------------------------------

TEST_F(SLMapTest, NpcsEnterMoveAndLeaveTheirCells)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    m_npcs.Add(5, 55);
    // A refused position must leave the NPC free to enter later, as it does below.
    EXPECT_FALSE(map->AddNpc(5, {0, 0, -1}));
    EXPECT_FALSE(map->AddNpc(6, {0, 0, 0})); // no such NPC
    m_journal.clear();
    ASSERT_TRUE(map->AddNpc(5, {41000, 100, 7}));
    // 41000 / 40960 = 1, so the NPC is listed in column 1 of row 0. Its own cell and map fields
    // must agree with that list, since both are changed on entering, moving and leaving.
    EXPECT_EQ(m_npcs.npcs[5].cellIndex, 1);
    EXPECT_EQ(m_npcs.npcs[5].mapIndex, map->GetIndex());
    EXPECT_EQ(m_journal, (Journal{"PlaceAtOnEnter 5 41000 100 7"}));
    EXPECT_EQ(map->GetCell(1)->GetNpcs().size(), 1u);

    EXPECT_TRUE(map->MoveNpcCell(5, 1, 4));
    EXPECT_EQ(m_npcs.npcs[5].cellIndex, 4);
    EXPECT_TRUE(map->GetCell(1)->GetNpcs().empty());
    EXPECT_EQ(map->GetCell(4)->GetNpcs().size(), 1u);
    // Cell 9 is past the end of the 3 x 3 grid. The refused move leaves the NPC listed in cell 4,
    // where the lookup that follows still finds it.
    EXPECT_FALSE(map->MoveNpcCell(5, 4, 9));
    EXPECT_EQ(map->FindNpcById(55), m_npcs.Ptr(5));
    EXPECT_EQ(map->FindNpcById(56), nullptr);

    // With these two fields set the removal also journals PlayDeathEF, which is missing from the
    // removals of living NPCs in the unload test.
    m_npcs.npcs[5].dead = true;
    m_npcs.npcs[5].spawnState = -1;
    m_journal.clear();
    map->RmvNpc(5);
    EXPECT_EQ(m_journal, (Journal{"LeaveMap 5", "PlayDeathEF 5", "RefreshOnLeave 5",
                                  "PlaceAt 5 -1 -1 -1 0 0 1"}));
    EXPECT_EQ(m_npcs.npcs[5].cellIndex, -1);
    EXPECT_EQ(m_npcs.npcs[5].mapIndex, -1);
    EXPECT_TRUE(map->GetCell(4)->GetNpcs().empty());

    // An NPC of another map is left alone.
    m_journal.clear();
    // Detaching compares the NPC's own map index with the map's. Without that check a map could
    // strip an NPC that has already entered another one.
    m_npcs.npcs[5].mapIndex = map->GetIndex() + 1;
    m_npcs.npcs[5].cellIndex = 4;
    map->DetachNpc(5);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(m_npcs.npcs[5].cellIndex, 4);
}

TEST_F(SLMapTest, FindNpcLooksAtValidNpcsInCellOrder)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    // NPCs 1 and 2 share serial 7 and template 300. NPC 1 enters first but stands in the later
    // cell, so finding NPC 2 proves that the search goes by cell index and not by order of entry.
    Enter(map, 1, {50000, 50000, 0}, 7, 300); // cell 4
    Enter(map, 2, {100, 100, 0}, 7, 300);     // cell 0
    Enter(map, 3, {200, 100, 0}, 8, 301);     // cell 0
    EXPECT_EQ(map->FindNpcById(7), m_npcs.Ptr(2));
    // The text argument does not affect the result, whether it is a name, empty or null.
    EXPECT_EQ(map->FindNpcByTemplateId(300, "ignored"), m_npcs.Ptr(2));
    EXPECT_EQ(map->FindNpcByTemplateId(301, nullptr), m_npcs.Ptr(3));
    // An invalid NPC stays in its cell's list and is passed over, so the search goes on to NPC 1
    // in cell 4.
    m_npcs.npcs[2].valid = false;
    EXPECT_EQ(map->FindNpcById(7), m_npcs.Ptr(1));
    EXPECT_EQ(map->FindNpcByTemplateId(300, ""), m_npcs.Ptr(1));
    EXPECT_EQ(map->FindNpcByTemplateId(302, ""), nullptr);
}

TEST_F(SLMapTest, IterNpcSurvivesRemovalsAndFiltersByGroup)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    // Cell 0: 1, 2, 3; cell 1: 4; cell 4: 5, 6.
    Enter(map, 1, {10, 10, 0});
    Enter(map, 2, {20, 10, 0});
    Enter(map, 3, {30, 10, 0});
    Enter(map, 4, {41000, 10, 0});
    Enter(map, 5, {50000, 50000, 0});
    Enter(map, 6, {50001, 50000, 0});
    m_npcs.npcs[2].group = "g";
    m_npcs.npcs[5].group = "g";
    m_npcs.npcs[6].group = "h";

    EXPECT_EQ(map->IterNpc(""), nullptr); // not started
    map->RestartIterNpc();
    std::vector<SNpc*> seen;
    while (SNpc* npc = map->IterNpc(""))
    {
        seen.push_back(npc);
        // Taking out the NPC the cursor points at next neither skips nor repeats one.
        if (npc == m_npcs.Ptr(1))
            map->RmvNpc(2);
        // Here the NPC just returned is removed, which empties its cell. The walk still has to go
        // on to cell 4.
        if (npc == m_npcs.Ptr(4))
            map->RmvNpc(4);
    }
    EXPECT_EQ(seen, (std::vector<SNpc*>{m_npcs.Ptr(1), m_npcs.Ptr(3), m_npcs.Ptr(4), m_npcs.Ptr(5),
                                        m_npcs.Ptr(6)}));
    // A finished walk keeps returning null until it is restarted.
    EXPECT_EQ(map->IterNpc(""), nullptr);

    // NPC 2 was removed during the first walk, so it is created and entered again.
    Enter(map, 2, {20, 10, 0});
    m_npcs.npcs[2].group = "g";
    m_npcs.npcs[3].valid = false;
    map->RestartIterNpc();
    seen.clear();
    while (SNpc* npc = map->IterNpc("g"))
        seen.push_back(npc);
    // NPC 3 is invalid and NPC 6 belongs to group "h", which leaves one match in cell 0 and one in
    // cell 4.
    EXPECT_EQ(seen, (std::vector<SNpc*>{m_npcs.Ptr(2), m_npcs.Ptr(5)}));
}

TEST_F(SLMapTest, MissilesAndObjectsAreListedInTheirCells)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    // Slot 3 is filled and slot 4 stays empty for the refusal below.
    m_missiles.missiles[3] = TFakeMissile();
    EXPECT_FALSE(map->AddMissile(4, {10, 10, 10})); // empty slot
    EXPECT_FALSE(map->AddMissile(3, {10, 10, -10}));
    ASSERT_TRUE(map->AddMissile(3, {41000, 10, 10}));
    EXPECT_EQ(m_missiles.missiles[3].cellIndex, 1);
    EXPECT_EQ(m_missiles.missiles[3].mapIndex, map->GetIndex());
    EXPECT_EQ(TPosText(m_missiles.missiles[3].pos), "41000 10 10");
    EXPECT_TRUE(map->MoveMissileCell(3, 1, 2));
    EXPECT_EQ(m_missiles.missiles[3].cellIndex, 2);
    EXPECT_EQ(map->GetCell(2)->GetMissiles().size(), 1u);
    EXPECT_TRUE(map->GetCell(1)->GetMissiles().empty());
    EXPECT_FALSE(map->MoveMissileCell(3, 2, 9));
    map->RmvMissile(3);
    EXPECT_EQ(m_missiles.missiles[3].cellIndex, -1);
    EXPECT_EQ(m_missiles.missiles[3].mapIndex, -1);
    // Leaving the map also moves the missile to -1 -1 -1, the position used for something that is
    // on no map.
    EXPECT_EQ(TPosText(m_missiles.missiles[3].pos), "-1 -1 -1");
    EXPECT_TRUE(map->GetCell(2)->GetMissiles().empty());

    SObjPool objects;
    ASSERT_EQ(objects.Init(), 1);
    // The map reaches objects through the installed instance. The pool is a local, so it has to be
    // uninstalled before the test ends, or the instance pointer would dangle.
    SObjPool::SetInstance(&objects);
    const int32_t a = objects.Require();
    const int32_t b = objects.Require();
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // One above the larger index in use is a slot that has not been handed out.
    const int32_t empty = std::max(a, b) + 1;
    EXPECT_FALSE(map->AddObj(SLMap::OBJ_COUNT, {10, 10, 10}));
    EXPECT_FALSE(map->AddObj(-1, {10, 10, 10}));
    EXPECT_FALSE(map->AddObj(empty, {10, 10, 10}));
    EXPECT_FALSE(map->AddObj(a, {-10, 10, 10}));
    ASSERT_TRUE(map->AddObj(a, {90000, 90000, 0}));
    ASSERT_TRUE(map->AddObj(b, {90000, 90000, 0}));
    // 90000 / 40960 = 2 on both axes, and 2 * 3 + 2 = 8. New objects are appended, so the list
    // keeps the order of entry.
    EXPECT_EQ(map->GetCell(8)->GetObjs(), (std::list<int32_t>{a, b}));
    // The object names its map and cell and stands at the position.
    const SObj* obj = objects.GetElement(a);
    EXPECT_EQ(obj->GetMapIndex(), map->GetIndex());
    EXPECT_EQ(obj->GetCellIndex(), 8);
    EXPECT_EQ(TPosText(obj->GetPos()), "90000 90000 0");
    map->RmvObj(a);
    map->RmvObj(empty);
    EXPECT_EQ(map->GetCell(8)->GetObjs(), (std::list<int32_t>{b}));
    EXPECT_EQ(obj->GetMapIndex(), -1);
    EXPECT_EQ(obj->GetCellIndex(), -1);
    EXPECT_EQ(TPosText(obj->GetPos()), "-1 -1 -1");
    // Taken out again, it is not in a cell to leave.
    map->RmvObj(a);
    EXPECT_EQ(map->GetCell(8)->GetObjs(), (std::list<int32_t>{b}));
    SObjPool::SetInstance(nullptr);
}

TEST_F(SLMapTest, UnloadEmptiesTheCellsThroughTheirModules)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    Enter(map, 1, {10, 10, 0});
    Enter(map, 2, {50000, 10, 0});
    // The client's own player must outlive the map: it is taken off through RemoveScriptNpc, where
    // the other NPCs get Destroy.
    m_npcs.npcs[2].clientPlayer = true;
    Enter(map, 3, {50000, 10, 0});
    m_missiles.missiles[9] = TFakeMissile();
    ASSERT_TRUE(map->AddMissile(9, {10, 10, 0}));
    // Without the object module the object is only unlisted.
    SObjPool objects;
    ASSERT_EQ(objects.Init(), 1);
    SObjPool::SetInstance(&objects);
    ASSERT_TRUE(map->AddObj(objects.Require(), {10, 10, 0}));
    m_journal.clear();
    map->Unload();
    SObjPool::SetInstance(nullptr);
    // Cells are emptied by rising index, and within a cell NPCs go before missiles: NPC 1 and
    // missile 9 of cell 0 come before NPCs 2 and 3 of cell 1. Destroy or RemoveScriptNpc is called
    // while the NPC is still listed, and the steps for leaving follow.
    EXPECT_EQ(m_journal,
              (Journal{"Destroy 1", "LeaveMap 1", "RefreshOnLeave 1", "PlaceAt 1 -1 -1 -1 0 0 1",
                       "DestroyMissle 9", "RemoveScriptNpc 2", "LeaveMap 2", "RefreshOnLeave 2",
                       "PlaceAt 2 -1 -1 -1 0 0 1", "Destroy 3", "LeaveMap 3", "RefreshOnLeave 3",
                       "PlaceAt 3 -1 -1 -1 0 0 1"}));
    // The script is told about the end of the director even though this map had none.
    EXPECT_EQ(m_env.Text("Calls"), "OnUnitDirectortrue;");
    EXPECT_EQ(m_npcs.npcs[2].mapIndex, -1);
    EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT);
    EXPECT_EQ(map->GetCellCount(), 0);
}

TEST_F(SLMapTest, ShowAndHideVoteOnTheRightNpcs)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    Enter(map, 1, {10, 10, 0});
    Enter(map, 2, {10, 10, 0});
    Enter(map, 3, {10, 10, 0});
    Enter(map, 4, {10, 10, 0});
    Enter(map, 5, {10, 10, 0});
    // Each of the first three NPCs has one property that can exempt it from a vote. NPCs 4 and 5
    // are plain.
    m_npcs.npcs[1].combatUnit = true;
    m_npcs.npcs[2].clientPlayer = true;
    m_npcs.npcs[3].kind = 4;

    m_journal.clear();
    map->ShowHideCombatUnrlNpc(0);
    // Only the combat unit is left out here. The client's player and the NPC of kind 4 are voted
    // on too.
    EXPECT_EQ(m_journal, (Journal{"Vote 2 4 0 1 1250", "Vote 3 4 0 1 1250", "Vote 4 4 0 1 1250",
                                  "Vote 5 4 0 1 1250"}));
    m_journal.clear();
    map->ShowHideCombatUnrlNpc(1);
    // Showing swaps the two flags of the vote from 0 1 to 1 0.
    EXPECT_EQ(m_journal.front(), "Vote 2 4 1 0 1250");

    m_journal.clear();
    // Without an own player the call does nothing at all.
    map->ShowHidePlayerUnRlNpc(0); // no own player
    EXPECT_TRUE(m_journal.empty());
    m_players.clientPlayer = 0;
    m_players.lastDlger = 4;
    map->ShowHidePlayerUnRlNpc(0);
    // The own player, the NPC of kind 4 and the last NPC in dialogue, number 4, are left out. The
    // combat unit is not exempt in this variant.
    EXPECT_EQ(m_journal, (Journal{"Vote 1 3 0 1 1250", "Vote 5 3 0 1 1250"}));
    m_journal.clear();
    map->ShowHidePlayerUnRlNpc(1);
    // Showing includes NPC 4 again, so an NPC hidden before the dialogue began does not stay
    // hidden. The last flag remains 1 here, unlike in the combat variant.
    EXPECT_EQ(m_journal, (Journal{"Vote 1 3 1 1 1250", "Vote 4 3 1 1 1250", "Vote 5 3 1 1 1250"}));
}

TEST_F(SLMapTest, MediaCallsGoToTheirModules)
{
    SLMap* map = LoadGrid3();
    ASSERT_NE(map, nullptr);
    m_journal.clear();
    map->PlaySceneMovie(17);
    map->StopSceneMovie();
    map->PlayAudio(5, 2);
    map->StopAudio(5);
    EXPECT_EQ(m_journal, (Journal{"MovieLoad 17 0 0 0 0", "MoviePlay 0", "MovieStop",
                                  "PlayAudio 5 2 0 0 0 null", "StopAudio 5"}));
}

TEST_F(SLMapTest, DirectorIsCreatedHiddenOnlyWhenTheTemplateAsks)
{
    TMapRow director;
    director.directorNpc = 900;
    // Bit 0x2 is what asks for a director. 0x1 is set as well to show that other bits do not get
    // in the way, and the second template carries 0x1 alone.
    director.directorUse = 0x2 | 0x1;
    TMapRow otherBit = director;
    otherBit.directorUse = 0x1;
    TMapRow noNpc = director;
    // Copied from the first row, so the bit is set and the missing NPC id alone prevents the
    // creation.
    noNpc.directorNpc = 0;
    LoadTemplates({director, otherBit, noNpc});

    SLMap* other = LoadMap(2);
    SLMap* none = LoadMap(3);
    other->InitDirector();
    none->InitDirector();
    EXPECT_EQ(m_npcs.createCalls, 0);

    SLMap* map = LoadMap(1);
    ASSERT_NE(map, nullptr);
    m_journal.clear();
    map->InitDirector();
    ASSERT_GE(map->GetDirectorNpc(), 0);
    // The index is chosen by the creation, so the expected journal is built from it. The order
    // matters: the NPC is created, placed on the map and then hidden.
    const int32_t npc = map->GetDirectorNpc();
    EXPECT_EQ(m_journal,
              (Journal{"Create 900 1 " + std::to_string(map->GetIndex()) + " 1 1 1 0 -1 0",
                       "PlaceAtOnEnter " + std::to_string(npc) + " 1 1 1",
                       "SetVisible " + std::to_string(npc) + " 0 0"}));
    EXPECT_EQ(m_env.Text("Calls"), "OnInitDirectortrue;");
    // The script receives the map object itself as its argument.
    EXPECT_EQ(TGlobalObject(m_env.Env()->GetLuaState(), "LastMap"), map);
    // A living director is kept.
    map->InitDirector();
    EXPECT_EQ(m_npcs.createCalls, 1);

    map->UnitDirector();
    EXPECT_EQ(map->GetDirectorNpc(), -1);
    EXPECT_EQ(m_env.Text("Calls"), "OnInitDirectortrue;OnUnitDirectortrue;");

    // A failed creation leaves no director and no call.
    m_npcs.failCreate = true;
    map->InitDirector();
    EXPECT_EQ(map->GetDirectorNpc(), -1);
    EXPECT_EQ(m_env.Text("Calls"), "OnInitDirectortrue;OnUnitDirectortrue;");
}

// Traps, floors and revive points -------------------------------------------

class SLMapTrapTest : public SLMapTest
{
protected:
    static void SetUpTestSuite()
    {
        // Built once for the whole suite and shared by its tests. SetUp installs it again for each
        // of them.
        s_math = new SLogicMath();
        ASSERT_EQ(s_math->Init(65535, 65536, 65536), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_math;
        s_math = nullptr;
    }

    // Sphere traps of map 1 (centre x, range, user function), map 1 a 3 x 3 grid.
    struct Sphere
    {
        int32_t x, range, userFunc;
    };
    // Both tables are written before LoadOne, and their file name 1.txt matches template 1. The
    // default type and instance values make a map that is not a gaming instance.
    SLMap* LoadWithTraps(const std::vector<Sphere>& traps, int32_t type = 0, int32_t inst = 0)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const Sphere& t : traps)
        {
            // The 22 cells match the 22 headers below by position, so a new column must be added
            // in both places. Cells left at "0" include the shape and the y and z of the centre.
            std::vector<std::string> row(22, "0");
            // Trap ids count from 1 in the order given, which is how the tests refer to them.
            row[0] = Num(++id);
            row[2] = Num(t.x);
            row[8] = Num(t.range);
            row[9] = "t";
            row[12] = Num(t.userFunc);
            row[20] = "-1";
            rows.push_back(row);
        }
        WriteTable("settings/map/trap/1.txt",
                   {"map_trap_id",
                    "map_trap_shape",
                    "map_trap_x",
                    "map_trap_y",
                    "map_trap_z",
                    "map_trap_dir",
                    "map_trap_pitch",
                    "map_trap_rol",
                    "map_trap_traprange",
                    "map_trap_name",
                    "map_trap_map_id",
                    "map_trap_torevive_id",
                    "map_trap_enter_status_id",
                    "map_trap_leave_status_id",
                    "map_trap_inschoice_id",
                    "map_trap_movie_id",
                    "map_trap_teamwait",
                    "map_trap_cube_half_x",
                    "map_trap_cube_half_y",
                    "map_trap_cube_half_z",
                    "map_trap_style",
                    "map_combat_id"},
                   rows);
        // Revive point 2 has a y of -1, used below as a point that is not acceptable.
        WriteTable("settings/map/revive/1.txt",
                   {"revive_id", "revive_pos_info_x", "revive_pos_info_y", "revive_pos_info_z"},
                   {{"1", "10", "20", "30"}, {"2", "10", "-1", "30"}});
        TMapRow row;
        row.width = 3 * SLMap::CELL_SIZE;
        row.height = 3 * SLMap::CELL_SIZE;
        row.type = type;
        row.isInstance = inst;
        return LoadOne(row);
    }

    void SetUp() override
    {
        SLMapTest::SetUp();
        // Comes after the base set-up, so the shared tables are in place when the test body
        // starts.
        SSetMathUtil(s_math);
    }

    static SLogicMath* s_math;
};

SLogicMath* SLMapTrapTest::s_math = nullptr;

TEST_F(SLMapTrapTest, SegmentsAreSteppedEveryHundredUnits)
{
    // Along x, trap 1 covers 190 to 310, trap 2 reaches 10 units around 0, and trap 3 reaches 10
    // units around 1000.
    SLMap* map = LoadWithTraps({{250, 60, 0}, {0, 10, 0}, {1000, 10, 0}});
    ASSERT_NE(map, nullptr);
    const SLMapHandle& handle = map->GetHandle();
    // Points 0, 100, ..., 900: 0 lies in trap 2, which comes later in the table than trap 1
    // but is the first point tested.
    EXPECT_EQ(handle.FindTrapOnSegment({0, 0, 0}, {1000, 0, 0}, 1), 2);
    // The points are 50, 150 and 250: the first two lie in no trap, the third is the centre of
    // trap 1.
    EXPECT_EQ(handle.FindTrapOnSegment({50, 0, 0}, {1050, 0, 0}, 1), 1);
    // The end itself is not among the points.
    EXPECT_EQ(handle.FindTrapOnSegment({500, 0, 0}, {1000, 0, 0}, 1), 0);
    // Up to 100 units only the end is tested.
    EXPECT_EQ(handle.FindTrapOnSegment({0, 0, 0}, {100, 0, 0}, 1), 0);
    // The distance is exactly 100, so just the end at 1000 is tested, the centre of trap 3.
    EXPECT_EQ(handle.FindTrapOnSegment({900, 0, 0}, {1000, 0, 0}, 1), 3);
    // Not stepped, or from off the map: the end only.
    EXPECT_EQ(handle.FindTrapOnSegment({0, 0, 0}, {1000, 0, 0}, 0), 3);
    // The start is off the map, and 260 is 10 units from the centre of trap 1.
    EXPECT_EQ(handle.FindTrapOnSegment({-1, 0, 0}, {260, 0, 0}, 1), 1);
    // An index without a loaded map gives 0, the same answer as for no trap.
    EXPECT_EQ(SLMapHandle(-1).FindTrapOnSegment({0, 0, 0}, {0, 0, 0}, 0), 0);
    EXPECT_EQ(SLMapHandle(7).FindTrapOnSegment({0, 0, 0}, {0, 0, 0}, 0), 0);
}

TEST_F(SLMapTrapTest, MapWithoutTrapTableHasNoTraps)
{
    LoadTemplates({TMapRow()});
    SLMap* map = LoadMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetHandle().FindTrapOnSegment({0, 0, 0}, {0, 0, 0}, 0), 0);
    SLogicVectorBase out{};
    EXPECT_FALSE(map->GetRevivePos(1, &out));
}

TEST_F(SLMapTrapTest, EnteringATrapCallsItsUserFunctionOrAsksForTheNextStep)
{
    SLMap* map = LoadWithTraps({{100, 10, 7}, {500, 10, 0}});
    ASSERT_NE(map, nullptr);
    SClientModules modules;
    // The modules are a local object, so they are uninstalled at the end of the test.
    SSetClientModules(&modules);
    Enter(map, 1, {100, 0, 0});
    m_npcs.npcs[1].player = 4;
    m_journal.clear();
    // The trap is named by its id and the NPC's position is not compared with it: the NPC stands
    // at 100, yet entering trap 2 at 500 is handled below.
    map->OnNpcEnterTrap(1, 1);
    EXPECT_EQ(m_env.Text("Calls"), "UserFunc7;");
    EXPECT_EQ(TGlobalObject(m_env.Env()->GetLuaState(), "LastNpc"), m_npcs.Ptr(1));
    map->OnNpcEnterTrap(1, 2);
    // Trap 2 has user function 0, so the next step is requested for player 4, the NPC's player
    // index.
    EXPECT_EQ(m_journal, (Journal{"ReqInstStep 4 0 0"}));
    // Not a player, a bad trap, an NPC outside any map: nothing.
    m_journal.clear();
    m_npcs.npcs[1].player = -1;
    map->OnNpcEnterTrap(1, 2);
    // Trap ids run from 1 to 2 here, so 0 and 3 are just outside. NPC 9 further down was not
    // created.
    map->OnNpcEnterTrap(1, 0);
    map->OnNpcEnterTrap(1, 3);
    m_npcs.npcs[1].player = 4;
    m_npcs.npcs[1].mapIndex = -1;
    map->OnNpcEnterTrap(1, 2);
    map->OnNpcEnterTrap(9, 2);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(m_env.Text("Calls"), "UserFunc7;");
    SSetClientModules(nullptr);
}

TEST_F(SLMapTrapTest, TrapsOfAGamingInstanceAreLeftToTheServer)
{
    // User function 0 led to a step request in the test above. Type 1 together with the instance
    // flag makes this map a gaming instance, and the same entry then requests nothing.
    SLMap* map = LoadWithTraps({{100, 10, 0}}, 1, 1);
    ASSERT_NE(map, nullptr);
    Enter(map, 1, {100, 0, 0});
    m_npcs.npcs[1].player = 4;
    m_journal.clear();
    map->OnNpcEnterTrap(1, 1);
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(SLMapTrapTest, RevivePointsAndFloors)
{
    SLMap* map = LoadWithTraps({});
    ASSERT_NE(map, nullptr);
    SLogicVectorBase out{};
    EXPECT_TRUE(map->GetRevivePos(1, &out));
    EXPECT_EQ(TPosText(out), "10 20 30");
    // The point is written even though the result is false, so callers must check the result and
    // not the output.
    EXPECT_FALSE(map->GetRevivePos(2, &out));
    EXPECT_EQ(TPosText(out), "10 -1 30");
    EXPECT_FALSE(map->GetRevivePos(0, &out));
    EXPECT_FALSE(map->GetRevivePos(3, &out));

    // Without navigation the floor is the point itself.
    EXPECT_EQ(map->GetFloorHeight({5, 6, 7}, &out, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(TPosText(out), "5 6 7");
    m_npcs.Add(2);
    EXPECT_TRUE(map->SnapNpcToFloor(2, {5, 6, 7}, &out));
    EXPECT_EQ(TPosText(out), "5 6 7");
    // With this template flag the result is the same as long as there is no navigation. A
    // different z of 8 shows that the output was written anew.
    m_npcs.npcs[2].templateFlags = 0x2;
    EXPECT_TRUE(map->SnapNpcToFloor(2, {5, 6, 8}, &out));
    EXPECT_EQ(TPosText(out), "5 6 8");
    // A negative z makes the call fail, but the output still receives the point.
    EXPECT_FALSE(map->SnapNpcToFloor(2, {5, 6, -1}, &out));
    EXPECT_EQ(TPosText(out), "5 6 -1");
    // NPC 3 was not added, so there is nothing to snap.
    EXPECT_FALSE(map->SnapNpcToFloor(3, {5, 6, 7}, &out));
}

} // namespace
