#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class Image;

/// The mouse cursor: the position the input injections move. The device has no mouse and the
/// cursor is never drawn, so it keeps no image.
class MouseCursor : public Singleton<MouseCursor>
{
public:
    MouseCursor() : Singleton<MouseCursor>(this) {}

    const Point& getPosition() const { return d_position; }
    /// Does nothing: there is no cursor image to show.
    void setImage(const Image*) {}
    void setPosition(const Point& position) { d_position = position; }

private:
    Point d_position;
};
} // namespace CEGUI
