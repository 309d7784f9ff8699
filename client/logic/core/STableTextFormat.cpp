/*
 * Expands a table's format text in one pass, each argument carrying its own type so a wrong letter
 * cannot misread it; FormatTo copies that result into a caller's buffer.
 */
#include "client/logic/core/STableTextFormat.h"

#include <cstring>

std::string STableTextFormat::Format(const char* format, const STableTextArg* args, size_t argCount,
                                     size_t bufferSize)
{
    std::string out;
    if (!format || bufferSize == 0)
        return out;
    const size_t limit = bufferSize - 1;
    size_t next = 0;
    for (const char* p = format; *p && out.size() < limit; ++p)
    {
        if (*p != '%')
        {
            out.push_back(*p);
            continue;
        }
        // After a final '%' this reads the terminating zero, so that '%' is kept as written.
        const char kind = p[1];
        if (kind == '%')
        {
            out.push_back('%');
            ++p;
        }
        else if (kind == 's' || kind == 'd' || kind == 'i' || kind == 'u')
        {
            ++p;
            if (next < argCount)
            {
                const STableTextArg& arg = args[next];
                out += arg.isText ? arg.text : std::to_string(arg.number);
            }
            ++next;
        }
        else
        {
            // An unknown sequence stays as written; its letter follows as plain text.
            out.push_back('%');
        }
    }
    // One argument can overshoot the limit the loop checks: bufferSize 4, "ab%s" and "xyz" give
    // "abxyz", cut to "abx".
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

size_t STableTextFormat::FormatTo(char* out, size_t size, const char* format,
                                  const STableTextArg* args, size_t argCount)
{
    if (!out || size == 0)
        return 0;
    const std::string text = Format(format, args, argCount, size);
    // Format got the same size, so the text has at most size - 1 bytes and the zero fits.
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return text.size();
}
