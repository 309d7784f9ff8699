#pragma once

#include <regex>
#include <sstream>
#include <string>

// True when every line of a log text begins with a stamp
// "YYYY-MM-DD hh:mm:ss" or 19 blanks, then " -> ", and the text ends its last
// line.
inline bool EveryLineIsStamped(const std::string& text)
{
    // Only the stamp goes through the expression: the standard library's matcher recurses once
    // per character, and a long line's ".*" would run out of stack.
    static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d| {19})");
    const size_t stampSize = 19;
    const std::string arrow = " -> ";
    if (!text.empty() && text.back() != '\n')
        return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.size() < stampSize + arrow.size() ||
            !std::regex_match(line.substr(0, stampSize), stamp) ||
            line.compare(stampSize, arrow.size(), arrow) != 0)
            return false;
    }
    return true;
}
