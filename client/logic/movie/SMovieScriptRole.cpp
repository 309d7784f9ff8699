/*
 * Collects Lua texts per frame while a movie's key frames are set, and runs them as the movie
 * plays or seeks. SetKeyFrame runs the key frame's own script, whose ExcScript calls fill m_tracks
 * at that frame. ApplyKeyFrame later takes the texts at exactly its frame, SeekLifeUpdate the last
 * ones before it, and both hand copies to RunTextsAsRole. The remaining methods are the operations
 * a script can call on the role, passed on to the scene, the camera, the UI scripts or the movie
 * world.
 */
#include "client/logic/movie/SMovieScriptRole.h"

#include <vector>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentScence.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// The tracks a key frame runs, in order: never the load track.
constexpr int32_t APPLIED_TRACKS[] = {0, 1, 2, 3, 5, 6};
constexpr const char* SCRIPT_ROLE_TYPE = "SMovieScriptRole";
constexpr const char* CUR_ROLE = "CurMovieRole";

// Runs `texts` in order with `role` as CurMovieRole; stops as soon as one has unloaded the movie,
// after which the role (perhaps destroyed with the scene) is not touched again.
void RunTextsAsRole(SMovieScriptRole* role, const std::vector<std::string>& texts)
{
    // Needs at least one text: with none, the global and the modification mode are left alone.
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || texts.empty())
        return;
    env->SetGlobalModiMode(1);
    // A failed push is replaced by nil, so SetGlobalByPath has a value either way and the texts do
    // not see a role set earlier.
    if (!env->PushObject(SSCRIPTOBJARG(role, SCRIPT_ROLE_TYPE)))
        env->PushNil();
    env->SetGlobalByPath(CUR_ROLE);
    for (const std::string& text : texts)
    {
        env->DoString(text.c_str());
        // Leaves the loop rather than the function, so that the global is still cleared and the
        // modification mode still ended below.
        if (!SGetMovieSceneServices().IsLoaded())
            break;
    }
    // Cleared so that no later script reaches, through the global, a role that may be gone.
    env->PushNil();
    env->SetGlobalByPath(CUR_ROLE);
    env->SetGlobalModiMode(0);
}
} // namespace

SMovieScriptRole::SMovieScriptRole(const char* name) : SMovieRole(name, ROLE_SCRIPT)
{
}

int32_t SMovieScriptRole::SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data)
{
    return SetScriptedKeyFrame(frame, data, m_tracks, this, SCRIPT_ROLE_TYPE, CUR_ROLE);
}

int32_t SMovieScriptRole::RemoveKeyFrame(uint32_t frame)
{
    return RemoveScriptedKeyFrame(frame, m_tracks);
}

void SMovieScriptRole::ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData&,
                                     const SLogicMovieKeyFrameData*, uint32_t, int32_t)
{
    // Copied first: a text may change the tracks or destroy the role.
    std::vector<std::string> texts;
    for (int32_t type : APPLIED_TRACKS)
    {
        // With texts on tracks 5 and 0 at frame 40, track 0's runs first and track 5's second; at
        // frame 41 nothing runs.
        std::string text = m_tracks.TextAt(type, frame);
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    RunTextsAsRole(this, texts);
}

void SMovieScriptRole::SeekLifeUpdate(uint32_t frame)
{
    std::vector<std::string> texts;
    bool fogOn = false;
    if (!SGetMovieSceneServices().IsCurLocal())
    {
        // Strictly before `frame`: with fog texts at 10 and 50, a seek to 50 picks the one at 10.
        // With no earlier text the fog is simply switched on.
        std::string fog = m_tracks.LastTextBefore(SCRIPT_FOG_CTRL, frame);
        if (fog.empty())
            fogOn = true;
        else
            texts.push_back(std::move(fog));
    }
    std::string effects = m_tracks.LastTextBefore(SCRIPT_SCENE_EF_CTRL, frame);
    if (!effects.empty())
        texts.push_back(std::move(effects));
    // Done before the texts run, so an effects text that changes the fog has the last word.
    if (fogOn)
        SGetGRepresentScence()->EnableFog(1);
    RunTextsAsRole(this, texts);
    // Comes after the texts, so a blur one of them switched on does not outlast the seek. It uses
    // no member, as a text may have destroyed the role.
    SGetGRepresentScence()->EnableBlur(0);
}

void SMovieScriptRole::ExcScript(int32_t type, const char* text)
{
    // Texts for the same track and frame are joined: "a()" and then "b()" give " a() b()", which
    // later runs as one chunk.
    m_tracks.Append(type, text);
}

void SMovieScriptRole::EnableFog(int32_t flag)
{
    SGetGRepresentScence()->EnableFog(flag);
}

void SMovieScriptRole::ChgSceneTimeScale(int32_t n)
{
    // n is in thousandths: 500 gives the scale 0.5.
    SChgTimeScale(static_cast<float>(n) / 1000.0f, -1);
}

void SMovieScriptRole::Fadin(int32_t ms)
{
    SGetGRepresentScence()->Fade(1, ms);
}

void SMovieScriptRole::Fadout(int32_t ms)
{
    SGetGRepresentScence()->Fade(0, ms);
}

void SMovieScriptRole::Blur(int32_t flag)
{
    SGetGRepresentScence()->EnableBlur(flag);
}

void SMovieScriptRole::HoldScene(const char* name)
{
    SGetGRepresentScence()->OpenSceneOnce(name);
}

void SMovieScriptRole::SwitchScene(const char* name)
{
    SGetGRepresentScence()->SwitchScene(name);
}

void SMovieScriptRole::ShakeScreen(int32_t a, int32_t b, int32_t c, int32_t d)
{
    SShakeCameraProperty shake;
    shake.uDuration = static_cast<uint32_t>(a);
    shake.Power = static_cast<uint32_t>(b);
    shake.FreqPower = static_cast<uint32_t>(c);
    shake.Fade = d;
    // The 1 forces the shake, so it is not dropped for coming too soon after the last one.
    SGetGRepresentScence()->GetCamera().ShakeScreen(1, shake);
}

void SMovieScriptRole::PlayUiEF(const char* name, int32_t a, int32_t b, int32_t c, int32_t d,
                                int32_t e, const char* text, int32_t n)
{
    // a and b are thousandths (1500 goes over as 1.5), while c, d, e and n go over unchanged. Null
    // strings become "".
    SClientCallScriptUntimed("OnPlayerEvent", "PlayUIEffect", 0, name ? name : "",
                             static_cast<float>(a) / 1000.0f, static_cast<float>(b) / 1000.0f, c, d,
                             e, text ? text : "", n);
}

void SMovieScriptRole::StopUiEF(const char* name)
{
    SClientCallScriptUntimed("OnPlayerEvent", "StopUIEffect", 0, name ? name : "");
}

void SMovieScriptRole::Hit(int32_t)
{
}

void SMovieScriptRole::WaitInput()
{
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
        movies->SetWaitInput(1);
}

void SMovieScriptRole::ShowHidePlayerUnRlNpc(int32_t flag)
{
    SGetMovieWorld().ShowHidePlayerUnRlNpc(flag);
}

void SMovieScriptRole::ChkShowAccount(int32_t value)
{
    SGetMovieWorld().ChkShowAccount(value);
}
