/*
 * Draws, measures and cuts a run of text seen as a view, d_start and d_length, into a source
 * string. Splitting returns a copy with a narrower view and moves this component's view on to the
 * rest; the source string itself is not edited. The last full width is kept in d_extent for one
 * font and revision, and viewSource forgets it whenever the view changes. Word wrapping loops in
 * splitWhileWider, where widthFrom measures, splitEnd finds the cut and restStart drops the
 * delimiters after it. With neither an own nor a default font, nothing is drawn, only padding is
 * measured and splits return null.
 */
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

namespace
{
// What String::GetUsedBytes counts for an empty string, and for another beside its code points.
constexpr size_t EMPTY_STRING_BYTES = 8;
constexpr size_t STRING_BYTES = 72;
} // namespace

// Marks the string as given whole, so that GetUsedBytes counts the source itself and not an
// estimate for a part.
RenderedStringTextComponent::RenderedStringTextComponent(const String& text, Font* font,
                                                         uchar fontSize, uint glyphType)
    : d_source(text), d_length(text.length()), d_given(true), d_font(font), d_fontSize(fontSize),
      d_glyphType(glyphType)
{
}

RenderedStringTextComponent::RenderedStringTextComponent(const String& source, size_t start,
                                                         size_t length, Font* font, uchar fontSize,
                                                         uint glyphType)
    : d_source(source), d_font(font), d_fontSize(fontSize), d_glyphType(glyphType)
{
    // The start is clamped first so that the subtraction below cannot wrap. In a source of 10 code
    // points, start 8 with length 5 views 2, and start 12 views none.
    d_start = std::min(start, source.length());
    d_length = std::min(length, source.length() - d_start);
}

void RenderedStringTextComponent::setText(const String& text)
{
    d_source = text;
    viewSource(0, text.length());
    // Has to follow viewSource, which clears the flag.
    d_given = true;
}

const String& RenderedStringTextComponent::getText() const
{
    // A view of the whole source needs no copy. A part is built on the first request and kept
    // until the view changes, so a reference to it should not be held across a split or setText.
    if (d_start == 0 && d_length == d_source.length())
        return d_source;
    if (!d_ownTextMade)
    {
        d_ownText = String(d_source, d_start, d_length);
        d_ownTextMade = true;
    }
    return d_ownText;
}

// Indices count from the start of d_source, not from the current view, and are not checked. The
// copied text and the kept extent describe the old view, so they are dropped with it.
void RenderedStringTextComponent::viewSource(size_t start, size_t length)
{
    d_start = start;
    d_length = length;
    d_given = false;
    d_ownText.clear();
    d_ownTextMade = false;
    d_extent.forget();
}

// The default font is looked up at each call, so a change of default reaches components without a
// font of their own; null when there is no System or no default font.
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
    // Padding is added after aligning because the own height already includes it. Text 20 high
    // with 4 above and below in a line of 40 is bottom aligned at 12, starts at 16 and ends at 36,
    // leaving 4 below.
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
    font->drawText(buffer, text(), d_length, placed, clip, colours, d_fontSize, d_glyphType,
                   drawScale, spaceExtra, 1.0f, yScale, decorations);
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
    font->drawTextPolychrome(buffer, text(), d_length, placed, clip, top, centre, bottom, drawScale,
                             spaceExtra, d_fontSize, d_glyphType, decorations);
}

// Gives the width of the text alone, without padding, so the kept value stays right when the
// padding changes.
float RenderedStringTextComponent::textExtent(Font& font) const
{
    const uint64_t now = Revision::latest();
    if (d_extent.font == &font && d_extent.revision == now)
        return d_extent.extent;
    bool quiet = false;
    const float extent = font.getTextExtent(text(), d_length, d_fontSize, d_glyphType, 1.0f, quiet);
    // An extent is kept only if the font reported a quiet measurement and the revision did not
    // move meanwhile; otherwise it is returned once and measured again next time.
    if (quiet && Revision::latest() == now)
        d_extent = KeptExtent{&font, now, extent};
    else
        d_extent.forget();
    return extent;
}

void RenderedStringTextComponent::keepTextFrom(size_t start)
{
    // With nothing cut off, the view stays as it is and so does its kept extent.
    if (start > 0)
        viewSource(d_start + start, d_length - start);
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

// Placing a line needs only the height, and that does not depend on the text, so no glyph widths
// are added up here.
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
        size.d_width += font->getMaxGlyphExtent(text(), d_length, d_fontSize, d_glyphType, 1.0f);
        // Each code point takes one font height, blanks included: 5 of them at a height of 16 give
        // 80 plus padding.
        size.d_height +=
            font->getFontHeight(d_fontSize, d_glyphType) * static_cast<float>(d_length);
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
    font->drawTextVertical(buffer, text(), d_length, placed, clip, colours, d_fontSize, d_glyphType,
                           drawScale, spaceExtra, 1.0f, yScale);
}

namespace
{
// Spells the delimiters out by hand, so a change to WrapDelimiters has to be repeated here.
bool isWrapDelimiter(utf32 codepoint)
{
    return codepoint == ' ' || codepoint == '\n' || codepoint == '\t' || codepoint == '\r';
}
} // namespace

// A token is a run of delimiters and the word after it. In "ab cd" the token at 0 is 2 long and
// the one at 2, blank included, is 3 long.
size_t RenderedStringTextComponent::nextTokenLength(size_t start) const
{
    // The delimiters are WrapDelimiters.
    const utf32* chars = text();
    size_t wordStart = start;
    while (wordStart < d_length && isWrapDelimiter(chars[wordStart]))
        ++wordStart;
    // Only delimiters are left: back at the start, the word loop stops at once and the length is
    // 0, which splitVertical takes as no further token.
    if (wordStart >= d_length)
        wordStart = start;
    size_t wordEnd = wordStart;
    while (wordEnd < d_length && !isWrapDelimiter(chars[wordEnd]))
        ++wordEnd;
    return wordEnd - start;
}

float RenderedStringTextComponent::widthFrom(Font& font, size_t start, float limit,
                                             KeptExtent* whole) const
{
    const float padding = d_padding.d_left + d_padding.d_right;
    // The extent never shrinks: once past the limit, so is the whole text.
    Font::TextExtentUpTo measure =
        font.getTextExtentUpTo(text(), d_length, start, d_fontSize, d_glyphType, padding, limit);
    // A measurement stopped at the limit is too small to keep. In that case the empty KeptExtent
    // has no font, which is what callers test.
    if (whole)
        *whole = measure.whole && measure.quiet
                     ? KeptExtent{&font, measure.revision, measure.extent}
                     : KeptExtent();
    return padding + measure.extent;
}

float RenderedStringTextComponent::getPixelWidthPast(float limit) const
{
    Font* font = effectiveFont();
    // Without a font the width is the padding alone, and getPixelSize already answers that.
    if (!font)
        return getPixelSize().d_width;
    KeptExtent whole;
    const float width = widthFrom(*font, 0, limit, &whole);
    // Measured to its end, the text's extent is kept as getPixelSize would keep it.
    if (whole.font)
        d_extent = whole;
    return width;
}

// Measures the token at start, with the same notion of a token as nextTokenLength. Once the extent
// passes stopPast it gives up: end becomes npos and the result covers only the characters read so
// far. If only delimiters remain, end equals start and the extent is 0.
float RenderedStringTextComponent::measureToken(Font& font, size_t start, float stopPast,
                                                size_t& end) const
{
    Font::ExtentMeter meter(font, d_fontSize, d_glyphType);
    const utf32* chars = text();
    size_t i = start;
    bool inWord = false;
    for (; i < d_length; ++i)
    {
        const bool delimiter = isWrapDelimiter(chars[i]);
        if (delimiter && inWord)
            break;
        inWord = inWord || !delimiter;
        meter.add(chars[i]);
        if (meter.getExtent() > stopPast)
        {
            end = String::npos;
            return meter.getExtent();
        }
    }
    end = inWord ? i : start;
    return inWord ? meter.getExtent() : 0.0f;
}

// Counts the characters of the token that fit before pixel. With glyphs 10 wide, 25 gives 2, and
// so does 20, as an exact fit counts. A character without a glyph is counted but adds no width.
size_t RenderedStringTextComponent::tokenCharsBeforePixel(Font& font, size_t start,
                                                          float pixel) const
{
    if (pixel <= 0.0f)
        return 0;
    Font::ExtentMeter meter(font, d_fontSize, d_glyphType);
    const utf32* chars = text();
    bool inWord = false;
    for (size_t i = start; i < d_length; ++i)
    {
        const bool delimiter = isWrapDelimiter(chars[i]);
        if (delimiter && inWord)
            return i - start;
        inWord = inWord || !delimiter;
        const FontGlyph* glyph = font.getGlyphData(chars[i], d_fontSize, d_glyphType);
        if (!glyph)
            continue;
        meter.addGlyph(glyph);
        if (pixel < meter.getExtent())
            return i - start;
    }
    return d_length - start;
}

// Adds whole tokens while their summed extents stay within the split point. With glyphs 10 wide,
// "aaa bb cc" and a split point of 65, the tokens reach 30, 60 and 90, so the cut is at 6, after
// "bb". Delimiters belong to the token after them, so the blank before "cc" is left for restStart
// to skip.
size_t RenderedStringTextComponent::splitEnd(Font& font, size_t start, float splitPoint,
                                             bool firstInLine) const
{
    size_t cut = start;
    float extent = 0.0f;
    while (cut < d_length)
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
        // An end equal to cut means that only delimiters remain; they are not taken as a token,
        // however much room is left.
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
        if (start == d_length)
            return String::npos;
        // A split point of 5 with glyphs 10 wide fits no character, yet one is taken, so a part
        // can be wider than the split point.
        cut = start + std::max<size_t>(1, tokenCharsBeforePixel(font, start, splitPoint));
    }
    // Away from the start of a line the cut may equal start: the part is then empty and the text
    // moves on to the next line.
    return cut;
}

// Lets the next line begin with a word: after a cut at 3 in "abc  de" the rest starts at 5. If
// only delimiters follow they are kept, and the rest starts at the cut itself.
size_t RenderedStringTextComponent::restStart(size_t cut) const
{
    const utf32* chars = text();
    for (size_t i = cut; i < d_length; ++i)
    {
        if (!isWrapDelimiter(chars[i]))
            return i;
    }
    return cut;
}

// The copy brings font, colours, padding and formatting along and is then narrowed. Both indices
// count within this view, hence the added d_start. The caller owns the part.
RenderedStringTextComponent* RenderedStringTextComponent::partOf(size_t start, size_t end) const
{
    auto* part = new RenderedStringTextComponent(*this);
    part->viewSource(d_start + start, end - start);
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
    // Happens only for an empty text at the start of a line, where there is no character to take.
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
        // The width is only padding here. If even that is above the limit, the inherited loop
        // calls split, which logs once and returns null, and the loop ends.
        RenderedStringComponent::splitWhileWider(splitPoint, limit, parts);
        return;
    }
    // Cuts advance this index and leave the view alone until the end, so every position in the
    // loop counts from the same place.
    size_t start = 0;
    KeptExtent rest;
    while (widthFrom(*font, start, limit, &rest) > limit)
    {
        const size_t cut = splitEnd(*font, start, splitPoint, true);
        // Reached when the text is used up but the padding alone is still wider than the limit;
        // without this exit the loop would not end.
        if (cut == String::npos)
            break;
        parts.emplace_back(partOf(start, cut));
        start = restStart(cut);
    }
    // Has to come before the extent is stored below, since narrowing the view forgets d_extent.
    keepTextFrom(start);
    // The text kept is the one last measured, from `start` on.
    if (rest.font)
        d_extent = rest;
}

// The part and the start of the rest are both worked out against the old view, so viewSource must
// come last. The delimiters between them end up in neither.
RenderedStringComponent* RenderedStringTextComponent::cutAt(size_t cut)
{
    RenderedStringComponent* part = partOf(0, cut);
    const size_t rest = restStart(cut);
    viewSource(d_start + rest, d_length - rest);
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
    while (cut < d_length)
    {
        const size_t tokenLength = nextTokenLength(cut);
        if (tokenLength == 0)
            break;
        // The height follows from the number of code points. At a font height of 16 and a split
        // point of 100, "one two" keeps "one" at 48, since adding the next token makes 7 code
        // points and 112.
        if (static_cast<float>(cut + tokenLength) * fontHeight > splitPoint)
            break;
        cut += tokenLength;
    }
    if (cut == 0)
    {
        // Not even the first token fits: as many characters as the height holds, and at the
        // start of a column at least one, so that every split shortens the column.
        size_t fitting = 0;
        // A font height or split point of zero or less fits nothing. The quotient is capped at the
        // text length before the cast, so a huge split point cannot overflow it. Unlike split,
        // this cuts into the first token even when the component does not start its column.
        if (fontHeight > 0.0f && splitPoint > 0.0f)
            fitting = static_cast<size_t>(
                std::min(std::floor(splitPoint / fontHeight), static_cast<float>(d_length)));
        if (fitting == 0 && firstInLine)
        {
            // An empty text cannot supply the one character that a column start demands.
            if (d_length == 0)
                return nullptr;
            fitting = 1;
        }
        cut = std::min(fitting, d_length);
    }
    return cutAt(cut);
}

RenderedStringComponent* RenderedStringTextComponent::clone() const
{
    return new RenderedStringTextComponent(*this);
}

size_t RenderedStringTextComponent::getSpaceCount() const
{
    // Counts within the view only; tabs and line breaks separate words when wrapping but are not
    // counted here.
    return static_cast<size_t>(std::count(text(), text() + d_length, 32u));
}

// With four-byte code points, a part of 10 counts as 72 + 4 * 11 = 116 bytes beside the object,
// however long the source it views. A component given its whole string falls under this estimate
// too once a split has narrowed it.
size_t RenderedStringTextComponent::GetUsedBytes() const
{
    if (d_given)
        return sizeof(*this) + d_source.GetUsedBytes();
    // A part of a shared string: what a string of its own would hold (an empty one holds
    // nothing beyond its handle; another its code points and terminator, without a UTF-8 copy).
    return sizeof(*this) +
           (d_length == 0 ? EMPTY_STRING_BYTES : STRING_BYTES + sizeof(utf32) * (d_length + 1));
}
} // namespace CEGUI
