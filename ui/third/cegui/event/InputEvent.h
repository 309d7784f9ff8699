#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/event/EventArgs.h"

#include <cstdint>

// Input values and the argument classes of the toolkit's events (fields
// only; the code that fires an event fills them).
namespace CEGUI
{
class DragContainer;
class Image;
class MouseCursor;
class TreeItem;
class Window;

/// Mouse buttons.
enum MouseButton
{
    LeftButton = 0,
    RightButton = 1,
    MiddleButton = 2,
    X1Button = 3,
    X2Button = 4,
    MouseButtonCount = 5,
    NoButton = 6
};

/// Bits of the system-key word: modifier keys and mouse buttons held.
enum SystemKey
{
    LeftMouse = 0x0001,
    RightMouse = 0x0002,
    Shift = 0x0004,
    Control = 0x0008,
    MiddleMouse = 0x0010,
    X1Mouse = 0x0020,
    X2Mouse = 0x0040,
    Alt = 0x0080
};

/// Keyboard scan codes, the values key events carry in `scancode`.
struct Key
{
    enum Scan
    {
        Escape = 1,
        One = 2,
        Two = 3,
        Three = 4,
        Four = 5,
        Five = 6,
        Six = 7,
        Seven = 8,
        Eight = 9,
        Nine = 10,
        Zero = 11,
        Minus = 12,
        Equals = 13,
        Backspace = 14,
        Tab = 15,
        Q = 16,
        W = 17,
        E = 18,
        R = 19,
        T = 20,
        Y = 21,
        U = 22,
        I = 23,
        O = 24,
        P = 25,
        LeftBracket = 26,
        RightBracket = 27,
        Return = 28,
        LeftControl = 29,
        A = 30,
        S = 31,
        D = 32,
        F = 33,
        G = 34,
        H = 35,
        J = 36,
        K = 37,
        L = 38,
        Semicolon = 39,
        Apostrophe = 40,
        Grave = 41,
        LeftShift = 42,
        Backslash = 43,
        Z = 44,
        X = 45,
        C = 46,
        V = 47,
        B = 48,
        N = 49,
        M = 50,
        Comma = 51,
        Period = 52,
        Slash = 53,
        RightShift = 54,
        Multiply = 55,
        LeftAlt = 56,
        Space = 57,
        Capital = 58,
        F1 = 59,
        F2 = 60,
        F3 = 61,
        F4 = 62,
        F5 = 63,
        F6 = 64,
        F7 = 65,
        F8 = 66,
        F9 = 67,
        F10 = 68,
        NumLock = 69,
        ScrollLock = 70,
        Numpad7 = 71,
        Numpad8 = 72,
        Numpad9 = 73,
        Subtract = 74,
        Numpad4 = 75,
        Numpad5 = 76,
        Numpad6 = 77,
        Add = 78,
        Numpad1 = 79,
        Numpad2 = 80,
        Numpad3 = 81,
        Numpad0 = 82,
        Decimal = 83,
        OEM_102 = 86,
        F11 = 87,
        F12 = 88,
        F13 = 100,
        F14 = 101,
        F15 = 102,
        Kana = 112,
        ABNT_C1 = 115,
        Convert = 121,
        NoConvert = 123,
        Yen = 125,
        ABNT_C2 = 126,
        NumpadEquals = 141,
        PrevTrack = 144,
        At = 145,
        Colon = 146,
        Underline = 147,
        Kanji = 148,
        Stop = 149,
        AX = 150,
        Unlabeled = 151,
        NextTrack = 153,
        NumpadEnter = 156,
        RightControl = 157,
        Mute = 160,
        Calculator = 161,
        PlayPause = 162,
        MediaStop = 164,
        VolumeDown = 174,
        VolumeUp = 176,
        WebHome = 178,
        NumpadComma = 179,
        Divide = 181,
        SysRq = 183,
        RightAlt = 184,
        Pause = 197,
        Home = 199,
        ArrowUp = 200,
        PageUp = 201,
        ArrowLeft = 203,
        ArrowRight = 205,
        End = 207,
        ArrowDown = 208,
        PageDown = 209,
        Insert = 210,
        Delete = 211,
        PrintScreen = 212,
        LeftWindows = 219,
        RightWindow = 220,
        AppMenu = 221,
        Power = 222,
        Sleep = 223,
        Wake = 227,
        WebSearch = 229,
        WebFavorites = 230,
        WebRefresh = 231,
        WebStop = 232,
        WebForward = 233,
        WebBack = 234,
        MyComputer = 235,
        Mail = 236,
        MediaSelect = 237,
    };
};

/// A joystick's current two-key combination: each entry a key, a code and a valid flag.
struct JoystickCombinationKey
{
    struct Entry
    {
        int32_t key = -1;
        int32_t code = -1;
        bool valid = false;
    };
    Entry first;
    Entry second;
};

/// Arguments of an event about one window.
class WindowEventArgs : public EventArgs
{
public:
    explicit WindowEventArgs(Window* wnd) : window(wnd) {}

    /// The window the event concerns.
    Window* window;
};

/// Arguments of an activation change.
class ActivationEventArgs : public WindowEventArgs
{
public:
    explicit ActivationEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    /// The window losing or gaining activation; may be null.
    Window* otherWindow = nullptr;
};

/// Arguments of a column move of the (absent) list-header widgets; kept as a type.
class HeaderSequenceEventArgs : public WindowEventArgs
{
public:
    HeaderSequenceEventArgs(Window* wnd, uint oldIdx, uint newIdx)
        : WindowEventArgs(wnd), d_oldIdx(oldIdx), d_newIdx(newIdx)
    {
    }

    uint d_oldIdx;
    uint d_newIdx;
};

/// Arguments of a mouse event.
class MouseEventArgs : public WindowEventArgs
{
public:
    explicit MouseEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    /// The pointer position, unprojected for the target window.
    Vector2 position;
    /// The movement since the last position.
    Vector2 moveDelta;
    MouseButton button = NoButton;
    /// System-key bits of the modifier keys held.
    uint sysKeys = 0;
    /// System-key bits of the mouse buttons held.
    uint mouseKeys = 0;
    float wheelChange = 0.0f;
    uint clickCount = 0;
};

/// Arguments of a mouse-cursor event.
class MouseCursorEventArgs : public EventArgs
{
public:
    explicit MouseCursorEventArgs(MouseCursor* cursor) : mouseCursor(cursor) {}

    MouseCursor* mouseCursor;
    const Image* image = nullptr;
};

/// Arguments of a key or character event.
class KeyEventArgs : public WindowEventArgs
{
public:
    explicit KeyEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    /// The character's code point (character events).
    utf32 codepoint = 0;
    /// The key's scan code (key events).
    uint scancode = 0;
    /// System-key bits held.
    uint sysKeys = 0;
};

/// Arguments of a drag-and-drop event.
class DragDropEventArgs : public WindowEventArgs
{
public:
    explicit DragDropEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    DragContainer* dragDropItem = nullptr;
};

/// Arguments of a tree-item event.
class TreeEventArgs : public WindowEventArgs
{
public:
    explicit TreeEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    TreeItem* treeItem = nullptr;
};

/// Arguments of a display-size change.
class DisplayEventArgs : public EventArgs
{
public:
    explicit DisplayEventArgs(const Size& sz) : size(sz) {}

    Size size;
};

/// Arguments of a resource manager's event.
class ResourceEventArgs : public EventArgs
{
public:
    ResourceEventArgs(const String& type, const String& name)
        : resourceType(type), resourceName(name)
    {
    }

    String resourceType;
    String resourceName;
};

/// Arguments of a render-queue event.
class RenderQueueEventArgs : public EventArgs
{
public:
    explicit RenderQueueEventArgs(int id) : queueID(id) {}

    int queueID;
};

/// Arguments of a touch event.
class TouchEventArgs : public WindowEventArgs
{
public:
    explicit TouchEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    /// The touch's identifier from the platform.
    uint32_t id = 0;
    /// Touches down, this one counted.
    uint32_t pointcount = 0;
    /// The point, unprojected for the target window.
    Vector2 position;
    /// The touch's last stored position.
    Vector2 previousposition;
    /// The UI clock at the event.
    float touchtimes = 0.0f;
    uint32_t clickCount = 0;
    /// The point as injected, in screen pixels.
    Vector2 unprojectposition;
};

/// Arguments of a device reading (acceleration, gyroscope); no window.
class DeviceEventArgs : public WindowEventArgs
{
public:
    DeviceEventArgs() : WindowEventArgs(nullptr) {}

    float valueX = 0.0f;
    float valueY = 0.0f;
    float valueZ = 0.0f;
    float valueW = 0.0f;
};

/// Arguments of a joystick button event.
class JoystickEventArgs : public WindowEventArgs
{
public:
    explicit JoystickEventArgs(Window* wnd) : WindowEventArgs(wnd) {}

    /// The button number, or the direction bit of direction and axis events.
    int32_t key = -1;
    JoystickCombinationKey combination;
};

/// Arguments of a joystick axis event.
class JoystickAxisEventArgs : public JoystickEventArgs
{
public:
    explicit JoystickAxisEventArgs(Window* wnd) : JoystickEventArgs(wnd) {}

    int32_t axis = -1;
    int32_t power = 0;
    /// Direction bits held after the event.
    uint32_t hodingState = 0;
    /// Direction bits held before the event.
    uint32_t lastHodingState = 0;
};

/// Arguments of a joystick direction-pad event.
class JoystickPOVDirectionEventArgs : public JoystickEventArgs
{
public:
    explicit JoystickPOVDirectionEventArgs(Window* wnd) : JoystickEventArgs(wnd) {}

    /// The hat value as delivered (negative when centred).
    int32_t direction = -1;
    uint32_t hodingState = 0;
    uint32_t lastHodingState = 0;
};

/// Arguments of a window timer.
class TimerEventArgs : public WindowEventArgs
{
public:
    TimerEventArgs(Window* wnd, uint32_t id, float elapsed)
        : WindowEventArgs(wnd), timerId(id), delta_elapsed(elapsed)
    {
    }

    /// The id of the timer that fired.
    uint32_t timerId;
    /// Seconds since the timer's previous firing.
    float delta_elapsed;
};

/// Arguments carrying a zero-terminated UTF-16 text.
class StringEventArgs : public WindowEventArgs
{
public:
    StringEventArgs(Window* wnd, const uint16_t* str) : WindowEventArgs(wnd), text(str) {}

    const uint16_t* text;
};
} // namespace CEGUI
