/*
 * Replaces the login module's surroundings in tests, so that the login logic can run without a
 * scene, a player or a movie. Methods that act append a text to Calls and do nothing else, while
 * methods that ask return a public field and leave no trace in Calls. A test sets the fields
 * first, drives the login, and then compares Take with the expected sequence.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/login/ILoginServices.h"

// A recording stand-in for the login module's services: every call is kept
// as one text ("SceneReset", "PlayerBeginEF 128"), queries answer the values
// the test set. Logic thread only.
class TLoginServices : public ILoginServices
{
public:
    void SceneInit() override { Calls.push_back("SceneInit"); }
    void SceneReset() override { Calls.push_back("SceneReset"); }
    void SceneLeave() override { Calls.push_back("SceneLeave"); }
    void SceneEnterSelectMode() override { Calls.push_back("SceneEnterSelectMode"); }
    void SceneClearRoles() override { Calls.push_back("SceneClearRoles"); }
    void SceneCleanCreateModel() override { Calls.push_back("SceneCleanCreateModel"); }
    void SceneShowStartMovie() override { Calls.push_back("SceneShowStartMovie"); }
    void ScenePrepareSelRole() override { Calls.push_back("ScenePrepareSelRole"); }
    void ScenePrepareCreateRole() override { Calls.push_back("ScenePrepareCreateRole"); }
    // Queries are not recorded, so a change in how often the login asks does not alter the
    // expected texts.
    int32_t SceneGetSelectedProfession() override { return Profession; }
    void PlayerBeginEF(int32_t effect) override
    {
        Calls.push_back("PlayerBeginEF " + std::to_string(effect));
    }
    void PlayerWait(int32_t ms) override { Calls.push_back("PlayerWait " + std::to_string(ms)); }
    void PlayerEndEF(int32_t effect) override
    {
        Calls.push_back("PlayerEndEF " + std::to_string(effect));
    }
    void PlayerOnSetVisible() override { Calls.push_back("PlayerOnSetVisible"); }
    int32_t HasClientNpc() override { return ClientNpc; }
    uint32_t GetClientValue(int32_t index) override
    {
        // Indexes outside 0 to 7 answer 0, which keeps the read inside Values.
        return index >= 0 && index < 8 ? Values[index] : 0;
    }
    int32_t IsMovieLoaded() override { return MovieLoaded; }
    int32_t GetCurMovieId() override { return CurMovie; }
    int32_t GetLoginStartMovieId() override { return StartMovie; }
    void ResetViewDistance() override { Calls.push_back("ResetViewDistance"); }
    void Exit(int32_t kind) override { Calls.push_back("Exit " + std::to_string(kind)); }
    int32_t HasEditor() override { return Editor; }

    // The calls since the last Take, joined by ", ", and forgets them.
    std::string Take()
    {
        std::string text;
        // The separator is added only once there is text, so "SceneReset" and "PlayerWait 5" give
        // "SceneReset, PlayerWait 5", and no calls give "".
        for (const std::string& call : Calls)
            text += (text.empty() ? "" : ", ") + call;
        // Without this, the next Take would repeat old calls. TLoginFixture::SetUp relies on it to
        // drop what Init recorded.
        Calls.clear();
        return text;
    }

    std::vector<std::string> Calls;
    int32_t Profession = 0;
    int32_t ClientNpc = 0;
    uint32_t Values[8] = {};
    int32_t MovieLoaded = 0;
    int32_t CurMovie = 0;
    int32_t StartMovie = 0;
    int32_t Editor = 0;
};
