#pragma once

#include <cstdint>
#include <string>

#include "engine/graphic/device/SPixelShaderWriter.h"

/// Writes the fragment text of the texture-stage combiner (pixel class 4): a
/// cascade in the manner of fixed-function texture stages. Each stage loads
/// its colour and alpha arguments into `Color0` to `Color2`, combines them
/// into the running colour `Color` and may keep the result in the registers
/// `Temp` and `TempA`; bump stages perturb the next stage's coordinate and a
/// light-map stage lights the colour. Lighting, the final `TFactor` and
/// vertex-colour modulations, alpha test, colour mask, edge, fog, corrosion
/// and output follow the last stage.
class SStageCombinerGenerator : private SPixelShaderWriter
{
public:
    /// Appends the text that follows the precision header; false, with nothing appended, when
    /// the key's texture numbers do not fit. Keys beyond the cascade's limits (two bump or two
    /// light-map stages, operation 11 without a vertex colour, ...) get text that does not
    /// compile.
    static bool Generate(const SPreShaderConfig& key, SShaderText* text);

private:
    SStageCombinerGenerator(const SPreShaderConfig& key, SShaderText* text);

    void WriteMain();
    void WriteStages();
    void WriteLightStep();
    void WriteLitColor();
    void WriteFinalSteps();

    void WriteBump(const SPixelStageProperty& stage, int32_t index);
    void WriteStage(const SPixelStageProperty& stage, int32_t unit, bool perturbed);
    void WriteLightMapStage(const SPixelStageProperty& stage, int32_t unit);
    void WriteResultCopies(const SPixelStageProperty& stage);

    void LoadColorArgument(const std::string& target, int32_t arg);
    void LoadSample(const std::string& target);
    void LoadAlphaArgument(const std::string& target, int32_t value, int32_t colorArg,
                           bool matched);
    void SampleIntoTCoord();
    void WriteColorOperation();
    void WriteAlphaOperation();

    std::string Diffuse() const;
    std::string DiffuseAlpha() const;
    std::string Sampler() const;

    // The stage being written, its texture number, its coordinate and whether a bump stage
    // shifts it.
    const SPixelStageProperty* m_stage = nullptr;
    int32_t m_unit = 0;
    std::string m_coordinate;
    bool m_perturbed = false;
    // What the walk over the stages has written.
    bool m_combined = false;
    bool m_lit = false;
};
