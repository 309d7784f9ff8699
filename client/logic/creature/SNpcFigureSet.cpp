/*
 * Holds the figure table, converts its popup speed limits on load, and resolves figures by
 * resource name or by id. Figure ids are row numbers plus one, which leaves 0 free to mean "not
 * found". A motion lookup goes from resource name to figure id, from animation name to action id,
 * and then asks the motion set for that pair.
 */
#include "client/logic/creature/SNpcFigureSet.h"

#include <cstring>

#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcMotionSet.h"

namespace
{
constexpr int32_t RES_WIDTH = 128;
constexpr int32_t EF_WIDTH = 64;
// The popup speed limit is given per second and kept per 50-ms frame.
constexpr int32_t FRAMES_PER_SECOND = 20;
// A popup speed limit of -1 means none and stays.
constexpr int32_t NO_LIMIT = -1;
} // namespace

SNpcFigureSet::SNpcFigureSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SNpcFigureSet::~SNpcFigureSet() = default;

int32_t SNpcFigureSet::Load(ILogicCfg* previous)
{
    if (!STabConfigHelper::Load(previous))
        return 0;
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        // A limit of 50 per second is kept as 2 per frame, and one of 15 becomes 0. The -1 has to
        // be skipped, since -1 / 20 would give 0 and lose its meaning.
        const int32_t limit = GetInt(row, SNpcFigureCol::NPC_FIGURE_POPUP_SPEED_LIMIT);
        if (limit != NO_LIMIT)
            SetInt(row, SNpcFigureCol::NPC_FIGURE_POPUP_SPEED_LIMIT, limit / FRAMES_PER_SECOND);
    }
    return 1;
}

int32_t SNpcFigureSet::FindRowByRes(const char* res) const
{
    if (!res || res[0] == '\0')
        return 0;
    // A linear scan over the rows, so the cost grows with the table; with duplicate names the
    // lowest row wins.
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        if (std::strcmp(GetStr(row, SNpcFigureCol::NPC_FIGURE_RES), res) == 0)
            return row + 1;
    }
    return 0;
}

SMotionRecord* SNpcFigureSet::FindAni(const SNpcMotionSet* motions, const char* res,
                                      const char* aniName) const
{
    // Both lookups accept a null name and report it as not found, so res and aniName need no check
    // of their own. The test of aniId must stay after FindAniId, which sets it. A resource found
    // in row 4 asks for the motion of figure 5.
    const SNpcAniCfgSet* aniCfg = SGetNpcAniCfgSet();
    const int32_t figureId = FindRowByRes(res);
    int32_t aniId = 0;
    // Id 0 is the animation no figure is asked for by name.
    if (!motions || !aniCfg || figureId == 0 || !aniCfg->FindAniId(aniName, &aniId) || aniId == 0)
        return nullptr;
    return motions->GetMotion(figureId, aniId);
}

SNpcFigureSetCreator::SNpcFigureSetCreator() : STabConfigCreator("./settings/npc/npcfigures.txt")
{
    // The order must match SNpcFigureCol, since Load and FindRowByRes read cells by those
    // positions.
    DecColInt("npc_figure_id");
    DecColStr("npc_figure_res", RES_WIDTH);
    for (const char* name : {"npc_figure_flag", "npc_figure_r", "npc_figure_h"})
        DecColInt(name);
    DecColStr("npc_figure_hurt_ef", EF_WIDTH);
    DecColStr("npc_figure_death_res", EF_WIDTH);
    DecColInt("npc_figure_skillwait_res");
    DecColStr("npc_figure_pick_ef", EF_WIDTH);
    DecColStr("npc_figure_death_ef", EF_WIDTH);
    DecColStr("npc_figure_revive_ef", EF_WIDTH);
    for (const char* name :
         {"npc_figure_run_distance", "npc_figure_walk_distance", "npc_figure_runback_distance",
          "npc_figure_walkback_distance", "npc_figure_popup_p", "npc_figure_popup_speed_limit",
          "npc_figure_popup_times_limit", "npc_figure_bodytype", "npc_figure_combatforward_run_p",
          "npc_figure_combatbackward_run_p", "npc_figure_combatbackward_type"})
        DecColInt(name);
}

ILogicCfg* SNpcFigureSetCreator::Create()
{
    return new SNpcFigureSet(m_path.c_str(), &m_dec);
}

SNpcFigureSetCreator* SNpcFigureSetCreator::GetInstance()
{
    static SNpcFigureSetCreator creator;
    return &creator;
}

SNpcFigureRow& SNpcFigureRow::Fetch(int32_t figureId)
{
    // Clearing first means a failed fetch leaves the row unbound instead of showing the previous
    // figure. The id is stored even then, so GetFigureId does not tell whether the row is valid.
    Clear();
    m_figureId = figureId;
    const SNpcFigureSet* table = SGetNpcFigureSet();
    // Figure 0 would be row -1, which no table has.
    if (table && figureId >= 1)
        table->GetRow(this, figureId - 1);
    return *this;
}
