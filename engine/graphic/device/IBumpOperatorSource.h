#pragma once

#include <cstdint>

class IMaterialSource;

/// What the device reads of a bump operator ("SBumpOperator"): the surface
/// under the bump, the bump map, the material it displaces, and the values of
/// the bump stage. Render thread only.
class IBumpOperatorSource
{
public:
    /// The three inputs (borrowed), each possibly null.
    virtual IMaterialSource* GetBaseMaterial() = 0;
    virtual IMaterialSource* GetBumpMap() = 0;
    virtual IMaterialSource* GetEnvMaterial() = 0;
    /// Luminance scale and offset of the bump stage.
    virtual float GetBumpScale() = 0;
    virtual float GetBumpOffset() = 0;
    /// The 2 x 2 bump matrix row by row (m00, m01, m10, m11); four floats owned by the operator.
    virtual const float* GetBumpMatrix() = 0;
    /// Nonzero: the matrix turns with time instead, scaled by GetBumpAnimAmount.
    virtual uint32_t GetAnimateBump() = 0;
    virtual float GetBumpAnimAmount() = 0;
    /// Nonzero: the bump stage with luminance.
    virtual uint32_t GetBumpMode() = 0;

protected:
    ~IBumpOperatorSource() = default;
};
