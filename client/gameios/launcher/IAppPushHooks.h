#pragma once

#include <cstdint>

/// What the application delegate asks of the push-notification state that
/// the launcher thread sets up: whether it exists yet, and its schedule (the
/// script's G_Push) when the application enters the background. Main thread.
class IAppPushHooks
{
public:
    /// 1 once the push state exists, else 0.
    virtual uint32_t HasPushState() = 0;
    /// Runs the push schedule of the state's script environment.
    virtual void SchedulePush() = 0;

protected:
    ~IAppPushHooks() = default;
};
