#pragma once

#include <cstdint>

/// What the login module asks of the parts of the game around it: the login
/// scene (role models, start movie, selection and creation screens), the own
/// player's control and values, the cut-scene module, the camera and the
/// core's ordered exit. The core installs the one implementation at start-up;
/// without one the login module skips these calls (a query answers 0, the
/// selected profession -1). Logic thread only.
class ILoginServices
{
public:
    virtual ~ILoginServices() = default;

    /// The scene's start values (mode none, no role or profession selected).
    virtual void SceneInit() = 0;
    /// Makes the scene active with nothing selected.
    virtual void SceneReset() = 0;
    /// Leaves an active scene: its role models go, it becomes inactive.
    virtual void SceneLeave() = 0;
    /// Shows the selection screen again from its first page.
    virtual void SceneEnterSelectMode() = 0;
    /// Removes the role models and hides the new-role models.
    virtual void SceneClearRoles() = 0;
    /// Hides the new-role models.
    virtual void SceneCleanCreateModel() = 0;
    /// Plays the start movie unless it is the current one, then removes the role models.
    virtual void SceneShowStartMovie() = 0;
    /// Builds the role selection screen from the login module's roles.
    virtual void ScenePrepareSelRole() = 0;
    /// Opens the role creation screen.
    virtual void ScenePrepareCreateRole() = 0;
    /// The profession chosen on the creation screen (0-3), -1 for none.
    virtual int32_t SceneGetSelectedProfession() = 0;

    /// Starts the own player's loading effect.
    virtual void PlayerBeginEF(int32_t effect) = 0;
    /// Waits `ms` on the logic thread, keeping the application alive.
    virtual void PlayerWait(int32_t ms) = 0;
    /// Ends the own player's loading effect.
    virtual void PlayerEndEF(int32_t effect) = 0;
    /// Tells the scripts that the own player is shown (OnPlayerEvent.SetVisible).
    virtual void PlayerOnSetVisible() = 0;
    /// 1 when the own player's NPC is allocated, else 0.
    virtual int32_t HasClientNpc() = 0;
    /// Client value `index` (0-7) that the server last set through the player module.
    virtual uint32_t GetClientValue(int32_t index) = 0;

    /// 1 while the cut-scene module has a movie loaded.
    virtual int32_t IsMovieLoaded() = 0;
    /// The id of the cut-scene module's current movie, 0 when none is loaded.
    virtual int32_t GetCurMovieId() = 0;
    /// The start movie of the login scene table (login_start_movie_id).
    virtual int32_t GetLoginStartMovieId() = 0;
    /// Sets the view distance back to normal.
    virtual void ResetViewDistance() = 0;

    /// The core's ordered exit of that kind (SExit).
    virtual void Exit(int32_t kind) = 0;
    /// 1 when the client interface was given an editor object (the editor shows no start scene).
    virtual int32_t HasEditor() = 0;
};

/// The installed services, or null.
ILoginServices* SGetLoginServices();
