/*
 * Keeps a view's geometry in step with its layer and maintains the tree of views. Changes to
 * bounds or scale are passed on to the layer at once, so its pixel size is current when the call
 * returns. Each link in the tree has two sides, the superview's retained entry and the subview's
 * plain back pointer, and the two are set and cleared together.
 */
#include "platform/SPlatformView.h"

#include <algorithm>

#include "platform/SPlatformFaults.h"
#include "platform/SPlatformLayer.h"

SPlatformView* SPlatformView::Alloc()
{
    return new SPlatformView();
}

SPlatformView::SPlatformView()
{
    // Alloc's object already carries one retain, which Adopt takes over; Reset would add a second
    // that nothing releases.
    m_layer.Adopt(SPlatformLayer::Alloc());
}

uint32_t SPlatformView::InitWithFrame(const SPlatformRect& frame)
{
    if (SPlatformHasFault(SPLATFORM_FAULT_VIEW_INIT))
        return 0;
    m_frame = frame;
    m_bounds = SPlatformRect{0.0f, 0.0f, frame.Width, frame.Height};
    m_contentScale = 1.0f;
    m_transform = SPlatformTransform();
    m_layer->SetGeometry(m_bounds, m_contentScale);
    return 1;
}

void SPlatformView::SetBounds(const SPlatformRect& bounds)
{
    m_bounds = bounds;
    m_layer->SetGeometry(m_bounds, m_contentScale);
}

void SPlatformView::SetContentScaleFactor(float scale)
{
    m_contentScale = scale;
    m_layer->SetGeometry(m_bounds, m_contentScale);
}

SPlatformView::~SPlatformView()
{
    // A view is destroyed only once its superview dropped it, so only the subviews remain.
    for (SPlatformView* subview : m_subviews)
    {
        // Cleared before the release because a subview retained elsewhere lives on and would
        // otherwise point to a destroyed superview.
        subview->m_superview = nullptr;
        subview->Release();
    }
}

void SPlatformView::SetFrame(const SPlatformRect& frame)
{
    m_frame = frame;
    // Going through SetBounds resizes the layer too.
    SetBounds(SPlatformRect{m_bounds.X, m_bounds.Y, frame.Width, frame.Height});
}

void SPlatformView::SetFrameAnimated(const SPlatformRect& frame, const char* name, float seconds)
{
    SetFrame(frame);
    m_animationName = name != nullptr ? name : "";
    m_animationSeconds = seconds;
}

void SPlatformView::InsertSubview(SPlatformView* view, uint32_t index)
{
    if (view == nullptr || view == this)
        return;
    view->Retain(); // kept while it moves from its old place to the new one
    view->RemoveFromSuperview();
    // The index is cut only after the removal, which may have shortened this same list. With A, B,
    // C, adding A again passes 3, the list shrinks to B, C, and A goes in at 2, on top. The retain
    // taken above becomes this view's own.
    const uint32_t at = std::min(index, GetSubviewCount());
    m_subviews.insert(m_subviews.begin() + at, view);
    view->m_superview = this;
}

void SPlatformView::AddSubview(SPlatformView* view)
{
    InsertSubview(view, GetSubviewCount());
}

void SPlatformView::RemoveFromSuperview()
{
    SPlatformView* superview = m_superview;
    if (superview == nullptr)
        return;
    auto& siblings = superview->m_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Cleared before Release, which may destroy this view if the superview's retain was the last.
    m_superview = nullptr;
    Release(); // the superview's retain; the caller still holds one of its own
}

SPlatformView* SPlatformView::GetSubview(uint32_t index) const
{
    return index < m_subviews.size() ? m_subviews[index] : nullptr;
}

int32_t SPlatformView::IndexOfSubview(const SPlatformView* view) const
{
    const auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
    return found != m_subviews.end() ? static_cast<int32_t>(found - m_subviews.begin()) : -1;
}
