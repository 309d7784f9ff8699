// Shows what the UI reads from its configuration and resource files:
//   ui_probe config <file>        the sorted resolutions, each group's keys, the alternative fonts
//   ui_probe scale <w> <h> <file> the UI scale of a screen size
//   ui_probe load <group> <name>  the size and first bytes the resource provider gives, with the
//                                 group folders of ./ui/configs/uiconfigs.cfg
//   ui_probe start <folder> [<w> <h>]
//                                 the whole UI start-up on the folder's UI files (800 x 480 by
//                                 default, no GL): the window tree and the UI log
//   ui_probe tree <folder>        the window tree of the UI started on the folder's UI files, as
//                                 the UI editor lists it ("auto" for the parts a look made)
//   ui_probe write <window>       the window of the UI started on ./ui as layout XML, as the UI
//                                 editor writes it
// --help says so. Exits 1 when a file cannot be read, the start-up fails or the window is
// missing, 2 on bad arguments, naming them.
#include "tools/TUiProbe.h"
#include "ui/gameui/config/SUIConfigMgr.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
const char* const USAGE = "usage: ui_probe config <file>\n"
                          "       ui_probe scale <width> <height> <file>\n"
                          "       ui_probe load <group> <name>\n"
                          "       ui_probe start <folder> [<width> <height>]\n"
                          "       ui_probe tree <folder>\n"
                          "       ui_probe write <window>\n";

const char* const HELP =
    "Shows what the UI reads from its configuration and resource files. The status is 0 when\n"
    "it was shown, 1 when a file cannot be read, the start-up fails or the window is missing, 2\n"
    "for bad arguments.\n"
    "  config <file>        the sorted resolutions, each group's keys, the alternative fonts\n"
    "  scale <w> <h> <file> the UI scale of a screen size\n"
    "  load <group> <name>  the size and first bytes the resource provider gives, with the\n"
    "                       group folders of ./ui/configs/uiconfigs.cfg\n"
    "  start <folder> [<w> <h>]\n"
    "                       the whole UI start-up on the folder's UI files (800 x 480 when not\n"
    "                       given, no GL): the window tree and the UI log\n"
    "  tree <folder>        the window tree of the UI started on the folder's UI files, as the\n"
    "                       UI editor lists it (\"auto\" for the parts a look made)\n"
    "  write <window>       the window of the UI started on ./ui as layout XML, as the UI\n"
    "                       editor writes it\n"
    "  -h, --help           print this help and end\n";

// Says what is wrong with the arguments, then the usage: the status of bad arguments.
int Bad(const std::string& what)
{
    std::fprintf(stderr, "ui_probe: %s\n%s", what.c_str(), USAGE);
    return 2;
}

bool ParseInt(const char* text, int32_t* value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

bool LoadConfig(SUIConfigMgr& config, const char* path)
{
    if (config.Load(path, &std::cerr))
        return true;
    std::fprintf(stderr, "ui_probe: cannot read %s\n", path);
    return false;
}

// A command: its name, the numbers of arguments after it that it takes (bit N for N) and what it
// takes, as its usage line says.
struct SCommand
{
    const char* Name;
    unsigned Counts;
    const char* Takes;
};

const SCommand COMMANDS[] = {
    {"config", 1u << 1, "config takes one <file>"},
    {"scale", 1u << 3, "scale takes <width> <height> <file>"},
    {"load", 1u << 2, "load takes <group> <name>"},
    {"start", (1u << 1) | (1u << 3), "start takes <folder> [<width> <height>]"},
    {"tree", 1u << 1, "tree takes one <folder>"},
    {"write", 1u << 1, "write takes one <window>"},
};

// The command named `name`, or null.
const SCommand* FindCommand(const char* name)
{
    for (const SCommand& command : COMMANDS)
        if (std::strcmp(name, command.Name) == 0)
            return &command;
    return nullptr;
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
    if (argc < 2)
        return Bad("a command is needed");
    const SCommand* command = FindCommand(argv[1]);
    if (command == nullptr)
        return Bad(std::string(argv[1][0] == '-' ? "unknown option '" : "unknown command '") +
                   argv[1] + "'");
    const int count = argc - 2;
    if (count > 8 || (command->Counts & (1u << count)) == 0)
        return Bad(command->Takes);
    SUIConfigMgr config;
    if (std::strcmp(argv[1], "config") == 0)
    {
        if (!LoadConfig(config, argv[2]))
            return 1;
        TUiProbePrintConfig(config, std::cout);
        return std::cout.good() ? 0 : 1;
    }
    if (std::strcmp(argv[1], "scale") == 0)
    {
        int32_t width = 0;
        int32_t height = 0;
        if (!ParseInt(argv[2], &width) || !ParseInt(argv[3], &height))
            return Bad(std::string("scale needs whole numbers as <width> and <height>, not '") +
                       argv[2] + "' '" + argv[3] + "'");
        if (!LoadConfig(config, argv[4]))
            return 1;
        std::printf("%g\n", static_cast<double>(config.GetResolutionValue(width, height)));
        return 0;
    }
    if (std::strcmp(argv[1], "load") == 0)
    {
        if (!LoadConfig(config, "./ui/configs/uiconfigs.cfg"))
            return 1;
        if (TUiProbePrintLoad(config, argv[2], argv[3], std::cout))
            return 0;
        std::fprintf(stderr, "ui_probe: %s of group %s cannot be loaded\n", argv[3], argv[2]);
        return 1;
    }
    if (std::strcmp(argv[1], "start") == 0)
    {
        int32_t width = 800;
        int32_t height = 480;
        if (argc == 5 && (!ParseInt(argv[3], &width) || !ParseInt(argv[4], &height)))
            return Bad(std::string("start needs whole numbers as <width> and <height>, not '") +
                       argv[3] + "' '" + argv[4] + "'");
        return TUiProbeStart(argv[2], width, height, std::cout) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "tree") == 0)
        return TUiProbeTree(argv[2], 800, 480, std::cout) ? 0 : 1;
    return TUiProbeWrite(".", argv[2], 800, 480, std::cout, std::cerr) ? 0 : 1;
}
