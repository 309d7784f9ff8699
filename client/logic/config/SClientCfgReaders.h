#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/logic/actor/SPlayerLvSet.h"
#include "client/logic/combat/SSkillNumericSet.h"
#include "client/logic/config/STabConfigReaderRow.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/task/STaskRwdItemCfgs.h"
#include "client/logic/world/SBuysellCfgGroup.h"

class ILogicCfgReader;
class SAudioCfg;
class SCameraCombatCfg;
class SCombatPosCameraCfg;
class SCombatCfgCfg;
class SInstFightSet;
class SInstRwdCfg;
class SInstRwdSingleCfg;
class SInstanceChoice;
class SCreatureTemplateSet;
class SMapPathSet;
class SMapPosPathCfg;
class SMapReviveCfg;
class SMapSpawnCfg;
class SMapTemplateSet;
class SMapTrapCfg;
class SMultivalCfg;
class SNpcAniCfgSet;
class SNpcCfg;
class SNpcDropSet;
class SNpcFigureSet;
class SNpcMotionSet;
class SNpcResSet;
class SNpcScaleCfg;
class SNpcTemplateSet;
class SRepresentStyle;
class SStringRes;
class STextFilter;
class SToolTxt;
// Skill and status tables.
class SMainSeriesRelationSet;
class SProfSkillMainSeriesRelationSet;
class SSkillCtrlSet;
class SSkillLvRtCfg;
class SSkillNumeric;
class SSkillTemplateSet;
class SStatusTemplateSet;
// Task tables.
class SActivityCfg;
class STaskCfgSet;
class STaskSeriesCfg;
class STaskVal;
// Item tables.
class SItemCfg;
// Rank tables.
class SRankListSet;
// Player tables.
class SPlayerCfg;
class SPlayerFaceSet;

/// The number of name-generator tables ("namegen1" to "namegen32").
constexpr int32_t SNAMEGEN_CFG_COUNT = 32;
/// The map template ids that may have per-map tables (revive points, position paths, spawns,
/// traps) and a cached navigation: 1 to SMAP_CFG_COUNT.
constexpr int32_t SMAP_CFG_COUNT = 1024;
/// The instance reward ids that may have reward tables: 1 to SINSTRWD_CFG_COUNT.
constexpr int32_t SINSTRWD_CFG_COUNT = 64;

/// The logic core's reader record: one reader for each registered table the
/// core reads, taken once the tables are loaded and kept until the core ends;
/// the accessors below answer from them. Every reader taken is also kept by
/// name, and releasing goes by that map. Logic thread only.
struct SClientCfgReaders
{
    ILogicCfgReader* stringRes = nullptr;      ///< "StringRes"
    ILogicCfgReader* scriptRes = nullptr;      ///< "scriptres"
    ILogicCfgReader* representStyle = nullptr; ///< "RepresentStyle"
    ILogicCfgReader* multiVal = nullptr;       ///< "MultiVal"
    ILogicCfgReader* textFilter = nullptr;     ///< "TextFilter"
    ILogicCfgReader* audioCfg = nullptr;       ///< "AudioCfg"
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

    ILogicCfgReader* npcAniCfg = nullptr;   ///< "Anicfgs"
    ILogicCfgReader* npcRes = nullptr;      ///< "NpcRes"
    ILogicCfgReader* npcMotion = nullptr;   ///< "MotionCfg"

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
/// Puts a reader of the registered table `name` into `slot` (when given): the one in `taken`
/// under that name, else a new one from the process registry, added to `taken`, which holds its
/// reference. 1, or 0 with the slot null when `taken` is null, there is no registry or no table
/// of that name is registered.
int32_t STakeCfgReader(std::map<std::string, ILogicCfgReader*>* taken, const char* name,
                       ILogicCfgReader** slot);
/// Releases every reader taken and empties the record.
void SReleaseClientCfgReaders();

/// The tables held by the core's readers (borrowed; valid until the readers are released), null
/// while the reader is missing or holds no table.
SStringRes* SGetStringRes();
SToolTxt* SGetToolTxt();
SMultivalCfg* SGetMultivalCfg();
SRepresentStyle* SGetRepresentStyle();
SAudioCfg* SGetAudioCfg();
STextFilter* SGetTextFilter();
/// The name-generator reader group: SNAMEGEN_CFG_COUNT slots, generator n in slot n - 1.
ILogicCfgReader** SGetNameGenCfg();
/// The map template table.
SMapTemplateSet* SGetMapTemplateSet();
/// The per-map tables of map template id `mapId`: null outside 1 to SMAP_CFG_COUNT, when the
/// map has no such file or its reader holds no table.
SMapReviveCfg* SGetMapReviveCfg(int32_t mapId);
SMapPosPathCfg* SGetMapPosPathCfg(int32_t mapId);
SMapSpawnCfg* SGetMapSpawnCfg(int32_t mapId);
SMapTrapCfg* SGetMapTrapCfg(int32_t mapId);
/// The instance tables.
SInstanceChoice* SGetInstanceChoice();
SInstFightSet* SGetInstFightSet();
SCombatCfgCfg* SGetCombatCfgCfg();
/// The path set.
SMapPathSet* SGetMapPathSet();
/// The reward tables of instance reward id `id`: null outside 1 to SINSTRWD_CFG_COUNT or while
/// none is held.
SInstRwdCfg* SGetInstRwdCfg(int32_t id);
SInstRwdSingleCfg* SGetInstRwdSingleCfg(int32_t id);
/// The NPC tables: the template table, the NPC configuration, the model scales, the drops and the
/// figures.
SNpcTemplateSet* SGetNpcTemplateSet();
SNpcCfg* SNpcComVar();
SNpcScaleCfg* SGetNpcScaleCfg();
SNpcDropSet* SGetNpcDropSet();
SNpcFigureSet* SGetNpcFigureSet();
/// The creature table.
SCreatureTemplateSet* SGetCreatureTemplateSet();

// Skill and status tables ----------------------------------------------------
/// The skill template, main-series, profession-series, skill level and skill control tables and
/// the status template table held by the core's readers (borrowed), null while the reader is
/// missing or holds no table.
SSkillTemplateSet* SGetSkillTemplateSet();
SMainSeriesRelationSet* SGetMainSkillSet();
SProfSkillMainSeriesRelationSet* SGetProfSeriesSkillSet();
SSkillLvRtCfg* SGetSkillRtCfgSet();
SSkillCtrlSet* SGetSkillCtrlSet();
SStatusTemplateSet* SGetStatusTemplateSet();
/// The skill numeric table in slot `index` (0 to 4); null for another index (a negative one
/// too), an empty slot or a reader that holds no table.
SSkillNumeric* SGetSkillNumeric(int32_t index);
/// The NPC model tables: the animation names and groups, the model resources and the motions.
SNpcAniCfgSet* SGetNpcAniCfgSet();
SNpcResSet* SGetNpcResSet();
SNpcMotionSet* SGetNpcMotionSet();

// Task tables ------------------------------------------------------------------
/// The task table, the task series table, the task value descriptions and the activity table
/// held by the core's readers (borrowed), null while the reader is missing or holds no table.
STaskCfgSet* SGetTaskCfgSet();
STaskSeriesCfg* SGetTaskSeriesCfg();
STaskVal* SGetTaskValDesc();
SActivityCfg* SGetActivityCfg();

// Item and shop tables ------------------------------------------------------------
/// The item settings held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SItemCfg* SItemStrVar();
/// The text of key `index` of the item settings' section `ItemStrVar`; "" for a key outside
/// 0 .. 22, a key missing from the file or without the table.
const char* SItemStrVar(int32_t index);
/// A handle of row `templateId` - 1 of the world-object template table with the reader of "obj";
/// an empty handle (no reader, row 0) for id 0.
STabConfigReaderRow SGetObjTemplate(int32_t templateId);
/// The shop reader group: the shop list and the shops 1 to 100.
SBuysellCfgGroup* SGetBuysellCfg();

// Rank tables -----------------------------------------------------------------------
/// The rank-list table held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SRankListSet* SGetRankListSet();

// Player tables ---------------------------------------------------------------------
/// The common player values and the face table held by the core's readers (borrowed), null
/// while the reader is missing or holds no table.
SPlayerCfg* SPlayerComVar();
SPlayerFaceSet* SGetPlayerFaceSet();
/// A handle of row `level` - 1 of the level-up table of (`prof`, `series`); an empty handle
/// for a profession outside 0 .. 3, a series other than 0, no table or a row out of range.
STabConfigRow SGetPlayerLvRow(int32_t prof, int32_t series, int32_t level);
/// The row count of the level-up table of (`prof`, `series`), 0 without a table.
int32_t SGetPlayerMaxLv(int32_t prof, int32_t series);

// Combat camera tables ----------------------------------------------------------------
/// The combat camera sets and the combat positions held by the core's readers (borrowed), null
/// while the reader is missing or holds no table.
SCameraCombatCfg* SGetCameraCombatCfg();
SCombatPosCameraCfg* SGetCombatPosCameraCfg();
