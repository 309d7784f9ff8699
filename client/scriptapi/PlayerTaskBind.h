#pragma once

#include <cstdint>

#include <lua.hpp>

class SPlayerTask;
struct SProcTaskQueryerRef;

// The task state's and the process-task handle's script methods whose script
// form differs from the task state's own. A handle whose task has left the
// process list answers 0 (or does nothing); its arguments come back unchanged.
// The bindings check self before calling, so `self` is never null here. Main
// thread only.

/// Pushes a new Lua-owned handle on process task `taskId` of `self`, or nil when the task is not
/// in progress; returns 1 (the number of results).
int SPlayerTaskScriptPushProcTaskQuery(lua_State* L, SPlayerTask* self, uint32_t taskId);
/// Removes the process task for the scripts (reason 0).
void SPlayerTaskScriptDelProcTask(SPlayerTask* self, uint32_t taskId);
/// Always 1; the id is not used.
uint32_t SPlayerTaskScriptIsCntAve(SPlayerTask* self, uint32_t ignored);
/// Starts or re-shows the activity timer (`preparing` not 0: the preparing form).
void SPlayerTaskScriptUpdateTimer(SPlayerTask* self, uint32_t preparing, int32_t seconds);

int32_t SProcTaskScriptGetParam(SProcTaskQueryerRef* self, int32_t index);
void SProcTaskScriptChgParam(SProcTaskQueryerRef* self, int32_t index, int32_t value);
void SProcTaskScriptModParam(SProcTaskQueryerRef* self, int32_t index, int32_t delta);
uint32_t SProcTaskScriptGetID(SProcTaskQueryerRef* self);
uint32_t SProcTaskScriptGetPassedTime(SProcTaskQueryerRef* self, int32_t index);
uint32_t SProcTaskScriptIsTimerStart(SProcTaskQueryerRef* self, int32_t index);
uint32_t SProcTaskScriptIsTimeCondFinish(SProcTaskQueryerRef* self, int32_t index);
uint32_t SProcTaskScriptIsTimeCondFailed(SProcTaskQueryerRef* self, int32_t index);
void SProcTaskScriptSetItemUsable(SProcTaskQueryerRef* self, int32_t a, int32_t b, int32_t c,
                                  int32_t d, uint32_t usable);
void SProcTaskScriptSetAutoFindInfo(SProcTaskQueryerRef* self, uint32_t mapId, int32_t pointId);
void SProcTaskScriptSetTaskFinished(SProcTaskQueryerRef* self);
uint32_t SProcTaskScriptGetTaskFinished(SProcTaskQueryerRef* self);
uint32_t SProcTaskScriptIsForceComp(SProcTaskQueryerRef* self);
/// 1 with the stored destination in `mapId` and `pointId`; 0 with both as given.
uint32_t SProcTaskScriptGetAutoFindInfo(SProcTaskQueryerRef* self, uint32_t& mapId,
                                        int32_t& pointId);
void SProcTaskScriptUserCondProcess(SProcTaskQueryerRef* self, int32_t value);
uint32_t SProcTaskScriptUserCondChkLimit(SProcTaskQueryerRef* self, int32_t a, int32_t b);
