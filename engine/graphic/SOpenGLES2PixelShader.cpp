#include "engine/graphic/SOpenGLES2PixelShader.h"

#include <utility>

#include "engine/graphic/SPreShaderConfig.h"
#include "engine/graphic/SShaderText.h"
#include "engine/graphic/SVertexTypeTable.h"

const char* const SOLID_RED_FRAGMENT_TEXT = "void main(){ gl_FragColor = vec4(1.0,0.0,0.0,1.0);}";

namespace SOpenGLES2PixelShaderBuild
{
// Appends the text of one pixel class that follows the precision header, registering the
// uniforms it declares; false when the key gets no text.
using Generator = bool (*)(const SPreShaderConfig& key, SShaderText* text);

// The fragment generators by pixel class. A class without one builds no shader.
const Generator GENERATORS[SPC_COUNT] = {};

// Fills `text` for the key; false when the key gets no text.
bool GenerateText(const SPreShaderConfig& key, uint32_t precisionLevel, SShaderText* text)
{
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
} // namespace SOpenGLES2PixelShaderBuild

SOpenGLES2PixelShader::SOpenGLES2PixelShader(int32_t name, SShaderUniformMap uniforms)
    : SOpenGLES2Shader(name, std::move(uniforms))
{
}

std::unique_ptr<SOpenGLES2PixelShader> BuildFragmentShader(const SPreShaderConfig& key,
                                                           uint32_t precisionLevel)
{
    if (key.PixelClass < 0 || key.PixelClass >= SPC_COUNT)
        return nullptr;
    SShaderText text;
    if (!SOpenGLES2PixelShaderBuild::GenerateText(key, precisionLevel, &text))
        return nullptr;
    const int32_t name = CompileShaderSource(text.GetText().c_str(), SHADER_KIND_FRAGMENT);
    if (name == -1)
        return nullptr;
    return std::make_unique<SOpenGLES2PixelShader>(name, text.TakeUniforms());
}
