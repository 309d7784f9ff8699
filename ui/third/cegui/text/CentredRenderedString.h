#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"

#include <vector>

namespace CEGUI
{
/// Every line centred in the area's width. UI thread only.
class CentredRenderedString : public FormattedRenderedString
{
public:
    explicit CentredRenderedString(const RenderedString& string) : FormattedRenderedString(string)
    {
    }

    /// Each line's offset: half of the area width less the line width.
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
    /// Per line: how far right of the position it starts.
    std::vector<float> d_offsets;
};
} // namespace CEGUI
