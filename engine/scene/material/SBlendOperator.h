#pragma once

#include <cstdint>

#include "engine/graphic/device/IBlendOperatorSource.h"
#include "engine/scene/material/SFilter.h"

/// Combines two materials under a mask (the mask may be Material2 itself: its alpha). The three
/// slots each hold one reference. A chain that reaches an operator ends there.
class SBlendOperator : public SFilter, public IBlendOperatorSource
{
    S_DECLARE_CLASS(SBlendOperator)

public:
    SBlendOperator() = default;

    /// The filter body, ColorOp, AlphaOp, InvertMask, the three slot words, then the slot
    /// records of Material1, Material2 and Mask. A referenced slot that is no texture reads as
    /// empty; an inline slot that cannot be made fails the archive.
    void Serialize(SArchive& archive) override;
    /// The object's own size, the input's and each slot's.
    uint32_t GetMemorySize() override;
    /// Material1's, else 0.
    int32_t IsTransparent() override;

    IBlendOperatorSource* AsBlendOperator() override { return this; }
    IMaterialSource* GetMaterial1() override { return Material1; }
    IMaterialSource* GetMaterial2() override { return Material2; }
    IMaterialSource* GetMask() override { return Mask; }
    uint32_t GetColorOp() override { return ColorOp; }
    uint32_t GetAlphaOp() override { return AlphaOp; }
    uint32_t GetInvertMask() override { return InvertMask; }

    SMaterial* Material1 = nullptr; ///< one reference
    uint32_t SlotWord1 = 0;
    SMaterial* Material2 = nullptr; ///< one reference
    uint32_t SlotWord2 = 0;
    SMaterial* Mask = nullptr; ///< one reference
    uint32_t SlotWord3 = 0;
    uint32_t ColorOp = 6;
    uint32_t AlphaOp = 0;
    uint32_t InvertMask = 0;

protected:
    /// Releases the slots.
    ~SBlendOperator() override;
    uint32_t GetObjectSize() override { return sizeof(SBlendOperator); }
};
