#include "client/logic/movie/SMovieEntityRole.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/SMovieSceneMgr.h"

namespace
{
constexpr const char* ENTITY_ROLE_TYPE = "SMovieEntityRole";
} // namespace

SMovieEntityRole::SMovieEntityRole(const char* name, int32_t runtimeKind, int32_t templateId)
    : SMovieRole(name, ROLE_NPC), m_runtimeKind(runtimeKind), m_templateId(templateId)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (movies && movies->IsPreloadKeeping())
        Valid(1);
}

void SMovieEntityRole::ExcScript(int32_t type, const char* text)
{
    if (m_frameSetting < 0 || type < 0 || type >= SCRIPT_TYPE_NUM || !text)
        return;
    std::string& track = m_tracks[type][static_cast<uint32_t>(m_frameSetting)];
    track += ' ';
    track += text;
}

int32_t SMovieEntityRole::SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data)
{
    SMovieRole::SetKeyFrame(frame, data);
    EraseTracksAt(frame);
    if (!data.Script.empty())
    {
        m_frameSetting = static_cast<int32_t>(frame);
        RunRoleScript(data.Script.c_str(), this, ENTITY_ROLE_TYPE, CUR_MOVIE_ROLE);
        m_frameSetting = -1;
    }
    return 1;
}

int32_t SMovieEntityRole::RemoveKeyFrame(uint32_t frame)
{
    if (!SMovieRole::RemoveKeyFrame(frame))
        return 0;
    EraseTracksAt(frame);
    return 1;
}

int32_t SMovieEntityRole::ParseWalkParam(const std::string& text)
{
    // Authored texts: anything that is not a whole decimal number within 32 bits reads 0.
    if (text.empty())
        return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

std::string SMovieEntityRole::LastTextBefore(int32_t type, uint32_t frame, uint32_t* at) const
{
    const STrack& track = m_tracks[type];
    for (auto it = track.lower_bound(frame); it != track.begin();)
    {
        --it;
        if (it->second.empty())
            continue;
        if (at)
            *at = it->first;
        return it->second;
    }
    return std::string();
}

void SMovieEntityRole::EraseTracksAt(uint32_t frame)
{
    for (STrack& track : m_tracks)
        track.erase(frame);
}

SNpc* SMovieEntityRole::GetNpc() const
{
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
    if (SNpc* npc = GetNpc())
        SGetMovieWorld().TickNpcFrames(*npc, static_cast<int32_t>(frames));
}
