#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/gameios/launcher/SIOSLauncher.h"
#include "client/gameios/launcher/SLauncherMsg.h"
#include "platform/SPlatformGeometry.h"

class ILauncherHost;
class ILauncherPushSetup;
class IPlatformLauncherView;

/// Moves the progress bar `bar` of `view` to `value` (0.0 to 1.0) with its thumb riding on
/// the filled end; a small step backwards (less than 0.2) is ignored.
void SLauncherSetProgress(IPlatformLauncherView* view, int32_t bar, int32_t thumb, float value);

/// The launcher screen: a background, a progress bar with its thumb, the
/// detail, counter, version and tip labels and the mini-game's views. It owns
/// the launcher object and pumps its message ring from a 0.03 s timer; every
/// visible reaction to the launcher thread happens in its message handlers.
/// Created by the root view controller (the host), which also hides it. Main
/// thread only.
class SLauncherViewController
{
public:
    /// The pump timer's period.
    static constexpr uint32_t PUMP_PERIOD_MS = 30;

    /// A screen on `view` (borrowed; outlives the screen) whose root view controller and
    /// application services are `parent` (borrowed; null: the pump never runs).
    SLauncherViewController(IPlatformLauncherView* view, ILauncherHost* parent);
    /// Empties the mini-game's unit lists, stops the pump timer and destroys the launcher.
    ~SLauncherViewController();
    SLauncherViewController(const SLauncherViewController&) = delete;
    SLauncherViewController& operator=(const SLauncherViewController&) = delete;

    /// The steps the launcher thread runs instead of its own (before viewDidLoad).
    void SetLauncherBody(SIOSLauncher::Body body) { m_launcherBody = std::move(body); }
    /// The push state's set-up the launcher runs (borrowed; before viewDidLoad).
    void SetPushSetup(ILauncherPushSetup* pushSetup) { m_pushSetup = pushSetup; }

    /// Hides the bar, thumb and tip label, creates and starts the launcher, starts the pump
    /// timer, keeps the view's loaded bounds and makes the honey picture tappable.
    void viewDidLoad();
    /// Fits the view into its superview and dresses the bar and its thumb.
    void viewDidAppear();
    /// The timer's action: pumps the launcher's messages when parent and launcher exist.
    void routine();
    /// Posts a progress message (percent, milliseconds); the launcher thread's call.
    void updateProgress(int32_t percent, int32_t milliseconds);
    /// Stops the pump timer.
    void stop();
    /// Asks the parent to switch to the game view.
    void done();
    /// A tap on the honey picture: the mini-game's voice plays from its start.
    void onClick();

    /// Handles one message of the ring (called by the launcher's pump).
    void HandleMsg(const SLauncherMsg& msg);
    /// Shows the localized key in the tip label (the tip rotation).
    void ShowTip(const char* key);
    /// The bar's value.
    float GetBarValue();
    /// Moves the bar and its thumb (SLauncherSetProgress).
    void SetBarValue(float value);

    /// The frame that fits a view loaded with `loadedWidth` x `loadedHeight` into a superview
    /// of `superWidth` x `superHeight` (sides swapped in a portrait superview), and the scale
    /// in `scale`; 0 (nothing changed) when a size is not positive.
    static uint32_t FitFrame(double loadedWidth, double loadedHeight, double superWidth,
                             double superHeight, SPlatformRect* frame, float* scale);

    ILauncherHost* GetParent() const { return m_parent; }
    SIOSLauncher* GetLauncher() const { return m_launcher.get(); }
    uint32_t GetTimer() const { return m_timer; }

private:
    std::string Localized(const char* text);
    void OnStartGame();
    void OnProgress(int32_t percent, int32_t milliseconds);
    void OnWaitNetwork(SLauncherReply* reply);
    void OnTips(int32_t on);
    void OnNewVersion();
    void OnAppUpdate(const char* address);
    void OnDownloadNotice(const char* notice, SLauncherReply* reply);
    void OnTipText(const char* text);
    void OnPrepareGame();
    void OnHideLauncher();

    ILauncherHost* m_parent;       // non-owning
    IPlatformLauncherView* m_view; // non-owning
    std::unique_ptr<SIOSLauncher> m_launcher;
    uint32_t m_timer = 0;
    double m_rcOriginal[4] = {}; // the view's bounds as loaded: x, y, width, height
    SIOSLauncher::Body m_launcherBody;
    ILauncherPushSetup* m_pushSetup = nullptr; // non-owning
};
