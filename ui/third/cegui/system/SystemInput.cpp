// The system's pointer input: touches with a target held for the whole sequence, taps, double
// taps and the long press, and the shielding windows a touch up is checked against; mouse buttons
// with their clicks and the popup menu; the wheel; the cursor, which only keeps its position.
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace CEGUI
{
namespace
{
// A touch held this long without moving is a long press.
constexpr float LONG_PRESS_TIME = 0.6f;

// A move farther than this from the caller's previous point (on either axis) is no longer a
// hold.
constexpr float HOLD_TOLERANCE = 5.0f;

// Touch phases.
constexpr uint32 PHASE_LONG_PRESSED = 0;
// The only phase in which stepLongPress counts time; injectTouchDown sets it, and nothing but
// another touch down brings it back.
constexpr uint32 PHASE_HELD = 1;
constexpr uint32 PHASE_RELEASED = 2;
// Once a touch has moved it stays out of the long-press count, even if it then rests on one spot.
constexpr uint32 PHASE_MOVED = 3;

// A touch run counts a tap and a double tap; a mouse run up to a triple click.
constexpr int32_t MAX_TAP_RUN = 2;
// trackMouseClick counts a press before testing the run, so quick presses on one spot count 1, 2,
// 3 and then 1 again.
constexpr int32_t MAX_CLICK_RUN = 3;

// A window counts as within itself. Unless the two are equal `window` is dereferenced, so a null
// one must be ruled out by the caller.
bool isWithin(const Window* window, const Window* root)
{
    return window == root || window->isAncestor(root);
}

// Subscribers get the caller's own args, so what they change in it is visible to the caller
// afterwards.
void fireOnGlobalSet(int id, EventArgs& args)
{
    if (GlobalEventSet* global = GlobalEventSet::getSingletonPtr())
        global->fireEvent(id, args);
}

Vector2 cursorPosition()
{
    const MouseCursor* cursor = MouseCursor::getSingletonPtr();
    return cursor ? cursor->getPosition() : Vector2();
}

// Whether the run of `tracker` ends before a press on `target` at `position`.
bool runEnds(const ClickTracker& tracker, double timeout, const Window* target,
             const Vector2& position, int32_t longestRun)
{
    // A timeout of 0 sets no time limit. The callers have already counted the current press, hence
    // the `>`: with a longest run of 2, the third tap arrives as 3 and ends the run.
    return (timeout > 0.0 && tracker.elapsed() > timeout) ||
           !tracker.clickArea.isPointInRect(position) || tracker.targetWindow != target ||
           tracker.clickCount > longestRun;
}

// `width` and `height` are full extents: 12 x 12 around (100, 50) gives 94 to 106 across and 44 to
// 56 down.
Rect areaAround(const Vector2& centre, float width, float height)
{
    return Rect(centre.d_x - width / 2.0f, centre.d_y - height / 2.0f, centre.d_x + width / 2.0f,
                centre.d_y + height / 2.0f);
}
} // namespace

// ---- Targets ---------------------------------------------------------------------------------

Window* System::getTargetWindow(const Vector2& position) const
{
    if (!d_activeSheet || !d_activeSheet->isVisible())
        return nullptr;
    Window* target = nullptr;
    Window* const capture = Window::getCaptureWindow();
    if (!capture)
    {
        // The modal target narrows the search to its own tree. When nothing in it is hit, the
        // sheet is the fallback, and the last check below turns that into the modal target again.
        Window* const root = d_modalTarget ? d_modalTarget : d_activeSheet;
        // A touch keeps its window wherever it wanders, as long as that window is in reach.
        if (d_touchTarget && isWithin(d_touchTarget, root))
            target = d_touchTarget;
        else if (!(target = root->getTargetChildAtPosition(position)))
            target = d_activeSheet;
    }
    else if (capture->distributesCapturedInputs())
    {
        // The same choice as without a capture, with the capturing window as the root and as its
        // own fallback.
        if (d_touchTarget && isWithin(d_touchTarget, capture))
            target = d_touchTarget;
        else if (!(target = capture->getTargetChildAtPosition(position)))
            target = capture;
    }
    else
    {
        // A capturing window that does not distribute its inputs takes them all, wherever the
        // point lies and whatever the touch target is.
        target = capture;
    }
    // This comes last so that it overrides every branch above, including a capturing window
    // outside the modal target.
    if (d_modalTarget && !isWithin(target, d_modalTarget))
        target = d_modalTarget;
    return target;
}

// ---- Touches ---------------------------------------------------------------------------------

TouchEventArgs System::makeTouchArgs(Window* target, uint32 id, const Vector2& point) const
{
    // `target` must not be null. The touch count is read after the injector has changed it, so a
    // single touch reports 1 going down and 0 coming up.
    TouchEventArgs args(target);
    args.id = id;
    args.pointcount = static_cast<uint32_t>(d_touchCount);
    args.unprojectposition = point;
    args.position = target->getUnprojectedPosition(point);
    args.touchtimes = d_uiClock;
    return args;
}

void System::endTouchTargetOutside(const Window* window)
{
    // A `window` that contains the touch target, such as a parent, does not end the sequence; only
    // one off the target's own line of parents does.
    if (d_touchTarget && window != d_touchTarget && !d_touchTarget->isAncestor(window))
        chgTouchTarget();
}

void System::trackTouchClick(Window* target, const Vector2& position)
{
    // Taps and left mouse clicks share this tracker, so either can continue or end a run the other
    // began.
    ClickTracker& tracker = d_mouseTrackers[LeftButton];
    ++tracker.clickCount;
    if (runEnds(tracker, d_dblclick_timeout, target, position, MAX_TAP_RUN))
    {
        // A finger is coarse: the next tap may land anywhere within the window's own size
        // around this one.
        tracker.clickCount = 1;
        // Doubling the size gives a full window size on each side: for a 200 x 80 window tapped at
        // (50, 40), the area runs from -150 to 250 across and from -40 to 120 down.
        const Size& size = target->getPixelSize();
        tracker.clickArea = areaAround(position, 2.0f * size.d_width, 2.0f * size.d_height);
        tracker.targetWindow = target;
    }
}

bool System::injectTouchDown(uint32 id, float x, float y)
{
    const Vector2 point(x, y);
    // Counted before the target is known, because injectTouchUp also counts down before its own
    // check; moving either one would unbalance the count when no sheet is visible.
    ++d_touchCount;
    d_lastTouchDownPosition = point;
    d_touchPhase = PHASE_HELD;
    // The previous touch target is still set here, so a second finger goes to the first finger's
    // window while that is in reach.
    Window* const target = getTargetWindow(point);
    if (!target)
        return false;
    d_touchTarget = target;
    d_touchDownTime = d_uiClock;
    d_longDownFired = 0;

    TouchEventArgs args = makeTouchArgs(target, id, point);
    trackTouchClick(target, args.position);
    ClickTracker& tracker = d_mouseTrackers[LeftButton];
    args.clickCount = static_cast<uint32_t>(tracker.clickCount);
    // A double tap replaces the touch down; the window never gets both for one tap. A window that
    // does not want multi-click events gets a plain touch down with a click count of 2.
    if (d_generateMouseClickEvents && target->wantsMultiClickEvents() && tracker.clickCount == 2)
        target->onTouchDoubleClick(args);
    else
        target->onTouchDown(args);
    // Must follow trackTouchClick, which needs the time since the previous tap to judge the run.
    tracker.restart();
    // Game code watches every touch down, even one a window kept to itself.
    fireOnGlobalSet(EventTouchDown, args);
    // Stored after the handlers have run, so during them getTouchPosition does not yet give this
    // touch's new point.
    d_touchPositions[id] = point;
    return args.handled != 0;
}

bool System::injectTouchUp(uint32 id, float x, float y)
{
    const Vector2 point(x, y);
    --d_touchCount;
    // The position is copied out now because the entry is erased before the method returns.
    const auto stored = d_touchPositions.find(id);
    const Vector2 previous = stored != d_touchPositions.end() ? stored->second : Vector2();
    // Looked up while the touch target is still set; clearing it first would send the touch up to
    // whatever window lies under the finger.
    Window* const target = getTargetWindow(point);
    if (!target)
    {
        // Without a visible sheet no window is told, but the touch's state is still cleared so
        // that the next sequence does not inherit it.
        d_touchTarget = nullptr;
        d_touchPhase = PHASE_RELEASED;
        d_touchPositions.erase(id);
        return false;
    }
    const bool leftItsWindow = target != d_touchTarget;
    // The old target gets its closing touch up from chgTouchTarget before the new window sees this
    // one.
    if (leftItsWindow)
        endTouchTargetOutside(target);
    // Cleared before dispatch, so handlers already see the sequence as over.
    d_touchTarget = nullptr;

    TouchEventArgs args = makeTouchArgs(target, id, point);
    args.previousposition = previous;
    target->onTouchUp(args);
    // The area was set by the first tap of the run, in the target's own coordinates, which is why
    // args.position is tested and not the raw point. The click reuses the args without resetting
    // `handled`, so a touch up that was handled still counts in the answer.
    if (!leftItsWindow && d_mouseTrackers[LeftButton].clickArea.isPointInRect(args.position))
        target->onTouchClick(args);
    d_touchPhase = PHASE_RELEASED;
    tellShieldingEventWindow(target, args);
    // injectTouchDown leaves this time as it finds it, so the reset here is what lets the next
    // hold count from zero.
    d_longPressTime = 0.0f;
    d_touchPositions.erase(id);
    return args.handled != 0;
}

// ---- Shielding windows -----------------------------------------------------------------------

void System::tellShieldingEventWindow(const Window* target, TouchEventArgs& args)
{
    Window* const watcher = d_shieldingEventWindow;
    if (!watcher)
        return;
    // Only the target's own name is looked up, not its parents' names, so children of a listed
    // window count only if they were listed too.
    if (watcher == target || isInShieldingWindowList(target->getName()))
        watcher->onClickedShieldingWindow(args);
    else
        watcher->onNotClickedShieldingWindow(args);
}

void System::addToShieldingWindowList(const String& name, bool recursive)
{
    if (!isInShieldingWindowList(name))
        d_shieldingWindowNames.push_back(name);
    // The descent happens even when `name` was already listed, so repeating the call picks up
    // children added since. The list holds names as they are now and does not follow the tree.
    if (!recursive)
        return;
    if (const Window* window = findWindow(name))
    {
        for (size_t i = 0; i < window->getChildCount(); ++i)
            addToShieldingWindowList(window->getChildAtIdx(i)->getName(), true);
    }
}

void System::deleteFromShieldingWindowList(const String& name, bool recursive)
{
    const auto pos = std::find(d_shieldingWindowNames.begin(), d_shieldingWindowNames.end(), name);
    if (pos != d_shieldingWindowNames.end())
        d_shieldingWindowNames.erase(pos);
    if (!recursive)
        return;
    // The walk uses the present tree: names of children that have since left the window stay
    // listed, and when no window of that name is registered only `name` itself goes.
    if (const Window* window = findWindow(name))
    {
        for (size_t i = 0; i < window->getChildCount(); ++i)
            deleteFromShieldingWindowList(window->getChildAtIdx(i)->getName(), true);
    }
}

bool System::isInShieldingWindowList(const String& name) const
{
    return std::find(d_shieldingWindowNames.begin(), d_shieldingWindowNames.end(), name) !=
           d_shieldingWindowNames.end();
}

const Window* System::findWindow(const String& name)
{
    const WindowManager* windows = WindowManager::getSingletonPtr();
    // Presence is checked first, so an unknown name gives null and getWindow is never asked for
    // it.
    return windows && windows->isWindowPresent(name) ? windows->getWindow(name) : nullptr;
}

bool System::injectTouchMove(uint32 id, float x, float y, float px, float py)
{
    const Vector2 point(x, y);
    const auto stored = d_touchPositions.find(id);
    Vector2 previous;
    // A touch not seen before is entered at once, even if no window takes the move, and reports a
    // default previous position.
    if (stored != d_touchPositions.end())
        previous = stored->second;
    else
        d_touchPositions[id] = point;
    Window* const target = getTargetWindow(point);
    if (!target)
        return false;
    // After the old target is ended no new one is adopted here; later moves go to the window found
    // at the point until the next touch down.
    if (d_touchTarget && target != d_touchTarget)
        endTouchTargetOutside(target);
    // The distance is taken per move and not summed: from (100, 100), a move to (105, 100) is
    // still a hold and one to (106, 100) is not. The caller's previous point serves only this
    // test; handlers get the stored one.
    if (std::fabs(x - px) > HOLD_TOLERANCE || std::fabs(y - py) > HOLD_TOLERANCE)
        d_touchPhase = PHASE_MOVED;

    TouchEventArgs args = makeTouchArgs(target, id, point);
    args.previousposition = previous;
    target->onTouchMove(args);
    d_touchPositions[id] = point;
    return args.handled != 0;
}

bool System::injectTouchLongDown()
{
    // Kept in a local, since handlers may change the touch target during the call.
    Window* const target = d_touchTarget;
    if (!target)
        return false;
    TouchEventArgs args(target);
    args.id = 0;
    args.pointcount = static_cast<uint32_t>(d_touchCount);
    args.position = d_lastTouchDownPosition;
    args.touchtimes = d_uiClock;
    // Set first: one hold makes one long press, whatever the handler injects.
    d_touchPhase = PHASE_LONG_PRESSED;
    target->onTouchLongDown(args);
    d_longDownFired = 1;
    return args.handled != 0;
}

void System::stepLongPress(float elapsed)
{
    // The long press itself changes the phase, so later pulses stop here. With pulses of 0.25 s
    // the time reaches 0.75 on the third, which makes the press.
    if (d_touchPhase != PHASE_HELD)
        return;
    d_longPressTime += elapsed;
    if (d_longPressTime >= LONG_PRESS_TIME)
        injectTouchLongDown();
}

Vector2 System::getTouchPosition(uint32 id) const
{
    // A lookup that adds no entry, so asking about an unknown id does not alter getHeldTouchCount.
    const auto stored = d_touchPositions.find(id);
    return stored != d_touchPositions.end() ? stored->second : Vector2();
}

// ---- Mouse -----------------------------------------------------------------------------------

uint System::mouseButtonToSyskey(MouseButton button)
{
    switch (button)
    {
    case LeftButton:
        return LeftMouse;
    case RightButton:
        return RightMouse;
    case MiddleButton:
        return MiddleMouse;
    case X1Button:
        return X1Mouse;
    case X2Button:
        return X2Mouse;
    default:
        // Kept as an exception: the host's input entry catches it.
        throw InvalidRequestException("System::mouseButtonToSyskey - the parameter 'btn' is not a "
                                      "valid MouseButton value.");
    }
}

MouseEventArgs System::makeMouseArgs(Window* target, MouseButton button) const
{
    // Both injectors update the held buttons first, so mouseKeys includes a button going down and
    // no longer includes one coming up.
    MouseEventArgs args(target);
    const Vector2 cursor = cursorPosition();
    args.position = target ? target->getUnprojectedPosition(cursor) : cursor;
    args.button = button;
    args.sysKeys = d_sysKeys;
    args.mouseKeys = d_mouseKeys;
    return args;
}

void System::trackMouseClick(MouseButton button, Window* target, const Vector2& position)
{
    ClickTracker& tracker = d_mouseTrackers[button];
    ++tracker.clickCount;
    if (runEnds(tracker, d_dblclick_timeout, target, position, MAX_CLICK_RUN))
    {
        // The area stays centred on the run's first press; the second and third are measured
        // against that one, not against each other.
        tracker.clickCount = 1;
        tracker.clickArea = areaAround(position, d_dblclick_size.d_width, d_dblclick_size.d_height);
        tracker.targetWindow = target;
    }
}

void System::hideMenuUnlessElsewhere(const Window* target)
{
    if (!d_shownMenu)
        return;
    // A menu that is already invisible is cleared whatever the target. A null target leaves a
    // visible menu shown.
    if (!d_shownMenu->isVisible() || (target && isWithin(target, d_shownMenu)) ||
        (target && target == d_activeSheet))
        hideShownMenu();
}

bool System::injectMouseButtonDown(MouseButton button)
{
    // This runs first because it throws for an invalid button: the held bits stay unchanged and
    // the tracker array is not indexed with it.
    d_mouseKeys |= mouseButtonToSyskey(button);
    Window* const target = getTargetWindow(cursorPosition());
    MouseEventArgs args = makeMouseArgs(target, button);
    trackMouseClick(button, target, args.position);
    ClickTracker& tracker = d_mouseTrackers[button];
    args.clickCount = static_cast<uint>(tracker.clickCount);
    if (target)
    {
        const bool multi = d_generateMouseClickEvents && target->wantsMultiClickEvents();
        if (multi && tracker.clickCount == 2)
            target->onMouseDoubleClicked(args);
        else if (multi && tracker.clickCount == 3)
            target->onMouseTripleClicked(args);
        else
            target->onMouseButtonDown(args);
    }
    // Restarted only after the run was judged; injectMouseButtonUp then measures its click timeout
    // from here.
    tracker.restart();
    // Read before the global event, so global subscribers cannot change the answer.
    const bool handled = args.handled != 0;
    // Done after the dispatch, so a window inside the menu receives its press while the menu is
    // still shown.
    hideMenuUnlessElsewhere(target);
    fireOnGlobalSet(EventAfterMouseButtonDown, args);
    return handled;
}

bool System::injectMouseButtonUp(MouseButton button)
{
    // Released before the target check, or the bit would stay set when the button comes up without
    // a visible sheet.
    d_mouseKeys &= ~mouseButtonToSyskey(button);
    Window* const target = getTargetWindow(cursorPosition());
    if (!target)
        return false;
    MouseEventArgs args = makeMouseArgs(target, button);
    const ClickTracker& tracker = d_mouseTrackers[button];
    args.clickCount = static_cast<uint>(tracker.clickCount);
    target->onMouseButtonUp(args);
    // Saved because the click starts with `handled` at 0, so its handlers do not see the button
    // up's mark. The sum below answers true if either was handled.
    const uint upHandled = args.handled;
    if (d_generateMouseClickEvents &&
        (d_click_timeout == 0.0 || tracker.elapsed() <= d_click_timeout) &&
        tracker.clickArea.isPointInRect(args.position) && tracker.targetWindow == target)
    {
        args.handled = 0;
        target->onMouseClicked(args);
    }
    const bool handled = args.handled + upHandled != 0;
    fireOnGlobalSet(EventAfterMouseButtonUp, args);
    return handled;
}

bool System::injectMouseWheelChange(float delta)
{
    const Vector2 cursor = cursorPosition();
    Window* window = getTargetWindow(cursor);
    MouseEventArgs args(window);
    args.button = NoButton;
    args.sysKeys = d_sysKeys;
    args.mouseKeys = d_mouseKeys;
    args.wheelChange = delta;
    // Up the parents until a window takes it; the modal target is the last to be asked.
    while (window)
    {
        // The window and position are set anew for each step, because every parent must see the
        // cursor in its own terms. Without any target the loop is skipped and the answer is false.
        args.window = window;
        args.position = window->getUnprojectedPosition(cursor);
        window->onMouseWheel(args);
        if (args.handled != 0 || window == d_modalTarget)
            break;
        window = window->getParent();
    }
    return args.handled != 0;
}

bool System::injectMouseMove(float deltaX, float deltaY)
{
    const Vector2 delta(deltaX * d_mouseScalingFactor, deltaY * d_mouseScalingFactor);
    MouseCursor* cursor = MouseCursor::getSingletonPtr();
    // A delta of zero on both axes leaves the cursor untouched.
    if (cursor && (delta.d_x != 0.0f || delta.d_y != 0.0f))
        cursor->offsetPosition(delta);
    return false;
}

bool System::injectMousePosition(float x, float y)
{
    const Vector2 current = cursorPosition();
    MouseCursor* cursor = MouseCursor::getSingletonPtr();
    // Setting the position the cursor already has is skipped; the comparison is exact.
    if (cursor && (x != current.d_x || y != current.d_y))
        cursor->setPosition(Vector2(x, y));
    return false;
}
} // namespace CEGUI
