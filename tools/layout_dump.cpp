// Prints the layout that a markup text gives, as JSON: layout_dump
// [--code-page NAME] [FILE] (standard input without a file; code page "gbk"
// by default). --help says so; exits 1 when the input cannot be read, 2 on bad
// arguments, naming them.
#include "tools/TLayoutDump.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/String.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
const char* const USAGE = "usage: layout_dump [--code-page NAME] [FILE]\n";

const char* const HELP =
    "Prints the layout that a markup text gives, as JSON. The status is 0 when it was\n"
    "printed, 1 when the input cannot be read, 2 for bad arguments.\n"
    "  --code-page NAME  the code page of the markup's bytes (gbk when not given)\n"
    "  FILE              the markup (without it, standard input; a file whose name starts\n"
    "                    with '-' is given as ./-name)\n"
    "  -h, --help        print this help and end\n";

// Says what is wrong with the arguments, then the usage: the status of bad arguments.
int Bad(const std::string& what)
{
    std::fprintf(stderr, "layout_dump: %s\n%s", what.c_str(), USAGE);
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
    const char* codePage = "gbk";
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--code-page") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Bad("--code-page needs a NAME");
            codePage = argv[++i];
        }
        else if (argv[i][0] == '-')
            return Bad(std::string("unknown option '") + argv[i] + "'");
        else if (path == nullptr)
            path = argv[i];
        else
            return Bad(std::string("one FILE at most: '") + argv[i] + "' is a second");
    }
    std::string markup;
    if (path == nullptr)
        markup.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    else
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            std::fprintf(stderr, "layout_dump: cannot read %s\n", path);
            return 1;
        }
        markup.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    CEGUI::setCodePageName(CEGUI::String(codePage));
    std::cout << TLayoutDumpMarkup(markup) << "\n";
    return std::cout.good() ? 0 : 1;
}
