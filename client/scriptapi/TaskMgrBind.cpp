#include "client/scriptapi/TaskMgrBind.h"

#include "client/logic/task/STaskMgr.h"

uint32_t STaskMgrScriptGetCurSignupTaskId(STaskMgr* self)
{
    return self->GetCurSignupTaskId();
}

uint32_t STaskMgrScriptGetCurGuardNpcId(STaskMgr* self)
{
    return self->GetCurGuardNpcId();
}

// Application ids are small; the scripts' unsigned id passes bit for bit.
void STaskMgrScriptAddApp(STaskMgr* self, uint32_t app, int32_t value)
{
    self->AddApp(static_cast<int32_t>(app), value);
}

void STaskMgrScriptRmvApp(STaskMgr* self, uint32_t app)
{
    self->RmvApp(static_cast<int32_t>(app));
}
