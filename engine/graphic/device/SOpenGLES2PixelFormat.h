#pragma once

#include <cstdint>

/// The engine's pixel formats (numbers 0 to 22) as the device sees them:
/// which GL format each maps to and which format is then actually used, the
/// GL data type, the block-compressed formats, and the byte sizes of levels.
/// Pure functions; GL enums are carried as 32-bit values.
struct SOpenGLES2PixelFormat
{
    enum Format : uint32_t
    {
        BGRA8 = 0,
        RGBA8 = 1,
        RGB565_A = 2,
        RGB565 = 3,
        RGBA4444_A = 4,
        RGBA4444 = 5,
        LA16 = 6,
        LA8 = 7,
        A8 = 8,
        L8 = 9,
        BLOCK8 = 10,
        BLOCK16_A = 11,
        BLOCK16_B = 12,
        ETC1 = 13,
        PVRTC_RGB_4BPP = 14,
        PVRTC_RGB_2BPP = 15,
        PVRTC_RGBA_4BPP = 16,
        PVRTC_RGBA_2BPP = 17,
        RGBA4444_B = 18,
        UNSUPPORTED = 19,
        LA16_B = 20,
        RGB8 = 21,
        NONE = 22,
    };

    /// The device's extensions that some formats need.
    struct Support
    {
        uint32_t Etc1 = 0;  ///< GL_OES_compressed_ETC1_RGB8_texture
        uint32_t Bgra = 0;  ///< GL_EXT_texture_format_BGRA8888
        uint32_t Pvrtc = 0; ///< GL_IMG_texture_compression_pvrtc
    };

    /// The GL format of `format` (internal format and format alike) into `glFormat`; the format
    /// actually used, NONE for a format the device cannot take.
    static uint32_t GetGLFormat(uint32_t format, const Support& support, uint32_t* glFormat);
    /// The GL data type of `format`.
    static uint32_t GetGLType(uint32_t format);
    /// 1 for the block-compressed formats 10 to 17.
    static int32_t IsCompressedFormat(uint32_t format);
    /// The bytes GL is handed for one level of w x h of a compressed format (and the size rule
    /// of the other formats, of which only the compressed ones are used).
    static uint64_t GetLevelUploadSize(uint32_t format, uint32_t w, uint32_t h);
    /// The bytes one level of w x h counts in the device's memory estimate.
    static uint64_t GetLevelMemorySize(uint32_t format, uint32_t w, uint32_t h);
    /// Bytes per pixel of uncompressed data of a GL format and type; 0 for an unknown pair.
    static uint32_t GetGLPixelBytes(uint32_t glFormat, uint32_t glType);
};
