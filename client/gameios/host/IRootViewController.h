#pragma once

#include <cstdint>
#include <string>

class SPlatformView;

/// What the application delegate tells the window's root view controller:
/// the application's life-cycle and audio interruptions, which the root
/// controller passes on to the game's view controller, and the requests it
/// forwards from the host (switch to the game, keyboard, voice, web page).
/// The delegate owns the root controller it made. Main thread.
class IRootViewController
{
public:
    virtual ~IRootViewController() = default;

    virtual void notifyApplicationWillResignActive() = 0;
    virtual void notifyApplicationDidBecomeActive() = 0;
    virtual void notifyApplicationDidEnterBackground() = 0;
    virtual void notifyApplicationWillEnterForeground() = 0;
    virtual void notifyAudioBeginInterruption() = 0;
    virtual void notifyAudioEndInterruption() = 0;
    /// The game view that the graphics draw into (borrowed), or null while there is none.
    virtual SPlatformView* renderView() { return nullptr; }
    /// The window became key and visible: the controller shows its first views.
    virtual void viewWillAppear() {}
    /// Shows the game view and enables its updates.
    virtual void switchGame() {}
    /// Moves the game view above the keyboard again.
    virtual void refkeyView() {}
    /// Makes the game controller the voice service's delegate, when there is one.
    virtual void reinitVoice() {}
    /// Shows or hides the keyboard over the game view, when there is one.
    virtual void keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask)
    {
        (void)show;
        (void)cursor;
        (void)text;
        (void)mask;
    }
    /// Shows the web page at `address` in place of the game (`show`), or closes it.
    virtual void triggerWebFromGame(bool show, const std::string& address)
    {
        (void)show;
        (void)address;
    }
};
