#pragma once

#include <cstdint>

/// The application's run state as the platform reports it. A provider
/// installed by the host (or a test) answers; without one the application is
/// active. Any thread may ask; the provider is called on the asking thread.
class SPlatformApplication
{
public:
    enum State : int32_t
    {
        STATE_ACTIVE = 0,
        STATE_INACTIVE = 1,
        STATE_BACKGROUND = 2,
    };

    /// Answers the state; `userData` is the value given with it.
    using StateProvider = int32_t (*)(void* userData);

    /// The state from the provider, or STATE_ACTIVE without one.
    static int32_t GetState();
    /// Installs the provider (null removes it).
    static void SetStateProvider(StateProvider provider, void* userData);

    /// Shows or hides the network activity indicator (headless: only kept).
    static void SetNetworkActivityIndicatorVisible(uint32_t visible);
    /// 1 while the network activity indicator is shown.
    static uint32_t IsNetworkActivityIndicatorVisible();
};
