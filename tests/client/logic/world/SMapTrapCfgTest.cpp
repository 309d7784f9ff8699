/*
 * Checks the trap tables of a map: reading cells, finding the trap that contains a point, and
 * finding the nearest trap on the ground. Each test describes its traps as Trap values, and
 * Install turns them into a table file, registers and loads it, and returns the map's reader. Trap
 * ids are 1-based row numbers, so a search result of 0 means none. Box traps also need the logic
 * math, which is created once for the suite and attached again before each test.
 */
#include "client/logic/world/SMapTrapCfg.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
// A trap row: shape, centre, yaw, range, half sizes, style; the name "t<id>" and the target
// map 100 + id.
struct Trap
{
    // Shape 0 is tested as a sphere by its range and shape 1 as a box by its half sizes and yaw;
    // other shapes are never matched.
    int32_t shape;
    int32_t x, y, z;
    // A full turn is 65536, so 16384 stands for a quarter turn.
    int32_t yaw;
    int32_t range;
    int32_t halfX, halfY, halfZ;
    // A search without a style argument looks for -1, so that is the value for traps an ordinary
    // search should find.
    int32_t style;
};

class SMapTrapCfgTest : public TWorldCfgFixture
{
protected:
    static void SetUpTestSuite()
    {
        // One object serves all tests of the suite; SetUp and TearDown only attach and detach it.
        s_math = new SLogicMath();
        ASSERT_EQ(s_math->Init(65535, 65536, 65536), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_math;
        s_math = nullptr;
    }

    void SetUp() override
    {
        TWorldCfgFixture::SetUp();
        SSetMathUtil(s_math);
    }
    void TearDown() override
    {
        // Detached before the base teardown, in the reverse order of SetUp. The object itself
        // lives on until TearDownTestSuite deletes it.
        SSetMathUtil(nullptr);
        TWorldCfgFixture::TearDown();
    }

    // Writes the trap table of map `mapId`, registers the trap family, loads and fetches.
    const SMapTrapCfg* Install(int32_t mapId, const std::vector<Trap>& traps)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const Trap& t : traps)
        {
            // Raised before use, so ids start at 1 and the id cell equals the row number that the
            // searches return.
            ++id;
            rows.push_back({std::to_string(id),
                            std::to_string(t.shape),
                            std::to_string(t.x),
                            std::to_string(t.y),
                            std::to_string(t.z),
                            std::to_string(t.yaw),
                            "0",
                            "0",
                            std::to_string(t.range),
                            "t" + std::to_string(id),
                            std::to_string(100 + id),
                            "0",
                            "0",
                            "0",
                            "0",
                            "0",
                            "0",
                            std::to_string(t.halfX),
                            std::to_string(t.halfY),
                            std::to_string(t.halfZ),
                            std::to_string(t.style),
                            "0"});
        }
        // These 22 names must line up with the cells pushed above; the target map id, for example,
        // is at position 10 in both.
        WriteTable("settings/map/trap/" + std::to_string(mapId) + ".txt",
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
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // After a failure the code runs on, so the tests check the returned pointer themselves.
        EXPECT_EQ(SGlobalRegMapTrapCfg(), 1);
        EXPECT_EQ(m_registry->LoadAll(), 1);
        SClientCfgReaders* readers = SGetClientCfgReaders();
        SFetchMapTrapCfgs(readers->mapTrap, &readers->taken);
        return SGetMapTrapCfg(mapId);
    }

    static SLogicMath* s_math;
};

SLogicMath* SMapTrapCfgTest::s_math = nullptr;

TEST_F(SMapTrapCfgTest, TablesExistOnlyForMapsWithAFile)
{
    ASSERT_NE(Install(12, {{0, 0, 0, 0, 0, 10, 0, 0, 0, -1}}), nullptr);
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"MTrap_12"}));
    // Ids 11 and 13 are the neighbours of the loaded map and would reveal a shifted index; 0 and
    // 1025 are out of range.
    for (int32_t id : {0, 11, 13, 1025})
        EXPECT_EQ(SGetMapTrapCfg(id), nullptr) << id;
}

TEST_F(SMapTrapCfgTest, CellsAreReadByOneBasedTrapId)
{
    const SMapTrapCfg* traps =
        Install(1, {{0, 5, 6, 7, 0, 10, 0, 0, 0, -1}, {1, 8, 9, 10, 0, 0, 1, 2, 3, 4}});
    ASSERT_NE(traps, nullptr);
    EXPECT_EQ(traps->GetTrapInt(1, SMapTrapCfg::COL_X), 5);
    // Position 10 holds the target map, 100 + 2 for the second trap.
    EXPECT_EQ(traps->GetTrapInt(2, 10), 102);
    EXPECT_EQ(traps->GetTrapInt(2, SMapTrapCfg::COL_STYLE), 4);
    // A text column read as a number gives -1, in contrast to the 0 for a trap id that does not
    // exist.
    EXPECT_EQ(traps->GetTrapInt(2, SMapTrapCfg::COL_NAME), -1);
    for (int32_t id : {0, 3, -1})
    {
        EXPECT_EQ(traps->GetTrapInt(id, SMapTrapCfg::COL_X), 0) << id;
        // A missing trap gives a null text, not an empty one, so callers must check before using
        // it. An empty text means the trap exists but the column is not text.
        EXPECT_EQ(traps->GetTrapStr(id, SMapTrapCfg::COL_NAME), nullptr) << id;
    }
    EXPECT_STREQ(traps->GetTrapStr(2, SMapTrapCfg::COL_NAME), "t2");
    EXPECT_STREQ(traps->GetTrapStr(2, SMapTrapCfg::COL_X), "");
}

TEST_F(SMapTrapCfgTest, SphereTrapHoldsPointsStrictlyInsideItsRange)
{
    const SMapTrapCfg* traps =
        Install(2, {{0, 0, 0, 0, 0, 0, 0, 0, 0, -1}, {0, 100, 100, 0, 0, 10, 0, 0, 0, -1}});
    ASSERT_NE(traps, nullptr);
    // Range 0 holds nothing, not even its centre.
    EXPECT_EQ(traps->FindTrap(0, 0, 0), 0);
    // The offset of 9 squares to 81, below 10 * 10 = 100; at x = 110 it reaches exactly 100 and
    // the point is outside.
    EXPECT_EQ(traps->FindTrap(109, 100, 0), 2);
    EXPECT_EQ(traps->FindTrap(110, 100, 0), 0);
    // Unlike the nearest-trap search, the sphere test counts height.
    EXPECT_EQ(traps->FindTrap(100, 100, -9), 2);
    // Each offset is within the range of 10, but together they give 3 * 36 = 108, which is over
    // 100.
    EXPECT_EQ(traps->FindTrap(106, 106, 6), 0);
    // The differences from the centre do not fit in 32 bits here; a wrapped result could look like
    // a near point.
    EXPECT_EQ(traps->FindTrap(INT32_MAX, INT32_MIN, INT32_MAX), 0);
}

TEST_F(SMapTrapCfgTest, BoxTrapUsesTheShapeTestAndTheFirstTrapWins)
{
    // All three traps share one centre, so the row order decides wherever they overlap.
    const SMapTrapCfg* traps = Install(3, {{1, 1000, 0, 0, 0, 0, 0, 0, 0, -1},
                                           {1, 1000, 0, 0, 16384, 0, 200, 20, 20, -1},
                                           {0, 1000, 0, 0, 0, 50, 0, 0, 0, -1}});
    ASSERT_NE(traps, nullptr);
    // Half sizes 0 count as 20; a face is inside.
    EXPECT_EQ(traps->FindTrap(1020, 0, 20), 1);
    EXPECT_EQ(traps->FindTrap(980, -20, -20), 1);
    // Turned a quarter: long along y.
    EXPECT_EQ(traps->FindTrap(1000, 150, 0), 2);
    // The half size of 200 now lies along y, so y = -200 is exactly on a face and still inside.
    EXPECT_EQ(traps->FindTrap(1000, -200, 0), 2);
    // Beyond both boxes, inside the sphere.
    EXPECT_EQ(traps->FindTrap(1021, 0, 0), 3);
    // A height of 60 exceeds both the box half size of 20 and the sphere's range of 50.
    EXPECT_EQ(traps->FindTrap(1000, 0, 60), 0);

    // Without the logic math no box can be tested.
    SSetMathUtil(nullptr);
    EXPECT_EQ(traps->FindTrap(1000, 150, 0), 0);
    // The centre lies in both boxes, yet the search skips them and goes on to the sphere in row 3
    // instead of stopping.
    EXPECT_EQ(traps->FindTrap(1000, 0, 0), 3);
}

TEST_F(SMapTrapCfgTest, StyleFilterAndUnknownShapes)
{
    // The four traps overlap completely, so only shape, style and row order can decide the
    // results.
    const SMapTrapCfg* traps = Install(4, {{0, 0, 0, 0, 0, 100, 0, 0, 0, 0},
                                           {2, 0, 0, 0, 0, 100, 0, 0, 0, -1},
                                           {0, 0, 0, 0, 0, 100, 0, 0, 0, -1},
                                           {0, 0, 0, 0, 0, 100, 0, 0, 0, 7}});
    ASSERT_NE(traps, nullptr);
    // The default style -1 skips the style-0 trap; shape 2 is never matched.
    EXPECT_EQ(traps->FindTrap(0, 0, 0), 3);
    EXPECT_EQ(traps->FindTrap(0, 0, 0, 0), 1);
    EXPECT_EQ(traps->FindTrap(0, 0, 0, 7), 4);
    EXPECT_EQ(traps->FindTrap(0, 0, 0, SMapTrapCfg::STYLE_ANY), 1);
    EXPECT_EQ(traps->FindTrap(0, 0, 0, 5), 0);
    // Traps 2 and 3 both have style -1 and distance 0; the answer 3 shows that the nearest search
    // skips the unknown shape as well.
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 0, -1), 3);
}

TEST_F(SMapTrapCfgTest, NearestTrapByGroundDistance)
{
    // Every range is 1, yet the traps are found from much farther away: this search measures to
    // the centre and ignores the trap's own range. Spheres and boxes compete on equal terms.
    const SMapTrapCfg* traps = Install(5, {{0, 10, 0, 500, 0, 1, 0, 0, 0, 1},
                                           {1, -10, 0, 0, 0, 1, 0, 0, 0, 1},
                                           {0, 0, 30, 0, 0, 1, 0, 0, 0, 2},
                                           {0, 50000, 0, 0, 0, 1, 0, 0, 0, 2}});
    ASSERT_NE(traps, nullptr);
    // Equal distances: the first wins; height does not count.
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 0, SMapTrapCfg::STYLE_ANY), 1);
    // Trap 1 is 11 away, 121 squared, and trap 2 is 9 away, 81 squared.
    EXPECT_EQ(traps->FindNearestTrap(-1, 0, 0, 0, SMapTrapCfg::STYLE_ANY), 2);
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 0, 2), 3);
    // maxRange 0 ignores the range; 10 accepts a squared distance of exactly 100.
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 10, 1), 1);
    // A limit of 9 allows 81, less than the 100 of both style 1 traps.
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 9, 1), 0);
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 29, 2), 0);
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 30, 2), 3);
    // Squared distances from 2147483647 on never count (50000 units away is beyond).
    EXPECT_EQ(traps->FindNearestTrap(50000, 46340, 0, 0, 2), 4);
    EXPECT_EQ(traps->FindNearestTrap(50000, 46341, 0, 0, 2), 0);
    // From the far corner no trap is near enough, and the huge differences must not wrap round
    // into a small distance.
    EXPECT_EQ(traps->FindNearestTrap(INT32_MIN, INT32_MIN, 0, 0, SMapTrapCfg::STYLE_ANY), 0);
    EXPECT_EQ(traps->FindNearestTrap(0, 0, 0, 0, 9), 0);
}
} // namespace
