/*
 * Checks the image decoder against files it writes itself, so each expected pixel follows from
 * known input. WritePng and WriteJpeg make whole files, ReadAll and WriteAll turn them into
 * damaged ones, and Pixels copies a decoded buffer out for comparison. The cases cover pixel
 * formats, refused input, the side limit and the release of buffers.
 */
#include "client/gameios/host/DecodeImageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

// PNG and JPEG files written at test time with libpng and libjpeg, decoded
// into premultiplied RGBA.
namespace
{
// A PNG of `colorType` and `bitDepth` with the rows given as the format's bytes; a palette
// and its transparency when given.
void WritePng(const std::string& path, uint32_t width, uint32_t height, int colorType, int bitDepth,
              const std::vector<std::vector<uint8_t>>& rows,
              const std::vector<png_color>& palette = {},
              const std::vector<uint8_t>& transparency = {})
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper only; the calling test goes on and then fails at
    // the decode.
    ASSERT_NE(nullptr, file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back here with a value
    // other than 0, so the clean-up for a failed write sits in this branch.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency have to be set before png_write_info, which writes them out
    // ahead of the pixel rows.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()),
                     nullptr);
    png_write_info(png, info);
    for (const std::vector<uint8_t>& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A JPEG of one colour at the best quality.
void WriteJpeg(const std::string& path, uint32_t width, uint32_t height, uint8_t r, uint8_t g,
               uint8_t b)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so no failure branch
    // follows.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that field is set first; the quality comes after,
    // as the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves for the whole picture, since every line has the same colour.
    std::vector<uint8_t> row(width * 3);
    for (uint32_t x = 0; x < width; ++x)
    {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline itself, which ends the loop.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // decoder opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Pixels(const SDecodedImage& image)
{
    const auto* bytes = static_cast<const uint8_t*>(image.pixels);
    // Widened before multiplying, so that a large pitch times height does not overflow 32 bits.
    return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(image.pitch) * image.height);
}

class DecodeImageFileTest : public ::testing::Test
{
protected:
    // Runs even after a failed ASSERT, so m_image is released on every path. Tests that use local
    // images leave m_image untouched, so FreeImageData must also accept one that was never filled.
    void TearDown() override { FreeImageData(&m_image); }

    TTempDir m_dir;
    TConsoleCapture m_console;
    SDecodedImage m_image;
};
} // namespace

TEST_F(DecodeImageFileTest, PngFormatsDecodeToPremultipliedRgbaRowsFromTheTop)
{
    struct SCase
    {
        const char* name;
        uint32_t width;
        int colorType;
        int bitDepth;
        std::vector<std::vector<uint8_t>> rows;
        std::vector<png_color> palette;
        std::vector<uint8_t> transparency;
        std::vector<uint8_t> expected;
    };
    // Premultiplied means colour * alpha / 255: red 255 at alpha 128 gives 0x80, grey 200 at alpha
    // 51 gives 40. In the palette case index 1 is blue and, having no transparency entry, opaque;
    // index 0 has alpha 0, so its colour vanishes. The 16-bit sample 0x8080 becomes 0x80.
    const SCase cases[] = {
        {"opaque red", 1, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 0}}, {}, {}, {0xFF, 0, 0, 0xFF}},
        {"half-transparent red",
         1,
         PNG_COLOR_TYPE_RGBA,
         8,
         {{255, 0, 0, 128}},
         {},
         {},
         {0x80, 0, 0, 0x80}},
        {"grey with alpha",
         2,
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         {{200, 255, 200, 51}},
         {},
         {},
         {200, 200, 200, 255, 40, 40, 40, 51}},
        {"palette with transparency",
         2,
         PNG_COLOR_TYPE_PALETTE,
         8,
         {{1, 0}},
         {{10, 20, 30}, {0, 0, 255}},
         {0},
         {0, 0, 255, 255, 0, 0, 0, 0}},
        {"16-bit colour",
         1,
         PNG_COLOR_TYPE_RGB,
         16,
         {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80}},
         {},
         {},
         {0xFF, 0x00, 0x80, 0xFF}},
        {"rows from the top",
         1,
         PNG_COLOR_TYPE_GRAY,
         8,
         {{10}, {20}},
         {},
         {},
         {10, 10, 10, 255, 20, 20, 20, 255}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir / (std::string(c.name) + ".png");
        WritePng(path, c.width, static_cast<uint32_t>(c.rows.size()), c.colorType, c.bitDepth,
                 c.rows, c.palette, c.transparency);
        SDecodedImage image;
        ASSERT_EQ(1, DecodeImageFile(path.c_str(), &image));
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.rows.size(), image.height);
        // Four bytes per pixel with no padding; Pixels would otherwise return extra bytes and the
        // comparison below would fail.
        EXPECT_EQ(c.width * 4, image.pitch);
        EXPECT_EQ(c.expected, Pixels(image));
        FreeImageData(&image);
        EXPECT_EQ(nullptr, image.pixels);
    }
}

TEST_F(DecodeImageFileTest, AJpegDecodesToOpaqueRgba)
{
    const std::string path = m_dir / "blue.jpg";
    WriteJpeg(path, 8, 8, 0, 0, 255);
    ASSERT_EQ(1, DecodeImageFile(path.c_str(), &m_image));
    EXPECT_EQ(8u, m_image.width);
    EXPECT_EQ(8u, m_image.height);
    EXPECT_EQ(32u, m_image.pitch);
    const std::vector<uint8_t> pixels = Pixels(m_image);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // JPEG is lossy even at quality 100, so the colours may be off by 2; alpha does not come
        // from the file and must be exact.
        EXPECT_LE(pixels[i], 2);
        EXPECT_LE(pixels[i + 1], 2);
        EXPECT_GE(pixels[i + 2], 253);
        EXPECT_EQ(255, pixels[i + 3]);
    }
}

TEST_F(DecodeImageFileTest, DamagedOrUnknownFilesGiveNoImageAndNoBuffer)
{
    const std::string png = m_dir / "whole.png";
    std::vector<std::vector<uint8_t>> rows(64, std::vector<uint8_t>(64 * 3, 7));
    WritePng(png, 64, 64, PNG_COLOR_TYPE_RGB, 8, rows);
    std::vector<uint8_t> bytes = ReadAll(png);
    // Half the file still begins with the right signature, so the decoder recognises the format
    // and has to notice the missing rest.
    bytes.resize(bytes.size() / 2);
    WriteAll(m_dir / "cut.png", bytes);

    const std::string jpeg = m_dir / "whole.jpg";
    WriteJpeg(jpeg, 64, 64, 1, 2, 3);
    bytes = ReadAll(jpeg);
    bytes.resize(bytes.size() / 2);
    WriteAll(m_dir / "cut.jpg", bytes);
    WriteAll(m_dir / "text.png", {'h', 'e', 'l', 'l', 'o'});
    WriteAll(m_dir / "empty.png", {});

    for (const char* name : {"cut.png", "cut.jpg", "text.png", "empty.png", "missing.png"})
    {
        SCOPED_TRACE(name);
        SDecodedImage image;
        EXPECT_EQ(0, DecodeImageFile((m_dir / name).c_str(), &image));
        EXPECT_EQ(nullptr, image.pixels);
    }
    SDecodedImage image;
    EXPECT_EQ(0, DecodeImageFile(nullptr, &image));
    // The path is that of the undamaged file, so only the null image can cause the refusal.
    EXPECT_EQ(0, DecodeImageFile(png.c_str(), nullptr));
    // That message belongs to refused sizes, which the next test checks; unreadable files must not
    // print it.
    EXPECT_FALSE(m_console.Contains("Alloc BitmapData Failed!"));
}

TEST_F(DecodeImageFileTest, ImagesBeyondTheSideLimitAreRefusedBeforeAllocation)
{
    const std::string wide = m_dir / "wide.png";
    WritePng(wide, 20000, 1, PNG_COLOR_TYPE_GRAY, 8, {std::vector<uint8_t>(20000, 1)});
    EXPECT_EQ(0, DecodeImageFile(wide.c_str(), &m_image));
    EXPECT_EQ(nullptr, m_image.pixels);
    // The whole console text is compared, so the message must appear exactly once.
    EXPECT_EQ("Alloc BitmapData Failed!\n", m_console.Text());

    const std::string tall = m_dir / "tall.jpg";
    // One pixel over the limit, this time in height and as a JPEG, so both sides and both formats
    // are covered.
    WriteJpeg(tall, 1, DECODE_IMAGE_MAX_SIDE + 1, 0, 0, 0);
    EXPECT_EQ(0, DecodeImageFile(tall.c_str(), &m_image));
    EXPECT_EQ(nullptr, m_image.pixels);

    // At the limit the image is decoded.
    const std::string edge = m_dir / "edge.png";
    WritePng(edge, DECODE_IMAGE_MAX_SIDE, 1, PNG_COLOR_TYPE_GRAY, 8,
             {std::vector<uint8_t>(DECODE_IMAGE_MAX_SIDE, 9)});
    ASSERT_EQ(1, DecodeImageFile(edge.c_str(), &m_image));
    EXPECT_EQ(DECODE_IMAGE_MAX_SIDE * 4, m_image.pitch);
}

TEST(FreeImageDataTest, ClearsThePointerAndToleratesNull)
{
    SDecodedImage image;
    // Allocated with malloc, so FreeImageData has to release with free.
    image.pixels = std::malloc(16);
    FreeImageData(&image);
    EXPECT_EQ(nullptr, image.pixels);
    // The second call meets the pointer cleared by the first and must do nothing.
    FreeImageData(&image);
    FreeImageData(nullptr);
}
