// The entity role's operations (client/logic/movie) that reach the NPCs, the maps and the team:
// taking, driving and giving back the role's NPC. They are defined here, in the layer of the
// modules they call, as the layer order requires; the role's NPC, its place and its ticks are
// reached through IMovieWorld in movie.

#include "client/logic/movie/SMovieEntityRole.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcRepresentServices.h"
#include "client/logic/world/SClientTeamMgr.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// Template flag of an NPC that stays in the world as a script NPC after the movie.
constexpr int32_t TEMPLATE_FLAG_KEEP_IN_WORLD = 0x10000;
// The visibility vote of movies and its fade.
constexpr int32_t MOVIE_VOTE = 1;
constexpr int32_t MOVIE_FADE_MS = 1250;
// The synchronised state of the action speed percent.
constexpr int32_t STATE_ACT_SPEED = 2;
// A copy of the own player without a body wears this template unless the role names one.
constexpr int32_t DEFAULT_PLAYER_TEMPLATE = 2;
// The turn that ends a walk, and the extra time of a normal move.
constexpr int32_t WALK_END_TURN_MS = 200;
constexpr uint32_t MOVE_EXTRA_MS = 50;
// The second normal transition value the authoring tool writes.
constexpr int32_t TRANS_NORMAL_ALT = 6;
// RestoreDefault passes this to both the body scale and the sound scale; FULL_ALPHA below is its
// counterpart for the alpha.
constexpr int32_t UNIT_SCALE = 1000;
constexpr int32_t FULL_ALPHA = 100;
// RuntoOrgPos looks up the role of this name and runs to the place of its first key frame.
constexpr const char* DEFENDER_ROLE = "Defender_0";
constexpr const char* CUR_ROLE = "CurMovieRole";
constexpr const char* CUR_ENTITY = "CurEntityRole";

// Turns a pool index into an NPC that may be used now. A negative index, an empty slot and an NPC
// that is no longer valid give null, so callers can pass -1 for "none" without testing it first.
SNpc* LiveNpc(int32_t index)
{
    if (index < 0)
        return nullptr;
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->IsValid() ? npc : nullptr;
}

// Without a movie manager this is false, and TakeReference then makes copies instead of borrowing
// persons of the world.
bool IsLocalMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies && movies->IsCurLocal();
}

bool IsPlayingMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies && movies->IsPlaying();
}

// The person of team member `kind` (1 to 4): 1 with its template and NPC index (-1 without a
// body), 0 when the team has no such member.
int32_t TeamMember(int32_t kind, int32_t* templateId, int32_t* npcIndex)
{
    // The outputs get their "nobody" values before the team is asked, so they are defined even
    // without a team manager. Kinds count from 1 and members from 0: kind 1 asks for member 0,
    // kind 4 for member 3.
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
        // The own player counts as found even without an NPC: template 0 and a null result then
        // let TakeReference choose a template for a copy. A team member, by contrast, is found
        // only if the team reports it.
        SNpc* own = SGetClientNpc();
        *found = true;
        *templateId = own ? own->GetTemplateId() : 0;
        return own && own->IsValid() ? own : nullptr;
    }
    int32_t npcIndex = -1;
    *found = TeamMember(kind, templateId, &npcIndex) != 0;
    SNpc* npc = *found ? LiveNpc(npcIndex) : nullptr;
    // A live body's template takes precedence over the one the team reported; without a body the
    // team's value stays.
    if (npc)
        *templateId = npc->GetTemplateId();
    return npc;
}

// Runs `texts` in order with the NPC as CurMovieRole and the role as CurEntityRole.
void RunAsEntity(SNpc* npc, SMovieEntityRole* role, const std::vector<std::string>& texts)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || texts.empty())
        return;
    // The mode is on only while the two globals are set, used and cleared. A way out added between
    // here and the closing call must switch it off again.
    env->SetGlobalModiMode(1);
    // SetGlobalByPath needs a value on the stack, so nil is pushed when there is no NPC or the
    // object cannot be pushed.
    if (!npc || !env->PushObject(SSCRIPTOBJARG(npc, "SNpc")))
        env->PushNil();
    env->SetGlobalByPath(CUR_ROLE);
    if (!env->PushObject(SSCRIPTOBJARG(role, "SMovieEntityRole")))
        env->PushNil();
    env->SetGlobalByPath(CUR_ENTITY);
    for (const std::string& text : texts)
        env->DoString(text.c_str());
    // Both globals go back to nil, so that a script run later does not find an NPC or a role that
    // may be gone by then.
    env->PushNil();
    env->SetGlobalByPath(CUR_ROLE);
    env->PushNil();
    env->SetGlobalByPath(CUR_ENTITY);
    env->SetGlobalModiMode(0);
}

void Hide(int32_t index, int32_t fadeMs)
{
    // Withdraws only the movie's vote on visibility; the counterpart calls elsewhere pass 1 with
    // the same vote number.
    SGetNpcRepresentServices().SetVisible(index, MOVIE_VOTE, 0, fadeMs);
}
} // namespace

SMovieEntityRole::~SMovieEntityRole()
{
    // A role that holds no NPC passes through here harmlessly, because GiveBack ignores an index
    // without a live NPC.
    GiveBack(m_npcIndex, m_savedActSpeed);
    m_npcIndex = -1;
}

void SMovieEntityRole::RuntoOrgPos(int32_t value)
{
    SNpc* npc = GetNpc();
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (!npc || GetKeyFrames().empty() || !movies)
        return;
    const SMovieRole* defender = movies->FindRole(DEFENDER_ROLE);
    if (!defender || defender->GetKeyFrames().empty())
        return;
    // The key frames are ordered by frame, so begin() is the defender's earliest key. The
    // emptiness test above has to come before this access.
    const SLogicMovieKeyFrameData& first = defender->GetKeyFrames().begin()->second;
    npc->ClientRunTo(first.PosX, first.PosY, first.PosZ, 0, 0, value, 0, -1);
}

// Allocates an NPC for the movie and returns its pool index, or -1. Both the template row and the
// figure row it refers to are checked before the allocation, so a failed check leaves nothing to
// release.
int32_t SMovieEntityRole::CreateMovieNpc(int32_t templateId)
{
    SNpcTemplateRow templateRow;
    templateRow.Fetch(templateId);
    if (!templateRow.IsValid())
        return -1;
    SNpcFigureRow figureRow;
    figureRow.Fetch(templateRow.GetInt(SNpcTemplateCol::NPCTA_RES));
    if (!figureRow.IsValid())
        return -1;
    SNpc* npc = SGetMovieWorld().AllocMovieNpc(templateId);
    if (!npc)
        return -1;
    const int32_t index = npc->GetPoolIndex();
    SGetNpcRepresentServices().ResetPickFlag(index, 0);
    npc->ResetAllFigures();
    // This mark makes the role the owner: GiveBack releases an NPC held as created, or hands it to
    // the world, while a borrowed one is only restored.
    npc->SetHideAction(HOLD_CREATED);
    return index;
}

// Makes a movie NPC and dresses it with the person's figure parts and body effects. With a null
// person the result is the bare NPC of the template, and with a failed creation it is -1.
int32_t SMovieEntityRole::CopyPerson(const SNpc* person, int32_t templateId)
{
    const int32_t index = CreateMovieNpc(templateId);
    SNpc* copy = LiveNpc(index);
    if (!copy || !person)
        return index;
    for (int32_t part = 0; part < SEEK_FIGURE_PARTS; ++part)
        copy->ClientChgFigure(part, static_cast<int32_t>(person->GetFigure(part)));
    INpcRepresentServices& represent = SGetNpcRepresentServices();
    const int32_t from = person->GetPoolIndex();
    // Walks the whole grid of positions and slots; an effect of 0 marks an empty slot and is not
    // copied.
    for (int32_t group = 0; group < SNpcRepresent::BODY_EF_POSITIONS; ++group)
        for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
            if (const int32_t effect = represent.GetBodyEF(from, group, slot))
                represent.AddBodyEF(index, effect, 1, 1);
    represent.ResetPickFlag(index, 0);
    return index;
}

// Gets an NPC for the own player or a team member, either the person itself or a copy. A local
// movie borrows unless its play choice has OPT_COPY_ACTORS set; a movie that is not local copies.
int32_t SMovieEntityRole::TakeReference(int32_t kind, int32_t templateId)
{
    if (kind < RUNTIME_PLAYER || kind >= RUNTIME_NUM)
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
        // A person without a live body cannot be borrowed, whereas the copying path below can
        // still build one from the template.
        if (!person)
            return -1;
        person->SetHideAction(HOLD_BORROWED);
        return person->GetPoolIndex();
    }
    // Person() had no live body to take a template from. A role that names template 57 gets 57,
    // and one that names 0 gets DEFAULT_PLAYER_TEMPLATE, which is 2.
    if (kind == RUNTIME_PLAYER && !person)
        personTemplate = templateId != 0 ? templateId : DEFAULT_PLAYER_TEMPLATE;
    return CopyPerson(person, personTemplate);
}

// Chooses the source of the role's NPC. Reference kinds go to TakeReference, where a template of 0
// is allowed; a normal role needs a positive template, even if it ends up borrowing.
int32_t SMovieEntityRole::TakeNpc(int32_t kind, int32_t templateId) const
{
    if (kind != RUNTIME_NORMAL)
        return TakeReference(kind, templateId);
    if (templateId <= 0)
        return -1;
    if (IsLocalMovie())
    {
        // In a local movie a non-player NPC found under the role's name is borrowed in place of a
        // new one. Its template is not compared with the one asked for.
        SNpcSet* set = SGetNpcSet();
        if (SNpc* named = set ? set->FindNonPlayerByName(GetName().c_str()) : nullptr)
        {
            named->SetHideAction(HOLD_BORROWED);
            return named->GetPoolIndex();
        }
    }
    return CreateMovieNpc(templateId);
}

void SMovieEntityRole::ReleaseCreated(SNpc* npc)
{
    // The index is kept first, since it is still needed after Release() to free the pool slot. The
    // NPC leaves its map before it is released, so the map does not keep the index of a freed
    // slot.
    const int32_t index = npc->GetPoolIndex();
    if (SLMap* map = npc->GetMap())
        map->RmvNpc(index);
    npc->Release();
    SNpcSet::FreeNpc(0, index);
}

// Ends the role's hold on an NPC according to its hide action. A created one joins the world or is
// released, a borrowed one is restored, and one with neither mark is left alone, so a second call
// for the same borrowed NPC does nothing.
void SMovieEntityRole::GiveBack(int32_t index, int32_t savedActSpeed)
{
    SNpc* npc = LiveNpc(index);
    if (!npc)
        return;
    if (npc->IsHideAction() == HOLD_CREATED)
    {
        SMapSet* maps = SGetMapSet();
        SLMap* clientMap = maps ? maps->GetClientMap() : nullptr;
        SNpcSet* set = SGetNpcSet();
        if ((npc->GetTemplateFlags() & TEMPLATE_FLAG_KEEP_IN_WORLD) && clientMap && set)
        {
            // The position is copied before the NPC leaves its map, because AddScriptNpc places it
            // on the client map at the same spot.
            const SLogicVectorBase pos = npc->GetPosition();
            if (SLMap* map = npc->GetMap())
                map->RmvNpc(index);
            npc->SetHideAction(HOLD_NONE);
            // If the world does not accept the NPC, control falls through to ReleaseCreated, so
            // the NPC is not left without an owner.
            if (set->AddScriptNpc(index, clientMap->GetIndex(), pos))
                return;
        }
        ReleaseCreated(npc);
        return;
    }
    if (npc->IsHideAction() != HOLD_BORROWED)
        return;
    // A person of the world lent to the movie: shown again as it was.
    npc->SetHideAction(HOLD_NONE);
    SGetNpcRepresentServices().SetVisible(index, MOVIE_VOTE, 1, MOVIE_FADE_MS);
    npc->PosReact();
    npc->SetSyncState(STATE_ACT_SPEED, static_cast<uint32_t>(savedActSpeed));
}

// Makes sure the role has an NPC, taking one by kind and template if it has none. A flag of 0 also
// hides it; a nonzero flag does not show it, which is left to ApplyKeyFrame and ForceVisible.
void SMovieEntityRole::Valid(int32_t flag)
{
    if (!GetNpc())
    {
        m_npcIndex = TakeNpc(m_runtimeKind, m_templateId);
        if (SNpc* npc = GetNpc())
        {
            // Read before a track can change the speed: GiveBack and RestoreDefault return the NPC
            // to this value.
            m_savedActSpeed = static_cast<int32_t>(npc->GetSyncState(STATE_ACT_SPEED));
            // A newly taken NPC starts hidden, so it does not show at its old place before a key
            // frame has positioned it.
            Hide(m_npcIndex, MOVIE_FADE_MS);
        }
        else
        {
            m_npcIndex = -1;
        }
    }
    if (!flag && GetNpc())
        Hide(m_npcIndex, MOVIE_FADE_MS);
}

// Replaces the role's NPC with one already taken. If the index has no live NPC the result is 0 and
// the role keeps its present NPC and template.
int32_t SMovieEntityRole::AdoptNpc(int32_t index, int32_t templateId)
{
    SNpc* npc = LiveNpc(index);
    if (!npc)
        return 0;
    // Taking a borrowed person again can return the index already held. Giving that back would
    // clear its hold, and reading its speed again could save a value set by a track as the
    // original.
    if (index != m_npcIndex)
    {
        // The old NPC must be given back before the next line overwrites the speed that belongs to
        // it.
        GiveBack(m_npcIndex, m_savedActSpeed);
        m_savedActSpeed = static_cast<int32_t>(npc->GetSyncState(STATE_ACT_SPEED));
    }
    m_npcIndex = index;
    m_templateId = templateId;
    // The new NPC has had none of the role's tracks applied, so the role seeks to its current
    // frame again.
    SeekFrame(GetCurFrame());
    return 1;
}

// Changes the role's NPC by attribute name and returns 1 only if a new NPC was adopted. Null
// arguments, unknown names and an unchanged template give 0.
int32_t SMovieEntityRole::ChgAttr(const char* name, const char* value)
{
    if (!name || !value)
        return 0;
    const std::string attr = name;
    const int32_t number = ParseWalkParam(value);
    if (attr == "NpcId")
    {
        if (number == m_templateId)
            return 0;
        const int32_t index = m_runtimeKind == RUNTIME_NORMAL
                                  ? TakeNpc(RUNTIME_NORMAL, number)
                                  : TakeReference(m_runtimeKind, number);
        return AdoptNpc(index, number);
    }
    if (attr == "NpcType")
        return AdoptNpc(TakeReference(number, m_templateId), m_templateId);
    return 0;
}

void SMovieEntityRole::ForceVisible(int32_t flag, int32_t fade)
{
    // Stored even when there is no NPC, because ApplyKeyFrame reads it when it decides the
    // visibility at a key.
    m_forceVisible = flag;
    if (!GetNpc())
        return;
    const int32_t ms = fade ? MOVIE_FADE_MS : 0;
    if (!flag)
        Hide(m_npcIndex, ms);
    else if (IsCurKeyFrameVisible())
        SGetNpcRepresentServices().SetVisible(m_npcIndex, MOVIE_VOTE, 1, ms);
}

void SMovieEntityRole::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    SMovieRole::InitKeyFrameData(data);
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    // A current key supplies place and rotation, leaving Visible as the base class set it. Only
    // without such a key are all of them read from the displayed unit.
    if (const SLogicMovieKeyFrameData* key = FindCurKeyFrame())
    {
        data->PosX = key->PosX;
        data->PosY = key->PosY;
        data->PosZ = key->PosZ;
        data->Rol = key->Rol;
        data->Pitch = key->Pitch;
        data->Yaw = key->Yaw;
        return;
    }
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t unit = npc->GetRepresent().GetActiveUnit();
    units.GetPosition(unit, &data->PosX, &data->PosY, &data->PosZ);
    units.GetRotation(unit, &data->Yaw, &data->Pitch, &data->Rol);
    data->Visible = SGetNpcRepresentServices().IsVisible(m_npcIndex) ? 1 : 0;
}

// Brings the NPC to the state of one key: it completes the arrival, starts the movement to the
// next key, runs the texts of this frame, then starts the turn and sets visibility. Without a next
// key no movement or turn is started.
void SMovieEntityRole::ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                                     const SLogicMovieKeyFrameData* next, uint32_t distance,
                                     int32_t prevTrans)
{
    if (!GetNpc())
        return;
    Valid(1);
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    const int32_t unit = npc->GetRepresent().GetActiveUnit();
    if (unit < 0 || npc->IsDead())
        return;
    ArriveAt(npc, unit, data, prevTrans);
    if (next)
        StartTransition(npc, unit, data, *next, distance);
    RunTracksAt(npc, frame);
    // The texts may have released the NPC or changed its unit.
    npc = GetNpc();
    if (!npc)
        return;
    if (next && data.TransType == TRANS_NORMAL &&
        (next->Yaw != data.Yaw || next->Pitch != data.Pitch || next->Rol != data.Rol))
    {
        const int32_t ms = static_cast<int32_t>(FramesToMs(distance) + MOVE_EXTRA_MS);
        npc->Turn(next->Yaw, 0, 1, 1, 0);
        // The active unit is asked for again instead of reusing `unit`, since a text run just
        // before may have replaced it.
        SGetRepresentUnitServices().ChgRotation(npc->GetRepresent().GetActiveUnit(), next->Yaw,
                                                next->Pitch, next->Rol, ms);
    }
    // Both must agree for the NPC to show: a visible key with m_forceVisible at 0 still hides it,
    // and so does an invisible key with the flag set.
    const int32_t show = m_forceVisible ? static_cast<int32_t>(data.Visible) : 0;
    SGetNpcRepresentServices().SetVisible(m_npcIndex, MOVIE_VOTE, show ? 1 : 0, MOVIE_FADE_MS);
}

// Settles the NPC on a key according to the transition that led there. A walk needs only its final
// turn, TRANS_NULL needs a jump to the place, and after other transitions nothing is done here.
void SMovieEntityRole::ArriveAt(SNpc* npc, int32_t unit, const SLogicMovieKeyFrameData& data,
                                int32_t prevTrans) const
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    if (prevTrans == TRANS_WALK)
    {
        npc->Turn(data.Yaw, 0, 1, 1, 0);
        units.ChgRotation(unit, data.Yaw, data.Pitch, data.Rol, WALK_END_TURN_MS);
        return;
    }
    if (prevTrans != TRANS_NULL)
        return;
    const SLogicVectorBase pos{data.PosX, data.PosY, data.PosZ};
    if (!npc->GetMap())
    {
        SMapSet* maps = SGetMapSet();
        SLMap* map = nullptr;
        // An NPC that is on no map yet has to be added to one before it can be placed: the client
        // map for a local movie, the movie map otherwise. One already on a map is moved there.
        if (maps)
            map = IsLocalMovie() ? maps->GetClientMap() : maps->GetMovieMap();
        if (map)
            map->AddNpc(npc->GetPoolIndex(), pos);
    }
    else
    {
        npc->MoveToPos(pos, 1, 1);
    }
    npc->Turn(data.Yaw, 1, 1, 1, 0);
    units.SetRotation(unit, data.Yaw, data.Pitch, data.Rol);
}

void SMovieEntityRole::StartTransition(SNpc* npc, int32_t unit, const SLogicMovieKeyFrameData& data,
                                       const SLogicMovieKeyFrameData& next, uint32_t distance) const
{
    // Distances between keys are counted in frames. The normal and curve moves take milliseconds,
    // while the walk below is given the frame count itself.
    const uint32_t ms = FramesToMs(distance);
    switch (data.TransType)
    {
    case TRANS_NORMAL:
    case TRANS_NORMAL_ALT:
        // Two keys at the same place start no move. Otherwise the unit gets slightly more than the
        // interval: 1000 ms between the keys gives a move of 1050 ms.
        if (next.PosX != data.PosX || next.PosY != data.PosY || next.PosZ != data.PosZ)
        {
            npc->MoveToPos(SLogicVectorBase{next.PosX, next.PosY, next.PosZ}, 0, 1);
            SGetRepresentUnitServices().ChgPosition(unit, next.PosX, next.PosY, next.PosZ,
                                                    static_cast<int32_t>(ms + MOVE_EXTRA_MS));
        }
        break;
    case TRANS_WALK:
        npc->ClientRunTo(next.PosX, next.PosY, next.PosZ, static_cast<int32_t>(distance),
                         ParseWalkParam(data.ExtParam1), ParseWalkParam(data.ExtParam2), 1, -1);
        break;
    case TRANS_CURVE:
        SGetRepresentUnitServices().CurveMove(unit, data.ExtParam1.c_str(),
                                              static_cast<int32_t>(ms));
        break;
    default:
        break;
    }
}

void SMovieEntityRole::RunTracksAt(SNpc* npc, uint32_t frame)
{
    // The texts are copied before the first one runs, so a text that changes the tracks cannot
    // disturb the search. They run in the order of their track types.
    std::vector<std::string> texts;
    for (int32_t type = 0; type < SCRIPT_TYPE_NUM; ++type)
    {
        // Head info is run only while the movie plays and this is the role's current frame; a key
        // applied for another frame leaves it out.
        if (type == SCRIPT_HEADINFO &&
            !(IsPlayingMovie() && GetCurFrame() == static_cast<int32_t>(frame)))
            continue;
        const auto it = m_tracks[type].find(frame);
        if (it != m_tracks[type].end() && !it->second.empty())
            texts.push_back(it->second);
    }
    RunAsEntity(npc, this, texts);
}

// The person's present figure for a part, or -1 when it has no live body; RestoreDefault then
// leaves that part unchanged.
int32_t SMovieEntityRole::PersonFigure(int32_t part) const
{
    bool found = false;
    int32_t templateId = 0;
    const SNpc* person = Person(m_runtimeKind, &found, &templateId);
    return person ? static_cast<int32_t>(person->GetFigure(part)) : -1;
}

void SMovieEntityRole::RestoreDefault(SNpc* npc, int32_t type)
{
    switch (type)
    {
    case SCRIPT_ACTION:
    {
        SNpcRepresent& represent = npc->GetRepresent();
        represent.SetUnitParam(0, 0);
        represent.SetUnitParam(1, 0);
        npc->ForceStand();
        represent.ExportSetAction(0, 1, -1, 2, 0, 0, 1);
        break;
    }
    case SCRIPT_ACTRATE:
        npc->SetSyncState(STATE_ACT_SPEED, static_cast<uint32_t>(m_savedActSpeed));
        break;
    case SCRIPT_SCALE:
        npc->ClientChgScale(UNIT_SCALE);
        break;
    case SCRIPT_SOUND_SCALE:
        npc->ResetSoundScale(UNIT_SCALE);
        break;
    case SCRIPT_SOUND_ALPHA:
        npc->ResetAlpha(FULL_ALPHA);
        break;
    case SCRIPT_ENV:
        npc->GetAction().GetMotion().Reset();
        break;
    default:
    {
        // Types without a case of their own are taken as figure tracks, so callers must pass
        // SCRIPT_FIGURE_BEGIN plus a part number. A normal NPC returns to its own figure, a
        // reference role to the person's.
        const int32_t part = type - SCRIPT_FIGURE_BEGIN;
        if (m_runtimeKind == RUNTIME_NORMAL)
            npc->ResetFigure(part);
        else if (const int32_t figure = PersonFigure(part); figure >= 0)
            npc->ClientChgFigure(part, figure);
        break;
    }
    }
}

// Rebuilds the NPC's look and action for a jump to a frame. A track with an earlier text has that
// text run again, and one without goes back to its default, so nothing remains from the position
// before the jump.
void SMovieEntityRole::SeekLifeUpdate(uint32_t frame)
{
    Valid(1);
    SNpc* npc = GetNpc();
    if (!npc || npc->IsDead())
        return;
    const int32_t index = m_npcIndex;
    // An index alone is not enough: after a release the pool slot may hold another NPC. The serial
    // tells the two apart, and live() then gives null.
    const uint32_t serial = npc->GetSerial();
    // Each text may release the NPC: it is tested live again after every one.
    auto live = [&]() -> SNpc*
    {
        SNpc* now = LiveNpc(index);
        return now && now->GetSerial() == serial ? now : nullptr;
    };
    auto restore = [&](int32_t type)
    {
        SNpc* now = live();
        if (!now)
            return;
        const std::string text = LastTextBefore(type, frame);
        if (text.empty())
            RestoreDefault(now, type);
        else
            RunAsEntity(now, this, {text});
    };

    for (int32_t part = 0; part < SEEK_FIGURE_PARTS; ++part)
        restore(SCRIPT_FIGURE_BEGIN + part);
    if (!IsLocalMovie())
        if (SNpc* now = live())
        {
            // A movie that is not local starts from no body effects; for a player role the own
            // player's present effects are then put on again.
            now->GetRepresent().RemoveAllBodyEF();
            if (m_runtimeKind == RUNTIME_PLAYER)
                if (const SNpc* own = SGetClientNpc())
                {
                    INpcRepresentServices& represent = SGetNpcRepresentServices();
                    for (int32_t group = 0; group < SNpcRepresent::BODY_EF_POSITIONS; ++group)
                        for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
                            if (const int32_t effect =
                                    represent.GetBodyEF(own->GetPoolIndex(), group, slot))
                                represent.AddBodyEF(index, effect, 1, 1);
                }
        }

    // The walk that ended last before the frame: an action older than its end is over.
    int64_t walkEnd = -1;
    const SKeyFrames& keys = GetKeyFrames();
    // Starts at the first key not before the frame and steps back to the nearest walk; its end is
    // the following key. With a walk at 0 and further keys at 40 and 90, frame 60 gives walkEnd
    // 40. A walk on the last key has no end and leaves -1.
    for (auto it = keys.lower_bound(frame); it != keys.begin();)
    {
        --it;
        if (it->second.TransType != TRANS_WALK)
            continue;
        const auto after = std::next(it);
        if (after != keys.end())
            walkEnd = after->first;
        break;
    }
    uint32_t actionAt = 0;
    const std::string action = LastTextBefore(SCRIPT_ACTION, frame, &actionAt);
    if (SNpc* now = live())
    {
        // With walkEnd 40, an action from frame 30 is dropped and the NPC stands, while one from
        // frame 40 or 50 is run again. The comparison is signed so that -1 lies before frame 0.
        if (action.empty() || static_cast<int64_t>(actionAt) < walkEnd)
        {
            RestoreDefault(now, SCRIPT_ACTION);
        }
        else
        {
            RunAsEntity(now, this, {action});
            // Advances the action by the time already passed: started at 50 and sought at 60, it
            // is ticked 10 frames. The NPC is tested again because the action's text may have
            // released it.
            if (SNpc* after = live())
                after->TickFrames(static_cast<int32_t>(frame - actionAt));
        }
    }
    if (SNpc* now = live())
        now->HideNpcMsg();
    for (int32_t type :
         {SCRIPT_ACTRATE, SCRIPT_SCALE, SCRIPT_SOUND_SCALE, SCRIPT_SOUND_ALPHA, SCRIPT_ENV})
        restore(type);
}
