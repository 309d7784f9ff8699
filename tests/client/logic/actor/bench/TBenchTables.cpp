/*
 * Writes small configuration files, registers those that exist and hands their readers to the
 * core's record. A static list of steps holds, for each table, how to register it and where its
 * reader goes, and the list's order is the registration order. TRegisterWrittenTables walks that
 * list and remembers the steps it registered; TTakeTableReaders later walks only the remembered
 * ones. A test therefore writes its files first, registers, lets the registry load, and takes the
 * readers last.
 */
#include "tests/client/logic/actor/bench/TBenchTables.h"

#include <filesystem>
#include <fstream>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/combat/SCameraCombatCfg.h"
#include "client/logic/combat/SCombatPosCameraCfg.h"
#include "client/logic/combat/SMainSeriesRelationSet.h"
#include "client/logic/combat/SProfSkillMainSeriesRelationSet.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillLvRtCfg.h"
#include "client/logic/combat/SSkillNumeric.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "client/logic/common/SAudioCfg.h"
#include "client/logic/common/SMultivalCfg.h"
#include "client/logic/common/SRepresentStyle.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SCreatureCfg.h"
#include "client/logic/creature/SCreatureTemplateSet.h"
#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcDropSet.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/creature/SNpcScaleCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/creature/SPlayerFaceSet.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/login/SLoginScenceCfg.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogCfg.h"
#include "client/logic/task/SActivityCfg.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskSeriesCfg.h"
#include "client/logic/task/STaskVal.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapPosPathCfg.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"

namespace
{
using ReaderSlot = ILogicCfgReader* SClientCfgReaders::*;
using ReaderSlots = ILogicCfgReader* (SClientCfgReaders::*)[SMAP_CFG_COUNT];

// One step of the registration order: a fixed table, or a family of per-map
// tables registered by its own function.
struct Step
{
    // The key given to the registry and later used to ask for the reader, so both calls have to
    // see the same text. For families and groups it only labels the step in the list of registered
    // names.
    const char* name;
    // A function, not a pointer to the creator, so that building the list does not fetch the
    // creator instances.
    ILogicCfgCreator* (*creator)();
    // Only tested for existence before registration. For a table made by Own it is the marker,
    // which may be a folder.
    const char* (*path)();
    // Passed to the registry unchanged; families and groups leave it at 0 because their own
    // functions do the registering.
    int32_t flag;
    ReaderSlot slot; // null: the core keeps no reader of it
    // A family: its folder, registration and reader fetch.
    const char* folder;
    // A result of 0 counts as a refusal and ends the whole registration.
    int32_t (*registerFamily)();
    // Receives the first element of the reader array that `slots` names, and the record's map of
    // taken readers.
    void (*fetchFamily)(ILogicCfgReader**, std::map<std::string, ILogicCfgReader*>*);
    ReaderSlots slots;
    // A group kept in a reader set of its own: binds that set.
    void (*bindGroup)(SClientCfgReaders*);
};

// The lambdas capture nothing, so they convert to plain function pointers and steps of different
// creator types fit into one vector. The values are positional: a new field in Step has to be
// added at the same place in each of these builders.
template <class Creator> Step Fixed(const char* name, int32_t flag, ReaderSlot slot)
{
    return {name,
            []() -> ILogicCfgCreator* { return Creator::GetInstance(); },
            []() { return Creator::GetInstance()->GetFilePath(); },
            flag,
            slot,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
}

// A table with its own file handling: registered when `marker` (a file or a folder) exists.
template <class Creator>
Step Own(const char* name, int32_t flag, ReaderSlot slot, const char* (*marker)())
{
    // Differs from Fixed only in the path function: the existence test uses the marker and never
    // asks the creator for a file path.
    return {name,
            []() -> ILogicCfgCreator* { return Creator::GetInstance(); },
            marker,
            flag,
            slot,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
}

Step Family(const char* name, const char* folder, int32_t (*registerFamily)(),
            void (*fetchFamily)(ILogicCfgReader**, std::map<std::string, ILogicCfgReader*>*),
            ReaderSlots slots)
{
    // The non-null folder is what sends this step down the family branch, where the null creator
    // and path are not touched.
    return {name,   nullptr,        nullptr,     0,     nullptr,
            folder, registerFamily, fetchFamily, slots, nullptr};
}

// A group registered by its own function when `folder` exists, its readers bound by `bindGroup`.
Step Group(const char* name, const char* folder, int32_t (*registerFamily)(),
           void (*bindGroup)(SClientCfgReaders*))
{
    // fetchFamily and slots stay null, so taking the readers has to go through bindGroup.
    return {name,   nullptr,        nullptr, 0,       nullptr,
            folder, registerFamily, nullptr, nullptr, bindGroup};
}

// The client's registration order and flags, of the tables the actor tests read.
const std::vector<Step>& Steps()
{
    // The position in the list is the order of registration, so a new table goes where the client
    // registers it, not at the end. The vector is built once and never changed, which keeps the
    // addresses of its elements valid for the list of registered steps.
    static const std::vector<Step> steps{
        Fixed<SStringResCreator>("StringRes", 0, &SClientCfgReaders::stringRes),
        Fixed<SRepresentStyleCreator>("RepresentStyle", 0, &SClientCfgReaders::representStyle),
        Fixed<SMultivalCfgCreator>("MultiVal", 0, &SClientCfgReaders::multiVal),
        Fixed<SMovieCreator>("Movie", 0, &SClientCfgReaders::movie),
        Fixed<SMovieDialogCreator>("MovieDialog", 0, &SClientCfgReaders::movieDialog),
        Fixed<SLoginScenceCfgCreator>("LoginScence", 0, &SClientCfgReaders::loginScence),
        Fixed<SCameraCombatCfgCreator>("CombatCameraCtrl", 0, &SClientCfgReaders::combatCameraCtrl),
        Fixed<SCombatPosCameraCfgCreator>("CombatPosCamera", 0,
                                          &SClientCfgReaders::combatPosCamera),
        Fixed<STaskCfgSetCreator>("task", 0, &SClientCfgReaders::task),
        Fixed<STaskSeriesCfgCreator>("TaskSeries", 0, &SClientCfgReaders::taskSeries),
        Fixed<SAudioCfgCreator>("AudioCfg", 0, &SClientCfgReaders::audioCfg),
        Fixed<SActivityCfgCreator>("activitycfg", 1, &SClientCfgReaders::activity),
        Fixed<SPlayerCfgCreator>("PlayerCfg", 0, &SClientCfgReaders::playerCfg),
        Fixed<SPlayerFaceSetCreator>("PlayerFace", 0, &SClientCfgReaders::playerFace),
        Fixed<STaskValCreator>("taskvaldesc", 0, &SClientCfgReaders::taskValDesc),
        Fixed<SMapTemplateSetCreator>("MapTemplate", 0, &SClientCfgReaders::mapTemplate),
        Fixed<SInstFightSetCreator>("InstFight", 0, &SClientCfgReaders::instFight),
        Fixed<SCombatCfgCfgCreator>("CombatCfg", 0, &SClientCfgReaders::combatCfg),
        Fixed<SInstanceChoiceCreator>("InstanceChoice", 0, &SClientCfgReaders::instanceChoice),
        Family("MSpawn_", "settings/map/spawn", &SGlobalRegMapSpawnCfg, &SFetchMapSpawnCfgs,
               &SClientCfgReaders::mapSpawn),
        Family("MReve_", "settings/map/revive", &SGlobalRegMapReviveCfg, &SFetchMapReviveCfgs,
               &SClientCfgReaders::mapRevive),
        Family("MPath_", "settings/map/path", &SGlobalRegMapPosPathCfg, &SFetchMapPosPathCfgs,
               &SClientCfgReaders::mapPosPath),
        Family("MTrap_", "settings/map/trap", &SGlobalRegMapTrapCfg, &SFetchMapTrapCfgs,
               &SClientCfgReaders::mapTrap),
        Fixed<SMapPathSetCreator>("PathSet", 0, &SClientCfgReaders::pathSet),
        Fixed<SSkillTemplateSetCreator>("SkillTemplate", 0, &SClientCfgReaders::skillTemplate),
        Fixed<SMainSeriesRelationSetCreator>("MainSkill", 0, &SClientCfgReaders::mainSkill),
        Fixed<SProfMainSeriesRelationSetCreator>("ProfSeriesSkill", 0,
                                                 &SClientCfgReaders::profSeriesSkill),
        Fixed<SStatusTemplateSetCreator>("NpcStatus", 0, &SClientCfgReaders::npcStatus),
        Fixed<SSkillLvRtCfgCreator>("SkillRtCfg", 0, &SClientCfgReaders::skillRtCfg),
        Own<SSkillCtrlSetCreator>("SkillCtrlCfg", 0, &SClientCfgReaders::skillCtrlCfg,
                                  []() { return "./settings/skill/data"; }),
        Group("SkillNumeric", "settings/skill", &SSkillNumeric::RegisterAll,
              [](SClientCfgReaders* readers) { readers->skillNumeric.Bind(&readers->taken); }),
        Group("PlayerLv", "settings/player/playerlv", &SPlayerLvCfg::RegisterAll,
              [](SClientCfgReaders* readers) { readers->playerLv.Bind(&readers->taken); }),
        Fixed<SNpcScaleCfgCreator>("NpcScale", 0, &SClientCfgReaders::npcScale),
        Fixed<SNpcTemplateSetCreator>("NpcTemplate", 0, &SClientCfgReaders::npcTemplate),
        Fixed<SNpcCfgCreator>("NpcCfg", 1, &SClientCfgReaders::npcCfg),
        Fixed<SNpcDropSetCreator>("NpcDrop", 1, &SClientCfgReaders::npcDrop),
        Own<SNpcAniCfgCreator>("Anicfgs", 1, &SClientCfgReaders::npcAniCfg,
                               []() { return "./settings/npc/res/aniname.txt"; }),
        Fixed<SNpcFigureSetCreator>("NpcFigure", 1, &SClientCfgReaders::npcFigure),
        Own<SNpcResSetCreator>("NpcRes", 1, &SClientCfgReaders::npcRes,
                               []() { return "./settings/npc/res/common.ini"; }),
        Fixed<SCreatureTemplateSetCreator>("creature", 1, &SClientCfgReaders::creature),
        Fixed<SCreatureCfgCreator>("CreatureCfg", 1, nullptr),
        Own<SNpcMotionSetCreator>("MotionCfg", 1, &SClientCfgReaders::npcMotion,
                                  []() { return "./settings/npc/motion"; }),
    };
    return steps;
}

// The steps registered by the last TRegisterWrittenTables.
std::vector<const Step*>& Registered()
{
    // Holds pointers into the vector of Steps(), not copies. It is shared by the whole process, so
    // a new registration replaces what an earlier test left.
    static std::vector<const Step*> registered;
    return registered;
}
} // namespace

void TWriteTabTable(const std::string& path, const std::vector<std::string>& columns,
                    const std::vector<std::vector<std::string>>& rows)
{
    // Tabs go between cells only, so {"a", "b"} becomes "a\tb\r\n" and an empty list becomes a
    // bare line end.
    auto line = [](const std::vector<std::string>& cells)
    {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i)
            text += (i ? "\t" : "") + cells[i];
        return text + "\r\n";
    };
    // The second line has one "0" for each column. With columns {"id", "name"} and one row {"1",
    // "x"} the file reads "id\tname\r\n0\t0\r\n1\tx\r\n". Row lengths are not compared with the
    // columns, so the caller keeps them equal.
    std::string text = line(columns) + line(std::vector<std::string>(columns.size(), "0"));
    for (const auto& row : rows)
        text += line(row);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps "\r\n" as written where text mode would expand the "\n" again. An older
    // file is replaced, and the temporary stream closes at the end of the statement, so the file
    // is complete on return.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void TWriteIniTable(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& keys)
{
    // Without keys the file holds just the section line; section "Data" gives "[Data]\r\n".
    std::string text = "[" + section + "]\r\n";
    for (const auto& [key, value] : keys)
        text += key + "=" + value + "\r\n";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void TWriteBodyEFTables(const std::vector<std::vector<std::string>>& bodyEFs)
{
    // A table is filled in only when its file is absent, so a test that wants its own version has
    // to write it before this call.
    auto missing = [](const char* path) { return !std::filesystem::exists(path); };
    // This file is also the marker of "Anicfgs", so writing it makes the next registration include
    // that table.
    if (missing("./settings/npc/res/aniname.txt"))
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}});
    if (missing("./settings/npc/res/anigroup.txt"))
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
    // No rows are given, so the file has only the column names and the line of zeros.
    if (missing("./settings/npc/npcfigures.txt"))
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"}, {});
    if (missing("./settings/npc/res/common.ini"))
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {});
    if (missing("./settings/npc/res/figuredesc.txt"))
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
    // Written without the existence test, so a second call replaces the effects of the first. Each
    // row needs eight cells in the order of these columns.
    TWriteTabTable("./settings/npc/res/bodyef.txt",
                   {"body_ef_pos", "body_ef_type", "body_ef_resname", "body_ef_offset_x",
                    "body_ef_offset_y", "body_ef_offset_z", "body_ef_script_add",
                    "body_ef_script_rmv"},
                   bodyEFs);
}

int32_t TRegisterWrittenTables(std::vector<std::string>* names)
{
    // Cleared before anything can fail, so that a refused or impossible registration does not
    // leave the steps of an earlier test to be taken.
    Registered().clear();
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry)
        return 0;
    for (const Step& step : Steps())
    {
        // The folder separates the two kinds of step: with it the step's own function registers,
        // without it the registry is called directly.
        if (step.folder)
        {
            // Relative to the working folder. A missing folder skips the step without an error,
            // and a plain file of that name does not count.
            if (!std::filesystem::is_directory(step.folder))
                continue;
            if (!step.registerFamily())
                return 0;
        }
        else
        {
            // An absent file is not a failure. The function returns 1 even when no table was
            // found, so a test that depends on one can look for it in `names`.
            if (!std::filesystem::exists(step.path()))
                continue;
            if (!registry->Register(step.name, step.creator(), step.flag))
                return 0;
        }
        // Reached only after a successful registration. When a later step is refused, this list
        // and `names` still hold the steps before it.
        Registered().push_back(&step);
        if (names)
            names->push_back(step.name);
    }
    return 1;
}

int32_t TTakeTableReaders()
{
    // Uses the steps of the last registration, so calling it without one takes nothing and returns
    // 1.
    SClientCfgReaders* readers = SGetClientCfgReaders();
    for (const Step* step : Registered())
    {
        // bindGroup has to be tested first: a group has a folder too, but its fetchFamily is null
        // and would be called in the family branch. A fixed table with a null slot, such as
        // "CreatureCfg", is registered and passed over here. When a reader is missing the result
        // is 0, and those taken before it stay in the record.
        if (step->bindGroup)
            step->bindGroup(readers);
        else if (step->folder)
            step->fetchFamily(readers->*(step->slots), &readers->taken);
        else if (step->slot && !STakeClientCfgReader(step->name, &(readers->*(step->slot))))
            return 0;
    }
    return 1;
}
