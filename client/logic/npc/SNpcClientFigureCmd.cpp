// The client-side figure and resource commands of SNpc: what scripts and
// cut-scenes change of an NPC's model without the server.

#include "client/logic/npc/SNpc.h"

#include "client/logic/creature/SNpcTemplateSet.h"

namespace
{
constexpr int32_t STATE_RES = 3;
// The record a reset figure takes.
constexpr int32_t DEFAULT_FIGURE = 1;
// Resources go at once.
constexpr int32_t RELEASE_NOW = 1;
} // namespace

void SNpc::ResetFigure(int32_t part)
{
    ChgFigure(part, DEFAULT_FIGURE);
}

void SNpc::ResetAllFigures()
{
    for (int32_t part = 0; part < FIGURE_COMMON_COUNT; ++part)
        ResetFigure(part);
}

void SNpc::ClientLoadRes()
{
    SNpcTemplateRow row;
    row.Fetch(m_templateId);
    if (!row.IsValid())
        return;
    const uint32_t resId = static_cast<uint32_t>(row.GetInt(SNpcTemplateCol::NPCTA_RES));
    if (m_syncStates[STATE_RES] != resId)
    {
        m_syncStates[STATE_RES] = resId;
        OnResChged(0, 1);
    }
    m_represent.ForceReleaseRes(RELEASE_NOW);
}

void SNpc::ClientReleaseRes()
{
    m_represent.ForceReleaseRes(RELEASE_NOW);
    if (m_syncStates[STATE_RES] == 0)
        return;
    m_syncStates[STATE_RES] = 0;
    OnResChged(0, 1);
}
