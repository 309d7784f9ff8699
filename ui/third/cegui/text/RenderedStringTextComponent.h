#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/text/RenderedStringComponent.h"

#include <cstdint>

namespace CEGUI
{
class Font;

/// A run of text in one font (none: the System's default font at use time), font size and
/// glyph type. Its text is a part of a string it shares (the whole text it was given, the
/// text a parser read, the component a split cut it from), read where it lies: parsing,
/// splitting and copying copy no characters. UI thread only.
class RenderedStringTextComponent : public RenderedStringComponent
{
public:
    /// The characters word wrapping splits at (and drops at the start of a line).
    static const char* const WrapDelimiters;

    RenderedStringTextComponent() = default;
    RenderedStringTextComponent(const String& text, Font* font, uchar fontSize, uint glyphType);
    /// The `length` code points of `source` from `start` (both cut to the source), as a
    /// component of their own would hold them.
    RenderedStringTextComponent(const String& source, size_t start, size_t length, Font* font,
                                uchar fontSize, uint glyphType);

    void setText(const String& text);
    /// The text, as a string of its own: valid until the component changes or goes.
    const String& getText() const;
    void setFont(Font* font)
    {
        d_font = font;
        d_extent.forget();
    }
    Font* getFont() const { return d_font; }
    void setFontSize(uchar fontSize)
    {
        d_fontSize = fontSize;
        d_extent.forget();
    }
    uchar getFontSize() const { return d_fontSize; }
    void setGlyphType(uint glyphType)
    {
        d_glyphType = glyphType;
        d_extent.forget();
    }
    uint getGlyphType() const { return d_glyphType; }

    /// Nothing without any font; an unknown vertical formatting is logged and draws nothing.
    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, float verticalSpace, float spaceExtra, uint decorations,
              float drawScale) const override;
    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        float verticalSpace, float spaceExtra, uint decorations,
                        float drawScale) const override;
    /// A column at `position` placed across `columnWidth`: left, centred or right, or from
    /// the left with a y scale of the column width over the component's own (stretched).
    /// Nothing without any font; an unknown vertical formatting is logged and draws nothing.
    void drawVertical(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
                      const Rect* clip, float columnWidth, float spaceExtra,
                      float drawScale) const override;
    /// Text extent and font height plus padding; the padding alone without any font.
    Size getPixelSize() const override;
    /// The font height plus padding, the text not measured.
    float getPixelHeight() const override;
    /// The widest glyph, and one font height per character, plus padding; the padding alone
    /// without any font.
    Size getVerticalPixelSize() const override;
    bool canSplit() const override { return true; }
    /// Keeps whole tokens (blanks and the word after them) while they fit; a first component of
    /// its line whose first token does not fit is cut inside it, after at least one character.
    /// The rest starts at its first non-delimiter. Null without any font (logged), or when a
    /// first component has no text left to give.
    RenderedStringComponent* split(float splitPoint, bool firstInLine) override;
    /// Keeps whole tokens while the characters so far, one font height each, fit
    /// `splitPoint`; when not even the first does, as many characters as fit, at least one for
    /// a first component of its line. The rest starts at its first non-delimiter. Null without
    /// any font (logged), or when a first component has no text left to give.
    RenderedStringComponent* splitVertical(float splitPoint, bool firstInLine) override;
    /// Measures only as far as `limit` needs.
    float getPixelWidthPast(float limit) const override;
    /// Walks the text once: each part is measured as it is cut, and the rest is copied once at
    /// the end rather than after every part.
    void splitWhileWider(float splitPoint, float limit,
                         std::vector<std::unique_ptr<RenderedStringComponent>>& parts) override;
    RenderedStringComponent* clone() const override;
    size_t getSpaceCount() const override;
    size_t GetUsedBytes() const override;

private:
    /// The component's font, else the System's default font, else null.
    Font* effectiveFont() const;
    /// The drawing position within a line of `verticalSpace`, padding applied; false (logged)
    /// for an unknown formatting. `yScale` becomes the stretch factor.
    bool placeInLine(const Vector2& position, float verticalSpace, Vector2& placed,
                     float& yScale) const;
    /// The upper or left part of a split, cut at `cut`: this component keeps the rest from its
    /// first non-delimiter on.
    RenderedStringComponent* cutAt(size_t cut);
    /// The length from `start` to the end of the next word after any delimiters.
    size_t nextTokenLength(size_t start) const;
    struct KeptExtent;
    /// The width of the text from `start` with the padding, as `getPixelSize` measures it; once
    /// it passes `limit` measuring stops and the width so far is answered. `whole` (unless
    /// null) becomes the extent of the text from `start` as it may be kept, when it was
    /// measured to the end quietly, else one that holds nothing.
    float widthFrom(Font& font, size_t start, float limit, KeptExtent* whole) const;
    /// Where `split` cuts the text from `start` (the end of the part it gives); npos when a
    /// first component of its line has no text left to give.
    size_t splitEnd(Font& font, size_t start, float splitPoint, bool firstInLine) const;
    /// The extent of the token from `start` (delimiters, then a word) measured on its own, and
    /// in `end` where it ends: `start` when only delimiters are left, npos when measuring
    /// stopped because the extent passed `stopPast`.
    float measureToken(Font& font, size_t start, float stopPast, size_t& end) const;
    /// The characters of the first token from `start` (all the rest when only delimiters are
    /// left) before the one at `pixel`, as `Font::getCharAtPixel` counts them on the token.
    size_t tokenCharsBeforePixel(Font& font, size_t start, float pixel) const;
    /// Where the rest begins after a part ending at `cut`: its first non-delimiter, or `cut`.
    size_t restStart(size_t cut) const;
    /// A copy of the component with the text from `start` to `end`.
    RenderedStringTextComponent* partOf(size_t start, size_t end) const;
    /// The text extent `font` measures, from the last measure while nothing it read has
    /// changed since.
    float textExtent(Font& font) const;
    /// Keeps the component's own text (the part from `start` on).
    void keepTextFrom(size_t start);
    /// The component's text: `d_length` code points.
    const utf32* text() const { return d_source.ptr() + d_start; }
    /// The text becomes the `length` code points of the shared source from `start`.
    void viewSource(size_t start, size_t length);

    /// The text's extent as last measured, for as long as it holds: measured with the same
    /// font while `Revision::latest()` has not moved, and quietly (measuring again would give
    /// it and do nothing else). The text, font, size and type are this component's own;
    /// whatever changes them forgets it.
    struct KeptExtent
    {
        void forget() { font = nullptr; }
        const Font* font = nullptr;
        uint64_t revision = 0;
        float extent = 0.0f;
    };

    /// The string the text is a part of, shared (never written to through this component).
    String d_source;
    /// Where the text lies in `d_source`.
    size_t d_start = 0;
    size_t d_length = 0;
    /// Whether the text is the whole string the component was given (`setText`), which it
    /// holds as that string.
    bool d_given = false;
    /// The text as a string of its own, made when `getText` asks for it.
    mutable String d_ownText;
    mutable bool d_ownTextMade = false;
    Font* d_font = nullptr;
    uchar d_fontSize = 10;
    uint d_glyphType = 0;
    mutable KeptExtent d_extent;
};
} // namespace CEGUI
