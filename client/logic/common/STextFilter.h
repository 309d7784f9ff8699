#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"

class ITinyRegexp;

/// The forbidden words and patterns ("TextFilter"), read from
/// "./settings/chat/textfilter.txt" in three lists: list 0 is masked in chat
/// and refused in names, list 1 is refused in names (and is the default list
/// of the pass check), list 2 is only reported. Words are bucketed by their
/// first byte and compared byte-exact, starting only at character boundaries
/// of UTF-8: a well-formed sequence is one character, any other byte one by
/// itself. The words live in the configuration tables' string pool, the
/// patterns belong to the table.
/// Loaded on the loading thread and never changed afterwards, so the checks
/// may run without locks; the count changes atomically.
class STextFilter : public ILogicCfg
{
public:
    /// The lists 0 to 2.
    static constexpr int32_t LIST_COUNT = 3;
    /// The most places one word is masked in one filter call.
    static constexpr int32_t MAX_MASKS_PER_WORD = 10;
    /// The most bytes of a text the pass check looks at (blanks removed).
    static constexpr int32_t PASS_TEXT_LIMIT = 1022;

    /// An empty table with the count 1.
    STextFilter();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Reads the file (the previous table is not used): rows from the third on give a pattern
    /// flag, the word or pattern and the list; rows of other lists are skipped. 1 when the file
    /// was read, even without rows; 0 when it was not.
    int32_t Load(ILogicCfg* previous) override;
    /// Does nothing: Load reads the file.
    void ReadFile() override;
    /// Always 0.
    uint32_t GetMemSize() override;

    /// Masks every list-0 word in the writable text with the fill's low byte (the first ten
    /// places of each word) and returns 1 when the text holds a list-2 word, else 0. Patterns are
    /// not used and blanks stay. Never give it the shared bytes of a script string.
    int32_t FilterText(char* text, int32_t fill) const;
    /// 1 when the text, without its blanks, holds no word and matches no pattern of the list;
    /// 1 for a null or empty text, 0 for a list outside 0 to 2.
    int32_t IsTextPass(const char* text, int32_t list) const;
    /// 1 when the name's one-byte characters are all ASCII letters and digits (other characters
    /// and stray high bytes are taken), it holds none of the bytes , ; ' " \ ( ) [ ] < > = - ` |
    /// and it passes lists 1 and 0; else 0 (also when empty).
    int32_t IsRoleNamePass(const char* name) const;

    /// The number of words of the list, 0 outside 0 to 2.
    int32_t GetWordCount(int32_t list) const;
    /// The number of patterns of the list, 0 outside 0 to 2.
    int32_t GetPatternCount(int32_t list) const;

protected:
    ~STextFilter() override;

private:
    struct List
    {
        std::vector<std::unique_ptr<ITinyRegexp>> patterns;
        /// By first byte; the words live in the configuration string pool.
        std::vector<const char*> buckets[256];
        int32_t wordCount = 0;
    };

    int32_t MatchesPattern(const List& list, const char* text) const;
    int32_t ContainsWord(const List& list, const char* text, size_t length) const;

    std::atomic<int32_t> m_refCount{1};
    List m_lists[LIST_COUNT];
};

/// The creator of "TextFilter": makes empty STextFilter tables.
class STextFilterCreator : public ILogicCfgCreator
{
public:
    /// A new, empty STextFilter (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "TextFilter".
    static STextFilterCreator* GetInstance();
};

/// STextFilter::FilterText on the held "TextFilter" table; 0 (the text unchanged) without one.
/// The text must be the caller's own writable buffer (a script binding filters a copy).
int32_t SFilterText(char* text, int32_t fill);
/// STextFilter::IsTextPass on the held "TextFilter" table; 0 without one.
int32_t SIsTextPass(const char* text, int32_t list);
/// STextFilter::IsRoleNamePass on the held "TextFilter" table; 0 without one.
int32_t SIsRoleNamePass(const char* name);

/// The text filter held by the core's reader (borrowed; valid until the readers are released),
/// null while the reader is missing or holds no table.
STextFilter* SGetTextFilter();
