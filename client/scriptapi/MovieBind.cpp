/*
 * Adapts script calls to the cut-scene manager, its control record, its roles, the movie table and
 * the player's movie state. Most functions only drop or fix arguments and forward. The queries
 * about the current movie read the control record's Loaded field first, so that without a loaded
 * movie they answer 0 whatever else the record holds.
 */
#include "client/scriptapi/MovieBind.h"

#include "client/logic/movie/SImageRole.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieEffectRole.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/player/SPlayer.h"

namespace
{
// The fade argument of the roles' two-argument visibility, which the effect and image roles do
// not read.
constexpr int32_t UNUSED_FADE = 0;
} // namespace

void SSceneCtrlDataScriptSetJumpAction(SSceneCtrlData* self, const char* text)
{
    if (text != nullptr)
        self->SetJumpAction(text);
}

void SSceneCtrlDataScriptSetEndAction(SSceneCtrlData* self, const char* text)
{
    if (text != nullptr)
        self->SetEndAction(text);
}

SLogicVector SMovieEntityRoleScriptGetPos(SMovieEntityRole* self)
{
    return SLogicVector(self->GetPos());
}

void SMovieEffectRoleScriptForceVisible(SMovieEffectRole* self, uint32_t flag)
{
    // The qualified name calls this class's own ForceVisible without virtual dispatch, even when
    // `self` is of a derived class.
    self->SMovieEffectRole::ForceVisible(static_cast<int32_t>(flag), UNUSED_FADE);
}

void SImageRoleScriptForceVisible(SImageRole* self, uint32_t flag)
{
    self->SImageRole::ForceVisible(static_cast<int32_t>(flag), UNUSED_FADE);
}

SLogicVector* SMovieSceneMgrScriptGetRelativeDPos(SMovieSceneMgr* self)
{
    // This address points into the manager's control record, so it must not be used after that
    // record is gone.
    return &self->GetCtrlData()->RelativePos;
}

SLogicVector SMovieSceneMgrScriptGetRelativeDRot(SMovieSceneMgr* self)
{
    const SSceneCtrlData& ctrl = self->GetCtrl();
    return SLogicVector(ctrl.RelativeRol, ctrl.RelativePitch, ctrl.RelativeYaw);
}

SLogicVector SMovieSceneMgrScriptGetOriginalDPos(SMovieSceneMgr* self)
{
    return SLogicVector(self->GetOriginalDPos());
}

void SMovieSceneMgrScriptChgRoleHairColor(SMovieSceneMgr* self, const char*, uint32_t)
{
    self->ChgRoleHairColor();
}

void SMovieSceneMgrScriptOnNpcAtkMotionDone(SMovieSceneMgr* self, SNpc*)
{
    self->OnNpcAtkMotionDone();
}

int32_t SMovieSceneMgrScriptNeedHideLocal(SMovieSceneMgr* self)
{
    if (self->GetCtrl().Loaded == 0)
        return 0;
    // The local test is inverted: a loaded movie with IsCurLocal 0 gives 1, and a local one gives
    // 0.
    return self->IsCurLocal() == 0 ? 1 : 0;
}

uint32_t SMovieSceneMgrScriptGetCurProcessMovieId(SMovieSceneMgr* self)
{
    const SSceneCtrlData& ctrl = self->GetCtrl();
    return ctrl.Loaded != 0 ? ctrl.CurMovieId : 0;
}

SMovieEntityRole* SMovieSceneMgrScriptNextIterEntityRole(SMovieSceneMgr* self)
{
    SMovieRole* role = self->NextIterEntityRole();
    // The kind must be tested before the static_cast, which checks nothing at run time. A role of
    // another kind gives null, just as the end of the iteration does.
    if (role == nullptr || role->GetKind() != SMovieRole::ROLE_NPC)
        return nullptr;
    return static_cast<SMovieEntityRole*>(role);
}

// Ids count from 1 and rows from 0, so id 5 reads row 4.
const char* SMovieCfgScriptGetName(const SMovieCfg* self, uint32_t id)
{
    // Unsigned so that id 0 wraps to row -1 without signed overflow.
    return self->GetStr(static_cast<int32_t>(id - 1u), SMovieCfg::COL_NAME);
}

void SPlayerScriptReqStopMovie(SPlayer* self)
{
    self->GetMovieState().ReqStopMovie();
}
