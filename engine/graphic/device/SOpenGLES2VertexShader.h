#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphic/device/SOpenGLES2Shader.h"

struct SPreShaderConfig;

/// A compiled vertex shader, shared by every program whose key has its
/// vertex key. The adapter caches it by that key; render thread only.
class SOpenGLES2VertexShader : public SOpenGLES2Shader
{
public:
    /// Takes over the GL shader `name` (-1: none) and the uniforms its text declares.
    SOpenGLES2VertexShader(int32_t name, uint32_t vertexKey, SShaderUniformMap uniforms);

    /// The vertex key it was built for.
    uint32_t GetVertexKey() const { return m_vertexKey; }

private:
    uint32_t m_vertexKey;
};

/// Generates the vertex text of `key` under the precision header of `precisionLevel` and
/// compiles it; null for a vertex type without a generator (no message) and when the text
/// does not compile (logged).
std::unique_ptr<SOpenGLES2VertexShader> BuildVertexShader(const SPreShaderConfig& key,
                                                          uint32_t precisionLevel);
