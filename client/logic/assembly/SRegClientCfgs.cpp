/*
 * Puts the client's configuration tables on the process registry, each as a name, a creator and a
 * flag. SRegClientCfgs runs the group functions one after another; the groups hand literal lists
 * to RegisterFixed, and some call the registration functions of other modules in between. Success
 * is non-zero and failure 0 at each level, and the first 0 stops the whole chain. Tables
 * registered before the stop stay registered, since nothing here takes them back. The order of
 * entries and steps matters, because a table may read an earlier one while it loads.
 */
#include "client/logic/assembly/SRegClientCfgs.h"

#include <initializer_list>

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
#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/common/SRepresentStyle.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/common/SToolTxt.h"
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
#include "client/logic/world/SRankColDesCfg.h"
#include "client/logic/world/SRankListSet.h"
#include "client/logic/world/SResourceCfg.h"
#include "client/logic/world/SScoreTypeSet.h"

namespace
{
// One fixed table: its name, its creator and the registry flag.
struct SFixedCfg
{
    // The key of the table on the registry; a name that is already taken is refused.
    const char* name;
    // Borrowed: the lists below pass the pointers that the GetInstance functions return, and
    // nothing here frees them.
    ILogicCfgCreator* creator;
    // Handed to Register unchanged; the lists below use 0 and 1.
    int32_t flag;
};

// Registers the tables in the given order; 1, or 0 at the first refusal, leaving the rest out.
int32_t RegisterFixed(std::initializer_list<SFixedCfg> tables)
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    // Without a registry the result is 0 even for an empty list, so the caller's chain stops here
    // as well.
    if (!registry)
        return 0;
    for (const SFixedCfg& table : tables)
    {
        // Entries before the refused one remain: if the third of five is refused, the first two
        // stay registered and the last two are not tried. Running the same list again then fails
        // at its first entry, whose name is now taken.
        if (!registry->Register(table.name, table.creator, table.flag))
            return 0;
    }
    return 1;
}

// Runs the registering steps in order; 1, or 0 at the first that fails.
int32_t RunInOrder(std::initializer_list<int32_t (*)()> steps)
{
    // The steps are plain function pointers without arguments, so free functions and static
    // members such as SPlayerLvCfg::RegisterAll both fit.
    for (int32_t (*step)() : steps)
    {
        if (!step())
            return 0;
    }
    return 1;
}
} // namespace

int32_t SRegCommonCfgs()
{
    // The whole list is built before RegisterFixed starts, so each GetInstance call in it has run
    // even when an early entry is refused.
    return RegisterFixed({
        {"StringRes", SStringResCreator::GetInstance(), 0},
        {"scriptres", SToolTxtCreator::GetInstance(), 0},
        {"RepresentStyle", SRepresentStyleCreator::GetInstance(), 0},
        {"MultiVal", SMultivalCfgCreator::GetInstance(), 0},
        {"TextFilter", STextFilterCreator::GetInstance(), 0},
        {"Movie", SMovieCreator::GetInstance(), 0},
        {"MovieDialog", SMovieDialogCreator::GetInstance(), 0},
        {"CombatCameraCtrl", SCameraCombatCfgCreator::GetInstance(), 0},
        {"CombatPosCamera", SCombatPosCameraCfgCreator::GetInstance(), 0},
        {"task", STaskCfgSetCreator::GetInstance(), 0},
        {"TaskSeries", STaskSeriesCfgCreator::GetInstance(), 0},
        {"AudioCfg", SAudioCfgCreator::GetInstance(), 0},
        {"firstgift", SFirstGiftCfgCreator::GetInstance(), 1},
        {"pointrank", SScoreTypeSetCreator::GetInstance(), 1},
        {"activitycfg", SActivityCfgCreator::GetInstance(), 1},
    });
}

int32_t SRegPlayerCfgs()
{
    if (!RegisterFixed({
            {"PlayerCfg", SPlayerCfgCreator::GetInstance(), 0},
            {"PlayerFace", SPlayerFaceSetCreator::GetInstance(), 0},
            {"taskvaldesc", STaskValCreator::GetInstance(), 0},
        }))
        return 0;
    // Reached only when the three tables above were accepted; the result of the name generators
    // becomes the result of the group.
    return SGlobalRegNameGenCfg();
}

int32_t SRegMapCfgs()
{
    if (!RegisterFixed({
            {"MapTemplate", SMapTemplateSetCreator::GetInstance(), 0},
            {"InstFight", SInstFightSetCreator::GetInstance(), 0},
            {"CombatCfg", SCombatCfgCfgCreator::GetInstance(), 0},
            {"LoginScence", SLoginScenceCfgCreator::GetInstance(), 0},
            {"InstanceChoice", SInstanceChoiceCreator::GetInstance(), 0},
        }))
        return 0;
    // These tables are registered by functions of their own modules, so they cannot stand in a
    // fixed list. They run between the two lists, and a failure here keeps "PathSet", "RankColDes"
    // and "RankList" off the registry.
    if (!RunInOrder({SGlobalRegMapSpawnCfg, SGlobalRegMapReviveCfg, SGlobalRegMapPosPathCfg,
                     SGlobalRegMapTrapCfg, SGlobalRegInstRwdCfg, SGlobalRegInstRwdSingleCfg}))
        return 0;
    // "RankList" reads "MapTemplate", "InstanceChoice" and "RankColDes" while it loads.
    return RegisterFixed({
        {"PathSet", SMapPathSetCreator::GetInstance(), 0},
        {"RankColDes", SRankColDesCreator::GetInstance(), 0},
        {"RankList", SRankListSetCreator::GetInstance(), 0},
    });
}

int32_t SRegSkillCfgs()
{
    if (!RegisterFixed({
            {"SkillTemplate", SSkillTemplateSetCreator::GetInstance(), 0},
            {"MainSkill", SMainSeriesRelationSetCreator::GetInstance(), 0},
            {"ProfSeriesSkill", SProfMainSeriesRelationSetCreator::GetInstance(), 0},
            {"NpcStatus", SStatusTemplateSetCreator::GetInstance(), 0},
            {"SkillRtCfg", SSkillLvRtCfgCreator::GetInstance(), 0},
        }))
        return 0;
    // The skill numbers go in between the two lists; if they fail, the five tables above stay
    // registered and "SkillCtrlCfg" is left out.
    if (!SSkillNumeric::RegisterAll())
        return 0;
    // A single table still goes through RegisterFixed, so a missing registry or a taken name gives
    // 0 as in the other groups.
    return RegisterFixed({{"SkillCtrlCfg", SSkillCtrlSetCreator::GetInstance(), 1}});
}

int32_t SRegItemCfgs()
{
    if (!RegisterFixed({{"obj", SObjTemplateCreator::GetInstance(), 1}}))
        return 0;
    // "obj" is already registered when the shop tables follow, and the item and resource tables
    // come after both.
    if (!SGlobalRegBuySellCfg())
        return 0;
    return RegisterFixed({
        {"ItemCfg", SItemCfgCreator::GetInstance(), 1},
        {"ResourceCfg", SResourceCfgCreator::GetInstance(), 1},
    });
}

// A new table that reads another one while it loads belongs below it in this list: Register is
// told nothing of such a dependency, so only the position of the entry expresses it.
int32_t SRegNpcCfgs()
{
    // "NpcRes" reads "Anicfgs" and "NpcFigure" while it loads.
    return RegisterFixed({
        {"NpcScale", SNpcScaleCfgCreator::GetInstance(), 0},
        {"NpcTemplate", SNpcTemplateSetCreator::GetInstance(), 0},
        {"NpcCfg", SNpcCfgCreator::GetInstance(), 1},
        {"NpcDrop", SNpcDropSetCreator::GetInstance(), 1},
        {"Anicfgs", SNpcAniCfgCreator::GetInstance(), 1},
        {"NpcFigure", SNpcFigureSetCreator::GetInstance(), 1},
        {"NpcRes", SNpcResSetCreator::GetInstance(), 1},
        {"creature", SCreatureTemplateSetCreator::GetInstance(), 1},
        {"CreatureCfg", SCreatureCfgCreator::GetInstance(), 1},
        {"MotionCfg", SNpcMotionSetCreator::GetInstance(), 1},
    });
}

// Meant for one run per registry: after a complete run, a second one is refused at "StringRes",
// the first name of the first group, and returns 0.
int32_t SRegClientCfgs()
{
    // If SRegMapCfgs returns 0, for example, the common and player tables stay registered, while
    // the level, skill, item and NPC tables are not reached.
    return RunInOrder({SRegCommonCfgs, SRegPlayerCfgs, SRegMapCfgs, SPlayerLvCfg::RegisterAll,
                       SRegSkillCfgs, SRegItemCfgs, SRegNpcCfgs});
}
