/*
 * Places and draws one image within a line or a column of rendered text. Both directions follow
 * the same path: the padded size picks an offset or a stretch factor, padding is added to the
 * position, and the image is drawn into the resulting rectangle. The image is held weakly and may
 * vanish between calls, so drawing and measuring each test it first; without it the component
 * takes no room.
 */
#include "ui/third/cegui/text/RenderedStringImageComponent.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
// Dereferences d_image, so callers test it first. An explicit size of 40 x 0 on an image of 16 x
// 24 gives 40 x 24.
Size RenderedStringImageComponent::imageSize() const
{
    Size size(d_image->getSize());
    if (d_size.d_width != 0.0f)
        size.d_width = d_size.d_width;
    if (d_size.d_height != 0.0f)
        size.d_height = d_size.d_height;
    return size;
}

void RenderedStringImageComponent::draw(GeometryBuffer& buffer, const Vector2& position,
                                        const ColourRect* modColours, const Rect* clip,
                                        float verticalSpace, float, uint, float drawScale) const
{
    if (!d_image)
        return;
    float top = position.d_y;
    float yScale = 1.0f;
    float offset = 0.0f;
    // The own height includes padding, so aligning places the padded box and the top padding is
    // added afterwards. When stretched, the factor applies to the image height alone: an own
    // height of 30 in a line of 60 gives 2, and an image 20 high is drawn 40 high.
    const float ownHeight = getPixelSize().d_height;
    if (d_verticalFormatting == VF_STRETCHED)
        yScale = ownHeight > 0.0f ? verticalSpace / ownHeight : 1.0f;
    else if (alignedOffset(verticalSpace, ownHeight, offset))
        top += offset;
    else
    {
        logThroughRoute(
            "RenderedStringImageComponent::draw: unknown VerticalFormatting option specified.");
        return;
    }
    Size size = imageSize();
    size.d_height *= yScale;
    const float left = position.d_x + d_padding.d_left;
    top += d_padding.d_top;
    const Rect dest(left, top, left + size.d_width, top + size.d_height);
    // Modulates a copy, so the component keeps its own colours for the next draw.
    ColourRect colours(d_colours);
    if (modColours)
        colours *= *modColours;
    d_image->draw(buffer, dest, clip, colours, TopLeftToBottomRight, false, drawScale);
}

void RenderedStringImageComponent::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                                  const colour&, const colour&, const colour&,
                                                  const Rect* clip, float verticalSpace,
                                                  float spaceExtra, uint decorations,
                                                  float drawScale) const
{
    // The null modulation leaves the image in its own colours; the three shades given have no
    // effect on it.
    draw(buffer, position, nullptr, clip, verticalSpace, spaceExtra, decorations, drawScale);
}

void RenderedStringImageComponent::drawVertical(GeometryBuffer& buffer, const Vector2& position,
                                                const ColourRect* modColours, const Rect* clip,
                                                float columnWidth, float, float drawScale) const
{
    if (!d_image)
        return;
    float offset = 0.0f;
    float xScale = 1.0f;
    if (!columnPlacement(columnWidth, getPixelSize().d_width, offset, xScale))
    {
        logThroughRoute(
            "RenderedStringImageComponent::draw: unknown VerticalFormatting option specified.");
        return;
    }
    Size size = imageSize();
    // Stretching changes only the width; the height stays as imageSize gives it, since a column
    // has no height to fill.
    size.d_width *= xScale;
    const float left = position.d_x + offset + d_padding.d_left;
    const float top = position.d_y + d_padding.d_top;
    ColourRect colours(d_colours);
    if (modColours)
        colours *= *modColours;
    d_image->draw(buffer, Rect(left, top, left + size.d_width, top + size.d_height), clip, colours,
                  TopLeftToBottomRight, false, drawScale);
}

Size RenderedStringImageComponent::getPixelSize() const
{
    // Returns before padding is added, so a vanished image leaves no gap in its line.
    if (!d_image)
        return Size(0.0f, 0.0f);
    Size size = imageSize();
    size.d_width += d_padding.d_left + d_padding.d_right;
    size.d_height += d_padding.d_top + d_padding.d_bottom;
    return size;
}

RenderedStringComponent* RenderedStringImageComponent::split(float, bool)
{
    logThroughRoute(
        "RenderedStringImageComponent::split: this component does not support being split.");
    return nullptr;
}

RenderedStringComponent* RenderedStringImageComponent::splitVertical(float splitPoint,
                                                                     bool firstInLine)
{
    // Goes through split so that both directions log the same message and return null.
    return split(splitPoint, firstInLine);
}

RenderedStringComponent* RenderedStringImageComponent::clone() const
{
    return new RenderedStringImageComponent(*this);
}
} // namespace CEGUI
