#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
/// The mouse cursor: for now the position the input injections move; its imagery comes with the
/// image issues.
class MouseCursor : public Singleton<MouseCursor>
{
public:
    MouseCursor() : Singleton<MouseCursor>(this) {}

    const Point& getPosition() const { return d_position; }
    void setPosition(const Point& position) { d_position = position; }

private:
    Point d_position;
};
} // namespace CEGUI
