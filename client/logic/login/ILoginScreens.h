#pragma once

#include <cstdint>

class SClientLoginMgr;

/// The login scene's screens as the login module drives them: role selection (the role models
/// of a page, built from the module's role array at the module's role positions) and role
/// creation (the professions' models), with the scene's touches and page turns. The control
/// layer implements it over the login scene; the composition root installs it. Each operation
/// is the login module's operation of the same name; `login` is the module whose role list and
/// fields it reads and sets. Logic thread only.
class ILoginScreens
{
public:
    virtual ~ILoginScreens() = default;

    virtual void CreateRoleNode(SClientLoginMgr& login, int32_t roleIdx, int32_t slot,
                                int32_t posIndex) = 0;
    virtual void PrepareSelRole(SClientLoginMgr& login) = 0;
    virtual void OnPrepareSelRole(SClientLoginMgr& login) = 0;
    virtual void FadeOutSelRole() = 0;
    virtual void PreCreateRole() = 0;
    virtual void PrepareCreateRole(SClientLoginMgr& login) = 0;
    virtual void CreateRoleShow() = 0;
    virtual void ReturnNewRole() = 0;
    virtual void ShowRole(int32_t slot, int32_t flag) = 0;
    virtual void ShowNewRole(int32_t prof) = 0;
    virtual int32_t TouchClick(int32_t x, int32_t y) = 0;
    virtual void TouchMove(int32_t move) = 0;
    virtual void ChangeRoleList(int32_t direction) = 0;
    /// The page shown counted from 0.
    virtual int32_t GetCurPage() = 0;
    virtual int32_t IsFirstSelNewRole() = 0;
    virtual void SetFirstSelNewRole(int32_t first) = 0;
};

/// The installed screens, or null.
ILoginScreens* SGetLoginScreens();
