/*
 * Hands the script's record to the combat-effect helper by address, without copying it.
 */
#include "client/scriptapi/NpcCombatInfoBind.h"

#include "client/logic/action/SNpcCombatEFHelper.h"

void SNpcCombatEFHelperScriptShowHitEF(SNpcCombatEFHelper* self, const SCombatInfoDesc& desc)
{
    self->ShowHitEF(&desc);
}
