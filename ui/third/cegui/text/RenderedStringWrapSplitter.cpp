#include "ui/third/cegui/text/RenderedStringWrapSplitter.h"

#include "ui/third/cegui/text/RenderedStringComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CEGUI
{
namespace
{
// Room for the components of most pieces: a line's rest, a few whole components and a part.
constexpr size_t PIECE_COMPONENTS = 8;
// Room for the lines of most pieces: the lines before a split and the part of the split line.
constexpr size_t PIECE_LINES = 2;

// A string without even an empty line, for pieces that start with a line break.
RenderedString lineLessString()
{
    return RenderedString::withoutLines(PIECE_COMPONENTS, PIECE_LINES);
}
} // namespace

RenderedStringWrapSplitter::RenderedStringWrapSplitter(float width)
    : d_width(width), d_pending(lineLessString())
{
}

std::vector<RenderedString> RenderedStringWrapSplitter::split(const RenderedString& string,
                                                              float width)
{
    RenderedStringWrapSplitter splitter(width);
    // Room for the longest line, and a piece for every line at least: most lines that are split
    // make more.
    size_t longest = 0;
    for (size_t line = 0; line < string.getLineCount(); ++line)
        longest = std::max(longest, string.getLine(line).second);
    splitter.d_line.reserve(longest);
    splitter.d_widths.reserve(longest);
    splitter.d_pieces.reserve(string.getLineCount() + 1);
    for (size_t line = 0; line < string.getLineCount(); ++line)
    {
        splitter.loadLine(string, line);
        splitter.wrapLine();
    }
    splitter.d_pieces.push_back(std::move(splitter.d_pending));
    return std::move(splitter.d_pieces);
}

void RenderedStringWrapSplitter::loadLine(const RenderedString& string, size_t line)
{
    d_line.clear();
    d_widths.clear();
    d_head = 0;
    const auto [first, count] = string.getLine(line);
    bool negative = false;
    for (size_t i = first; i < first + count; ++i)
    {
        d_line.emplace_back(string.getComponent(i)->clone());
        d_widths.push_back(d_line.back()->getPixelSize().d_width);
        negative = negative || d_widths.back() < 0.0f;
    }
    // A NaN width never splits a line: measure everything so that no comparison says it does.
    if (negative || std::isnan(d_width))
        d_measureLimit = std::numeric_limits<float>::infinity();
    else
        d_measureLimit = std::max(d_width, 0.0f);
}

void RenderedStringWrapSplitter::wrapLine()
{
    for (;;)
    {
        splitWideHead();
        if (!restIsTooWide())
            break;
        if (!splitRest())
            return;
    }
    d_pending.appendLineBreak();
    takeUpTo(d_line.size());
}

bool RenderedStringWrapSplitter::restIsTooWide() const
{
    // Summed in the order of `RenderedString::getPixelSize`; the widths after the head are not
    // negative when the limit is finite, so a sum past it stays past it.
    float width = 0.0f;
    for (size_t i = d_head; i < d_line.size(); ++i)
    {
        width += d_widths[i];
        if (width > d_measureLimit)
            return true;
    }
    return width > 0.0f && width > d_width;
}

void RenderedStringWrapSplitter::splitWideHead()
{
    if (d_head >= d_line.size() || !d_line[d_head]->canSplit() ||
        !(d_widths[d_head] > d_measureLimit))
        return;
    // The head alone is too wide: each split cuts it at the width as the first component of
    // its line, into a piece of its own (the first also takes the lines before).
    std::vector<Component> parts;
    d_line[d_head]->splitWhileWider(d_width, d_measureLimit, parts);
    for (Component& part : parts)
    {
        d_pending.appendLineBreak();
        d_pending.appendComponent(std::move(part));
        finishPiece();
    }
    remeasureHead();
}

bool RenderedStringWrapSplitter::splitRest()
{
    // Find the component where the split falls, as `RenderedString::split` does.
    float partialExtent = 0.0f;
    size_t index = d_head;
    for (; index < d_line.size(); ++index)
    {
        partialExtent += d_widths[index];
        if (d_width <= partialExtent)
            break;
    }
    d_pending.appendLineBreak();
    if (index >= d_line.size())
    {
        takeUpTo(d_line.size());
        finishPiece();
        return false;
    }
    const bool first = index == d_head;
    takeUpTo(index);
    RenderedStringComponent& component = *d_line[index];
    const float length = d_widths[index];
    if (component.canSplit())
    {
        const float remaining = d_width - (partialExtent - length);
        Component part(component.split(remaining, first));
        if (part)
        {
            d_pending.appendComponent(std::move(part));
            remeasureHead();
        }
        else if (first)
        {
            // Nothing could be cut off the line's first component: it goes whole, so that the
            // line always shrinks and word wrapping ends.
            takeUpTo(index + 1);
        }
    }
    else if (length >= d_width)
    {
        d_pending.appendLineBreak();
        takeUpTo(index + 1);
    }
    finishPiece();
    return true;
}

void RenderedStringWrapSplitter::takeUpTo(size_t end)
{
    for (; d_head < end; ++d_head)
        d_pending.appendComponent(std::move(d_line[d_head]));
}

void RenderedStringWrapSplitter::finishPiece()
{
    d_pieces.push_back(std::move(d_pending));
    d_pending = lineLessString();
}

void RenderedStringWrapSplitter::remeasureHead()
{
    if (d_head < d_line.size())
        d_widths[d_head] = d_line[d_head]->getPixelWidthPast(d_measureLimit);
}
} // namespace CEGUI
