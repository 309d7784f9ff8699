#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/gameios/host/STimeRecorder.h"
#include "client/gameios/voice/SpeexSdkDelegate.h"
#include "platform/driver/SPlatformEvent.h"

class IPlatformDriver;
class SGameView;
class SIOSApp;
class SPlatformView;
class SViewController;

/// The game view's controller: its display link runs the program's main
/// frame (`update`: the logic frame, the UI step, the graphics callbacks, the
/// script texts queued for the UI and the network state), it turns the
/// application's life-cycle into pause, resume, render and application-state
/// switches, moves the game view above the on-screen keyboard and receives
/// the voice service's reports, which it queues for the UI as Lua calls. The
/// keyboard's show and hide come from the driver as events. Main thread only.
class SGameViewController : public SpeexSdkDelegate, public IPlatformEventListener
{
public:
    /// The interface orientations allowed: landscape left and right.
    static constexpr int32_t ORIENTATIONS = 24;
    /// Milliseconds between refreshes of the network state.
    static constexpr uint32_t NET_STATE_PERIOD_MS = 60000;
    /// The animation that moves the game view above the keyboard, and its length.
    static constexpr const char* RESIZE_ANIMATION = "ResizeView";
    static constexpr float RESIZE_SECONDS = 0.3f;
    /// The longest voice id a voice report may carry.
    static constexpr uint32_t VOICE_ID_LIMIT = 255;

    /// A controller on `driver` (borrowed; outlives the controller), whose root controller is
    /// `parent` (borrowed; may be null).
    SGameViewController(IPlatformDriver* driver, SViewController* parent);
    ~SGameViewController() override;
    SGameViewController(const SGameViewController&) = delete;
    SGameViewController& operator=(const SGameViewController&) = delete;

    /// The controller's view, loaded on first use (loadView, then viewDidLoad).
    SPlatformView* view();
    /// The game view (borrowed), or null before the view is loaded.
    SGameView* gameView() const { return m_gameView.get(); }

    /// Installs a new game view on the driver's render view, not initialised (the graphics
    /// device gives it its frame), takes many fingers and keeps the host.
    void loadView();
    /// Resets the keyboard state and takes touches.
    void viewDidLoad();
    /// Keeps a further game view in pView; nothing in the host uses it.
    void prePareView();
    /// Tells the graphics the window is going.
    void viewWillUnload();
    /// Starts the display link on first use: `update` at every display refresh.
    void start();
    /// Switches rendering on or off.
    void enableUpdate(bool enable);

    // Life cycle.
    void notifyApplicationWillResignActive();
    void notifyApplicationDidBecomeActive();
    void notifyApplicationDidEnterBackground();
    void notifyApplicationWillEnterForeground();
    void notifyAudioBeginInterruption();
    void notifyAudioEndInterruption();

    /// Makes this controller the voice service's delegate.
    void reinitVoice();

    /// The main frame. It never sleeps: between frames the thread waits in the driver's loop,
    /// which returns at the next display refresh, timer, posted task or input event, so a still
    /// screen wakes the main thread once per refresh.
    void update();

    // The keyboard.
    /// The keyboard appears; `height` is the smaller side of its end frame in points.
    void keyboardWillShow(float height);
    void keyboardWillHide();
    /// Moves the game view up so that the active input stays above the keyboard.
    void refKeyView();
    /// Hands the request on to the game view when there is one.
    void keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask);

    // Orientation.
    int32_t supportedInterfaceOrientations() const { return ORIENTATIONS; }
    bool shouldAutorotateToInterfaceOrientation(int32_t orientation) const;

    // SpeexSdkDelegate
    void onRecordStart(const std::string& voiceId) override;
    void onRecordFinish(const std::string& result) override;
    void onPlayerStart(const std::string& voiceId) override;
    void onPlayerFinish(const std::string& voiceId) override;
    void onPlayFinish(const std::string& voiceId) override;

    /// Reads a record report "status:seconds:voice id" as "%d:%d:%s" would (missing numbers 0,
    /// a missing id empty; the id ends at white space); 1, or 0 when the id is longer than
    /// VOICE_ID_LIMIT.
    static uint32_t ParseRecordResult(const std::string& result, int32_t* status, int32_t* seconds,
                                      std::string* voiceId);

    /// Hands the keyboard's show and hide on.
    void OnPlatformEvent(const SPlatformEvent& event) override;

    // State, for the root controller and tests.
    bool keyboardshowing() const { return m_keyboardshowing; }
    int32_t curKeyboardHight() const { return m_curKeyboardHight; }
    int32_t curKeyboardViewOffset() const { return m_curKeyboardViewOffset; }
    SIOSApp* appCGate() const { return m_appCGate; }
    SViewController* parent() const { return m_parent; }
    SGameView* pView() const { return m_pView.get(); }
    /// 1 once the display link runs.
    uint32_t isStarted() const { return m_timer; }

private:
    void MoveView(int32_t originY);

    IPlatformDriver* m_driver; // non-owning
    SViewController* m_parent; // non-owning
    std::unique_ptr<SGameView> m_gameView;
    std::unique_ptr<SGameView> m_pView;
    uint32_t m_timer = 0;
    bool m_keyboardshowing = false;
    int32_t m_curKeyboardHight = 0;
    int32_t m_curKeyboardViewOffset = 0;
    SIOSApp* m_appCGate = nullptr; // non-owning
    bool m_voiceDelegate = false;  // the voice service reports here
    // The frame step's statistics window (the render thread keeps its own).
    SStatWindow m_statWindow;
};
