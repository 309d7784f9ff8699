#pragma once

#include <cstdint>

class SGraphicObject;

/// What the draw paths write into the materials they build around other
/// materials (made by class name): the wrapped or filtered material and a
/// second operand, a colour and an operation. A material of a kind without
/// the value ignores it. Render thread only.
class IMaterialInputs
{
public:
    /// Input `slot` (0 the material wrapped or filtered, 1 the second operand of an operator)
    /// becomes the material `input` (null: none).
    virtual void SetInput(uint32_t slot, SGraphicObject* input) = 0;
    /// The colour (0xAARRGGBB) of a colour filter or a shadow material.
    virtual void SetColor(uint32_t argb) = 0;
    /// The kind of a colour filter, the operation of a blend operator.
    virtual void SetOperation(uint32_t operation) = 0;

protected:
    ~IMaterialInputs() = default;
};
