/*
 * Draws a frame in one pass: corners, then edges, then the background in the rectangle left over.
 * A running layout starts with edges as long as the area's sides and a background as large as the
 * area. Each corner drawn shortens the two edges beside it, and each edge drawn pulls in one side
 * of the background, so the order of calls decides the result. The background is laid out axis by
 * axis as a start, an extent and a count, then drawn as a grid of rows and columns.
 */
#include "ui/gameui/widgets/frame/RenderFrameImagery.h"

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"

#include <climits>

using namespace CEGUI;

namespace
{
// Without a UI system the message is dropped, so callers need no check of their own.
void LogMessage(const char* message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}

/// Where the images of one axis of a background go: the first one's start, the extent each
/// covers, how many, and whether they are tiles.
struct SAxis
{
    float start;
    float extent;
    // Stays 1 unless the axis is tiled; a tiled axis may have 0, and then nothing is drawn.
    int count;
    // Kept apart from the count, as a tiled axis can also have a count of 1.
    bool tiled;
};

/// The tiles of `extent` covering `length`, a partial last tile counted. An image without
/// extent tiles nothing (the count would divide by zero).
int TileCount(float length, float extent)
{
    // The negated comparison turns away a NaN extent as well as zero and negative ones.
    if (!(extent > 0.0f))
        return 0;
    // Adding extent - 1 before the truncating division rounds up by whole pixels: a length of 100
    // with tiles of 32 gives 131 / 32, so 4 tiles, and 96 gives 127 / 32, so 3. A remainder below
    // one pixel adds no tile: 96.5 still gives 3.
    const float span = extent - 1.0f + length;
    if (!(span > 0.0f))
        return 0;
    const float tiles = span / extent;
    // The limit is tested before the cast, since converting a float too large for int is undefined
    // behaviour.
    return tiles < static_cast<float>(INT_MAX) ? static_cast<int>(tiles) : INT_MAX;
}

// Both axes number their formattings alike; one layout serves both.
static_assert(uint32(HF_LEFT_ALIGNED) == uint32(VF_TOP_ALIGNED) &&
                  uint32(HF_CENTRE_ALIGNED) == uint32(VF_CENTRE_ALIGNED) &&
                  uint32(HF_RIGHT_ALIGNED) == uint32(VF_BOTTOM_ALIGNED) &&
                  uint32(HF_STRETCHED) == uint32(VF_STRETCHED) &&
                  uint32(HF_TILED) == uint32(VF_TILED),
              "the axes share their formatting values");

/// Lays `extent` out over [low, high] by `format`; false for an unknown format.
bool LayOutAxis(uint32 format, float low, float high, float extent, SAxis& axis)
{
    // The defaults are left or top alignment, one image at its own size from `low`; the cases
    // below change only what differs.
    axis = SAxis{low, extent, 1, false};
    switch (format)
    {
    case HF_LEFT_ALIGNED:
        return true;
    case HF_CENTRE_ALIGNED:
        // Half of the free space goes before the image: 40 in a range from 0 to 100 starts at 30.
        // An image of 140 starts at -20 and overhangs both ends alike.
        axis.start = low + (high - low - extent) * 0.5f;
        return true;
    case HF_RIGHT_ALIGNED:
        axis.start = high - extent;
        return true;
    case HF_STRETCHED:
        axis.extent = high - low;
        return true;
    case HF_TILED:
        axis.count = TileCount(high - low, extent);
        axis.tiled = true;
        return true;
    default:
        return false;
    }
}

/// The running layout of a frame's pieces over its area.
class SFrameLayout
{
public:
    // A piece that is never drawn leaves these full lengths untouched, so its neighbours take its
    // room. The buffer and the clipper are not copied and must outlive the layout.
    SFrameLayout(GeometryBuffer& buffer, const Rect& area, const ColourRect& colours,
                 const Rect* clipper, bool grey, float scale)
        : m_buffer(buffer), m_area(area), m_colours(colours),
          m_oneColour(colours.isMonochromatic()), m_clipper(clipper), m_grey(grey), m_scale(scale),
          m_background(area), m_topWidth(area.getWidth()), m_bottomWidth(area.getWidth()),
          m_leftHeight(area.getHeight()), m_rightHeight(area.getHeight())
    {
    }

    // The top edge starts where this corner ends and loses that length; the left edge does the
    // same downwards. In an area 200 wide, a corner 20 wide with offset 3 starts the top edge 23
    // in and leaves it 177. The accumulated offset is what gets subtracted, so this may be called
    // once at most.
    void TopLeft(const Image& image)
    {
        const float left = m_area.d_left;
        const float top = m_area.d_top;
        Draw(image, Rect(left, top, left + image.getWidth(), top + image.getHeight()));
        m_topOffset += image.getWidth() + image.getOffsetX();
        m_leftOffset += image.getHeight() + image.getOffsetY();
        m_topWidth -= m_topOffset;
        m_leftHeight -= m_leftOffset;
    }
    // The right edge gets its start here, while the top edge only ends sooner. The horizontal
    // offset reduces the loss, as a shift to the right moves the corner away from the edge: 30
    // wide with offset 3 takes 27, so 177 becomes 150.
    void TopRight(const Image& image)
    {
        const float right = m_area.d_right;
        const float top = m_area.d_top;
        Draw(image, Rect(right - image.getWidth(), top, right, top + image.getHeight()));
        m_rightOffset += image.getHeight() + image.getOffsetY();
        m_topWidth -= image.getWidth() - image.getOffsetX();
        m_rightHeight -= m_rightOffset;
    }
    // The bottom edge gets its start here, while the left edge only loses length at its lower end.
    void BottomLeft(const Image& image)
    {
        const float left = m_area.d_left;
        const float bottom = m_area.d_bottom;
        Draw(image, Rect(left, bottom - image.getHeight(), left + image.getWidth(), bottom));
        m_bottomOffset += image.getWidth() + image.getOffsetX();
        m_bottomWidth -= m_bottomOffset;
        m_leftHeight -= image.getHeight() - image.getOffsetY();
    }
    // Both edges that meet here only lose length; their starts come from the other corners.
    void BottomRight(const Image& image)
    {
        const float right = m_area.d_right;
        const float bottom = m_area.d_bottom;
        Draw(image, Rect(right - image.getWidth(), bottom - image.getHeight(), right, bottom));
        m_bottomWidth -= image.getWidth() - image.getOffsetX();
        m_rightHeight -= image.getHeight() - image.getOffsetY();
    }
    // Relies on the start and length left by the two top corners, so they must come first. The
    // background's top moves down by height plus offset: 10 high with offset 2 moves it by 12.
    void TopEdge(const Image& image)
    {
        const float left = m_area.d_left + m_topOffset;
        const float top = m_area.d_top;
        Draw(image, Rect(left, top, left + m_topWidth, top + image.getHeight()));
        m_background.d_top += image.getHeight() + image.getOffsetY();
    }
    void BottomEdge(const Image& image)
    {
        const float left = m_area.d_left + m_bottomOffset;
        const float bottom = m_area.d_bottom;
        Draw(image, Rect(left, bottom - image.getHeight(), left + m_bottomWidth, bottom));
        // The offset is subtracted here, as a downward shift gives room back to the background.
        m_background.d_bottom -= image.getHeight() - image.getOffsetY();
    }
    void LeftEdge(const Image& image)
    {
        const float left = m_area.d_left;
        const float top = m_area.d_top + m_leftOffset;
        Draw(image, Rect(left, top, left + image.getWidth(), top + m_leftHeight));
        m_background.d_left += image.getWidth() + image.getOffsetX();
    }
    // Runs from below the top-right corner for the height the two right corners left, then pulls
    // in the background's right side.
    void RightEdge(const Image& image)
    {
        const float right = m_area.d_right;
        const float top = m_area.d_top + m_rightOffset;
        Draw(image, Rect(right - image.getWidth(), top, right, top + m_rightHeight));
        m_background.d_right -= image.getWidth() - image.getOffsetX();
    }

    /// What the edges leave for the background.
    const Rect& Background() const { return m_background; }

private:
    /// Draws `image` into `piece` cut to the area.
    void Draw(const Image& image, const Rect& piece) const
    {
        // The cut rectangle becomes the destination itself, and the colours are taken for it too;
        // the caller's clipper still applies on top.
        const Rect cut = piece.getIntersection(m_area);
        image.draw(m_buffer, cut, m_clipper, PieceColours(image, cut), TopLeftToBottomRight, m_grey,
                   m_scale);
    }
    /// The share of the colours under `piece` (its coordinates taken as they are, not from the
    /// area's corner); all of them when they are one colour or the area is empty.
    ColourRect PieceColours(const Image& image, const Rect& piece) const
    {
        const float width = m_area.getWidth();
        const float height = m_area.getHeight();
        // A single colour needs no share, and an area without width or height would divide by zero
        // below.
        if (m_oneColour || !(width > 0.0f) || !(height > 0.0f))
            return m_colours;
        // Shares are fractions of the area's size: with an area from 0 to 200, an image without
        // offset covering 50 to 100 takes the colours from 0.25 to 0.5.
        const float left = (piece.d_left + image.getOffsetX()) / width;
        const float top = (piece.d_top + image.getOffsetY()) / height;
        return m_colours.getSubRectangle(left, left + piece.getWidth() / width, top,
                                         top + piece.getHeight() / height);
    }

    GeometryBuffer& m_buffer;
    const Rect m_area;
    const ColourRect m_colours;
    const bool m_oneColour;
    const Rect* m_clipper;
    const bool m_grey;
    const float m_scale;
    Rect m_background;
    float m_topOffset = 0.0f;
    float m_leftOffset = 0.0f;
    float m_bottomOffset = 0.0f;
    float m_rightOffset = 0.0f;
    float m_topWidth;
    float m_bottomWidth;
    float m_leftHeight;
    float m_rightHeight;
};
} // namespace

void RenderFrameImagery(GeometryBuffer& buffer, const Rect& destArea, const FrameImageSet& images,
                        const ColourRect& colours, const Rect* clipper,
                        HorizontalFormatting backgroundHorzFormat,
                        VerticalFormatting backgroundVertFormat, ImageryRenderMode renderMode,
                        float alphaFactor, float scale)
{
    // Only the corners and edges use this copy. The background gets the original `colours`,
    // because it applies the factor itself: handing it the copy would turn a factor of 0.5 into
    // 0.25.
    ColourRect pieceColours(colours);
    pieceColours.modulateAlpha(alphaFactor);
    SFrameLayout frame(buffer, destArea, pieceColours, clipper, renderMode == IRM_GRAY, scale);
    // Corners first: each moves the edges that start beside it.
    if (const Image* image = images[FIC_TOP_LEFT_CORNER])
        frame.TopLeft(*image);
    if (const Image* image = images[FIC_TOP_RIGHT_CORNER])
        frame.TopRight(*image);
    if (const Image* image = images[FIC_BOTTOM_LEFT_CORNER])
        frame.BottomLeft(*image);
    if (const Image* image = images[FIC_BOTTOM_RIGHT_CORNER])
        frame.BottomRight(*image);
    // Then the edges: each narrows the background.
    if (const Image* image = images[FIC_TOP_EDGE])
        frame.TopEdge(*image);
    if (const Image* image = images[FIC_BOTTOM_EDGE])
        frame.BottomEdge(*image);
    if (const Image* image = images[FIC_LEFT_EDGE])
        frame.LeftEdge(*image);
    if (const Image* image = images[FIC_RIGHT_EDGE])
        frame.RightEdge(*image);
    RenderFrameBackground(buffer, frame.Background(), images[FIC_BACKGROUND], colours, clipper,
                          backgroundHorzFormat, backgroundVertFormat, renderMode, alphaFactor,
                          scale);
}

void RenderFrameBackground(GeometryBuffer& buffer, const Rect& destArea, const Image* image,
                           const ColourRect& colours, const Rect* clipper,
                           HorizontalFormatting horzFormat, VerticalFormatting vertFormat,
                           ImageryRenderMode renderMode, float alphaFactor, float scale)
{
    if (image == nullptr)
        return;
    SAxis across;
    // Both axes are laid out before the first draw, so an unknown format on either leaves the
    // buffer untouched.
    if (!LayOutAxis(horzFormat, destArea.d_left, destArea.d_right, image->getWidth(), across))
    {
        LogMessage("FrameComponent::doBackgroundRender - An unknown HorizontalFormatting value "
                   "was specified.");
        return;
    }
    SAxis down;
    if (!LayOutAxis(vertFormat, destArea.d_top, destArea.d_bottom, image->getHeight(), down))
    {
        LogMessage("FrameComponent::doBackgroundRender - An unknown VerticalFormatting value "
                   "was specified.");
        return;
    }
    ColourRect tileColours(colours);
    tileColours.modulateAlpha(alphaFactor);
    const bool grey = renderMode == IRM_GRAY;
    const Rect edgeClip = clipper != nullptr ? clipper->getIntersection(destArea) : destArea;
    for (int row = 0; row < down.count; ++row)
    {
        // Computed from the index rather than summed up, so rounding errors do not grow from tile
        // to tile.
        const float y = down.start + static_cast<float>(row) * down.extent;
        const bool lastRow = down.tiled && row == down.count - 1;
        for (int column = 0; column < across.count; ++column)
        {
            const float x = across.start + static_cast<float>(column) * across.extent;
            // With 4 tiles of 32 over a width of 100, the last spans 96 to 128 and is cut at 100.
            // An axis that is not tiled has one column, which is also the last, so an oversized
            // aligned image is cut too.
            const bool cut = lastRow || column == across.count - 1;
            image->draw(buffer, Rect(x, y, x + across.extent, y + down.extent),
                        cut ? &edgeClip : clipper, tileColours, TopLeftToBottomRight, grey, scale);
        }
    }
}
