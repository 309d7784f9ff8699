#pragma once

#include <cstdint>

class STaskMgr;

// The task module's script methods whose script form differs from the
// module's own: the sign-up and guard reads the scripts make directly, and
// the application icons the scripts name unsigned. The bindings check self
// before calling, so `self` is never null here. Main thread only.

/// The task the player is signed up for, 0 when none.
uint32_t STaskMgrScriptGetCurSignupTaskId(STaskMgr* self);
/// The NPC template that guards the player now, 0 when none.
uint32_t STaskMgrScriptGetCurGuardNpcId(STaskMgr* self);
/// Raises the application icon `app` with `value` (the scripts' default is -1).
void STaskMgrScriptAddApp(STaskMgr* self, uint32_t app, int32_t value);
/// Takes the application icon `app` down.
void STaskMgrScriptRmvApp(STaskMgr* self, uint32_t app);
