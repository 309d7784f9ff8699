#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/codec/IRegexp.h"

struct real_pcre;

/// A pattern compiled caseless and dot-all, matched byte by byte (no UTF-8).
/// Matching keeps its offsets on the caller's stack, so several threads may
/// match one object at once; Compile and destruction must not overlap any
/// use. Every match is bounded in backtracking steps and recursion depth; a
/// match that exceeds a bound counts as no match.
class SRegexp : public IRegexp
{
public:
    /// A new object holding the compiled pattern, even when it did not
    /// compile (it then matches nothing). Caller deletes.
    static SRegexp* Create(const char* pattern);

    SRegexp();
    ~SRegexp() override;
    SRegexp(const SRegexp&) = delete;
    SRegexp& operator=(const SRegexp&) = delete;

    /// 1 when the pattern compiled, else 0; the previous pattern is freed.
    int32_t Compile(const char* pattern) override;
    /// 1 when the pattern matches anywhere in the text, else 0.
    int32_t Match(const char* text) const override;
    /// Appends groups 1 to n of each successive match (a group that took no
    /// part as an empty string); each search starts where group n ended, or
    /// one byte further when that is not past the previous start. 0 when the
    /// matches ran out, 1 when a match had no groups.
    int32_t MatchAll(const std::string& text, std::vector<std::string>& out) const override;
    /// Appends the non-empty substrings of the whole match and each group of
    /// the first match; 1, or 0 (nothing added) when there is no match.
    int32_t Extract(const char* text, std::vector<std::string>& out) const override;

    /// The most backtracking steps one match may take.
    static constexpr unsigned long MATCH_LIMIT = 1000000;
    /// The deepest recursion one match may reach. The system's PCRE recurses
    /// on the stack, about 500 bytes per level: 800 levels stay near 400 KB,
    /// so a match fits a thread stack of 512 KiB with room for the frames of
    /// its caller.
    static constexpr unsigned long MATCH_LIMIT_RECURSION = 800;

private:
    /// pcre_exec's result for the text from offset start: the number of
    /// pairs set (1 or more), or 0 for no match, an error or a bound hit.
    int Execute(const char* text, int length, int start, int* offsets) const;

    real_pcre* m_pattern;
};
