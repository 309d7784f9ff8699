#pragma once

#include <cstdint>

class IMaterialSource;

/// What the device reads of a blend operator ("SBlendOperator"): two
/// operands, the mask that blends them and the colour and alpha operations.
/// Render thread only.
class IBlendOperatorSource
{
public:
    /// The operands and the mask (borrowed), each possibly null.
    virtual IMaterialSource* GetMaterial1() = 0;
    virtual IMaterialSource* GetMaterial2() = 0;
    virtual IMaterialSource* GetMask() = 0;
    /// The colour operation, 0..11.
    virtual uint32_t GetColorOp() = 0;
    /// The alpha operation, 0..4.
    virtual uint32_t GetAlphaOp() = 0;
    /// Nonzero: the mask is inverted.
    virtual uint32_t GetInvertMask() = 0;

protected:
    ~IBlendOperatorSource() = default;
};
