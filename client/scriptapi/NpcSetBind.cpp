/*
 * Turns script calls on the NPC set and the template table into the argument types and fixed
 * values the C++ methods take, then casts integer results back for the script. No state is kept
 * here, so what a call changes lives in the set. Wrappers over static set operations leave self
 * unnamed because those calls need no object.
 */
#include "client/scriptapi/NpcSetBind.h"

#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpcSet.h"

namespace
{
// Every NPC a script creates through the set gets its model.
constexpr int32_t WITH_MODEL = 1;
// Drop cells per drop group.
constexpr uint32_t DROP_SLOTS = 4;

// The low 32 bits of `value` as a signed number (no overflow on the way).
int32_t AsInt32(uint32_t value)
{
    return static_cast<int32_t>(value);
}
} // namespace

uint32_t SNpcSetScriptReloadScripts(SNpcSet*)
{
    return static_cast<uint32_t>(SNpcSet::ReloadScripts());
}

int32_t SNpcSetScriptCreate(SNpcSet* self, uint32_t templateId, uint32_t level, uint32_t levelParam,
                            uint32_t fromScriptList, uint32_t serial, uint32_t ignored)
{
    return self->Create(AsInt32(templateId), AsInt32(level), AsInt32(levelParam),
                        AsInt32(fromScriptList), serial, AsInt32(ignored), WITH_MODEL);
}

uint32_t SNpcSetScriptAdd(SNpcSet* self, int32_t index, int32_t mapIndex, int32_t x, int32_t y,
                          int32_t z)
{
    return static_cast<uint32_t>(self->AddScriptNpc(index, mapIndex, SLogicVectorBase{x, y, z}));
}

uint32_t SNpcSetScriptAllocateAttr(SNpcSet*, int32_t count)
{
    return static_cast<uint32_t>(SNpcSet::AllocateAttr(count));
}

uint32_t SNpcSetScriptInitNpcCompoundValNum(SNpcSet*, int32_t count)
{
    return static_cast<uint32_t>(SNpcSet::InitNpcCompoundValNum(count));
}

int32_t SNpcSetScriptGetNpcCompoundValNum(SNpcSet*)
{
    return SNpcSet::GetNpcCompoundValNum();
}

int32_t SNpcTemplateSetScriptGetDropId(SNpcTemplateSet* self, uint32_t templateId, int32_t i,
                                       int32_t j)
{
    // Row and column are summed unsigned, where wrapping is defined, and read as signed at the
    // end: template 0 wraps to 4294967295, which is row -1. With the first drop column at 276,
    // cell 3 of group 2 is 276 + 4 * 2 + 3 = 287.
    const int32_t row = AsInt32(templateId - 1u);
    const int32_t column =
        AsInt32(static_cast<uint32_t>(SNpcTemplateCol::NPCTA_DROP_00) +
                DROP_SLOTS * static_cast<uint32_t>(i) + static_cast<uint32_t>(j));
    return self->GetInt(row, column);
}
