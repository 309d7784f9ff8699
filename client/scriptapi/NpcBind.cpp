#include "client/scriptapi/NpcBind.h"

#include "client/logic/npc/SNpc.h"

namespace
{
// The sync state that holds the current resource id.
constexpr int32_t SYNC_STATE_RESOURCE = 3;
} // namespace

int32_t SNpcScriptGetFigure(SNpc* self, int32_t part)
{
    // The NPC holds more figure slots than scripts may read.
    if (part < 0 || part >= SNpc::FIGURE_COMMON_COUNT)
        return 0;
    return static_cast<int32_t>(self->GetFigure(part));
}

int32_t SNpcScriptIsPlayer(SNpc* self)
{
    return self->GetKind() == npc_type_player ? 1 : 0;
}

int32_t SNpcScriptIsNormal(SNpc* self)
{
    return self->GetKind() == npc_type_normal ? 1 : 0;
}

int32_t SNpcScriptIsCreature(SNpc* self)
{
    return self->GetKind() == npc_type_creature ? 1 : 0;
}

int32_t SNpcScriptIsDialoger(SNpc* self)
{
    return self->GetKind() == npc_type_dialoger ? 1 : 0;
}

int32_t SNpcScriptGetPosX(SNpc* self)
{
    return self->GetPosition().x;
}

int32_t SNpcScriptGetPosY(SNpc* self)
{
    return self->GetPosition().y;
}

int32_t SNpcScriptGetPosZ(SNpc* self)
{
    return self->GetPosition().z;
}

SLogicVector SNpcScriptGetExportPos(SNpc* self)
{
    return SLogicVector(self->GetPosition());
}

int32_t SNpcScriptGetCurAct(SNpc* self)
{
    return self->GetAction().GetCurAct();
}

int32_t SNpcScriptIsCombating(SNpc* self)
{
    return self->GetCombatUnit() != nullptr ? 1 : 0;
}

void SNpcScriptCombatModManaV(SNpc* self, int32_t amount, SNpc* attacker, uint32_t a, int32_t,
                              int32_t)
{
    self->CombatModManaV(amount, attacker, static_cast<int32_t>(a));
}

void SNpcScriptCombatModManaP(SNpc* self, int32_t percent, SNpc* attacker, uint32_t a, int32_t,
                              int32_t)
{
    self->CombatModManaP(percent, attacker, static_cast<int32_t>(a));
}

int32_t SNpcScriptIsReviving(SNpc* self)
{
    return self->GetAction().IsReviving();
}

uint32_t SNpcScriptGetCurResId(SNpc* self)
{
    return self->GetSyncState(SYNC_STATE_RESOURCE);
}

void SNpcScriptForceInterrupt(SNpc* self)
{
    self->GetAction().ForceInterrupt();
}

int32_t SNpcScriptIsEnableResPause(SNpc* self)
{
    return self->GetResPauseCount() > 0 ? 1 : 0;
}

void SNpcScriptSetHurtEndFrameByCur(SNpc* self, int32_t frames)
{
    self->GetAction().SetHurtEndFrameByCur(frames);
}

uint32_t SNpcScriptIsHaveStatusGroup(SNpc* self, uint32_t group)
{
    return static_cast<uint32_t>(
        self->GetStatusList().IsHaveStatusByGroupID(static_cast<int32_t>(group)));
}
