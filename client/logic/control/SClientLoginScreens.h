#pragma once

#include <cstdint>

#include "client/logic/login/ILoginScreens.h"

/// The login module's screens over the login scene (SClientLoginScence), which holds the role
/// models: the selection screen builds a page's models from the module's role array at the role
/// positions it reads from the start movie's predefined roles, the creation screen plays the
/// new-role movie, and touches and page turns go to the scene. Keeps no state of its own: the
/// role positions, the page request and the current option are the login module's fields. The
/// composition root installs the one instance. Logic thread only.
class SClientLoginScreens : public ILoginScreens
{
public:
    /// The process's instance.
    static SClientLoginScreens& Get();

    /// Builds the model of role `roleIdx` in `slot` at role position `posIndex` (0-2); nothing
    /// without roles, for another position, with fewer than three positions or for a role
    /// outside the array. A role of another server page is asked for (state 9) and shown with
    /// the default template meanwhile.
    void CreateRoleNode(SClientLoginMgr& login, int32_t roleIdx, int32_t slot,
                        int32_t posIndex) override;
    /// Builds the selection screen: the role positions from the movie, the first page's models
    /// and the first role selected.
    void PrepareSelRole(SClientLoginMgr& login) override;
    /// The selection screen after the role list arrived: one page shown at once, else
    /// PrepareSelRole.
    void OnPrepareSelRole(SClientLoginMgr& login) override;
    /// Fades the role models out.
    void FadeOutSelRole() override;
    /// Plays the story movie.
    void PreCreateRole() override;
    /// Option 2, OnPreCreateRoleShow, the new-role movie.
    void PrepareCreateRole(SClientLoginMgr& login) override;
    /// The creation screen, OnCreateRoleShow.
    void CreateRoleShow() override;
    /// Back from a profession to the creation screen's overview frame.
    void ReturnNewRole() override;
    void ShowRole(int32_t slot, int32_t flag) override;
    void ShowNewRole(int32_t prof) override;
    /// What the touch at (x, y) hits: the current role (selection) or profession (creation), -1
    /// when nothing was hit.
    int32_t TouchClick(int32_t x, int32_t y) override;
    void TouchMove(int32_t move) override;
    /// Turns the role page: 1 next, 2 previous, others nothing.
    void ChangeRoleList(int32_t direction) override;
    int32_t GetCurPage() override;
    int32_t IsFirstSelNewRole() override;
    void SetFirstSelNewRole(int32_t first) override;

private:
    /// Raises LoginRoleChange with the size class of the account's roles.
    static void RaiseRoleCountClass(const SClientLoginMgr& login);
    /// Reads the three role positions from the movie's predefined roles into the module.
    static void LoadRolePositions(SClientLoginMgr& login);
};
