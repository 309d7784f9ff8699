#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"

#include <memory>
#include <vector>

namespace CEGUI
{
class GeometryBuffer;

/// One piece of a rendered string: text, an image or a placed window, with the padding,
/// vertical formatting within its line, colours and aspect-lock flag every kind shares.
/// UI thread only.
class RenderedStringComponent
{
public:
    virtual ~RenderedStringComponent() = default;

    void setPadding(const Rect& padding) { d_padding = padding; }
    const Rect& getPadding() const { return d_padding; }
    void setLeftPadding(float padding) { d_padding.d_left = padding; }
    void setTopPadding(float padding) { d_padding.d_top = padding; }
    void setRightPadding(float padding) { d_padding.d_right = padding; }
    void setBottomPadding(float padding) { d_padding.d_bottom = padding; }
    void setVerticalFormatting(VerticalFormatting formatting) { d_verticalFormatting = formatting; }
    VerticalFormatting getVerticalFormatting() const { return d_verticalFormatting; }
    void setColours(const ColourRect& colours) { d_colours = colours; }
    void setColours(const colour& col) { d_colours.setColours(col); }
    const ColourRect& getColours() const { return d_colours; }
    /// Stored only.
    void setAspectLock(bool setting) { d_aspectLock = setting; }
    bool getAspectLock() const { return d_aspectLock; }

    /// Draws at `position` (the top of its line), placed within the line height
    /// `verticalSpace` by the vertical formatting; `spaceExtra` widens each blank, the low byte
    /// of `decorations` asks for an underline and the high byte for a strike-out line,
    /// positions are multiplied by `drawScale`.
    virtual void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
                      const Rect* clip, float verticalSpace, float spaceExtra, uint decorations,
                      float drawScale) const = 0;
    /// As `draw`, text shaded from `top` through `centre` to `bottom`; the component's own
    /// colours are not used.
    virtual void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                                const colour& centre, const colour& bottom, const Rect* clip,
                                float verticalSpace, float spaceExtra, uint decorations,
                                float drawScale) const = 0;
    /// Draws the component as part of a column of vertical text, its top at `position.y`,
    /// placed across the column width `columnWidth` by the vertical formatting; `spaceExtra`
    /// lengthens each blank. No decoration lines.
    virtual void drawVertical(GeometryBuffer& buffer, const Vector2& position,
                              const ColourRect* modColours, const Rect* clip, float columnWidth,
                              float spaceExtra, float drawScale) const = 0;
    /// The size in pixels, padding included.
    virtual Size getPixelSize() const = 0;
    /// `getPixelSize().d_height`, for kinds that can tell it without measuring their width.
    virtual float getPixelHeight() const;
    /// The size in pixels in a column of vertical text, padding included.
    virtual Size getVerticalPixelSize() const = 0;
    virtual bool canSplit() const = 0;
    /// Cuts off the part that fits `splitPoint` pixels and returns it (caller owns); this
    /// component keeps the rest. Null when the component cannot be split (logged).
    virtual RenderedStringComponent* split(float splitPoint, bool firstInLine) = 0;
    /// As `split`, for a column `splitPoint` pixels high.
    virtual RenderedStringComponent* splitVertical(float splitPoint, bool firstInLine) = 0;
    /// Word wrapping's measure: `getPixelSize().d_width`, or, when that is above `limit`, a
    /// width that may fall short of it but is still above `limit` (measuring may stop there).
    virtual float getPixelWidthPast(float limit) const;
    /// Word wrapping of a component that starts its line: `split(splitPoint, true)` again and
    /// again while the component is wider than `limit`, each part appended to `parts` in order;
    /// ends early when a split gives nothing.
    virtual void splitWhileWider(float splitPoint, float limit,
                                 std::vector<std::unique_ptr<RenderedStringComponent>>& parts);
    /// A copy (caller owns).
    virtual RenderedStringComponent* clone() const = 0;
    /// How many blanks (code point 32) justification may widen.
    virtual size_t getSpaceCount() const = 0;
    /// An estimate of the bytes the component holds.
    virtual size_t GetUsedBytes() const = 0;

protected:
    RenderedStringComponent() = default;
    RenderedStringComponent(const RenderedStringComponent&) = default;
    RenderedStringComponent& operator=(const RenderedStringComponent&) = default;

    /// The y offset within a line of height `verticalSpace` for a component `ownHeight` high
    /// (top, centre, bottom); false for stretched and unknown formatting, which callers treat
    /// themselves.
    bool alignedOffset(float verticalSpace, float ownHeight, float& offset) const;
    /// The x offset within a column `columnWidth` wide for a component `ownWidth` wide (top
    /// aligned: left, centred, bottom aligned: right) and the width scale (stretched: the
    /// column width over its own); false for an unknown formatting.
    bool columnPlacement(float columnWidth, float ownWidth, float& offset, float& scale) const;

    Rect d_padding{0.0f, 0.0f, 0.0f, 0.0f};
    VerticalFormatting d_verticalFormatting = VF_BOTTOM_ALIGNED;
    ColourRect d_colours{colour(0xFFFFFFFF)};
    bool d_aspectLock = false;
};
} // namespace CEGUI
