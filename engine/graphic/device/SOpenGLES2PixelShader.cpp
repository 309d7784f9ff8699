#include "engine/graphic/device/SOpenGLES2PixelShader.h"

#include <utility>

#include "engine/graphic/device/SFixedPurposePixelGenerator.h"
#include "engine/graphic/device/SMaterialPixelGenerator.h"
#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SStageCombinerGenerator.h"
#include "engine/graphic/device/SVertexTypeTable.h"

const char* const SOLID_RED_FRAGMENT_TEXT = "void main(){ gl_FragColor = vec4(1.0,0.0,0.0,1.0);}";

namespace
{
// Appends the text of one pixel class that follows the precision header, registering the
// uniforms it declares; false when the key gets no text.
using Generator = bool (*)(const SPreShaderConfig& key, SShaderText* text);

// The fragment generators by pixel class.
const Generator GENERATORS[SPC_COUNT] = {
    &SMaterialPixelGenerator::Generate,     // 0 material
    &SFixedPurposePixelGenerator::Generate, // 1 terrain, one layer
    &SFixedPurposePixelGenerator::Generate, // 2 terrain, two layers
    &SFixedPurposePixelGenerator::Generate, // 3 terrain, three layers
    &SStageCombinerGenerator::Generate,     // 4 texture stages
    &SFixedPurposePixelGenerator::Generate, // 5 depth pass
    &SFixedPurposePixelGenerator::Generate, // 6 projected texture
    &SFixedPurposePixelGenerator::Generate, // 7 radial blur
    &SFixedPurposePixelGenerator::Generate, // 8 bloom bright pass
    &SFixedPurposePixelGenerator::Generate, // 9 horizontal blur
    &SFixedPurposePixelGenerator::Generate, // 10 vertical blur
    &SFixedPurposePixelGenerator::Generate, // 11 bloom combine
    &SFixedPurposePixelGenerator::Generate, // 12 depth of field
    &SFixedPurposePixelGenerator::Generate, // 13 noise distortion
    &SFixedPurposePixelGenerator::Generate, // 14 radial noise distortion
    &SFixedPurposePixelGenerator::Generate, // 15 motion-blur fade
};
} // namespace

bool GenerateFragmentText(const SPreShaderConfig& key, uint32_t precisionLevel, SShaderText* text)
{
    if (text == nullptr || key.PixelClass < 0 || key.PixelClass >= SPC_COUNT)
        return false;
    if (key.PixelClass == SPC_MATERIAL && SVertexTypeTable::HasMaterialBody(key.VertexType) == 0)
    {
        // In place of the whole text: no precision header either.
        text->Line(SOLID_RED_FRAGMENT_TEXT);
        return true;
    }
    text->PrecisionHeader(precisionLevel);
    // The material program has no body for per-pixel lighting of these types: the header
    // alone compiles and the program fails to link, so the key draws nothing.
    const int32_t type = key.VertexType;
    if (key.PixelClass == SPC_MATERIAL && (type == 5 || type == 7 || type == 8) &&
        (key.PixelFlags & SPF_PIXEL_LIGHTING) != 0)
        return true;
    const Generator generator = GENERATORS[key.PixelClass];
    return generator != nullptr && generator(key, text);
}

SOpenGLES2PixelShader::SOpenGLES2PixelShader(int32_t name, SShaderUniformMap uniforms)
    : SOpenGLES2Shader(name, std::move(uniforms))
{
}

std::unique_ptr<SOpenGLES2PixelShader> BuildFragmentShader(const SPreShaderConfig& key,
                                                           uint32_t precisionLevel)
{
    SShaderText text;
    if (!GenerateFragmentText(key, precisionLevel, &text))
        return nullptr;
    const int32_t name = CompileShaderSource(text.GetText().c_str(), SHADER_KIND_FRAGMENT);
    if (name == -1)
        return nullptr;
    return std::make_unique<SOpenGLES2PixelShader>(name, text.TakeUniforms());
}
