#pragma once

#include <cstdint>

#include "engine/graphic/device/IBumpOperatorSource.h"
#include "engine/scene/material/SFilter.h"

/// Perturbs an environment material by a bump map over a base material; the bump stage takes
/// the scale, offset and 2x2 matrix (or animates the matrix). The three slots each hold one
/// reference. A chain that reaches an operator ends there.
class SBumpOperator : public SFilter, public IBumpOperatorSource
{
    S_DECLARE_CLASS(SBumpOperator)

public:
    SBumpOperator() = default;

    /// The filter body, BumpScale, BumpOffset, BumpMatrix, AnimateBump, BumpAnimAmount,
    /// BumpMode, the three slot words, then the slot records of BaseMaterial, BumpMap and
    /// EnvMaterial (read as SBlendOperator's).
    void Serialize(SArchive& archive) override;
    /// The object's own size, the input's and each slot's.
    uint32_t GetMemorySize() override;
    /// BaseMaterial's, else 0.
    int32_t IsTransparent() override;

    IBumpOperatorSource* AsBumpOperator() override { return this; }
    IMaterialSource* GetBaseMaterial() override { return BaseMaterial; }
    IMaterialSource* GetBumpMap() override { return BumpMap; }
    IMaterialSource* GetEnvMaterial() override { return EnvMaterial; }
    float GetBumpScale() override { return BumpScale; }
    float GetBumpOffset() override { return BumpOffset; }
    const float* GetBumpMatrix() override { return BumpMatrix; }
    uint32_t GetAnimateBump() override { return AnimateBump; }
    float GetBumpAnimAmount() override { return BumpAnimAmount; }
    uint32_t GetBumpMode() override { return BumpMode; }

    SMaterial* BaseMaterial = nullptr; ///< one reference
    uint32_t SlotWord1 = 0;
    SMaterial* BumpMap = nullptr; ///< one reference
    uint32_t SlotWord2 = 0;
    SMaterial* EnvMaterial = nullptr; ///< one reference
    uint32_t SlotWord3 = 0;
    float BumpScale = 0.0f;
    float BumpOffset = 1.0f;
    float BumpMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    uint32_t AnimateBump = 0;
    float BumpAnimAmount = 0.04f;
    uint32_t BumpMode = 0;

protected:
    /// Releases the slots.
    ~SBumpOperator() override;
    uint32_t GetObjectSize() override { return sizeof(SBumpOperator); }
};
