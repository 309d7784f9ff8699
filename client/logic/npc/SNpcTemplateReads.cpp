// What the NPC reads of its template row, its scale row, its figure row and
// its model resources.

#include "client/logic/npc/SNpc.h"

#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/creature/SNpcScaleCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/creature/SProfToSex.h"

namespace
{
using Col = SNpcTemplateCol;
// Scales are whole thousandths, so 1000 leaves a size as it is.
constexpr int32_t SCALE_UNIT = 1000;
// Model part files: part 2 gives a player's figure value, part 4 its mount.
constexpr int32_t PART_FIGURE_VALUE = 2;
constexpr int32_t PART_MOUNT = 4;
constexpr int32_t FIGURE_MOUNT = 4;

// Cell `column` of template `templateId`; 0 without a row.
int32_t Cell(int32_t templateId, int32_t column)
{
    // The row is fetched on each call and nothing is cached, so a changed template id takes effect
    // at the next read. A 0 can be the cell's own value or a missing row.
    SNpcTemplateRow row;
    row.Fetch(templateId);
    return row.IsValid() ? row.GetInt(column) : 0;
}

// Column `column` of figure `figureId`; 0 without a row.
int32_t FigureCell(int32_t figureId, int32_t column)
{
    SNpcFigureRow row;
    row.Fetch(figureId);
    return row.IsValid() ? row.GetInt(column) : 0;
}

// A figure column scaled by the NPC's scale; 64-bit so that no table value overflows.
int32_t ScaledFigureCell(const SNpc& npc, int32_t column)
{
    SNpcFigureRow row;
    row.Fetch(static_cast<int32_t>(npc.GetSyncState(3)));
    if (!row.IsValid())
        return 0;
    // Multiplies before dividing to keep the fraction: a cell of 64 at scale 1500 gives 96000 /
    // 1000 = 96. The division drops any remainder.
    return static_cast<int32_t>(static_cast<int64_t>(row.GetInt(column)) * npc.GetScaleP() /
                                SCALE_UNIT);
}

// Record `record` of part `part` of the figure the NPC's resource id names, null when none.
const SNpcFigurePart* FigurePart(const SNpc& npc, int32_t part, uint32_t record)
{
    const SNpcResSet* res = SGetNpcResSet();
    if (!res)
        return nullptr;
    return res->GetFigurePart(npc.GetSyncState(3), part, static_cast<int32_t>(record));
}
} // namespace

int32_t SNpc::GetSex() const
{
    return SProfToSex(m_profession);
}

int32_t SNpc::GetCombatType() const
{
    return Cell(m_templateId, Col::NPCTA_NPC_COMBATTYPE);
}

int32_t SNpc::GetCombatDefType() const
{
    return Cell(m_templateId, Col::NPCTA_DEFENCE_FLAG);
}

int32_t SNpc::GetQuality() const
{
    return Cell(m_templateId, Col::NPCTA_NPC_QUALITY);
}

int32_t SNpc::GetDiaId() const
{
    return Cell(m_templateId, Col::NPCTA_DLGID);
}

int32_t SNpc::IsCate(int32_t cate) const
{
    // The category columns lie side by side from NPCTA_CATE_0; one fetched row serves all three
    // tests. Asking for category 0 matches any of them that holds 0.
    constexpr int32_t CATE_COUNT = 3;
    SNpcTemplateRow row;
    row.Fetch(m_templateId);
    if (!row.IsValid())
        return 0;
    for (int32_t i = 0; i < CATE_COUNT; ++i)
    {
        if (row.GetInt(Col::NPCTA_CATE_0 + i) == cate)
            return 1;
    }
    return 0;
}

int32_t SNpc::GetAIParam(int32_t i) const
{
    if (i < 0 || i >= AI_PARAM_COUNT)
        return 0;
    // Relies on the parameter columns being consecutive; the range check above keeps the sum from
    // reaching a neighbouring column.
    return Cell(m_templateId, Col::NPCTA_AI_PARAM_0 + i);
}

int32_t SNpc::GetTemplateSkillId(int32_t i) const
{
    if (i < 0 || i >= TEMPLATE_SKILL_SLOTS)
        return 0;
    return Cell(m_templateId, Col::NPCTA_SKILL_0 + i);
}

int32_t SNpc::GetNpcDropId(int32_t group, int32_t slot) const
{
    if (group < 0 || group >= DROP_GROUP_COUNT || slot < 0 || slot >= DROP_SLOT_COUNT)
        return 0;
    // The drop columns are laid out group by group, so slot 0 of group 1 lies DROP_SLOT_COUNT
    // columns after slot 0 of group 0.
    return Cell(m_templateId, Col::NPCTA_DROP_00 + DROP_SLOT_COUNT * group + slot);
}

// A non-zero override wins over the template; without either the NPC has its natural size.
int32_t SNpc::GetScaleP() const
{
    if (m_scaleOverride != 0)
        return m_scaleOverride;
    const int32_t scaleRow = Cell(m_templateId, Col::NPCTA_RPSCALE);
    const SNpcScaleCfg* scales = SGetNpcScaleCfg();
    // The template counts scale rows from 1 and the table from 0: cell 1 reads row 0, and cell 0
    // means no scale row.
    if (scaleRow <= 0 || !scales)
        return SCALE_UNIT;
    // A row the table lacks reads -1 here and so counts as no scale.
    const int32_t scale = scales->GetInt(scaleRow - 1, SNpcScaleCfg::COL_VAL);
    // Only negative values fall back. A stored 0 is kept and makes the scaled radius and height 0.
    return scale < 0 ? SCALE_UNIT : scale;
}

// Sized by the resource id in state 3, not by GetResId, so a mounted player keeps the radius of
// its own figure.
int32_t SNpc::GetR() const
{
    return ScaledFigureCell(*this, SNpcFigureCol::NPC_FIGURE_R);
}

int32_t SNpc::GetH() const
{
    return ScaledFigureCell(*this, SNpcFigureCol::NPC_FIGURE_H);
}

int32_t SNpc::GetMoveBackType() const
{
    return FigureCell(GetResId(), SNpcFigureCol::NPC_FIGURE_COMBATBACKWARD_TYPE);
}

// For a player the mount's figure takes precedence, which makes GetMoveBackType follow the mount.
// Without a part record, or with figure id 0 in it, the synchronised resource id is used.
int32_t SNpc::GetResId() const
{
    if (m_kind == npc_type_player)
    {
        const SNpcFigurePart* mount = FigurePart(*this, PART_MOUNT, m_figures[FIGURE_MOUNT]);
        if (mount && mount->figureId != 0)
            return mount->figureId;
    }
    return static_cast<int32_t>(m_syncStates[3]);
}

int32_t SNpc::GetFigureValue() const
{
    if (m_kind != npc_type_player)
        return 0;
    const SNpcFigurePart* part = FigurePart(*this, PART_FIGURE_VALUE, m_figures[PART_FIGURE_VALUE]);
    // An action group of -1 means none and is reported as 0, the same as a missing part.
    return part && part->actionGroup != -1 ? part->actionGroup : 0;
}

int32_t SNpc::GetHurtStateOk() const
{
    // The template's limit is inclusive: at 30, a life of 30 percent passes and 31 does not. A
    // negative limit turns the state off.
    const int32_t percent = Cell(m_templateId, Col::NPCTA_HURTSTATE_BLOODPERC);
    if (percent < 0)
        return 0;
    // With no life limit there is no meaningful percentage, so the NPC counts as hurt enough.
    if (GetLifeUpLimit() <= 0)
        return 1;
    return percent >= GetLifePercent() ? 1 : 0;
}

int32_t SNpc::GetTemplateRadius() const
{
    return Cell(m_templateId, Col::NPCTA_RADIUS);
}

int32_t SNpc::GetDeathMovieId() const
{
    return Cell(m_templateId, Col::NPCTA_DEATHMOVIEID);
}

int32_t SNpc::GetDlgStyle() const
{
    return Cell(m_templateId, Col::NPCTA_DLGSTYLE);
}

int32_t SNpc::GetDeathLieFrame() const
{
    return Cell(m_templateId, Col::NPCTA_DEATHLIEFRAME);
}

int32_t SNpc::GetBarrierAutoFlag() const
{
    return Cell(m_templateId, Col::NPCTA_BARRIER_AUTOFLAG);
}

int32_t SNpc::GetBarrierKind() const
{
    SNpcTemplateRow row;
    row.Fetch(m_templateId);
    if (!row.IsValid())
        return 0;
    // A player is always kind 1 whatever the column says, but only once its template row has been
    // found.
    return m_kind == npc_type_player ? 1 : row.GetInt(Col::NPCTA_BARRIER);
}
