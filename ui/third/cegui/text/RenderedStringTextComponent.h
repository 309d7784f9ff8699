#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/text/RenderedStringComponent.h"

namespace CEGUI
{
class Font;

/// A run of text in one font (none: the System's default font at use time), font size and
/// glyph type. UI thread only.
class RenderedStringTextComponent : public RenderedStringComponent
{
public:
    /// The characters word wrapping splits at (and drops at the start of a line).
    static const char* const WrapDelimiters;

    RenderedStringTextComponent() = default;
    RenderedStringTextComponent(const String& text, Font* font, uchar fontSize, uint glyphType);

    void setText(const String& text) { d_text = text; }
    const String& getText() const { return d_text; }
    void setFont(Font* font) { d_font = font; }
    Font* getFont() const { return d_font; }
    void setFontSize(uchar fontSize) { d_fontSize = fontSize; }
    uchar getFontSize() const { return d_fontSize; }
    void setGlyphType(uint glyphType) { d_glyphType = glyphType; }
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
    static size_t nextTokenLength(const String& text, size_t start);

    String d_text;
    Font* d_font = nullptr;
    uchar d_fontSize = 10;
    uint d_glyphType = 0;
};
} // namespace CEGUI
