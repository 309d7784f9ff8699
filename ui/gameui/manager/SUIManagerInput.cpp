/*
 * Passes the host's key, mouse, touch, joystick and motion input to the CEGUI System and answers 1
 * when the toolkit handled it. Key, mouse and touch events arrive as a numbered kind that picks a
 * handler from a table; the other inputs have a method each. Injections run through Guarded, so a
 * missing system or an exception reads as not handled. Touches and the wheel can also reach the
 * Lua Ctrl functions: touch down and touch move only when the UI did not handle them, touch up and
 * the wheel in either case.
 */
#include <cmath>
#include <cstdio>
#include <limits>

#include "ui/gameui/manager/SUIGuard.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"

namespace
{
// A script call is at most 254 characters in a zeroed 256-byte buffer.
constexpr size_t CALL_BUFFER = 256;
// snprintf counts the terminator in its limit, so 255 leaves room for 254 characters. The longest
// call, TouchMove with five 11-character numbers, needs 75.
constexpr size_t CALL_LIMIT = 255;
constexpr int32_t WHEEL_STEP = 120;

/// Runs `body` (answering the toolkit's handled flag) on the UI system under the manager's
/// guard: 0 without a system or when it threw.
template <typename F> int32_t Guarded(F body)
{
    // Written only after body returns, so an exception leaves the 0 in place.
    int32_t handled = 0;
    SUIGuard::Run(
        [&handled, &body]
        {
            if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                handled = body(*system) ? 1 : 0;
        });
    return handled;
}

/// Moves the cursor to (x, y), then presses or releases `button` there.
int32_t MouseButtonAt(float x, float y, CEGUI::MouseButton button, bool down)
{
    return Guarded(
        [x, y, button, down](CEGUI::System& system)
        {
            // The position goes in first so that the button acts at this point and not where the
            // cursor was last.
            system.injectMousePosition(x, y);
            return down ? system.injectMouseButtonDown(button) : system.injectMouseButtonUp(button);
        });
}

/// trunc(delta) x 120, kept inside the integer range (a huge or undefined delta would make the
/// conversion undefined).
int32_t WheelSteps(float delta)
{
    if (std::isnan(delta))
        return 0;
    // The integer division gives 17895697, and 17895697 x 120 = 2147483640 still fits. A delta of
    // 2.7 becomes 240, -0.5 becomes 0, and 1e10 is held at 2147483640.
    const double limit = std::numeric_limits<int32_t>::max() / WHEEL_STEP;
    double steps = std::trunc(static_cast<double>(delta));
    if (steps > limit)
        steps = limit;
    if (steps < -limit)
        steps = -limit;
    return static_cast<int32_t>(steps) * WHEEL_STEP;
}

bool KeyDown(CEGUI::System& system, int32_t code)
{
    return system.injectKeyDown(static_cast<CEGUI::uint>(code));
}

bool KeyUp(CEGUI::System& system, int32_t code)
{
    return system.injectKeyUp(static_cast<CEGUI::uint>(code));
}

bool Char(CEGUI::System& system, int32_t code)
{
    return system.injectChar(static_cast<CEGUI::utf32>(code));
}
} // namespace

// The position in the table is the event's kind: 0 move, 1 up, 2 down. Reordering the entries
// would change what the host's numbers mean.
const SUIManager::STouchHandler SUIManager::s_touchHandlers[TOUCH_KIND_COUNT] = {
    &SUIManager::OnTouchMove, &SUIManager::OnTouchUp, &SUIManager::TouchDownEntry};

// Indexed by kind as well. The null entries at 4 and 7 are kinds without an action, and they also
// keep the right button at 5 and 6.
const SUIManager::SMouseHandler SUIManager::s_mouseHandlers[MOUSE_KIND_COUNT] = {
    &SUIManager::MouseMove,
    &SUIManager::MouseWheel,
    &SUIManager::LeftButtonDown,
    &SUIManager::LeftButtonUp,
    nullptr,
    &SUIManager::RightButtonDown,
    &SUIManager::RightButtonUp,
    nullptr};

const SUIManager::SKeyHandler SUIManager::s_keyHandlers[KEY_KIND_COUNT] = {&KeyDown, &KeyUp, &Char};

int32_t SUIManager::OnKeyEvent(int32_t kind, int32_t code)
{
    if (kind < 0 || kind >= KEY_KIND_COUNT)
        return 0;
    const SKeyHandler handler = s_keyHandlers[kind];
    return Guarded([handler, code](CEGUI::System& system) { return handler(system, code); });
}

int32_t SUIManager::OnMouseEvent(int32_t kind, int32_t x, int32_t y)
{
    // The range is tested before the table is read, and a null entry must never reach the member
    // call below.
    if (kind < 0 || kind >= MOUSE_KIND_COUNT || s_mouseHandlers[kind] == nullptr)
        return 0;
    return (this->*s_mouseHandlers[kind])(static_cast<float>(x), static_cast<float>(y));
}

int32_t SUIManager::OnTouchEvent(int32_t kind, uint32_t id, int32_t x, int32_t y, int32_t x2,
                                 int32_t y2)
{
    if (kind < 0 || kind >= TOUCH_KIND_COUNT)
        return 0;
    return (this->*s_touchHandlers[kind])(id, x, y, x2, y2);
}

// Gives OnTouchDown the five-argument shape the table needs; the second point has no meaning for a
// press.
int32_t SUIManager::TouchDownEntry(uint32_t id, int32_t x, int32_t y, int32_t, int32_t)
{
    return OnTouchDown(id, x, y);
}

int32_t SUIManager::OnTouchDown(uint32_t id, int32_t x, int32_t y)
{
    // Guarded answers 0 for a missing system as well as for an unhandled touch. Without this check
    // a missing system would lead to a script call.
    if (CEGUI::System::getSingletonPtr() == nullptr)
        return 0;
    const int32_t handled = Guarded(
        [id, x, y](CEGUI::System& system)
        { return system.injectTouchDown(id, static_cast<float>(x), static_cast<float>(y)); });
    if (handled == 0)
    {
        char call[CALL_BUFFER] = {};
        // Touch 3 at (120, 80) gives "Ctrl.TouchDown(120,80,3)". The id is printed as signed, so
        // values above 2147483647 appear negative.
        std::snprintf(call, CALL_LIMIT, "Ctrl.TouchDown(%d,%d,%d)", x, y, static_cast<int32_t>(id));
        ExecuteScriptString(call);
    }
    return handled;
}

int32_t SUIManager::OnTouchUp(uint32_t id, int32_t x, int32_t y, int32_t, int32_t)
{
    if (CEGUI::System::getSingletonPtr() == nullptr)
        return 0;
    // The toolkit's touch up judges the tap by the touch's own down point.
    const int32_t handled =
        Guarded([id, x, y](CEGUI::System& system)
                { return system.injectTouchUp(id, static_cast<float>(x), static_cast<float>(y)); });
    // The script hears of every release, with the handled flag as the fourth argument, so it can
    // tell a tap the UI took from one on the scene.
    char call[CALL_BUFFER] = {};
    std::snprintf(call, CALL_LIMIT, "Ctrl.TouchClick(%d,%d,%d,%d)", x, y, static_cast<int32_t>(id),
                  handled);
    ExecuteScriptString(call);
    return handled;
}

int32_t SUIManager::OnTouchMove(uint32_t id, int32_t x, int32_t y, int32_t x2, int32_t y2)
{
    if (CEGUI::System::getSingletonPtr() == nullptr)
        return 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
    const int32_t handled = Guarded(
        [&](CEGUI::System& system)
        {
            // Read before the injection, so it is the touch's position prior to this move.
            const CEGUI::Vector2 previous = system.getTouchPosition(id);
            previousX = static_cast<int32_t>(previous.d_x);
            previousY = static_cast<int32_t>(previous.d_y);
            return system.injectTouchMove(id, static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(x2), static_cast<float>(y2));
        });
    if (handled == 0)
    {
        char call[CALL_BUFFER] = {};
        // Each new coordinate is followed by its previous one: touch 1 going from (100, 50) to
        // (110, 60) gives "Ctrl.TouchMove(110,100,60,50,1)". The second point goes to the toolkit
        // only.
        std::snprintf(call, CALL_LIMIT, "Ctrl.TouchMove(%d,%d,%d,%d,%d)", x, previousX, y,
                      previousY, static_cast<int32_t>(id));
        ExecuteScriptString(call);
    }
    return handled;
}

int32_t SUIManager::OnMouseWheel(float delta)
{
    if (CEGUI::System::getSingletonPtr() == nullptr)
        return 0;
    const int32_t handled =
        Guarded([delta](CEGUI::System& system) { return system.injectMouseWheelChange(delta); });
    char call[CALL_BUFFER] = {};
    // The sign picks the function and also stays in the argument: 1 gives CameraBackworld(120), -1
    // gives CameraForword(-120). Zero and an undefined delta take the second form with 0.
    std::snprintf(call, CALL_LIMIT,
                  delta > 0.0F ? "Ctrl.CameraBackworld(%d)" : "Ctrl.CameraForword(%d)",
                  WheelSteps(delta));
    ExecuteScriptString(call);
    return handled;
}

int32_t SUIManager::MouseMove(float x, float y)
{
    return Guarded([x, y](CEGUI::System& system) { return system.injectMousePosition(x, y); });
}

// For this kind the event's x carries the wheel delta and y is ignored.
int32_t SUIManager::MouseWheel(float delta, float)
{
    return OnMouseWheel(delta);
}

int32_t SUIManager::LeftButtonDown(float x, float y)
{
    return MouseButtonAt(x, y, CEGUI::LeftButton, true);
}

int32_t SUIManager::LeftButtonUp(float x, float y)
{
    return MouseButtonAt(x, y, CEGUI::LeftButton, false);
}

int32_t SUIManager::RightButtonDown(float x, float y)
{
    return MouseButtonAt(x, y, CEGUI::RightButton, true);
}

int32_t SUIManager::RightButtonUp(float x, float y)
{
    return MouseButtonAt(x, y, CEGUI::RightButton, false);
}

int32_t SUIManager::OnJoystickAxisX(int32_t joystick, int32_t value)
{
    return Guarded([joystick, value](CEGUI::System& system)
                   { return system.injectJoystickAxisX(joystick, value); });
}

int32_t SUIManager::OnJoystickAxisY(int32_t joystick, int32_t value)
{
    return Guarded([joystick, value](CEGUI::System& system)
                   { return system.injectJoystickAxisY(joystick, value); });
}

// The joystick number is dropped, so the position counts the same whichever joystick sent it.
int32_t SUIManager::OnJoystickPOV(int32_t, int32_t position)
{
    return Guarded([position](CEGUI::System& system)
                   { return system.injectJoystickPOV(position); });
}

int32_t SUIManager::InjectToKeyboardTarget(const uint16_t* text)
{
    // A null text is refused here and never reaches the toolkit.
    if (text == nullptr)
        return 0;
    return Guarded([text](CEGUI::System& system) { return system.injectStringInput(text); });
}

int32_t SUIManager::OnJoystickButtonDown(uint32_t button)
{
    return Guarded([button](CEGUI::System& system)
                   { return system.injectJoystickButtonDown(button); });
}

int32_t SUIManager::OnJoystickButtonUp(uint32_t button)
{
    return Guarded([button](CEGUI::System& system)
                   { return system.injectJoystickButtonUp(button); });
}

int32_t SUIManager::OnAccelerationChanged(float x, float y, float z)
{
    return Guarded([x, y, z](CEGUI::System& system)
                   { return system.injectAccelerationChanged(x, y, z); });
}

int32_t SUIManager::OnGyroscopeChanged(float x, float y, float z)
{
    return Guarded([x, y, z](CEGUI::System& system)
                   { return system.injectGyroscopeChanged(x, y, z); });
}
