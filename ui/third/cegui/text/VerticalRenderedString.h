#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"

namespace CEGUI
{
/// Vertical text: each line a column read from top to bottom, the columns running leftwards
/// from the position, so the first line is the rightmost column. No underline or strike-out.
/// UI thread only.
class VerticalRenderedString : public FormattedRenderedString
{
public:
    explicit VerticalRenderedString(const RenderedString& string) : FormattedRenderedString(string)
    {
    }

    /// Nothing to prepare.
    void format(const Size& areaSize) override;
    /// Each line's column ends where the one before starts, the first at `position.x`; the
    /// decoration flags are not used.
    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, uint decorations, float drawScale) const override;
    /// The lines laid out as horizontal lines, top to bottom like left-aligned text, without
    /// decorations.
    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        uint decorations, float drawScale) const override;
    /// The line count of the string.
    size_t getFormattedLineCount() const override { return stringLineCount(); }
    /// The column widths added up.
    float getHorizontalExtent() const override;
    /// The tallest column.
    float getVerticalExtent() const override;
};
} // namespace CEGUI
