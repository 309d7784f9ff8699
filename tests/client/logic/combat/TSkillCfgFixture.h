#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

// The configuration fixture of the skill and status tables: tables written
// under ./settings/skill from rows of cells, loaded alone or through the
// registry and the core's reader record.
class TSkillCfgFixture : public TCoreCfgFixture
{
protected:
    using Cells = std::vector<std::string>;
    using Overrides = std::map<std::string, std::string>;

    // A table file: the header, the update-flag row, then the rows.
    static void WriteTable(const std::string& path, const Cells& header,
                           const std::vector<Cells>& rows, const Cells& flags = {})
    {
        std::vector<std::string> lines{Join(header), Join(flags)};
        for (const Cells& row : rows)
            lines.push_back(Join(row));
        WriteGameFile(path, Rows(lines));
    }

    // The skill template table with the checked, converted and control-data columns, one row
    // per entry: a valid skill whose cells the entry's overrides replace (by column name).
    // `flags` marks columns (by name) for update with 1.
    static void WriteTemplates(const std::vector<Overrides>& skills,
                               const std::vector<std::string>& flagged = {})
    {
        const Cells header{"skill_attr_id",
                           "skill_attr_name",
                           "skill_attr_style",
                           "skill_attr_basictype",
                           "skill_attr_lv",
                           "skill_attr_max_lv",
                           "skill_attr_target",
                           "skill_attr_damage_type",
                           "skill_attr_hurtpercent",
                           "skill_attr_combat_extime",
                           "skill_attr_actno_interruptime",
                           "skill_attr_ministuntime",
                           "skill_attr_filter_type",
                           "skill_attr_filter_param1",
                           "skill_attr_cast_ctrl_id",
                           "skill_attr_cast_ctrl_hit_callbackef4"};
        std::vector<Cells> rows;
        for (size_t i = 0; i < skills.size(); ++i)
        {
            Overrides cells{{"skill_attr_id", std::to_string(i + 1)},
                            {"skill_attr_name", "skill" + std::to_string(i + 1)},
                            {"skill_attr_style", "0"},
                            {"skill_attr_basictype", "0"},
                            {"skill_attr_lv", "1"},
                            {"skill_attr_max_lv", "1"},
                            {"skill_attr_target", "0"},
                            {"skill_attr_damage_type", "0"},
                            {"skill_attr_hurtpercent", "0"},
                            {"skill_attr_combat_extime", "0"},
                            {"skill_attr_actno_interruptime", "0"},
                            {"skill_attr_ministuntime", "0"},
                            {"skill_attr_filter_type", "0"},
                            {"skill_attr_filter_param1", "0"},
                            {"skill_attr_cast_ctrl_id", "0"},
                            {"skill_attr_cast_ctrl_hit_callbackef4", ""}};
            for (const auto& [name, value] : skills[i])
                cells[name] = value;
            Cells row;
            for (const std::string& name : header)
                row.push_back(cells[name]);
            rows.push_back(row);
        }
        Cells flags;
        for (const std::string& name : header)
        {
            bool update = false;
            for (const std::string& f : flagged)
                update = update || f == name;
            flags.push_back(update ? "1" : "");
        }
        WriteTable("settings/skill/skilltemplate.txt", header, rows, flags);
    }

    // A table of `creator` read and loaded from its file outside the registry, against
    // `previous`; null when the load fails. The caller releases it.
    template <class Table>
    static Table* LoadAlone(ILogicCfgCreator* creator, ILogicCfg* previous = nullptr)
    {
        ILogicCfg* table = creator->Create();
        table->ReadFile();
        if (!table->Load(previous))
        {
            table->Release();
            return nullptr;
        }
        return static_cast<Table*>(table);
    }

private:
    static std::string Join(const Cells& cells)
    {
        std::string row;
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? "\t" : "") + cells[i];
        return row;
    }
};
