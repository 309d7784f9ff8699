/*
 * Writes the map template, spawn and point tables as text files, so that a test describes its maps
 * as small structs and sets just the fields it cares about. WriteTemplates, WriteSpawns and
 * WritePoints turn the structs into cells and pass them to WriteTable, which joins each row
 * through Cells and writes the file. They leave registering and loading to the caller, who has to
 * write the files first; InstallTemplates is the short way that also loads the template table and
 * takes its reader. Ids come from the position in the vector, counted from 1.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

// A map template row with the columns the logic map reads.
struct TMapRow
{
    // The default map measures one SLMap cell each way.
    int32_t width = SLMap::CELL_SIZE;
    int32_t height = SLMap::CELL_SIZE;
    int32_t type = 0;
    int32_t isInstance = 0;
    int32_t cate = 0;
    int32_t flags = 0;
    int32_t directorNpc = 0;
    int32_t directorUse = 0;
    int32_t parent = 0;
    int32_t activity = 0;
    int32_t reviveDetail = 0;
    int32_t leaveFunc = 0;
    std::string swapMusic = "music";
    // Normal, hero and nightmare fight ids, five each.
    std::vector<int32_t> fights = std::vector<int32_t>(15, 0);
    // WriteTemplates appends every element to the row, so this vector must keep five values and
    // `fights` fifteen; another size puts the row out of step with the header.
    std::vector<int32_t> skillLimits = std::vector<int32_t>(5, 0);
};

// A spawn table row.
struct TSpawnRow
{
    int32_t objType = 0;
    int32_t objId = 0;
    int32_t lv = 1;
    int32_t x = 1000, y = 2000, z = 0;
    int32_t dir = 0;
    int32_t range = 0;
    int32_t count = 1;
    int32_t lvLimit = -1;
    int32_t lvLimitMax = -1;
    std::string name;
    int32_t initDisable = 0;
    int32_t autoReborn = 1;
    int32_t movieStay = 0;
    int32_t camp = 0;
    int32_t flag = 0;
    int32_t style = 2;
};

// The configuration fixture of the world tables: files under ./settings/map
// written from rows of cells, registered, loaded and taken into the core's
// reader record.
class TWorldCfgFixture : public TCoreCfgFixture
{
protected:
    static std::string Num(int32_t value) { return std::to_string(value); }

    // The map template table: row t - 1 is template t.
    void WriteTemplates(const std::vector<TMapRow>& maps)
    {
        // Header and row are matched by position, 16 fixed columns in each, and their order is not
        // that of TMapRow: the cate column stands before the type column. A new column needs its
        // cell at the same place in both lists. The name map_hight is spelled the same way in
        // InstallTemplates.
        std::vector<std::string> header{"map_id",
                                        "map_name",
                                        "map_res_name",
                                        "map_width",
                                        "map_hight",
                                        "map_cate",
                                        "map_type",
                                        "map_isinstance",
                                        "map_instance_director_npc_id",
                                        "map_instance_director_useplace",
                                        "map_flags",
                                        "map_activity_autochg_id",
                                        "map_parent_id",
                                        "map_user_revive_detail",
                                        "map_leave_rp_func",
                                        "map_swap_music"};
        for (int32_t n = 0; n < 5; ++n)
            header.push_back("map_skill_limit_cate_" + Num(n));
        // Builds fifteen names, the normal ones with an empty level: fights[0] lands in
        // map_instance_fight_0, fights[6] in map_instance_hero_fight_1 and fights[14] in
        // map_instance_nightmare_fight_4.
        for (const char* level : {"", "hero_", "nightmare_"})
            for (int32_t n = 0; n < 5; ++n)
                header.push_back(std::string("map_instance_") + level + "fight_" + Num(n));
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < maps.size(); ++i)
        {
            const TMapRow& m = maps[i];
            // The names are made from the index and not from the struct: the first template is
            // map1 with the scene scene1.
            std::vector<std::string> row{Num(int32_t(i) + 1),
                                         "map" + Num(int32_t(i) + 1),
                                         "scene" + Num(int32_t(i) + 1),
                                         Num(m.width),
                                         Num(m.height),
                                         Num(m.cate),
                                         Num(m.type),
                                         Num(m.isInstance),
                                         Num(m.directorNpc),
                                         Num(m.directorUse),
                                         Num(m.flags),
                                         Num(m.activity),
                                         Num(m.parent),
                                         Num(m.reviveDetail),
                                         Num(m.leaveFunc),
                                         m.swapMusic};
            for (int32_t value : m.skillLimits)
                row.push_back(Num(value));
            for (int32_t value : m.fights)
                row.push_back(Num(value));
            rows.push_back(row);
        }
        WriteTable("settings/map/maptemplate.txt", header, rows);
    }

    // The spawn table of map `mapId`.
    void WriteSpawns(int32_t mapId, const std::vector<TSpawnRow>& spawns)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const TSpawnRow& s : spawns)
        {
            // Spawn ids follow the vector, so the second struct is spawn 2. The cells for
            // map_spawn_rol, map_spawn_pitch and map_spawn_lvoffset are fixed at 0, because
            // TSpawnRow has no fields for them. The 22 cells must stay in the order of the header
            // below.
            rows.push_back({Num(++id),
                            Num(s.objType),
                            Num(s.objId),
                            Num(s.lv),
                            Num(s.x),
                            Num(s.y),
                            Num(s.z),
                            Num(s.dir),
                            "0",
                            "0",
                            Num(s.range),
                            Num(s.count),
                            Num(s.lvLimit),
                            Num(s.lvLimitMax),
                            "0",
                            s.name,
                            Num(s.initDisable),
                            Num(s.autoReborn),
                            Num(s.movieStay),
                            Num(s.camp),
                            Num(s.flag),
                            Num(s.style)});
        }
        // The map id is in the file name alone; the rows do not carry it.
        WriteTable("settings/map/spawn/" + Num(mapId) + ".txt",
                   {"map_spawn_id",
                    "map_spawn_objtype",
                    "map_spawn_objid",
                    "map_spawn_lv",
                    "map_spawn_x",
                    "map_spawn_y",
                    "map_spawn_z",
                    "map_spawn_dir",
                    "map_spawn_rol",
                    "map_spawn_pitch",
                    "map_spawn_range",
                    "map_spawn_count",
                    "map_spawn_instance_lv_limit",
                    "map_spawn_instance_lv_limit_max",
                    "map_spawn_lvoffset",
                    "map_spawn_name",
                    "map_spawn_initdisable",
                    "map_spawn_autoreborn",
                    "map_spawn_moviestay",
                    "map_spawn_camp",
                    "map_spawn_flag",
                    "map_spawn_style"},
                   rows);
    }

    // A point of a map's point (revive) table: its position and direction.
    struct TPointRow
    {
        int32_t x = 0, y = 0, z = 0;
        int32_t yaw = 0;
    };

    // The point (revive) table of map `mapId`: point n is row n - 1, named "p<n>".
    void WritePoints(int32_t mapId, const std::vector<TPointRow>& points)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const TPointRow& p : points)
        {
            ++id;
            // A second point {10, 20, 0, 90} becomes the cells 2, 10, 20, 0, 90 and p2.
            rows.push_back({Num(id), Num(p.x), Num(p.y), Num(p.z), Num(p.yaw), "p" + Num(id)});
        }
        WriteTable("settings/map/revive/" + Num(mapId) + ".txt",
                   {"revive_id", "revive_pos_info_x", "revive_pos_info_y", "revive_pos_info_z",
                    "revive_pos_info_yaw", "revive_name"},
                   rows);
    }

    // A table file whose header is every column the rows name, in name order; a column a row
    // does not name is empty there.
    static void WriteNamedTable(const std::string& path,
                                const std::vector<std::map<std::string, std::string>>& rows)
    {
        // A first pass collects the names, since a column may turn up as late as the last row; the
        // set drops repeats and sorts them. The rows {a: 1} and {b: 2} give the header a, b, then
        // a line with 1 and an empty cell and a line with an empty cell and 2.
        std::set<std::string> names;
        for (const auto& row : rows)
            for (const auto& [name, value] : row)
                names.insert(name);
        std::vector<std::vector<std::string>> cells;
        for (const auto& row : rows)
        {
            std::vector<std::string> line;
            // Walking `names` and not the row keeps the cells under their headers, whatever the
            // row leaves out.
            for (const std::string& name : names)
            {
                auto found = row.find(name);
                line.push_back(found != row.end() ? found->second : "");
            }
            cells.push_back(line);
        }
        WriteTable(path, std::vector<std::string>(names.begin(), names.end()), cells);
    }

    // Cells joined with tabs.
    static std::string Cells(const std::vector<std::string>& cells)
    {
        // The tab goes before each cell but the first, so empty cells keep their place: a, an
        // empty cell and c give two tabs between a and c. A cell must not hold a tab or a line
        // break itself.
        std::string row;
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? "\t" : "") + cells[i];
        return row;
    }

    // A table file: the header, an empty update-flag row, then the rows.
    static void WriteTable(const std::string& path, const std::vector<std::string>& header,
                           const std::vector<std::vector<std::string>>& rows)
    {
        // The first data row is the third line of the file. Nothing here pads a short row, so
        // callers pass as many cells as the header has names.
        std::vector<std::string> lines{Cells(header), ""};
        for (const auto& row : rows)
            lines.push_back(Cells(row));
        WriteGameFile(path, Rows(lines));
    }

    // The map template table with the columns map_width, map_hight, map_flags and
    // map_res_name, one row per template, and its reader taken.
    struct TemplateRow
    {
        int32_t width;
        int32_t height;
        int32_t flags;
    };
    void InstallTemplates(const std::vector<TemplateRow>& templates)
    {
        // Writes to the same path as WriteTemplates, so a test uses one or the other for its
        // templates. The ids and scene names again count from 1.
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < templates.size(); ++i)
        {
            rows.push_back({std::to_string(i + 1), std::to_string(templates[i].width),
                            std::to_string(templates[i].height), std::to_string(templates[i].flags),
                            "scene" + std::to_string(i + 1)});
        }
        WriteTable("settings/map/maptemplate.txt",
                   {"map_id", "map_width", "map_hight", "map_flags", "map_res_name"}, rows);
        // On failure this check and the next one end this method, not the test that called it.
        ASSERT_EQ(Install("MapTemplate", SMapTemplateSetCreator::GetInstance(),
                          &SGetClientCfgReaders()->mapTemplate),
                  1);
        ASSERT_NE(SGetMapTemplateSet(), nullptr);
    }
};
