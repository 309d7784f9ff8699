#include "engine/base/codec/SRegexp.h"

#include <cstring>

#include <pcre.h>

namespace
{
// PCRE uses the first two thirds of the vector for start/end pairs: 341
// pairs, the whole match and 340 groups.
constexpr int OFFSET_COUNT = 1024;
constexpr int PATTERN_OPTIONS = PCRE_CASELESS | PCRE_DOTALL;
static_assert(PATTERN_OPTIONS == 5, "caseless and dot-all");
} // namespace

SRegexp* SRegexp::Create(const char* pattern)
{
    SRegexp* regexp = new SRegexp();
    regexp->Compile(pattern);
    return regexp;
}

SRegexp::SRegexp() : m_pattern(nullptr)
{
}

SRegexp::~SRegexp()
{
    if (m_pattern)
        pcre_free(m_pattern);
}

int32_t SRegexp::Compile(const char* pattern)
{
    if (m_pattern)
    {
        pcre_free(m_pattern);
        m_pattern = nullptr;
    }
    if (!pattern)
        return 0;
    const char* error = nullptr;
    int errorOffset = 0;
    m_pattern = pcre_compile(pattern, PATTERN_OPTIONS, &error, &errorOffset, nullptr);
    return m_pattern ? 1 : 0;
}

int SRegexp::Execute(const char* text, int length, int start, int* offsets) const
{
    // Texts come from players (chat): bound the work and the stack depth of
    // one match so that no pattern can stall the frame or overflow the stack.
    pcre_extra limits;
    std::memset(&limits, 0, sizeof(limits));
    limits.flags = PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    limits.match_limit = MATCH_LIMIT;
    limits.match_limit_recursion = MATCH_LIMIT_RECURSION;
    int result = pcre_exec(m_pattern, &limits, text, length, start, 0, offsets, OFFSET_COUNT);
    // Negative: no match or an error, a bound hit included. Zero: more pairs
    // than the vector holds.
    return result > 0 ? result : 0;
}

int32_t SRegexp::Match(const char* text) const
{
    if (!m_pattern || !text)
        return 0;
    size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX))
        return 0;
    int offsets[OFFSET_COUNT];
    return Execute(text, int(length), 0, offsets) > 0 ? 1 : 0;
}

int32_t SRegexp::Extract(const char* text, std::vector<std::string>& out) const
{
    if (!m_pattern || !text)
        return 0;
    size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX))
        return 0;
    int offsets[OFFSET_COUNT];
    int pairs = Execute(text, int(length), 0, offsets);
    if (pairs == 0)
        return 0;
    for (int i = 0; i < pairs; ++i)
    {
        int begin = offsets[2 * i];
        int end = offsets[2 * i + 1];
        if (begin >= 0 && end > begin)
            out.emplace_back(text + begin, size_t(end - begin));
    }
    return 1;
}

int32_t SRegexp::MatchAll(const std::string& text, std::vector<std::string>& out) const
{
    if (!m_pattern || text.size() > size_t(INT32_MAX))
        return 0;
    const int length = int(text.size());
    int offsets[OFFSET_COUNT];
    int start = 0;
    for (;;)
    {
        int pairs = Execute(text.data(), length, start, offsets);
        if (pairs == 0)
            return 0;
        if (pairs == 1)
            return 1;
        for (int i = 1; i < pairs; ++i)
        {
            int begin = offsets[2 * i];
            int end = offsets[2 * i + 1];
            if (begin >= 0 && end >= begin)
                out.emplace_back(text, size_t(begin), size_t(end - begin));
            else
                out.emplace_back();
        }
        // The last pair set is group n, which always took part.
        int next = offsets[2 * (pairs - 1) + 1];
        // An empty match where the previous search began would be found
        // again and again: move on by one byte.
        if (next <= start)
            next = start + 1;
        if (next > length)
            return 0;
        start = next;
    }
}
