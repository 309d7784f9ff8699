#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/ComponentArea.h"

namespace CEGUI
{
/// An area of a look that code asks for by name.
class NamedArea
{
public:
    NamedArea() = default;
    explicit NamedArea(const String& name) : d_name(name) {}

    const String& getName() const { return d_name; }
    const ComponentArea& getArea() const { return d_area; }
    void setArea(const ComponentArea& area) { d_area = area; }

private:
    String d_name;
    ComponentArea d_area;
};
} // namespace CEGUI
