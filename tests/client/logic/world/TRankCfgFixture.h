/*
 * Builds the rank configuration from plain structs: WriteRankTables flattens them into table rows,
 * then LoadRankTables adds the small tables the rank list depends on, registers everything and
 * loads it. A test calls them in that order, as the files must exist before the load. Each
 * variable-length list becomes exactly six slots of columns, padded with empty cells when shorter
 * and cut when longer. Row ids come from the position in the vector, starting at 1.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SRankColDesCfg.h"
#include "client/logic/world/SRankListSet.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

// A label of a rank-list row: its name, score type and description row (from 1).
struct TRankLabel
{
    std::string name;
    int32_t scoreType = 0;
    int32_t colDes = 0;
};

// A rank-list row; its id is its row number.
struct TRankList
{
    std::string name = "list";
    std::string desc;
    int32_t group = 0;
    int32_t enable = 1;
    int32_t type = 0;
    int32_t order = 0;
    int32_t often = 0;
    int32_t showType = 0;
    // Up to six are written; further ones are dropped without notice.
    std::vector<TRankLabel> labels;
};

// A column group of a description row.
struct TRankCol
{
    int32_t uiType;
    int32_t strType;
    int32_t strId;
    std::string name;
    int32_t width;
};

// The rank tables written under ./settings and loaded with the instance
// choice and map template tables they need.
class TRankCfgFixture : public TWorldCfgFixture
{
protected:
    void WriteRankTables(const std::vector<TRankList>& lists,
                         const std::vector<std::vector<TRankCol>>& colDes)
    {
        // The cells of each row below are pushed in this same order, so a column added here needs
        // its cell at the same place there.
        std::vector<std::string> header{
            "ranklist_id",       "ranklist_name", "ranklist_desc",    "ranklist_group_id",
            "ranklist_enable",   "ranklist_type", "ranklist_orderid", "ranklist_isofen_lookover",
            "ranklist_show_type"};
        for (int32_t j = 0; j < 6; ++j)
        {
            // The score type column has no underscore before its number, unlike the other two:
            // slot 0 gives "ranklist_label_score_type_id0".
            header.push_back("ranklist_label_name_" + Num(j));
            header.push_back("ranklist_label_score_type_id" + Num(j));
            header.push_back("ranklist_label_col_des_" + Num(j));
        }
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < lists.size(); ++i)
        {
            const TRankList& l = lists[i];
            std::vector<std::string> row{Num(int32_t(i) + 1), l.name,        l.desc,
                                         Num(l.group),        Num(l.enable), Num(l.type),
                                         Num(l.order),        Num(l.often),  Num(l.showType)};
            for (size_t j = 0; j < 6; ++j)
            {
                // A list with two labels fills slots 0 and 1; the other four get an empty name and
                // zeros, so each row keeps 9 + 6 * 3 = 27 cells.
                const TRankLabel label = j < l.labels.size() ? l.labels[j] : TRankLabel{};
                row.push_back(label.name);
                row.push_back(Num(label.scoreType));
                row.push_back(Num(label.colDes));
            }
            rows.push_back(row);
        }
        WriteTable("settings/task/ranklist.txt", header, rows);

        std::vector<std::string> desHeader{"rank_col_id"};
        for (int32_t c = 0; c < 6; ++c)
        {
            // The five fields of one column group stay together, group 0 first, which makes 1 + 6
            // * 5 = 31 columns.
            for (const char* field : {"rank_col_ui_type_", "rank_col_strtype_", "rank_col_strid_",
                                      "rank_col_name_", "rank_col_width_scale_"})
                desHeader.push_back(field + Num(c));
        }
        std::vector<std::vector<std::string>> desRows;
        for (size_t i = 0; i < colDes.size(); ++i)
        {
            std::vector<std::string> row{Num(int32_t(i) + 1)};
            for (size_t c = 0; c < 6; ++c)
            {
                // Missing groups are padded like the labels, with zeros and an empty name.
                const TRankCol col = c < colDes[i].size() ? colDes[i][c] : TRankCol{0, 0, 0, "", 0};
                // The order must follow the field names of the header loop above.
                for (const std::string& cell :
                     {Num(col.uiType), Num(col.strType), Num(col.strId), col.name, Num(col.width)})
                    row.push_back(cell);
            }
            desRows.push_back(row);
        }
        // With no description rows the file is not written at all, which differs from a table
        // holding only its header.
        if (!colDes.empty())
            WriteTable("settings/task/rankcoldes.txt", desHeader, desRows);
    }

    // One instance group and one map template, enough for the rank list to build.
    void WriteInstanceAndMapTables()
    {
        // Only the id and order columns are given: a single group 1 with order 0.
        WriteTable("settings/map/instancechoice.txt",
                   {"instance_choice_group_id", "instance_choice_group_order"}, {{"1", "0"}});
        WriteTable("settings/map/maptemplate.txt", {"map_id", "map_width", "map_hight"},
                   {{"1", "256", "256"}});
    }

    // Registers the tables in load order, loads them and takes the rank-list reader; the
    // result of the load.
    int32_t LoadRankTables()
    {
        // Done here, so a test needs no call of its own before the load.
        WriteInstanceAndMapTables();
        m_registry->Register("InstanceChoice", SInstanceChoiceCreator::GetInstance(), 0);
        m_registry->Register("MapTemplate", SMapTemplateSetCreator::GetInstance(), 0);
        m_registry->Register("RankColDes", SRankColDesCreator::GetInstance(), 0);
        // Registered last, after the three tables it builds on.
        m_registry->Register("RankList", SRankListSetCreator::GetInstance(), 0);
        // A failed load returns 0 before the reader is taken, so the `rankList` pointer in the
        // readers record is not touched.
        if (!m_registry->LoadAll())
            return 0;
        return STakeClientCfgReader("RankList", &SGetClientCfgReaders()->rankList);
    }
};
