#include "ui/third/cegui/text/RenderedStringTextComponent.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/Revision.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/system/System.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    const float ownHeight = getPixelHeight();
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

float RenderedStringTextComponent::textExtent(Font& font) const
{
    const uint64_t now = Revision::latest();
    if (d_extent.font == &font && d_extent.revision == now)
        return d_extent.extent;
    bool quiet = false;
    const float extent = font.getTextExtent(d_text, d_fontSize, d_glyphType, 1.0f, quiet);
    if (quiet && Revision::latest() == now)
        d_extent = KeptExtent{&font, now, extent};
    else
        d_extent.forget();
    return extent;
}

void RenderedStringTextComponent::keepTextFrom(size_t start)
{
    if (start > 0)
    {
        d_text = d_text.substr(start);
        d_extent.forget();
    }
}

Size RenderedStringTextComponent::getPixelSize() const
{
    Size size(d_padding.d_left + d_padding.d_right, d_padding.d_top + d_padding.d_bottom);
    if (Font* font = effectiveFont())
    {
        size.d_width += textExtent(*font);
        size.d_height += font->getFontHeight(d_fontSize, d_glyphType);
    }
    return size;
}

float RenderedStringTextComponent::getPixelHeight() const
{
    // As `getPixelSize` adds it up.
    float height = d_padding.d_top + d_padding.d_bottom;
    if (Font* font = effectiveFont())
        height += font->getFontHeight(d_fontSize, d_glyphType);
    return height;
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

namespace
{
bool isWrapDelimiter(utf32 codepoint)
{
    return codepoint == ' ' || codepoint == '\n' || codepoint == '\t' || codepoint == '\r';
}
} // namespace

float RenderedStringTextComponent::widthFrom(Font& font, size_t start, float limit,
                                             KeptExtent* whole) const
{
    const float padding = d_padding.d_left + d_padding.d_right;
    // The extent never shrinks: once past the limit, so is the whole text.
    Font::TextExtentUpTo measure =
        font.getTextExtentUpTo(d_text, start, d_fontSize, d_glyphType, padding, limit);
    if (whole)
        *whole = measure.whole && measure.quiet
                     ? KeptExtent{&font, measure.revision, measure.extent}
                     : KeptExtent();
    return padding + measure.extent;
}

float RenderedStringTextComponent::getPixelWidthPast(float limit) const
{
    Font* font = effectiveFont();
    if (!font)
        return getPixelSize().d_width;
    KeptExtent whole;
    const float width = widthFrom(*font, 0, limit, &whole);
    // Measured to its end, the text's extent is kept as getPixelSize would keep it.
    if (whole.font)
        d_extent = whole;
    return width;
}

float RenderedStringTextComponent::measureToken(Font& font, size_t start, float stopPast,
                                                size_t& end) const
{
    Font::ExtentMeter meter(font, d_fontSize, d_glyphType);
    const size_t length = d_text.length();
    size_t i = start;
    bool inWord = false;
    for (; i < length; ++i)
    {
        const bool delimiter = isWrapDelimiter(d_text[i]);
        if (delimiter && inWord)
            break;
        inWord = inWord || !delimiter;
        meter.add(d_text[i]);
        if (meter.getExtent() > stopPast)
        {
            end = String::npos;
            return meter.getExtent();
        }
    }
    end = inWord ? i : start;
    return inWord ? meter.getExtent() : 0.0f;
}

size_t RenderedStringTextComponent::tokenCharsBeforePixel(Font& font, size_t start,
                                                          float pixel) const
{
    if (pixel <= 0.0f)
        return 0;
    Font::ExtentMeter meter(font, d_fontSize, d_glyphType);
    bool inWord = false;
    for (size_t i = start; i < d_text.length(); ++i)
    {
        const bool delimiter = isWrapDelimiter(d_text[i]);
        if (delimiter && inWord)
            return i - start;
        inWord = inWord || !delimiter;
        const FontGlyph* glyph = font.getGlyphData(d_text[i], d_fontSize, d_glyphType);
        if (!glyph)
            continue;
        meter.addGlyph(glyph);
        if (pixel < meter.getExtent())
            return i - start;
    }
    return d_text.length() - start;
}

size_t RenderedStringTextComponent::splitEnd(Font& font, size_t start, float splitPoint,
                                             bool firstInLine) const
{
    size_t cut = start;
    float extent = 0.0f;
    while (cut < d_text.length())
    {
        // A token is measured only until it cannot fit, so that a long word costs what fits
        // of it, not its whole length, at every cut.
        size_t end = 0;
        float tokenExtent = measureToken(font, cut, splitPoint - extent, end);
        if (end == String::npos)
        {
            if (extent + tokenExtent > splitPoint)
                break;
            // Rounding left the sum short of the split point: measure the token whole.
            tokenExtent = measureToken(font, cut, std::numeric_limits<float>::infinity(), end);
        }
        if (end == cut || extent + tokenExtent > splitPoint)
            break;
        cut = end;
        extent += tokenExtent;
    }
    if (cut == start && firstInLine)
    {
        // Nothing fits at the start of a line: cut inside the first token (or the run of
        // delimiters that is all there is), so that every split shortens the line and word
        // wrapping always ends.
        if (start == d_text.length())
            return String::npos;
        cut = start + std::max<size_t>(1, tokenCharsBeforePixel(font, start, splitPoint));
    }
    return cut;
}

size_t RenderedStringTextComponent::restStart(size_t cut) const
{
    const size_t length = d_text.length();
    for (size_t i = cut; i < length; ++i)
    {
        if (!isWrapDelimiter(d_text[i]))
            return i;
    }
    return cut;
}

RenderedStringTextComponent* RenderedStringTextComponent::partOf(size_t start, size_t end) const
{
    auto* part = new RenderedStringTextComponent(*this);
    part->d_text = d_text.substr(start, end - start);
    part->d_extent.forget();
    return part;
}

RenderedStringComponent* RenderedStringTextComponent::split(float splitPoint, bool firstInLine)
{
    Font* font = effectiveFont();
    if (!font)
    {
        logThroughRoute("RenderedStringTextComponent::split: unable to split with no font set.");
        return nullptr;
    }
    const size_t cut = splitEnd(*font, 0, splitPoint, firstInLine);
    if (cut == String::npos)
        return nullptr;
    return cutAt(cut);
}

void RenderedStringTextComponent::splitWhileWider(
    float splitPoint, float limit, std::vector<std::unique_ptr<RenderedStringComponent>>& parts)
{
    Font* font = effectiveFont();
    if (!font)
    {
        RenderedStringComponent::splitWhileWider(splitPoint, limit, parts);
        return;
    }
    size_t start = 0;
    KeptExtent rest;
    while (widthFrom(*font, start, limit, &rest) > limit)
    {
        const size_t cut = splitEnd(*font, start, splitPoint, true);
        if (cut == String::npos)
            break;
        parts.emplace_back(partOf(start, cut));
        start = restStart(cut);
    }
    keepTextFrom(start);
    // The text kept is the one last measured, from `start` on.
    if (rest.font)
        d_extent = rest;
}

RenderedStringComponent* RenderedStringTextComponent::cutAt(size_t cut)
{
    RenderedStringComponent* part = partOf(0, cut);
    d_text = d_text.substr(restStart(cut));
    d_extent.forget();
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
