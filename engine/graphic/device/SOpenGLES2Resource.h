#pragma once

#include <cstdint>

class SOpenGLES2Adapter;
class SOpenGLES2IndexStream_IOB;
class SOpenGLES2Texture;
class SOpenGLES2VertexStream_VBO;

/// The base of the GPU objects the adapter keeps per engine resource key
/// (textures, render targets, vertex and index buffers). Each records the
/// engine object's revision at its last upload and the adapter's frame
/// counter when it was last used, by which the adapter frees unused objects.
/// The adapter owns them; render thread only.
class SOpenGLES2Resource
{
public:
    /// Destroying the object deletes its GL objects.
    virtual ~SOpenGLES2Resource() = 0;
    SOpenGLES2Resource(const SOpenGLES2Resource&) = delete;
    SOpenGLES2Resource& operator=(const SOpenGLES2Resource&) = delete;

    /// The object as a texture, or null.
    virtual SOpenGLES2Texture* AsTexture() { return nullptr; }
    /// The object as a vertex buffer, or null.
    virtual SOpenGLES2VertexStream_VBO* AsVertexStream() { return nullptr; }
    /// The object as an index buffer, or null.
    virtual SOpenGLES2IndexStream_IOB* AsIndexStream() { return nullptr; }

    /// The adapter that keeps the object (non-owning).
    SOpenGLES2Adapter* GetAdapter() const { return m_adapter; }
    /// The engine resource key it is kept under.
    uint64_t GetResourceKey() const { return m_resourceKey; }
    /// The engine object's revision at the last upload.
    uint32_t GetRevision() const { return m_revision; }
    void SetRevision(uint32_t revision) { m_revision = revision; }
    /// The adapter's frame counter when the object was last used.
    uint32_t GetLastUsedFrame() const { return m_lastUsedFrame; }
    void SetLastUsedFrame(uint32_t frame) { m_lastUsedFrame = frame; }
    /// A further value of the derived kind's own.
    uint32_t GetExtra() const { return m_extra; }
    void SetExtra(uint32_t value) { m_extra = value; }

protected:
    SOpenGLES2Resource(SOpenGLES2Adapter* adapter, uint64_t resourceKey);

private:
    SOpenGLES2Adapter* m_adapter; // non-owning: the adapter owns this object
    uint64_t m_resourceKey;
    uint32_t m_revision = 0;
    uint32_t m_lastUsedFrame = 0;
    uint32_t m_extra = 0;
};
