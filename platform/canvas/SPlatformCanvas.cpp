/*
 * Software drawing on an RGBA byte buffer, with the affine maps that place things on it.
 * DrawBitmap and FillRect hand Cover a small function; Cover walks the canvas pixels around the
 * mapped rectangle, maps each centre back to the rectangle's own points and calls the function for
 * those inside, which mixes a colour in through Blend. DrawCoverage works directly in canvas
 * pixels and also ends in Blend, while DrawBitmapOnBlack copies whole rows without blending.
 * Colours are premultiplied throughout, so Blend needs no division by the resulting alpha. Later
 * drawing lies over earlier drawing.
 */
#include "platform/canvas/SPlatformCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The inverse of `t`; false when it maps everything onto a line or a point.
bool Invert(const SPlatformTransform& t, SPlatformTransform* inverse)
{
    const float det = t.A * t.D - t.B * t.C;
    // Written negated so that a NaN determinant fails too. On failure `inverse` is left as it was.
    if (!(std::fabs(det) > 1.0e-12f) || !std::isfinite(det))
        return false;
    inverse->A = t.D / det;
    inverse->B = -t.B / det;
    inverse->C = -t.C / det;
    inverse->D = t.A / det;
    // The offset is undone in the inverse's own axes: a scale of 2 with TX = 10 has det 4 and
    // gives A = 0.5 and TX = (0 - 2 * 10) / 4 = -5, so 10 goes back to 0. `inverse` must not be
    // `t` itself, whose parts are still read here.
    inverse->TX = (t.C * t.TY - t.D * t.TX) / det;
    inverse->TY = (t.B * t.TX - t.A * t.TY) / det;
    return true;
}

void Apply(const SPlatformTransform& t, float x, float y, float* outX, float* outY)
{
    *outX = t.A * x + t.C * y + t.TX;
    *outY = t.B * x + t.D * y + t.TY;
}

// A NaN fails the first comparison and comes out as 0.
float Clamp01(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// The first and one past the last pixel index in [low, high), cut to [0, size).
void PixelSpan(float low, float high, uint32_t size, int64_t* first, int64_t* end)
{
    // The bounds are cut to the canvas while still floats, as converting a float too large for the
    // integer is undefined. Rounding goes outwards: 2.3 to 5.1 on a canvas 10 wide gives first 2
    // and end 6.
    const float limit = static_cast<float>(size);
    *first = static_cast<int64_t>(std::floor(std::max(0.0f, std::min(low, limit))));
    *end = static_cast<int64_t>(std::ceil(std::max(0.0f, std::min(high, limit))));
}
} // namespace

// The bitmap is emptied first and filled only after every check, so each failure leaves it empty.
// Once the decoder has delivered pixels, `release` runs whether the record was accepted or
// refused; the bitmap keeps its own copy.
uint32_t SPlatformBitmap::Decode(const char* path, SDecodeImageFileFunc decode,
                                 SFreeImageDataFunc release, SPlatformBitmap* bitmap)
{
    *bitmap = SPlatformBitmap();
    if (path == nullptr || decode == nullptr)
        return 0;
    SDecodedImage image;
    if (decode(path, &image) == 0 || image.pixels == nullptr)
        return 0;
    // The decoder bounds its sizes; a record beyond them is refused rather than trusted.
    const size_t row = static_cast<size_t>(image.width) * 4;
    if (image.width != 0 && image.height != 0 && image.width <= MAX_SIDE &&
        image.height <= MAX_SIDE && image.pitch >= row)
    {
        bitmap->Width = image.width;
        bitmap->Height = image.height;
        // The source may pad its rows and the copy does not: a picture 3 wide with a pitch of 16
        // gives rows of 12 bytes, and the 4 spare bytes are skipped.
        bitmap->Pixels.resize(row * image.height);
        const uint8_t* source = static_cast<const uint8_t*>(image.pixels);
        for (uint32_t y = 0; y < image.height; ++y)
            std::memcpy(bitmap->Pixels.data() + static_cast<size_t>(y) * row,
                        source + static_cast<size_t>(y) * image.pitch, row);
    }
    if (release != nullptr)
        release(&image);
    return bitmap->Width != 0 ? 1 : 0;
}

// The order matters: with `outer` a scale by 2 and `inner` a move by 5, TX is 2 * 5 = 10 and x = 1
// lands on 12; the other way round it would land on 7.
SPlatformTransform SPlatformTransformConcat(const SPlatformTransform& outer,
                                            const SPlatformTransform& inner)
{
    SPlatformTransform result;
    result.A = outer.A * inner.A + outer.C * inner.B;
    result.B = outer.B * inner.A + outer.D * inner.B;
    result.C = outer.A * inner.C + outer.C * inner.D;
    result.D = outer.B * inner.C + outer.D * inner.D;
    result.TX = outer.A * inner.TX + outer.C * inner.TY + outer.TX;
    result.TY = outer.B * inner.TX + outer.D * inner.TY + outer.TY;
    return result;
}

SPlatformTransform SPlatformTransformTranslation(float x, float y)
{
    // Only the offset is set; the other parts rely on a default transform being the identity.
    SPlatformTransform move;
    move.TX = x;
    move.TY = y;
    return move;
}

bool SPlatformTransformInvert(const SPlatformTransform& transform, SPlatformTransform* inverse)
{
    return Invert(transform, inverse);
}

// Maps (x, y) to (y, width - x). With a width of 320 the top left corner (0, 0) goes to (0, 320)
// and the top right one (320, 0) to (0, 0), so the top edge runs up the left side.
SPlatformTransform SPlatformQuarterTurn(float width)
{
    SPlatformTransform turn;
    turn.A = 0.0f;
    turn.B = -1.0f;
    turn.C = 1.0f;
    turn.D = 0.0f;
    turn.TY = width;
    return turn;
}

// Only the size of `bounds` counts, not its origin, and both its sides must be non-zero as they
// are divided by. A square counts as landscape.
SPlatformTransform SPlatformFitTransform(const SPlatformRect& frame, const SPlatformRect& bounds)
{
    if ((frame.Width < frame.Height) != (bounds.Width < bounds.Height))
    {
        // Bounds of 480 x 320 in a frame of 320 x 480 at the origin give B = 1, C = -1 and TX =
        // 320: (0, 0) goes to (320, 0) and (480, 0) to (320, 480). SPlatformQuarterTurn(320) then
        // takes these to (0, 0) and (480, 0), upright again.
        SPlatformTransform turned;
        turned.A = 0.0f;
        turned.B = frame.Height / bounds.Width;
        turned.C = -frame.Width / bounds.Height;
        turned.D = 0.0f;
        turned.TX = frame.X + frame.Width;
        turned.TY = frame.Y;
        return turned;
    }
    SPlatformTransform place = SPlatformTransformTranslation(frame.X, frame.Y);
    place.A = frame.Width / bounds.Width;
    place.D = frame.Height / bounds.Height;
    return place;
}

// The canvas starts transparent black, not opaque. The width is widened before the product so that
// a large canvas does not overflow 32 bits.
SPlatformCanvas::SPlatformCanvas(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0)
{
}

uint32_t SPlatformCanvas::GetPixel(uint32_t x, uint32_t y) const
{
    if (x >= m_width || y >= m_height)
        return 0;
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void SPlatformCanvas::Clear(const SPlatformColor& color)
{
    const uint8_t parts[4] = {static_cast<uint8_t>(std::lround(Clamp01(color.R) * 255.0f)),
                              static_cast<uint8_t>(std::lround(Clamp01(color.G) * 255.0f)),
                              static_cast<uint8_t>(std::lround(Clamp01(color.B) * 255.0f)),
                              static_cast<uint8_t>(std::lround(Clamp01(color.A) * 255.0f))};
    // Without this a canvas with a width but no rows would have its first row written outside the
    // buffer.
    if (m_pixels.empty())
        return;
    // One row by pixels, the others copied from it.
    const size_t row = static_cast<size_t>(m_width) * 4;
    for (size_t at = 0; at < row; at += 4)
        std::memcpy(m_pixels.data() + at, parts, 4);
    for (size_t at = row; at < m_pixels.size(); at += row)
        std::memcpy(m_pixels.data() + at, m_pixels.data(), row);
}

// Premultiplied source over: the weight scales the colour and its alpha alike. Opaque red at
// weight 0.5 over opaque black keeps 0.5 of the pixel, so red becomes 127.5, stored as 128, and
// alpha 127.5 + 127.5 = 255.
void SPlatformCanvas::Blend(uint8_t* pixel, const float source[4], float weight)
{
    const float keep = 1.0f - source[3] / 255.0f * weight;
    for (int part = 0; part < 4; ++part)
    {
        const float value = source[part] * weight + static_cast<float>(pixel[part]) * keep;
        // The cut at 255 matters when a colour part is larger than its alpha: 255 with alpha 0
        // over 255 sums to 510, which would not fit the byte.
        pixel[part] = static_cast<uint8_t>(value >= 255.0f ? 255.0f : value + 0.5f);
    }
}

// Going from canvas pixels back to the rectangle, rather than forwards, visits each pixel at most
// once and leaves no holes under scaling or turning. An empty rectangle or a map without an
// inverse draws nothing.
template <typename Shade>
void SPlatformCanvas::Cover(const SPlatformRect& rect, const SPlatformTransform& toCanvas,
                            Shade shade)
{
    SPlatformTransform toLocal;
    if (!(rect.Width > 0.0f) || !(rect.Height > 0.0f) || !Invert(toCanvas, &toLocal))
        return;
    // The rectangle's bounding box on the canvas.
    const float xs[4] = {rect.X, rect.X + rect.Width, rect.X, rect.X + rect.Width};
    const float ys[4] = {rect.Y, rect.Y, rect.Y + rect.Height, rect.Y + rect.Height};
    // Starting from the infinities lets the first finite corner set each bound; if none does, the
    // check after the loop sees them and nothing is drawn.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i)
    {
        float cx = 0.0f;
        float cy = 0.0f;
        Apply(toCanvas, xs[i], ys[i], &cx, &cy);
        minX = std::min(minX, cx);
        maxX = std::max(maxX, cx);
        minY = std::min(minY, cy);
        maxY = std::max(maxY, cy);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
        !std::isfinite(maxY))
        return;
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    PixelSpan(minX, maxX, m_width, &x0, &x1);
    PixelSpan(minY, maxY, m_height, &y0, &y1);
    for (int64_t y = y0; y < y1; ++y)
    {
        uint8_t* row = m_pixels.data() + static_cast<size_t>(y) * m_width * 4;
        for (int64_t x = x0; x < x1; ++x)
        {
            float lx = 0.0f;
            float ly = 0.0f;
            Apply(toLocal, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &lx, &ly);
            // The box is larger than a turned rectangle, so each centre is tested. The far edges
            // are excluded, so rectangles that share an edge do not both claim a centre on it: 10
            // points at a scale of 0.25 end at pixel 2.5 and cover pixels 0 and 1 only.
            if (lx < rect.X || ly < rect.Y || lx >= rect.X + rect.Width ||
                ly >= rect.Y + rect.Height)
                continue;
            shade(lx, ly, row + x * 4);
        }
    }
}

void SPlatformCanvas::DrawBitmap(const SPlatformBitmap& bitmap, const SPlatformRect& rect,
                                 const SPlatformTransform& toCanvas, float opacity)
{
    const float weight = Clamp01(opacity);
    if (bitmap.Width == 0 || bitmap.Height == 0 || weight <= 0.0f ||
        bitmap.Pixels.size() < static_cast<size_t>(bitmap.Width) * bitmap.Height * 4)
        return;
    // Source pixels per point. For an empty `rect` these are meaningless but unused, as Cover
    // returns before it calls the function.
    const float sx = static_cast<float>(bitmap.Width) / rect.Width;
    const float sy = static_cast<float>(bitmap.Height) / rect.Height;
    Cover(rect, toCanvas,
          [&](float lx, float ly, uint8_t* pixel)
          {
              // Cover passes no point left of `rect`, so the conversion never sees a negative; the
              // minimum catches a product rounded up to the full width. A bitmap 4 wide over 8
              // points has sx = 0.5, and point 7.5 reads column 3.
              const uint32_t u =
                  std::min(bitmap.Width - 1, static_cast<uint32_t>((lx - rect.X) * sx));
              const uint32_t v =
                  std::min(bitmap.Height - 1, static_cast<uint32_t>((ly - rect.Y) * sy));
              const uint8_t* texel =
                  bitmap.Pixels.data() + (static_cast<size_t>(v) * bitmap.Width + u) * 4;
              const float source[4] = {static_cast<float>(texel[0]), static_cast<float>(texel[1]),
                                       static_cast<float>(texel[2]), static_cast<float>(texel[3])};
              Blend(pixel, source, weight);
          });
}

void SPlatformCanvas::DrawBitmapOnBlack(const SPlatformBitmap& bitmap, int32_t x, int32_t y)
{
    if (bitmap.Width == 0 || bitmap.Height == 0 ||
        bitmap.Pixels.size() < static_cast<size_t>(bitmap.Width) * bitmap.Height * 4)
        return;
    // The part of the bitmap that lands on the canvas.
    const int64_t x0 = std::max<int64_t>(0, x);
    const int64_t y0 = std::max<int64_t>(0, y);
    // Summed in 64 bits, as `x` plus the width may pass the 32-bit range. A bitmap 100 wide at x =
    // -10 on a canvas 50 wide gives x0 = 0 and x1 = 50, and its rows are read from column 10.
    const int64_t x1 = std::min<int64_t>(m_width, static_cast<int64_t>(x) + bitmap.Width);
    const int64_t y1 = std::min<int64_t>(m_height, static_cast<int64_t>(y) + bitmap.Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    for (int64_t row = y0; row < y1; ++row)
    {
        const uint8_t* source =
            bitmap.Pixels.data() +
            (static_cast<size_t>(row - y) * bitmap.Width + static_cast<size_t>(x0 - x)) * 4;
        uint8_t* target = m_pixels.data() + (static_cast<size_t>(row) * m_width + x0) * 4;
        std::memcpy(target, source, bytes);
        // A premultiplied picture over opaque black keeps its colour and becomes opaque.
        for (size_t alpha = 3; alpha < bytes; alpha += 4)
            target[alpha] = 255;
    }
}

void SPlatformCanvas::FillRect(const SPlatformRect& rect, const SPlatformTransform& toCanvas,
                               const SPlatformColor& color, float opacity)
{
    const float weight = Clamp01(opacity);
    if (weight <= 0.0f)
        return;
    // Brought to Blend's 0 to 255 range once, outside the pixel loop. The colour must already be
    // premultiplied; nothing here multiplies it by its alpha.
    const float source[4] = {Clamp01(color.R) * 255.0f, Clamp01(color.G) * 255.0f,
                             Clamp01(color.B) * 255.0f, Clamp01(color.A) * 255.0f};
    Cover(rect, toCanvas, [&](float, float, uint8_t* pixel) { Blend(pixel, source, weight); });
}

void SPlatformCanvas::DrawCoverage(const uint8_t* coverage, uint32_t width, uint32_t height,
                                   int32_t x, int32_t y, const SPlatformColor& color, float opacity,
                                   const SPlatformRect& clip)
{
    const float weight = Clamp01(opacity);
    if (coverage == nullptr || weight <= 0.0f)
        return;
    const float source[4] = {Clamp01(color.R) * 255.0f, Clamp01(color.G) * 255.0f,
                             Clamp01(color.B) * 255.0f, Clamp01(color.A) * 255.0f};
    int64_t cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
    // The clip is rounded outwards and has no test of pixel centres: a clip from 2.3 lets all of
    // pixel 2 through. When mask and clip do not meet, the start is not below the end and the
    // loops do not run.
    PixelSpan(clip.X, clip.X + clip.Width, m_width, &cx0, &cx1);
    PixelSpan(clip.Y, clip.Y + clip.Height, m_height, &cy0, &cy1);
    const int64_t x0 = std::max<int64_t>(cx0, x);
    const int64_t x1 = std::min<int64_t>(cx1, static_cast<int64_t>(x) + width);
    const int64_t y0 = std::max<int64_t>(cy0, y);
    const int64_t y1 = std::min<int64_t>(cy1, static_cast<int64_t>(y) + height);
    for (int64_t py = y0; py < y1; ++py)
        for (int64_t px = x0; px < x1; ++px)
        {
            // The mask has no padding between rows, so `width` is also its stride.
            const uint8_t cover =
                coverage[static_cast<size_t>(py - y) * width + static_cast<size_t>(px - x)];
            if (cover != 0)
                Blend(m_pixels.data() + (static_cast<size_t>(py) * m_width + px) * 4, source,
                      weight * static_cast<float>(cover) / 255.0f);
        }
}
