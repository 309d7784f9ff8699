/*
 * A colour filter whose colour is a stored value: SetColor replaces it, GetColor returns it
 * unchanged, and Serialize keeps it in the archive, where the base ignores SetColor.
 */
#pragma once

#include <cstdint>

#include "engine/scene/material/SColorArgument.h"

/// A constant colour.
class SConstColor : public SColorArgument
{
    S_DECLARE_CLASS(SConstColor)

public:
    SConstColor() = default;

    /// The filter body, then Color.
    void Serialize(SArchive& archive) override;
    uint32_t GetColor() override { return Color; }
    void SetColor(uint32_t color) override { Color = color; }

    uint32_t Color = 0; ///< 0xAARRGGBB

protected:
    ~SConstColor() override = default;
    uint32_t GetObjectSize() override { return sizeof(SConstColor); }
};
