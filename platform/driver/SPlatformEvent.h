#pragma once

#include <cstdint>
#include <string>

/// What a platform event reports.
enum SPlatformEventKind : uint32_t
{
    SPLATFORM_EVENT_TOUCH_DOWN = 0,     ///< a finger touches: TouchId, X, Y (view points)
    SPLATFORM_EVENT_TOUCH_MOVE = 1,     ///< a finger moves: TouchId, X, Y
    SPLATFORM_EVENT_TOUCH_UP = 2,       ///< a finger lifts: TouchId, X, Y
    SPLATFORM_EVENT_TOUCH_CANCEL = 3,   ///< the system takes a touch away: TouchId, X, Y
    SPLATFORM_EVENT_INSERT_TEXT = 4,    ///< the keyboard inserts Text (UTF-8)
    SPLATFORM_EVENT_MARKED_TEXT = 5,    ///< the input method shows Text as marked, not yet final
    SPLATFORM_EVENT_COMMIT_TEXT = 6,    ///< the marked text becomes final
    SPLATFORM_EVENT_BACKSPACE = 7,      ///< the keyboard's delete key
    SPLATFORM_EVENT_KEYBOARD_SHOWN = 8, ///< the on-screen keyboard appears, Height points high
    SPLATFORM_EVENT_KEYBOARD_HIDDEN = 9,
    SPLATFORM_EVENT_RESIGN_ACTIVE = 10,
    SPLATFORM_EVENT_ENTER_BACKGROUND = 11,
    SPLATFORM_EVENT_ENTER_FOREGROUND = 12,
    SPLATFORM_EVENT_BECOME_ACTIVE = 13,
    SPLATFORM_EVENT_TERMINATE = 14,          ///< the last event; the run loop ends after it
    SPLATFORM_EVENT_INTERRUPTION_BEGIN = 15, ///< another program takes the audio
    SPLATFORM_EVENT_INTERRUPTION_END = 16, ///< the audio is back; Resume: 1 when play should resume
    SPLATFORM_EVENT_ACCELEROMETER = 17,    ///< a sample in g: X, Y, Z
    SPLATFORM_EVENT_WEB_NAVIGATION = 18,   ///< the shown web page navigates to Text (an address)
    SPLATFORM_EVENT_WEB_LOAD_FINISH = 19,  ///< the shown web page finished loading
    SPLATFORM_EVENT_WEB_LOAD_FAIL = 20,    ///< the shown web page failed to load: Text says why
};

/// One input or life-cycle event, delivered on the main thread. Fields a kind does not name
/// are 0 or empty.
struct SPlatformEvent
{
    SPlatformEventKind Kind = SPLATFORM_EVENT_TOUCH_DOWN;
    uint32_t TouchId = 0; ///< stable from a touch's down to its up or cancel
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float Height = 0.0f;
    uint32_t Resume = 0;
    std::string Text;
};

/// Receives the driver's events on the main thread.
class IPlatformEventListener
{
public:
    /// One event; listeners pick the kinds they handle and ignore the rest.
    virtual void OnPlatformEvent(const SPlatformEvent& event) = 0;

protected:
    ~IPlatformEventListener() = default;
};
