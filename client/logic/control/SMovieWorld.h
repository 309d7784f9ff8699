/*
 * Gives the cut-scene module access to the running client through the IMovieWorld interface, so
 * that its callers need only that interface and not the modules behind it. Callers reach the one
 * instance through Get and call the virtual methods. The class has no data members: the map
 * operations fetch the map set anew on each call, and what must last between calls, such as the
 * set of spawned NPCs, is passed in by the caller. NPCs are named either by pool index or by
 * reference; a reference must be to an existing NPC.
 */
#pragma once

#include "client/logic/movie/IMovieWorld.h"

/// The cut-scene module's world: the map set, the NPC pool and set, the player control, the own
/// player and the login module of the running client. Stateless; one instance for the process,
/// installed by SClientServices::InstallMovieWorld.
class SMovieWorld final : public IMovieWorld
{
public:
    static SMovieWorld& Get();

    // The pointer comes straight from the map set and may be null; the caller does not own it.
    const char* GetMovieMapRes(int32_t mapId, int32_t movieId) override;
    // `res` is passed to the map set as it is, with no check for null.
    void ReloadMovieMap(int32_t mapId, const char* res) override;
    void UnloadMovieMap() override;
    int32_t MapHasTemplate(int32_t mapId) override;
    int32_t IsClientMapTheMovieMap() override;

    // The set belongs to the caller and is passed by pointer so that it can be written to. The
    // same set is what ReleaseLocalSpawns needs later.
    void SpawnFarLocalNpcs(int32_t mapId, int64_t minDistance, std::set<int32_t>* spawns) override;
    void SpawnAllLocalNpcs(int32_t mapId, int32_t reviveTemplate,
                           std::set<int32_t>* spawns) override;
    // Takes the set as const, so it cannot empty it; the caller has to clear its own set
    // afterwards, or the old indices would be passed again.
    void ReleaseLocalSpawns(const std::set<int32_t>& spawns, bool handOver) override;
    SNpc* AllocMovieNpc(int32_t templateId) override;

    int32_t TakeEntityNpc(const char* name, int32_t kind, int32_t templateId) override;
    int32_t TakeReferenceNpc(int32_t kind, int32_t templateId) override;
    void GiveBackEntityNpc(int32_t index, int32_t savedActSpeed) override;
    int32_t GetPersonFigure(int32_t kind, int32_t part) override;
    int32_t GetNpcActSpeed(const SNpc& npc) override;
    void SetNpcMovieVisible(int32_t index, int32_t visible, int32_t fadeMs) override;
    int32_t IsNpcVisible(int32_t index) override;

    // The result is a pointer, while many methods below take a reference. Test it for null before
    // dereferencing it for one of them.
    SNpc* GetLiveNpc(int32_t index) override;
    // Asks for the serial besides the index because pool slots are reused, the same pairing as in
    // SMovieSceneMgr::GetCombatEnvNpc.
    SNpc* FindLiveNpc(int32_t index, uint32_t serial) override;
    int32_t IsOwnNpcIndex(int32_t index) override;
    SMovieNpcPlace GetNpcPlace(const SNpc& npc) override;
    uint32_t GetNpcSerial(const SNpc& npc) override;
    int32_t GetNpcActiveUnit(const SNpc& npc) override;
    uint32_t GetNpcMainUnitId(const SNpc& npc) override;
    int32_t GetOwnNpcUnitId() override;
    void TickNpc(SNpc& npc) override;
    void TickNpcFrames(SNpc& npc, int32_t frames) override;
    int32_t IsNpcDead(const SNpc& npc) override;
    void NpcTurn(SNpc& npc, int32_t direction, int32_t mode, int32_t now, int32_t keep,
                 int32_t c) override;
    void NpcMoveToPos(SNpc& npc, const SLogicVectorBase& pos, int32_t a, int32_t b) override;
    void NpcClientRunTo(SNpc& npc, int32_t x, int32_t y, int32_t z, int32_t w, int32_t walk,
                        int32_t speed, int32_t keep, int32_t ms) override;
    void PlaceNpcOnMovieMap(SNpc& npc, const SLogicVectorBase& pos, int32_t local) override;
    void RestoreEntityNpcDefault(SNpc& npc, int32_t type, int32_t runtimeKind,
                                 int32_t savedActSpeed) override;
    void ResetEntityBodyEffects(SNpc& npc, int32_t index, int32_t copyOwn) override;
    void HideNpcMsg(SNpc& npc) override;
    int32_t DetachNpcFromMap(SNpc& npc) override;
    // Only `npc` can be changed here; `model` is const.
    int32_t ChgNpcLike(SNpc& npc, const SNpc& model, int32_t parts) override;
    void ChgNpcRes(SNpc& npc, int32_t res) override;
    void ChgNpcFigure(SNpc& npc, int32_t part, int32_t res) override;
    void SetAllNpcsVisible(int32_t visible) override;
    void SetCombatUnitsVisible(int32_t visible) override;
    int32_t HasClientCombat() override;
    void RestoreCombat() override;
    void FadeOutOwnNpc() override;
    int32_t GetOwnNpcProfession() override;
    int32_t GetOwnPlayerProfession() override;
    void NpcSpeak(int32_t templateId, int32_t action) override;
    int32_t DressDialogModel() override;
    void ShowHidePlayerUnRlNpc(int32_t flag) override;

    void SwitchPlayerScene(const char* res, int32_t keepPreload) override;
    // `same` is supplied by the caller, in the form IsClientMapTheMovieMap returns: 1 or 0.
    int32_t SwitchBackToClientMap(int32_t same, int32_t keepCameraSet, int32_t combat) override;
    void FlushDlySwitchScene() override;
    void Wait(int32_t ms) override;
    void OnUnctrl() override;
    void OnNoInterruptEnter() override;
    void OnNoInterruptLeave() override;
    void BeginMovieEffects() override;
    void RestoreCamera(int32_t keepCameraSet) override;
    void CombatCameraBack() override;
    void SetOnlyDynamicObjRender(int32_t on, uint32_t mask) override;
    void PushDlySwitchScript(const char* text) override;
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override;

    void RequestServerStop() override;
    void ChkShowAccount(int32_t value) override;
};
