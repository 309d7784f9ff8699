#pragma once

#include "ui/third/cegui/base/ChangeStamp.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/image/Image.h"

#include <cstdint>
#include <map>
#include <utility>

namespace CEGUI
{
class Font;
class Imageset;
class Window;

/// A walk over one ordered registry as scripts see it: a current position between the start
/// (the first element when the iterator was made) and the end. It keeps the registry's change
/// stamp: once an element came or went (or the registry went), the walk is over for good (at
/// its end, not at its start, equal to no other walk) and its positions are never used again.
/// Moving past either bound does nothing.
template <typename Map> class ScriptIterator
{
public:
    using Position = typename Map::const_iterator;

    ScriptIterator(Position start, Position end, ChangeStamp::Seen seen)
        : d_current(start), d_start(start), d_end(end), d_seen(std::move(seen))
    {
    }

    bool isAtEnd() const { return !d_seen.isCurrent() || d_current == d_end; }
    bool isAtStart() const { return d_seen.isCurrent() && d_current == d_start; }
    void toStart()
    {
        if (d_seen.isCurrent())
            d_current = d_start;
    }
    void toEnd()
    {
        if (d_seen.isCurrent())
            d_current = d_end;
    }
    /// Moves to the next element unless at the end.
    void increment()
    {
        if (!isAtEnd())
            ++d_current;
    }
    /// Moves to the previous element unless at the start.
    void decrement()
    {
        if (d_seen.isCurrent() && d_current != d_start)
            --d_current;
    }
    /// Same current element (the bounds are not compared).
    bool operator==(const ScriptIterator& other) const
    {
        return d_seen.isCurrent() && other.d_seen.isCurrent() && d_current == other.d_current;
    }

protected:
    Position d_current;
    Position d_start;
    Position d_end;
    ChangeStamp::Seen d_seen;
};

/// The events of one event set by ascending id.
class EventIterator : public ScriptIterator<std::map<int, Event*>>
{
public:
    using ScriptIterator::ScriptIterator;
    int getCurrentKey() const { return d_current->first; }
    /// The event; null at the end.
    Event* getCurrentValue() const { return isAtEnd() ? nullptr : d_current->second; }
};

/// The windows of the window manager in the order of its name registry.
class WindowIterator : public ScriptIterator<std::map<String, Window*, String::FastLessCompare>>
{
public:
    using ScriptIterator::ScriptIterator;
    const String& getCurrentKey() const { return d_current->first; }
    /// The window; null at the end.
    Window* getCurrentValue() const { return isAtEnd() ? nullptr : d_current->second; }
};

/// The imagesets by ascending name hash.
class ImagesetIterator : public ScriptIterator<std::multimap<uint32, Imageset*>>
{
public:
    using ScriptIterator::ScriptIterator;
    uint32 getCurrentKey() const { return d_current->first; }
    /// The imageset; null at the end.
    Imageset* getCurrentValue() const { return isAtEnd() ? nullptr : d_current->second; }
};

/// The images of one imageset by ascending name hash.
class ImageIterator : public ScriptIterator<std::multimap<uint32, Image>>
{
public:
    using ScriptIterator::ScriptIterator;
    uint32 getCurrentKey() const { return d_current->first; }
    /// The image itself; only while not at the end.
    const Image& getCurrentValue() const { return d_current->second; }
};

/// The fonts by ascending name hash.
class FontIterator : public ScriptIterator<std::multimap<uint32, Font*>>
{
public:
    using ScriptIterator::ScriptIterator;
    uint32 getCurrentKey() const { return d_current->first; }
    /// The font; null at the end.
    Font* getCurrentValue() const { return isAtEnd() ? nullptr : d_current->second; }
};
} // namespace CEGUI
