#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringWrapSplitter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace CEGUI
{
/// The formatter of the last piece a word wrapper over `T` makes: `T` itself, except that the
/// last line of justified text is not stretched.
template <typename T> struct WordWrapperLastPiece
{
    using type = T;
};
template <> struct WordWrapperLastPiece<JustifiedRenderedString>
{
    using type = LeftAlignedRenderedString;
};

/// Word wrapping: `format` splits the string's over-long lines at the area width into pieces,
/// each a formatter of kind `T` over its own part, drawn one below the other. UI thread only.
template <typename T> class RenderedStringWordWrapper : public FormattedRenderedString
{
public:
    explicit RenderedStringWordWrapper(const RenderedString& string)
        : FormattedRenderedString(string)
    {
    }

    /// Cuts the string into pieces at the area width (`RenderedStringWrapSplitter`): the
    /// lines are walked once, so the cost grows with the text, not with its square.
    void format(const Size& areaSize) override
    {
        d_pieces.clear();
        if (!d_renderedString)
            return;
        std::vector<RenderedString> parts =
            RenderedStringWrapSplitter::split(*d_renderedString, areaSize.d_width);
        // Room for every piece at once: a piece never moves once its formatter points at its
        // string.
        d_pieces.reserve(parts.size());
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            addPiece<T>(std::move(parts[i]), areaSize);
        addPiece<typename WordWrapperLastPiece<T>::type>(std::move(parts.back()), areaSize);
    }

    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, uint decorations, float drawScale) const override
    {
        Vector2 pen(position);
        for (const Piece& piece : d_pieces)
        {
            piece.formatter->draw(buffer, pen, modColours, clip, decorations, drawScale);
            pen.d_y += piece.formatter->getVerticalExtent();
        }
    }

    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        uint decorations, float drawScale) const override
    {
        Vector2 pen(position);
        for (const Piece& piece : d_pieces)
        {
            piece.formatter->drawPolychrome(buffer, pen, top, centre, bottom, clip, decorations,
                                            drawScale);
            pen.d_y += piece.formatter->getVerticalExtent();
        }
    }

    /// The number of pieces.
    size_t getFormattedLineCount() const override { return d_pieces.size(); }

    /// The widest piece.
    float getHorizontalExtent() const override
    {
        float widest = 0.0f;
        for (const Piece& piece : d_pieces)
            widest = std::max(widest, piece.formatter->getHorizontalExtent());
        return widest;
    }

    /// The pieces' heights added up.
    float getVerticalExtent() const override
    {
        float height = 0.0f;
        for (const Piece& piece : d_pieces)
            height += piece.formatter->getVerticalExtent();
        return height;
    }

private:
    /// A piece's own part of the string and the formatter over it (destroyed first).
    struct Piece
    {
        explicit Piece(RenderedString&& part) : string(std::move(part)) {}
        RenderedString string;
        std::unique_ptr<FormattedRenderedString> formatter;
    };

    template <typename Formatter> void addPiece(RenderedString&& part, const Size& areaSize)
    {
        Piece& piece = d_pieces.emplace_back(std::move(part));
        piece.formatter = std::make_unique<Formatter>(piece.string);
        piece.formatter->format(areaSize);
    }

    std::vector<Piece> d_pieces;
};
} // namespace CEGUI
