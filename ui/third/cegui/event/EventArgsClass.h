#pragma once

#include <memory>

namespace CEGUI
{
class EventArgs;
class Window;

/// The argument class each toolkit event is fired with, for events fired from outside the
/// toolkit (scripts): the subscribers of an event read its arguments as that class, so they
/// must be given no other. Events the toolkit fires with plain arguments, and those of the
/// game (from EventUser on), take any.
class EventArgsClass
{
public:
    /// Whether `args` are of the class the event `id` carries (or one derived from it).
    static bool fits(int id, const EventArgs& args);
    /// Arguments of the class the event `id` carries, built from `from`: its `handled` and
    /// `bUser`, and its window when it names one, else `window` (may be null); every other
    /// field as the class starts it.
    static std::unique_ptr<EventArgs> make(int id, const EventArgs& from, Window* window);
};
} // namespace CEGUI
