#pragma once

// Reading back what GL drew, outside the GL table so that a recording
// dispatch sees nothing of it: pixels of the bound frame buffer, pixels of a
// presented frame's copy, and the GL objects alive in the current context.
#include <GLES2/gl2.h>

#include <cstdint>
#include <ostream>
#include <vector>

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
