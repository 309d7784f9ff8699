#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace CEGUI
{
/// Vertical word wrapping: `format` splits the string's over-tall columns at the area height
/// into pieces, each a formatter of kind `T` (`VerticalRenderedString`) over its own copy; the
/// pieces are drawn leftwards from the clip rectangle's top-right corner. UI thread only.
template <typename T> class RenderedStringVertWordWrapper : public FormattedRenderedString
{
public:
    explicit RenderedStringVertWordWrapper(const RenderedString& string)
        : FormattedRenderedString(string)
    {
    }
    ~RenderedStringVertWordWrapper() override { deleteFormatters(); }

    /// Splits a copy of the string while a column is taller than 0 and than the area; every
    /// split takes the columns before the one split with it and starts over at the first
    /// column. A split that takes nothing ends the splitting (the rest becomes the last piece as
    /// it is), and an area of no height splits nothing.
    void format(const Size& areaSize) override
    {
        deleteFormatters();
        if (!d_renderedString)
            return;
        RenderedString rest(*d_renderedString);
        RenderedString upper;
        const bool splits = areaSize.d_height > 0.0f;
        for (size_t line = 0; splits && line < rest.getLineCount(); ++line)
        {
            float height = 0.0f;
            while ((height = rest.getVerticalPixelSize(line).d_height) > 0.0f &&
                   height > areaSize.d_height)
            {
                const size_t componentsBefore = rest.getComponentCount();
                rest.splitVertical(line, areaSize.d_height, upper);
                if (rest.getComponentCount() == componentsBefore && line < rest.getLineCount() &&
                    rest.getVerticalPixelSize(line).d_height == height)
                    break;
                addPiece(upper, areaSize);
                line = 0;
            }
            if (height > areaSize.d_height)
                break;
        }
        addPiece(rest, areaSize);
    }

    /// The position is not used: the first piece's first column ends at the clip rectangle's
    /// right edge (the position without a clip), each further piece left of the one before.
    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, uint decorations, float drawScale) const override
    {
        Vector2 pen = clip ? Vector2(clip->d_right, clip->d_top) : position;
        for (const Piece& piece : d_pieces)
        {
            piece.formatter->draw(buffer, pen, modColours, clip, decorations, drawScale);
            pen.d_x -= piece.formatter->getHorizontalExtent();
        }
    }

    /// The pieces one below the other from the position.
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

    /// Deletes every piece with the string it owns.
    void deleteFormatters() { d_pieces.clear(); }

private:
    /// A piece's own copy of its part of the string and the formatter over it (destroyed
    /// first).
    struct Piece
    {
        std::unique_ptr<RenderedString> string;
        std::unique_ptr<T> formatter;
    };

    void addPiece(const RenderedString& part, const Size& areaSize)
    {
        Piece piece;
        piece.string = std::make_unique<RenderedString>(part);
        piece.formatter = std::make_unique<T>(*piece.string);
        piece.formatter->format(areaSize);
        d_pieces.push_back(std::move(piece));
    }

    std::vector<Piece> d_pieces;
};
} // namespace CEGUI
