/*
 * Turns the text of an event script into lines sorted by time, or refuses it whole with the place
 * and the reason. Parse skips blank and comment lines and passes the others to ParseLine, which
 * reads the time and the verb. What follows the verb goes uncut to ParseTextVerb or, split into
 * words, to ParseWordVerb. These three helpers return an empty string for success and the reason
 * otherwise, and Parse puts the script's name and the line number before it.
 */
#include "platform/driver/SPlatformEventScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/SPlatformTextFile.h"

namespace
{
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool ToTime(const std::string& word, uint64_t* value)
{
    // At most 12 digits keep the value far below the 64-bit limit, so strtoull cannot overflow.
    // The digit check also refuses a sign, which strtoull would accept: "-5" fails here.
    if (word.empty() || word.size() > 12 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::strtoull(word.c_str(), nullptr, 10);
    return true;
}

bool ToUInt(const std::string& word, uint32_t* value)
{
    uint64_t wide = 0;
    // 4294967295 passes; 4294967296 is refused rather than cut down to 0.
    if (!ToTime(word, &wide) || wide > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(wide);
    return true;
}

bool ToFloat(const std::string& word, float* value)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(word.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1.5x" leaves end at the x and is
    // refused. It accepts "inf" and "nan", which isfinite turns away, and errno, cleared above,
    // shows a value out of range.
    if (end == nullptr || *end != '\0' || errno != 0 || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool Unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out->push_back(text[i]);
            continue;
        }
        // Steps to the character after the backslash. A backslash at the end of the text has none
        // and is refused, as is an unknown escape.
        if (++i == text.size())
            return false;
        if (text[i] == 'n')
            out->push_back('\n');
        else if (text[i] == 't')
            out->push_back('\t');
        else if (text[i] == '\\')
            out->push_back('\\');
        else
            return false;
    }
    return true;
}

struct Verb
{
    const char* Name;
    SPlatformEventKind Kind;
};

// A verb added here needs no further code: ParseWordVerb takes its kind from the table and refuses
// arguments.
const Verb g_plainVerbs[] = {
    {"commit", SPLATFORM_EVENT_COMMIT_TEXT},
    {"backspace", SPLATFORM_EVENT_BACKSPACE},
    {"keyboard-hidden", SPLATFORM_EVENT_KEYBOARD_HIDDEN},
    {"resign-active", SPLATFORM_EVENT_RESIGN_ACTIVE},
    {"background", SPLATFORM_EVENT_ENTER_BACKGROUND},
    {"foreground", SPLATFORM_EVENT_ENTER_FOREGROUND},
    {"become-active", SPLATFORM_EVENT_BECOME_ACTIVE},
    {"terminate", SPLATFORM_EVENT_TERMINATE},
    {"interruption-begin", SPLATFORM_EVENT_INTERRUPTION_BEGIN},
    {"page-loaded", SPLATFORM_EVENT_WEB_LOAD_FINISH},
};

const Verb g_touchVerbs[] = {
    {"touch-down", SPLATFORM_EVENT_TOUCH_DOWN},
    {"touch-move", SPLATFORM_EVENT_TOUCH_MOVE},
    {"touch-up", SPLATFORM_EVENT_TOUCH_UP},
    {"touch-cancel", SPLATFORM_EVENT_TOUCH_CANCEL},
};

const Verb g_textVerbs[] = {
    {"text", SPLATFORM_EVENT_INSERT_TEXT},
    {"marked", SPLATFORM_EVENT_MARKED_TEXT},
    {"navigate", SPLATFORM_EVENT_WEB_NAVIGATION},
    {"page-failed", SPLATFORM_EVENT_WEB_LOAD_FAIL},
};

// The verbs whose argument is the rest of the line, taken as written.
std::string ParseTextVerb(const Verb& verb, const std::string& rest,
                          SPlatformEventScript::Line* line)
{
    line->Event.Kind = verb.Kind;
    if (!Unescape(rest, &line->Event.Text))
        return "bad escape in the text of '" + std::string(verb.Name) + "'";
    if (verb.Kind != SPLATFORM_EVENT_MARKED_TEXT && line->Event.Text.empty())
        return "'" + std::string(verb.Name) + "' needs a text";
    return std::string();
}

// Reads the words after the verb into the line; an empty text, or the reason for refusing.
std::string ParseWordVerb(const std::string& verb, const std::vector<std::string>& args,
                          SPlatformEventScript::Line* line)
{
    SPlatformEvent& event = line->Event;
    for (const Verb& plain : g_plainVerbs)
        if (verb == plain.Name)
        {
            event.Kind = plain.Kind;
            return args.empty() ? std::string() : "'" + verb + "' takes no arguments";
        }
    for (const Verb& touch : g_touchVerbs)
        if (verb == touch.Name)
        {
            event.Kind = touch.Kind;
            // The count is tested first, so that args is not indexed past its end. A refused line
            // may be half filled, but Parse drops it.
            if (args.size() != 3 || !ToUInt(args[0], &event.TouchId) ||
                !ToFloat(args[1], &event.X) || !ToFloat(args[2], &event.Y))
                return "'" + verb + "' takes a touch id and a point x y";
            return std::string();
        }
    if (verb == "keyboard-shown")
    {
        event.Kind = SPLATFORM_EVENT_KEYBOARD_SHOWN;
        if (args.size() != 1 || !ToFloat(args[0], &event.Height) || event.Height < 0.0f)
            return "'keyboard-shown' takes a height in points";
        return std::string();
    }
    if (verb == "interruption-end")
    {
        event.Kind = SPLATFORM_EVENT_INTERRUPTION_END;
        if (args.size() != 1 || (args[0] != "0" && args[0] != "1"))
            return "'interruption-end' takes 1 (resume) or 0";
        event.Resume = args[0] == "1" ? 1 : 0;
        return std::string();
    }
    if (verb == "accelerometer")
    {
        event.Kind = SPLATFORM_EVENT_ACCELEROMETER;
        if (args.size() != 3 || !ToFloat(args[0], &event.X) || !ToFloat(args[1], &event.Y) ||
            !ToFloat(args[2], &event.Z))
            return "'accelerometer' takes x y z";
        return std::string();
    }
    if (verb == "alert")
    {
        // Event keeps its default kind here, a touch down, so a user of the line must look at
        // Line::Kind before Event.
        line->Kind = SPlatformEventScript::LINE_ALERT;
        uint32_t button = 0;
        if (args.size() != 1 || !ToUInt(args[0], &button) || button > 1)
            return "'alert' takes the button 0 or 1";
        line->Button = static_cast<int32_t>(button);
        return std::string();
    }
    if (verb == "quit")
    {
        line->Kind = SPlatformEventScript::LINE_QUIT;
        return args.empty() ? std::string() : "'quit' takes no arguments";
    }
    return "unknown verb '" + verb + "'";
}

// One non-empty, non-comment line; an empty text, or the reason for refusing.
std::string ParseLine(const std::string& text, SPlatformEventScript::Line* line)
{
    const size_t timeEnd = text.find_first_of(" \t");
    // Without a blank, substr takes the whole text, so "abc" is refused for its time and "100" for
    // its missing verb.
    if (!ToTime(text.substr(0, timeEnd), &line->TimeMs))
        return "the time '" + text.substr(0, timeEnd) + "' is not a whole number of milliseconds";
    if (timeEnd == std::string::npos)
        return "a verb must follow the time";
    const size_t verbStart = text.find_first_not_of(" \t", timeEnd);
    if (verbStart == std::string::npos)
        return "a verb must follow the time";
    const size_t verbEnd = text.find_first_of(" \t", verbStart);
    // With two blanks before hi, "250 text  hi" gives timeEnd 3, verbStart 4, verbEnd 8 and the
    // verb "text"; the rest begins at 9 and is " hi", so the second blank belongs to the text.
    const std::string verb = text.substr(
        verbStart, verbEnd == std::string::npos ? std::string::npos : verbEnd - verbStart);
    // A text argument starts after the one blank that ends the verb.
    const std::string rest =
        verbEnd == std::string::npos ? std::string() : text.substr(verbEnd + 1);
    for (const Verb& textVerb : g_textVerbs)
        if (verb == textVerb.Name)
            return ParseTextVerb(textVerb, rest, line);
    return ParseWordVerb(verb, SplitWords(rest), line);
}
} // namespace

uint32_t SPlatformEventScript::Load(const char* path, std::string* error)
{
    std::string text;
    if (SPlatformReadTextFile(path, &text, error) == 0)
        return 0;
    return Parse(text, path, error);
}

uint32_t SPlatformEventScript::Parse(const std::string& text, const char* name, std::string* error)
{
    std::vector<Line> lines;
    std::istringstream stream(text);
    std::string raw;
    uint32_t number = 0;
    while (std::getline(stream, raw))
    {
        // Counted before anything is skipped, so that the number matches the file.
        ++number;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#')
            continue;
        Line line;
        line.Number = number;
        const std::string reason = ParseLine(raw.substr(first), &line);
        if (!reason.empty())
        {
            if (error != nullptr)
                *error = std::string(name != nullptr ? name : "") + ":" + std::to_string(number) +
                         ": " + reason;
            return 0;
        }
        lines.push_back(std::move(line));
    }
    // Lines may stand in any order in the file: the times 100, 50, 100 come out as 50, 100, 100,
    // with the two at 100 still in file order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.TimeMs < b.TimeMs; });
    // Reached only when no line was refused, so a bad script leaves the earlier lines in place.
    m_lines = std::move(lines);
    return 1;
}

uint32_t SPlatformEventScript::HasAccelerometer() const
{
    // Looks through the whole script whatever the times, so the answer is known before the first
    // sample is due.
    for (const Line& line : m_lines)
        if (line.Kind == LINE_EVENT && line.Event.Kind == SPLATFORM_EVENT_ACCELEROMETER)
            return 1;
    return 0;
}
