/*
 * Draws plain shapes and text into a tightly packed buffer of three bytes per pixel and encodes it
 * as PNG, JPEG or RGBA. The drawing methods walk a rectangle of pixels and hand the covered ones
 * to Blend, which clips them to the picture, so a shape may lie partly outside. Drawing order
 * matters, since later pixels go over earlier ones. The encoders leave the pixels unchanged, so
 * they can run between drawings.
 */
#include "tools/TSamplePicture.h"

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/font/SPlatformFont.h"

TSamplePicture::TSamplePicture(uint32_t width, uint32_t height, uint32_t rgb)
    : m_width(width), m_height(height), m_rgb(static_cast<size_t>(width) * height * 3)
{
    // Coverage 255 replaces the zeroed bytes exactly, so the picture starts in precisely this
    // colour.
    FillRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), rgb);
}

uint32_t TSamplePicture::At(uint32_t x, uint32_t y) const
{
    // Black inside the picture also gives 0, so the result alone does not tell the two apart.
    if (x >= m_width || y >= m_height)
        return 0;
    const uint8_t* p = m_rgb.data() + (static_cast<size_t>(y) * m_width + x) * 3;
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

std::vector<uint8_t> TSamplePicture::RgbaBytes() const
{
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(m_width) * m_height * 4);
    for (size_t i = 0; i < m_rgb.size(); i += 3)
        rgba.insert(rgba.end(), {m_rgb[i], m_rgb[i + 1], m_rgb[i + 2], 255});
    return rgba;
}

// Mixes each channel by coverage from 0 (untouched) to 255 (replaced): 200 over 100 at coverage 51
// gives (200 * 51 + 100 * 204) / 255 = 120.
void TSamplePicture::Blend(int32_t x, int32_t y, uint32_t rgb, uint32_t coverage)
{
    // The signs are tested before the casts, as a negative value would turn into a huge unsigned
    // one.
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= m_width ||
        static_cast<uint32_t>(y) >= m_height || coverage == 0)
        return;
    uint8_t* p = m_rgb.data() + (static_cast<size_t>(y) * m_width + static_cast<uint32_t>(x)) * 3;
    const uint32_t parts[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>((parts[i] * coverage + p[i] * (255 - coverage)) / 255);
}

void TSamplePicture::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb)
{
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column)
            Blend(column, row, rgb, 255);
}

void TSamplePicture::FillEllipse(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb)
{
    const float rx = static_cast<float>(width) / 2.0f;
    const float ry = static_cast<float>(height) / 2.0f;
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column)
        {
            // Measures from the pixel's centre, which keeps both sides symmetric: at width 4 the
            // outer columns give -0.75 and 0.75. In a 4 x 4 box the corners sum to 1.125 and stay
            // out.
            const float dx = (static_cast<float>(column - x) + 0.5f - rx) / rx;
            const float dy = (static_cast<float>(row - y) + 0.5f - ry) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                Blend(column, row, rgb, 255);
        }
}

void TSamplePicture::FillHeart(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb)
{
    // The classic implicit heart, (u^2 + v^2 - 1)^3 - u^2 v^3 <= 0, over [-1.3, 1.3].
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column)
        {
            const float u = (static_cast<float>(column - x) + 0.5f) / width * 2.6f - 1.3f;
            // Rows grow downwards but v grows upwards, so the sign is flipped; otherwise the heart
            // would stand on its head. At height 26 the first row has v = 1.25, the last -1.25.
            const float v = 1.3f - (static_cast<float>(row - y) + 0.5f) / height * 2.6f;
            const float a = u * u + v * v - 1.0f;
            if (a * a * a - u * u * v * v * v <= 0.0f)
                Blend(column, row, rgb, 255);
        }
}

void TSamplePicture::DrawText(const std::string& text, uint32_t pixelSize, int32_t cx, int32_t cy,
                              uint32_t rgb)
{
    SPlatformFont* font = SPlatformFont::CreateWithFile(PLATFORM_SYSTEM_FONT_PATH);
    if (font == nullptr)
        return;
    // All glyphs are rendered before any is drawn, because centring needs the whole line's width
    // first. Each byte is taken as one character code.
    std::vector<SPlatformGlyph> glyphs(text.size());
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
        if (font->RenderGlyph(static_cast<uint8_t>(text[i]), pixelSize, glyphs[i]))
            width += glyphs[i].Advance;
    float ascent = 0.0f;
    float descent = 0.0f;
    font->GetLineMetrics(pixelSize, &ascent, &descent);
    font->Release();
    float pen = static_cast<float>(cx) - width / 2.0f;
    // Places the middle of ascent and descent on cy: with 15 and 5 the baseline lies 5 below cy,
    // and the line reaches from 10 above to 10 below.
    const int32_t baseline = cy + static_cast<int32_t>(std::lround((ascent - descent) / 2.0f));
    for (const SPlatformGlyph& glyph : glyphs)
    {
        const int32_t left = static_cast<int32_t>(std::lround(pen)) + glyph.Left;
        const int32_t top = baseline - glyph.Top;
        for (uint32_t row = 0; row < glyph.Height; ++row)
            for (uint32_t column = 0; column < glyph.Width; ++column)
                Blend(left + static_cast<int32_t>(column), top + static_cast<int32_t>(row), rgb,
                      glyph.Coverage[static_cast<size_t>(row) * glyph.Width + column]);
        pen += glyph.Advance;
    }
}

int32_t TSamplePicture::WritePng(const std::string& path) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = m_width;
    image.height = m_height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, m_rgb.data(), 0, nullptr) != 0 ? 1 : 0;
}

std::string TSamplePicture::PngBytes() const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = m_width;
    image.height = m_height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer, this call just works out the size that the second call needs.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, m_rgb.data(), 0, nullptr) == 0)
        return std::string();
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&image, &bytes[0], &size, 0, m_rgb.data(), 0, nullptr) == 0)
        return std::string();
    // The second call sets size to the bytes really written.
    bytes.resize(size);
    return bytes;
}

std::string TSamplePicture::JpegBytes() const
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = m_width;
    info.image_height = m_height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before, and the quality after,
    // as the defaults would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(m_rgb.data()) +
                       static_cast<size_t>(info.next_scanline) * m_width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The library allocates the buffer and sets its final address and size when compression
    // finishes, so it is copied here and then freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}
