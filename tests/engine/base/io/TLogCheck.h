#pragma once

#include <regex>
#include <sstream>
#include <string>

// True when every line of a log text begins with a stamp
// "YYYY-MM-DD hh:mm:ss" or 19 blanks, then " -> ", and the text ends its last
// line.
inline bool EveryLineIsStamped(const std::string& text)
{
    static const std::regex stamped(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d| {19}) -> .*$)");
    if (!text.empty() && text.back() != '\n')
        return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!std::regex_match(line, stamped))
            return false;
    }
    return true;
}
