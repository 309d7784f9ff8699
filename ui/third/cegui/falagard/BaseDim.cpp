/*
 * Evaluates and copies chains of dimension terms. `getValue` asks the derived class for the term's
 * own value, then evaluates the operand the same way and joins the two, so a chain is worked out
 * from its far end. Each term owns its operand through a clone, so chains share no terms and
 * cannot form a cycle.
 */
#include "ui/third/cegui/falagard/BaseDim.h"

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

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
        // The clone is complete before the old operand is released.
        d_operator = other.d_operator;
        d_operand = other.d_operand ? other.d_operand->clone() : nullptr;
    }
    return *this;
}

BaseDim::~BaseDim() = default;

size_t BaseDim::GetUsedBytes() const
{
    return 24 + operandUsedBytes();
}

float BaseDim::getValue(const Window& wnd) const
{
    const float lval = getValue_impl(wnd);
    // Grouping is from the right: 10 minus an operand of 4 that itself subtracts 1 gives 10 - (4 -
    // 1) = 7, not 5.
    return d_operand ? applyOperator(lval, d_operand->getValue(wnd)) : lval;
}

float BaseDim::getValue(const Window& wnd, const Rect& container) const
{
    const float lval = getValue_impl(wnd, container);
    return d_operand ? applyOperator(lval, d_operand->getValue(wnd, container)) : lval;
}

void BaseDim::setOperand(const BaseDim& operand)
{
    // Cloning comes before the old operand is freed, so passing the term's current operand, or the
    // term itself, works.
    d_operand = operand.clone();
}

size_t BaseDim::operandUsedBytes() const
{
    return d_operand ? d_operand->GetUsedBytes() : 0;
}

Window* BaseDim::findSourceWindow(const Window& wnd, const String& suffix)
{
    if (suffix.empty())
        return const_cast<Window*>(&wnd);
    const WindowManager* windows = WindowManager::getSingletonPtr();
    const String name = wnd.getName() + suffix;
    // Presence is tested first, so a missing window gives null without asking for it.
    return windows && windows->isWindowPresent(name) ? windows->getWindow(name) : nullptr;
}

float BaseDim::applyOperator(float lval, float rval) const
{
    switch (d_operator)
    {
    case DOP_ADD:
        return lval + rval;
    case DOP_SUBTRACT:
        return lval - rval;
    case DOP_MULTIPLY:
        return lval * rval;
    case DOP_DIVIDE:
        // A zero divisor leaves the value as it is rather than giving infinity.
        return lval / (rval == 0.0f ? 1.0f : rval);
    // Covers `DOP_NOOP`, the initial operator: an operand set without choosing an operator is
    // evaluated but has no effect.
    default:
        return lval;
    }
}
} // namespace CEGUI
