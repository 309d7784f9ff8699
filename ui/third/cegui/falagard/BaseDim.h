#pragma once

#include "ui/third/cegui/falagard/FalagardEnums.h"

#include <memory>

namespace CEGUI
{
/// One term of a look dimension: a value of its kind, optionally combined with an owned operand
/// (itself a dimension, so operands chain). Copies clone the operand. UI thread only.
class BaseDim
{
public:
    BaseDim() = default;
    BaseDim(const BaseDim& other);
    BaseDim& operator=(const BaseDim& other);
    virtual ~BaseDim();

    /// A copy of the same kind, operator and operand included.
    virtual std::unique_ptr<BaseDim> clone() const = 0;

    DimensionOperator getDimensionOperator() const { return d_operator; }
    void setDimensionOperator(DimensionOperator op) { d_operator = op; }
    /// The operand, or null.
    const BaseDim* getOperand() const { return d_operand.get(); }
    /// Stores a clone of `operand`.
    void setOperand(const BaseDim& operand);

private:
    DimensionOperator d_operator = DOP_NOOP;
    std::unique_ptr<BaseDim> d_operand;
};
} // namespace CEGUI
