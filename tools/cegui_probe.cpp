// Shows what the UI toolkit makes of its files, without GL:
//   cegui_probe [--scale S] <ui folder> <scheme> <layout>
//                              loads the scheme and the layout from the folder's sub-folders at
//                              System scale S (1 by default) and prints the window tree with
//                              the non-default properties, the log and the layout as written
//   cegui_probe --hash TEXT    the name hash of TEXT, unsigned and signed
//   cegui_probe --curves N     every easing curve at t = i / N as CSV (type, t, value)
//   cegui_probe --glyph FONTFILE SIZE TYPE CODEPOINT OUT.pgm
//                              the cell the font rendered for the glyph, as a PGM of its alpha
// Exits 1 when the layout gives no window or the glyph cannot be made, 2 on bad arguments.
#include "tools/TCeguiProbe.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: cegui_probe [--scale S] <ui folder> <scheme> <layout>\n"
                         "       cegui_probe --hash TEXT\n"
                         "       cegui_probe --curves STEPS\n"
                         "       cegui_probe --glyph FONTFILE SIZE TYPE CODEPOINT OUT.pgm\n");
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
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hash") == 0)
    {
        TCeguiProbeHash(argv[2], std::cout);
        return std::cout.good() ? 0 : 1;
    }
    uint32_t steps = 0;
    if (argc == 3 && std::strcmp(argv[1], "--curves") == 0)
    {
        if (!ParseUint(argv[2], &steps) || steps == 0 || steps > 1000000)
            return Usage();
        TCeguiProbeCurves(steps, std::cout);
        return std::cout.good() ? 0 : 1;
    }
    if (argc == 7 && std::strcmp(argv[1], "--glyph") == 0)
    {
        uint32_t size = 0;
        uint32_t type = 0;
        uint32_t codepoint = 0;
        if (!ParseUint(argv[3], &size) || !ParseUint(argv[4], &type) ||
            !ParseUint(argv[5], &codepoint))
            return Usage();
        return TCeguiProbeGlyph(argv[2], size, type, codepoint, argv[6], std::cerr) ? 0 : 1;
    }
    float scale = 1.0f;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--scale") == 0)
    {
        if (!ParseScale(argv[2], &scale))
            return Usage();
        first = 3;
    }
    if (argc - first != 3 || argv[first][0] == '-')
        return Usage();
    const bool loaded =
        TCeguiProbeLoad(argv[first], argv[first + 1], argv[first + 2], scale, std::cout);
    return loaded && std::cout.good() ? 0 : 1;
}
