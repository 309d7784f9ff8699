/*
 * Holds the placement arithmetic shared by all kinds of component, and fallbacks for measuring and
 * wrapping. alignedOffset turns the vertical formatting into an offset, and columnPlacement
 * applies the same rule across a column once it has dealt with stretching. The fallbacks rest on
 * the virtual getPixelSize and split, so a kind overrides them where it has a cheaper way.
 */
#include "ui/third/cegui/text/RenderedStringComponent.h"

namespace CEGUI
{
bool RenderedStringComponent::alignedOffset(float verticalSpace, float ownHeight,
                                            float& offset) const
{
    switch (d_verticalFormatting)
    {
    case VF_TOP_ALIGNED:
        offset = 0.0f;
        return true;
    case VF_CENTRE_ALIGNED:
        offset = (verticalSpace - ownHeight) / 2.0f;
        return true;
    case VF_BOTTOM_ALIGNED:
        offset = verticalSpace - ownHeight;
        return true;
    default:
        return false;
    }
}

float RenderedStringComponent::getPixelHeight() const
{
    return getPixelSize().d_height;
}

float RenderedStringComponent::getPixelWidthPast(float limit) const
{
    (void)limit;
    return getPixelSize().d_width;
}

void RenderedStringComponent::splitWhileWider(
    float splitPoint, float limit, std::vector<std::unique_ptr<RenderedStringComponent>>& parts)
{
    // Ends only if each split leaves this component narrower or returns null.
    while (getPixelWidthPast(limit) > limit)
    {
        std::unique_ptr<RenderedStringComponent> part(split(splitPoint, true));
        if (!part)
            return;
        parts.push_back(std::move(part));
    }
}

bool RenderedStringComponent::columnPlacement(float columnWidth, float ownWidth, float& offset,
                                              float& scale) const
{
    scale = 1.0f;
    offset = 0.0f;
    if (d_verticalFormatting == VF_STRETCHED)
    {
        // A component 20 wide in a column 50 wide gets scale 2.5; a zero width keeps 1 so that
        // nothing is divided by it.
        scale = ownWidth > 0.0f ? columnWidth / ownWidth : 1.0f;
        return true;
    }
    // Across a column, "top" is its left side and "bottom" its right side.
    return alignedOffset(columnWidth, ownWidth, offset);
}
} // namespace CEGUI
