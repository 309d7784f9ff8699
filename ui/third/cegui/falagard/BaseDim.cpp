#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
BaseDim::BaseDim(const BaseDim& other)
    : d_operator(other.d_operator), d_operand(other.d_operand ? other.d_operand->clone() : nullptr)
{
}

BaseDim& BaseDim::operator=(const BaseDim& other)
{
    if (this != &other)
    {
        d_operator = other.d_operator;
        d_operand = other.d_operand ? other.d_operand->clone() : nullptr;
    }
    return *this;
}

BaseDim::~BaseDim() = default;

void BaseDim::setOperand(const BaseDim& operand)
{
    d_operand = operand.clone();
}
} // namespace CEGUI
