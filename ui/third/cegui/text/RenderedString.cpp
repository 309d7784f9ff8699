/*
 * Holds components in one flat list and cuts it into lines, each a pair of first component index
 * and component count. The ranges follow one another without gaps, so appending touches only the
 * last line, while taking components from the front means renumbering. Measuring and drawing walk
 * one line's range: extents along the line add up, and the largest extent across it becomes the
 * line's height or column width. Splitting moves the front of the list into a second string up to
 * the split point and leaves the rest here for a further split.
 */
#include "ui/third/cegui/text/RenderedString.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/text/RenderedStringComponent.h"

#include <algorithm>

namespace CEGUI
{
RenderedString::RenderedString()
{
    // A new string has one empty line, the pair (0, 0), unlike a cleared one, which has none.
    appendLineBreak();
}

RenderedString::RenderedString(NoLines)
{
}

RenderedString::~RenderedString() = default;

// The line pairs are copied as they are, because they hold indexes and the clones keep the order.
RenderedString::RenderedString(const RenderedString& other) : d_lines(other.d_lines)
{
    d_components.reserve(other.d_components.size());
    for (const auto& component : other.d_components)
        d_components.emplace_back(component->clone());
}

RenderedString& RenderedString::operator=(const RenderedString& other)
{
    if (this != &other)
    {
        // The copy is complete before this string is touched, so an exception while cloning leaves
        // it unchanged. The second step is the move assignment, not a call back into this
        // function.
        RenderedString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RenderedString::RenderedString(RenderedString&& other) noexcept = default;
RenderedString& RenderedString::operator=(RenderedString&& other) noexcept = default;

void RenderedString::appendComponent(const RenderedStringComponent& component)
{
    appendComponent(std::unique_ptr<RenderedStringComponent>(component.clone()));
}

void RenderedString::appendComponent(std::unique_ptr<RenderedStringComponent> component)
{
    // Null must not enter the list: the walks over it dereference each entry without a check.
    if (!component)
        return;
    // A cleared string has no line to take the component: it starts one.
    if (d_lines.empty())
        appendLineBreak();
    d_components.push_back(std::move(component));
    // The component just pushed is the last in the list, so it can only belong to the last line.
    ++d_lines.back().second;
}

void RenderedString::appendLineBreak()
{
    // The new line begins where the last one ends: after a last line (3, 2) it starts at index 5.
    const size_t first = d_lines.empty() ? 0 : d_lines.back().first + d_lines.back().second;
    d_lines.emplace_back(first, 0);
}

void RenderedString::clearComponents()
{
    // Both lists go together, since a line left behind would point at components that are gone.
    d_components.clear();
    d_lines.clear();
}

void RenderedString::reserveComponents(size_t count)
{
    d_components.reserve(count);
}

RenderedString RenderedString::withoutLines(size_t components, size_t lines)
{
    RenderedString string{NoLines()};
    string.d_components.reserve(components);
    string.d_lines.reserve(lines);
    return string;
}

const RenderedStringComponent* RenderedString::getComponent(size_t index) const
{
    return index < d_components.size() ? d_components[index].get() : nullptr;
}

std::pair<size_t, size_t> RenderedString::getLine(size_t line) const
{
    // A line out of range gives an empty range and, unlike in the measuring methods, no log entry.
    return line < d_lines.size() ? d_lines[line] : LineInfo(0, 0);
}

bool RenderedString::checkLine(size_t line, const char* message) const
{
    if (line < d_lines.size())
        return true;
    logThroughRoute(message);
    return false;
}

// The caller must have checked `line`. Components of 30 by 12 and 50 by 20 give the widths 30 and
// 50 and the height 20.
void RenderedString::measureLine(size_t line, LineWidths& widths, float& height) const
{
    // As `getPixelSize` measures the line, keeping each component's width.
    const size_t first = d_lines[line].first;
    const size_t count = d_lines[line].second;
    widths.resize(count);
    height = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const Size componentSize = d_components[first + i]->getPixelSize();
        widths[i] = componentSize.d_width;
        height = std::max(height, componentSize.d_height);
    }
}

void RenderedString::LineWidths::resize(size_t count)
{
    d_count = count;
    // The pointer is taken only after `d_more` has been resized, since resizing may move its
    // storage.
    if (count > d_inline.size())
    {
        d_more.resize(count);
        d_widths = d_more.data();
    }
    else
        d_widths = d_inline.data();
}

void RenderedString::draw(size_t line, GeometryBuffer& buffer, const Vector2& position,
                          const ColourRect* modColours, const Rect* clip, float spaceExtra,
                          uint decorations, float drawScale) const
{
    if (!checkLine(line, "RenderedString::draw: line number specified is invalid."))
        return;
    // Each component is measured once: the widths place them, the tallest gives the height.
    LineWidths widths;
    float height = 0.0f;
    measureLine(line, widths, height);
    float x = position.d_x;
    const size_t first = d_lines[line].first;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        d_components[first + i]->draw(buffer, Vector2(x, position.d_y), modColours, clip, height,
                                      spaceExtra, decorations, drawScale);
        x += widths[i];
    }
}

void RenderedString::drawPolychrome(size_t line, GeometryBuffer& buffer, const Vector2& position,
                                    const colour& top, const colour& centre, const colour& bottom,
                                    const Rect* clip, float spaceExtra, uint decorations,
                                    float drawScale) const
{
    if (!checkLine(line, "RenderedString::draw: line number specified is invalid."))
        return;
    // Places the components as `draw` does; only the colours handed on differ.
    LineWidths widths;
    float height = 0.0f;
    measureLine(line, widths, height);
    float x = position.d_x;
    const size_t first = d_lines[line].first;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        d_components[first + i]->drawPolychrome(buffer, Vector2(x, position.d_y), top, centre,
                                                bottom, clip, height, spaceExtra, decorations,
                                                drawScale);
        x += widths[i];
    }
}

Size RenderedString::getPixelSize(size_t line) const
{
    if (!checkLine(line, "RenderedString::getPixelSize: line number specified is invalid."))
        return Size(0.0f, 0.0f);
    Size size(0.0f, 0.0f);
    const size_t end = d_lines[line].first + d_lines[line].second;
    for (size_t i = d_lines[line].first; i < end; ++i)
    {
        const Size componentSize = d_components[i]->getPixelSize();
        size.d_width += componentSize.d_width;
        size.d_height = std::max(size.d_height, componentSize.d_height);
    }
    return size;
}

float RenderedString::getPixelHeight(size_t line) const
{
    if (!checkLine(line, "RenderedString::getPixelSize: line number specified is invalid."))
        return 0.0f;
    // An empty line is 0 high, so lines stacked by this height leave no room for it.
    float height = 0.0f;
    const size_t end = d_lines[line].first + d_lines[line].second;
    for (size_t i = d_lines[line].first; i < end; ++i)
        height = std::max(height, d_components[i]->getPixelHeight());
    return height;
}

size_t RenderedString::getSpaceCount(size_t line) const
{
    if (!checkLine(line, "RenderedString::getSpaceCount: line number specified is invalid."))
        return 0;
    // `JustifiedRenderedString::format` divides by this sum and checks it for 0 first.
    size_t count = 0;
    const size_t end = d_lines[line].first + d_lines[line].second;
    for (size_t i = d_lines[line].first; i < end; ++i)
        count += d_components[i]->getSpaceCount();
    return count;
}

// `count` must be the number of components in the first `lines` lines, or the ranges of both
// strings no longer match their lists. Moved lines arrive with the indexes they had here, hence
// the renumbering on both sides: if `left` already holds 5 components, a moved line (0, 2) becomes
// (5, 2).
void RenderedString::moveFront(size_t count, size_t lines, RenderedString& left)
{
    for (size_t i = 0; i < count; ++i)
        left.d_components.push_back(std::move(d_components[i]));
    d_components.erase(d_components.begin(), d_components.begin() + static_cast<long>(count));
    left.d_lines.insert(left.d_lines.end(), d_lines.begin(),
                        d_lines.begin() + static_cast<long>(lines));
    d_lines.erase(d_lines.begin(), d_lines.begin() + static_cast<long>(lines));
    left.renumberLines();
    renumberLines();
}

void RenderedString::renumberLines()
{
    // Rebuilds the start indexes from the counts alone, so only those have to be right on entry:
    // counts 2, 0 and 3 give the starts 0, 2 and 2.
    size_t first = 0;
    for (LineInfo& line : d_lines)
    {
        line.first = first;
        first += line.second;
    }
}

namespace
{
/// The extent of a component along a line: its width, or its column height.
float lengthAlong(const RenderedStringComponent& component, bool vertical)
{
    return vertical ? component.getVerticalPixelSize().d_height : component.getPixelSize().d_width;
}
} // namespace

void RenderedString::split(size_t line, float splitPoint, RenderedString& left)
{
    splitLine(line, splitPoint, left, false);
}

void RenderedString::splitVertical(size_t line, float splitPoint, RenderedString& left)
{
    splitLine(line, splitPoint, left, true);
}

Size RenderedString::getVerticalPixelSize(size_t line) const
{
    if (!checkLine(line, "RenderedString::getPixelSize: line number specified is invalid."))
        return Size(0.0f, 0.0f);
    // Components stack downwards here, so the heights add up and the widest one sets the width,
    // the reverse of `getPixelSize`.
    Size size(0.0f, 0.0f);
    const size_t end = d_lines[line].first + d_lines[line].second;
    for (size_t i = d_lines[line].first; i < end; ++i)
    {
        const Size componentSize = d_components[i]->getVerticalPixelSize();
        size.d_width = std::max(size.d_width, componentSize.d_width);
        size.d_height += componentSize.d_height;
    }
    return size;
}

void RenderedString::drawVertical(size_t line, GeometryBuffer& buffer, const Vector2& position,
                                  const ColourRect* modColours, const Rect* clip, float spaceExtra,
                                  float drawScale) const
{
    if (!checkLine(line, "RenderedString::draw: line number specified is invalid."))
        return;
    // Needed before the first component is drawn, as each one is given the width of the whole
    // column.
    const float columnWidth = getVerticalPixelSize(line).d_width;
    float y = position.d_y;
    const size_t end = d_lines[line].first + d_lines[line].second;
    for (size_t i = d_lines[line].first; i < end; ++i)
    {
        d_components[i]->drawVertical(buffer, Vector2(position.d_x, y), modColours, clip,
                                      columnWidth, spaceExtra, drawScale);
        y += d_components[i]->getVerticalPixelSize().d_height;
    }
}

// Shared by both splits; `vertical` only selects which extent is measured and which component
// split is called. An invalid line leaves both strings as they were.
void RenderedString::splitLine(size_t line, float splitPoint, RenderedString& left, bool vertical)
{
    if (!checkLine(line, "RenderedString::split: line number specified is invalid."))
        return;
    // Drops whatever `left` held, even if there is nothing to split. `left` must be a different
    // string, as clearing it would otherwise empty this one.
    left.clearComponents();
    if (d_components.empty())
        return;
    // The end of the line before equals the number of components in all earlier lines, which move
    // over unsplit.
    if (line > 0)
        moveFront(d_lines[line - 1].first + d_lines[line - 1].second, line, left);

    // The line to split is now the first one: find the component where the split falls.
    float partialExtent = 0.0f;
    // The search adds up lengths until they reach the split point; a component that ends exactly
    // there already counts as the one the split falls in.
    size_t index = 0;
    const size_t lineComponents = d_lines[0].second;
    for (; index < lineComponents; ++index)
    {
        partialExtent += lengthAlong(*d_components[index], vertical);
        if (splitPoint <= partialExtent)
            break;
    }
    // The whole line, possibly an empty one, ends before the split point. It moves together with
    // its own line entry, so no line break is added to `left`.
    if (index >= lineComponents)
    {
        moveFront(lineComponents, 1, left);
        return;
    }

    left.appendLineBreak();
    const size_t leftLine = left.d_lines.size() - 1;
    auto moveFirstComponent = [this, &left](size_t toLine)
    {
        left.d_components.push_back(std::move(d_components.front()));
        d_components.erase(d_components.begin());
        ++left.d_lines[toLine].second;
        --d_lines[0].second;
    };
    for (size_t i = 0; i < index; ++i)
        moveFirstComponent(leftLine);

    RenderedStringComponent& component = *d_components.front();
    const float length = lengthAlong(component, vertical);
    if (component.canSplit())
    {
        // The split point measured from the component's own start. With lengths 30 and 40 and a
        // split point of 60, the search stops at 70, and 60 - (70 - 40) leaves 30 for the second
        // component.
        const float remaining = splitPoint - (partialExtent - length);
        std::unique_ptr<RenderedStringComponent> part(
            vertical ? component.splitVertical(remaining, index == 0)
                     : component.split(remaining, index == 0));
        // The part cut off ends the line in `left`, and the component stays at the front here.
        // Without a part, a component that is not the first of its line also stays, to begin the
        // next line.
        if (part)
        {
            left.d_components.push_back(std::move(part));
            ++left.d_lines[leftLine].second;
        }
        else if (index == 0)
        {
            // Nothing could be cut off the line's first component: it goes whole, so that the
            // line always shrinks and word wrapping ends.
            moveFirstComponent(leftLine);
        }
    }
    else if (length >= splitPoint)
    {
        // A component that cannot be split and is at least as long as the split point gets a line
        // of its own in `left`; a shorter one stays here. With a split point of 60, one of 80
        // moves and one of 40 after a text of 30 stays. The first component of a line always meets
        // the condition, because the search stopped at it, so the line shrinks in this case too.
        left.appendLineBreak();
        moveFirstComponent(leftLine + 1);
    }
    renumberLines();
}

size_t RenderedString::GetUsedBytes() const
{
    // Counts capacity rather than size, so reserved but unused slots are included.
    size_t bytes = sizeof(*this) + d_components.capacity() * sizeof(ComponentList::value_type) +
                   d_lines.capacity() * sizeof(LineInfo);
    for (const auto& component : d_components)
        bytes += component->GetUsedBytes();
    return bytes;
}
} // namespace CEGUI
