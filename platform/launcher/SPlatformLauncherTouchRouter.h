#pragma once

#include <cstdint>

#include "platform/driver/SPlatformEvent.h"

class IPlatformDriver;
class SPlatformHeadlessLauncherView;
class SPlatformView;

/// Turns the driver's touches on the launcher screen into taps on its views:
/// the top-most shown view under the finger that takes touches and has a tap
/// handler. A unit picture of the mini-game is tapped when the finger comes
/// down on it (it reacts to the touch's start); any other view when the
/// finger lifts over the view it came down on (a tap recognizer). Touches
/// reach the screen only while its place in the window (`slot`) is in the
/// window and nothing lies above it (the logo covers it while it shows).
/// Points are the window's; the screen's views sit in its root view's
/// frame. Main thread.
class SPlatformLauncherTouchRouter final : public IPlatformEventListener
{
public:
    /// Listens to `driver` (borrowed) for `screen` (borrowed) in `slot` (borrowed); all three
    /// outlive the router.
    SPlatformLauncherTouchRouter(IPlatformDriver* driver, SPlatformHeadlessLauncherView* screen,
                                 SPlatformView* slot);
    ~SPlatformLauncherTouchRouter();
    SPlatformLauncherTouchRouter(const SPlatformLauncherTouchRouter&) = delete;
    SPlatformLauncherTouchRouter& operator=(const SPlatformLauncherTouchRouter&) = delete;

    void OnPlatformEvent(const SPlatformEvent& event) override;

    /// The view under the window's point (x, y) that a tap would reach, or -1.
    int32_t HitTest(float x, float y);

private:
    uint32_t Reachable() const;

    IPlatformDriver* m_driver;               // non-owning
    SPlatformHeadlessLauncherView* m_screen; // non-owning
    SPlatformView* m_slot;                   // non-owning
    uint32_t m_touchId = 0;
    int32_t m_pressed = -1; // the view a finger came down on, waiting for its lift
};
