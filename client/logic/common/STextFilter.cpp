#include "client/logic/common/STextFilter.h"

#include <cstring>

#include "client/logic/config/SLogicCfgStrPool.h"
#include "engine/base/codec/SRegexp.h"
#include "engine/base/pak/STabRFile.h"
#include "engine/base/system/SConvert.h"

namespace
{
const char FILTER_PATH[] = "./settings/chat/textfilter.txt";
// The file rows before the entries: column names, update flags.
constexpr int32_t FILTER_HEAD_ROWS = 2;
// A word or pattern is read into a buffer of this size.
constexpr int32_t ENTRY_BUFFER = 256;

// The bytes of the character at `text` within `left` (at least 1) bytes. Texts
// are UTF-8: a well-formed sequence is one character, its lead byte giving its
// length; any other byte is a character by itself. (Stepping by byte pairs, as
// for a double-byte encoding, would decide by the bytes before a word whether
// it is found at all.)
size_t TextFilterCharLength(const unsigned char* text, size_t left)
{
    const size_t sequence = SUtf8SequenceLength(text, left);
    return sequence != 0 ? sequence : 1;
}

// The offset of the first place, on a character boundary, where the word's
// bytes stand in the text; -1 when there is none.
int64_t FindWord(const char* text, size_t length, const char* word, size_t wordLength)
{
    if (!text || !word || length == 0 || length < wordLength)
        return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t position = 0;
    while (length - position >= wordLength)
    {
        if (std::memcmp(bytes + position, word, wordLength) == 0)
            return static_cast<int64_t>(position);
        position += TextFilterCharLength(bytes + position, length - position);
    }
    return -1;
}

bool IsAsciiLetterOrDigit(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

// Bytes no name may hold, wherever they stand.
const char NAME_FORBIDDEN_BYTES[] = ",;'\"\\()[]<>=-`|";
} // namespace

STextFilter::STextFilter() = default;

STextFilter::~STextFilter() = default;

uint32_t STextFilter::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t STextFilter::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t STextFilter::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

void STextFilter::ReadFile()
{
}

uint32_t STextFilter::GetMemSize()
{
    return 0;
}

int32_t STextFilter::Load(ILogicCfg*)
{
    STabRFile table;
    if (!table.Load(FILTER_PATH))
        return 0;
    const int32_t height = table.GetHeight();
    char text[ENTRY_BUFFER];
    for (int32_t row = FILTER_HEAD_ROWS + 1; row <= height; ++row)
    {
        int32_t flag = 0;
        int32_t listNumber = 0;
        table.GetInt(row, 1, 0, &flag);
        table.GetStr(row, 2, "", text, sizeof(text));
        table.GetInt(row, 3, 0, &listNumber);
        if (listNumber < 0 || listNumber >= LIST_COUNT)
            continue;
        List& list = m_lists[listNumber];
        if (flag >= 1)
        {
            std::unique_ptr<ITinyRegexp> pattern(SRegexp::Create(text));
            if (pattern)
                list.patterns.push_back(std::move(pattern));
            continue;
        }
        const char* word = SLogicCfgStrPool::Copy(text);
        if (!word)
            continue;
        list.buckets[static_cast<unsigned char>(word[0])].push_back(word);
        ++list.wordCount;
    }
    return 1;
}

int32_t STextFilter::GetWordCount(int32_t list) const
{
    return list >= 0 && list < LIST_COUNT ? m_lists[list].wordCount : 0;
}

int32_t STextFilter::GetPatternCount(int32_t list) const
{
    return list >= 0 && list < LIST_COUNT ? static_cast<int32_t>(m_lists[list].patterns.size()) : 0;
}

int32_t STextFilter::MatchesPattern(const List& list, const char* text) const
{
    for (const std::unique_ptr<ITinyRegexp>& pattern : list.patterns)
    {
        if (pattern->Match(text))
            return 1;
    }
    return 0;
}

int32_t STextFilter::ContainsWord(const List& list, const char* text, size_t length) const
{
    // Each byte value's bucket is searched once, however often the byte occurs.
    bool seen[256] = {};
    for (size_t i = 0; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (seen[byte])
            continue;
        seen[byte] = true;
        for (const char* word : list.buckets[byte])
        {
            if (FindWord(text, length, word, std::strlen(word)) >= 0)
                return 1;
        }
    }
    return 0;
}

int32_t STextFilter::IsTextPass(const char* text, int32_t list) const
{
    if (!text || text[0] == '\0')
        return 1;
    if (list < 0 || list >= LIST_COUNT)
        return 0;

    // Blanks are dropped, so spacing the letters of a word does not hide it.
    char copy[PASS_TEXT_LIMIT + 1];
    size_t used = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t total = std::strlen(text);
    size_t position = 0;
    while (position < total)
    {
        const size_t length = TextFilterCharLength(bytes + position, total - position);
        if (bytes[position] == ' ')
        {
            ++position;
            continue;
        }
        // A character is copied whole or ends the copy.
        if (used + length > static_cast<size_t>(PASS_TEXT_LIMIT))
            break;
        std::memcpy(copy + used, bytes + position, length);
        used += length;
        position += length;
    }
    copy[used] = '\0';

    // The cheaper check first: the one with fewer entries in this list.
    const List& entries = m_lists[list];
    if (entries.wordCount > static_cast<int32_t>(entries.patterns.size()))
        return MatchesPattern(entries, copy) || ContainsWord(entries, copy, used) ? 0 : 1;
    return ContainsWord(entries, copy, used) || MatchesPattern(entries, copy) ? 0 : 1;
}

int32_t STextFilter::IsRoleNamePass(const char* name) const
{
    if (!name || name[0] == '\0')
        return 0;
    // Characters of other scripts are taken whole, any other high byte alone;
    // every one-byte character must be a letter or a digit. Stepping by byte
    // pairs would let the byte after a stray high byte ("_" in "\xE4_") pass
    // unchecked.
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    const size_t total = std::strlen(name);
    size_t position = 0;
    while (position < total)
    {
        const unsigned char byte = bytes[position];
        if (byte < 0x80 && !IsAsciiLetterOrDigit(byte))
            return 0;
        position += TextFilterCharLength(bytes + position, total - position);
    }
    if (std::strpbrk(name, NAME_FORBIDDEN_BYTES))
        return 0;
    return IsTextPass(name, 1) && IsTextPass(name, 0) ? 1 : 0;
}

int32_t STextFilter::FilterText(char* text, int32_t fill) const
{
    if (!text)
        return 0;
    const char fillByte = static_cast<char>(fill & 0xFF);
    const List& masked = m_lists[0];
    const List& reported = m_lists[2];
    int32_t result = 0;
    bool seen[256] = {};
    // The walk reads the text as the masking changes it; masking never moves
    // or adds bytes, only a fill of 0 can end the text early.
    for (size_t i = 0; text[i] != '\0'; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (seen[byte])
            continue;
        seen[byte] = true;
        for (size_t w = 0; !result && w < reported.buckets[byte].size(); ++w)
        {
            const char* word = reported.buckets[byte][w];
            if (FindWord(text, std::strlen(text), word, std::strlen(word)) >= 0)
                result = 1;
        }
        for (const char* word : masked.buckets[byte])
        {
            const size_t wordLength = std::strlen(word);
            size_t start = 0;
            for (int32_t masks = 0; masks < MAX_MASKS_PER_WORD; ++masks)
            {
                const size_t length = std::strlen(text);
                if (start > length)
                    break;
                int64_t found = FindWord(text + start, length - start, word, wordLength);
                if (found < 0)
                    break;
                char* place = text + start + found;
                std::memset(place, fillByte, wordLength);
                start += static_cast<size_t>(found) + wordLength;
            }
        }
    }
    return result;
}

ILogicCfg* STextFilterCreator::Create()
{
    return new STextFilter();
}

STextFilterCreator* STextFilterCreator::GetInstance()
{
    static STextFilterCreator creator;
    return &creator;
}

int32_t SFilterText(char* text, int32_t fill)
{
    const STextFilter* filter = SGetTextFilter();
    return filter ? filter->FilterText(text, fill) : 0;
}

int32_t SIsTextPass(const char* text, int32_t list)
{
    const STextFilter* filter = SGetTextFilter();
    return filter ? filter->IsTextPass(text, list) : 0;
}

int32_t SIsRoleNamePass(const char* name)
{
    const STextFilter* filter = SGetTextFilter();
    return filter ? filter->IsRoleNamePass(name) : 0;
}
