/*
 * Holds a UDim and the dimension type that picks its axis, both given at construction, and works
 * the pixels out anew on each request, so no result goes stale when the base is resized.
 */
#pragma once

#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
/// A unified value against the window's width or height (by the dimension type).
class UnifiedDim : public BaseDim
{
public:
    UnifiedDim(const UDim& value, DimensionType dim) : d_value(value), d_what(dim) {}

    size_t GetUsedBytes() const override { return 32 + operandUsedBytes(); }
    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<UnifiedDim>(*this); }

    const UDim& getBaseValue() const { return d_value; }
    DimensionType getSourceDimension() const { return d_what; }

protected:
    float getValue_impl(const Window& wnd) const override;
    float getValue_impl(const Window& wnd, const Rect& container) const override;

private:
    // Shared by both overloads, which differ only in the base size.
    float valueAgainst(const Size& base) const;

    UDim d_value;
    DimensionType d_what;
};
} // namespace CEGUI
