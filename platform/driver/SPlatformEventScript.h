#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/driver/SPlatformEvent.h"

/// A script of timed platform events for the headless driver, one line each:
/// the time in milliseconds from the start of the run, a blank, a verb and
/// its arguments. Blank lines and lines starting with '#' are skipped.
///
///     <ms> touch-down|touch-move|touch-up|touch-cancel <id> <x> <y>   (view points)
///     <ms> text <text>          inserted text to the line's end; \n, \t and \\ are escapes
///     <ms> marked <text>        marked text (may be empty)
///     <ms> commit | backspace
///     <ms> keyboard-shown <height> | keyboard-hidden
///     <ms> resign-active | background | foreground | become-active | terminate
///     <ms> interruption-begin | interruption-end <resume 0|1>
///     <ms> accelerometer <x> <y> <z>
///     <ms> alert <button>       answers the next alert, not before <ms>
///     <ms> navigate <address>   the shown web page navigates
///     <ms> page-loaded | page-failed <reason>   the shown web page's load ends
///     <ms> quit                 ends the run loop
///
/// Lines run in the order of their times, lines of one time in file order.
class SPlatformEventScript
{
public:
    /// What a line does besides delivering an event.
    enum LineKind : uint32_t
    {
        LINE_EVENT = 0, ///< delivers Event
        LINE_ALERT = 1, ///< answers an alert with Button
        LINE_QUIT = 2,  ///< ends the run loop
    };

    struct Line
    {
        uint64_t TimeMs = 0;
        LineKind Kind = LINE_EVENT;
        SPlatformEvent Event;
        int32_t Button = 0;
        uint32_t Number = 0; ///< the line's number in its file, from 1
    };

    /// Reads the script file; 1, or 0 with `error` set to "<file>:<line>: <reason>" (the whole
    /// script is refused) or "<file>: cannot be read".
    uint32_t Load(const char* path, std::string* error);
    /// Parses script text; `name` stands for the file in error texts. 1, or 0 as Load.
    uint32_t Parse(const std::string& text, const char* name, std::string* error);

    /// The lines, sorted by time (stable).
    const std::vector<Line>& GetLines() const { return m_lines; }
    /// 1 when any line delivers an accelerometer sample.
    uint32_t HasAccelerometer() const;

private:
    std::vector<Line> m_lines;
};
