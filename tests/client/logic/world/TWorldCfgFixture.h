#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/config/SClientCfgReaders.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "tests/client/logic/core/TCoreCfgFixture.h"

// The configuration fixture of the world tables: files under ./settings/map
// written from rows of cells, registered, loaded and taken into the core's
// reader record.
class TWorldCfgFixture : public TCoreCfgFixture
{
protected:
    // Cells joined with tabs.
    static std::string Cells(const std::vector<std::string>& cells)
    {
        std::string row;
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? "\t" : "") + cells[i];
        return row;
    }

    // A table file: the header, an empty update-flag row, then the rows.
    static void WriteTable(const std::string& path, const std::vector<std::string>& header,
                           const std::vector<std::vector<std::string>>& rows)
    {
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
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < templates.size(); ++i)
        {
            rows.push_back({std::to_string(i + 1), std::to_string(templates[i].width),
                            std::to_string(templates[i].height), std::to_string(templates[i].flags),
                            "scene" + std::to_string(i + 1)});
        }
        WriteTable("settings/map/maptemplate.txt",
                   {"map_id", "map_width", "map_hight", "map_flags", "map_res_name"}, rows);
        ASSERT_EQ(Install("MapTemplate", SMapTemplateSetCreator::GetInstance(),
                          &SGetClientCfgReaders()->mapTemplate),
                  1);
        ASSERT_NE(SGetMapTemplateSet(), nullptr);
    }
};
