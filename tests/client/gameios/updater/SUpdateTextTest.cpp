/*
 * Checks the updater's text helpers: substring replacement with a found flag, an XOR scramble
 * under a repeating eight-byte key, and the joining of pieces into one log line. The first two are
 * compared in memory. The log test writes through an SLog into a temporary folder and reads the
 * file back once that log object is gone.
 */
#include "client/gameios/updater/SUpdateText.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/updater/SUpdateLog.h"
#include "engine/base/io/SLog.h"
#include "tests/client/gameios/updater/TUpdaterFixture.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
TEST(SUpdateTextTest, ReplaceAllReplacesEveryMatchOnce)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
        int32_t found;
    };
    const Case cases[] = {
        {"./res/x.spk", "./res", "/data/res", "/data/res/x.spk", 1},
        {"other/x.spk", "./res", "/data/res", "other/x.spk", 0},
        {"aaa", "a", "b", "bbb", 1},
        {"aaaa", "aa", "b", "bb", 1},
        {"aaa", "aa", "x", "xa", 1}, // matches do not overlap
        {"ab", "a", "aa", "aab", 1}, // the replacement is not scanned again
        {"a/b/a", "a", "", "/b/", 1},
        {"a/b", "a", nullptr, "/b", 1},
        {"abc", "", "x", "abc", 0},
        {"abc", nullptr, "x", "abc", 0},
        {"", "a", "b", "", 0},
    };
    for (const Case& c : cases)
    {
        // Starts at 9, which no row expects, so a call that leaves the flag unwritten fails. The
        // flag is not a count: "aaa" holds three matches of "a" and still expects 1.
        int32_t found = 9;
        EXPECT_EQ(SReplaceAll(c.text, c.from, c.to, &found), c.result) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
    EXPECT_EQ(SReplaceAll("aXa", "X", "Y", nullptr), "aYa");
}

TEST(SUpdateTextTest, ScrambleUsesKeyByteOfThePositionModEight)
{
    // Zero XOR a key byte is the key byte, so the buffer shows which one met each position.
    // Thirteen bytes make the key wrap: byte 8 meets key byte 0 again.
    uint8_t bytes[13] = {};
    ASSERT_EQ(SXorScramble(bytes, sizeof(bytes), SUPDATE_SCRAMBLE_KEY), 1);
    for (size_t i = 0; i < sizeof(bytes); ++i)
        EXPECT_EQ(bytes[i], SUPDATE_SCRAMBLE_KEY[i % 8]) << i;

    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t text[13];
    std::memcpy(text, "hello, world!", 13);
    SXorScramble(text, sizeof(text), key);
    // 8 % 8 = 0 selects key[0] = 1, and 12 % 8 = 4 selects key[4] = 5.
    EXPECT_EQ(text[8], static_cast<uint8_t>('o' ^ 1));
    EXPECT_EQ(text[12], static_cast<uint8_t>('!' ^ 5));
    // XOR with the same key undoes itself, so the second pass must restore the text.
    SXorScramble(text, sizeof(text), key);
    EXPECT_EQ(std::memcmp(text, "hello, world!", 13), 0);

    // A null buffer or key is refused with 0, while a length of zero succeeds with 1.
    EXPECT_EQ(SXorScramble(nullptr, 4, key), 0);
    EXPECT_EQ(SXorScramble(text, 0, key), 1);
    EXPECT_EQ(SXorScramble(text, 4, nullptr), 0);
}

TEST(SUpdateTextTest, LogLineJoinsPiecesUpToTheFirstEmptyOne)
{
    TTempDir dir;
    const std::string path = dir / "update.log";
    {
        // The inner scope destroys the log before the file is read.
        SLog log(path.c_str(), 1);
        SUpdateLog(&log, "msg", "a", "", "b");
        SUpdateLog(&log, "one", "two", "three", "four");
        SUpdateLog(&log, "alone");
        SUpdateLog(&log, "");
        SUpdateLog(&log, nullptr, "x");
        // Percent signs in the pieces must come out as plain text, not act as formats.
        SUpdateLog(&log, "100%s", "%d");
        SUpdateLog(nullptr, "nothing");
    }
    const std::string text = TReadFileBytes(path);
    std::vector<std::string> tails;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        const std::string line = text.substr(start, end - start);
        tails.push_back(line.substr(line.find(" -> ")));
        start = end + 1;
    }
    const std::vector<std::string> expected = {
        " ->  msg a",
        " ->  one two three four",
        " ->  alone",
        " ->  100%s %d",
    };
    EXPECT_EQ(tails, expected);
    // Each line begins with the date and time: "YYYY-MM-DD hh:mm:ss".
    ASSERT_GE(text.size(), 19u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[13], ':');
}
} // namespace
