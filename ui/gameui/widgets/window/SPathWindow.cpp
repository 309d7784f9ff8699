/*
 * Keeps a list of points in window pixels and the name of a marker image, and asks for a redraw
 * whenever either changes.
 */
#include "ui/gameui/widgets/window/SPathWindow.h"

#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
SPathProperties::SPointImg s_PointImg;
} // namespace

PropertyInitializer SPathWindow::d_propertyInitializer{&s_PointImg};

const char* const SPathWindow::WidgetTypeName = "CEGUI/SPathWindow";

SPathWindowFactory SPathWindowFactory::Instance;

SPathWindow::SPathWindow(const String& type, const String& name) : PropertyChain(type, name)
{
}

void SPathWindow::AddPoint(const UVector2* point)
{
    if (point == nullptr)
    {
        if (System* system = System::getSingletonPtr())
            system->logMessage(String("error param at calling SPathWindow::AddPoint. "));
        return;
    }
    // In a window 400 wide, scale 0.25 and offset 10 give x = 110. The scale is lost here, so
    // after a resize the point stays at 110 until the path is cleared and added again.
    const float x = getAbsoluteWidth() * point->d_x.d_scale + point->d_x.d_offset;
    const float y = getAbsoluteHeight() * point->d_y.d_scale + point->d_y.d_offset;
    m_Points.emplace_back(x, y);
    invalidateWithFlags(4);
}

Vector2 SPathWindow::GetPoint(uint index) const
{
    // A caller can't tell this answer from a real point at the origin, so compare with
    // GetPointCount first.
    if (index >= m_Points.size())
        return Vector2(0.0f, 0.0f);
    return m_Points[index];
}

void SPathWindow::RemoveAllPoint()
{
    if (m_Points.empty())
        return;
    m_Points.clear();
    invalidateWithFlags(4);
}

void SPathWindow::SetPointImg(const String& name)
{
    if (name == m_PointImg)
        return;
    m_PointImg = name;
    invalidateWithFlags(4);
}
} // namespace CEGUI
