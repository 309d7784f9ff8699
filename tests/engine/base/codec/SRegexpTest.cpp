#include "engine/base/codec/SRegexp.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using Strings = std::vector<std::string>;

TEST(SRegexpTest, MatchesCaselessAndDotAll)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        int32_t match;
    };
    const Case cases[] = {
        {"abc", "xABCx", 1},
        {"a.b", "a\nb", 1},
        {"^b", "a\nb", 0}, // not multi-line
        {"abc", "ab", 0},
        {"\\d+", "no digits", 0},
        {"fu[c]k|sh[i1]t", "well SH1T", 1},
        // Byte by byte: a UTF-8 letter is two bytes, so one dot does not span it.
        {"^.$", "\xC3\xA9", 0},
        {"^..$", "\xC3\xA9", 1},
        // No UTF-8 validation of the text.
        {"x", "\xFF\xFEx", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        std::unique_ptr<SRegexp> regexp(SRegexp::Create(c.pattern));
        EXPECT_EQ(regexp->Match(c.text), c.match);
    }
}

TEST(SRegexpTest, BadPatternMatchesNothing)
{
    std::unique_ptr<SRegexp> regexp(SRegexp::Create("("));
    ASSERT_NE(regexp, nullptr);
    EXPECT_EQ(regexp->Match("("), 0);
    Strings out;
    EXPECT_EQ(regexp->Extract("(", out), 0);
    EXPECT_EQ(regexp->MatchAll("(((", out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(regexp->Compile("a"), 1);
    EXPECT_EQ(regexp->Match("A"), 1);
    // Recompiling drops the old pattern, even when the new one fails.
    EXPECT_EQ(regexp->Compile("[a"), 0);
    EXPECT_EQ(regexp->Match("a"), 0);
    EXPECT_EQ(regexp->Compile(nullptr), 0);
    EXPECT_EQ(regexp->Match(nullptr), 0);
}

TEST(SRegexpTest, ExtractSkipsEmptyGroups)
{
    SRegexp regexp;
    ASSERT_EQ(regexp.Compile("(<.*?>)(.*)(</.*>$)"), 1);
    Strings out;
    EXPECT_EQ(regexp.Extract("<b>word</b>", out), 1);
    EXPECT_EQ(out, (Strings{"<b>word</b>", "<b>", "word", "</b>"}));
    out.clear();
    EXPECT_EQ(regexp.Extract("<b></b>", out), 1);
    EXPECT_EQ(out, (Strings{"<b></b>", "<b>", "</b>"}));
    out.clear();
    EXPECT_EQ(regexp.Extract("no tags", out), 0);
    EXPECT_TRUE(out.empty());
    // A group that takes no part is skipped as well.
    ASSERT_EQ(regexp.Compile("(a)|(b)"), 1);
    EXPECT_EQ(regexp.Extract("b", out), 1);
    EXPECT_EQ(out, (Strings{"b", "b"}));
}

TEST(SRegexpTest, MatchAllCollectsGroupsOfEachMatch)
{
    SRegexp regexp;
    ASSERT_EQ(regexp.Compile("(<.*?>)"), 1);
    Strings out;
    EXPECT_EQ(regexp.MatchAll("<a>x<b>y<c>", out), 0);
    EXPECT_EQ(out, (Strings{"<a>", "<b>", "<c>"}));

    ASSERT_EQ(regexp.Compile("(\\w)=(\\d)"), 1);
    out.clear();
    EXPECT_EQ(regexp.MatchAll("a=1, b=2; c=x", out), 0);
    EXPECT_EQ(out, (Strings{"a", "1", "b", "2"}));

    // A match without groups ends the loop with 1; what came before stays.
    ASSERT_EQ(regexp.Compile("(a)|b"), 1);
    out.clear();
    EXPECT_EQ(regexp.MatchAll("aab", out), 1);
    EXPECT_EQ(out, (Strings{"a", "a"}));

    // A group that takes no part before the last one yields an empty string.
    ASSERT_EQ(regexp.Compile("(x)?(y)"), 1);
    out.clear();
    EXPECT_EQ(regexp.MatchAll("xyy", out), 0);
    EXPECT_EQ(out, (Strings{"x", "y", "", "y"}));
}

TEST(SRegexpTest, MatchAllEndsOnEmptyMatches)
{
    SRegexp regexp;
    ASSERT_EQ(regexp.Compile("(a*)"), 1);
    Strings out;
    EXPECT_EQ(regexp.MatchAll("bbb", out), 0);
    EXPECT_EQ(out, (Strings{"", "", "", ""}));
    out.clear();
    EXPECT_EQ(regexp.MatchAll("baab", out), 0);
    EXPECT_EQ(out, (Strings{"", "aa", "", ""}));
    out.clear();
    EXPECT_EQ(regexp.MatchAll("", out), 0);
    EXPECT_EQ(out, (Strings{""}));
}

TEST(SRegexpTest, RunawayMatchesCountAsNoMatch)
{
    SRegexp regexp;
    // Deep recursion: one level per repetition of the group.
    ASSERT_EQ(regexp.Compile("(a|b)*c"), 1);
    std::string text(100000, 'a');
    EXPECT_EQ(regexp.Match(text.c_str()), 0);
    Strings out;
    EXPECT_EQ(regexp.Extract(text.c_str(), out), 0);
    EXPECT_EQ(regexp.MatchAll(text, out), 0);
    EXPECT_TRUE(out.empty());
    // Catastrophic backtracking stops at the step limit.
    ASSERT_EQ(regexp.Compile("^(a+)+$"), 1);
    EXPECT_EQ(regexp.Match((std::string(40, 'a') + "!").c_str()), 0);
    // Short texts still match: this pattern takes two levels per character,
    // so texts up to about 400 characters stay inside the recursion limit.
    EXPECT_EQ(regexp.Match("aaaa"), 1);
    ASSERT_EQ(regexp.Compile("(a|b)*c"), 1);
    EXPECT_EQ(regexp.Match((std::string(300, 'a') + "c").c_str()), 1);
    EXPECT_EQ(regexp.Match((std::string(500, 'a') + "c").c_str()), 0);
}

TEST(SRegexpTest, TooManyGroupsCountAsNoMatch)
{
    std::string pattern;
    for (int i = 0; i < 341; ++i)
        pattern += "(a)";
    SRegexp regexp;
    ASSERT_EQ(regexp.Compile(pattern.c_str()), 1);
    EXPECT_EQ(regexp.Match(std::string(341, 'a').c_str()), 0);
    pattern.resize(340 * 3);
    ASSERT_EQ(regexp.Compile(pattern.c_str()), 1);
    EXPECT_EQ(regexp.Match(std::string(340, 'a').c_str()), 1);
}
} // namespace
