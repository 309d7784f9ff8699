#pragma once

#include <cstdint>
#include <set>

#include "engine/base/math/SLogicVectorBase.h"

class SNpc;

/// Where an NPC stands and who it is, as the cut-scenes take it over.
struct SMovieNpcPlace
{
    SLogicVectorBase pos{-1, -1, -1};
    int32_t dir = 0;
    uint32_t serial = 0;
    int32_t poolIndex = -1;
};

/// What the cut-scene module (its scene, its dialogues and its roles) asks of the world around
/// it: the maps, the NPCs, the player control, the own player and the login screen. The NPCs
/// stay opaque to the module; it hands them back here. The composition root installs the one
/// implementation; the start fails without it. Each operation does nothing (or answers "none")
/// while the module it reaches is not there. Logic thread only.
class IMovieWorld
{
public:
    virtual ~IMovieWorld() = default;

    // The movie map.

    /// The resource name of map `mapId` as movie `movieId` shows it; null without one.
    virtual const char* GetMovieMapRes(int32_t mapId, int32_t movieId) = 0;
    /// Loads map `mapId` as the movie map from resource `res`.
    virtual void ReloadMovieMap(int32_t mapId, const char* res) = 0;
    virtual void UnloadMovieMap() = 0;
    /// 1 when map `mapId` has a row of the map template table.
    virtual int32_t MapHasTemplate(int32_t mapId) = 0;
    /// 1 when the client map and the movie map show the same resource.
    virtual int32_t IsClientMapTheMovieMap() = 0;

    // The scene's own NPCs (pool indexes into `spawns`).

    /// Spawns the NPC rows of map `mapId`'s spawn table that stay in movies, lie at least
    /// `minDistance` from the own NPC on the ground plane and are not in the world already.
    virtual void SpawnFarLocalNpcs(int32_t mapId, int64_t minDistance,
                                   std::set<int32_t>* spawns) = 0;
    /// Spawns every NPC row of map `mapId`'s spawn table, then an NPC of `reviveTemplate` at each
    /// of its revive points.
    virtual void SpawnAllLocalNpcs(int32_t mapId, int32_t reviveTemplate,
                                   std::set<int32_t>* spawns) = 0;
    /// Releases the live NPCs of `spawns` (they leave their maps first); with `handOver` an NPC
    /// whose template asks for it stays in the client map as a script NPC.
    virtual void ReleaseLocalSpawns(const std::set<int32_t>& spawns, bool handOver) = 0;
    /// An NPC of `templateId` taken from the pool and marked as the movies' own (kind, show mode,
    /// no fade); null when no slot was free or the template has no row (the slot is given back).
    virtual SNpc* AllocMovieNpc(int32_t templateId) = 0;

    // The entity roles' NPCs.

    /// An NPC for an entity role `name` of runtime kind `kind` and template `templateId`: for a
    /// normal role the local movie's non-player NPC of that name (borrowed) or a new movie NPC;
    /// else TakeReferenceNpc. Its pool index, or -1.
    virtual int32_t TakeEntityNpc(const char* name, int32_t kind, int32_t templateId) = 0;
    /// The NPC of reference kind `kind` (the own player, team members 1 to 4): the person
    /// borrowed in a local movie without copied actors, else a copy of it (of `templateId`, or
    /// of the default player template, for an own player without a body). Its pool index, or
    /// -1.
    virtual int32_t TakeReferenceNpc(int32_t kind, int32_t templateId) = 0;
    /// Gives the NPC of pool slot `index` back (live or not): a created one is released or
    /// kept in the world as its template asks, a borrowed one is shown again with action speed
    /// `savedActSpeed`.
    virtual void GiveBackEntityNpc(int32_t index, int32_t savedActSpeed) = 0;
    /// Figure part `part` of the person reference kind `kind` stands for; -1 without one.
    virtual int32_t GetPersonFigure(int32_t kind, int32_t part) = 0;
    /// `npc`'s action speed percent.
    virtual int32_t GetNpcActSpeed(const SNpc& npc) = 0;
    /// The movies' visibility vote of the NPC of pool slot `index`, over `fadeMs`.
    virtual void SetNpcMovieVisible(int32_t index, int32_t visible, int32_t fadeMs) = 0;
    /// 1 when the NPC of pool slot `index` is shown.
    virtual int32_t IsNpcVisible(int32_t index) = 0;

    // The NPCs.

    /// The live NPC of pool slot `index`, or null (also for a negative index).
    virtual SNpc* GetLiveNpc(int32_t index) = 0;
    /// The live NPC of pool slot `index` when its serial id is `serial`, or null.
    virtual SNpc* FindLiveNpc(int32_t index, uint32_t serial) = 0;
    /// 1 when pool slot `index` holds the live own NPC.
    virtual int32_t IsOwnNpcIndex(int32_t index) = 0;
    virtual SMovieNpcPlace GetNpcPlace(const SNpc& npc) = 0;
    virtual uint32_t GetNpcSerial(const SNpc& npc) = 0;
    /// The handle of `npc`'s active model unit.
    virtual int32_t GetNpcActiveUnit(const SNpc& npc) = 0;
    /// The id of `npc`'s main model unit.
    virtual uint32_t GetNpcMainUnitId(const SNpc& npc) = 0;
    /// The represent id of the own NPC's active model unit; -1 without a live own NPC.
    virtual int32_t GetOwnNpcUnitId() = 0;
    /// `npc`'s tick of 20 a second, unless it is dead.
    virtual void TickNpc(SNpc& npc) = 0;
    /// `npc` steps `frames` movie frames at once.
    virtual void TickNpcFrames(SNpc& npc, int32_t frames) = 0;
    virtual int32_t IsNpcDead(const SNpc& npc) = 0;
    /// `npc` turns to `direction` (SNpc::Turn's arguments).
    virtual void NpcTurn(SNpc& npc, int32_t direction, int32_t mode, int32_t now, int32_t keep,
                         int32_t c) = 0;
    /// `npc` moves to `pos` (SNpc::MoveToPos's arguments).
    virtual void NpcMoveToPos(SNpc& npc, const SLogicVectorBase& pos, int32_t a, int32_t b) = 0;
    /// `npc` runs or walks to (x, y, z) (SNpc::ClientRunTo's arguments).
    virtual void NpcClientRunTo(SNpc& npc, int32_t x, int32_t y, int32_t z, int32_t w, int32_t walk,
                                int32_t speed, int32_t keep, int32_t ms) = 0;
    /// `npc` enters the movie's map (the client map for a `local` movie) at `pos`, or moves there
    /// when it is in a map already.
    virtual void PlaceNpcOnMovieMap(SNpc& npc, const SLogicVectorBase& pos, int32_t local) = 0;
    /// The value seeking gives track `type` of an entity role's `npc` without a text before the
    /// frame: the role's `runtimeKind` names the person whose figure it takes back, and
    /// `savedActSpeed` the action speed.
    virtual void RestoreEntityNpcDefault(SNpc& npc, int32_t type, int32_t runtimeKind,
                                         int32_t savedActSpeed) = 0;
    /// `npc` (of pool slot `index`) loses its body effects; with `copyOwn` it takes the own
    /// NPC's.
    virtual void ResetEntityBodyEffects(SNpc& npc, int32_t index, int32_t copyOwn) = 0;
    /// Hides `npc`'s chat message.
    virtual void HideNpcMsg(SNpc& npc) = 0;
    /// Takes `npc` out of its map; 1 when it was in one.
    virtual int32_t DetachNpcFromMap(SNpc& npc) = 0;
    /// `npc` takes the resource and figure parts 0 to `parts` - 1 of `model`; 1, or 0 when
    /// `model` is no live NPC.
    virtual int32_t ChgNpcLike(SNpc& npc, const SNpc& model, int32_t parts) = 0;
    virtual void ChgNpcRes(SNpc& npc, int32_t res) = 0;
    virtual void ChgNpcFigure(SNpc& npc, int32_t part, int32_t res) = 0;
    /// Every NPC of the NPC set shown (1) or hidden (0).
    virtual void SetAllNpcsVisible(int32_t visible) = 0;
    /// The client map's combat units shown (1) or hidden (0).
    virtual void SetCombatUnitsVisible(int32_t visible) = 0;
    /// 1 when the client map has a loaded combat.
    virtual int32_t HasClientCombat() = 0;
    /// The client map's combat units shown and its music on.
    virtual void RestoreCombat() = 0;
    /// The own NPC fades out under the movies' visibility vote.
    virtual void FadeOutOwnNpc() = 0;
    /// The profession of the own NPC, else of the role selected at login; -1 without either.
    virtual int32_t GetOwnNpcProfession() = 0;
    /// The profession of the own player, else of the role selected at login; -1 without either.
    virtual int32_t GetOwnPlayerProfession() = 0;
    /// The NPC of `templateId` (the own NPC below 1) starts special action `action` (none below
    /// 0).
    virtual void NpcSpeak(int32_t templateId, int32_t action) = 0;
    /// Dresses the NPC set's dialogue model like the own NPC; its main unit id, -1 without one.
    virtual int32_t DressDialogModel() = 0;
    /// The client map's NPCs unrelated to the player shown or hidden.
    virtual void ShowHidePlayerUnRlNpc(int32_t flag) = 0;

    // The player control.

    /// Switches the player's scene to `res` and waits for it.
    virtual void SwitchPlayerScene(const char* res, int32_t keepPreload) = 0;
    /// Switches back to the client map after a movie (first loading it unless `same`; with
    /// `combat` the switch turns the combat music on again); 1 when a delayed scene switch was
    /// requested.
    virtual int32_t SwitchBackToClientMap(int32_t same, int32_t keepCameraSet, int32_t combat) = 0;
    virtual void FlushDlySwitchScene() = 0;
    virtual void Wait(int32_t ms) = 0;
    virtual void OnUnctrl() = 0;
    virtual void OnNoInterruptEnter() = 0;
    virtual void OnNoInterruptLeave() = 0;
    /// The movie mode's screen effects 1 and 256 begun.
    virtual void BeginMovieEffects() = 0;
    /// The player's camera after a local movie: the current set one (`keepCameraSet`) or the
    /// checked one.
    virtual void RestoreCamera(int32_t keepCameraSet) = 0;
    /// The current camera line again, over 2000 ms.
    virtual void CombatCameraBack() = 0;
    virtual void SetOnlyDynamicObjRender(int32_t on, uint32_t mask) = 0;
    /// `text` runs once the delayed scene switch is done.
    virtual void PushDlySwitchScript(const char* text) = 0;
    virtual void SwitchMapMusic(const char* name, int32_t a, int32_t b) = 0;

    // The own player and the login screen.

    /// The own player's stop request to the server: once per server movie.
    virtual void RequestServerStop() = 0;
    /// Shows the login account when the UI's first-play answer is `value`.
    virtual void ChkShowAccount(int32_t value) = 0;
};

/// The installed world; only while the environment holds it.
IMovieWorld& SGetMovieWorld();
