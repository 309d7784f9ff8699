#pragma once

#include <cstdint>
#include <map>
#include <memory>

class SOpenGLES2Adapter;
class SOpenGLES2PixelShader;
class SOpenGLES2Program;
class SOpenGLES2VertexShader;
struct SPreShaderConfig;

/// The adapter's compiled shaders and linked programs: vertex shaders by
/// vertex key, pixel shaders and programs by program key. A miss builds the
/// object from the key; a build that fails is not kept, so the key's next
/// use tries (and logs) again, while a shader that compiled stays kept when
/// its program fails. Nothing expires: the objects go only when the adapter
/// clears them. Part of the adapter; render thread only.
class SOpenGLES2ShaderCache
{
public:
    /// `adapter` (non-owning) owns the cache and provides the precision level and the shaders
    /// a program links.
    explicit SOpenGLES2ShaderCache(SOpenGLES2Adapter* adapter);
    ~SOpenGLES2ShaderCache();
    SOpenGLES2ShaderCache(const SOpenGLES2ShaderCache&) = delete;
    SOpenGLES2ShaderCache& operator=(const SOpenGLES2ShaderCache&) = delete;

    /// The vertex shader kept under `vertexKey` (borrowed), built from `config` when missing;
    /// null when it cannot be built.
    SOpenGLES2VertexShader* GetVertexShader(uint32_t vertexKey, const SPreShaderConfig& config);
    /// The pixel shader kept under `programKey` (borrowed), built from `config` when missing;
    /// null when it cannot be built.
    SOpenGLES2PixelShader* GetPixelShader(uint32_t programKey, const SPreShaderConfig& config);
    /// The program of `config` (borrowed), kept under the CRC-32 of the whole record and linked
    /// when missing; null when it cannot be built.
    SOpenGLES2Program* GetProgram(const SPreShaderConfig& config);

    SOpenGLES2PixelShader* FindPixelShader(uint32_t programKey) const;
    SOpenGLES2Program* FindProgram(uint32_t programKey) const;
    /// How many of each are kept.
    size_t GetVertexShaderCount() const { return m_vertexShaders.size(); }
    size_t GetPixelShaderCount() const { return m_pixelShaders.size(); }
    size_t GetProgramCount() const { return m_programs.size(); }

    /// Destroys every program, then every vertex and pixel shader (deleting their GL objects).
    void Clear();

private:
    SOpenGLES2Adapter* m_adapter; // non-owning: the adapter owns the cache
    std::map<uint32_t, std::unique_ptr<SOpenGLES2VertexShader>> m_vertexShaders;
    std::map<uint32_t, std::unique_ptr<SOpenGLES2PixelShader>> m_pixelShaders;
    std::map<uint32_t, std::unique_ptr<SOpenGLES2Program>> m_programs;
};
