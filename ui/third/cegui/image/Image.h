#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class GeometryBuffer;
class Imageset;
class XMLSerializer;

/// Which diagonal splits an image's quad into its two triangles.
enum QuadSplitMode
{
    TopLeftToBottomRight,
    BottomLeftToTopRight
};

/// A named area of an imageset's texture with a drawing offset. Its size and offset are
/// reported scaled by the imageset's scaling factors (no pixel rounding); the source area stays
/// in texture pixels. UI thread only.
class Image
{
public:
    Image() = default;
    /// `area` in texture pixels; `offset` is added to every destination.
    Image(const Imageset* owner, const String& name, const Rect& area, const Point& offset,
          float horzScaling = 1.0f, float vertScaling = 1.0f);

    Size getSize() const { return Size(d_scaledWidth, d_scaledHeight); }
    float getWidth() const { return d_scaledWidth; }
    float getHeight() const { return d_scaledHeight; }
    Point getOffsets() const { return d_scaledOffset; }
    float getOffsetX() const { return d_scaledOffset.d_x; }
    float getOffsetY() const { return d_scaledOffset.d_y; }
    const String& getName() const { return d_name; }
    /// The owning imageset's name ("" without one).
    const String& getImagesetName() const;
    const Imageset* getImageset() const { return d_owner; }
    /// The unscaled area in texture pixels.
    const Rect& getSourceTextureArea() const { return d_area; }
    const Point& getSourceOffset() const { return d_offset; }

    /// Draws the image at `position` in its own size.
    void draw(GeometryBuffer& buffer, const Vector2& position, const Rect* clip,
              const ColourRect& colours = ColourRect(colour(0xFFFFFFFF)),
              QuadSplitMode quadSplit = TopLeftToBottomRight, bool grey = false,
              float scale = 1.0f) const;
    /// Draws the image stretched to `size` at `position`.
    void draw(GeometryBuffer& buffer, const Vector2& position, const Size& size, const Rect* clip,
              const ColourRect& colours = ColourRect(colour(0xFFFFFFFF)),
              QuadSplitMode quadSplit = TopLeftToBottomRight, bool grey = false,
              float scale = 1.0f) const;
    /// Draws the image into `dest` moved by its offset, clipped to `clip` (none: null); the
    /// clipped rectangle's coordinates are then multiplied by `scale`, its texture coordinates
    /// taken before. Quads of `grey` runs are drawn desaturated.
    void draw(GeometryBuffer& buffer, const Rect& dest, const Rect* clip,
              const ColourRect& colours = ColourRect(colour(0xFFFFFFFF)),
              QuadSplitMode quadSplit = TopLeftToBottomRight, bool grey = false,
              float scale = 1.0f) const;

    /// Whether the point (x, y) from the image's top-left corner lets the mouse through: true
    /// outside the image's area, else the imageset's answer.
    bool testTransparent(float x, float y) const;

    /// An "Image" element (offsets only when not 0).
    void writeXMLToStream(XMLSerializer& xml_stream) const;

private:
    friend class Imageset;
    /// Applies the imageset's scaling factors to the size and offset.
    void setScaling(float horzScaling, float vertScaling);

    const Imageset* d_owner = nullptr;
    String d_name;
    Rect d_area;
    Point d_offset;
    float d_scaledWidth = 0.0f;
    float d_scaledHeight = 0.0f;
    Point d_scaledOffset;
};
} // namespace CEGUI
