#pragma once

#include <cstdint>

#include "client/logic/login/ILoginServices.h"

/// The login module's services over the game: the login scene, the player
/// control and player modules for the own player, the cut-scene module and
/// the camera, and the client core for exits and the editor. The core
/// installs it for its own life. Logic thread only.
class SClientLoginServices : public ILoginServices
{
public:
    void SceneInit() override;
    void SceneReset() override;
    void SceneLeave() override;
    void SceneEnterSelectMode() override;
    void SceneClearRoles() override;
    void SceneCleanCreateModel() override;
    void SceneShowStartMovie() override;
    void ScenePrepareSelRole() override;
    void ScenePrepareCreateRole() override;
    int32_t SceneGetSelectedProfession() override;

    void PlayerBeginEF(int32_t effect) override;
    void PlayerWait(int32_t ms) override;
    void PlayerEndEF(int32_t effect) override;
    void PlayerOnSetVisible() override;
    int32_t HasClientNpc() override;
    /// The player module's value `index`; 0 outside 0-7 or without the module.
    uint32_t GetClientValue(int32_t index) override;

    int32_t IsMovieLoaded() override;
    int32_t GetCurMovieId() override;
    /// `login_start_movie_id`, -1 without the table.
    int32_t GetLoginStartMovieId() override;
    void ResetViewDistance() override;

    void Exit(int32_t kind) override;
    int32_t HasEditor() override;
};
