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
// Exits 1 when a file cannot be read, the start-up fails or the window is missing, 2 on bad
// arguments.
#include "tools/TUiProbe.h"
#include "ui/gameui/config/SUIConfigMgr.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: ui_probe config <file>\n"
                         "       ui_probe scale <width> <height> <file>\n"
                         "       ui_probe load <group> <name>\n"
                         "       ui_probe start <folder> [<width> <height>]\n"
                         "       ui_probe tree <folder>\n"
                         "       ui_probe write <window>\n");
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
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    SUIConfigMgr config;
    if (std::strcmp(argv[1], "config") == 0 && argc == 3)
    {
        if (!LoadConfig(config, argv[2]))
            return 1;
        TUiProbePrintConfig(config, std::cout);
        return std::cout.good() ? 0 : 1;
    }
    if (std::strcmp(argv[1], "scale") == 0 && argc == 5)
    {
        int32_t width = 0;
        int32_t height = 0;
        if (!ParseInt(argv[2], &width) || !ParseInt(argv[3], &height))
            return Usage();
        if (!LoadConfig(config, argv[4]))
            return 1;
        std::printf("%g\n", static_cast<double>(config.GetResolutionValue(width, height)));
        return 0;
    }
    if (std::strcmp(argv[1], "load") == 0 && argc == 4)
    {
        if (!LoadConfig(config, "./ui/configs/uiconfigs.cfg"))
            return 1;
        if (TUiProbePrintLoad(config, argv[2], argv[3], std::cout))
            return 0;
        std::fprintf(stderr, "ui_probe: %s of group %s cannot be loaded\n", argv[3], argv[2]);
        return 1;
    }
    if (std::strcmp(argv[1], "start") == 0 && (argc == 3 || argc == 5))
    {
        int32_t width = 800;
        int32_t height = 480;
        if (argc == 5 && (!ParseInt(argv[3], &width) || !ParseInt(argv[4], &height)))
            return Usage();
        return TUiProbeStart(argv[2], width, height, std::cout) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "tree") == 0 && argc == 3)
        return TUiProbeTree(argv[2], 800, 480, std::cout) ? 0 : 1;
    if (std::strcmp(argv[1], "write") == 0 && argc == 3)
        return TUiProbeWrite(".", argv[2], 800, 480, std::cout, std::cerr) ? 0 : 1;
    return Usage();
}
