// Shows what the UI toolkit makes of its files, without GL:
//   cegui_probe [--scale S] <ui folder> <scheme> <layout>
//                              loads the scheme and the layout from the folder's sub-folders at
//                              System scale S (1 by default) and prints the window tree with
//                              the non-default properties, the log and the layout as written
//   cegui_probe --hash TEXT    the name hash of TEXT, unsigned and signed
//   cegui_probe --curves N     every easing curve at t = i / N as CSV (type, t, value)
//   cegui_probe --glyph FONTFILE SIZE TYPE CODEPOINT OUT.pgm
//                              the cell the font rendered for the glyph, as a PGM of its alpha
// --help says so. Exits 1 when the layout gives no window or the glyph cannot be made, 2 on bad
// arguments, naming them.
#include "tools/TCeguiProbe.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
const char* const USAGE = "usage: cegui_probe [--scale S] <ui folder> <scheme> <layout>\n"
                          "       cegui_probe --hash TEXT\n"
                          "       cegui_probe --curves STEPS\n"
                          "       cegui_probe --glyph FONTFILE SIZE TYPE CODEPOINT OUT.pgm\n";

const char* const HELP =
    "Shows what the UI toolkit makes of its files, without GL. The status is 0 when it was\n"
    "shown, 1 when the layout gives no window or the glyph cannot be made, 2 for bad arguments.\n"
    "  <ui folder> <scheme> <layout>\n"
    "                 load the scheme and the layout from the folder's sub-folders (schemes/,\n"
    "                 imagesets/, images/, fonts/, looknfeel/, sounds/, layouts/) and print the\n"
    "                 window tree with its non-default properties, the log and the layout as\n"
    "                 written\n"
    "  --scale S      load them at System scale S, a number above 0 (1 when not given)\n"
    "  --hash TEXT    the name hash of TEXT, unsigned and signed\n"
    "  --curves STEPS every easing curve at t = i / STEPS (1 to 1000000) as CSV\n"
    "  --glyph FONTFILE SIZE TYPE CODEPOINT OUT.pgm\n"
    "                 write the cell the font rendered for the glyph (SIZE 1-255, TYPE 0-3) as\n"
    "                 a PGM of its alpha\n"
    "  -h, --help     print this help and end\n";

// Says what is wrong with the arguments, then the usage: the status of bad arguments.
int Bad(const std::string& what)
{
    std::fprintf(stderr, "cegui_probe: %s\n%s", what.c_str(), USAGE);
    return 2;
}

bool ParseUint(const char* text, uint32_t* value)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || number > UINT32_MAX)
        return false;
    *value = static_cast<uint32_t>(number);
    return true;
}

bool ParseScale(const char* text, float* value)
{
    char* end = nullptr;
    errno = 0;
    const float number = std::strtof(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(number) || number <= 0.0f)
        return false;
    *value = number;
    return true;
}

// The glyph's cell: --glyph FONTFILE SIZE TYPE CODEPOINT OUT.pgm.
int Glyph(int argc, char** argv)
{
    if (argc != 7)
        return Bad("--glyph takes FONTFILE SIZE TYPE CODEPOINT OUT.pgm");
    uint32_t numbers[3] = {};
    const char* const names[3] = {"SIZE", "TYPE", "CODEPOINT"};
    for (int i = 0; i < 3; ++i)
        if (!ParseUint(argv[3 + i], &numbers[i]))
            return Bad(std::string("--glyph needs a whole number as ") + names[i] + ", not '" +
                       argv[3 + i] + "'");
    if (numbers[0] == 0 || numbers[0] > 255)
        return Bad(std::string("--glyph needs SIZE 1-255, not '") + argv[3] + "'");
    if (numbers[1] > 3)
        return Bad(std::string("--glyph needs TYPE 0-3, not '") + argv[4] + "'");
    return TCeguiProbeGlyph(argv[2], numbers[0], numbers[1], numbers[2], argv[6], std::cerr) ? 0
                                                                                             : 1;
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
    if (argc >= 2 && std::strcmp(argv[1], "--hash") == 0)
    {
        if (argc != 3)
            return Bad("--hash takes one TEXT");
        TCeguiProbeHash(argv[2], std::cout);
        return std::cout.good() ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--curves") == 0)
    {
        uint32_t steps = 0;
        if (argc != 3 || !ParseUint(argv[2], &steps) || steps == 0 || steps > 1000000)
            return Bad(std::string("--curves needs a whole number from 1 to 1000000") +
                       (argc == 3 ? std::string(", not '") + argv[2] + "'" : std::string()));
        TCeguiProbeCurves(steps, std::cout);
        return std::cout.good() ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--glyph") == 0)
        return Glyph(argc, argv);
    float scale = 1.0f;
    int first = 1;
    if (argc >= 2 && std::strcmp(argv[1], "--scale") == 0)
    {
        if (argc < 3 || !ParseScale(argv[2], &scale))
            return Bad(std::string("--scale needs a number above 0") +
                       (argc >= 3 ? std::string(", not '") + argv[2] + "'" : std::string()));
        first = 3;
    }
    for (int i = first; i < argc; ++i)
        if (argv[i][0] == '-')
            return Bad(std::string("unknown option '") + argv[i] + "'");
    if (argc - first != 3)
        return Bad("a UI folder, a scheme and a layout are needed, not " +
                   std::to_string(argc - first) + " arguments");
    const bool loaded =
        TCeguiProbeLoad(argv[first], argv[first + 1], argv[first + 2], scale, std::cout);
    return loaded && std::cout.good() ? 0 : 1;
}
