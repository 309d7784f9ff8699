#pragma once

#include "client/logic/services/INpcServices.h"

/// The NPC module's answers to what the maps ask of it (INpcServices), over
/// the NPC pool and the NPC set of the core's container. Installed while the
/// NPC pool exists. Logic thread only.
class SNpcServices : public INpcServices
{
public:
    /// The process's one instance, which the composition root installs.
    static SNpcServices& Get();

    SNpc* GetNpc(int32_t npcIndex) override;
    int32_t IsValid(int32_t npcIndex) override;
    int32_t IsClientPlayer(int32_t npcIndex) override;
    int32_t IsDead(int32_t npcIndex) override;
    int32_t GetKind(int32_t npcIndex) override;
    int32_t GetSerialId(int32_t npcIndex) override;
    int32_t GetTemplateId(int32_t npcIndex) override;
    int32_t GetPlayer(int32_t npcIndex) override;
    int32_t GetMapIndex(int32_t npcIndex) override;
    void SetMapIndex(int32_t npcIndex, int32_t mapIndex) override;
    int32_t GetCellIndex(int32_t npcIndex) override;
    void SetCellIndex(int32_t npcIndex, int32_t cellIndex) override;
    int32_t GetSyncState(int32_t npcIndex, int32_t state) override;
    const char* GetSpawnGroupName(int32_t npcIndex) override;
    void SetSpawnGroupName(int32_t npcIndex, const char* name) override;
    int32_t GetTemplateFlags(int32_t npcIndex) override;
    int32_t HasCombatUnit(int32_t npcIndex) override;
    SNavContext* GetNavContext(int32_t npcIndex) override;
    void SetBirthPos(int32_t npcIndex, const SLogicVectorBase& pos) override;
    void SetCamp(int32_t npcIndex, int32_t camp) override;
    /// SNpc::PlaceAt.
    void PlaceAt(int32_t npcIndex, const SLogicVectorBase& pos, int32_t moveFlag, int32_t speedKind,
                 int32_t withHooks) override;
    /// SNpc::PlaceAt with the model placed at once and the hooks.
    void PlaceAtOnEnter(int32_t npcIndex, const SLogicVectorBase& pos) override;
    /// SNpc::LeaveMap.
    void LeaveMap(int32_t npcIndex) override;
    /// SNpc::Turn.
    void Turn(int32_t npcIndex, int32_t direction, int32_t mode, int32_t now, int32_t keep,
              int32_t c) override;
    /// SNpc::AddPendingDrop.
    void AddPendingDrop(int32_t npcIndex, uint32_t objectId) override;
    void RepresentSetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t immediate,
                             int32_t fadeMs) override;

    /// SNpcSet::CreateNpcInMap with own 0, serial 0, revive 1, `flag` as the revive mode,
    /// `direction` as the facing, `extra` as the unused value, no spawn group, camp 0 and the
    /// model.
    int32_t CreateNpcInMap(int32_t templateId, int32_t level, int32_t mapIndex,
                           const SLogicVectorBase& pos, int32_t flag, int32_t direction,
                           int32_t extra) override;
    void Destroy(int32_t npcIndex) override;
    void RemoveScriptNpc(int32_t npcIndex) override;
    int32_t FindNpcByTemplateID(int32_t templateId) override;
    int32_t FindNpcByID(uint32_t serial) override;
    SLogicVectorBase GetPos(int32_t npcIndex) override;
    int32_t GetH(int32_t npcIndex) override;
    /// SNpcSet::ClampMovePos from `centre` to `*candidate` into `*candidate`.
    int32_t CheckPlacement(int32_t templateId, int32_t mapIndex, const SLogicVectorBase& centre,
                           SLogicVectorBase* candidate) override;
    int32_t GetTemplateCol39(int32_t templateId) override;
    /// SNpcSet::OnClientMapChecked.
    void MarkMapReload() override;

    int32_t HasTemplate(int32_t templateId) override;
    int32_t GetTemplateType(int32_t templateId) override;
    int32_t GetTemplateSpecialFlag(int32_t templateId) override;
    const char* GetTemplateIntroduce(int32_t templateId) override;

    // State and relations.
    void SetSyncState(int32_t npcIndex, int32_t state, int32_t value) override;
    int32_t GetMarkState(int32_t npcIndex) override;
    int32_t GetFuncMask(int32_t npcIndex) override;
    /// The role id of a player NPC, 0 for any other.
    uint32_t GetPlayerId(int32_t npcIndex) override;

    // Actions.
    int32_t GetDoing(int32_t npcIndex) override;
    void StopRun(int32_t npcIndex, int32_t flag) override;
    void PosReact(int32_t npcIndex) override;
    int32_t IsRunning(int32_t npcIndex) override;
    int32_t IsCasting(int32_t npcIndex) override;
    int32_t HasMotion(int32_t npcIndex, int32_t motion) override;
    void FaceLastDlger(int32_t npcIndex) override;
    void ReqSwFight(int32_t npcIndex) override;

    // Synchronisation.
    int32_t GetSyncFlags(int32_t npcIndex) override;

    // Deaths and hits.
    /// SNpc::Revive.
    void Revive(int32_t npcIndex, int32_t silent) override;
    /// SNpc::OnDamaged.
    void OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage, int32_t unread,
                   int32_t skillId, int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2,
                   int32_t h) override;

    // UI models and figures.
    /// SNpcSet::InitModel; the model NPC's pool index, -1 when none was made.
    int32_t InitModel(int32_t slot, int32_t templateId) override;
    void UnitModel(int32_t slot) override;
    int32_t GetFigure(int32_t npcIndex, int32_t part) override;
    /// SNpc::ChgFigure.
    void ChgFigure(int32_t npcIndex, int32_t part, int32_t resourceId) override;

    // The map's removal of an NPC.
    /// Nothing: an NPC keeps nothing of its cell beyond what the map itself clears.
    void RefreshOnLeave(int32_t npcIndex) override;
    /// SNpc::SetVisible.
    void SetVisible(int32_t npcIndex, int32_t a, int32_t b) override;
    /// The death effect of the NPC's figure (SNpc::GetDeathEF) played once on its model;
    /// nothing for a figure without one.
    void PlayDeathEF(int32_t npcIndex) override;
    /// The NPC's action part starts the special action (the greeting).
    void PlaySpecial(int32_t npcIndex, int32_t specialId, int32_t actionId) override;

    // The NPC record's own answers; for no NPC 0, "" or -1 as the interface says.
    int32_t GetLevel(int32_t npcIndex) override;
    int32_t GetLifePercent(int32_t npcIndex) override;
    int32_t GetManaPercent(int32_t npcIndex) override;
    const char* GetName(int32_t npcIndex) override;
    int32_t GetProf(int32_t npcIndex) override;
    int32_t GetSex(int32_t npcIndex) override;
    int32_t FindPlayerNpc(uint32_t playerId) override;
    void TurnTo(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t c) override;
    int32_t GetRunDist(int32_t npcIndex, int32_t forward, int32_t raw) override;
};
