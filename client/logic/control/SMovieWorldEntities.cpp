// SMovieWorld: the NPCs that play the movie's entity roles: made for the movie, borrowed from the
// world or copied from a person of the team, given back afterwards, and restored when seeking.

#include "client/logic/control/SMovieWorld.h"

#include "client/logic/action/SNpcAction.h"
#include "client/logic/control/SMovieWorldShared.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SClientTeamMgr.h"
#include "client/logic/world/SLMap.h"

namespace
{
// The synchronised state of the action speed percent.
constexpr int32_t STATE_ACT_SPEED = 2;
// A copy of the own player without a body wears this template unless the role names one.
constexpr int32_t DEFAULT_PLAYER_TEMPLATE = 2;
// The values seeking restores without a text: the unit scale and the full alpha.
constexpr int32_t UNIT_SCALE = 1000;
constexpr int32_t FULL_ALPHA = 100;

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

// Every body effect `from`'s model wears is put on `to`'s model too.
void CopyBodyEffects(const SNpc& from, SNpc& to)
{
    const SNpcRepresent& source = from.GetRepresent();
    SNpcRepresent& target = to.GetRepresent();
    for (int32_t group = 0; group < SNpcRepresent::BODY_EF_POSITIONS; ++group)
        for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
            if (const int32_t effect = source.GetBodyEF(group, slot))
                target.AddBodyEF(effect, 1, 1);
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
    npc->GetRepresent().ResetPickFlag(0);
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
    CopyBodyEffects(*person, *copy);
    copy->GetRepresent().ResetPickFlag(0);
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
        SLMap* clientMap = SMovieWorldShared::CurClientMap();
        SNpcSet* set = SGetNpcSet();
        if ((npc->GetTemplateFlags() & SMovieWorldShared::TEMPLATE_FLAG_KEEP_IN_WORLD) &&
            clientMap && set)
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
    npc->GetRepresent().SetVisible(SMovieWorldShared::MOVIE_VOTE, 1, 0,
                                   SMovieWorldShared::MOVIE_FADE_MS);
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
    if (SNpc* npc = SNpcPool::Get().GetNpc(index))
        npc->GetRepresent().SetVisible(SMovieWorldShared::MOVIE_VOTE, visible, 0, fadeMs);
}

int32_t SMovieWorld::IsNpcVisible(int32_t index)
{
    const SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->GetRepresent().IsVisible() ? 1 : 0;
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

void SMovieWorld::ResetEntityBodyEffects(SNpc& npc, int32_t, int32_t copyOwn)
{
    npc.GetRepresent().RemoveAllBodyEF();
    if (!copyOwn)
        return;
    const SNpc* own = SGetClientNpc();
    if (!own)
        return;
    CopyBodyEffects(*own, npc);
}
