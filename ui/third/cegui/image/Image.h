#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Revision.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/WeakRef.h"

namespace CEGUI
{
class GeometryBuffer;
class Imageset;
class Texture;
class XMLSerializer;
struct GlyphQuad;
struct Vertex;

/// Which diagonal splits an image's quad into its two triangles.
enum QuadSplitMode
{
    TopLeftToBottomRight,
    BottomLeftToTopRight
};

/// A named area of an imageset's texture with a drawing offset. Its size and offset are
/// reported scaled by the imageset's scaling factors (no pixel rounding); the source area stays
/// in texture pixels. Weak references (WeakRef) to an image go null when it goes; a copy starts
/// without any. UI thread only.
class Image
{
public:
    Image() = default;
    /// `area` in texture pixels; `offset` is added to every destination.
    Image(const Imageset* owner, const String& name, const Rect& area, const Point& offset,
          float horzScaling = 1.0f, float vertScaling = 1.0f);
    /// A copy names the same imageset (none once that goes) and starts without references.
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image();

    Size getSize() const { return Size(d_scaledWidth, d_scaledHeight); }
    float getWidth() const { return d_scaledWidth; }
    float getHeight() const { return d_scaledHeight; }
    Point getOffsets() const { return d_scaledOffset; }
    float getOffsetX() const { return d_scaledOffset.d_x; }
    float getOffsetY() const { return d_scaledOffset.d_y; }
    const String& getName() const { return d_name; }
    /// The owning imageset's name ("" without one, or once it has gone).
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

    /// The six vertices that drawing the image into `dest` (moved by its offset, clipped,
    /// positions times `scale`, not grey, split top-left to bottom-right) appends, into
    /// `vertices`; false, and nothing written, when that draw would append nothing.
    bool makeQuad(Vertex* vertices, const Rect& dest, const Rect* clip, const ColourRect& colours,
                  float scale) const;
    /// The rectangle and texture rectangle of the quad `makeQuad` makes; false, and nothing
    /// written, when it would make none.
    bool makeGlyphQuad(GlyphQuad& quad, const Rect& dest, const Rect* clip, float scale) const;
    /// The texture rectangle of the image drawn unclipped, taken once for drawing it again at
    /// other places; false where a draw reads the texel scaling of the texture (which may
    /// change with each load), where the image has no texture, or where its area has a
    /// negative, huge or undefined size.
    bool getUnclippedTextureArea(Rect& area) const;
    /// The texture the image is drawn from (null without an imageset or texture).
    Texture* getTexture() const;
    /// Moves whenever the image's area, offset, scaling, texture size or glyph changes, and on
    /// assignment; a copy has a mark of its own.
    uint64_t getRevision() const { return d_revision.value(); }

    /// Whether the point (x, y) from the image's top-left corner lets the mouse through: true
    /// outside the image's area, else the imageset's answer.
    bool testTransparent(float x, float y) const;

    /// An "Image" element (offsets only when not 0).
    void writeXMLToStream(XMLSerializer& xml_stream) const;

    /// Moves and resizes the image within its texture (a glyph cell taking its glyph's
    /// bitmap); the scaled size and offset follow with the scaling the image was given.
    void setSourceArea(const Rect& area, const Point& offset);

    // Glyph images: cells of the glyph texture cache. Geometry buffers count the uses they hold
    // of a glyph image so that the cache frees only cells that nothing draws any more.
    /// How many glyph uses live geometry buffers hold.
    uint32 getUseCount() const { return d_useCount; }
    /// A geometry buffer took one use of this glyph image.
    void addUse() const { ++d_useCount; }
    /// A geometry buffer gave back `count` uses (never below 0).
    void releaseUses(uint32 count) const
    {
        d_useCount = count < d_useCount ? d_useCount - count : 0;
    }
    /// The code point of the glyph the image holds (0: no glyph).
    uint32 getGlyphCodepoint() const { return d_glyphCodepoint; }
    /// The glyph type of the held glyph (-1: none).
    int getGlyphType() const { return d_glyphType; }
    uchar getGlyphSize() const { return d_glyphSize; }
    /// Records the glyph the image holds now.
    void setGlyph(uint32 codepoint, int glyphType, uchar fontSize);
    /// The mark of the geometry buffer that last found the image among the glyph images it
    /// holds (0: none). A copy starts without one.
    uint64_t getHoldMark() const { return d_holdMark.value; }
    void setHoldMark(uint64_t mark) const { d_holdMark.value = mark; }

    friend WeakRefList& weakRefList(const Image& image) { return image.d_weakRefs; }

private:
    friend class Imageset;
    /// Applies the imageset's scaling factors to the size and offset.
    void setScaling(float horzScaling, float vertScaling);
    /// The texture size by which this image's area becomes texture coordinates; a width or
    /// height of 0 (or less) leaves that axis to the imageset.
    void setTextureSize(const Size& size)
    {
        d_textureSize = size;
        d_revision.bump();
    }
    const Size& getTextureSize() const { return d_textureSize; }

    WeakRef<const Imageset> d_owner;
    String d_name;
    Rect d_area;
    Point d_offset;
    Size d_textureSize{0.0f, 0.0f};
    float d_horzScaling = 1.0f;
    float d_vertScaling = 1.0f;
    float d_scaledWidth = 0.0f;
    float d_scaledHeight = 0.0f;
    Point d_scaledOffset;
    // Counted by the geometry buffers that draw the image, which only see it as const.
    mutable uint32 d_useCount = 0;
    // What shows the image without owning it (a cursor, a brush, an icon): null once it goes.
    mutable WeakRefList d_weakRefs;
    uint32 d_glyphCodepoint = 0;
    int d_glyphType = -1;
    uchar d_glyphSize = 0;
    Revision d_revision;
    /// A buffer's mark, which only that buffer's own set of held images can confirm: a copy
    /// or an assigned image is in no buffer's set.
    struct HoldMark
    {
        HoldMark() = default;
        HoldMark(const HoldMark&) {}
        HoldMark& operator=(const HoldMark&)
        {
            value = 0;
            return *this;
        }
        uint64_t value = 0;
    };
    mutable HoldMark d_holdMark;
};
} // namespace CEGUI
