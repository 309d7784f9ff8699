#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "platform/SPlatformGeometry.h"

/// A decoded picture: premultiplied RGBA, rows top first, 4 bytes a pixel.
struct SPlatformBitmap
{
    /// The widest and tallest picture taken from a decoder, in pixels.
    static constexpr uint32_t MAX_SIDE = 16384;

    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint8_t> Pixels;

    /// Decodes the file at `path` with the host's decoder; 1, or 0 (and an empty bitmap) when
    /// there is no decoder or the file cannot be decoded.
    static uint32_t Decode(const char* path, SDecodeImageFileFunc decode,
                           SFreeImageDataFunc release, SPlatformBitmap* bitmap);
};

/// A premultiplied RGBA colour, each part 0 to 1.
struct SPlatformColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;
};

/// `outer` applied after `inner`: the point goes through `inner` first.
SPlatformTransform SPlatformTransformConcat(const SPlatformTransform& outer,
                                            const SPlatformTransform& inner);
/// A move by (`x`, `y`).
SPlatformTransform SPlatformTransformTranslation(float x, float y);
/// The inverse of `transform`; false when it has none (it flattens the plane).
bool SPlatformTransformInvert(const SPlatformTransform& transform, SPlatformTransform* inverse);
/// A portrait area `width` points wide seen in landscape, turned a quarter: its top edge
/// becomes the left one.
SPlatformTransform SPlatformQuarterTurn(float width);
/// The map from the points of a view's own bounds (`bounds`) to its superview's, for the view
/// fitted into `frame`: scaled, or turned the other quarter when the frame has the other
/// orientation (a landscape screen fitted into a portrait superview holds it turned).
SPlatformTransform SPlatformFitTransform(const SPlatformRect& frame, const SPlatformRect& bounds);

/// The pixels the window shows, drawn in software: pictures, filled
/// rectangles and glyph coverage blended over what is there (premultiplied
/// source over), each through an affine map from its own points to the
/// canvas's pixels, with an opacity. Rows top first, RGBA. One thread.
class SPlatformCanvas
{
public:
    SPlatformCanvas(uint32_t width, uint32_t height);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    const std::vector<uint8_t>& GetPixels() const { return m_pixels; }
    /// The pixel at (x, y) as 0xRRGGBBAA; 0 outside the canvas.
    uint32_t GetPixel(uint32_t x, uint32_t y) const;

    /// Every pixel becomes `color`.
    void Clear(const SPlatformColor& color);
    /// Draws `bitmap` stretched over `rect` (in the points `toCanvas` maps to pixels) at
    /// `opacity`, sampling the nearest source pixel.
    void DrawBitmap(const SPlatformBitmap& bitmap, const SPlatformRect& rect,
                    const SPlatformTransform& toCanvas, float opacity);
    /// Draws `bitmap` unscaled with its top left corner on pixel (`x`, `y`) onto pixels of
    /// opaque black (a canvas just cleared), as DrawBitmap would at full opacity, a row at a
    /// time: for a frame shown pixel for pixel.
    void DrawBitmapOnBlack(const SPlatformBitmap& bitmap, int32_t x, int32_t y);
    /// Fills `rect` with `color` at `opacity`.
    void FillRect(const SPlatformRect& rect, const SPlatformTransform& toCanvas,
                  const SPlatformColor& color, float opacity);
    /// Blends `color` through a coverage mask of `width` x `height` bytes whose top left
    /// corner lands on pixel (x, y), cut to `clip` (pixels).
    void DrawCoverage(const uint8_t* coverage, uint32_t width, uint32_t height, int32_t x,
                      int32_t y, const SPlatformColor& color, float opacity,
                      const SPlatformRect& clip);

private:
    // Runs `shade(localX, localY, pixel)` for every pixel whose centre `toCanvas` maps from
    // inside `rect`.
    template <typename Shade>
    void Cover(const SPlatformRect& rect, const SPlatformTransform& toCanvas, Shade shade);
    // Blends a premultiplied colour (0 to 255 a part) scaled by `weight` (0 to 1) into a pixel.
    static void Blend(uint8_t* pixel, const float source[4], float weight);

    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint8_t> m_pixels;
};
