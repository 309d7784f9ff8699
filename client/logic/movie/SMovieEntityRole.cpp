/*
 * Binds a movie role to an NPC of the world and keeps only its index, looking the NPC up again for
 * each operation. Valid takes the NPC and AdoptNpc exchanges it; both record its act speed, which
 * GiveBack returns with the index. Visibility goes through the movie's own vote in the world, and
 * an operation that finds no live NPC skips the work on it or yields zeros.
 */
#include "client/logic/movie/SMovieEntityRole.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieSceneMgr.h"

namespace
{
// The fade of the movies' visibility vote.
constexpr int32_t MOVIE_FADE_MS = 1250;
constexpr const char* ENTITY_ROLE_TYPE = "SMovieEntityRole";
} // namespace

SMovieEntityRole::SMovieEntityRole(const char* name, int32_t runtimeKind, int32_t templateId)
    : SMovieRole(name, ROLE_NPC), m_runtimeKind(runtimeKind), m_templateId(templateId)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    // While preloads are kept, the NPC is taken at construction instead of at a later Valid.
    // Inside a constructor this call reaches this class's Valid, not an override in a derived
    // class.
    if (movies && movies->IsPreloadKeeping())
        Valid(1);
}

void SMovieEntityRole::ExcScript(int32_t type, const char* text)
{
    // Collects script text in the tracks that SetKeyFrame and RemoveKeyFrame pass on with their
    // frame.
    m_tracks.Append(type, text);
}

int32_t SMovieEntityRole::SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data)
{
    return SetScriptedKeyFrame(frame, data, m_tracks, this, ENTITY_ROLE_TYPE, CUR_MOVIE_ROLE);
}

int32_t SMovieEntityRole::RemoveKeyFrame(uint32_t frame)
{
    return RemoveScriptedKeyFrame(frame, m_tracks);
}

int32_t SMovieEntityRole::ParseWalkParam(const std::string& text)
{
    // Authored texts: anything that is not a whole decimal number within 32 bits reads 0.
    if (text.empty())
        return 0;
    // strtoll sets errno on overflow but does not reset it on success, so an old error would make
    // a good number read 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12" gives 12, but "12a" stops at the "a" and gives 0.
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    // Needed because long long is wider than the result: 3000000000 parses without error but reads
    // 0.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

SNpc* SMovieEntityRole::GetNpc() const
{
    // Null when no live NPC has the index, such as the -1 of a role that holds none, so callers
    // test the result each time.
    return SGetMovieWorld().GetLiveNpc(m_npcIndex);
}

SLogicVectorBase SMovieEntityRole::GetPos() const
{
    const SNpc* npc = GetNpc();
    return npc ? SGetMovieWorld().GetNpcPlace(*npc).pos : SLogicVectorBase{0, 0, 0};
}

int32_t SMovieEntityRole::GetDir() const
{
    const SNpc* npc = GetNpc();
    return npc ? SGetMovieWorld().GetNpcPlace(*npc).dir : 0;
}

void SMovieEntityRole::Tick()
{
    SMovieRole::Tick();
    if (SNpc* npc = GetNpc())
        SGetMovieWorld().TickNpc(*npc);
}

void SMovieEntityRole::Interpolation(uint32_t frames)
{
    SNpc* npc = GetNpc();
    IMovieWorld& world = SGetMovieWorld();
    // Catching up several frames at once is skipped for a dead NPC.
    if (npc && !world.IsNpcDead(*npc))
        world.TickNpcFrames(*npc, static_cast<int32_t>(frames));
}

SMovieEntityRole::~SMovieEntityRole()
{
    // The speed recorded when the NPC was taken goes back with it, since the world needs it to
    // undo what the movie changed.
    GiveBack(m_npcIndex, m_savedActSpeed);
    m_npcIndex = -1;
}

int32_t SMovieEntityRole::TakeNpc(int32_t kind, int32_t templateId) const
{
    return SGetMovieWorld().TakeEntityNpc(GetName().c_str(), kind, templateId);
}

int32_t SMovieEntityRole::TakeReference(int32_t kind, int32_t templateId)
{
    return SGetMovieWorld().TakeReferenceNpc(kind, templateId);
}

void SMovieEntityRole::GiveBack(int32_t index, int32_t savedActSpeed)
{
    SGetMovieWorld().GiveBackEntityNpc(index, savedActSpeed);
}

void SMovieEntityRole::Valid(int32_t flag)
{
    IMovieWorld& world = SGetMovieWorld();
    // An NPC is taken whatever the flag, so Valid(0) on an empty role also acquires one. It starts
    // hidden, and a flag of 1 does not show it.
    if (!GetNpc())
    {
        m_npcIndex = TakeNpc(m_runtimeKind, m_templateId);
        if (SNpc* npc = GetNpc())
        {
            // Recorded straight after the taking, before the movie can alter it.
            m_savedActSpeed = world.GetNpcActSpeed(*npc);
            world.SetNpcMovieVisible(m_npcIndex, 0, MOVIE_FADE_MS);
        }
        else
        {
            m_npcIndex = -1;
        }
    }
    if (!flag && GetNpc())
        world.SetNpcMovieVisible(m_npcIndex, 0, MOVIE_FADE_MS);
}

int32_t SMovieEntityRole::AdoptNpc(int32_t index, int32_t templateId)
{
    IMovieWorld& world = SGetMovieWorld();
    SNpc* npc = world.GetLiveNpc(index);
    // Tested first, so a failed taking leaves the role with its present NPC and template.
    if (!npc)
        return 0;
    if (index != m_npcIndex)
    {
        // The old NPC must go back before the next line overwrites the speed saved for it. When
        // the index is unchanged both steps are skipped, which keeps the speed from the first
        // taking rather than one the movie may have set.
        GiveBack(m_npcIndex, m_savedActSpeed);
        m_savedActSpeed = world.GetNpcActSpeed(*npc);
    }
    m_npcIndex = index;
    m_templateId = templateId;
    SeekFrame(GetCurFrame());
    return 1;
}

int32_t SMovieEntityRole::ChgAttr(const char* name, const char* value)
{
    if (!name || !value)
        return 0;
    const std::string attr = name;
    const int32_t number = ParseWalkParam(value);
    if (attr == "NpcId")
    {
        // The same template counts as no change and returns 0, without taking an NPC or seeking.
        if (number == m_templateId)
            return 0;
        // A normal role takes its NPC under the role's own name, while the other kinds take a
        // reference NPC by kind and template alone.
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
    // Stored even without an NPC, so the choice is not lost. Showing also requires a visible
    // current key frame; hiding does not.
    m_forceVisible = flag;
    if (!GetNpc())
        return;
    const int32_t ms = fade ? MOVIE_FADE_MS : 0;
    if (!flag)
        SGetMovieWorld().SetNpcMovieVisible(m_npcIndex, 0, ms);
    else if (IsCurKeyFrameVisible())
        SGetMovieWorld().SetNpcMovieVisible(m_npcIndex, 1, ms);
}

void SMovieEntityRole::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    SMovieRole::InitKeyFrameData(data);
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    // A current key supplies the place through CopyPlaceFrom, not by assigning the whole key as
    // the effect role does. Without one, the values come from the unit that currently represents
    // the NPC.
    if (const SLogicMovieKeyFrameData* key = FindCurKeyFrame())
    {
        data->CopyPlaceFrom(*key);
        return;
    }
    IMovieWorld& world = SGetMovieWorld();
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t unit = world.GetNpcActiveUnit(*npc);
    units.GetPosition(unit, &data->PosX, &data->PosY, &data->PosZ);
    units.GetRotation(unit, &data->Yaw, &data->Pitch, &data->Rol);
    data->Visible = world.IsNpcVisible(m_npcIndex);
}
