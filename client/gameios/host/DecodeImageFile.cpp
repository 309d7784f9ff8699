#include "client/gameios/host/DecodeImageFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/console/SConsole.h"

namespace
{
constexpr const char* ALLOC_FAILED = "Alloc BitmapData Failed!\n";
const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint8_t JPEG_SIGNATURE[3] = {0xFF, 0xD8, 0xFF};

enum SImageKind
{
    IMAGE_NONE,
    IMAGE_PNG,
    IMAGE_JPEG,
};

// The kind of the file by its first bytes.
SImageKind ReadKind(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return IMAGE_NONE;
    uint8_t head[8] = {};
    const size_t count = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    if (count == sizeof(PNG_SIGNATURE) && std::memcmp(head, PNG_SIGNATURE, count) == 0)
        return IMAGE_PNG;
    if (count >= sizeof(JPEG_SIGNATURE) &&
        std::memcmp(head, JPEG_SIGNATURE, sizeof(JPEG_SIGNATURE)) == 0)
        return IMAGE_JPEG;
    return IMAGE_NONE;
}

// The pixel buffer of a width x height image, or null (with the console line) when either side
// is 0 or beyond the limit, or the memory cannot be had. The size is computed in 64 bits.
uint8_t* AllocPixels(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || width > DECODE_IMAGE_MAX_SIDE ||
        height > DECODE_IMAGE_MAX_SIDE)
    {
        SConsoleWrite(ALLOC_FAILED);
        return nullptr;
    }
    const uint64_t size = static_cast<uint64_t>(width) * height * 4;
    auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (pixels == nullptr)
        SConsoleWrite(ALLOC_FAILED);
    return pixels;
}

// Multiplies each pixel's colour by its alpha, rounded.
void Premultiply(uint8_t* pixels, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i, pixels += 4)
    {
        const uint32_t alpha = pixels[3];
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            pixels[c] = static_cast<uint8_t>((pixels[c] * alpha + 127) / 255);
    }
}

// libpng's errors jump back to the reader; warnings are dropped.
void PngError(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/)
{
}

// The decoding of an open PNG file into `image`: every colour type and depth becomes 8-bit
// RGBA (palettes and grey expanded, transparency as alpha, 16-bit samples cut to their high
// byte). Nothing with a destructor lives across the jump.
int32_t DecodePngFile(FILE* file, SDecodedImage* image)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
    if (png == nullptr)
        return 0;
    png_infop info = png_create_info_struct(png);
    uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        std::free(rows);
        std::free(pixels);
        return 0;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    pixels = AllocPixels(width, height);
    if (pixels == nullptr)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_longjmp(png, 1);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (rows == nullptr)
        png_longjmp(png, 1);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = pixels + static_cast<uint64_t>(y) * width * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    Premultiply(pixels, static_cast<uint64_t>(width) * height);
    image->pixels = pixels;
    image->width = width;
    image->height = height;
    image->pitch = width * 4;
    return 1;
}

// libjpeg's error manager: errors jump back, and the warning of a file that ends early marks
// the image as not decoded whole (libjpeg would fill the rest with grey).
struct SJpegErrors
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    int32_t damaged;
};

void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<SJpegErrors*>(info->err);
    std::longjmp(errors->jump, 1);
}

void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<SJpegErrors*>(info->err)->damaged = 1;
}

void JpegOutputMessage(j_common_ptr /*info*/)
{
}

// The decompression of an open file into `image`; every object it makes is released before it
// returns. Kept apart from DecodeJpeg so that nothing with a destructor lives across setjmp.
int32_t DecodeJpegFile(FILE* file, SDecodedImage* image)
{
    jpeg_decompress_struct info;
    SJpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &JpegErrorExit;
    errors.base.emit_message = &JpegMessage;
    errors.base.output_message = &JpegOutputMessage;
    errors.damaged = 0;
    uint8_t* volatile pixels = nullptr;
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Unscaled, the output has the image's own size: the buffer is had before the decoder
    // makes its own.
    pixels = AllocPixels(info.image_width, info.image_height);
    if (pixels == nullptr)
    {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height)
        std::longjmp(errors.jump, 1);
    const uint32_t pitch = info.output_width * 4;
    while (info.output_scanline < info.output_height && errors.damaged == 0)
    {
        JSAMPROW row = pixels + static_cast<uint64_t>(info.output_scanline) * pitch;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (errors.damaged == 0)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.damaged != 0)
    {
        std::free(pixels);
        return 0;
    }
    image->pixels = pixels;
    image->width = info.output_width;
    image->height = info.output_height;
    image->pitch = pitch;
    return 1;
}

// Decodes the file at `path` with `decode`, one of the decoders above; 0 when it cannot be
// opened.
int32_t DecodeFileAt(const char* path, int32_t (*decode)(FILE*, SDecodedImage*),
                     SDecodedImage* image)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return 0;
    const int32_t result = decode(file, image);
    std::fclose(file);
    return result;
}
} // namespace

int32_t DecodeImageFile(const char* path, SDecodedImage* image)
{
    if (path == nullptr || image == nullptr)
        return 0;
    switch (ReadKind(path))
    {
    case IMAGE_PNG:
        return DecodeFileAt(path, &DecodePngFile, image);
    case IMAGE_JPEG:
        return DecodeFileAt(path, &DecodeJpegFile, image);
    default:
        return 0;
    }
}

void FreeImageData(SDecodedImage* image)
{
    if (image == nullptr)
        return;
    std::free(image->pixels);
    image->pixels = nullptr;
}
