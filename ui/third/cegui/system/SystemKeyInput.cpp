// The system's keyboard-like input: keys with the double-key-down, characters and whole texts
// for the keyboard target, the joystick's directions, axes and buttons with their combination,
// and the motion sensors.
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// Scan codes the injections treat specially.
constexpr uint KEY_RETURN = 28;
constexpr uint KEY_NUMPAD_ENTER = 156;
constexpr uint KEY_LEFT_CONTROL = 29;
constexpr uint KEY_RIGHT_CONTROL = 157;
constexpr uint KEY_LEFT_SHIFT = 42;
constexpr uint KEY_RIGHT_SHIFT = 54;
constexpr uint KEY_LEFT_ALT = 56;
constexpr uint KEY_RIGHT_ALT = 184;

// A run of key presses counts a single and a double key down.
constexpr int32_t MAX_KEY_RUN = 2;

// Notes the key of a modifier pair; its bit changes only while the other key is up, so
// releasing one Shift keeps Shift while the other is held.
uint pairedModifier(bool& own, bool other, uint bit, bool down)
{
    own = down;
    return other ? 0 : bit;
}

// Both Enter keys mean the same to every window.
uint canonicalKey(uint key)
{
    return key == KEY_NUMPAD_ENTER ? KEY_RETURN : key;
}

void fireGlobally(int id, EventArgs& args)
{
    if (GlobalEventSet* global = GlobalEventSet::getSingletonPtr())
        global->fireEvent(id, args);
}

// Gives the joystick input to the keyboard target; what no window takes goes to the game
// through the global set.
template <typename Args>
bool deliver(Window* target, Args& args, void (Window::*handler)(Args&), int unhandledId)
{
    (target->*handler)(args);
    if (args.handled == 0)
        fireGlobally(unhandledId, args);
    return args.handled != 0;
}
} // namespace

// ---- Keyboard target and system keys ---------------------------------------------------------

Window* System::getKeyboardTargetWindow() const
{
    if (!d_activeSheet || !d_activeSheet->isVisible())
        return nullptr;
    if (!d_modalTarget)
        return d_activeSheet->getActiveChild();
    Window* const active = d_modalTarget->getActiveChild();
    return active ? active : d_modalTarget;
}

uint System::keyCodeToSyskey(uint key, bool down)
{
    switch (key)
    {
    case KEY_LEFT_SHIFT:
        return pairedModifier(d_lshift, d_rshift, Shift, down);
    case KEY_RIGHT_SHIFT:
        return pairedModifier(d_rshift, d_lshift, Shift, down);
    case KEY_LEFT_CONTROL:
        return pairedModifier(d_lctrl, d_rctrl, Control, down);
    case KEY_RIGHT_CONTROL:
        return pairedModifier(d_rctrl, d_lctrl, Control, down);
    case KEY_LEFT_ALT:
        return pairedModifier(d_lalt, d_ralt, Alt, down);
    case KEY_RIGHT_ALT:
        return pairedModifier(d_ralt, d_lalt, Alt, down);
    default:
        return 0;
    }
}

void System::resetSystemKeys()
{
    d_sysKeys = 0;
    d_lshift = d_rshift = d_lctrl = d_rctrl = d_lalt = d_ralt = false;
}

void System::setDoubleKeyDownEnabled(uint key, bool enabled)
{
    if (key < d_keyTrackers.size())
        d_keyTrackers[key].doubleKeyEnabled = enabled ? 1 : 0;
}

bool System::isDoubleKeyDownEnabled(uint key) const
{
    return key < d_keyTrackers.size() && d_keyTrackers[key].doubleKeyEnabled != 0;
}

// ---- Keys, characters, texts -----------------------------------------------------------------

void System::trackKeyPress(uint key, Window* target)
{
    ClickTracker& tracker = d_keyTrackers[key];
    // Only a press after a release continues a run, and only where double keys are wanted.
    if (tracker.clickCount < 1 ||
        (tracker.released && tracker.targetWindow == target && tracker.doubleKeyEnabled))
        ++tracker.clickCount;
    const bool timedOut = d_dblclick_timeout > 0.0 && tracker.elapsed() > d_dblclick_timeout;
    // A held key repeating right after a double key is no second double key.
    const bool repeating = !tracker.released && tracker.clickCount >= MAX_KEY_RUN;
    if (timedOut || tracker.targetWindow != target || tracker.clickCount > MAX_KEY_RUN ||
        key != d_lastKey || repeating)
    {
        tracker.clickCount = 1;
        tracker.targetWindow = target;
        d_lastKey = key;
    }
}

bool System::injectKeyDown(uint key)
{
    key = canonicalKey(key);
    if (key >= d_keyTrackers.size())
        return false;
    d_sysKeys |= keyCodeToSyskey(key, true);
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    trackKeyPress(key, target);
    ClickTracker& tracker = d_keyTrackers[key];
    KeyEventArgs args(target);
    args.scancode = key;
    args.sysKeys = d_sysKeys;
    if (tracker.clickCount == 2)
    {
        target->onDoubleKeyDown(args);
        if (args.handled == 0)
            fireGlobally(EventDoubleKeyDownUnhandled, args);
    }
    else
    {
        target->onKeyDown(args);
        if (args.handled == 0)
            fireGlobally(EventKeyDownUnhandled, args);
    }
    // The run's time counts from the last press that followed a release.
    if (tracker.released)
        tracker.restart();
    hideMenuUnlessElsewhere(target);
    tracker.released = 0;
    return args.handled != 0;
}

bool System::injectKeyUp(uint key)
{
    key = canonicalKey(key);
    if (key >= d_keyTrackers.size())
        return false;
    d_sysKeys &= ~keyCodeToSyskey(key, false);
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    KeyEventArgs args(target);
    args.scancode = key;
    args.sysKeys = d_sysKeys;
    target->onKeyUp(args);
    if (args.handled == 0)
        fireGlobally(EventKeyUpUnhandled, args);
    d_keyTrackers[key].released = 1;
    return args.handled != 0;
}

bool System::injectChar(utf32 codePoint)
{
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    KeyEventArgs args(target);
    args.codepoint = codePoint;
    args.sysKeys = d_sysKeys;
    target->onCharacter(args);
    return args.handled != 0;
}

bool System::injectStringInput(const uint16_t* text)
{
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    StringEventArgs args(target, text);
    target->onStringInput(args);
    return args.handled != 0;
}

// ---- Joystick --------------------------------------------------------------------------------

bool System::injectJoystickPOV(int32_t angle)
{
    const uint32 reported = d_joystick.setPOV(angle);
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    JoystickPOVDirectionEventArgs args(target);
    args.key = static_cast<int32_t>(reported);
    args.combination = d_joystick.getCombination();
    args.direction = angle;
    args.hodingState = d_joystick.getPOVBits();
    args.lastHodingState = d_joystick.getPreviousPOVBits();
    return deliver(target, args, &Window::onJoystickDirection, EventJoystickDirectionUnhandled);
}

bool System::injectJoystickAxisX(int32_t subAxis, int32_t position)
{
    return injectJoystickAxis(JoystickState::SOURCE_FIRST_AXIS, subAxis, position);
}

bool System::injectJoystickAxisY(int32_t subAxis, int32_t position)
{
    return injectJoystickAxis(JoystickState::SOURCE_SECOND_AXIS, subAxis, position);
}

bool System::injectJoystickAxis(JoystickState::SourceType axis, int32_t subAxis, int32_t position)
{
    const uint32 reported = d_joystick.setAxis(axis, subAxis, position);
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    JoystickAxisEventArgs args(target);
    args.key = static_cast<int32_t>(reported);
    args.combination = d_joystick.getCombination();
    args.axis = subAxis;
    args.power = position;
    args.hodingState = d_joystick.getAxisBits(axis);
    args.lastHodingState = d_joystick.getPreviousAxisBits(axis);
    if (axis == JoystickState::SOURCE_FIRST_AXIS)
        return deliver(target, args, &Window::onJoystickAxisPosition,
                       EventJoystickAxisPositionUnhandled);
    return deliver(target, args, &Window::onJoystickAxisRotation,
                   EventJoystickAxisRotationUnhandled);
}

bool System::injectJoystickButtonDown(uint32 button)
{
    return injectJoystickButton(button, true);
}

bool System::injectJoystickButtonUp(uint32 button)
{
    return injectJoystickButton(button, false);
}

bool System::injectJoystickButton(uint32 button, bool pressed)
{
    if (!d_joystick.setButton(button, pressed))
        return false;
    Window* const target = getKeyboardTargetWindow();
    if (!target)
        return false;
    JoystickEventArgs args(target);
    args.key = static_cast<int32_t>(button);
    args.combination = d_joystick.getCombination();
    if (pressed)
        return deliver(target, args, &Window::onJoystickButtonDown,
                       EventJoystickButtonDownUnhandled);
    return deliver(target, args, &Window::onJoystickButtonUp, EventJoystickButtonUpUnhandled);
}

// ---- Motion sensors --------------------------------------------------------------------------

bool System::injectAccelerationChanged(float x, float y, float z)
{
    return fireDeviceReading(EventAccelerationChanged, x, y, z);
}

bool System::injectGyroscopeChanged(float x, float y, float z)
{
    return fireDeviceReading(EventGyroscopeChanged, x, y, z);
}

bool System::fireDeviceReading(int id, float x, float y, float z)
{
    // Readings concern no window: only the game's global subscribers see them.
    DeviceEventArgs args;
    args.valueX = x;
    args.valueY = y;
    args.valueZ = z;
    args.valueW = 0.0f;
    fireGlobally(id, args);
    return args.handled != 0;
}
} // namespace CEGUI
