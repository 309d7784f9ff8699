#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringWrapSplitter.h"

#include <algorithm>
#include <deque>
#include <optional>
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
        d_last.reset();
        d_pieces.clear();
        if (!d_renderedString)
            return;
        std::vector<RenderedString> parts =
            RenderedStringWrapSplitter::split(*d_renderedString, areaSize.d_width);
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            d_pieces.emplace_back(std::move(parts[i])).formatter.format(areaSize);
        d_last.emplace(std::move(parts.back())).formatter.format(areaSize);
    }

    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, uint decorations, float drawScale) const override
    {
        Vector2 pen(position);
        forEachFormatter(
            [&](const FormattedRenderedString& formatter)
            {
                formatter.draw(buffer, pen, modColours, clip, decorations, drawScale);
                pen.d_y += formatter.getVerticalExtent();
            });
    }

    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        uint decorations, float drawScale) const override
    {
        Vector2 pen(position);
        forEachFormatter(
            [&](const FormattedRenderedString& formatter)
            {
                formatter.drawPolychrome(buffer, pen, top, centre, bottom, clip, decorations,
                                         drawScale);
                pen.d_y += formatter.getVerticalExtent();
            });
    }

    /// The number of pieces.
    size_t getFormattedLineCount() const override { return d_pieces.size() + (d_last ? 1 : 0); }

    /// The widest piece.
    float getHorizontalExtent() const override
    {
        float widest = 0.0f;
        forEachFormatter([&](const FormattedRenderedString& formatter)
                         { widest = std::max(widest, formatter.getHorizontalExtent()); });
        return widest;
    }

    /// The pieces' heights added up.
    float getVerticalExtent() const override
    {
        float height = 0.0f;
        forEachFormatter([&](const FormattedRenderedString& formatter)
                         { height += formatter.getVerticalExtent(); });
        return height;
    }

private:
    /// A piece's own part of the string and the formatter over it (destroyed first), made in
    /// place: the formatter points at the string beside it, so a piece never moves.
    template <typename Formatter> struct Piece
    {
        explicit Piece(RenderedString&& part) : string(std::move(part)), formatter(string) {}
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;
        RenderedString string;
        Formatter formatter;
    };

    /// Calls `use` with the formatter of each piece in order.
    template <typename Use> void forEachFormatter(Use&& use) const
    {
        for (const Piece<T>& piece : d_pieces)
            use(piece.formatter);
        if (d_last)
            use(d_last->formatter);
    }

    /// Every piece but the last, which the last piece's formatter lays out. A deque keeps its
    /// pieces where they were made, a few to a block.
    std::deque<Piece<T>> d_pieces;
    std::optional<Piece<typename WordWrapperLastPiece<T>::type>> d_last;
};
} // namespace CEGUI
