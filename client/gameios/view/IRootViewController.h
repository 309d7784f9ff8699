#pragma once

#include <cstdint>

class SPlatformView;

/// What the application delegate tells the window's root view controller:
/// the application's life-cycle and audio interruptions, which the root
/// controller passes on to the game's view controller. Main thread.
class IRootViewController
{
public:
    virtual void notifyApplicationWillResignActive() = 0;
    virtual void notifyApplicationDidBecomeActive() = 0;
    virtual void notifyApplicationDidEnterBackground() = 0;
    virtual void notifyApplicationWillEnterForeground() = 0;
    virtual void notifyAudioBeginInterruption() = 0;
    virtual void notifyAudioEndInterruption() = 0;
    /// The game view that the graphics draw into (borrowed), or null while there is none.
    virtual SPlatformView* renderView() { return nullptr; }
    /// Shows the in-game web page on `url` (`show` 1) in place of the game.
    virtual void triggerWebFromGame(uint32_t /*show*/, const char* /*url*/) {}
    /// Places the game view above the on-screen keyboard again.
    virtual void refkeyView() {}
    /// The game view controller becomes the voice service's receiver again, when there is one.
    virtual void reinitVoice() {}
    /// The game view shows (`show` 1) or hides the keyboard with `text` and the input `mask`,
    /// when there is one.
    virtual void keyboard(uint32_t /*show*/, int32_t /*cursor*/, const char* /*text*/,
                          int32_t /*mask*/)
    {
    }

protected:
    ~IRootViewController() = default;
};
