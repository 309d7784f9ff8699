// Prints the layout that a markup text gives, as JSON: layout_dump
// [--code-page NAME] [FILE] (standard input without a file; code page "gbk"
// by default). Exits 1 when the input cannot be read.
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

int main(int argc, char** argv)
{
    const char* codePage = "gbk";
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--code-page") == 0 && i + 1 < argc)
            codePage = argv[++i];
        else if (path == nullptr)
            path = argv[i];
        else
        {
            std::fprintf(stderr, "usage: layout_dump [--code-page NAME] [FILE]\n");
            return 1;
        }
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
