#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SNpc;
struct SNavContext;

/// What the maps ask of the NPC module: the NPC set, its NPC records (named
/// by pool index), their representation and the NPC template table. The
/// composition root installs the one implementation with the NPC pool, so it
/// is there whenever an NPC is; a query about an index that holds no NPC, or a
/// template id without a row, answers as each method says. Logic thread only.
class INpcServices
{
public:
    virtual ~INpcServices() = default;

    // The NPC records.

    /// The NPC record of the slot (for script calls), null when none.
    virtual SNpc* GetNpc(int32_t npcIndex) = 0;
    /// 1 while the slot holds an NPC.
    virtual int32_t IsValid(int32_t npcIndex) = 0;
    /// 1 for the NPC that embodies the own player.
    virtual int32_t IsClientPlayer(int32_t npcIndex) = 0;
    virtual int32_t IsDead(int32_t npcIndex) = 0;
    /// The NPC's kind (0 a player character), -1 when none.
    virtual int32_t GetKind(int32_t npcIndex) = 0;
    /// The serial id, 0 when none.
    virtual int32_t GetSerialId(int32_t npcIndex) = 0;
    /// The template id, 0 when none.
    virtual int32_t GetTemplateId(int32_t npcIndex) = 0;
    /// The player pool index of a player's NPC, -1 for any other.
    virtual int32_t GetPlayer(int32_t npcIndex) = 0;
    /// The pool index of the map the NPC stands in, -1 when none.
    virtual int32_t GetMapIndex(int32_t npcIndex) = 0;
    virtual void SetMapIndex(int32_t npcIndex, int32_t mapIndex) = 0;
    /// The index of the map cell that lists the NPC, -1 when none.
    virtual int32_t GetCellIndex(int32_t npcIndex) = 0;
    virtual void SetCellIndex(int32_t npcIndex, int32_t cellIndex) = 0;
    /// Synchronised state `state` (4: the spawn point, -1 for none); -1 when none.
    virtual int32_t GetSyncState(int32_t npcIndex, int32_t state) = 0;
    virtual void SetSyncState(int32_t npcIndex, int32_t state, int32_t value) = 0;
    /// The spawn group name, "" when none.
    virtual const char* GetSpawnGroupName(int32_t npcIndex) = 0;
    virtual void SetSpawnGroupName(int32_t npcIndex, const char* name) = 0;
    /// `npcta_special_flag` of the NPC's template, 0 when none.
    virtual int32_t GetTemplateFlags(int32_t npcIndex) = 0;
    /// 1 when a combat unit is attached to the NPC.
    virtual int32_t HasCombatUnit(int32_t npcIndex) = 0;
    /// The NPC's navigation context (its map body, the record its map geometry queries
    /// take), null when none.
    virtual SNavContext* GetNavContext(int32_t npcIndex) = 0;
    /// The NPC's collision mark for the map geometry's queries, 0 when none.
    virtual int32_t GetMarkState(int32_t npcIndex) = 0;
    /// The NPC's function mask for the map geometry's queries, 0 when none.
    virtual int32_t GetFuncMask(int32_t npcIndex) = 0;
    virtual void SetBirthPos(int32_t npcIndex, const SLogicVectorBase& pos) = 0;
    virtual void SetCamp(int32_t npcIndex, int32_t camp) = 0;
    /// Moves the NPC to `pos`; (-1, -1, -1) takes it out of the world.
    virtual void PlaceAt(int32_t npcIndex, const SLogicVectorBase& pos, int32_t moveFlag,
                         int32_t speedKind, int32_t withHooks) = 0;
    /// PlaceAt with the NPC's own placement flags as it enters a map, then the refresh of its
    /// representation that follows.
    virtual void PlaceAtOnEnter(int32_t npcIndex, const SLogicVectorBase& pos) = 0;
    /// The NPC's refresh after the map took it out of its cell.
    virtual void RefreshOnLeave(int32_t npcIndex) = 0;
    /// Takes the NPC out of its map's registration and display (the map's trap leave included).
    virtual void LeaveMap(int32_t npcIndex) = 0;
    virtual void Turn(int32_t npcIndex, int32_t direction, int32_t mode, int32_t now, int32_t keep,
                      int32_t c) = 0;
    /// Visibility vote `b` of the NPC's models: shown for `a` non-zero (SNpc::SetVisible).
    virtual void SetVisible(int32_t npcIndex, int32_t a, int32_t b) = 0;
    /// The NPC's representation plays its death effect (GetDeathEF).
    virtual void PlayDeathEF(int32_t npcIndex) = 0;
    /// A visibility vote (0 to 10) of the NPC's models.
    virtual void RepresentSetVisible(int32_t npcIndex, int32_t vote, int32_t show,
                                     int32_t immediate, int32_t fadeMs) = 0;

    /// The NPC's level, 0 when none.
    virtual int32_t GetLevel(int32_t npcIndex) = 0;
    /// Life and mana in percent of their maximum, 0 when none.
    virtual int32_t GetLifePercent(int32_t npcIndex) = 0;
    virtual int32_t GetManaPercent(int32_t npcIndex) = 0;
    /// The NPC's logic position, (-1, -1, -1) when none.
    virtual SLogicVectorBase GetPos(int32_t npcIndex) = 0;
    /// The NPC's name, "" when none.
    virtual const char* GetName(int32_t npcIndex) = 0;
    /// Profession and sex, 0 when none.
    virtual int32_t GetProf(int32_t npcIndex) = 0;
    virtual int32_t GetSex(int32_t npcIndex) = 0;
    /// The player id of a player character's NPC, 0 for any other.
    virtual uint32_t GetPlayerId(int32_t npcIndex) = 0;
    /// The sync flags (the low three bits are set once the server synchronised the NPC); 0 when
    /// none.
    virtual int32_t GetSyncFlags(int32_t npcIndex) = 0;

    // The NPC set.

    /// The pool index of the visible NPC of the player with id `playerId`, -1 when none.
    virtual int32_t FindPlayerNpc(uint32_t playerId) = 0;

    /// Creates an NPC of the template in the map at `pos`; its pool index, or -1.
    virtual int32_t CreateNpcInMap(int32_t templateId, int32_t level, int32_t mapIndex,
                                   const SLogicVectorBase& pos, int32_t flag, int32_t direction,
                                   int32_t extra) = 0;
    virtual void Destroy(int32_t npcIndex) = 0;
    /// Takes a script NPC out of the active set and its map, keeping its record.
    virtual void RemoveScriptNpc(int32_t npcIndex) = 0;
    /// The pool index of the first active NPC of the template, -1 when none.
    virtual int32_t FindNpcByTemplateID(int32_t templateId) = 0;
    /// The placement check of a new NPC: may move `candidate` to the reachable point on the line
    /// from `centre`; 1 when it may stand there.
    virtual int32_t CheckPlacement(int32_t templateId, int32_t mapIndex,
                                   const SLogicVectorBase& centre, SLogicVectorBase* candidate) = 0;
    /// `npcta_reviveframe` of the template (frames of 1/20 s), 0 when none.
    virtual int32_t GetTemplateCol39(int32_t templateId) = 0;
    /// The client map was reloaded (the set flags it when the map's type is neither 0 nor 5).
    virtual void MarkMapReload() = 0;
    /// Creates the model NPC of model slot `slot` (0 .. 4) with the template; its pool index, or
    /// -1 when none was made.
    virtual int32_t InitModel(int32_t slot, int32_t templateId) = 0;
    /// Releases the model NPC of slot `slot` (0 .. 4).
    virtual void UnitModel(int32_t slot) = 0;
    /// The resource id of figure part `part` (0 .. 3) of the NPC, 0 when none.
    virtual int32_t GetFigure(int32_t npcIndex, int32_t part) = 0;
    /// Sets figure part `part` (0 .. 3) of the NPC and refreshes its model.
    virtual void ChgFigure(int32_t npcIndex, int32_t part, int32_t resourceId) = 0;

    // The NPC template table.

    /// 1 when the template row exists.
    virtual int32_t HasTemplate(int32_t templateId) = 0;
    /// `npcta_type` of the template, -1 when none.
    virtual int32_t GetTemplateType(int32_t templateId) = 0;
    /// `npcta_special_flag` of the template, 0 when none.
    virtual int32_t GetTemplateSpecialFlag(int32_t templateId) = 0;
    /// `npcta_introduce` of the template, "" when none.
    virtual const char* GetTemplateIntroduce(int32_t templateId) = 0;

    // What the world objects ask of the character that dropped them.

    /// The pool index of the NPC with serial id `serial` (SNpcSet::FindNpcByID), -1 when none.
    virtual int32_t FindNpcByID(uint32_t serial) = 0;
    /// The NPC's height (SNpc::GetH), 0 when none.
    virtual int32_t GetH(int32_t npcIndex) = 0;
    /// Appends world object `objectId` to the NPC's list of held drops (SNpc::AddPendingDrop),
    /// which it releases when it dies or leaves its map.
    virtual void AddPendingDrop(int32_t npcIndex, uint32_t objectId) = 0;

    // What a combat unit asks of its NPCs.

    /// Turns the NPC towards `pos` (SNpc::TurnTo).
    virtual void TurnTo(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t c) = 0;
    /// Brings a dead NPC back to full life, quietly with `silent` (SNpc::Revive).
    virtual void Revive(int32_t npcIndex, int32_t silent) = 0;
    /// The NPC's current activity (SNpc::GetDoing), 0 when none.
    virtual int32_t GetDoing(int32_t npcIndex) = 0;

    // Actions of an NPC that the own player drives.

    /// Stops the NPC's run (SNpc::StopRun).
    virtual void StopRun(int32_t npcIndex, int32_t flag) = 0;
    /// The NPC's action component plays special action `specialId` once (mode 0, direction -1, no
    /// move break, interruptible, at 100 %, turning, first play, no chained action) with the
    /// animation of `actionId` (SNpcAction::Special).
    virtual void PlaySpecial(int32_t npcIndex, int32_t specialId, int32_t actionId) = 0;
    /// The NPC reacts to its new position (SNpc::PosReact).
    virtual void PosReact(int32_t npcIndex) = 0;

    // What the combat helpers ask of an NPC's actions.

    /// Applies a hit of `damage` from the NPC of `attackerIndex` (SNpc::OnDamaged).
    virtual void OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage, int32_t unread,
                           int32_t skillId, int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2,
                           int32_t h) = 0;
    /// The NPC's run distance per frame (SNpc::GetRunDist); 0 when unknown.
    virtual int32_t GetRunDist(int32_t npcIndex, int32_t forward, int32_t raw) = 0;

    // What the own player's control asks of its body.

    /// 1 while the NPC runs (SNpc::IsRunning).
    virtual int32_t IsRunning(int32_t npcIndex) = 0;
    /// 1 while the NPC casts a skill (SNpc::IsCasting).
    virtual int32_t IsCasting(int32_t npcIndex) = 0;
    /// 1 when the NPC's model resource has motion `motion` (SNpc::GetMotion).
    virtual int32_t HasMotion(int32_t npcIndex, int32_t motion) = 0;
    /// The NPC turns to its last dialogue partner (SNpc::FaceLastDlger).
    virtual void FaceLastDlger(int32_t npcIndex) = 0;
    /// The NPC asks the server to switch its fight state (SNpc::ReqSwFight).
    virtual void ReqSwFight(int32_t npcIndex) = 0;
};

/// The installed services; only while the environment holds them.
INpcServices& SGetNpcServices();
