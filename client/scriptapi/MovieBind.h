#pragma once

#include <cstdint>

#include "client/logic/core/SLogicVector.h"

class SImageRole;
class SMovieEffectRole;
class SMovieCfg;
class SMovieEntityRole;
class SMovieSceneMgr;
class SNpc;
class SPlayer;
struct SSceneCtrlData;

// The cut-scene module's and its roles' script methods that adapt a call to
// the module's own signature or compute a little from its fields. The
// bindings check self before calling, so `self` is never null here. They keep
// no state. Logic thread only.

/// Replaces the jump (end) action text with a copy of `text`; a null text changes nothing.
void SSceneCtrlDataScriptSetJumpAction(SSceneCtrlData* self, const char* text);
void SSceneCtrlDataScriptSetEndAction(SSceneCtrlData* self, const char* text);

/// The role's place as a new vector (changing it does not move the role).
SLogicVector SMovieEntityRoleScriptGetPos(SMovieEntityRole* self);
/// The effect (image) role's own visibility: stores the flag and shows or hides the effect
/// (image) while the role is on its current frame.
void SMovieEffectRoleScriptForceVisible(SMovieEffectRole* self, uint32_t flag);
void SImageRoleScriptForceVisible(SImageRole* self, uint32_t flag);

/// The control record's relative position itself: a script that changes it changes the record.
SLogicVector* SMovieSceneMgrScriptGetRelativeDPos(SMovieSceneMgr* self);
/// The relative rotation (rol, pitch, yaw) as a new vector.
SLogicVector SMovieSceneMgrScriptGetRelativeDRot(SMovieSceneMgr* self);
/// The reference position of SetRelativePos as a new vector.
SLogicVector SMovieSceneMgrScriptGetOriginalDPos(SMovieSceneMgr* self);
/// SMovieSceneMgr::ChgRoleHairColor; role and colour have no effect.
void SMovieSceneMgrScriptChgRoleHairColor(SMovieSceneMgr* self, const char* name, uint32_t color);
/// SMovieSceneMgr::OnNpcAtkMotionDone; the NPC has no effect.
void SMovieSceneMgrScriptOnNpcAtkMotionDone(SMovieSceneMgr* self, SNpc* npc);
/// Whether the world's own NPCs, sounds and effects hide: 0 without a loaded movie, else 1 for
/// a movie that is not local.
int32_t SMovieSceneMgrScriptNeedHideLocal(SMovieSceneMgr* self);
/// The movie being played: its id while one is loaded, else 0.
uint32_t SMovieSceneMgrScriptGetCurProcessMovieId(SMovieSceneMgr* self);
/// The next NPC role of the iteration, or null at its end.
SMovieEntityRole* SMovieSceneMgrScriptNextIterEntityRole(SMovieSceneMgr* self);

/// The name cell of movie `id`'s row (id - 1, so id 0 asks for row -1); "" outside the table.
const char* SMovieCfgScriptGetName(const SMovieCfg* self, uint32_t id);
/// Asks the server once to stop waiting for the movie the own player watches.
void SPlayerScriptReqStopMovie(SPlayer* self);
