/*
 * Gives scripts handles on process tasks and carries out the calls made on them. A handle holds
 * the player index, task id and generation instead of a queryer pointer, so a script may keep it
 * after the task has gone. Calls on a handle first look the queryer up again and fall back to 0 or
 * to doing nothing when there is none. The handles belong to Lua and are freed by the collector
 * set here, while the queryers stay with the task state.
 */
#include "client/scriptapi/PlayerTaskBind.h"

#include <tolua++.h>

#include "client/logic/task/SPlayerTask.h"
#include "client/logic/task/SProcTaskQueryer.h"
#include "client/scriptapi/SProcTaskQueryerRef.h"
#include "engine/script/SToluaClassGuards.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// Collector set-up, push and collection must all use this same name; otherwise a handle would be
// pushed under one type and collected under another.
constexpr const char* REF_TYPE = "SProcTaskQueryerRef";

// Frees the small handle alone; the process task it names is not touched.
int CollectRef(lua_State* L)
{
    delete static_cast<SProcTaskQueryerRef*>(SToluaCollectSelf(L, REF_TYPE));
    return 0;
}

// The queryer a handle names, null when its task is gone.
SProcTaskQueryer* Live(SProcTaskQueryerRef* self)
{
    // The pointer is good for the current call only. Storing it would bring back the dangling
    // queryer that the handle exists to avoid.
    return self->Get();
}

// Folds any nonzero answer to 1, so -1 or 2 also reaches the script as 1.
uint32_t AsFlag(int32_t value)
{
    return value != 0 ? 1u : 0u;
}
} // namespace

int SPlayerTaskScriptPushProcTaskQuery(lua_State* L, SPlayerTask* self, uint32_t taskId)
{
    const uint32_t generation = self->GetProcTaskGeneration(taskId);
    // Generation 0 means there is no such task in progress. The collector is set before the handle
    // is allocated, so a failure here yields nil with nothing to free.
    if (generation == 0 || !SToluaSetCollector(L, REF_TYPE, CollectRef))
    {
        lua_pushnil(L);
        return 1;
    }
    // Stores the player index rather than self, so the handle does not hold a pointer to the task
    // state. From the push on, Lua owns it.
    auto* ref = new SProcTaskQueryerRef{self->GetPlayerIndex(), taskId, generation};
    SToluaPushUserTypeOwned(L, ref, REF_TYPE);
    return 1;
}

void SPlayerTaskScriptDelProcTask(SPlayerTask* self, uint32_t taskId)
{
    self->DelProcTask(taskId, 0);
}

uint32_t SPlayerTaskScriptIsCntAve(SPlayerTask* self, uint32_t)
{
    return static_cast<uint32_t>(self->IsCntAve());
}

void SPlayerTaskScriptUpdateTimer(SPlayerTask* self, uint32_t preparing, int32_t seconds)
{
    // The module gets exactly 0 or 1, so a script's 5 counts as 1.
    self->UpdateTimer(preparing != 0 ? 1 : 0, seconds);
}

int32_t SProcTaskScriptGetParam(SProcTaskQueryerRef* self, int32_t index)
{
    SProcTaskQueryer* query = Live(self);
    // A negative index is answered here, before the cast below could turn -1 into 4294967295.
    if (!query || index < 0)
        return 0;
    return query->GetParam(static_cast<uint32_t>(index));
}

void SProcTaskScriptChgParam(SProcTaskQueryerRef* self, int32_t index, int32_t value)
{
    if (SProcTaskQueryer* query = Live(self))
        query->ChgParam(static_cast<uint32_t>(index), value);
}

void SProcTaskScriptModParam(SProcTaskQueryerRef* self, int32_t index, int32_t delta)
{
    if (SProcTaskQueryer* query = Live(self))
        query->ModParam(static_cast<uint32_t>(index), delta);
}

uint32_t SProcTaskScriptGetID(SProcTaskQueryerRef* self)
{
    SProcTaskQueryer* query = Live(self);
    return query ? query->GetID() : 0;
}

uint32_t SProcTaskScriptGetPassedTime(SProcTaskQueryerRef* self, int32_t index)
{
    SProcTaskQueryer* query = Live(self);
    // A time of 0 is also the answer for a task that has gone, so the script cannot tell the two
    // apart by this value.
    return query ? static_cast<uint32_t>(query->GetPassedTime(static_cast<uint32_t>(index))) : 0;
}

uint32_t SProcTaskScriptIsTimerStart(SProcTaskQueryerRef* self, int32_t index)
{
    SProcTaskQueryer* query = Live(self);
    return query ? AsFlag(query->IsTimerStart(static_cast<uint32_t>(index))) : 0;
}

uint32_t SProcTaskScriptIsTimeCondFinish(SProcTaskQueryerRef* self, int32_t index)
{
    SProcTaskQueryer* query = Live(self);
    return query ? AsFlag(query->IsTimeCondFinish(static_cast<uint32_t>(index))) : 0;
}

uint32_t SProcTaskScriptIsTimeCondFailed(SProcTaskQueryerRef* self, int32_t index)
{
    SProcTaskQueryer* query = Live(self);
    return query ? AsFlag(query->IsTimeCondFailed(static_cast<uint32_t>(index))) : 0;
}

void SProcTaskScriptSetItemUsable(SProcTaskQueryerRef* self, int32_t a, int32_t b, int32_t c,
                                  int32_t d, uint32_t usable)
{
    if (SProcTaskQueryer* query = Live(self))
        query->SetItemUsable(a, b, c, d, usable);
}

void SProcTaskScriptSetAutoFindInfo(SProcTaskQueryerRef* self, uint32_t mapId, int32_t pointId)
{
    if (SProcTaskQueryer* query = Live(self))
        query->SetAutoFindInfo(static_cast<int32_t>(mapId), pointId);
}

void SProcTaskScriptSetTaskFinished(SProcTaskQueryerRef* self)
{
    if (SProcTaskQueryer* query = Live(self))
        query->SetTaskFinished();
}

uint32_t SProcTaskScriptGetTaskFinished(SProcTaskQueryerRef* self)
{
    SProcTaskQueryer* query = Live(self);
    return query ? query->GetTaskFinished() : 0;
}

uint32_t SProcTaskScriptIsForceComp(SProcTaskQueryerRef* self)
{
    SProcTaskQueryer* query = Live(self);
    return query ? static_cast<uint32_t>(query->IsForceComp()) : 0;
}

uint32_t SProcTaskScriptGetAutoFindInfo(SProcTaskQueryerRef* self, uint32_t& mapId,
                                        int32_t& pointId)
{
    SProcTaskQueryer* query = Live(self);
    if (!query)
        return 0;
    // The query works on copies, so whatever it writes before answering 0 never reaches the
    // caller's values. They also give it the signed map number it takes, where the script's is
    // unsigned.
    int32_t map = static_cast<int32_t>(mapId);
    int32_t point = pointId;
    if (query->GetAutoFindInfo(&map, &point) == 0)
        return 0;
    // Both results are stored together, and only after success, so the script never sees a new map
    // with an old point.
    mapId = static_cast<uint32_t>(map);
    pointId = point;
    return 1;
}

void SProcTaskScriptUserCondProcess(SProcTaskQueryerRef* self, int32_t value)
{
    if (SProcTaskQueryer* query = Live(self))
        query->UserCondProcess(value);
}

uint32_t SProcTaskScriptUserCondChkLimit(SProcTaskQueryerRef* self, int32_t a, int32_t b)
{
    SProcTaskQueryer* query = Live(self);
    return query ? static_cast<uint32_t>(query->UserCondChkLimit(a, b)) : 0;
}
