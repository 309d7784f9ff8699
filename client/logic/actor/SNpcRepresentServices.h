#pragma once

#include "client/logic/actor/INpcRepresentServices.h"

/// The NPCs' representation as the other modules reach it: every call goes
/// to the representation (SNpcRepresent) of the NPC in the named pool slot, or
/// to its bare scene-node operations. The camera and the second unit's logic
/// position stay with the base class until their modules come. Installed
/// while the NPC pool exists. Logic thread only.
class SNpcRepresentServices : public INpcRepresentServices
{
public:
    /// Installs the process's instance.
    static void Install();
    /// Removes it when it is the installed one.
    static void Uninstall();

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
};
