#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
/// A measure of a child window (window name + suffix; the window itself for "").
class WidgetDim : public BaseDim
{
public:
    WidgetDim(const String& nameSuffix, DimensionType dim) : d_widgetName(nameSuffix), d_what(dim)
    {
    }

    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<WidgetDim>(*this); }

    const String& getWidgetNameSuffix() const { return d_widgetName; }
    DimensionType getSourceDimension() const { return d_what; }

private:
    String d_widgetName;
    DimensionType d_what;
};
} // namespace CEGUI
