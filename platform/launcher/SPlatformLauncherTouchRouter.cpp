/*
 * Receives the driver's touch events, finds the launcher view under the point and taps it on the
 * screen object. HitTest maps a window point back into layout points and searches the views from
 * the top down. Unit views are tapped on touch down, while other views are remembered in m_pressed
 * until the same finger lifts over them.
 */
#include "platform/launcher/SPlatformLauncherTouchRouter.h"

#include "platform/SPlatformView.h"
#include "platform/canvas/SPlatformCanvas.h"
#include "platform/driver/IPlatformDriver.h"
#include "platform/launcher/SPlatformHeadlessLauncherView.h"
#include "platform/launcher/SPlatformLauncherViewOrder.h"

SPlatformLauncherTouchRouter::SPlatformLauncherTouchRouter(IPlatformDriver* driver,
                                                           SPlatformHeadlessLauncherView* screen,
                                                           SPlatformView* slot)
    : m_driver(driver), m_screen(screen), m_slot(slot)
{
    if (m_driver != nullptr)
        m_driver->AddEventListener(this);
}

SPlatformLauncherTouchRouter::~SPlatformLauncherTouchRouter()
{
    if (m_driver != nullptr)
        m_driver->RemoveEventListener(this);
}

uint32_t SPlatformLauncherTouchRouter::Reachable() const
{
    if (m_screen == nullptr)
        return 0;
    if (m_slot == nullptr)
        return 1;
    const SPlatformView* window = m_slot->GetSuperview();
    if (window == nullptr)
        return 0;
    // The last subview lies on top, so the slot must be last: with three subviews its index must
    // be 2.
    return window->IndexOfSubview(m_slot) + 1 == static_cast<int32_t>(window->GetSubviewCount())
               ? 1
               : 0;
}

int32_t SPlatformLauncherTouchRouter::HitTest(float x, float y)
{
    if (Reachable() == 0 || m_screen->IsHidden(IPlatformLauncherView::VIEW_ROOT) != 0)
        return -1;
    const SPlatformRect root = m_screen->GetFrame(IPlatformLauncherView::VIEW_ROOT);
    const SPlatformRect layout = m_screen->GetBounds(IPlatformLauncherView::VIEW_ROOT);
    const SPlatformRect window = m_screen->GetSuperviewBounds();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(root.Width > 0.0f) || !(root.Height > 0.0f))
        return -1;
    // The screen's points as the window shows them (a portrait window view turned a quarter).
    SPlatformTransform toWindow = SPlatformFitTransform(root, layout);
    if (window.Width < window.Height)
        toWindow = SPlatformTransformConcat(SPlatformQuarterTurn(window.Width), toWindow);
    SPlatformTransform toLayout;
    // Touches arrive in window points but frames are in layout points, hence the inverse; without
    // one there is nothing to hit.
    if (!SPlatformTransformInvert(toWindow, &toLayout))
        return -1;
    const float lx = toLayout.A * x + toLayout.C * y + toLayout.TX;
    const float ly = toLayout.B * x + toLayout.D * y + toLayout.TY;
    const std::vector<int32_t>& order = SPlatformLauncherViewOrder();
    // The order lists the bottom view first, so walking it backwards finds the top-most match.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        // Left and top edges count as inside, right and bottom do not: a view at 100 with width 50
        // takes 100 up to just under 150, so touching neighbours never share a point.
        const SPlatformRect frame = m_screen->GetFrame(*it);
        // Views that take no touches (labels, plain pictures) let them through.
        if (m_screen->IsHidden(*it) != 0 || m_screen->GetUserInteraction(*it) == 0 ||
            lx < frame.X || ly < frame.Y || lx >= frame.X + frame.Width ||
            ly >= frame.Y + frame.Height)
            continue;
        return *it;
    }
    return -1;
}

void SPlatformLauncherTouchRouter::OnPlatformEvent(const SPlatformEvent& event)
{
    switch (event.Kind)
    {
    case SPLATFORM_EVENT_TOUCH_DOWN:
    {
        if (m_pressed >= 0)
            return; // one finger at a time
        const int32_t view = HitTest(event.X, event.Y);
        if (view < 0)
            return;
        // m_pressed stays -1 for a unit, so its lift does nothing and another finger may tap
        // before then.
        if (view >= SPlatformHeadlessLauncherView::FIRST_UNIT_TAG)
        {
            m_screen->Tap(view);
            return;
        }
        m_pressed = view;
        m_touchId = event.TouchId;
        return;
    }
    case SPLATFORM_EVENT_TOUCH_UP:
        if (m_pressed >= 0 && event.TouchId == m_touchId)
        {
            const int32_t pressed = m_pressed;
            // Cleared before the tap runs its handler, so the press is already over by then.
            m_pressed = -1;
            // Tested anew at the lift: a view hidden or covered since the press gets no tap.
            if (HitTest(event.X, event.Y) == pressed)
                m_screen->Tap(pressed);
        }
        return;
    case SPLATFORM_EVENT_TOUCH_CANCEL:
        // Cancelling a different finger leaves the pending press alone.
        if (event.TouchId == m_touchId)
            m_pressed = -1;
        return;
    default:
        return;
    }
}
