#pragma once

class ILauncherHost;

/// The set-up of the push-notification script state that the launcher
/// thread runs after the update check: it replaces the state of an earlier
/// run and runs the push strategy script of the application-data folder.
/// Launcher thread.
class ILauncherPushSetup
{
public:
    /// Creates (or re-creates) the push state for the application delegate `appDelegate`
    /// (borrowed).
    virtual void SetUpPushState(ILauncherHost* appDelegate) = 0;

protected:
    ~ILauncherPushSetup() = default;
};
