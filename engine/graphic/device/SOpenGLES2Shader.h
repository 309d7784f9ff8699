#pragma once

#include <cstdint>

#include "engine/graphic/device/SUniformLocaltion.h"

/// The kind of a shader to compile.
enum SShaderKind : uint32_t
{
    SHADER_KIND_VERTEX,
    SHADER_KIND_FRAGMENT,
};

/// Compiles `text` as one shader of `kind`; the GL shader name, or -1 after logging
/// "CompileShader Failed: " with the whole text and the compiler's message (the shader is
/// then deleted). Render thread only.
int32_t CompileShaderSource(const char* text, SShaderKind kind);

/// What the two compiled shaders of a program share: the GL shader and the
/// uniforms its text declares. Destroying it deletes the GL shader unless the
/// name is -1 (none). The adapter's caches own shaders; render thread only.
class SOpenGLES2Shader
{
public:
    virtual ~SOpenGLES2Shader();
    SOpenGLES2Shader(const SOpenGLES2Shader&) = delete;
    SOpenGLES2Shader& operator=(const SOpenGLES2Shader&) = delete;

    /// The GL shader name, or -1 when there is none.
    int32_t GetName() const { return m_name; }
    /// The uniforms the text declares, by identifier (locations -1: a shader has none).
    const SShaderUniformMap& GetUniforms() const { return m_uniforms; }

protected:
    SOpenGLES2Shader(int32_t name, SShaderUniformMap uniforms);

private:
    int32_t m_name;
    SShaderUniformMap m_uniforms;
};
