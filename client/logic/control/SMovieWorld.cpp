#include "client/logic/control/SMovieWorld.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/creature/SProfToSex.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcRepresentServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SClientTeamMgr.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// Template flag of an NPC that stays in the world as a script NPC after the movie.
constexpr int32_t TEMPLATE_FLAG_KEEP_IN_WORLD = 0x10000;
// Spawn table columns the scene reads beyond the table's own names.
constexpr int32_t COL_MOVIE_STAY = 18;
constexpr int32_t SPAWN_KIND_NPC = 0;
// The marks of an NPC made for a movie.
constexpr int32_t MOVIE_NPC_KIND = 1;
constexpr int32_t MOVIE_SHOW_MODE = 2;
// The visibility vote of movies and its fade.
constexpr int32_t MOVIE_VOTE = 1;
constexpr int32_t MOVIE_FADE_MS = 1250;
// The model slot the dialogue dresses like the own player.
constexpr int32_t DIALOG_MODEL_SLOT = 4;
constexpr int32_t FIGURE_PARTS = 4;
// The synchronised state of the action speed percent.
constexpr int32_t STATE_ACT_SPEED = 2;
// A copy of the own player without a body wears this template unless the role names one.
constexpr int32_t DEFAULT_PLAYER_TEMPLATE = 2;
// The values seeking restores without a text: the unit scale and the full alpha.
constexpr int32_t UNIT_SCALE = 1000;
constexpr int32_t FULL_ALPHA = 100;

// The combat of `map`, null without a map or a loaded combat.
SCombatMgr* CombatOf(SLMap* map)
{
    SCombatMgr* combat = SCombatMgr::Of(map);
    return combat && !combat->IsNull() ? combat : nullptr;
}

SLMap* CurClientMap()
{
    SMapSet* maps = SGetMapSet();
    return maps ? maps->GetClientMap() : nullptr;
}

// The live NPC of pool slot `index`, or null.
SNpc* LiveNpc(int32_t index)
{
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->IsValid() ? npc : nullptr;
}

// Whether (x, y) lies at least `min` away from `from` on the ground plane. An axis alone at
// that distance decides it, so the squares below stay small; table positions may lie anywhere
// in 32 bits.
bool IsPlanarFar(const SLogicVectorBase& from, int32_t x, int32_t y, int64_t min)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(x) - from.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(y) - from.y);
    if (dx >= min || dy >= min)
        return true;
    return dx * dx + dy * dy >= min * min;
}

SLogicVectorBase SpawnPos(const SMapSpawnCfg& spawns, int32_t row)
{
    return SLogicVectorBase{spawns.GetIntAttr(row, SMapSpawnCfg::COL_X),
                            spawns.GetIntAttr(row, SMapSpawnCfg::COL_Y),
                            spawns.GetIntAttr(row, SMapSpawnCfg::COL_Z)};
}

// Spawns an NPC of `templateId` for the scene into `spawns`; with `turn` it faces `facing`.
void SpawnLocalNpc(int32_t templateId, const SLogicVectorBase& pos, int32_t facing, bool turn,
                   std::set<int32_t>* spawns)
{
    SNpc* npc = SMovieWorld::Get().AllocMovieNpc(templateId);
    if (!npc)
        return;
    const int32_t index = npc->GetPoolIndex();
    if (turn)
        npc->Turn(facing, 1, 1, 1, 0);
    npc->PlaceAt(pos, 1, 0, 1);
    spawns->insert(index);
}
bool IsLocalMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies && movies->IsCurLocal();
}

// The person of team member `kind` (1 to 4): 1 with its template and NPC index (-1 without a
// body), 0 when the team has no such member.
int32_t TeamMember(int32_t kind, int32_t* templateId, int32_t* npcIndex)
{
    SClientTeamMgr* team = SGetTeamMgr();
    *templateId = 0;
    *npcIndex = -1;
    return team ? team->GetMemberByIdx(kind - 1, templateId, npcIndex) : 0;
}

// The person a reference kind stands for: its live NPC or null; `found` tells whether the kind
// names a person at all, `templateId` the template a copy of it wears.
SNpc* Person(int32_t kind, bool* found, int32_t* templateId)
{
    if (kind == SMovieEntityRole::RUNTIME_PLAYER)
    {
        SNpc* own = SGetClientNpc();
        *found = true;
        *templateId = own ? own->GetTemplateId() : 0;
        return own && own->IsValid() ? own : nullptr;
    }
    int32_t npcIndex = -1;
    *found = TeamMember(kind, templateId, &npcIndex) != 0;
    SNpc* npc = *found ? SMovieWorld::Get().GetLiveNpc(npcIndex) : nullptr;
    if (npc)
        *templateId = npc->GetTemplateId();
    return npc;
}

// A new NPC of template `templateId` marked as the movie's own; -1 when none.
int32_t CreateMovieNpc(int32_t templateId)
{
    SNpcTemplateRow templateRow;
    templateRow.Fetch(templateId);
    if (!templateRow.IsValid())
        return -1;
    SNpcFigureRow figureRow;
    figureRow.Fetch(templateRow.GetInt(SNpcTemplateCol::NPCTA_RES));
    if (!figureRow.IsValid())
        return -1;
    SNpc* npc = SMovieWorld::Get().AllocMovieNpc(templateId);
    if (!npc)
        return -1;
    const int32_t index = npc->GetPoolIndex();
    SGetNpcRepresentServices().ResetPickFlag(index, 0);
    npc->ResetAllFigures();
    npc->SetHideAction(SMovieEntityRole::HOLD_CREATED);
    return index;
}

// A copy of `person` (its figure and body effects) of template `templateId`; -1 when none.
int32_t CopyPerson(const SNpc* person, int32_t templateId)
{
    const int32_t index = CreateMovieNpc(templateId);
    SNpc* copy = SMovieWorld::Get().GetLiveNpc(index);
    if (!copy || !person)
        return index;
    for (int32_t part = 0; part < SMovieEntityRole::SEEK_FIGURE_PARTS; ++part)
        copy->ClientChgFigure(part, static_cast<int32_t>(person->GetFigure(part)));
    INpcRepresentServices& represent = SGetNpcRepresentServices();
    const int32_t from = person->GetPoolIndex();
    for (int32_t group = 0; group < SNpcRepresent::BODY_EF_POSITIONS; ++group)
        for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
            if (const int32_t effect = represent.GetBodyEF(from, group, slot))
                represent.AddBodyEF(index, effect, 1, 1);
    represent.ResetPickFlag(index, 0);
    return index;
}

// Releases an NPC the movie created.
void ReleaseCreated(SNpc* npc)
{
    const int32_t index = npc->GetPoolIndex();
    if (SLMap* map = npc->GetMap())
        map->RmvNpc(index);
    npc->Release();
    SNpcSet::FreeNpc(0, index);
}
} // namespace

SMovieWorld& SMovieWorld::Get()
{
    static SMovieWorld world;
    return world;
}

const char* SMovieWorld::GetMovieMapRes(int32_t mapId, int32_t movieId)
{
    SMapSet* maps = SGetMapSet();
    return maps ? maps->GetMapResName(mapId, 1, movieId) : nullptr;
}

void SMovieWorld::ReloadMovieMap(int32_t mapId, const char* res)
{
    if (SMapSet* maps = SGetMapSet())
        maps->ReloadMovie(mapId, res);
}

void SMovieWorld::UnloadMovieMap()
{
    if (SMapSet* maps = SGetMapSet())
        maps->UnloadMovie();
}

int32_t SMovieWorld::MapHasTemplate(int32_t mapId)
{
    STabConfigRow row;
    SGetMapTemplateRow(&row, mapId);
    return row.IsBound() ? 1 : 0;
}

int32_t SMovieWorld::IsClientMapTheMovieMap()
{
    SMapSet* maps = SGetMapSet();
    const SLMap* client = maps ? maps->GetClientMap() : nullptr;
    const SLMap* movie = maps ? maps->GetMovieMap() : nullptr;
    return client && movie && std::strcmp(client->GetCurResName(), movie->GetCurResName()) == 0 ? 1
                                                                                                : 0;
}

void SMovieWorld::SpawnFarLocalNpcs(int32_t mapId, int64_t minDistance, std::set<int32_t>* spawns)
{
    const SNpc* own = SGetClientNpc();
    const SMapSpawnCfg* table = SGetMapSpawnCfg(mapId);
    SNpcSet* set = SGetNpcSet();
    if (!own || !table || !set)
        return;
    const SLogicVectorBase from = own->GetPosition();
    const int32_t rows = table->GetRowNum();
    for (int32_t row = 1; row <= rows; ++row)
    {
        if (table->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC ||
            table->GetIntAttr(row, COL_MOVIE_STAY) == 0)
            continue;
        const SLogicVectorBase pos = SpawnPos(*table, row);
        if (!IsPlanarFar(from, pos.x, pos.y, minDistance))
            continue;
        // The world spawned this row's NPC already.
        if (set->FindNpcBySpawnIndex(row - 1))
            continue;
        SpawnLocalNpc(table->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), pos,
                      table->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true, spawns);
    }
}

void SMovieWorld::SpawnAllLocalNpcs(int32_t mapId, int32_t reviveTemplate,
                                    std::set<int32_t>* spawns)
{
    if (const SMapSpawnCfg* table = SGetMapSpawnCfg(mapId))
    {
        const int32_t rows = table->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            if (table->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC)
                continue;
            SpawnLocalNpc(table->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), SpawnPos(*table, row),
                          table->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true, spawns);
        }
    }
    // The revive points get a marker NPC each; the client has no movie editor to tell of them.
    if (const SMapReviveCfg* revives = SGetMapReviveCfg(mapId))
    {
        const int32_t rows = revives->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            SLogicVectorBase pos{-1, -1, -1};
            revives->GetPos(row, &pos);
            SpawnLocalNpc(reviveTemplate, pos, 0, false, spawns);
        }
    }
}

void SMovieWorld::ReleaseLocalSpawns(const std::set<int32_t>& spawns, bool handOver)
{
    SLMap* clientMap = CurClientMap();
    SNpcSet* set = SGetNpcSet();
    for (const int32_t index : spawns)
    {
        SNpc* npc = LiveNpc(index);
        if (!npc)
            continue;
        if (SLMap* map = npc->GetMap())
            map->RmvNpc(index);
        if (handOver && clientMap && set &&
            (npc->GetTemplateFlags() & TEMPLATE_FLAG_KEEP_IN_WORLD) &&
            set->AddScriptNpc(index, clientMap->GetIndex(), npc->GetPosition()))
            continue;
        npc->Release();
        SNpcSet::FreeNpc(0, index);
    }
}

SNpc* SMovieWorld::AllocMovieNpc(int32_t templateId)
{
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = index >= 0 ? SNpcPool::Get().GetNpc(index) : nullptr;
    if (!npc)
        return nullptr;
    if (!npc->InitWithParams(index, serial, templateId, 1, -1, 1, 1))
    {
        // A template without a row: the record never entered the world.
        npc->ReleaseUnshown();
        SNpcSet::FreeNpc(0, index);
        return nullptr;
    }
    npc->SetKind(MOVIE_NPC_KIND);
    SNpcRepresent& represent = npc->GetRepresent();
    represent.SetFlag10(1);
    represent.SetShowMode(MOVIE_SHOW_MODE);
    represent.EnableFade(0);
    return npc;
}

int32_t SMovieWorld::TakeEntityNpc(const char* name, int32_t kind, int32_t templateId)
{
    if (kind != SMovieEntityRole::RUNTIME_NORMAL)
        return TakeReferenceNpc(kind, templateId);
    if (templateId <= 0)
        return -1;
    if (IsLocalMovie())
    {
        SNpcSet* set = SGetNpcSet();
        if (SNpc* named = set ? set->FindNonPlayerByName(name) : nullptr)
        {
            named->SetHideAction(SMovieEntityRole::HOLD_BORROWED);
            return named->GetPoolIndex();
        }
    }
    return CreateMovieNpc(templateId);
}

int32_t SMovieWorld::TakeReferenceNpc(int32_t kind, int32_t templateId)
{
    if (kind < SMovieEntityRole::RUNTIME_PLAYER || kind >= SMovieEntityRole::RUNTIME_NUM)
        return -1;
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const bool copy = !IsLocalMovie() ||
                      (movies && (movies->GetCurPlayChoice() & SMovieSceneMgr::OPT_COPY_ACTORS));
    bool found = false;
    int32_t personTemplate = 0;
    SNpc* person = Person(kind, &found, &personTemplate);
    if (!found)
        return -1;
    if (!copy)
    {
        if (!person)
            return -1;
        person->SetHideAction(SMovieEntityRole::HOLD_BORROWED);
        return person->GetPoolIndex();
    }
    if (kind == SMovieEntityRole::RUNTIME_PLAYER && !person)
        personTemplate = templateId != 0 ? templateId : DEFAULT_PLAYER_TEMPLATE;
    return CopyPerson(person, personTemplate);
}

void SMovieWorld::GiveBackEntityNpc(int32_t index, int32_t savedActSpeed)
{
    SNpc* npc = GetLiveNpc(index);
    if (!npc)
        return;
    if (npc->IsHideAction() == SMovieEntityRole::HOLD_CREATED)
    {
        SLMap* clientMap = CurClientMap();
        SNpcSet* set = SGetNpcSet();
        if ((npc->GetTemplateFlags() & TEMPLATE_FLAG_KEEP_IN_WORLD) && clientMap && set)
        {
            const SLogicVectorBase pos = npc->GetPosition();
            if (SLMap* map = npc->GetMap())
                map->RmvNpc(index);
            npc->SetHideAction(SMovieEntityRole::HOLD_NONE);
            if (set->AddScriptNpc(index, clientMap->GetIndex(), pos))
                return;
        }
        ReleaseCreated(npc);
        return;
    }
    if (npc->IsHideAction() != SMovieEntityRole::HOLD_BORROWED)
        return;
    // A person of the world lent to the movie: shown again as it was.
    npc->SetHideAction(SMovieEntityRole::HOLD_NONE);
    SGetNpcRepresentServices().SetVisible(index, MOVIE_VOTE, 1, MOVIE_FADE_MS);
    npc->PosReact();
    npc->SetSyncState(STATE_ACT_SPEED, static_cast<uint32_t>(savedActSpeed));
}

int32_t SMovieWorld::GetPersonFigure(int32_t kind, int32_t part)
{
    bool found = false;
    int32_t templateId = 0;
    const SNpc* person = Person(kind, &found, &templateId);
    return person ? static_cast<int32_t>(person->GetFigure(part)) : -1;
}

int32_t SMovieWorld::GetNpcActSpeed(const SNpc& npc)
{
    return static_cast<int32_t>(npc.GetSyncState(STATE_ACT_SPEED));
}

void SMovieWorld::SetNpcMovieVisible(int32_t index, int32_t visible, int32_t fadeMs)
{
    SGetNpcRepresentServices().SetVisible(index, MOVIE_VOTE, visible, fadeMs);
}

int32_t SMovieWorld::IsNpcVisible(int32_t index)
{
    return SGetNpcRepresentServices().IsVisible(index) ? 1 : 0;
}

SNpc* SMovieWorld::GetLiveNpc(int32_t index)
{
    return index < 0 ? nullptr : LiveNpc(index);
}

SNpc* SMovieWorld::FindLiveNpc(int32_t index, uint32_t serial)
{
    SNpc* npc = LiveNpc(index);
    return npc && npc->GetSerial() == serial ? npc : nullptr;
}

int32_t SMovieWorld::IsOwnNpcIndex(int32_t index)
{
    const SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->IsValid() && npc == SGetClientNpc() ? 1 : 0;
}

SMovieNpcPlace SMovieWorld::GetNpcPlace(const SNpc& npc)
{
    SMovieNpcPlace place;
    place.pos = npc.GetPosition();
    place.dir = npc.GetDirection();
    place.serial = npc.GetSerial();
    place.poolIndex = npc.GetPoolIndex();
    return place;
}

uint32_t SMovieWorld::GetNpcSerial(const SNpc& npc)
{
    return npc.GetSerial();
}

int32_t SMovieWorld::GetNpcActiveUnit(const SNpc& npc)
{
    return npc.GetRepresent().GetActiveUnit();
}

uint32_t SMovieWorld::GetNpcMainUnitId(const SNpc& npc)
{
    return npc.GetRepresent().GetMainUnitId();
}

int32_t SMovieWorld::GetOwnNpcUnitId()
{
    const SNpc* own = SGetClientNpc();
    if (!own || !own->IsValid())
        return -1;
    return static_cast<int32_t>(
        SGetRepresentUnitServices().GetRepresentID(own->GetRepresent().GetActiveUnit()));
}

void SMovieWorld::TickNpc(SNpc& npc)
{
    if (!npc.IsDead())
        npc.TimeTrigger20FPS();
}

void SMovieWorld::TickNpcFrames(SNpc& npc, int32_t frames)
{
    npc.TickFrames(frames);
}

int32_t SMovieWorld::IsNpcDead(const SNpc& npc)
{
    return npc.IsDead() ? 1 : 0;
}

void SMovieWorld::NpcTurn(SNpc& npc, int32_t direction, int32_t mode, int32_t now, int32_t keep,
                          int32_t c)
{
    npc.Turn(direction, mode, now, keep, c);
}

void SMovieWorld::NpcMoveToPos(SNpc& npc, const SLogicVectorBase& pos, int32_t a, int32_t b)
{
    npc.MoveToPos(pos, a, b);
}

void SMovieWorld::NpcClientRunTo(SNpc& npc, int32_t x, int32_t y, int32_t z, int32_t w,
                                 int32_t walk, int32_t speed, int32_t keep, int32_t ms)
{
    npc.ClientRunTo(x, y, z, w, walk, speed, keep, ms);
}

void SMovieWorld::PlaceNpcOnMovieMap(SNpc& npc, const SLogicVectorBase& pos, int32_t local)
{
    if (npc.GetMap())
    {
        npc.MoveToPos(pos, 1, 1);
        return;
    }
    SMapSet* maps = SGetMapSet();
    SLMap* map = nullptr;
    if (maps)
        map = local ? maps->GetClientMap() : maps->GetMovieMap();
    if (map)
        map->AddNpc(npc.GetPoolIndex(), pos);
}

void SMovieWorld::RestoreEntityNpcDefault(SNpc& npc, int32_t type, int32_t runtimeKind,
                                          int32_t savedActSpeed)
{
    switch (type)
    {
    case SMovieEntityRole::SCRIPT_ACTION:
    {
        SNpcRepresent& represent = npc.GetRepresent();
        represent.SetUnitParam(0, 0);
        represent.SetUnitParam(1, 0);
        npc.ForceStand();
        represent.ExportSetAction(0, 1, -1, 2, 0, 0, 1);
        break;
    }
    case SMovieEntityRole::SCRIPT_ACTRATE:
        npc.SetSyncState(STATE_ACT_SPEED, static_cast<uint32_t>(savedActSpeed));
        break;
    case SMovieEntityRole::SCRIPT_SCALE:
        npc.ClientChgScale(UNIT_SCALE);
        break;
    case SMovieEntityRole::SCRIPT_SOUND_SCALE:
        npc.ResetSoundScale(UNIT_SCALE);
        break;
    case SMovieEntityRole::SCRIPT_SOUND_ALPHA:
        npc.ResetAlpha(FULL_ALPHA);
        break;
    case SMovieEntityRole::SCRIPT_ENV:
        npc.GetAction().GetMotion().Reset();
        break;
    default:
    {
        const int32_t part = type - SMovieEntityRole::SCRIPT_FIGURE_BEGIN;
        if (runtimeKind == SMovieEntityRole::RUNTIME_NORMAL)
            npc.ResetFigure(part);
        else if (const int32_t figure = GetPersonFigure(runtimeKind, part); figure >= 0)
            npc.ClientChgFigure(part, figure);
        break;
    }
    }
}

void SMovieWorld::ResetEntityBodyEffects(SNpc& npc, int32_t index, int32_t copyOwn)
{
    npc.GetRepresent().RemoveAllBodyEF();
    if (!copyOwn)
        return;
    const SNpc* own = SGetClientNpc();
    if (!own)
        return;
    INpcRepresentServices& represent = SGetNpcRepresentServices();
    for (int32_t group = 0; group < SNpcRepresent::BODY_EF_POSITIONS; ++group)
        for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
            if (const int32_t effect = represent.GetBodyEF(own->GetPoolIndex(), group, slot))
                represent.AddBodyEF(index, effect, 1, 1);
}

void SMovieWorld::HideNpcMsg(SNpc& npc)
{
    npc.HideNpcMsg();
}

int32_t SMovieWorld::DetachNpcFromMap(SNpc& npc)
{
    SLMap* map = npc.GetMap();
    if (!map)
        return 0;
    map->RmvNpc(npc.GetPoolIndex());
    return 1;
}

int32_t SMovieWorld::ChgNpcLike(SNpc& npc, const SNpc& model, int32_t parts)
{
    if (!model.IsValid())
        return 0;
    npc.ChgRes(model.GetResId());
    for (int32_t part = 0; part < parts; ++part)
        npc.ChgFigure(part, static_cast<int32_t>(model.GetFigure(part)));
    return 1;
}

void SMovieWorld::ChgNpcRes(SNpc& npc, int32_t res)
{
    npc.ChgRes(res);
}

void SMovieWorld::ChgNpcFigure(SNpc& npc, int32_t part, int32_t res)
{
    npc.ChgFigure(part, res);
}

void SMovieWorld::SetAllNpcsVisible(int32_t visible)
{
    if (SNpcSet* set = SGetNpcSet())
        set->SetAllVisible(visible, 1);
}

void SMovieWorld::SetCombatUnitsVisible(int32_t visible)
{
    if (SCombatMgr* combat = CombatOf(CurClientMap()))
        combat->SetAllUnitsVisible(visible);
}

int32_t SMovieWorld::HasClientCombat()
{
    return CombatOf(CurClientMap()) ? 1 : 0;
}

void SMovieWorld::RestoreCombat()
{
    if (SCombatMgr* combat = CombatOf(CurClientMap()))
    {
        combat->SetAllUnitsVisible(1);
        combat->EnableMusic(1);
    }
}

void SMovieWorld::FadeOutOwnNpc()
{
    if (SNpc* own = SGetClientNpc())
        own->GetRepresent().SetVisible(MOVIE_VOTE, 0, 1, MOVIE_FADE_MS);
}

int32_t SMovieWorld::GetOwnNpcProfession()
{
    const SNpc* own = SGetClientNpc();
    int32_t profession = own ? own->GetProfession() : -1;
    // The role selected at login stands in for a player without a body (the login scene's
    // movies play before any role enters the world).
    if (profession == -1)
        if (const SClientLoginMgr* login = SGetLoginMgr())
            profession = login->GetCurSelIdx();
    return profession;
}

int32_t SMovieWorld::GetOwnPlayerProfession()
{
    if (const SPlayer* player = SGetClientPlayer())
        return player->GetProf();
    // The role selected at login stands in for a player who is not in the world.
    const SClientLoginMgr* login = SGetLoginMgr();
    return login ? login->GetCurSelIdx() : -1;
}

void SMovieWorld::NpcSpeak(int32_t templateId, int32_t action)
{
    SNpc* speaker = nullptr;
    if (templateId < 1)
        speaker = SGetClientNpc();
    else if (SNpcSet* set = SGetNpcSet())
        speaker = set->FindNpcByTemplateID(templateId);
    if (speaker && action >= 0)
        speaker->StartSpecial(action, 0, 1, 1, 1, 0, -1, 1, 1);
}

int32_t SMovieWorld::DressDialogModel()
{
    const SNpc* own = SGetClientNpc();
    SNpcSet* set = SGetNpcSet();
    if (!own || !set)
        return -1;
    const int32_t profession = own->GetProfession();
    set->UnitModel(DIALOG_MODEL_SLOT);
    set->InitModel(DIALOG_MODEL_SLOT, profession * 2 + SProfToSex(profession) + 1);
    SNpc* model = set->GetModelNpc(DIALOG_MODEL_SLOT);
    if (!model)
        return -1;
    for (int32_t part = 0; part < FIGURE_PARTS; ++part)
        model->ChgFigure(part, static_cast<int32_t>(own->GetFigure(part)));
    return static_cast<int32_t>(model->GetRepresent().GetMainUnitId());
}

void SMovieWorld::ShowHidePlayerUnRlNpc(int32_t flag)
{
    if (SLMap* map = CurClientMap())
        map->ShowHidePlayerUnRlNpc(flag);
}

void SMovieWorld::SwitchPlayerScene(const char* res, int32_t keepPreload)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        control->BeginSwitchScene(res, nullptr, keepPreload ? 0 : 1, 0);
        control->WaitLoadDone(1, 0);
        control->ReqSwitchScene(res, 0, 1, 0, "");
    }
}

int32_t SMovieWorld::SwitchBackToClientMap(int32_t same, int32_t keepCameraSet, int32_t combat)
{
    SLMap* client = CurClientMap();
    if (!client)
        return 0;
    const std::string res = client->GetCurResName();
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!control)
        return 0;
    if (!same)
    {
        control->BeginSwitchScene(res.c_str(), nullptr, 0, 0);
        control->WaitLoadDone(1, 0);
    }
    control->ReqDlySwitchScene(res.c_str(), 1, 1, keepCameraSet ? 1 : 0, "", 0, 0, "", 1);
    if (combat)
        control->PushDlySwitchScript("if CurMap then CurMap:GetCombatMgr():EnableMusic(1) end;");
    return 1;
}

void SMovieWorld::FlushDlySwitchScene()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->FlushDlySwitchScene();
}

void SMovieWorld::Wait(int32_t ms)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->Wait(ms);
}

void SMovieWorld::OnUnctrl()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnUnctrl();
}

void SMovieWorld::OnNoInterruptEnter()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnNoInterruptEnter();
}

void SMovieWorld::OnNoInterruptLeave()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnNoInterruptLeave();
}

void SMovieWorld::BeginMovieEffects()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        control->BeginEF(1);
        control->BeginEF(256);
    }
}

void SMovieWorld::RestoreCamera(int32_t keepCameraSet)
{
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!control)
        return;
    if (keepCameraSet)
        control->UseCurSetCamera();
    else
        control->ChkCamera(0, -1);
}

void SMovieWorld::CombatCameraBack()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->DoUseCamera(control->GetCurUseLine(), 0, 2000);
}

void SMovieWorld::SetOnlyDynamicObjRender(int32_t on, uint32_t mask)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->SetOnlyDynamicObjRender(on, mask);
}

void SMovieWorld::PushDlySwitchScript(const char* text)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->PushDlySwitchScript(text);
}

void SMovieWorld::SwitchMapMusic(const char* name, int32_t a, int32_t b)
{
    SGetPlayerCtrServices().SwitchMapMusic(name ? name : "", a, b);
}

void SMovieWorld::RequestServerStop()
{
    if (SPlayer* player = SGetClientPlayer())
        player->GetMovieState().ReqStopOnce();
}

void SMovieWorld::ChkShowAccount(int32_t value)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    int32_t answer = 0;
    {
        SScriptCallHelper call(env, SScriptPath("UIHelper", "WhetherFirstPlays"), 0);
        if (!call.IsPrepared() || !call.Call() || !call.GetResult(answer))
            return;
    }
    if (answer != value)
        return;
    if (SClientLoginMgr* login = SGetLoginMgr())
        login->ShowLoginAccount();
}
