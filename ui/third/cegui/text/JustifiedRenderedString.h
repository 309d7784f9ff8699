#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"

#include <vector>

namespace CEGUI
{
/// Every line starts at the position's x and is widened to the area's width at its blanks. UI
/// thread only.
class JustifiedRenderedString : public FormattedRenderedString
{
public:
    explicit JustifiedRenderedString(const RenderedString& string) : FormattedRenderedString(string)
    {
    }

    /// Each line's extra per blank: the area width less the line width over its blanks; 0 without
    /// blanks or when the line is not narrower than the area.
    void format(const Size& areaSize) override;
    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, uint decorations, float drawScale) const override;
    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        uint decorations, float drawScale) const override;
    /// The line count of the string.
    size_t getFormattedLineCount() const override { return stringLineCount(); }
    /// The widest line.
    float getHorizontalExtent() const override { return widestLine(); }
    /// The line heights added up.
    float getVerticalExtent() const override { return summedLineHeights(); }

private:
    /// Per line: the extra width of each blank.
    std::vector<float> d_spaceExtras;
};
} // namespace CEGUI
