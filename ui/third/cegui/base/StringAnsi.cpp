// The ANSI code-page conversions of String.
#include "ui/third/cegui/base/String.h"

#include "engine/base/system/SConvert.h"
#include "ui/third/cegui/base/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace CEGUI
{
namespace
{
// The converters take 32-bit sizes; longer texts are refused.
constexpr size_t ANSI_TEXT_LIMIT = UINT32_MAX / 8;

// Makes `buffer` at least `needed` bytes: twice `wanted` when that is larger
// (an empty text needs its one terminator byte all the same). Never shrinks.
void ensureSize(std::vector<char>& buffer, size_t needed, size_t wanted)
{
    if (buffer.size() < needed)
        buffer.resize(std::max(needed, 2 * wanted));
}

uint32_t outSize(const std::vector<char>& buffer)
{
    return static_cast<uint32_t>(std::min<size_t>(buffer.size(), UINT32_MAX));
}
} // namespace

const char* String::ansiToUtf8(const char* text)
{
    static std::vector<char> buffer;
    if (text == nullptr)
        return "";
    const size_t length = std::strlen(text);
    if (length > ANSI_TEXT_LIMIT)
        return "";
    const size_t k = (3 * length + 3) & ~static_cast<size_t>(3);
    ensureSize(buffer, k + 1, k);
    const int32_t written = SConvertToUtf8(text, static_cast<uint32_t>(length), buffer.data(),
                                           outSize(buffer), getCodePageName().c_str());
    return written < 0 ? "" : buffer.data();
}

const char* String::utf8ToAnsi(const String& str)
{
    static std::vector<char> buffer;
    const char* utf8Text = str.c_str();
    const size_t length = str.utf8_stream_len();
    if (length > ANSI_TEXT_LIMIT)
        return "";
    const size_t k = (length + 3) & ~static_cast<size_t>(3);
    ensureSize(buffer, k + 1, k);
    const char* codePage = getCodePageName().c_str();
    int32_t written = SConvertFromUtf8(utf8Text, static_cast<uint32_t>(length), buffer.data(),
                                       outSize(buffer), codePage);
    // A code page such as GB18030 takes up to four bytes for a two-byte UTF-8
    // sequence: retry once with room for the worst case before giving up.
    const size_t worst = 4 * length + 1;
    if (written < 0 && buffer.size() < worst)
    {
        buffer.resize(worst);
        written = SConvertFromUtf8(utf8Text, static_cast<uint32_t>(length), buffer.data(),
                                   outSize(buffer), codePage);
    }
    return written < 0 ? "" : buffer.data();
}
} // namespace CEGUI
