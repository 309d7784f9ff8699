#pragma once

// Reading back what GL drew, outside the GL table so that a recording
// dispatch sees nothing of it: pixels of the bound frame buffer, pixels of a
// presented frame's copy, texels of a texture, the bytes of a buffer, and
// the GL objects alive in the current context.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/SPlatformGLContext.h"

struct TRGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const TRGBA& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TRGBA& pixel)
{
    return out << "RGBA(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", "
               << int(pixel.a) << ")";
}

/// An integer state of the current GL context, read past any recording dispatch.
inline GLint TGLGetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The pixel at (x, y) of the frame buffer bound now; (0, 0) is the bottom left.
inline TRGBA TGLReadPixel(int32_t x, int32_t y)
{
    uint8_t rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return TRGBA{rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The pixel at (x, y) of a frame copy (rows top first, 4 bytes per pixel).
inline TRGBA TGLCopyPixel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    if (at + 4 > rgba.size())
        return TRGBA{};
    return TRGBA{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// GL objects alive in the current context, by kind.
struct TGLLiveObjects
{
    uint32_t framebuffers = 0;
    uint32_t renderbuffers = 0;
    uint32_t textures = 0;
    uint32_t buffers = 0;
    uint32_t programs = 0;
    uint32_t shaders = 0;
};

// Counts the names 1 to `limit` that name a live object (GL hands out small names first).
inline TGLLiveObjects TGLCountLiveObjects(GLuint limit = 1024)
{
    TGLLiveObjects live;
    for (GLuint name = 1; name <= limit; ++name)
    {
        live.framebuffers += glIsFramebuffer(name) == GL_TRUE ? 1 : 0;
        live.renderbuffers += glIsRenderbuffer(name) == GL_TRUE ? 1 : 0;
        live.textures += glIsTexture(name) == GL_TRUE ? 1 : 0;
        live.buffers += glIsBuffer(name) == GL_TRUE ? 1 : 0;
        live.programs += glIsProgram(name) == GL_TRUE ? 1 : 0;
        live.shaders += glIsShader(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

// The texel at (x, y) of level 0 of the 2-D texture `texture` (a colour-renderable format), read
// through a frame buffer made for the purpose; the frame buffer bound before stays bound.
inline TRGBA TGLReadTexel(GLuint texture, int32_t x, int32_t y)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    TRGBA texel{};
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        texel = TGLReadPixel(x, y);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &frameBuffer);
    return texel;
}

// The first `size` bytes of the GL buffer `name` of `target`, read through a read mapping (the
// context's own ES 3 entry points); empty when GL cannot map it. Binds 0 to the target after.
inline std::vector<uint8_t> TGLReadBuffer(GLenum target, GLuint name, uint32_t size)
{
    auto mapRange = reinterpret_cast<PFNGLMAPBUFFERRANGEEXTPROC>(
        SPlatformGLContext::GetProcAddress("glMapBufferRange"));
    auto unmap = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(
        SPlatformGLContext::GetProcAddress("glUnmapBuffer"));
    std::vector<uint8_t> bytes;
    if (mapRange == nullptr || unmap == nullptr)
        return bytes;
    glBindBuffer(target, name);
    const void* mapping = mapRange(target, 0, size, GL_MAP_READ_BIT_EXT);
    if (mapping != nullptr)
    {
        const uint8_t* first = static_cast<const uint8_t*>(mapping);
        bytes.assign(first, first + size);
        unmap(target);
    }
    glBindBuffer(target, 0);
    return bytes;
}
