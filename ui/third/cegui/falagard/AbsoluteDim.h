/*
 * A dimension term whose own value is a constant, whatever the window or container. The base
 * class's `getValue` overloads combine it with the operand, while the overload without arguments
 * gives the bare number.
 */
#pragma once

#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
/// A fixed number of pixels.
class AbsoluteDim : public BaseDim
{
public:
    explicit AbsoluteDim(float value) : d_val(value) {}

    // A term whose operand is a plain `AbsoluteDim` reports 28 + 28 = 56.
    size_t GetUsedBytes() const override { return 28 + operandUsedBytes(); }
    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<AbsoluteDim>(*this); }

    using BaseDim::getValue;
    /// The fixed number itself.
    float getValue() const { return d_val; }
    void setValue(float value) { d_val = value; }

protected:
    float getValue_impl(const Window&) const override { return d_val; }
    float getValue_impl(const Window&, const Rect&) const override { return d_val; }

private:
    float d_val;
};
} // namespace CEGUI
