#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"

#include <vector>

namespace CEGUI
{
class GeometryBuffer;
class RenderedString;

/// Lays out a rendered string (not owned) in an area and draws it. `format` prepares for an
/// area size; the draws then only read what it prepared. UI thread only.
class FormattedRenderedString
{
public:
    virtual ~FormattedRenderedString() = default;
    FormattedRenderedString(const FormattedRenderedString&) = delete;
    FormattedRenderedString& operator=(const FormattedRenderedString&) = delete;

    virtual void format(const Size& areaSize) = 0;
    /// Draws the lines from `position` downwards; `decorations` as the font takes them (low
    /// byte underline, high byte strike-out), positions multiplied by `drawScale`.
    virtual void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
                      const Rect* clip, uint decorations, float drawScale) const = 0;
    /// As `draw`, the text shaded from `top` through `centre` to `bottom`.
    virtual void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                                const colour& centre, const colour& bottom, const Rect* clip,
                                uint decorations, float drawScale) const = 0;
    virtual size_t getFormattedLineCount() const = 0;
    virtual float getHorizontalExtent() const = 0;
    virtual float getVerticalExtent() const = 0;
    /// 16 plus the formatted string's estimate (16 without one).
    virtual size_t GetUsedBytes() const;

    void setRenderedString(const RenderedString& string) { d_renderedString = &string; }
    const RenderedString* getRenderedString() const { return d_renderedString; }

protected:
    explicit FormattedRenderedString(const RenderedString& string) : d_renderedString(&string) {}

    /// The line layout the four line formatters share: line i drawn at position.x +
    /// `offsets[i]` with `spaceExtras[i]` per blank (0 where a list is null or short, as before
    /// the first `format`), each line below the one before by its height.
    void drawLines(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
                   const Rect* clip, uint decorations, float drawScale,
                   const std::vector<float>* offsets, const std::vector<float>* spaceExtras) const;
    /// `drawLines` with the three-colour line draw.
    void drawLinesPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                             const colour& centre, const colour& bottom, const Rect* clip,
                             uint decorations, float drawScale, const std::vector<float>* offsets,
                             const std::vector<float>* spaceExtras) const;
    size_t stringLineCount() const;
    /// The widest line of the string.
    float widestLine() const;
    /// The line heights added up.
    float summedLineHeights() const;

    /// Not owned.
    const RenderedString* d_renderedString;
};
} // namespace CEGUI
