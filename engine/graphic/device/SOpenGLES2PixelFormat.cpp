/*
 * Maps the engine's format numbers to GL enums and works out byte sizes from plain switches,
 * keeping no state. GetGLFormat chooses the GL format together with the format that is really
 * used, which differs from the one asked for where the device lacks an extension. The two level
 * sizes follow different rules: the upload size counts whole 4 x 4 blocks, while the memory size
 * is an estimate that can come out smaller.
 */
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"

#include "engine/graphic/device/SGLDispatch.h"

namespace
{
// 4 x 4 blocks covering a level of w x h.
uint64_t Blocks(uint32_t w, uint32_t h)
{
    // Each side is rounded up to whole blocks: 10 x 6 gives 3 * 2 = 6, and a 1 x 1 level still
    // takes one block. Widening first keeps w + 3 from wrapping near the 32-bit limit.
    return ((static_cast<uint64_t>(w) + 3) / 4) * ((static_cast<uint64_t>(h) + 3) / 4);
}

// PVRTC, 4 bits per pixel: at least 8 x 8 pixels' worth of blocks.
uint64_t Pvrtc4(uint32_t w, uint32_t h)
{
    // The bytes of one row of blocks, at 8 bytes for 4 x 4 pixels: 64 x 64 gives 128 * 16 = 2048.
    // Below 8 the minimum of two blocks each way applies, so the smallest level is 16 * 2 = 32
    // bytes.
    const uint64_t row = w < 8 ? 16 : (2 * static_cast<uint64_t>(w)) / 8 * 8;
    const uint64_t rows = h < 8 ? 2 : h / 4;
    return row * rows;
}

// PVRTC, 2 bits per pixel: at least 16 x 8 pixels' worth of blocks.
uint64_t Pvrtc2(uint32_t w, uint32_t h)
{
    // A block here covers 8 x 4 pixels in 8 bytes, so a row of blocks has as many bytes as pixels
    // across: 64 x 64 gives 64 * 16 = 1024.
    const uint64_t row = w < 16 ? 16 : static_cast<uint64_t>(w) / 8 * 8;
    const uint64_t rows = h < 8 ? 2 : h / 4;
    return row * rows;
}

uint64_t Pixels(uint32_t w, uint32_t h)
{
    // Widened before the product: 65536 x 65536 would come out as 0 in 32 bits.
    return static_cast<uint64_t>(w) * h;
}
} // namespace

uint32_t SOpenGLES2PixelFormat::GetGLFormat(uint32_t format, const Support& support,
                                            uint32_t* glFormat)
{
    GLenum gl = GL_RGBA;
    uint32_t used = NONE;
    switch (format)
    {
    case BGRA8:
        // Without the extension the used format becomes RGBA8, whose red and blue bytes sit the
        // other way round.
        gl = support.Bgra != 0 ? GL_BGRA_EXT : GL_RGBA;
        used = support.Bgra != 0 ? BGRA8 : RGBA8;
        break;
    case RGBA8:
    // The 16-byte block formats are not given to GL as blocks: the used format is RGBA8, four
    // bytes per pixel. BLOCK8 below turns into RGB565 in the same way.
    case BLOCK16_A:
    case BLOCK16_B:
        gl = GL_RGBA;
        used = RGBA8;
        break;
    case RGB565_A:
    case RGB565:
    case BLOCK8:
        gl = GL_RGB;
        used = RGB565;
        break;
    case RGBA4444_A:
    case RGBA4444:
    case RGBA4444_B:
        gl = GL_RGBA;
        used = RGBA4444;
        break;
    case LA16:
    case LA8:
    case LA16_B:
        gl = GL_LUMINANCE_ALPHA;
        used = LA8;
        break;
    case A8:
        gl = GL_ALPHA;
        used = A8;
        break;
    case L8:
        gl = GL_LUMINANCE;
        used = L8;
        break;
    case ETC1:
        gl = support.Etc1 != 0 ? GL_ETC1_RGB8_OES : GL_RGB;
        used = support.Etc1 != 0 ? ETC1 : RGB565;
        break;
    case PVRTC_RGB_4BPP:
        gl = support.Pvrtc != 0 ? GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG : GL_RGB;
        used = support.Pvrtc != 0 ? PVRTC_RGB_4BPP : RGBA8;
        break;
    case PVRTC_RGB_2BPP:
        gl = support.Pvrtc != 0 ? GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG : GL_RGBA;
        used = support.Pvrtc != 0 ? PVRTC_RGB_2BPP : RGBA8;
        break;
    case PVRTC_RGBA_4BPP:
        gl = support.Pvrtc != 0 ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_RGBA;
        used = support.Pvrtc != 0 ? PVRTC_RGBA_4BPP : RGBA8;
        break;
    case PVRTC_RGBA_2BPP:
        gl = support.Pvrtc != 0 ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_RGBA;
        used = support.Pvrtc != 0 ? PVRTC_RGBA_2BPP : RGBA8;
        break;
    case RGB8:
        gl = GL_RGB;
        used = RGB8;
        break;
    default: // 19 and everything from 22 on
        gl = GL_RGBA;
        used = NONE;
        break;
    }
    if (glFormat != nullptr)
        *glFormat = gl;
    return used;
}

uint32_t SOpenGLES2PixelFormat::GetGLType(uint32_t format)
{
    switch (format)
    {
    case RGB565_A:
    case RGB565:
    case BLOCK8:
        return GL_UNSIGNED_SHORT_5_6_5;
    case RGBA4444_A:
    case RGBA4444:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case LA16:
    case LA16_B:
        return GL_UNSIGNED_SHORT;
    default:
        return GL_UNSIGNED_BYTE;
    }
}

int32_t SOpenGLES2PixelFormat::IsCompressedFormat(uint32_t format)
{
    // Relies on the block formats being numbered without a gap; a format added inside 10 to 17
    // would count as compressed.
    return format >= BLOCK8 && format <= PVRTC_RGBA_2BPP ? 1 : 0;
}

uint64_t SOpenGLES2PixelFormat::GetLevelUploadSize(uint32_t format, uint32_t w, uint32_t h)
{
    switch (format)
    {
    case BLOCK8:
    case ETC1:
        return Blocks(w, h) * 8;
    case BLOCK16_A:
    case BLOCK16_B:
        return Blocks(w, h) * 16;
    case PVRTC_RGB_4BPP:
    case PVRTC_RGBA_4BPP:
        return Pvrtc4(w, h);
    case PVRTC_RGB_2BPP:
    case PVRTC_RGBA_2BPP:
        return Pvrtc2(w, h);
    case BGRA8:
    case RGBA8:
    case UNSUPPORTED:
        return Pixels(w, h) * 4;
    case A8:
    case L8:
        return Pixels(w, h);
    default:
        // The formats left over below RGB8 count two bytes per pixel.
        return format < RGB8 ? Pixels(w, h) * 2 : 0;
    }
}

uint64_t SOpenGLES2PixelFormat::GetLevelMemorySize(uint32_t format, uint32_t w, uint32_t h)
{
    switch (format)
    {
    case BGRA8:
    case RGBA8:
    case UNSUPPORTED:
        return Pixels(w, h) * 4;
    case A8:
    case L8:
    // 16 bytes per 4 x 4 block is one byte per pixel. Partial blocks are not rounded up: 10 x 6
    // counts 60 bytes here and 96 as an upload.
    case BLOCK16_A:
    case BLOCK16_B:
        return Pixels(w, h);
    // For 10 x 6 this gives 12 * 6 / 2 = 36 bytes, against 6 * 8 = 48 as an upload.
    case BLOCK8:
    case ETC1:
        // Half a byte per pixel over whole blocks across; rows are counted as they are.
        return (static_cast<uint64_t>(w) + 3) / 4 * 4 * h / 2;
    case PVRTC_RGB_4BPP:
    case PVRTC_RGBA_4BPP:
        return Pvrtc4(w, h);
    case PVRTC_RGB_2BPP:
    case PVRTC_RGBA_2BPP:
        return Pvrtc2(w, h);
    default:
        return format < RGB8 ? Pixels(w, h) * 2 : 0;
    }
}

uint32_t SOpenGLES2PixelFormat::GetGLPixelBytes(uint32_t glFormat, uint32_t glType)
{
    uint32_t components = 0;
    switch (glFormat)
    {
    case GL_RGBA:
    case GL_BGRA_EXT:
        components = 4;
        break;
    case GL_RGB:
        components = 3;
        break;
    case GL_LUMINANCE_ALPHA:
        components = 2;
        break;
    case GL_ALPHA:
    case GL_LUMINANCE:
        components = 1;
        break;
    default:
        return 0;
    }
    switch (glType)
    {
    case GL_UNSIGNED_BYTE:
        return components;
    case GL_UNSIGNED_SHORT:
        return components * 2;
    // Packed types hold the whole pixel in one 16-bit word, so the component count plays no part.
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        return 2;
    default:
        return 0;
    }
}
