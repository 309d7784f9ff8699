/*
 * Keeps compiled shaders and linked programs in three maps, so that each key is built once while
 * its build succeeds. Lookups go through Find; a miss passes the freshly built object to
 * KeepBuilt, which stores it or drops a failed one. The maps own the objects and callers get plain
 * pointers, which are valid until Clear or the destructor runs.
 */
#include "engine/graphic/device/SOpenGLES2ShaderCache.h"

#include <utility>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelShader.h"
#include "engine/graphic/device/SOpenGLES2Program.h"
#include "engine/graphic/device/SOpenGLES2VertexShader.h"
#include "engine/graphic/device/SPreShaderConfig.h"

namespace
{
template <typename T> T* Find(const std::map<uint32_t, std::unique_ptr<T>>& objects, uint32_t key)
{
    // Uses find rather than the index operator, which would insert a null entry for a missing key.
    auto found = objects.find(key);
    return found != objects.end() ? found->second.get() : nullptr;
}

// Keeps what was built under `key` and returns it (borrowed). Nothing that failed is kept:
// null stays null, and an object without a GL name is destroyed.
template <typename T>
T* KeepBuilt(std::map<uint32_t, std::unique_ptr<T>>* objects, uint32_t key,
             std::unique_ptr<T> built)
{
    if (!built || built->GetName() == -1)
        return nullptr;
    // Taken before the move, which leaves `built` empty.
    T* kept = built.get();
    (*objects)[key] = std::move(built);
    return kept;
}
} // namespace

SOpenGLES2ShaderCache::SOpenGLES2ShaderCache(SOpenGLES2Adapter* adapter) : m_adapter(adapter)
{
}

SOpenGLES2ShaderCache::~SOpenGLES2ShaderCache()
{
    Clear();
}

SOpenGLES2VertexShader* SOpenGLES2ShaderCache::GetVertexShader(uint32_t vertexKey,
                                                               const SPreShaderConfig& config)
{
    // A hit returns without looking at `config`, so the caller must pass a key that belongs to
    // that configuration.
    if (SOpenGLES2VertexShader* found = Find(m_vertexShaders, vertexKey))
        return found;
    return KeepBuilt(&m_vertexShaders, vertexKey,
                     BuildVertexShader(config, m_adapter->GetPrecisionLevel()));
}

SOpenGLES2PixelShader* SOpenGLES2ShaderCache::GetPixelShader(uint32_t programKey,
                                                             const SPreShaderConfig& config)
{
    if (SOpenGLES2PixelShader* found = Find(m_pixelShaders, programKey))
        return found;
    return KeepBuilt(&m_pixelShaders, programKey,
                     BuildFragmentShader(config, m_adapter->GetPrecisionLevel()));
}

SOpenGLES2Program* SOpenGLES2ShaderCache::GetProgram(const SPreShaderConfig& config)
{
    const uint32_t programKey = config.GetProgramKey();
    if (SOpenGLES2Program* found = Find(m_programs, programKey))
        return found;
    // The key is computed once and handed to the linker too, so the program is built and stored
    // under the same value.
    SOpenGLES2Program* built =
        KeepBuilt(&m_programs, programKey, LinkShaderProgram(m_adapter, config, programKey));
    // Linking made the new program current behind the draw's mirror of GL.
    if (built != nullptr)
        m_adapter->GetRenderInterface().ForgetCurrentProgram();
    return built;
}

SOpenGLES2PixelShader* SOpenGLES2ShaderCache::FindPixelShader(uint32_t programKey) const
{
    return Find(m_pixelShaders, programKey);
}

SOpenGLES2Program* SOpenGLES2ShaderCache::FindProgram(uint32_t programKey) const
{
    return Find(m_programs, programKey);
}

void SOpenGLES2ShaderCache::Clear()
{
    // Emptied first, destroyed after; programs go before the shaders they were linked from.
    std::map<uint32_t, std::unique_ptr<SOpenGLES2Program>> programs;
    std::map<uint32_t, std::unique_ptr<SOpenGLES2VertexShader>> vertexShaders;
    std::map<uint32_t, std::unique_ptr<SOpenGLES2PixelShader>> pixelShaders;
    // After the swaps the members are empty, so a lookup made while the objects are being
    // destroyed finds nothing, and the cache can be filled again afterwards.
    programs.swap(m_programs);
    vertexShaders.swap(m_vertexShaders);
    pixelShaders.swap(m_pixelShaders);
    programs.clear();
    vertexShaders.clear();
    pixelShaders.clear();
}
