#pragma once

#include <cstdint>

#include "client/logic/services/INpcRepresentServices.h"

// The representation of a client whose NPCs have no model: each call does nothing, a turn
// answers the direction given, an action counts as done, a model is made, and each other query
// answers as for no model. The tests' representation fakes derive from it and record or answer
// what their test asks.
class TNoNpcRepresentServices : public INpcRepresentServices
{
public:
    void SetPos(int32_t, const SLogicVectorBase&, int32_t, int32_t, int32_t, int32_t,
                int32_t) override
    {
    }
    int32_t SetDir(int32_t, int32_t direction, int32_t, int32_t, int32_t, int32_t) override
    {
        return direction;
    }
    int32_t GetPosition(int32_t, SLogicVectorBase*) override { return 0; }
    void Release(int32_t) override {}
    void SetVisible(int32_t, int32_t, int32_t, int32_t) override {}
    int32_t GetRPID(int32_t) override { return -1; }
    void SetModelMovement(int32_t, const SLogicVectorBase&, const SLogicVectorBase&) override {}
    void AddBodyEF(int32_t, int32_t, int32_t, int32_t) override {}
    void RmvBodyEF(int32_t, int32_t) override {}
    int32_t GetBodyEF(int32_t, int32_t, int32_t) override { return 0; }
    void SetActRate(int32_t, float) override {}
    void EnableSelEF(int32_t, int32_t) override {}
    void PauseAction(int32_t, int32_t) override {}
    void ResumeAction(int32_t) override {}
    void ExportSetAction(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t) override
    {
    }
    void EnableFade(int32_t, int32_t) override {}
    void ShowNode(uint32_t, int32_t) override {}
    void SetNodeFigureRes(uint32_t, int32_t) override {}
    void PlayNodeAction(uint32_t, int32_t, int32_t, int32_t) override {}
    void PlayNodeFacialAction(uint32_t, const char*) override {}
    void AttachNodePart(uint32_t, int32_t, int32_t, int32_t) override {}
    void DetachNodePart(uint32_t, int32_t) override {}
    void ResetPickFlag(int32_t, int32_t) override {}
    void SetAutoCameraFollow(int32_t, int32_t) override {}
    int32_t IsVisible(int32_t) override { return 0; }
    void CastImdEF(int32_t, int32_t, int32_t, int32_t) override {}
    void CameraFollowNpc(int32_t) override {}
    void ClearCameraFollow() override {}
    void SetCameraParam(int32_t) override {}
    int32_t GetRotation(int32_t, int32_t*) override { return 0; }
    void ExportSetActionRate(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             float) override
    {
    }
    int32_t IsActionPlaying(int32_t, int32_t) override { return 0; }
    void EnableActLoop(int32_t, int32_t, int32_t) override {}
    void SetActionRate(int32_t, int32_t, float) override {}
    void TurnBodyPart(int32_t, int32_t, int32_t, int32_t) override {}
    void EnableMoveRPCtrl(int32_t, int32_t) override {}
    void ChgMovement(int32_t, const SLogicVectorBase&, int32_t) override {}
    int32_t IsActionDone(int32_t) override { return 1; }
    void ResetDmgTriggerBase(int32_t, int32_t, SNpcActionTriggerCallback, uint32_t, uint32_t,
                             int32_t, int32_t, int32_t, const char*, const char*,
                             const char*) override
    {
    }
    void CastEF(int32_t, const char*, int32_t, int32_t) override {}
    void CastHitEF(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                   int32_t) override
    {
    }
    void Seek(int32_t, int32_t) override {}
    void ForceReleaseRes(int32_t, int32_t) override {}
    void AttachTo(int32_t, int32_t, const char*, const char*) override {}
    void DettachFrom(int32_t) override {}
    void AttachToNode(int32_t, int32_t, const char*, const char*) override {}
    void PlayFaceAct(int32_t, const char*, int32_t) override {}
    void SetScale(int32_t, int32_t, float, float) override {}
    void Fade(int32_t, int32_t, int32_t) override {}
    void ResetSoundScale(int32_t, float) override {}
    void ResetSoundType(int32_t, int32_t) override {}
    void ResetAlpha(int32_t, int32_t, float) override {}
    void EnableCommonTrigger(int32_t, const char*, const char*, int32_t) override {}
    const char* GetAniName(int32_t, int32_t) override { return ""; }
    int32_t GetPartRotation(int32_t, int32_t) override { return 0; }
    void ShowUnitAt(int32_t, const SLogicVectorBase&, int32_t) override {}
    int32_t Init(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return 1; }
    int32_t SetFigure(int32_t, int32_t, int32_t) override { return 0; }
    void SetLogicCollision(int32_t, int32_t, int32_t) override {}
    void CastEFAt(int32_t, const char*, const SLogicVectorBase&, int32_t) override {}
};
