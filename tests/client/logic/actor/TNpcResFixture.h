#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "tests/client/logic/actor/bench/TActorBench.h"

// The bench with writers of the NPC model tables: animation names and groups,
// figures, the resource files. Tables load through the registry in the
// client's order (LoadTables) or one by one (LoadAlone, reading the tables
// registered and loaded before it).
class TNpcResFixture : public TActorBench
{
protected:
    static constexpr const char* ANI_NAME_FILE = "./settings/npc/res/aniname.txt";
    static constexpr const char* ANI_GROUP_FILE = "./settings/npc/res/anigroup.txt";
    static constexpr const char* FIGURE_FILE = "./settings/npc/npcfigures.txt";

    // aniname.txt: the name of action id n in data row n + 1.
    static void WriteAniNames(const std::vector<std::string>& names)
    {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& name : names)
            rows.push_back({name});
        TWriteTabTable(ANI_NAME_FILE, {"ani_name"}, rows);
    }

    // anigroup.txt: one group name per data row.
    static void WriteAniGroups(const std::vector<std::string>& groups)
    {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& group : groups)
            rows.push_back({group});
        TWriteTabTable(ANI_GROUP_FILE, {"action_group_name"}, rows);
    }

    // npcfigures.txt: figure id n + 1 with resource res[n].
    static void WriteFigures(const std::vector<std::string>& res)
    {
        std::vector<std::vector<std::string>> rows;
        for (size_t n = 0; n < res.size(); ++n)
            rows.push_back({std::to_string(n + 1), res[n]});
        TWriteTabTable(FIGURE_FILE, {"npc_figure_id", "npc_figure_res"}, rows);
    }

    // A fresh table of the creator, read and loaded outside the registry (tables it reads come
    // from the registry); null when the load fails. The caller releases it.
    template <class Table> static Table* LoadAlone(ILogicCfgCreator* creator)
    {
        ILogicCfg* table = creator->Create();
        table->ReadFile();
        if (!table->Load(nullptr))
        {
            table->Release();
            return nullptr;
        }
        return static_cast<Table*>(table);
    }
};
