/*
 * Connects a movie's subtitle key frames with the UI scripts: each key frame's script runs
 * directly, without tracks, and can call ResetContent or ClearContent on the role.
 */
#include "client/logic/movie/SMovieSubtitileRole.h"

#include "client/logic/core/SClientCallScript.h"

SMovieSubtitileRole::SMovieSubtitileRole() : SMovieRole(NAME, ROLE_SUBTITLE)
{
}

void SMovieSubtitileRole::ResetContent(const char* text)
{
    // A null text goes over as "", so the handler gets a string.
    SClientCallScriptUntimed("OnPlayerEvent", "SceneSetText", 0, text ? text : "");
}

void SMovieSubtitileRole::ClearContent()
{
    SClientCallScriptUntimed("OnPlayerEvent", "SceneClear", 0);
}

void SMovieSubtitileRole::Valid(int32_t flag)
{
    if (!flag)
        ClearContent();
}

void SMovieSubtitileRole::ApplyKeyFrame(uint32_t, const SLogicMovieKeyFrameData& data,
                                        const SLogicMovieKeyFrameData*, uint32_t, int32_t)
{
    RunRoleScript(data.Script.c_str(), this, "SMovieSubtitileRole", "CurMovieRole");
}
