// Prints what the tag scanner makes of one tag text: its type, the six
// numbers as unsigned and the content. tag_dump [--filter TYPE FORMAT]...
// [TEXT]; without TEXT the tag is read from standard input (one final line
// feed dropped). Each --filter stores a payload format for a tag type first,
// as a script would. Exits 2 on bad arguments.
#include "tools/TTagDump.h"
#include "ui/gameui/layout/SUILableParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: tag_dump [--filter TYPE FORMAT]... [TEXT]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    const char* text = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--filter") == 0 && i + 2 < argc)
        {
            char* end = nullptr;
            const long type = std::strtol(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0')
                return Usage();
            SUILableParser::Instance().SetFilter(static_cast<int>(type), argv[i + 2]);
            i += 2;
        }
        else if (text == nullptr)
            text = argv[i];
        else
            return Usage();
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
