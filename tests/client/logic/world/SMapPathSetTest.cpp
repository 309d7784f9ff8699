#include "client/logic/world/SMapPathSet.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/world/SMapPathRow.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
// A path: its map, the number of way points in use and the point ids of its way points.
struct TPathRow
{
    int32_t mapId = 0;
    int32_t pointNum = 0;
    std::vector<int32_t> points;
};

class SMapPathSetTest : public TWorldCfgFixture
{
protected:
    // The path set with one row per path, and the point tables written before, loaded and
    // taken into the core's record.
    void Load(const std::vector<TPathRow>& paths)
    {
        std::vector<std::string> header{"path_id", "path_map_id", "path_end_type",
                                        "path_point_num"};
        for (int32_t i = 0; i < SMapPathSet::POINT_COUNT; ++i)
            header.push_back("path_pointid_" + Num(i));
        std::vector<std::vector<std::string>> rows;
        for (size_t n = 0; n < paths.size(); ++n)
        {
            std::vector<std::string> row{Num(int32_t(n) + 1), Num(paths[n].mapId), "0",
                                         Num(paths[n].pointNum)};
            for (int32_t i = 0; i < SMapPathSet::POINT_COUNT; ++i)
            {
                const size_t k = size_t(i);
                row.push_back(Num(k < paths[n].points.size() ? paths[n].points[k] : 0));
            }
            rows.push_back(row);
        }
        WriteTable("settings/map/pathset.txt", header, rows);
        ASSERT_EQ(SGlobalRegMapReviveCfg(), 1);
        ASSERT_EQ(
            Install("PathSet", SMapPathSetCreator::GetInstance(), &SGetClientCfgReaders()->pathSet),
            1);
        SClientCfgReaders* readers = SGetClientCfgReaders();
        SFetchMapReviveCfgs(readers->mapRevive, &readers->taken);
        ASSERT_NE(SGetMapPathSet(), nullptr);
    }

    // The position GetPointPos gives for way point `i` of `row` over the preset (-1, -1, -1).
    static std::string PointPos(const SMapPathRow& row, int32_t i)
    {
        SLogicVectorBase pos{-1, -1, -1};
        row.GetPointPos(i, &pos);
        return Num(pos.x) + "," + Num(pos.y) + "," + Num(pos.z);
    }
};

TEST_F(SMapPathSetTest, DeclaresSixtySevenColumnsInTheirOrder)
{
    const STabConfigDec* dec = SMapPathSetCreator::GetInstance()->GetDeclaration();
    ASSERT_EQ(dec->cols.size(), 67u);
    EXPECT_EQ(SMapPathSet::COL_COUNT, 67);
    const std::pair<int32_t, const char*> names[] = {{0, "path_id"},
                                                     {1, "path_map_id"},
                                                     {2, "path_end_type"},
                                                     {3, "path_pointop_type"},
                                                     {4, "path_pointop_param0"},
                                                     {5, "path_pointop_param1"},
                                                     {6, "path_point_num"},
                                                     {7, "path_pointid_0"},
                                                     {8, "path_pointop_0"},
                                                     {9, "path_point0_param0"},
                                                     {10, "path_pointid_1"},
                                                     {64, "path_pointid_19"},
                                                     {66, "path_point19_param0"}};
    for (const auto& [col, name] : names)
        EXPECT_EQ(dec->cols[size_t(col)].name, name) << col;
    EXPECT_EQ(SMapPathSet::PointCol(19, SMapPathSet::POINT_PARAM), 66);
}

TEST_F(SMapPathSetTest, PathIdsAreOneBasedRows)
{
    Load({{5, 2, {1, 2}}, {5, 2, {2, 1}}, {5, 0, {}}});
    const SMapPathSet* paths = SGetMapPathSet();
    EXPECT_EQ(paths->GetPathNum(), 3);
    const std::pair<int32_t, int32_t> ids[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 1}, {4, 0}};
    for (const auto& [id, valid] : ids)
        EXPECT_EQ(paths->IsValidPathID(id), valid) << id;

    SMapPathRow row;
    row.Bind(2);
    EXPECT_EQ(row.IsValid(), 1);
    EXPECT_EQ(row.GetPathId(), 2);
    EXPECT_EQ(row.GetInt(SMapPathSet::COL_ID), 2);
    EXPECT_EQ(row.GetInt(SMapPathSet::PointCol(0, SMapPathSet::POINT_ID)), 2);
    // An id without a row empties the handle but keeps the id.
    for (int32_t id : {0, 4, -3})
    {
        row.Bind(id);
        EXPECT_EQ(row.IsValid(), 0) << id;
        EXPECT_EQ(row.GetPathId(), id);
        EXPECT_EQ(row.GetInt(SMapPathSet::COL_MAP_ID), -1) << id;
        EXPECT_EQ(PointPos(row, 0), "-1,-1,-1") << id;
        EXPECT_EQ(row.GetPointDir(0), 0) << id;
        EXPECT_EQ(row.FindNearestPoint({0, 0, 0}), -1) << id;
    }
}

TEST_F(SMapPathSetTest, WayPointsAreLookedUpInThePointTableOfThePathsMap)
{
    WritePoints(5, {{100, 200, 300, 16384}, {400, 500, 600, 32768}});
    // Path 1: points 2, 1, a point past the table and point 0, of which four are used;
    // path 2 has no map, path 3 a map without a point table.
    Load({{5, 4, {2, 1, 3, 0, 1}}, {0, 1, {1}}, {7, 1, {1}}});
    SMapPathRow row;
    row.Bind(1);
    EXPECT_EQ(PointPos(row, 0), "400,500,600");
    EXPECT_EQ(PointPos(row, 1), "100,200,300");
    EXPECT_EQ(row.GetPointDir(0), 32768);
    EXPECT_EQ(row.GetPointDir(1), 16384);
    // A missing point, point 0, a way point past path_point_num and a negative index keep
    // the caller's position and have no direction.
    for (int32_t i : {2, 3, 4, -1, SMapPathSet::POINT_COUNT})
    {
        EXPECT_EQ(PointPos(row, i), "-1,-1,-1") << i;
        EXPECT_EQ(row.GetPointDir(i), 0) << i;
    }
    for (int32_t path : {2, 3})
    {
        row.Bind(path);
        EXPECT_EQ(PointPos(row, 0), "-1,-1,-1") << path;
        EXPECT_EQ(row.GetPointDir(0), 0) << path;
        EXPECT_EQ(row.FindNearestPoint({0, 0, 0}), -1) << path;
    }
}

TEST_F(SMapPathSetTest, NearestWayPointSkipsPointsOffTheMapAndTakesTheFirstOfEqualOnes)
{
    WritePoints(5, {{-1, 10, 10},
                    {10, -1, 10},
                    {10, 10, -5},
                    {1000, 0, 0},
                    {0, 1000, 0},
                    {500, 500, 0},
                    {50000, 0, 0}});
    Load({// Only points with a negative coordinate, and a missing point.
          {5, 4, {1, 2, 3, 9}},
          // Two points at the same distance from the origin, a nearer one later.
          {5, 3, {4, 5, 6}},
          // A point too far away to count.
          {5, 1, {7}},
          // Way points beyond path_point_num do not count.
          {5, 1, {4, 6}},
          {5, 0, {6}},
          // Two points at the same distance from the origin only.
          {5, 2, {4, 5}}});
    SMapPathRow row;
    const std::pair<int32_t, int32_t> cases[] = {{1, -1}, {2, 2}, {3, -1}, {4, 0}, {5, -1}, {6, 0}};
    for (const auto& [path, nearest] : cases)
    {
        row.Bind(path);
        EXPECT_EQ(row.FindNearestPoint({0, 0, 0}), nearest) << path;
    }
    row.Bind(6);
    EXPECT_EQ(row.FindNearestPoint({0, 1000, 0}), 1);
}
} // namespace
