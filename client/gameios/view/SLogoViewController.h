#pragma once

#include <cstdint>
#include <string>

#include "platform/SPlatformObject.h"

class IPlatformDriver;
class SPlatformView;
class SViewController;

/// The start logo, shown above the launcher in two timed phases: after the
/// first phase the picture changes to "Logo2.png" of the bundle, after the
/// second the logo goes away by itself unless its auto-hide was switched off.
/// The phase lengths (FaceTime1, FaceTime2, seconds), the count of timer
/// firings and the current timer are process-wide: a second logo controller
/// goes straight to the removal. Main thread only.
class SLogoViewController
{
public:
    /// The layout the controller loads, whatever it is asked for.
    static constexpr const char* NIB_NAME = "tvk_ui_logo";
    /// The layout's picture, shown in the first phase, from the bundle.
    static constexpr const char* FIRST_PICTURE = "Logo1.png";
    /// The picture of the second phase, from the bundle.
    static constexpr const char* SECOND_PICTURE = "Logo2.png";
    /// Each phase's length until the settings say otherwise.
    static constexpr float DEFAULT_FACE_TIME = 2.0f;

    /// A logo on `driver`'s timers (borrowed; outlives the controller) under `parent`
    /// (borrowed; may be null); the settings are read from `appDataPath`/gamesettings.ini and
    /// the picture from `bundleFolder`. The nib and bundle asked for are ignored.
    SLogoViewController(IPlatformDriver* driver, SViewController* parent,
                        const std::string& appDataPath, const std::string& bundleFolder);
    ~SLogoViewController();
    SLogoViewController(const SLogoViewController&) = delete;
    SLogoViewController& operator=(const SLogoViewController&) = delete;

    /// The logo's view (its picture view is its only subview), loaded on first use.
    SPlatformView* view();
    /// The picture view (borrowed).
    SPlatformView* image() const { return m_image.Get(); }

    /// Reads the phase lengths and starts the first phase.
    void viewDidLoad();
    /// A timer's firing: the first shows the second picture and starts the second phase, the
    /// second ends the logo.
    void routine();
    /// Keeps the logo after its second phase, unless that phase is already over.
    void DisableAutohide();
    /// Takes the logo's view out of its container.
    void reqhide();

    bool isAutoHide() const { return m_isAutoHide; }
    SViewController* parent() const { return m_parent; }

    /// The process-wide phase lengths in seconds, the firings counted and the timer.
    static float FaceTime1();
    static float FaceTime2();
    static uint32_t FiringCount();
    /// Test seam: the process-wide values as at the start.
    static void ResetForTest();

private:
    // Starts the one-shot timer of a phase of `seconds`.
    void StartPhase(float seconds);

    IPlatformDriver* m_driver; // non-owning
    SViewController* m_parent; // non-owning
    std::string m_appDataPath;
    std::string m_bundleFolder;
    SPlatformRef<SPlatformView> m_view;
    SPlatformRef<SPlatformView> m_image;
    bool m_isAutoHide = false;
};
