#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A picture the sample-data tool draws from plain shapes and text: RGB
/// pixels, rows top first, written as PNG or JPEG.
class TSamplePicture
{
public:
    /// A `width` x `height` picture of one colour (0xRRGGBB).
    TSamplePicture(uint32_t width, uint32_t height, uint32_t rgb);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    /// The colour at (x, y) as 0xRRGGBB; 0 outside.
    uint32_t At(uint32_t x, uint32_t y) const;

    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb);
    /// The ellipse inside the rectangle.
    void FillEllipse(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb);
    /// A heart inside the rectangle.
    void FillHeart(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb);
    /// One line of `text` (ASCII) in the system font, `pixelSize` high, centred on (cx, cy);
    /// nothing when the font cannot be read.
    void DrawText(const std::string& text, uint32_t pixelSize, int32_t cx, int32_t cy,
                  uint32_t rgb);

    /// The picture as RGBA bytes (opaque), rows top first.
    std::vector<uint8_t> RgbaBytes() const;
    /// 1, or 0 when the file cannot be written.
    int32_t WritePng(const std::string& path) const;
    /// The picture as a PNG file's bytes; "" when it cannot be made.
    std::string PngBytes() const;
    /// The picture as a JPEG file's bytes (quality 95).
    std::string JpegBytes() const;

private:
    void Blend(int32_t x, int32_t y, uint32_t rgb, uint32_t coverage);

    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint8_t> m_rgb;
};
