#include "client/scriptapi/CombatUnitBind.h"

#include "client/logic/combat/SCombatLog.h"
#include "client/logic/combat/SCombatUnit.h"

SLogicVector* SCombatUnitScriptGetOrgPos(SCombatUnit* self)
{
    // The unit hands its original position out read-only; the scripts' formations move it.
    return const_cast<SLogicVector*>(&self->GetOrgPos());
}

SLogicVector SCombatUnitScriptGetExOrgPos(SCombatUnit* self)
{
    return self->GetExOrgPos();
}

void STraceCombatLogScript(const char* text, int32_t channel)
{
    if (text)
        STraceCombatLog(text, channel);
}
