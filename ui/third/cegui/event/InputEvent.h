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
