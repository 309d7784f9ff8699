/*
 * Wraps one GL buffer name and tracks how much storage it has and how far that is filled. Storage
 * comes from Allocate, which Fill calls itself when it must; data then goes in through a mapping
 * or glBufferSubData, as UsesMapping decides. Mapping addresses the target and not the name, so
 * Bind has to come before Map and Unmap. Allocate and Fill leave 0 bound on the target, whatever
 * was bound before.
 */
#include "engine/graphic/device/SOpenGLES2Buffer.h"

#include <cstring>

#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"

SOpenGLES2Buffer::SOpenGLES2Buffer(uint32_t target, uint32_t isDynamic)
    : m_target(target), m_isDynamic(isDynamic)
{
}

SOpenGLES2Buffer::~SOpenGLES2Buffer()
{
    if (m_created == 0)
        return;
    const SGLDispatch& gl = SGLGetDispatch();
    gl.BindBuffer(m_target, 0);
    gl.DeleteBuffers(1, &m_bufferName);
}

int32_t SOpenGLES2Buffer::UsesMapping(const SOpenGLES2Adapter* adapter)
{
    const SGLDispatch& gl = SGLGetDispatch();
    // The extension test alone is not enough: Map and Unmap call through these two pointers, so
    // both must be present.
    return adapter != nullptr && adapter->HasExtension(SGLX_OES_mapbuffer) != 0 &&
                   adapter->GetRenderSettings().ResetVBO == 0 && gl.MapBufferOES != nullptr &&
                   gl.UnmapBufferOES != nullptr
               ? 1
               : 0;
}

void SOpenGLES2Buffer::Generate(uint32_t bindZeroFirst)
{
    const SGLDispatch& gl = SGLGetDispatch();
    if (bindZeroFirst != 0)
        gl.BindBuffer(m_target, 0);
    gl.GenBuffers(1, &m_bufferName);
    m_created = 1;
}

void SOpenGLES2Buffer::Bind() const
{
    SGLGetDispatch().BindBuffer(m_target, m_bufferName);
}

void SOpenGLES2Buffer::Unbind() const
{
    SGLGetDispatch().BindBuffer(m_target, 0);
}

void SOpenGLES2Buffer::Allocate(uint32_t bytes, uint32_t bindZeroFirst)
{
    const SGLDispatch& gl = SGLGetDispatch();
    // An existing name is kept and just its storage is replaced, so a binding recorded by name
    // still refers to this buffer.
    if (m_created == 0 || m_bufferName == 0)
        Generate(bindZeroFirst);
    Bind();
    gl.BufferData(m_target, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    Unbind();
    m_capacity = bytes;
    m_isDynamic = 1;
    m_fillEnd = 0;
    m_lastAppendOffset = 0;
}

void SOpenGLES2Buffer::Fill(const SOpenGLES2Adapter* adapter, const void* data, uint32_t bytes,
                            uint32_t bindZeroFirst)
{
    // Re-specified storage each time the quality row asks for it: the driver orphans the old.
    if (adapter->GetRenderSettings().ResetVBO != 0 || bytes > m_capacity || m_bufferName == 0)
        Allocate(bytes, bindZeroFirst);
    // Allocate resets these too, but it is skipped when the old storage is reused.
    m_fillEnd = 0;
    m_lastAppendOffset = 0;
    Bind();
    if (UsesMapping(adapter) != 0)
    {
        void* mapping = Map();
        if (mapping != nullptr)
        {
            std::memcpy(mapping, data, bytes);
            Unmap();
        }
    }
    else
    {
        SGLGetDispatch().BufferSubData(m_target, 0, bytes, data);
    }
    m_fillEnd = bytes;
    Unbind();
}

void* SOpenGLES2Buffer::Map() const
{
    const SGLDispatch& gl = SGLGetDispatch();
    return gl.MapBufferOES != nullptr ? gl.MapBufferOES(m_target, GL_WRITE_ONLY_OES) : nullptr;
}

void SOpenGLES2Buffer::Unmap() const
{
    const SGLDispatch& gl = SGLGetDispatch();
    if (gl.UnmapBufferOES != nullptr)
        gl.UnmapBufferOES(m_target);
}
