/*
 * Maps a toolkit event id to the argument class its subscribers expect, then either checks given
 * arguments against that class or builds fresh ones of it. Both public methods go through
 * `kindOf`, so the check and the construction cannot disagree about an id. No state is kept
 * between calls. A new argument class needs a `Kind`, its ids in `kindOf`, and a case in both
 * `fits` and `make`.
 */
#include "ui/third/cegui/event/EventArgsClass.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <utility>

namespace CEGUI
{
namespace
{
// One value for each argument class the two switches below tell apart, so that many ids can share
// a single check and a single construction.
enum class Kind
{
    // No particular class is required: `fits` accepts whatever it is given and `make` builds a
    // bare `EventArgs`.
    Any,
    Window,
    Activation,
    DragDrop,
    Mouse,
    Key,
    Tree,
    Timer,
    Joystick,
    JoystickAxis,
    JoystickDirection,
    Touch,
    Device
};

// Ids that need something other than `WindowEventArgs` must be listed by name; the default decides
// the rest by range. An unlisted id from 0 up to `EventUser` - 1 is a window event, while a
// negative id, `EventUser` itself and those above it give `Any`. A toolkit event with a richer
// class that is not listed would be let through with plain window arguments, which its subscribers
// would then read as the wrong type.
Kind kindOf(int id)
{
    switch (id)
    {
    case EventActivated:
    case EventDeactivated:
        return Kind::Activation;
    case EventDragDropItemEnters:
    case EventDragDropItemLeaves:
    case EventDragDropItemDropped:
    case EventDragDropTargetChanged:
        return Kind::DragDrop;
    case EventMouseEnters:
    case EventMouseLeaves:
    case EventMouseMove:
    case EventMouseWheel:
    case EventMouseButtonDown:
    case EventMouseButtonUp:
    case EventMouseClick:
    case EventMouseDoubleClick:
    case EventMouseTripleClick:
    // Neither this id nor the next is named for the mouse, yet both must carry `MouseEventArgs`;
    // the default would ask for no more than window arguments.
    case EventPopMenu:
    case EventScrolled:
    case EventAfterMouseButtonDown:
    case EventAfterMouseButtonUp:
        return Kind::Mouse;
    case EventKeyDown:
    case EventKeyUp:
    case EventDoubleKeyDown:
    case EventCharacterKey:
    case EventKeyDownUnhandled:
    case EventKeyUpUnhandled:
    case EventDoubleKeyDownUnhandled:
        return Kind::Key;
    case EventBranchOpened:
    case EventBranchClosed:
        return Kind::Tree;
    case EventTimer:
        return Kind::Timer;
    case EventJoystickButtonDown:
    case EventJoystickButtonUp:
    case EventJoystickButtonDownUnhandled:
    case EventJoystickButtonUpUnhandled:
        return Kind::Joystick;
    // Axis and direction arguments both derive from `JoystickEventArgs` but not from each other,
    // so each needs its own kind.
    case EventJoystickAxisRotation:
    case EventJoystickAxisRotationUnhandled:
    case EventJoystickAxisPosition:
    case EventJoystickAxisPositionUnhandled:
        return Kind::JoystickAxis;
    case EventJoystickDirection:
    case EventJoystickDirectionUnhandled:
        return Kind::JoystickDirection;
    case EventTouchDown:
    case EventTouchDoubleClick:
    case EventTouchMove:
    case EventTouchUp:
    case EventTouchClick:
    case EventTouchLongDown:
    case EventNotClickedShieldingWindow:
    case EventClickedShieldingWindow:
        return Kind::Touch;
    case EventAccelerationChanged:
    case EventGyroscopeChanged:
        return Kind::Device;
    // The System's own events carry plain arguments.
    case EventSingleClickTimeoutChanged:
    case EventMultiClickTimeoutChanged:
    case EventMultiClickAreaSizeChanged:
    case EventDefaultFontChanged:
    case EventDefaultMouseCursorChanged:
    case EventMouseMoveScalingChanged:
    case EventDisplaySizeChanged:
    case EventRenderedStringParserChanged:
        return Kind::Any;
    default:
        // Every other toolkit event is a window's and names it.
        return id >= 0 && id < EventUser ? Kind::Window : Kind::Any;
    }
}

// The pointer form of `dynamic_cast` gives null on a mismatch where the reference form would
// throw. It works on the real type of the object, which the virtual destructor of `EventArgs`
// makes possible.
template <typename T> bool is(const EventArgs& args)
{
    return dynamic_cast<const T*>(&args) != nullptr;
}
} // namespace

// Derived classes pass, base classes do not: `JoystickAxisEventArgs` fits a joystick button event,
// but `JoystickEventArgs` does not fit an axis event, whose subscribers may read `axis`.
bool EventArgsClass::fits(int id, const EventArgs& args)
{
    switch (kindOf(id))
    {
    case Kind::Window:
        return is<WindowEventArgs>(args);
    case Kind::Activation:
        return is<ActivationEventArgs>(args);
    case Kind::DragDrop:
        return is<DragDropEventArgs>(args);
    case Kind::Mouse:
        return is<MouseEventArgs>(args);
    case Kind::Key:
        return is<KeyEventArgs>(args);
    case Kind::Tree:
        return is<TreeEventArgs>(args);
    case Kind::Timer:
        return is<TimerEventArgs>(args);
    case Kind::Joystick:
        return is<JoystickEventArgs>(args);
    case Kind::JoystickAxis:
        return is<JoystickAxisEventArgs>(args);
    case Kind::JoystickDirection:
        return is<JoystickPOVDirectionEventArgs>(args);
    case Kind::Touch:
        return is<TouchEventArgs>(args);
    case Kind::Device:
        return is<DeviceEventArgs>(args);
    case Kind::Any:
        break;
    }
    return true;
}

// Only the window, `handled` and `bUser` come across, even when `from` already has the right
// class: mouse arguments holding `LeftButton` come out with `NoButton`.
std::unique_ptr<EventArgs> EventArgsClass::make(int id, const EventArgs& from, Window* window)
{
    // The cast is null when `from` has no window field, and the caller's `window` then stays as
    // the fallback.
    if (const auto* given = dynamic_cast<const WindowEventArgs*>(&from))
        window = given->window;
    std::unique_ptr<EventArgs> made;
    switch (kindOf(id))
    {
    case Kind::Window:
        made = std::make_unique<WindowEventArgs>(window);
        break;
    case Kind::Activation:
        made = std::make_unique<ActivationEventArgs>(window);
        break;
    case Kind::DragDrop:
        made = std::make_unique<DragDropEventArgs>(window);
        break;
    case Kind::Mouse:
        made = std::make_unique<MouseEventArgs>(window);
        break;
    case Kind::Key:
        made = std::make_unique<KeyEventArgs>(window);
        break;
    case Kind::Tree:
        made = std::make_unique<TreeEventArgs>(window);
        break;
    case Kind::Timer:
        // This constructor has no defaults, so the timer id and the elapsed time are given as zero
        // here.
        made = std::make_unique<TimerEventArgs>(window, 0u, 0.0f);
        break;
    case Kind::Joystick:
        made = std::make_unique<JoystickEventArgs>(window);
        break;
    case Kind::JoystickAxis:
        made = std::make_unique<JoystickAxisEventArgs>(window);
        break;
    case Kind::JoystickDirection:
        made = std::make_unique<JoystickPOVDirectionEventArgs>(window);
        break;
    case Kind::Touch:
        made = std::make_unique<TouchEventArgs>(window);
        break;
    case Kind::Device:
    {
        // The constructor takes no window and sets it to null, so the window is assigned
        // afterwards. That needs the typed pointer, because `made` sees only the `EventArgs` base.
        auto device = std::make_unique<DeviceEventArgs>();
        device->window = window;
        made = std::move(device);
        break;
    }
    case Kind::Any:
        made = std::make_unique<EventArgs>();
        break;
    }
    // The result is a separate object, so later counts do not reach `from`: with `handled` 2 and
    // one more subscriber returning true, the result holds 3 and `from` still 2.
    made->handled = from.handled;
    made->bUser = from.bUser;
    return made;
}
} // namespace CEGUI
