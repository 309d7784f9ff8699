#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace CEGUI
{
class GeometryBuffer;
class RenderedStringComponent;

/// Text laid out as lines of components (text, images, placed windows), as parsed from a
/// window's text. A new string has one empty line; copies clone the components. Invalid line
/// numbers are logged and answered neutrally. UI thread only.
class RenderedString
{
public:
    RenderedString();
    ~RenderedString();
    RenderedString(const RenderedString& other);
    RenderedString& operator=(const RenderedString& other);
    RenderedString(RenderedString&& other) noexcept;
    RenderedString& operator=(RenderedString&& other) noexcept;

    /// Appends a copy of `component` to the last line.
    void appendComponent(const RenderedStringComponent& component);
    /// Appends `component` itself (taken over; null is ignored) to the last line.
    void appendComponent(std::unique_ptr<RenderedStringComponent> component);
    /// Starts a new line after the last component.
    void appendLineBreak();
    /// Drops every component and every line (not even an empty line is left).
    void clearComponents();
    /// Room for `count` components without growing (`GetUsedBytes` counts the room).
    void reserveComponents(size_t count);
    /// A string without any line (as `clearComponents` leaves one), with room for `components`
    /// components on `lines` lines.
    static RenderedString withoutLines(size_t components, size_t lines);
    size_t getComponentCount() const { return d_components.size(); }
    /// The component at `index` of the whole string, or null past its end.
    const RenderedStringComponent* getComponent(size_t index) const;
    size_t getLineCount() const { return d_lines.size(); }
    /// The index of the first component of `line` and how many it has; (0, 0) for an invalid
    /// line.
    std::pair<size_t, size_t> getLine(size_t line) const;

    /// Draws `line` from `position`, each component right of the one before and told the line
    /// height; `spaceExtra` widens each blank. Nothing for an invalid line (logged).
    void draw(size_t line, GeometryBuffer& buffer, const Vector2& position,
              const ColourRect* modColours, const Rect* clip, float spaceExtra, uint decorations,
              float drawScale) const;
    /// As `draw`, the text shaded from `top` through `centre` to `bottom`.
    void drawPolychrome(size_t line, GeometryBuffer& buffer, const Vector2& position,
                        const colour& top, const colour& centre, const colour& bottom,
                        const Rect* clip, float spaceExtra, uint decorations,
                        float drawScale) const;
    /// The summed widths and the largest height of the line's components; 0 x 0 for an invalid
    /// line (logged).
    Size getPixelSize(size_t line) const;
    /// `getPixelSize(line).d_height` without measuring the widths; 0 for an invalid line
    /// (logged as `getPixelSize` logs it).
    float getPixelHeight(size_t line) const;
    /// The blanks (code point 32) of the line's components; 0 for an invalid line (logged).
    size_t getSpaceCount(size_t line) const;
    /// Moves the lines before `line` and the part of `line` that fits `splitPoint` pixels into
    /// `left` (emptied first); a component that does not fit whole is split when it can, and an
    /// unsplittable one at least `splitPoint` wide moves whole to a further line of `left`.
    /// When nothing reaches `splitPoint` the whole line moves. Nothing for an invalid line
    /// (logged).
    void split(size_t line, float splitPoint, RenderedString& left);

    // Vertical text: each line a column, its components one below the other.
    /// The widest component and the component heights added up, in their column sizes; 0 x 0
    /// for an invalid line (logged as `getPixelSize` logs it).
    Size getVerticalPixelSize(size_t line) const;
    /// Draws `line` as a column from `position` down, each component told the column width.
    /// Nothing for an invalid line (logged as `draw` logs it).
    void drawVertical(size_t line, GeometryBuffer& buffer, const Vector2& position,
                      const ColourRect* modColours, const Rect* clip, float spaceExtra,
                      float drawScale) const;
    /// `split` with column heights: the upper part of the column goes to `left`.
    void splitVertical(size_t line, float splitPoint, RenderedString& left);

    /// An estimate of the bytes the string holds.
    size_t GetUsedBytes() const;

private:
    /// `withoutLines`: no line, no room.
    struct NoLines
    {
    };
    explicit RenderedString(NoLines);

    using ComponentList = std::vector<std::unique_ptr<RenderedStringComponent>>;
    /// First component index and component count.
    using LineInfo = std::pair<size_t, size_t>;

    /// The widths of one line's components, held in place for lines of a few components.
    class LineWidths
    {
    public:
        void resize(size_t count);
        size_t size() const { return d_count; }
        float& operator[](size_t i) { return d_widths[i]; }
        float operator[](size_t i) const { return d_widths[i]; }

    private:
        std::array<float, 32> d_inline{};
        std::vector<float> d_more;
        float* d_widths = d_inline.data();
        size_t d_count = 0;
    };

    bool checkLine(size_t line, const char* message) const;
    /// The widths of the line's components and the largest height, each measured once.
    void measureLine(size_t line, LineWidths& widths, float& height) const;
    /// Moves the first `count` components and the first `lines` lines onto the end of `left`.
    void moveFront(size_t count, size_t lines, RenderedString& left);
    /// `split`, with widths and component splits, or column heights and vertical splits.
    void splitLine(size_t line, float splitPoint, RenderedString& left, bool vertical);
    /// Recomputes every line's first component from the counts.
    void renumberLines();

    ComponentList d_components;
    std::vector<LineInfo> d_lines;
};
} // namespace CEGUI
