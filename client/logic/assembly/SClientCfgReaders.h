#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/combat/SSkillNumericSet.h"
#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/config/STakeCfgReader.h"
#include "client/logic/creature/SPlayerLvSet.h"
#include "client/logic/task/STaskRwdItemCfgs.h"
#include "client/logic/world/SBuysellCfgGroup.h"
#include "client/logic/world/SInstRwdCfg.h"
#include "client/logic/world/SMapTemplateSet.h"

class ILogicCfgReader;

/// The logic core's reader record: one reader for each registered table the
/// core reads, taken once the tables are loaded and kept until the core ends;
/// the accessors each table's module declares (SGetStringRes,
/// SGetNpcTemplateSet, ...) answer from them. Every reader taken is also kept by
/// name, and releasing goes by that map. Logic thread only.
struct SClientCfgReaders
{
    ILogicCfgReader* stringRes = nullptr;      ///< "StringRes"
    ILogicCfgReader* scriptRes = nullptr;      ///< "scriptres"
    ILogicCfgReader* representStyle = nullptr; ///< "RepresentStyle"
    ILogicCfgReader* multiVal = nullptr;       ///< "MultiVal"
    ILogicCfgReader* textFilter = nullptr;     ///< "TextFilter"
    ILogicCfgReader* audioCfg = nullptr;       ///< "AudioCfg"
    ILogicCfgReader* movie = nullptr;          ///< "Movie"
    ILogicCfgReader* movieDialog = nullptr;    ///< "MovieDialog"
    /// "namegen%d" of slot + 1; null where no generator is registered.
    ILogicCfgReader* nameGen[SNAMEGEN_CFG_COUNT] = {};
    ILogicCfgReader* mapTemplate = nullptr; ///< "MapTemplate"
    /// The per-map tables of map id slot + 1 ("MReve_%d", "MPath_%d", "MSpawn_%d",
    /// "MTrap_%d"); null where the map has no such table.
    ILogicCfgReader* mapRevive[SMAP_CFG_COUNT] = {};
    ILogicCfgReader* mapPosPath[SMAP_CFG_COUNT] = {};
    ILogicCfgReader* mapSpawn[SMAP_CFG_COUNT] = {};
    ILogicCfgReader* mapTrap[SMAP_CFG_COUNT] = {};
    ILogicCfgReader* instanceChoice = nullptr; ///< "InstanceChoice"
    ILogicCfgReader* instFight = nullptr;      ///< "InstFight"
    ILogicCfgReader* combatCfg = nullptr;      ///< "CombatCfg"
    ILogicCfgReader* pathSet = nullptr;        ///< "PathSet"
    /// The reward tables of reward id slot + 1 ("instrwd%d", "instrwdsingle%d"); null where
    /// none is registered.
    ILogicCfgReader* instRwd[SINSTRWD_CFG_COUNT] = {};
    ILogicCfgReader* instRwdSingle[SINSTRWD_CFG_COUNT] = {};
    ILogicCfgReader* npcCfg = nullptr;      ///< "NpcCfg"
    ILogicCfgReader* npcTemplate = nullptr; ///< "NpcTemplate"
    ILogicCfgReader* npcScale = nullptr;    ///< "NpcScale"
    ILogicCfgReader* npcDrop = nullptr;     ///< "NpcDrop"
    ILogicCfgReader* npcFigure = nullptr;   ///< "NpcFigure"
    ILogicCfgReader* creature = nullptr;    ///< "creature"

    // Skill and status tables.
    ILogicCfgReader* skillTemplate = nullptr;   ///< "SkillTemplate"
    ILogicCfgReader* mainSkill = nullptr;       ///< "MainSkill"
    ILogicCfgReader* profSeriesSkill = nullptr; ///< "ProfSeriesSkill"
    ILogicCfgReader* npcStatus = nullptr;       ///< "NpcStatus"
    ILogicCfgReader* skillRtCfg = nullptr;      ///< "SkillRtCfg"
    ILogicCfgReader* skillCtrlCfg = nullptr;    ///< "SkillCtrlCfg"
    /// "SkillNumeric_0" to "SkillNumeric_4"; Bind fills them.
    SSkillNumericSet skillNumeric;

    ILogicCfgReader* npcAniCfg = nullptr; ///< "Anicfgs"
    ILogicCfgReader* npcRes = nullptr;    ///< "NpcRes"
    ILogicCfgReader* npcMotion = nullptr; ///< "MotionCfg"

    // Task tables.
    ILogicCfgReader* task = nullptr;        ///< "task"
    ILogicCfgReader* taskSeries = nullptr;  ///< "TaskSeries"
    ILogicCfgReader* taskValDesc = nullptr; ///< "taskvaldesc"
    ILogicCfgReader* activity = nullptr;    ///< "activitycfg"
    /// "taskrewarditem1" to "taskrewarditem10" with their weight totals; SFetchTaskRwdItemCfgs
    /// fills them.
    STaskRwdItemCfgs taskRwdItems;

    // Item and shop tables.
    ILogicCfgReader* obj = nullptr;         ///< "obj"
    ILogicCfgReader* itemCfg = nullptr;     ///< "ItemCfg"
    ILogicCfgReader* resourceCfg = nullptr; ///< "ResourceCfg"
    /// "buysellinfo" and "buysell1" to "buysell100"; SFetchBuySellCfgs fills it.
    SBuysellCfgGroup buysell;

    // Rank tables.
    ILogicCfgReader* rankList = nullptr; ///< "RankList"

    // Player tables.
    ILogicCfgReader* playerCfg = nullptr;  ///< "PlayerCfg"
    ILogicCfgReader* playerFace = nullptr; ///< "PlayerFace"
    /// "PlayerLv00" to "PlayerLv30"; Bind fills them.
    SPlayerLvSet playerLv;
    /// Every reader taken, one reference each.
    std::map<std::string, ILogicCfgReader*> taken;

    // Combat camera tables.
    ILogicCfgReader* combatCameraCtrl = nullptr; ///< "CombatCameraCtrl"
    ILogicCfgReader* combatPosCamera = nullptr;  ///< "CombatPosCamera"
};

/// The core's reader record.
SClientCfgReaders* SGetClientCfgReaders();
/// Puts a reader of the registered table `name` into `slot` (when given): the one taken before
/// under that name, else a new one from the process registry, recorded by name. 1, or 0 with the
/// slot null when there is no registry or no table of that name is registered.
int32_t STakeClientCfgReader(const char* name, ILogicCfgReader** slot);
/// Releases every reader taken and empties the record.
void SReleaseClientCfgReaders();
/// Takes the readers of the registered name generators into the core's reader group
/// (SGetNameGenCfg); slots of unregistered generators stay null.
void SFetchNameGenCfgs();
