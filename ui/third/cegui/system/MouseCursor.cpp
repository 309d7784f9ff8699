/*
 * Moves the cursor position and keeps it inside a constraint area stored as parts of the display.
 * Position changes go through constrainPosition, which turns the stored area into pixels with the
 * renderer's current display size. The area setters end there too, so a smaller area pulls the
 * cursor in at once. Without a renderer the position is left as given.
 */
#include "ui/third/cegui/system/MouseCursor.h"

#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
const Renderer* displayRenderer()
{
    const System* system = System::getSingletonPtr();
    return system ? system->getRenderer() : nullptr;
}
} // namespace

MouseCursor::~MouseCursor()
{
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::MouseCursor");
}

void MouseCursor::setPosition(const Point& position)
{
    d_position = position;
    constrainPosition();
}

void MouseCursor::offsetPosition(const Point& offset)
{
    d_position.d_x += offset.d_x;
    d_position.d_y += offset.d_y;
    constrainPosition();
}

Rect MouseCursor::getConstraintArea() const
{
    const Renderer* renderer = displayRenderer();
    return renderer ? d_constraints.asAbsolute(renderer->getDisplaySize())
                    : Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

void MouseCursor::setConstraintArea(const Rect* area)
{
    const Renderer* renderer = displayRenderer();
    if (!area || !renderer)
    {
        setUnifiedConstraintArea(nullptr);
        return;
    }
    const Rect display(Point(0.0f, 0.0f), renderer->getDisplaySize());
    const Rect kept = area->getIntersection(display);
    // The pixels go in as offsets with zero scale, so this area does not grow or shrink with the
    // display.
    const URect unified(UDim(0.0f, kept.d_left), UDim(0.0f, kept.d_top), UDim(0.0f, kept.d_right),
                        UDim(0.0f, kept.d_bottom));
    setUnifiedConstraintArea(&unified);
}

void MouseCursor::setUnifiedConstraintArea(const URect* area)
{
    d_constraints =
        area ? *area
             : URect(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f), UDim(1.0f, 0.0f), UDim(1.0f, 0.0f));
    constrainPosition();
}

void MouseCursor::constrainPosition()
{
    if (!displayRenderer())
        return;
    // Left and top are tested last, so they win in an empty area: with both edges at 10, an x of
    // 12 becomes 9 and then 10.
    const Rect area = getConstraintArea();
    // The right and bottom edges lie outside: the last pixel inside is one before them.
    if (d_position.d_x >= area.d_right)
        d_position.d_x = area.d_right - 1.0f;
    if (d_position.d_y >= area.d_bottom)
        d_position.d_y = area.d_bottom - 1.0f;
    if (d_position.d_y < area.d_top)
        d_position.d_y = area.d_top;
    if (d_position.d_x < area.d_left)
        d_position.d_x = area.d_left;
}
} // namespace CEGUI
