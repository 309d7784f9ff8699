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

    /// 28 plus the suffix and the operand.
    size_t GetUsedBytes() const override;
    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<WidgetDim>(*this); }

    const String& getWidgetNameSuffix() const { return d_widgetName; }
    DimensionType getSourceDimension() const { return d_what; }

protected:
    float getValue_impl(const Window& wnd) const override;
    /// The window form, operand included (the operand then applies once more).
    float getValue_impl(const Window& wnd, const Rect& container) const override;

private:
    String d_widgetName;
    DimensionType d_what;
};
} // namespace CEGUI
