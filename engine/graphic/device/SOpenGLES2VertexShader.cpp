/*
 * Turns a shader key into a compiled vertex shader: the precision header comes first, then the
 * generated text, which is compiled and wrapped together with its uniforms.
 */
#include "engine/graphic/device/SOpenGLES2VertexShader.h"

#include <utility>

#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SVertexShaderGenerator.h"

SOpenGLES2VertexShader::SOpenGLES2VertexShader(int32_t name, uint32_t vertexKey,
                                               SShaderUniformMap uniforms)
    : SOpenGLES2Shader(name, std::move(uniforms)), m_vertexKey(vertexKey)
{
}

std::unique_ptr<SOpenGLES2VertexShader> BuildVertexShader(const SPreShaderConfig& key,
                                                          uint32_t precisionLevel)
{
    SShaderText text;
    text.PrecisionHeader(precisionLevel);
    // Returning here leaves nothing to release, since no GL shader has been made yet.
    if (!SVertexShaderGenerator::Generate(key, &text))
        return nullptr;
    const int32_t name = CompileShaderSource(text.GetText().c_str(), SHADER_KIND_VERTEX);
    if (name == -1)
        return nullptr;
    // The uniforms leave the text last, after the compiler has read it.
    return std::make_unique<SOpenGLES2VertexShader>(name, key.GetVertexKey(), text.TakeUniforms());
}
