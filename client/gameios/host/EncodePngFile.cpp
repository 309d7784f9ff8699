/*
 * Has libpng encode a checked RGBA buffer into a sibling file named with ".part", and renames it
 * over the target only after both the encoding and the close succeed, so a failure leaves an
 * earlier picture at the path as it was.
 */
#include "client/gameios/host/EncodePngFile.h"

#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "client/gameios/host/DecodeImageFile.h"

namespace
{
// Writes the rows into the open file; 1 when libpng took them all. libpng reports errors by
// longjmp, so nothing with a destructor lives in this frame.
int32_t WriteRows(FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return 0;
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below returns here with a nonzero value; png and info do not
    // change after setjmp, so the cleanup can still use them.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t row = 0; row < height; ++row)
        png_write_row(png, pixels + static_cast<size_t>(row) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}
} // namespace

int32_t EncodePngFile(const char* path, const std::vector<uint8_t>& rgba, uint32_t width,
                      uint32_t height)
{
    // A 2 x 3 picture must bring exactly 24 bytes, since WriteRows steps through the buffer
    // unchecked.
    if (path == nullptr || width == 0 || height == 0 || width > DECODE_IMAGE_MAX_SIDE ||
        height > DECODE_IMAGE_MAX_SIDE ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return 0;
    const std::string temporary = std::string(path) + ".part";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const int32_t written = WriteRows(file, rgba.data(), width, height);
    // Buffered bytes may be written only at the close, so a full disk can first show here.
    const int32_t closed = fclose(file) == 0 ? 1 : 0;
    if (written == 0 || closed == 0 || rename(temporary.c_str(), path) != 0)
    {
        unlink(temporary.c_str());
        return 0;
    }
    return 1;
}
