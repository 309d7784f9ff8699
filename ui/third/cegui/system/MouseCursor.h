#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class Image;

/// The mouse cursor: the position the input injections move, kept inside its constraint area
/// (the whole display unless set). The device has no mouse and the cursor is never drawn, so it
/// keeps no image. UI thread only.
class MouseCursor : public Singleton<MouseCursor>
{
public:
    MouseCursor() : Singleton<MouseCursor>(this) {}
    /// Scripts that hold the cursor find it dead.
    ~MouseCursor();

    const Point& getPosition() const { return d_position; }
    /// Does nothing: there is no cursor image to show.
    void setImage(const Image*) {}
    /// Moves the cursor to `position`, kept inside the constraint area.
    void setPosition(const Point& position);
    /// Moves the cursor by `offset`, kept inside the constraint area.
    void offsetPosition(const Point& offset);
    /// The constraint area in screen pixels; an empty rectangle without a renderer, whose
    /// cursor goes unconstrained (there is no display to keep it on).
    Rect getConstraintArea() const;
    /// The part of `area` (screen pixels) on the display; null: the whole display. The cursor
    /// is moved inside it.
    void setConstraintArea(const Rect* area);
    const URect& getUnifiedConstraintArea() const { return d_constraints; }
    /// The area as parts of the display; null: the whole display. The cursor is moved inside.
    void setUnifiedConstraintArea(const URect* area);

private:
    /// Keeps the position inside the constraint area: right and bottom edges excluded.
    void constrainPosition();

    Point d_position;
    URect d_constraints{UDim(0.0f, 0.0f), UDim(0.0f, 0.0f), UDim(1.0f, 0.0f), UDim(1.0f, 0.0f)};
};
} // namespace CEGUI
