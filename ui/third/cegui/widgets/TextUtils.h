#pragma once

#include "ui/third/cegui/base/String.h"

#include <cstddef>

namespace CEGUI
{
/// Word boundaries of edit-box texts. Words are runs of ASCII letters and digits; blank, tab,
/// carriage return and line feed separate them; any other code point is punctuation, which
/// forms runs of its own.
class TextUtils
{
public:
    /// The start of the word that ends at or before `idx` (trailing whitespace before `idx`
    /// skipped); 0 when at most one code point is left before it.
    static size_t getWordStartIdx(const String& text, size_t idx);
    /// The start of the word after the one at `idx` (the whitespace after it skipped); the
    /// length when nothing follows.
    static size_t getNextWordStartIdx(const String& text, size_t idx);

    static bool isAlphanumeric(utf32 codePoint);
    static bool isWhitespace(utf32 codePoint);
};
} // namespace CEGUI
