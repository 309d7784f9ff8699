#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

#include <vector>

namespace CEGUI
{
/// A path shown as marker images: the scripts add points (kept in window pixels as computed
/// when added) and the renderer draws the point image at each, in the order added.
class SPathWindow : public PropertyChain<SPathWindow, Window>
{
public:
    static const char* const WidgetTypeName;

    SPathWindow(const String& type, const String& name);

    /// Appends `point` turned into pixels of the window's current size and redraws; a missing
    /// point is logged and adds nothing.
    void AddPoint(const UVector2* point);
    void AddPoint(const UVector2& point) { AddPoint(&point); }
    /// The point at `index`; (0, 0) for an index past the last point.
    Vector2 GetPoint(uint index) const;
    uint GetPointCount() const { return static_cast<uint>(m_Points.size()); }
    /// Removes every point and redraws; nothing when there are none.
    void RemoveAllPoint();

    String GetPointImg() const { return m_PointImg; }
    /// Stores the marker image name ("set/image") and redraws, unless it is the stored one.
    void SetPointImg(const String& name);

    static PropertyInitializer d_propertyInitializer;

private:
    std::vector<Vector2> m_Points;
    String m_PointImg;
};

namespace SPathProperties
{
class SPointImg : public SAccessorProperty<SPathWindow, String, &SPathWindow::GetPointImg,
                                           &SPathWindow::SetPointImg>
{
public:
    SPointImg() : SAccessorProperty("PointImg", "", "image", "") {}
};
} // namespace SPathProperties

class SPathWindowFactory : public SWidgetFactory<SPathWindow, SAllocFailure::ReturnNull>
{
public:
    SPathWindowFactory() : SWidgetFactory(SPathWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SPathWindowFactory Instance;
};
} // namespace CEGUI
