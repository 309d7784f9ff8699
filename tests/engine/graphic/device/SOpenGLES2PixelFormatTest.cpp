/*
 * Holds tables of the engine's format numbers against the GL format, pixel type and byte sizes
 * derived from them. The GL format depends on a Support record: where an extension is absent the
 * format falls back to another, and the number of the format really used is returned. Level sizes
 * are asked for in two ways, as bytes handed to GL and as bytes counted in memory, and the two can
 * differ for small block-compressed levels.
 */
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

using PF = SOpenGLES2PixelFormat;

TEST(SOpenGLES2PixelFormatTest, GLFormatWithAndWithoutTheExtensions)
{
    // The With columns hold the results when the Support record has its three extensions on, the
    // Without columns when it has none. The used number is the return value, while the GL format
    // comes back through the pointer. The type is asked for by format number alone, so one column
    // serves both.
    struct Case
    {
        uint32_t format;
        GLenum glWith;
        uint32_t usedWith;
        GLenum glWithout;
        uint32_t usedWithout;
        GLenum type;
    };
    // Format 0 stays 0 and goes out as GL_BGRA_EXT with the extension; without it the answer is
    // format 1 with GL_RGBA. A number beyond the known ones, here 1000, is answered as 22.
    const Case cases[] = {
        {0, GL_BGRA_EXT, 0, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {1, GL_RGBA, 1, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {2, GL_RGB, 3, GL_RGB, 3, GL_UNSIGNED_SHORT_5_6_5},
        {3, GL_RGB, 3, GL_RGB, 3, GL_UNSIGNED_SHORT_5_6_5},
        {4, GL_RGBA, 5, GL_RGBA, 5, GL_UNSIGNED_SHORT_4_4_4_4},
        {5, GL_RGBA, 5, GL_RGBA, 5, GL_UNSIGNED_SHORT_4_4_4_4},
        {6, GL_LUMINANCE_ALPHA, 7, GL_LUMINANCE_ALPHA, 7, GL_UNSIGNED_SHORT},
        {7, GL_LUMINANCE_ALPHA, 7, GL_LUMINANCE_ALPHA, 7, GL_UNSIGNED_BYTE},
        {8, GL_ALPHA, 8, GL_ALPHA, 8, GL_UNSIGNED_BYTE},
        {9, GL_LUMINANCE, 9, GL_LUMINANCE, 9, GL_UNSIGNED_BYTE},
        {10, GL_RGB, 3, GL_RGB, 3, GL_UNSIGNED_SHORT_5_6_5},
        {11, GL_RGBA, 1, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {12, GL_RGBA, 1, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {13, GL_ETC1_RGB8_OES, 13, GL_RGB, 3, GL_UNSIGNED_BYTE},
        {14, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 14, GL_RGB, 1, GL_UNSIGNED_BYTE},
        {15, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 15, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {16, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 16, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {17, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 17, GL_RGBA, 1, GL_UNSIGNED_BYTE},
        {18, GL_RGBA, 5, GL_RGBA, 5, GL_UNSIGNED_BYTE},
        {19, GL_RGBA, 22, GL_RGBA, 22, GL_UNSIGNED_BYTE},
        {20, GL_LUMINANCE_ALPHA, 7, GL_LUMINANCE_ALPHA, 7, GL_UNSIGNED_SHORT},
        {21, GL_RGB, 21, GL_RGB, 21, GL_UNSIGNED_BYTE},
        {22, GL_RGBA, 22, GL_RGBA, 22, GL_UNSIGNED_BYTE},
        {1000, GL_RGBA, 22, GL_RGBA, 22, GL_UNSIGNED_BYTE},
    };
    PF::Support all;
    all.Etc1 = 1;
    all.Bgra = 1;
    all.Pvrtc = 1;
    // A default-constructed record claims no extension; the Without columns rely on that.
    const PF::Support none;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        uint32_t gl = 0;
        EXPECT_EQ(c.usedWith, PF::GetGLFormat(c.format, all, &gl));
        EXPECT_EQ(c.glWith, gl);
        EXPECT_EQ(c.usedWithout, PF::GetGLFormat(c.format, none, &gl));
        EXPECT_EQ(c.glWithout, gl);
        EXPECT_EQ(c.type, PF::GetGLType(c.format));
        // Formats 10 to 17 count as compressed whatever the device supports, even where the
        // fallback sent to GL is uncompressed.
        EXPECT_EQ(c.format >= 10 && c.format <= 17 ? 1 : 0, PF::IsCompressedFormat(c.format));
    }
    // The out pointer may be null when only the used format is wanted.
    EXPECT_EQ(1u, PF::GetGLFormat(1, none, nullptr));
}

TEST(SOpenGLES2PixelFormatTest, LevelSizesHandedToGLAndCountedInMemory)
{
    struct Case
    {
        uint32_t format;
        uint32_t w;
        uint32_t h;
        uint64_t upload;
        uint64_t memory;
    };
    // For {12, 5, 5} five pixels need two blocks each way, so 4 blocks of 16 bytes make 64 to
    // upload, while memory counts 5 * 5 = 25. For {17, 8, 8} the width is raised to 16, giving 16
    // * 8 / 4 = 32. Formats 21 and 22 have no size and give 0.
    const Case cases[] = {
        {13, 4, 4, 8, 8}, // ETC1: one block
        {13, 2, 2, 8, 4}, // a block at least, counted by the rows it has
        {13, 64, 64, 2048, 2048},
        {10, 8, 4, 16, 16},
        {11, 8, 8, 64, 64}, // 16 bytes a block, one byte a pixel in memory
        {12, 5, 5, 64, 25},
        {14, 4, 4, 32, 32}, // PVRTC 4 bpp: at least 8 x 8 pixels' worth
        {14, 8, 8, 32, 32},
        {16, 16, 16, 128, 128},
        {16, 12, 8, 48, 48},
        {15, 16, 16, 64, 64}, // PVRTC 2 bpp: at least 16 x 8 pixels' worth
        {17, 8, 8, 32, 32},
        {17, 24, 16, 96, 96},
        {0, 3, 2, 24, 24},
        {1, 3, 2, 24, 24},
        {19, 3, 2, 24, 24},
        {8, 3, 2, 6, 6},
        {9, 3, 2, 6, 6},
        {3, 3, 2, 12, 12},
        {7, 3, 2, 12, 12},
        {20, 3, 2, 12, 12},
        {21, 3, 2, 0, 0},
        {22, 3, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.w << "x" << c.h);
        EXPECT_EQ(c.upload, PF::GetLevelUploadSize(c.format, c.w, c.h));
        EXPECT_EQ(c.memory, PF::GetLevelMemorySize(c.format, c.w, c.h));
    }
    // Sizes do not wrap at 32 bits.
    EXPECT_EQ(uint64_t(65536) * 65536 * 4, PF::GetLevelUploadSize(1, 65536, 65536));
}

TEST(SOpenGLES2PixelFormatTest, BytesPerPixelOfUncompressedData)
{
    // The size follows from format and type together: GL_RGB takes 3 bytes as GL_UNSIGNED_BYTE but
    // 2 when packed as 5_6_5, and the two channels of GL_LUMINANCE_ALPHA take 4 as
    // GL_UNSIGNED_SHORT.
    EXPECT_EQ(4u, PF::GetGLPixelBytes(GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(4u, PF::GetGLPixelBytes(GL_BGRA_EXT, GL_UNSIGNED_BYTE));
    EXPECT_EQ(3u, PF::GetGLPixelBytes(GL_RGB, GL_UNSIGNED_BYTE));
    EXPECT_EQ(2u, PF::GetGLPixelBytes(GL_RGB, GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(2u, PF::GetGLPixelBytes(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_EQ(2u, PF::GetGLPixelBytes(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(4u, PF::GetGLPixelBytes(GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT));
    EXPECT_EQ(1u, PF::GetGLPixelBytes(GL_ALPHA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(1u, PF::GetGLPixelBytes(GL_LUMINANCE, GL_UNSIGNED_BYTE));
    // Zero is the answer where no size per pixel is known: a block-compressed format, or a type
    // that is not handled, such as GL_FLOAT.
    EXPECT_EQ(0u, PF::GetGLPixelBytes(GL_ETC1_RGB8_OES, GL_UNSIGNED_BYTE));
    EXPECT_EQ(0u, PF::GetGLPixelBytes(GL_RGBA, GL_FLOAT));
}
