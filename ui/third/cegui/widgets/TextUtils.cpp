/*
 * Finds word boundaries by scanning one code point at a time, backwards for the start of the
 * previous word and forwards for the next. Both scans rest on the two classifiers, and a code
 * point neither accepts counts as punctuation.
 */
#include "ui/third/cegui/widgets/TextUtils.h"

namespace CEGUI
{
bool TextUtils::isAlphanumeric(utf32 codePoint)
{
    return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z') ||
           (codePoint >= '0' && codePoint <= '9');
}

bool TextUtils::isWhitespace(utf32 codePoint)
{
    return codePoint == ' ' || codePoint == '\t' || codePoint == '\r' || codePoint == '\n';
}

size_t TextUtils::getWordStartIdx(const String& text, size_t idx)
{
    size_t end = idx < text.length() ? idx : text.length();
    while (end > 0 && isWhitespace(text[end - 1]))
        --end;
    if (end <= 1)
        return 0;
    // In "ab, cd" with idx 4 the blank is skipped, the comma sets the kind to punctuation, and the
    // scan stops at "b", giving 2.
    const bool word = isAlphanumeric(text[end - 1]);
    // Back over the run the last code point belongs to: a word, or punctuation.
    while (end > 0)
    {
        const utf32 before = text[end - 1];
        const bool sameRun =
            word ? isAlphanumeric(before) : !(isAlphanumeric(before) || isWhitespace(before));
        if (!sameRun)
            break;
        --end;
    }
    return end;
}

size_t TextUtils::getNextWordStartIdx(const String& text, size_t idx)
{
    const size_t length = text.length();
    if (idx >= length)
        return length;
    size_t pos = idx;
    // On whitespace neither run loop advances and only the last loop moves. In "ab, cd", 0 leads
    // to 2 and 2 leads to 4.
    if (isAlphanumeric(text[pos]))
    {
        while (pos < length && isAlphanumeric(text[pos]))
            ++pos;
    }
    else
    {
        while (pos < length && !isAlphanumeric(text[pos]) && !isWhitespace(text[pos]))
            ++pos;
    }
    while (pos < length && isWhitespace(text[pos]))
        ++pos;
    return pos;
}
} // namespace CEGUI
