#include "client/scriptapi/CombatMgrBind.h"

#include "client/logic/combat/SCombatMgr.h"

SLogicVector SCombatMgrScriptGetCenterPos(SCombatMgr* self)
{
    return self->GetCenterPosRef();
}

SLogicVector* SCombatMgrScriptGetSidePos(SCombatMgr* self, int32_t side)
{
    // The manager hands its positions out read-only; the scripts' side positions are meant to be
    // moved by them.
    return const_cast<SLogicVector*>(&self->GetSidePos(side));
}
