#pragma once

#include "ui/third/cegui/text/FormattedRenderedString.h"

namespace CEGUI
{
/// Every line starts at the position's x. UI thread only.
class LeftAlignedRenderedString : public FormattedRenderedString
{
public:
    explicit LeftAlignedRenderedString(const RenderedString& string)
        : FormattedRenderedString(string)
    {
    }

    /// Nothing to prepare.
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
};
} // namespace CEGUI
