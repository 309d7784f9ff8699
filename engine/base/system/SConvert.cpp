#include "engine/base/system/SConvert.h"

#include <iconv.h>
#include <strings.h>

#include <cstring>

namespace
{
bool IsUtf8Name(const char* charset)
{
    return strcasecmp(charset, "utf-8") == 0 || strcasecmp(charset, "utf8") == 0;
}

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
    // glibc's UTF-8 decoder takes the old four- to six-byte forms of code points past U+10FFFF,
    // and its UTF-8 encoder writes them out again: no UTF-8 for anyone who reads the result.
    // Such a code point is an invalid input sequence here; the output before it stays.
    if (IsUtf8Name(to))
    {
        const size_t written = static_cast<size_t>(outPtr - outStart);
        const size_t valid = SUtf8WellFormedLength(outStart, written);
        if (valid != written)
        {
            memset(outStart + valid, 0, written - valid);
            return -1;
        }
    }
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

size_t SUtf8WellFormedLength(const char* chars, size_t length)
{
    if (chars == nullptr)
        return 0;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(chars);
    size_t i = 0;
    while (i < length)
    {
        const size_t sequence = SUtf8SequenceLength(text + i, length - i);
        if (sequence == 0)
            break;
        i += sequence;
    }
    return i;
}

size_t SUtf8SequenceLength(const unsigned char* text, size_t left)
{
    const unsigned char lead = text[0];
    if (lead < 0x80)
        return 1;
    size_t extra = 0;
    // The range of the byte after the lead shuts out overlong forms, surrogates and code points
    // past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    if (extra >= left || text[1] < low || text[1] > high)
        return 0;
    for (size_t k = 2; k <= extra; ++k)
    {
        if ((text[k] & 0xC0u) != 0x80u)
            return 0;
    }
    return extra + 1;
}
