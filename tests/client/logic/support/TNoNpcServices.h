#pragma once

#include <cstdint>

#include "client/logic/services/INpcServices.h"

// The NPC services of a client that has no NPC: each query answers as for no such NPC or
// template and each call does nothing. The tests' NPC fakes derive from it and answer what their
// test asks.
class TNoNpcServices : public INpcServices
{
public:
    // Null agrees with IsValid answering 0, so a caller that guards by either one takes its branch
    // for a missing NPC.
    SNpc* GetNpc(int32_t) override { return nullptr; }
    int32_t IsValid(int32_t) override { return 0; }
    int32_t IsClientPlayer(int32_t) override { return 0; }
    int32_t IsDead(int32_t) override { return 0; }
    int32_t GetKind(int32_t) override { return -1; }
    int32_t GetSerialId(int32_t) override { return 0; }
    int32_t GetTemplateId(int32_t) override { return 0; }
    int32_t GetPlayer(int32_t) override { return -1; }
    int32_t GetMapIndex(int32_t) override { return -1; }
    // Nothing is stored: after SetMapIndex(1, 5), GetMapIndex(1) still answers -1.
    void SetMapIndex(int32_t, int32_t) override {}
    int32_t GetCellIndex(int32_t) override { return -1; }
    void SetCellIndex(int32_t, int32_t) override {}
    int32_t GetSyncState(int32_t, int32_t) override { return -1; }
    void SetSyncState(int32_t, int32_t, int32_t) override {}
    // A string literal outlives the call, and unlike null it can be compared or copied into a
    // std::string without a check first.
    const char* GetSpawnGroupName(int32_t) override { return ""; }
    void SetSpawnGroupName(int32_t, const char*) override {}
    int32_t GetTemplateFlags(int32_t) override { return 0; }
    int32_t HasCombatUnit(int32_t) override { return 0; }
    SNavContext* GetNavContext(int32_t) override { return nullptr; }
    int32_t GetMarkState(int32_t) override { return 0; }
    int32_t GetFuncMask(int32_t) override { return 0; }
    void SetBirthPos(int32_t, const SLogicVectorBase&) override {}
    void SetCamp(int32_t, int32_t) override {}
    void PlaceAt(int32_t, const SLogicVectorBase&, int32_t, int32_t, int32_t) override {}
    void PlaceAtOnEnter(int32_t, const SLogicVectorBase&) override {}
    void RefreshOnLeave(int32_t) override {}
    void LeaveMap(int32_t) override {}
    void Turn(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void SetVisible(int32_t, int32_t, int32_t) override {}
    void PlayDeathEF(int32_t) override {}
    void RepresentSetVisible(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t GetLevel(int32_t) override { return 0; }
    // The life reads 0 while IsDead also answers 0, so the two don't agree on a dead NPC. A fake
    // for a dead or a living NPC should override both.
    int32_t GetLifePercent(int32_t) override { return 0; }
    int32_t GetManaPercent(int32_t) override { return 0; }
    SLogicVectorBase GetPos(int32_t) override
    {
        // All three coordinates are set to -1, which keeps the answer apart from the origin (0, 0,
        // 0).
        SLogicVectorBase none;
        none.x = -1;
        none.y = -1;
        none.z = -1;
        return none;
    }
    const char* GetName(int32_t) override { return ""; }
    int32_t GetProf(int32_t) override { return 0; }
    int32_t GetSex(int32_t) override { return 0; }
    uint32_t GetPlayerId(int32_t) override { return 0; }
    int32_t GetSyncFlags(int32_t) override { return 0; }
    int32_t FindPlayerNpc(uint32_t) override { return -1; }
    int32_t CreateNpcInMap(int32_t, int32_t, int32_t, const SLogicVectorBase&, int32_t, int32_t,
                           int32_t) override
    {
        // The same -1 as from the Find methods. A fake that returns a real index here must also
        // override the queries taking that index, because IsValid and GetNpc would otherwise still
        // deny the NPC.
        return -1;
    }
    void Destroy(int32_t) override {}
    void RemoveScriptNpc(int32_t) override {}
    int32_t FindNpcByTemplateID(int32_t) override { return -1; }
    int32_t CheckPlacement(int32_t, int32_t, const SLogicVectorBase&, SLogicVectorBase*) override
    {
        // The output position isn't written, so after this 0 the caller's variable holds whatever
        // it held before.
        return 0;
    }
    int32_t GetTemplateCol39(int32_t) override { return 0; }
    void MarkMapReload() override {}
    int32_t InitModel(int32_t, int32_t) override { return -1; }
    void UnitModel(int32_t) override {}
    int32_t GetFigure(int32_t, int32_t) override { return 0; }
    void ChgFigure(int32_t, int32_t, int32_t) override {}
    int32_t HasTemplate(int32_t) override { return 0; }
    int32_t GetTemplateType(int32_t) override { return -1; }
    int32_t GetTemplateSpecialFlag(int32_t) override { return 0; }
    const char* GetTemplateIntroduce(int32_t) override { return ""; }
    int32_t FindNpcByID(uint32_t) override { return -1; }
    int32_t GetH(int32_t) override { return 0; }
    void AddPendingDrop(int32_t, uint32_t) override {}
    void TurnTo(int32_t, const SLogicVectorBase&, int32_t, int32_t) override {}
    void Revive(int32_t, int32_t) override {}
    int32_t GetDoing(int32_t) override { return 0; }
    void StopRun(int32_t, int32_t) override {}
    void PlaySpecial(int32_t, int32_t, int32_t) override {}
    void PosReact(int32_t) override {}
    void OnDamaged(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                   int32_t, int32_t) override
    {
    }
    int32_t GetRunDist(int32_t, int32_t, int32_t) override { return 0; }
    int32_t IsRunning(int32_t) override { return 0; }
    int32_t IsCasting(int32_t) override { return 0; }
    int32_t HasMotion(int32_t, int32_t) override { return 0; }
    void FaceLastDlger(int32_t) override {}
    void ReqSwFight(int32_t) override {}
};
