#pragma once

#include "client/logic/services/INpcRepresentServices.h"

/// The NPCs' representation as the other modules reach it: every call goes
/// to the representation (SNpcRepresent) of the NPC in the named pool slot, or
/// to its bare scene-node operations, and the camera calls to the scene camera. The
/// second unit's logic position, the motion value, the extra height, the stand
/// mode and the motion parameter do nothing: the representation has no operation
/// for them. Installed while the NPC pool exists. Logic thread only.
class SNpcRepresentServices : public INpcRepresentServices
{
public:
    /// The process's one instance, which the composition root installs.
    static SNpcRepresentServices& Get();

    void SetPos(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t a,
                int32_t speed, int32_t actionId, int32_t e) override;
    int32_t SetDir(int32_t npcIndex, int32_t direction, int32_t instant, int32_t checkRestore,
                   int32_t time, int32_t mode) override;
    int32_t GetPosition(int32_t npcIndex, SLogicVectorBase* out) override;
    void Release(int32_t npcIndex) override;
    void SetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t fadeMs) override;
    int32_t GetRPID(int32_t npcIndex) override;
    void SetModelMovement(int32_t npcIndex, const SLogicVectorBase& velocity,
                          const SLogicVectorBase& acceleration) override;
    void AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b) override;
    void RmvBodyEF(int32_t npcIndex, int32_t effectId) override;
    int32_t GetBodyEF(int32_t npcIndex, int32_t pos, int32_t slot) override;
    void SetActRate(int32_t npcIndex, float rate) override;
    void EnableSelEF(int32_t npcIndex, int32_t on) override;
    void PauseAction(int32_t npcIndex, int32_t ms) override;
    void ResumeAction(int32_t npcIndex) override;
    /// `f` is the rate: (action, a, b, c, d, e, rate) as SNpcRepresent::SetAction takes them.
    void ExportSetAction(int32_t npcIndex, int32_t actionId, int32_t a, int32_t b, int32_t c,
                         int32_t d, int32_t e, int32_t f) override;
    void EnableFade(int32_t npcIndex, int32_t on) override;
    void ChgMovement(int32_t npcIndex, const SLogicVectorBase& delta, int32_t ms) override;
    int32_t IsActionDone(int32_t npcIndex) override;
    void AttachTo(int32_t npcIndex, int32_t targetId, const char* tag, const char* seat) override;
    void DettachFrom(int32_t npcIndex) override;
    void ShowNode(uint32_t node, int32_t visible) override;
    void SetNodeFigureRes(uint32_t node, int32_t figureId) override;
    void PlayNodeAction(uint32_t node, int32_t actionId, int32_t value, int32_t loop) override;
    void PlayNodeFacialAction(uint32_t node, const char* name) override;
    void AttachNodePart(uint32_t node, int32_t figureId, int32_t part, int32_t record) override;
    void DetachNodePart(uint32_t node, int32_t part) override;
    void ResetPickFlag(int32_t npcIndex, int32_t value) override;
    void SetAutoCameraFollow(int32_t npcIndex, int32_t on) override;
    int32_t IsVisible(int32_t npcIndex) override;
    void CastImdEF(int32_t npcIndex, int32_t effectId, int32_t value, int32_t flag) override;
    int32_t GetRotation(int32_t npcIndex, int32_t* yaw) override;
    /// The scene camera follows the NPC's active model; nothing for no NPC.
    void CameraFollowNpc(int32_t npcIndex) override;
    /// The scene camera forgets the unit it follows.
    void ClearCameraFollow() override;
    /// The scene camera's parameter (the full-screen post effect).
    void SetCameraParam(int32_t value) override;

    // Placement and turning.

    // The action component's animations, turns and model controls.
    void ExportSetActionRate(int32_t npcIndex, int32_t actionId, int32_t a, int32_t b, int32_t c,
                             int32_t d, int32_t e, float rate) override;
    int32_t IsActionPlaying(int32_t npcIndex, int32_t actionId) override;
    void EnableActLoop(int32_t npcIndex, int32_t actionId, int32_t on) override;
    void SetActionRate(int32_t npcIndex, int32_t actionId, float rate) override;
    /// At once for 0 ms, else over `ms`.
    void TurnBodyPart(int32_t npcIndex, int32_t part, int32_t angle, int32_t ms) override;
    void EnableMoveRPCtrl(int32_t npcIndex, int32_t on) override;

    // The combat display and the client-side commands.
    void ResetDmgTriggerBase(int32_t npcIndex, int32_t action, SNpcActionTriggerCallback callback,
                             uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                             const char* name1, const char* name2, const char* name3) override;
    void CastEF(int32_t npcIndex, const char* name, int32_t attach, int32_t value) override;
    void CastHitEF(int32_t npcIndex, const char* name, int32_t x, int32_t y, int32_t z,
                   int32_t height, int32_t radius, int32_t value, int32_t weakness) override;
    void Seek(int32_t npcIndex, int32_t ms) override;
    void ForceReleaseRes(int32_t npcIndex, int32_t flag) override;
    void AttachToNode(int32_t npcIndex, int32_t targetId, const char* tag,
                      const char* seat) override;
    void PlayFaceAct(int32_t npcIndex, const char* name, int32_t value) override;
    void SetScale(int32_t npcIndex, int32_t scale, float factor, float base) override;
    /// The main unit's SetFade.
    void Fade(int32_t npcIndex, int32_t mode, int32_t ms) override;
    void ResetSoundScale(int32_t npcIndex, float scale) override;
    void ResetSoundType(int32_t npcIndex, int32_t type) override;
    void ResetAlpha(int32_t npcIndex, int32_t mode, float alpha) override;
    /// The main unit's trigger.
    void EnableCommonTrigger(int32_t npcIndex, const char* aniName, const char* trigger,
                             int32_t on) override;
    const char* GetAniName(int32_t npcIndex, int32_t actionId) override;
    int32_t GetPartRotation(int32_t npcIndex, int32_t part) override;
    /// The main unit's ShowHide, then its position.
    void ShowUnitAt(int32_t npcIndex, const SLogicVectorBase& pos, int32_t fadeMs) override;
    int32_t Init(int32_t npcIndex, int32_t figureId, int32_t userValue, int32_t pickFlag,
                 uint32_t flags) override;
    int32_t SetFigure(int32_t npcIndex, int32_t part, int32_t record) override;
    void SetLogicCollision(int32_t npcIndex, int32_t a, int32_t b) override;
    void CastEFAt(int32_t npcIndex, const char* name, const SLogicVectorBase& offset,
                  int32_t value) override;
};
