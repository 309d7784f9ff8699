#pragma once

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

protected:
    ~IRootViewController() = default;
};
