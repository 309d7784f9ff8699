// Prints what the tag scanner makes of one tag text: its type, the six
// numbers as unsigned and the content. tag_dump [--filter TYPE FORMAT]...
// [TEXT]; without TEXT the tag is read from standard input (one final line
// feed dropped). Each --filter stores a payload format for a tag type first,
// as a script would. --help says so; exits 2 on bad arguments, naming them.
#include "tools/TTagDump.h"
#include "ui/gameui/layout/SUILableParser.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace
{
const char* const USAGE = "usage: tag_dump [--filter TYPE FORMAT]... [TEXT]\n";

const char* const HELP =
    "Prints what the tag scanner makes of one tag text: its type, the six numbers as unsigned\n"
    "and the content. The status is 0 when it was printed, 2 for bad arguments.\n"
    "  --filter TYPE FORMAT  store FORMAT as the payload format of tag type TYPE (a whole\n"
    "                        number) first, as a script would; may be given again\n"
    "  TEXT                  the tag text (without it, standard input, one final line feed\n"
    "                        dropped; a text that starts with '-' comes that way)\n"
    "  -h, --help            print this help and end\n";

// Says what is wrong with the arguments, then the usage: the status of bad arguments.
int Bad(const std::string& what)
{
    std::fprintf(stderr, "tag_dump: %s\n%s", what.c_str(), USAGE);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
        {
            std::printf("%s%s", USAGE, HELP);
            return 0;
        }
    const char* text = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--filter") == 0)
        {
            if (i + 2 >= argc)
                return Bad("--filter needs TYPE and FORMAT");
            char* end = nullptr;
            errno = 0;
            const long type = std::strtol(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0' || errno != 0 || type < INT_MIN ||
                type > INT_MAX)
                return Bad(std::string("--filter needs a whole number as TYPE, not '") +
                           argv[i + 1] + "'");
            SUILableParser::Instance().SetFilter(static_cast<int>(type), argv[i + 2]);
            i += 2;
        }
        else if (argv[i][0] == '-')
            return Bad(std::string("unknown option '") + argv[i] + "'");
        else if (text == nullptr)
            text = argv[i];
        else
            return Bad(std::string("one TEXT at most: '") + argv[i] + "' is a second");
    }
    std::string tag;
    if (text != nullptr)
        tag = text;
    else
    {
        tag.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (!tag.empty() && tag.back() == '\n')
            tag.pop_back();
    }
    std::cout << TTagDumpText(tag);
    return std::cout.good() ? 0 : 1;
}
