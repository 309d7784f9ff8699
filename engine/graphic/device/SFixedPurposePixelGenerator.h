#pragma once

#include <cstdint>

#include "engine/graphic/device/SPixelShaderWriter.h"

/// Writes the fragment text of the programs with a fixed purpose: terrain
/// blends of one to three layers (pixel classes 1 to 3), the depth pass (5),
/// projected textures (6), and the post passes of the render pipeline: radial
/// blur (7), bloom bright pass (8), five-tap blur (9, 10), bloom combine (11),
/// depth of field (12), noise distortion (13, 14) and motion-blur fade (15).
/// Each registers exactly the uniforms it declares.
class SFixedPurposePixelGenerator : private SPixelShaderWriter
{
public:
    /// Appends the text that follows the precision header; false for a class it does not
    /// write, and for a noise key whose texture numbers do not fit. A noise key with fewer
    /// than three stages gets nothing appended.
    static bool Generate(const SPreShaderConfig& key, SShaderText* text);

private:
    SFixedPurposePixelGenerator(const SPreShaderConfig& key, SShaderText* text);

    void WriteTerrain(int32_t layers);
    void WriteDepthPass();
    void WriteProjected();
    void WriteRadialBlur();
    void WriteBrightPass();
    void WriteBlur(bool vertical);
    void WriteBloomCombine();
    void WriteDepthOfField();
    void WriteNoise(bool radial);
    void WriteBlurFade();

    void TerrainLayers(int32_t layers);
    /// The varying `TexCoord0` alone, between two empty lines.
    void DeclareTexCoordVarying();
};
