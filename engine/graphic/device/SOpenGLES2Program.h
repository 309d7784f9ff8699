#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphic/device/SUniformLocaltion.h"

class SOpenGLES2Adapter;
class SOpenGLES2PixelShader;
class SOpenGLES2VertexShader;
struct SPreShaderConfig;

/// A linked GPU program with the uniforms of both its shaders and their
/// locations in it. It refers to its shaders only through the adapter's
/// caches and owns neither. Destroying it deletes the GL program unless the
/// name is -1. The adapter caches it by its program key; render thread only.
class SOpenGLES2Program
{
public:
    /// Takes over the GL program `name` (-1: none) and its uniform map.
    SOpenGLES2Program(int32_t name, uint32_t programKey, uint32_t vertexKey,
                      SShaderUniformMap uniforms);
    ~SOpenGLES2Program();
    SOpenGLES2Program(const SOpenGLES2Program&) = delete;
    SOpenGLES2Program& operator=(const SOpenGLES2Program&) = delete;

    /// Links the two shaders into a new program for `key`: binds the vertex type's attributes
    /// in location order, links, takes the union of the shaders' uniforms (the pixel shader's
    /// entry where both have one) with their locations in the program, and makes the program
    /// current. Null when the link fails (logged "Link Program Failed " with GL's log).
    static std::unique_ptr<SOpenGLES2Program> Link(const SPreShaderConfig& key, uint32_t programKey,
                                                   const SOpenGLES2VertexShader& vertexShader,
                                                   const SOpenGLES2PixelShader& pixelShader);

    /// The GL program name, or -1 when there is none.
    int32_t GetName() const { return m_name; }
    /// The program key it was built for.
    uint32_t GetProgramKey() const { return m_programKey; }
    /// The vertex key of its vertex shader.
    uint32_t GetVertexKey() const { return m_vertexKey; }
    /// The uniforms by identifier, with their locations in this program (-1 when unused).
    SShaderUniformMap& GetUniforms() { return m_uniforms; }
    const SShaderUniformMap& GetUniforms() const { return m_uniforms; }

private:
    int32_t m_name;
    uint32_t m_programKey;
    uint32_t m_vertexKey;
    SShaderUniformMap m_uniforms;
};

/// Builds the program of `key` under `programKey`: its vertex shader (by the key's vertex key)
/// and its pixel shader (by `programKey`) come from the adapter, which builds and caches them
/// on a miss, then both are linked (SOpenGLES2Program::Link). Null when either shader is
/// missing (whichever was built stays cached) or the link fails.
std::unique_ptr<SOpenGLES2Program>
LinkShaderProgram(SOpenGLES2Adapter* adapter, const SPreShaderConfig& key, uint32_t programKey);
