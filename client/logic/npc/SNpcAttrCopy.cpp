// Attributes taken over from another NPC for a combat, and the additions an
// NPC drops when it comes back to its spawn point.

#include "client/logic/npc/SNpc.h"

#include <cstring>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/services/INpcSkillListServices.h"

namespace
{
// The attributes a combat copy takes (the others keep their values), and those cleared first.
constexpr int32_t COPIED_ATTRS[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 15};
constexpr int32_t CLEARED_ATTRS[] = {0, 1, 2, 3, 4, 5, 6, 9, 10};
// Body effects: positions by slots.
constexpr int32_t BODY_EF_POSITIONS = 5;
constexpr int32_t BODY_EF_SLOTS = 8;
// State 1 bits a copy loses, in this order: cannot attack, bit 0, cannot be attacked.
constexpr uint32_t COPY_CLEARED_FLAGS[] = {0x2, 0x1, 0x2000};
} // namespace

void SNpc::CombatCpyFrom(SNpc* source)
{
    int32_t handled = 0;
    if (SClientCallScriptInt(&handled, "G_NpcSet", "CombatCpyFrom", 1, SSCRIPTOBJARG(this, "SNpc"),
                             SSCRIPTOBJARG(source, "SNpc")) &&
        handled != 0)
        return;
    if (source && source->IsValid())
    {
        for (int32_t attr : CLEARED_ATTRS)
            m_attrs.ClearCompound(attr);
        for (int32_t attr : COPIED_ATTRS)
            SetCompoundAttr(attr, SCompoundVar::compound_base_idx,
                            source->GetCompoundAttr(attr, SCompoundVar::compound_current_idx));
        for (int32_t slot = 0; slot < FIGURE_COMMON_COUNT; ++slot)
            ChgFigure(slot, static_cast<int32_t>(source->GetFigure(slot)));
        SGetNpcSkillListServices().CopyFrom(m_poolIndex, source->m_poolIndex);
        for (int32_t pos = 0; pos < BODY_EF_POSITIONS; ++pos)
        {
            for (int32_t slot = 0; slot < BODY_EF_SLOTS; ++slot)
            {
                const int32_t effect = source->m_represent.GetBodyEF(pos, slot);
                if (effect != 0)
                    m_represent.AddBodyEF(effect, 1, 1);
            }
        }
        m_texts.CopyNameFrom(source->m_texts);
    }
    for (uint32_t bit : COPY_CLEARED_FLAGS)
        ChgStateFlags(bit, 0);
}

void SNpc::ResetAppendAttrs()
{
    constexpr int32_t STATE_SPAWN = 4;
    constexpr uint32_t FLAG_FIGHT = 0x4;
    if (m_syncStates[STATE_SPAWN] == 0xFFFFFFFFu)
        return;
    ChgStateFlags(FLAG_FIGHT, 0);
    m_attrs.ClearAppends();
    SNpcTemplateRow row;
    row.Fetch(m_templateId);
    const int32_t runSpeed = row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_RUNSPEED) : 0;
    m_attrs.Compound(CA_RUNSPEED).Set(SCompoundVar::compound_append_idx, runSpeed);
}
