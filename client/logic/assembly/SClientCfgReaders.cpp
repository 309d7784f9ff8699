/*
 * Keeps the readers of the client's configuration tables in one global record and hands the tables
 * out through typed getters. Loading first takes the fixed readers, where a missing one fails the
 * load, and then looks up the groups, such as the tables per map, whose members may be absent.
 * Both parts share the record's taken list, which release walks to give the readers back before it
 * empties the record. The getters load nothing themselves, so those for fixed tables return null
 * before a load and after a release.
 */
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
#include "client/logic/common/STextFilter.h"
#include "client/logic/common/SToolTxt.h"
#include "client/logic/config/ILogicCfgReader.h"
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
#include "client/logic/world/SBuysellCfg.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SInstRwdCfg.h"
#include "client/logic/world/SInstRwdSingleCfg.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SItemCfg.h"
#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapPosPathCfg.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "client/logic/world/SObjTemplateCfg.h"
#include "client/logic/world/SRankListSet.h"
#include "engine/base/system/SPlatform.h"

namespace
{
SClientCfgReaders g_readers;

using SReaderSlot = ILogicCfgReader* SClientCfgReaders::*;

// A fixed table the core reads and the record slot of its reader.
struct SFixedReader
{
    // Serves both as the key the reader is looked up by and as the text logged when it is missing.
    const char* name;
    // A pointer to member, not an address, so the table can be constexpr and is applied to
    // g_readers only when the readers are taken.
    SReaderSlot slot;
};

// The fixed readers in the order the core takes them ("CreatureCfg" is loaded but never read
// through the record).
constexpr SFixedReader FIXED_READERS[] = {
    {"StringRes", &SClientCfgReaders::stringRes},
    {"scriptres", &SClientCfgReaders::scriptRes},
    {"RepresentStyle", &SClientCfgReaders::representStyle},
    {"MultiVal", &SClientCfgReaders::multiVal},
    {"PlayerCfg", &SClientCfgReaders::playerCfg},
    {"MapTemplate", &SClientCfgReaders::mapTemplate},
    {"InstFight", &SClientCfgReaders::instFight},
    {"CombatCfg", &SClientCfgReaders::combatCfg},
    {"PathSet", &SClientCfgReaders::pathSet},
    {"NpcCfg", &SClientCfgReaders::npcCfg},
    {"NpcTemplate", &SClientCfgReaders::npcTemplate},
    {"NpcScale", &SClientCfgReaders::npcScale},
    {"SkillTemplate", &SClientCfgReaders::skillTemplate},
    {"MainSkill", &SClientCfgReaders::mainSkill},
    {"ProfSeriesSkill", &SClientCfgReaders::profSeriesSkill},
    {"NpcStatus", &SClientCfgReaders::npcStatus},
    {"obj", &SClientCfgReaders::obj},
    {"NpcRes", &SClientCfgReaders::npcRes},
    {"PlayerFace", &SClientCfgReaders::playerFace},
    {"NpcDrop", &SClientCfgReaders::npcDrop},
    {"TextFilter", &SClientCfgReaders::textFilter},
    {"ItemCfg", &SClientCfgReaders::itemCfg},
    {"LoginScence", &SClientCfgReaders::loginScence},
    {"NpcFigure", &SClientCfgReaders::npcFigure},
    {"InstanceChoice", &SClientCfgReaders::instanceChoice},
    {"MotionCfg", &SClientCfgReaders::npcMotion},
    {"task", &SClientCfgReaders::task},
    {"TaskSeries", &SClientCfgReaders::taskSeries},
    {"Anicfgs", &SClientCfgReaders::npcAniCfg},
    {"AudioCfg", &SClientCfgReaders::audioCfg},
    {"RankColDes", &SClientCfgReaders::rankColDes},
    {"RankList", &SClientCfgReaders::rankList},
    {"SkillRtCfg", &SClientCfgReaders::skillRtCfg},
    {"creature", &SClientCfgReaders::creature},
    {"pointrank", &SClientCfgReaders::pointRank},
    {"taskvaldesc", &SClientCfgReaders::taskValDesc},
    {"firstgift", &SClientCfgReaders::firstGift},
    {"Movie", &SClientCfgReaders::movie},
    {"MovieDialog", &SClientCfgReaders::movieDialog},
    {"CombatCameraCtrl", &SClientCfgReaders::combatCameraCtrl},
    {"CombatPosCamera", &SClientCfgReaders::combatPosCamera},
    {"ResourceCfg", &SClientCfgReaders::resourceCfg},
    {"activitycfg", &SClientCfgReaders::activity},
    {"SkillCtrlCfg", &SClientCfgReaders::skillCtrlCfg},
};
static_assert(sizeof(FIXED_READERS) / sizeof(FIXED_READERS[0]) == 44,
              "one reader per fixed table but CreatureCfg");

// Takes the fixed readers in order; 1, or 0 at the first missing one, named on the debug log.
int32_t TakeFixedReaders()
{
    for (const SFixedReader& fixed : FIXED_READERS)
    {
        // Stops at the first failure. The readers taken before it stay in the record, as nothing
        // is undone here.
        if (!STakeClientCfgReader(fixed.name, &(g_readers.*(fixed.slot))))
        {
            SOutputDebugString(fixed.name);
            return 0;
        }
    }
    return 1;
}

// Looks up every group member; members without a table keep a null slot.
void TakeGroupReaders()
{
    // The groups get the same taken list as the fixed readers, so that one release loop covers
    // them all. No result is checked here, because a missing member does not fail the load.
    g_readers.playerLv.Bind(&g_readers.taken);
    SFetchBuySellCfgs(&g_readers.buysell, &g_readers.taken);
    SFetchMapReviveCfgs(g_readers.mapRevive, &g_readers.taken);
    SFetchMapPosPathCfgs(g_readers.mapPosPath, &g_readers.taken);
    SFetchMapSpawnCfgs(g_readers.mapSpawn, &g_readers.taken);
    SFetchMapTrapCfgs(g_readers.mapTrap, &g_readers.taken);
    // Needs no arguments, as it goes through STakeClientCfgReader and so reaches the same record
    // and taken list.
    SFetchNameGenCfgs();
    SFetchInstRwdCfgs(g_readers.instRwd, &g_readers.taken);
    SFetchInstRwdSingleCfgs(g_readers.instRwdSingle, &g_readers.taken);
    SFetchTaskRwdItemCfgs(&g_readers.taskRwdItems, &g_readers.taken);
    g_readers.skillNumeric.Bind(&g_readers.taken);
}

// The table a reader holds. The registry builds each of these names with
// the creator of its own class, so the cast is exact.
template <class T> T* HeldTable(ILogicCfgReader* reader)
{
    // The cast is unchecked, so a getter's type has to match the table its slot was filled with in
    // FIXED_READERS. An empty slot gives null.
    return reader ? static_cast<T*>(reader->GetCfg()) : nullptr;
}
} // namespace

// The record is a static object, so the pointer is never null, even before loading; its slots may
// be.
SClientCfgReaders* SGetClientCfgReaders()
{
    return &g_readers;
}

// Takes one reader by name into the caller's slot and enters it through the shared taken list.
// TakeFixedReaders treats a zero result as a missing table, while SFetchNameGenCfgs ignores it.
int32_t STakeClientCfgReader(const char* name, ILogicCfgReader** slot)
{
    return STakeCfgReader(&g_readers.taken, name, slot);
}

int32_t SLoadClientCfgReaders()
{
    // A missing fixed table ends the load with 0 before any group is looked up. What was taken
    // until then is still held, and SReleaseClientCfgReaders is the function that gives it back.
    if (!TakeFixedReaders())
        return 0;
    TakeGroupReaders();
    return 1;
}

void SReleaseClientCfgReaders()
{
    // Walks the taken list and not the slots, so readers held by the groups are released along
    // with the fixed ones.
    for (auto& [name, reader] : g_readers.taken)
        reader->Release();
    // Has to follow the loop, since it drops the list the loop walks. It also nulls the slots, so
    // the getters stop handing out tables of released readers. Callers should fetch tables again
    // after a reload and not keep old pointers.
    g_readers = SClientCfgReaders{};
}

SStringRes* SGetStringRes()
{
    return HeldTable<SStringRes>(g_readers.stringRes);
}

// The tool texts come from the slot filled by the table named "scriptres", not from the one for
// "StringRes", which SGetStringRes reads.
SToolTxt* SGetToolTxt()
{
    return HeldTable<SToolTxt>(g_readers.scriptRes);
}

SMultivalCfg* SGetMultivalCfg()
{
    return HeldTable<SMultivalCfg>(g_readers.multiVal);
}

SRepresentStyle* SGetRepresentStyle()
{
    return HeldTable<SRepresentStyle>(g_readers.representStyle);
}

SAudioCfg* SGetAudioCfg()
{
    return HeldTable<SAudioCfg>(g_readers.audioCfg);
}

SMovieCfg* SGetMovieCfg()
{
    return HeldTable<SMovieCfg>(g_readers.movie);
}

SMovieDialogCfg* SGetMovieDialogCfg()
{
    return HeldTable<SMovieDialogCfg>(g_readers.movieDialog);
}

STextFilter* SGetTextFilter()
{
    return HeldTable<STextFilter>(g_readers.textFilter);
}

void SFetchNameGenCfgs()
{
    ILogicCfgReader** readers = SGetNameGenCfg();
    char name[32];
    // Table numbers start at 1 and slots at 0, so "namegen1" goes to readers[0]. The loop goes on
    // past a missing table, so one gap does not cost the tables after it.
    for (int32_t n = 1; n <= SNAMEGEN_CFG_COUNT; ++n)
    {
        std::snprintf(name, sizeof(name), "namegen%d", n);
        STakeClientCfgReader(name, &readers[n - 1]);
    }
}

// Gives the start of an array of SNAMEGEN_CFG_COUNT reader slots, not a table. The array itself
// always exists, but single entries can be null.
ILogicCfgReader** SGetNameGenCfg()
{
    return g_readers.nameGen;
}

SMapTemplateSet* SGetMapTemplateSet()
{
    return HeldTable<SMapTemplateSet>(g_readers.mapTemplate);
}

// One table per map, found by the map's template id. A map may have none, so callers test the
// result for null, as SNpcAI::GetDistToRevPos does.
SMapReviveCfg* SGetMapReviveCfg(int32_t mapId)
{
    return SLookupMapReviveCfg(g_readers.mapRevive, mapId);
}

SMapPosPathCfg* SGetMapPosPathCfg(int32_t mapId)
{
    return SLookupMapPosPathCfg(g_readers.mapPosPath, mapId);
}

SMapSpawnCfg* SGetMapSpawnCfg(int32_t mapId)
{
    return SLookupMapSpawnCfg(g_readers.mapSpawn, mapId);
}

// Callers must allow for a map without traps: SNpcAI::RunAroundNearestTrap treats a null table as
// no trap found.
SMapTrapCfg* SGetMapTrapCfg(int32_t mapId)
{
    return SLookupMapTrapCfg(g_readers.mapTrap, mapId);
}

SInstanceChoice* SGetInstanceChoice()
{
    return HeldTable<SInstanceChoice>(g_readers.instanceChoice);
}

SInstFightSet* SGetInstFightSet()
{
    return HeldTable<SInstFightSet>(g_readers.instFight);
}

SCombatCfgCfg* SGetCombatCfgCfg()
{
    return HeldTable<SCombatCfgCfg>(g_readers.combatCfg);
}

SMapPathSet* SGetMapPathSet()
{
    return HeldTable<SMapPathSet>(g_readers.pathSet);
}

// Reward tables form a group looked up by id. They are fetched after the fixed readers and may be
// absent without failing the load.
SInstRwdCfg* SGetInstRwdCfg(int32_t id)
{
    return SLookupInstRwdCfg(g_readers.instRwd, id);
}

SInstRwdSingleCfg* SGetInstRwdSingleCfg(int32_t id)
{
    return SLookupInstRwdSingleCfg(g_readers.instRwdSingle, id);
}

SNpcTemplateSet* SGetNpcTemplateSet()
{
    return HeldTable<SNpcTemplateSet>(g_readers.npcTemplate);
}

SNpcCfg* SNpcComVar()
{
    return HeldTable<SNpcCfg>(g_readers.npcCfg);
}

SNpcScaleCfg* SGetNpcScaleCfg()
{
    return HeldTable<SNpcScaleCfg>(g_readers.npcScale);
}

SNpcDropSet* SGetNpcDropSet()
{
    return HeldTable<SNpcDropSet>(g_readers.npcDrop);
}

SNpcFigureSet* SGetNpcFigureSet()
{
    return HeldTable<SNpcFigureSet>(g_readers.npcFigure);
}

SCreatureTemplateSet* SGetCreatureTemplateSet()
{
    return HeldTable<SCreatureTemplateSet>(g_readers.creature);
}

// Skill and status tables ----------------------------------------------------

SSkillTemplateSet* SGetSkillTemplateSet()
{
    return HeldTable<SSkillTemplateSet>(g_readers.skillTemplate);
}

SMainSeriesRelationSet* SGetMainSkillSet()
{
    return HeldTable<SMainSeriesRelationSet>(g_readers.mainSkill);
}

SProfSkillMainSeriesRelationSet* SGetProfSeriesSkillSet()
{
    return HeldTable<SProfSkillMainSeriesRelationSet>(g_readers.profSeriesSkill);
}

SSkillLvRtCfg* SGetSkillRtCfgSet()
{
    return HeldTable<SSkillLvRtCfg>(g_readers.skillRtCfg);
}

SSkillCtrlSet* SGetSkillCtrlSet()
{
    return HeldTable<SSkillCtrlSet>(g_readers.skillCtrlCfg);
}

SStatusTemplateSet* SGetStatusTemplateSet()
{
    return HeldTable<SStatusTemplateSet>(g_readers.npcStatus);
}

// Asks the group bound in TakeGroupReaders for the table and leaves it to the group to deal with
// the index, so there is no single slot to read here.
SSkillNumeric* SGetSkillNumeric(int32_t index)
{
    return g_readers.skillNumeric.GetTable(index);
}

SNpcAniCfgSet* SGetNpcAniCfgSet()
{
    return HeldTable<SNpcAniCfgSet>(g_readers.npcAniCfg);
}

SNpcResSet* SGetNpcResSet()
{
    return HeldTable<SNpcResSet>(g_readers.npcRes);
}

SNpcMotionSet* SGetNpcMotionSet()
{
    return HeldTable<SNpcMotionSet>(g_readers.npcMotion);
}

// Task tables ------------------------------------------------------------------

STaskCfgSet* SGetTaskCfgSet()
{
    return HeldTable<STaskCfgSet>(g_readers.task);
}

STaskSeriesCfg* SGetTaskSeriesCfg()
{
    return HeldTable<STaskSeriesCfg>(g_readers.taskSeries);
}

STaskVal* SGetTaskValDesc()
{
    return HeldTable<STaskVal>(g_readers.taskValDesc);
}

SActivityCfg* SGetActivityCfg()
{
    return HeldTable<SActivityCfg>(g_readers.activity);
}

// Item and shop tables ------------------------------------------------------------

SItemCfg* SItemStrVar()
{
    return HeldTable<SItemCfg>(g_readers.itemCfg);
}

const char* SItemStrVar(int32_t index)
{
    const SItemCfg* items = SItemStrVar();
    // A table that is not loaded gives an empty string, so callers need no null test for that
    // case.
    return items ? items->GetStrVar(index) : "";
}

STabConfigReaderRow SGetObjTemplate(int32_t templateId)
{
    // Id 0 stands for no template and gives a default row. Otherwise ids count from 1 and rows
    // from 0: id 1 reads row 0, id 25 reads row 24, and id -3 is turned into row -1.
    if (templateId == 0)
        return STabConfigReaderRow();
    // Template id t is row t - 1; a negative id lands outside the rows and
    // reads as missing (without t - 1 wrapping for the lowest one).
    return STabConfigReaderRow(g_readers.obj, templateId > 0 ? templateId - 1 : -1);
}

// Points at the group inside the record, so it is never null, even when nothing has been loaded
// into it.
SBuysellCfgGroup* SGetBuysellCfg()
{
    return &g_readers.buysell;
}

SRankListSet* SGetRankListSet()
{
    return HeldTable<SRankListSet>(g_readers.rankList);
}

SPlayerCfg* SPlayerComVar()
{
    return HeldTable<SPlayerCfg>(g_readers.playerCfg);
}

SPlayerFaceSet* SGetPlayerFaceSet()
{
    return HeldTable<SPlayerFaceSet>(g_readers.playerFace);
}

// Finds the table for the profession and series, then the row for the level: level 1 is row 0 and
// level 10 is row 9. A missing table or a level below 1 returns the row as it was built, with
// nothing read into it.
STabConfigRow SGetPlayerLvRow(int32_t prof, int32_t series, int32_t level)
{
    STabConfigRow row;
    const SPlayerLvCfg* table = g_readers.playerLv.GetTable(prof, series);
    // Levels start at 1; checking first keeps level - 1 from overflowing.
    if (table && level >= 1)
        table->GetRow(&row, level - 1);
    return row;
}

int32_t SGetPlayerMaxLv(int32_t prof, int32_t series)
{
    const SPlayerLvCfg* table = g_readers.playerLv.GetTable(prof, series);
    // There is one row per level from 1 up, so the row count is also the highest level: 60 rows
    // mean level 60. A missing table gives 0, which is below any real level.
    return table ? table->GetRowNum() : 0;
}

SCameraCombatCfg* SGetCameraCombatCfg()
{
    return HeldTable<SCameraCombatCfg>(g_readers.combatCameraCtrl);
}

SCombatPosCameraCfg* SGetCombatPosCameraCfg()
{
    return HeldTable<SCombatPosCameraCfg>(g_readers.combatPosCamera);
}

SLoginScenceCfg* SGetLoginScenceCfg()
{
    return HeldTable<SLoginScenceCfg>(g_readers.loginScence);
}
