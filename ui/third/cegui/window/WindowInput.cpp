// The window's answers to input: activation and bringing to the front, the modal state, the tab
// order, the touch, joystick, device, key and mouse handlers with their handled counts, and the
// mouse auto-repeat.
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// The scan code of the Tab key.
constexpr uint TAB_SCAN_CODE = 15;

bool isModalTargetWindow(const Window* window)
{
    const System* system = System::getSingletonPtr();
    return system && system->getModalTarget() == window;
}

bool isClickGenerationOn()
{
    const System* system = System::getSingletonPtr();
    return system && system->isMouseClickEventGenerationEnabled();
}

// Hands input that `e`'s window left unhandled to `parent`'s same handler, the arguments then
// naming the parent. False without a parent to pass to.
template <typename Args> bool passToParent(Window* parent, Args& e, void (Window::*handler)(Args&))
{
    // The end of every climb: the root has no parent, and bubbleTarget() gives null for the modal
    // target as well.
    if (!parent)
        return false;
    // `e` is shared by all levels and not put back, so after the call it names the highest window
    // the input reached.
    e.window = parent;
    (parent->*handler)(e);
    // True only says that the parent was called, not that it handled the input; `e.handled` tells
    // that.
    return true;
}
} // namespace

// ---- Activation and z order ------------------------------------------------------------------

void Window::moveToFront(bool wasClicked, bool releaseTouch)
{
    moveToFront_impl(wasClicked, releaseTouch);
}

// Works from the root down: the recursion deals with the parents before this window. The result is
// true if any level changed the activation or the z order, which onTouchDown and onMouseButtonDown
// count as handled.
bool Window::moveToFront_impl(bool wasClicked, bool releaseTouch)
{
    if (!d_parent)
    {
        // A root has no siblings to deactivate and no parent's draw list to move in, so being
        // active already means there is nothing to do.
        if (isActive())
            return false;
        ActivationEventArgs args(this);
        onActivated(args);
        if (releaseTouch)
            releaseTouchTargetOutside();
        return true;
    }
    bool tookAction = d_parent->moveToFront_impl(wasClicked, releaseTouch);
    // getActiveSibling() returns this window if it is active itself, so the test below lets in two
    // cases: another sibling is active, or none is (null).
    Window* const sibling = getActiveSibling();
    if (sibling != this)
    {
        // The old window is deactivated before the new one is activated.
        if (sibling)
        {
            ActivationEventArgs lost(sibling);
            lost.otherWindow = this;
            sibling->onDeactivated(lost);
        }
        ActivationEventArgs gained(this);
        // Null when no sibling was active; handlers of the gained event must allow for that.
        gained.otherWindow = sibling;
        onActivated(gained);
        if (releaseTouch)
            releaseTouchTargetOutside();
        tookAction = true;
    }
    // The rise-on-click setting only holds back clicks; activate() passes false and raises the
    // window regardless. Without the isTopOfZOrder() test, each click on the front window would
    // relist it, announce a z change and count as an action.
    if (isZOrderingEnabled() && (!wasClicked || isRiseOnClickEnabled()) && !isTopOfZOrder())
    {
        d_parent->removeWindowFromDrawList(*this);
        d_parent->addWindowToDrawList(*this, false);
        onZChange_impl();
        return true;
    }
    return tookAction;
}

// The front-most active window among those sharing this parent, this window included. Null if none
// is active, or if this is an inactive root.
Window* Window::getActiveSibling()
{
    if (isActive())
        return this;
    if (!d_parent)
        return nullptr;
    const ChildList& drawList = d_parent->d_drawList;
    const auto pos = std::find_if(drawList.rbegin(), drawList.rend(),
                                  [](const Window* sibling) { return sibling->isActive(); });
    return pos == drawList.rend() ? nullptr : *pos;
}

// Finds the deepest active window by following active children. Null comes only from an inactive
// starting window: the recursion enters active children alone, and a window without an active
// child returns itself.
Window* Window::getActiveChild()
{
    if (!isActive())
        return nullptr;
    // At each level the front-most active child leads on.
    for (auto child = d_drawList.rbegin(); child != d_drawList.rend(); ++child)
    {
        if ((*child)->isActive())
            return (*child)->getActiveChild();
    }
    return this;
}

// The end of the draw list is the front, since render() draws it last. Ordinary windows compete
// only with each other: in the list A, B, T with T always on top, both B and T count as top, A
// does not.
bool Window::isTopOfZOrder() const
{
    if (!d_parent)
        return true;
    const ChildList& drawList = d_parent->d_drawList;
    auto pos = drawList.rbegin();
    if (!isAlwaysOnTop())
    {
        while (pos != drawList.rend() && (*pos)->isAlwaysOnTop())
            ++pos;
    }
    // The walk can run off the list when it holds nothing but always-on-top windows, so the end is
    // tested before the entry is read.
    return pos != drawList.rend() && *pos == this;
}

void Window::releaseTouchTargetOutside() const
{
    System* system = System::getSingletonPtr();
    if (!system)
        return;
    const Window* target = system->getTouchTarget();
    if (target && target != this && !target->isAncestor(this))
        system->chgTouchTarget();
}

void Window::activate()
{
    if (!isVisible())
        return;
    Window* const capture = getCaptureWindow();
    if (capture && capture != this)
    {
        // The capture is dropped before the old holder is told, so its onCaptureLost() already
        // runs without it.
        d_captureWindow = nullptr;
        WindowEventArgs args(capture);
        capture->onCaptureLost(args);
    }
    moveToFront_impl(false, true);
}

// ---- Modal state -----------------------------------------------------------------------------

void Window::setModalState(bool state)
{
    System* system = System::getSingletonPtr();
    // Besides skipping repeats, this keeps setModalState(false) on a window that is not the target
    // from ending another window's modal state.
    if (!system || getModalState() == state)
        return;
    if (state)
    {
        // Activation comes first, so its handlers still run under the previous modal target.
        activate();
        system->setModalTarget(this);
    }
    else
    {
        system->setModalTarget(nullptr);
    }
}

// The state is not stored in the window but read from System's single target, so making one window
// modal ends the state of the one before.
bool Window::getModalState() const
{
    return isModalTargetWindow(this);
}

// ---- Tab order -------------------------------------------------------------------------------

void Window::addToTabOrder(Window* window)
{
    if (!window || !isChild(window))
        return;
    // Taking the window out first keeps it from being listed twice and moves it to the end: adding
    // A again to A, B, C gives B, C, A.
    removeFromTabOrder(window);
    d_tabOrder.push_back(window);
}

void Window::removeFromTabOrder(Window* window)
{
    takeOutOf(d_tabOrder, window);
}

void Window::removeFromTabOrder(const String& name)
{
    if (Window* child = getChild(name))
        removeFromTabOrder(child);
}

void Window::removeFromTabOrderByIdx(uint index)
{
    if (index < d_tabOrder.size())
        d_tabOrder.erase(d_tabOrder.begin() + index);
}

// The tab order must not be empty, as front() is read without a test; onKeyDown checks this before
// calling. With A, B, C, an active B leads to C, while an active C, or no active entry, leads to
// A.
void Window::activateNextInTabOrder()
{
    const auto active = std::find_if(d_tabOrder.begin(), d_tabOrder.end(),
                                     [](const Window* entry) { return entry->isActive(); });
    Window* const next = (active == d_tabOrder.end() || active + 1 == d_tabOrder.end())
                             ? d_tabOrder.front()
                             : *(active + 1);
    next->activate();
}

// ---- Passing unhandled input up --------------------------------------------------------------

Window* Window::bubbleTarget() const
{
    return isModalTargetWindow(this) ? nullptr : d_parent;
}

// ---- Touch -----------------------------------------------------------------------------------

void Window::onTouchDown(TouchEventArgs& e)
{
    onTouchDownPreview(e);
    // Counted before the event, so subscribers may already see a nonzero count. A touch that also
    // brings the window forward adds two in all.
    if (moveToFront_impl(true, true))
        ++e.handled;
    fireEvent(EventTouchDown, e);
    ++e.handled;
}

void Window::onTouchDoubleClick(TouchEventArgs& e)
{
    fireEvent(EventTouchDoubleClick, e);
    // The double click is counted only while click generation is on; otherwise the count is left
    // to the subscribers.
    if (isClickGenerationOn())
        ++e.handled;
}

void Window::onTouchUp(TouchEventArgs& e)
{
    onTouchUpPreview(e);
    fireEvent(EventTouchUp, e);
    ++e.handled;
}

void Window::onTouchMove(TouchEventArgs& e)
{
    // A container that took the move in its preview keeps it from the touched window.
    onTouchMovePreview(e);
    // A count that was already nonzero on entry stops the event in the same way.
    if (e.handled != 0)
        return;
    fireEvent(EventTouchMove, e);
    ++e.handled;
}

void Window::onTouchClick(TouchEventArgs& e)
{
    fireEvent(EventTouchClick, e);
    ++e.handled;
    playWindowSound(&FaceProperty::clickedSound);
}

void Window::onTouchLongDown(TouchEventArgs& e)
{
    if (isDisabled())
        return;
    fireEvent(EventTouchLongDown, e);
    ++e.handled;
}

// The base version only relays up to the root. Unlike passToParent() it leaves `e.window` alone,
// so an overriding container can still tell which window was touched.
void Window::onTouchDownPreview(TouchEventArgs& e)
{
    if (d_parent)
        d_parent->onTouchDownPreview(e);
}

void Window::onTouchMovePreview(TouchEventArgs& e)
{
    if (d_parent)
        d_parent->onTouchMovePreview(e);
}

void Window::onTouchUpPreview(TouchEventArgs& e)
{
    if (d_parent)
        d_parent->onTouchUpPreview(e);
}

// ---- Joystick, device readings, shielding windows --------------------------------------------

void Window::onJoystickButtonDown(JoystickEventArgs& e)
{
    fireEvent(EventJoystickButtonDown, e);
    // At the modal target the climb ends with the count still zero: joystick input is stopped
    // there but, unlike keys, not marked as handled.
    if (e.handled == 0)
        passToParent(bubbleTarget(), e, &Window::onJoystickButtonDown);
}

void Window::onJoystickButtonUp(JoystickEventArgs& e)
{
    fireEvent(EventJoystickButtonUp, e);
    if (e.handled == 0)
        passToParent(bubbleTarget(), e, &Window::onJoystickButtonUp);
}

void Window::onJoystickAxisPosition(JoystickAxisEventArgs& e)
{
    fireEvent(EventJoystickAxisPosition, e);
    if (e.handled == 0)
        passToParent(bubbleTarget(), e, &Window::onJoystickAxisPosition);
}

void Window::onJoystickAxisRotation(JoystickAxisEventArgs& e)
{
    fireEvent(EventJoystickAxisRotation, e);
    if (e.handled == 0)
        passToParent(bubbleTarget(), e, &Window::onJoystickAxisRotation);
}

void Window::onJoystickDirection(JoystickPOVDirectionEventArgs& e)
{
    fireEvent(EventJoystickDirection, e);
    if (e.handled == 0)
        passToParent(bubbleTarget(), e, &Window::onJoystickDirection);
}

void Window::onAccelerationChanged(DeviceEventArgs& e)
{
    // Readings stay with this window: they are neither passed to the parent nor counted here.
    fireEvent(EventAccelerationChanged, e);
}

void Window::onGyroscopeChanged(DeviceEventArgs& e)
{
    fireEvent(EventGyroscopeChanged, e);
}

void Window::onNotClickedShieldingWindow(TouchEventArgs& e)
{
    fireEvent(EventNotClickedShieldingWindow, e);
}

void Window::onClickedShieldingWindow(TouchEventArgs& e)
{
    fireEvent(EventClickedShieldingWindow, e);
}

// ---- Keys, characters, text ------------------------------------------------------------------
// Unhandled input goes up the parents; the modal target keeps it and counts it handled, so a
// modal dialog swallows what none of its windows took.

void Window::onKeyDown(KeyEventArgs& e)
{
    fireEvent(EventKeyDown, e);
    if (e.handled != 0)
        return;
    // Moving the activation is no reason to keep the key from the windows above.
    if (e.scancode == TAB_SCAN_CODE && isActive() && !d_tabOrder.empty())
        activateNextInTabOrder();
    passUnhandledKey(e, &Window::onKeyDown);
}

void Window::onDoubleKeyDown(KeyEventArgs& e)
{
    fireEvent(EventDoubleKeyDown, e);
    if (e.handled == 0)
        passUnhandledKey(e, &Window::onDoubleKeyDown);
}

void Window::onKeyUp(KeyEventArgs& e)
{
    fireEvent(EventKeyUp, e);
    if (e.handled == 0)
        passUnhandledKey(e, &Window::onKeyUp);
}

void Window::onCharacter(KeyEventArgs& e)
{
    fireEvent(EventCharacterKey, e);
    if (e.handled == 0)
        passUnhandledKey(e, &Window::onCharacter);
}

// Only the window where the climb ends may count the key. From a button in a modal dialog, the
// button passes it on and adds nothing; the dialog has no bubble target, so it raises the count
// from 0 to 1. At a root that is not modal the count stays 0.
void Window::passUnhandledKey(KeyEventArgs& e, void (Window::*handler)(KeyEventArgs&))
{
    if (!passToParent(bubbleTarget(), e, handler) && getModalState())
        ++e.handled;
}

void Window::onStringInput(StringEventArgs& e)
{
    if (e.handled != 0)
        return;
    // The text keeps naming the window it was given to.
    if (Window* const parent = bubbleTarget())
        parent->onStringInput(e);
    else if (getModalState())
        ++e.handled;
}

// ---- Mouse -----------------------------------------------------------------------------------
// No mouse handler touches the tooltip: on this device hovering follows touches.

void Window::onMouseEnters(MouseEventArgs& e)
{
    fireEvent(EventMouseEnters, e);
    // The cursor is looked up after the event, so a handler that changes the window's cursor
    // affects this same entry.
    if (MouseCursor* cursor = MouseCursor::getSingletonPtr())
        cursor->setImage(getMouseCursor());
    playWindowSound(&FaceProperty::entersSound);
}

void Window::onMouseLeaves(MouseEventArgs& e)
{
    fireEvent(EventMouseLeaves, e);
}

void Window::onMouseMove(MouseEventArgs& e)
{
    fireEvent(EventMouseMove, e);
    ++e.handled;
}

void Window::onMouseWheel(MouseEventArgs& e)
{
    fireEvent(EventMouseWheel, e);
}

void Window::onMouseButtonDown(MouseEventArgs& e)
{
    if (e.button == LeftButton && moveToFront_impl(true, true))
        ++e.handled;
    // Generated repeats come through here too; beginAutoRepeat() leaves the timing alone when the
    // button is already the repeating one.
    if (isMouseAutoRepeatEnabled())
        beginAutoRepeat(e.button);
    fireEvent(EventMouseButtonDown, e);
    ++e.handled;
}

void Window::onMouseButtonUp(MouseEventArgs& e)
{
    // Any button's release ends the repeat, whichever button started it. `d_repeat` is read only
    // after auto-repeat is known to be enabled.
    if (isMouseAutoRepeatEnabled() && d_repeat->repeatButton != NoButton)
    {
        releaseInput();
        d_repeat->repeatButton = NoButton;
    }
    fireEvent(EventMouseButtonUp, e);
    ++e.handled;
    // The same arguments are used again, so EventPopMenu subscribers find the count already raised
    // by the release.
    if (e.button == RightButton)
        fireEvent(EventPopMenu, e);
}

void Window::onMouseClicked(MouseEventArgs& e)
{
    fireEvent(EventMouseClick, e);
    if (isClickGenerationOn())
        ++e.handled;
    playWindowSound(&FaceProperty::clickedSound);
}

void Window::onMouseDoubleClicked(MouseEventArgs& e)
{
    fireEvent(EventMouseDoubleClick, e);
    if (isClickGenerationOn())
        ++e.handled;
}

void Window::onMouseTripleClicked(MouseEventArgs& e)
{
    fireEvent(EventMouseTripleClick, e);
    if (isClickGenerationOn())
        ++e.handled;
}

void Window::playWindowSound(String FaceProperty::*sound) const
{
    const System* system = System::getSingletonPtr();
    if (d_face && system)
        system->playSound(d_face->*sound);
}

// ---- Mouse auto-repeat -----------------------------------------------------------------------

void Window::beginAutoRepeat(MouseButton button)
{
    // Holding the capture brings the release to this window even when the cursor has left it. It
    // is requested only when no repeat is running.
    if (d_repeat->repeatButton == NoButton)
        captureInput();
    // No repeat starts if the capture was not obtained. A different button takes over and waits
    // out the full delay again.
    if (isCapturedByThis() && d_repeat->repeatButton != button)
    {
        d_repeat->repeatButton = button;
        d_repeat->repeatElapsed = 0.0f;
        d_repeat->repeating = false;
    }
}

// Waits for the delay once, then repeats at the rate, with at most one press per call. With delay
// 0.5, rate 0.1 and steps of 0.06, the ninth step reaches 0.54 and sends the first press; two
// steps later 0.12 sends the next and leaves 0.02.
void Window::updateSelf(float elapsed)
{
    if (!isMouseAutoRepeatEnabled() || d_repeat->repeatButton == NoButton)
        return;
    RepeatProperty& repeat = *d_repeat;
    repeat.repeatElapsed += elapsed;
    if (!repeat.repeating)
    {
        if (repeat.repeatElapsed > repeat.repeatDelay)
        {
            // The state is settled before the press goes out, because its handlers may change or
            // end the repeat.
            repeat.repeatElapsed = 0.0f;
            repeat.repeating = true;
            generateAutoRepeatEvent(repeat.repeatButton);
        }
    }
    else if (repeat.repeatElapsed > repeat.repeatRate)
    {
        // The remainder carries over, so the repeats keep the rate on average.
        repeat.repeatElapsed -= repeat.repeatRate;
        generateAutoRepeatEvent(repeat.repeatButton);
    }
}

void Window::generateAutoRepeatEvent(MouseButton button)
{
    MouseEventArgs args(this);
    const MouseCursor* cursor = MouseCursor::getSingletonPtr();
    args.position = getUnprojectedPosition(cursor ? cursor->getPosition() : Vector2());
    args.button = button;
    const System* system = System::getSingletonPtr();
    args.sysKeys = system ? system->getSystemKeys() : 0;
    args.wheelChange = 0.0f;
    args.clickCount = 0;
    // A repeat takes the whole path of a real press, including moving to the front and the event.
    // The arguments are local, so the resulting handled count is dropped.
    onMouseButtonDown(args);
}
} // namespace CEGUI
