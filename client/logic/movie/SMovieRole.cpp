/*
 * Keeps one actor's key frames in a map ordered by frame and turns the movie's steps into calls of
 * the kind's overrides. Tick moves the role's own frame counter by one and applies a key frame
 * only when one lies exactly there. SeekFrame goes back to the last key frame, has SeekLifeUpdate
 * rebuild what came before, applies the entry and interpolates the rest. Both apply through
 * ApplyEntry, which adds the successor and its distance.
 */
#include "client/logic/movie/SMovieRole.h"

#include <iterator>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/SMovieScriptTracks.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaSupport.h"

SMovieRole::SMovieRole(const char* name, uint32_t kind) : m_kind(kind), m_name(name ? name : "")
{
}

SMovieRole::~SMovieRole()
{
    // A script may keep a role past DestroyRole or the scene's end, as the role (what FindRole
    // answers) or cast to its kind: each is a handle of its own, and every one must die here.
    static const char* const BOUND_TYPES[] = {
        "SMovieRole",       "SMovieEntityRole", "SMovieScriptRole", "SMovieEffectRole",
        "SMovieCameraRole", "SMovieAudioRole",  "SMovieDirector",   "SImageRole"};
    IScriptEnv* env = SGetClientScriptEnv();
    lua_State* L = env ? env->GetLuaState() : nullptr;
    if (!L)
        return;
    for (const char* type : BOUND_TYPES)
        SToluaForgetObject(L, this, type, m_name.c_str());
}

int32_t SMovieRole::ChgAttr(const char*, const char*)
{
    return 0;
}

void SMovieRole::Preload()
{
}

int32_t SMovieRole::SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data)
{
    m_keyFrames[frame] = data;
    return 1;
}

int32_t SMovieRole::RemoveKeyFrame(uint32_t frame)
{
    return m_keyFrames.erase(frame) ? 1 : 0;
}

int32_t SMovieRole::SetScriptedKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                                        SMovieScriptTracks& tracks, void* object,
                                        const char* typeName, const char* global)
{
    // The call is qualified so that an override of SetKeyFrame built on this step is not entered
    // again.
    SMovieRole::SetKeyFrame(frame, data);
    // Emptied even when the new key frame has no script, so a replaced key frame leaves none of
    // its texts behind.
    tracks.EraseAt(frame);
    if (!data.Script.empty())
    {
        tracks.SetFrameSetting(static_cast<int32_t>(frame));
        RunRoleScript(data.Script.c_str(), object, typeName, global);
        // Back to -1, so that texts added outside a key frame's script belong to no frame.
        tracks.SetFrameSetting(-1);
    }
    return 1;
}

int32_t SMovieRole::RemoveScriptedKeyFrame(uint32_t frame, SMovieScriptTracks& tracks)
{
    if (!SMovieRole::RemoveKeyFrame(frame))
        return 0;
    tracks.EraseAt(frame);
    return 1;
}

void SMovieRole::ForceVisible(int32_t flag, int32_t)
{
    m_forceVisible = flag;
}

void SMovieRole::Select(int32_t flag)
{
    m_select = flag;
}

void SMovieRole::Valid(int32_t)
{
}

void SMovieRole::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    const std::string ext2 = data->ExtParam2;
    *data = SLogicMovieKeyFrameData{};
    data->ExtParam2 = ext2;
}

void SMovieRole::Tick()
{
    // The counter starts at -1, so the first tick of a role that was not sought lands on frame 0.
    ++m_curFrame;
    const auto it = m_keyFrames.find(static_cast<uint32_t>(m_curFrame));
    if (it == m_keyFrames.end())
        return;
    // The first key frame has no predecessor and passes 0, which is TRANS_NULL: the role is placed
    // directly.
    const int32_t prevTrans = it == m_keyFrames.begin() ? 0 : std::prev(it)->second.TransType;
    ApplyEntry(it, prevTrans);
}

void SMovieRole::ApplyKeyFrame(uint32_t, const SLogicMovieKeyFrameData&,
                               const SLogicMovieKeyFrameData*, uint32_t, int32_t)
{
}

void SMovieRole::Interpolation(uint32_t)
{
}

int32_t SMovieRole::DoScriptAction()
{
    return 0;
}

void SMovieRole::SeekLifeUpdate(uint32_t)
{
}

const SLogicMovieKeyFrameData* SMovieRole::FindCurKeyFrame() const
{
    // Cast to unsigned, -1 would become 4294967295 and be looked up as a frame.
    if (m_curFrame < 0)
        return nullptr;
    const auto it = m_keyFrames.find(static_cast<uint32_t>(m_curFrame));
    return it == m_keyFrames.end() ? nullptr : &it->second;
}

void SMovieRole::SeekFrame(int32_t frame)
{
    m_curFrame = frame;
    // The last key frame at or before the target; none before the first one (or for a
    // negative target).
    auto it =
        frame < 0 ? m_keyFrames.begin() : m_keyFrames.upper_bound(static_cast<uint32_t>(frame));
    if (it == m_keyFrames.begin())
    {
        Valid(0);
        return;
    }
    --it;
    const uint32_t key = it->first;
    // With keys 0, 20 and 50, a seek to 35 finds 20: the state before 20 is restored, the key
    // frame at 20 applied as placed directly, and the role brought 15 frames on. Restoring after
    // applying would overwrite what the key frame's own texts set.
    SeekLifeUpdate(key);
    ApplyEntry(it, 0);
    if (static_cast<uint32_t>(frame) != key)
        Interpolation(static_cast<uint32_t>(frame) - key);
}

void SMovieRole::SeekExact(int32_t frame)
{
    // Between key frames only the counter moves: unlike SeekFrame, this neither restores earlier
    // state nor calls Valid.
    m_curFrame = frame;
    if (frame < 0)
        return;
    const auto it = m_keyFrames.find(static_cast<uint32_t>(frame));
    if (it != m_keyFrames.end())
        ApplyEntry(it, 0);
}

uint32_t SMovieRole::IsCurKeyFrameVisible() const
{
    if (m_curFrame < 0)
        return 0;
    auto it = m_keyFrames.upper_bound(static_cast<uint32_t>(m_curFrame));
    if (it == m_keyFrames.begin())
        return 0;
    return std::prev(it)->second.Visible;
}

void SMovieRole::ApplyEntry(SKeyFrames::const_iterator it, int32_t prevTrans)
{
    // Copies: a key frame's script may change the role's key frames while it is applied.
    const uint32_t frame = it->first;
    const SLogicMovieKeyFrameData data = it->second;
    // For a key frame at 20 followed by one at 50 the distance is 30; the last key frame passes
    // null and 0.
    const auto next = std::next(it);
    if (next == m_keyFrames.end())
    {
        ApplyKeyFrame(frame, data, nullptr, 0, prevTrans);
        return;
    }
    const SLogicMovieKeyFrameData nextData = next->second;
    ApplyKeyFrame(frame, data, &nextData, next->first - frame, prevTrans);
}

int32_t SMovieRole::RunRoleScript(const char* text, void* object, const char* typeName,
                                  const char* global)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || !text)
        return 0;
    // An empty text returns before the global is touched and counts as not run.
    if (text[0] == '\0')
        return 0;
    env->SetGlobalModiMode(1);
    // A type the scripts do not know pushes nothing: the global is nil then.
    if (!env->PushObject(SSCRIPTOBJARG(object, typeName)))
        env->PushNil();
    env->SetGlobalByPath(global);
    const int32_t ran = env->DoString(text);
    env->PushNil();
    env->SetGlobalByPath(global);
    env->SetGlobalModiMode(0);
    return ran ? 1 : 0;
}
