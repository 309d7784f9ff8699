#include "engine/base/system/SConvert.h"

#include <iconv.h>

#include <cstring>

namespace
{
// Converts with iconv into `out`, keeping `terminator` bytes of the size free
// for the zero that follows the output. Every input byte must be consumed.
int32_t Convert(const char* from, const char* to, const void* in, size_t inBytes, void* out,
                uint32_t outSize, uint32_t terminator)
{
    if (from == nullptr || to == nullptr || out == nullptr || (in == nullptr && inBytes != 0))
        return -1;
    if (outSize < terminator)
        return -1;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    char* inPtr = const_cast<char*>(static_cast<const char*>(in));
    size_t inLeft = inBytes;
    char* outStart = static_cast<char*>(out);
    char* outPtr = outStart;
    size_t outLeft = outSize - terminator;
    bool ok = iconv(cd, inPtr == nullptr ? nullptr : &inPtr, &inLeft, &outPtr, &outLeft) !=
              static_cast<size_t>(-1);
    // A stateful target character set may still have a shift sequence to emit.
    if (ok)
        ok = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok || inLeft != 0)
        return -1;
    memset(outPtr, 0, terminator);
    return static_cast<int32_t>(outPtr - outStart);
}
} // namespace

int32_t SConvertToUtf8(const char* text, uint32_t length, char* out, uint32_t outSize,
                       const char* charset)
{
    return Convert(charset, "utf-8", text, length, out, outSize, 1);
}

int32_t SConvertFromUtf8(const char* text, uint32_t length, char* out, uint32_t outSize,
                         const char* charset)
{
    return Convert("utf-8", charset, text, length, out, outSize, 1);
}

int32_t SConvertToUtf16(const char* text, uint32_t length, uint16_t* out, uint32_t outSize,
                        const char* charset)
{
    return Convert(charset, "utf-16le", text, length, out, outSize, 2);
}

int32_t SConvertFromUtf16(const uint16_t* text, uint32_t units, char* out, uint32_t outSize,
                          const char* charset)
{
    return Convert("utf-16le", charset, text, static_cast<size_t>(units) * 2, out, outSize, 1);
}

uint32_t SWideStrLen(const uint16_t* text)
{
    if (text == nullptr)
        return 0;
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}
