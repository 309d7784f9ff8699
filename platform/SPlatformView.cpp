#include "platform/SPlatformView.h"

#include "platform/SPlatformFaults.h"
#include "platform/SPlatformLayer.h"

SPlatformView* SPlatformView::Alloc()
{
    return new SPlatformView();
}

SPlatformView::SPlatformView()
{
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
