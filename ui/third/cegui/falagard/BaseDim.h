#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"

#include <cstddef>
#include <memory>

namespace CEGUI
{
class String;
class Window;

/// One term of a look dimension: a value of its kind, optionally combined with an owned operand
/// (itself a dimension, so operands chain). Copies clone the operand. Evaluation never throws:
/// a term that cannot be evaluated logs and gives 0. UI thread only.
class BaseDim
{
public:
    BaseDim() = default;
    BaseDim(const BaseDim& other);
    BaseDim& operator=(const BaseDim& other);
    virtual ~BaseDim();

    /// Bytes held: 24 plus the operand's.
    virtual size_t GetUsedBytes() const;

    /// The term's value for `wnd`, combined with the operand's.
    float getValue(const Window& wnd) const;
    /// As `getValue(wnd)`, with sizes taken from `container` where the kind uses it.
    float getValue(const Window& wnd, const Rect& container) const;

    /// A copy of the same kind, operator and operand included.
    virtual std::unique_ptr<BaseDim> clone() const = 0;

    DimensionOperator getDimensionOperator() const { return d_operator; }
    void setDimensionOperator(DimensionOperator op) { d_operator = op; }
    /// The operand, or null.
    const BaseDim* getOperand() const { return d_operand.get(); }
    /// Stores a clone of `operand`.
    void setOperand(const BaseDim& operand);

protected:
    virtual float getValue_impl(const Window& wnd) const = 0;
    virtual float getValue_impl(const Window& wnd, const Rect& container) const = 0;

    /// The operand's bytes, or 0.
    size_t operandUsedBytes() const;
    /// `wnd` itself for an empty suffix, else its child window name + suffix; null (silently)
    /// when the window manager has none.
    static Window* findSourceWindow(const Window& wnd, const String& suffix);

private:
    float applyOperator(float lval, float rval) const;

    DimensionOperator d_operator = DOP_NOOP;
    std::unique_ptr<BaseDim> d_operand;
};
} // namespace CEGUI
