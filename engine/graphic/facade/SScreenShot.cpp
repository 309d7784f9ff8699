/*
 * Writes a frame as a PNG file under a folder that threads share through a lock. Write checks the
 * path, makes the folder, turns bottom-up RGBA rows into top-down RGB ones, lets EncodeRows hand
 * them to libpng and renames the finished file into place.
 */
#include "engine/graphic/facade/SScreenShot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SPath.h"

namespace
{
std::mutex g_folderLock; // guards g_folder
std::string g_folder = "ScreenShots";

// libpng reports through longjmp: nothing with a destructor may live in this frame between
// setjmp and the end. The rows are ready before; 1 when the file was written.
int32_t EncodeRows(FILE* file, png_bytep* rows, uint32_t width, uint32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return 0;
    png_infop info = png_create_info_struct(png);
    // setjmp answers 0 at first; an error in a later libpng call jumps back here with a nonzero
    // value, and this branch frees both structs. A null info is allowed there.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}
} // namespace

void SScreenShot::SetFolder(const char* folder)
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    g_folder = folder != nullptr ? folder : "";
}

std::string SScreenShot::GetFolder()
{
    // A copy is returned, so the caller reads it without the lock.
    std::lock_guard<std::mutex> guard(g_folderLock);
    return g_folder;
}

int32_t SScreenShot::IsAcceptedPath(const char* path)
{
    // The null test comes first, since the others read the string.
    return path != nullptr && path[0] != '\0' && std::strlen(path) < SPATH_SIZE &&
                   SPathIsInside(path) != 0
               ? 1
               : 0;
}

int32_t SScreenShot::Write(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height)
{
    if (IsAcceptedPath(path) == 0 || rgba == nullptr || width == 0 || height == 0)
        return 0;
    const std::string full = GetFolder() + "/" + path;
    char folder[1024] = {};
    if (SPathGetDir(full.c_str(), folder, sizeof(folder)) != 0 && SDirCreate(folder, 0) == 0)
    {
        SGraphicOutputLine("ScreenShots Failed: " + full);
        return 0;
    }
    // Rows top first, RGB: the frame's alpha is not part of the picture.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // libpng takes one pointer per row; they stay valid because rgb is not resized afterwards.
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
    {
        // With height 3, output row 0 comes from source row 2. The cast keeps the product from
        // overflowing 32 bits on a large frame.
        const uint8_t* from = rgba + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* to = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(to + x * 3, from + x * 4, 3);
        rows[y] = to;
    }
    // Written beside the target and renamed over it, so that no half picture is ever seen.
    const std::string temporary = full + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    int32_t written = 0;
    if (file != nullptr)
    {
        written = EncodeRows(file, rows.data(), width, height);
        // Closing flushes the last buffered bytes, so a failure here also means an incomplete
        // file.
        written = std::fclose(file) == 0 ? written : 0;
        if (written == 0 || std::rename(temporary.c_str(), full.c_str()) != 0)
        {
            // The temporary file is removed after a failed encoding, close or rename.
            std::remove(temporary.c_str());
            written = 0;
        }
    }
    if (written == 0)
        SGraphicOutputLine("ScreenShots Failed: " + full);
    return written;
}
