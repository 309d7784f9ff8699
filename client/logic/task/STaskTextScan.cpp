/*
 * Reads a list of integers from text with a given separator between each pair and returns how many
 * were stored. Values behind the first failure are left alone, so callers preset their defaults.
 */
#include "client/logic/task/STaskTextScan.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

int32_t STaskScanInts(const char* text, const char* separators, int32_t* values, int32_t count)
{
    if (!text || !values)
        return 0;
    const size_t separatorCount = separators ? std::strlen(separators) : 0;
    const char* at = text;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            // The separator before this number; a blank in it matches any run of blanks.
            const size_t s = static_cast<size_t>(i - 1);
            // Each separator serves one gap.
            if (s >= separatorCount)
                return i;
            if (std::isspace(static_cast<unsigned char>(separators[s])))
            {
                while (std::isspace(static_cast<unsigned char>(*at)))
                    ++at;
            }
            else if (*at != separators[s])
            {
                return i;
            }
            else
            {
                ++at;
            }
        }
        // Blanks are skipped before a number but not before a separator: "1, 2" gives both
        // numbers, "1 ,2" only the first.
        while (std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
        // number.
        errno = 0;
        const long long parsed = std::strtoll(at, &end, 10);
        // A number such as 3000000000 fits 64 bits but not the result, and ends the scan instead
        // of being cut.
        if (end == at || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
            return i;
        values[i] = static_cast<int32_t>(parsed);
        at = end;
    }
    return count;
}
