#include "ui/third/cegui/text/RenderedStringTextComponent.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/system/System.h"

#include <algorithm>
#include <cmath>

namespace CEGUI
{
const char* const RenderedStringTextComponent::WrapDelimiters = " \n\t\r";

RenderedStringTextComponent::RenderedStringTextComponent(const String& text, Font* font,
                                                         uchar fontSize, uint glyphType)
    : d_text(text), d_font(font), d_fontSize(fontSize), d_glyphType(glyphType)
{
}

Font* RenderedStringTextComponent::effectiveFont() const
{
    if (d_font)
        return d_font;
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultFont() : nullptr;
}

bool RenderedStringTextComponent::placeInLine(const Vector2& position, float verticalSpace,
                                              Vector2& placed, float& yScale) const
{
    placed = position;
    yScale = 1.0f;
    const float ownHeight = getPixelSize().d_height;
    float offset = 0.0f;
    if (d_verticalFormatting == VF_STRETCHED)
        yScale = ownHeight > 0.0f ? verticalSpace / ownHeight : 1.0f;
    else if (alignedOffset(verticalSpace, ownHeight, offset))
        placed.d_y += offset;
    else
    {
        logThroughRoute(
            "RenderedStringTextComponent::draw: unknown VerticalFormatting option specified.");
        return false;
    }
    placed.d_x += d_padding.d_left;
    placed.d_y += d_padding.d_top;
    return true;
}

void RenderedStringTextComponent::draw(GeometryBuffer& buffer, const Vector2& position,
                                       const ColourRect* modColours, const Rect* clip,
                                       float verticalSpace, float spaceExtra, uint decorations,
                                       float drawScale) const
{
    Font* font = effectiveFont();
    if (!font)
        return;
    Vector2 placed;
    float yScale = 1.0f;
    if (!placeInLine(position, verticalSpace, placed, yScale))
        return;
    ColourRect colours(d_colours);
    if (modColours)
        colours *= *modColours;
    font->drawText(buffer, d_text, placed, clip, colours, d_fontSize, d_glyphType, drawScale,
                   spaceExtra, 1.0f, yScale, decorations);
}

void RenderedStringTextComponent::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                                 const colour& top, const colour& centre,
                                                 const colour& bottom, const Rect* clip,
                                                 float verticalSpace, float spaceExtra,
                                                 uint decorations, float drawScale) const
{
    Font* font = effectiveFont();
    if (!font)
        return;
    Vector2 placed;
    // The three-colour draw takes no y scale: a stretched component keeps its own height.
    float unusedScale = 1.0f;
    if (!placeInLine(position, verticalSpace, placed, unusedScale))
        return;
    font->drawTextPolychrome(buffer, d_text, placed, clip, top, centre, bottom, drawScale,
                             spaceExtra, d_fontSize, d_glyphType, decorations);
}

Size RenderedStringTextComponent::getPixelSize() const
{
    Size size(d_padding.d_left + d_padding.d_right, d_padding.d_top + d_padding.d_bottom);
    if (Font* font = effectiveFont())
    {
        size.d_width += font->getTextExtent(d_text, d_fontSize, d_glyphType);
        size.d_height += font->getFontHeight(d_fontSize, d_glyphType);
    }
    return size;
}

Size RenderedStringTextComponent::getVerticalPixelSize() const
{
    Size size(d_padding.d_left + d_padding.d_right, d_padding.d_top + d_padding.d_bottom);
    if (Font* font = effectiveFont())
    {
        size.d_width += font->getMaxGlyphExtent(d_text, d_fontSize, d_glyphType);
        size.d_height +=
            font->getFontHeight(d_fontSize, d_glyphType) * static_cast<float>(d_text.length());
    }
    return size;
}

void RenderedStringTextComponent::drawVertical(GeometryBuffer& buffer, const Vector2& position,
                                               const ColourRect* modColours, const Rect* clip,
                                               float columnWidth, float spaceExtra,
                                               float drawScale) const
{
    Font* font = effectiveFont();
    if (!font)
        return;
    float offset = 0.0f;
    float yScale = 1.0f;
    if (!columnPlacement(columnWidth, getVerticalPixelSize().d_width, offset, yScale))
    {
        logThroughRoute(
            "RenderedStringTextComponent::draw: unknown VerticalFormatting option specified.");
        return;
    }
    ColourRect colours(d_colours);
    if (modColours)
        colours *= *modColours;
    const Vector2 placed(position.d_x + offset + d_padding.d_left, position.d_y + d_padding.d_top);
    font->drawTextVertical(buffer, d_text, placed, clip, colours, d_fontSize, d_glyphType,
                           drawScale, spaceExtra, 1.0f, yScale);
}

size_t RenderedStringTextComponent::nextTokenLength(const String& text, size_t start)
{
    size_t wordStart = text.find_first_not_of(WrapDelimiters, start);
    if (wordStart == String::npos)
        wordStart = start;
    size_t wordEnd = text.find_first_of(WrapDelimiters, wordStart);
    if (wordEnd == String::npos)
        wordEnd = text.length();
    return wordEnd - start;
}

RenderedStringComponent* RenderedStringTextComponent::split(float splitPoint, bool firstInLine)
{
    Font* font = effectiveFont();
    if (!font)
    {
        logThroughRoute("RenderedStringTextComponent::split: unable to split with no font set.");
        return nullptr;
    }
    size_t cut = 0;
    float extent = 0.0f;
    while (cut < d_text.length())
    {
        const size_t tokenLength = nextTokenLength(d_text, cut);
        if (tokenLength == 0)
            break;
        const float tokenExtent =
            font->getTextExtent(d_text.substr(cut, tokenLength), d_fontSize, d_glyphType);
        if (extent + tokenExtent > splitPoint)
            break;
        cut += tokenLength;
        extent += tokenExtent;
    }
    if (cut == 0 && firstInLine)
    {
        // Nothing fits at the start of a line: cut inside the first token (or the run of
        // delimiters that is all there is), so that every split shortens the line and word
        // wrapping always ends.
        if (d_text.empty())
            return nullptr;
        size_t tokenLength = nextTokenLength(d_text, 0);
        if (tokenLength == 0)
            tokenLength = d_text.length();
        cut = std::max<size_t>(1, font->getCharAtPixel(d_text.substr(0, tokenLength), 0, d_fontSize,
                                                       d_glyphType, splitPoint));
    }
    return cutAt(cut);
}

RenderedStringComponent* RenderedStringTextComponent::cutAt(size_t cut)
{
    auto* part = new RenderedStringTextComponent(*this);
    part->d_text = d_text.substr(0, cut);
    size_t restStart = d_text.find_first_not_of(WrapDelimiters, cut);
    if (restStart == String::npos)
        restStart = cut;
    d_text = d_text.substr(restStart);
    return part;
}

RenderedStringComponent* RenderedStringTextComponent::splitVertical(float splitPoint,
                                                                    bool firstInLine)
{
    Font* font = effectiveFont();
    if (!font)
    {
        logThroughRoute("RenderedStringTextComponent::split: unable to split with no font set.");
        return nullptr;
    }
    const float fontHeight = font->getFontHeight(d_fontSize, d_glyphType);
    size_t cut = 0;
    while (cut < d_text.length())
    {
        const size_t tokenLength = nextTokenLength(d_text, cut);
        if (tokenLength == 0)
            break;
        if (static_cast<float>(cut + tokenLength) * fontHeight > splitPoint)
            break;
        cut += tokenLength;
    }
    if (cut == 0)
    {
        // Not even the first token fits: as many characters as the height holds, and at the
        // start of a column at least one, so that every split shortens the column.
        size_t fitting = 0;
        if (fontHeight > 0.0f && splitPoint > 0.0f)
            fitting = static_cast<size_t>(
                std::min(std::floor(splitPoint / fontHeight), static_cast<float>(d_text.length())));
        if (fitting == 0 && firstInLine)
        {
            if (d_text.empty())
                return nullptr;
            fitting = 1;
        }
        cut = std::min(fitting, d_text.length());
    }
    return cutAt(cut);
}

RenderedStringComponent* RenderedStringTextComponent::clone() const
{
    return new RenderedStringTextComponent(*this);
}

size_t RenderedStringTextComponent::getSpaceCount() const
{
    return static_cast<size_t>(std::count(d_text.ptr(), d_text.ptr() + d_text.length(), 32u));
}

size_t RenderedStringTextComponent::GetUsedBytes() const
{
    return sizeof(*this) + d_text.GetUsedBytes();
}
} // namespace CEGUI
