/*
 * Checks the path and text helpers, which work on caller-supplied character buffers with a stated
 * size. Joining, taking the folder and copying return 1 on success and 0 when the result does not
 * fit, and the tests also fix what the buffer holds after a refusal. Buffers are filled with '#'
 * where a stray write has to show. The last test covers the rule for which relative paths stay
 * inside a folder.
 */
#include "engine/base/system/SPath.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/system/SStrHelper.h"

namespace
{
struct AppendCase
{
    const char* path;
    const char* component;
    const char* result;
};

TEST(SPathTest, AppendJoinsWithOneSlash)
{
    // Slashes on either side of the joint collapse into one and backslashes turn into slashes in
    // both parts. An empty path stays empty, yet the call still returns 1.
    const AppendCase cases[] = {
        {"a/", "/b", "a/b"},    {"a", "b", "a/b"},
        {"", "b", ""},          {"a\\x", "c", "a/x/c"},
        {"a\\", "\\b", "a/b"},  {"/", "b", "/b"},
        {"a", "b\\c", "a/b/c"}, {"./dir", "f.txt", "./dir/f.txt"},
    };
    for (const AppendCase& c : cases)
    {
        char path[SPATH_SIZE];
        strcpy(path, c.path);
        EXPECT_EQ(SPathAppend(path, c.component, sizeof(path)), 1)
            << c.path << " + " << c.component;
        EXPECT_STREQ(path, c.result) << c.path << " + " << c.component;
    }
}

TEST(SPathTest, AppendRefusesWhatDoesNotFit)
{
    // Eight bytes hold "abc/def" exactly: seven characters and the terminator.
    char path[8];
    memset(path, '#', sizeof(path));
    strcpy(path, "abc");
    EXPECT_EQ(SPathAppend(path, "defg", sizeof(path)), 0); // "abc/defg" needs 9 bytes
    EXPECT_STREQ(path, "abc");
    EXPECT_EQ(SPathAppend(path, "def", sizeof(path)), 1);
    EXPECT_STREQ(path, "abc/def");
}

TEST(SPathTest, AppendFillsAPathBufferExactly)
{
    // In a buffer of SPATH_SIZE bytes a joined path of 255 bytes fits with
    // its terminator; one of 256 does not, and nothing is written.
    for (size_t length : {size_t(SPATH_SIZE) - 1, size_t(SPATH_SIZE)})
    {
        SCOPED_TRACE(length);
        // The 8 bytes past SPATH_SIZE are a guard: the call is told of SPATH_SIZE only, so they
        // must stay '#'.
        char buffer[SPATH_SIZE + 8];
        memset(buffer, '#', sizeof(buffer));
        strcpy(buffer, "dir/");
        // "dir/" and the component share one slash, so the joined text is 3 + 1 + (length - 4) =
        // length characters. For 255 that means 251 times 'c'.
        std::string component = "/" + std::string(length - strlen("dir/"), 'c');
        int32_t fits = length < SPATH_SIZE ? 1 : 0;
        EXPECT_EQ(SPathAppend(buffer, component.c_str(), SPATH_SIZE), fits);
        EXPECT_EQ(std::string(buffer), fits ? "dir" + component : "dir/");
        for (size_t i = SPATH_SIZE; i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], '#') << i;
        if (!fits)
        {
            // strcpy filled bytes 0 to 4, terminator included, so byte 5 is the first one still
            // '#'. A partial append cut back afterwards would have changed it.
            EXPECT_EQ(buffer[strlen("dir/") + 1], '#');
        }
    }
}

TEST(SPathTest, GetDirTakesTheTextBeforeTheLastSlash)
{
    char dir[SPATH_SIZE] = "untouched";
    EXPECT_EQ(SPathGetDir("abc", dir, sizeof(dir)), 0);
    EXPECT_STREQ(dir, "untouched");
    EXPECT_EQ(SPathGetDir("a/b/c.txt", dir, sizeof(dir)), 1);
    EXPECT_STREQ(dir, "a/b");
    EXPECT_EQ(SPathGetDir("/top", dir, sizeof(dir)), 1);
    EXPECT_STREQ(dir, "");

    // "abcd" needs 5 bytes with its terminator, one more than there is, and the old text must
    // remain.
    char small[4] = "old";
    EXPECT_EQ(SPathGetDir("abcd/e", small, sizeof(small)), 0);
    EXPECT_STREQ(small, "old");
}

TEST(SPathTest, CopyNormalizedRefusesALongPath)
{
    char out[SPATH_SIZE];
    EXPECT_EQ(SPathCopyNormalized("a\\b\\c", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "a/b/c");

    std::string longPath(SPATH_SIZE, 'x'); // 256 characters need 257 bytes
    // A refused copy empties the output, where SPathGetDir leaves it as it was.
    EXPECT_EQ(SPathCopyNormalized(longPath.c_str(), out, sizeof(out)), 0);
    EXPECT_STREQ(out, "");
    longPath.pop_back();
    EXPECT_EQ(SPathCopyNormalized(longPath.c_str(), out, sizeof(out)), 1);
    EXPECT_EQ(strlen(out), SPATH_SIZE - 1);
}

TEST(SPathTest, TextHelpers)
{
    // An array and not a pointer to a literal, because both helpers change the text in place.
    char text[] = "Dir\\Sub\\File.TXT";
    SPathToSlash(text);
    EXPECT_STREQ(text, "Dir/Sub/File.TXT");
    SStrToLower(text);
    EXPECT_STREQ(text, "dir/sub/file.txt");
    SPathToSlash(nullptr);
    SStrToLower(nullptr);

    EXPECT_EQ(SAtoI64("-9000000000"), -9000000000LL);
    EXPECT_EQ(SAtoI64("  42abc"), 42);
    EXPECT_EQ(SAtoI64("abc"), 0);
    EXPECT_EQ(SAtoI64(nullptr), 0);

    const unsigned char bytes[] = {0x00, 0xAB, 0x5F};
    char hex[8];
    memset(hex, '#', sizeof(hex));
    // The result counts the digits without the terminator, and each byte gives two, so 0x00
    // becomes "00". Three bytes need 7 of the 8 places; zero bytes still write a terminator.
    EXPECT_EQ(SBinToHex(bytes, hex, 2), 4u);
    EXPECT_STREQ(hex, "00AB");
    EXPECT_EQ(SBinToHex(bytes, hex, 3), 6u);
    EXPECT_STREQ(hex, "00AB5F");
    EXPECT_EQ(SBinToHex(bytes, hex, 0), 0u);
    EXPECT_STREQ(hex, "");
}

TEST(SPathTest, InsideMeansRelativeWithoutClimbing)
{
    struct Case
    {
        const char* path;
        int32_t inside;
    };
    // Only a whole component of two dots climbs, so "a..b" and "..." pass. "a/../b" is refused
    // although it would end up inside, backslashes separate like slashes, and the control
    // characters 1 and 0x7f are refused. The octal escape ends after three digits; a hexadecimal
    // one would swallow the 'b'.
    const Case cases[] = {
        {"", 1},     {"faces", 1}, {"a/b/c", 1}, {"./a", 1},     {"a..b/c", 1},
        {"...", 1},  {"..", 0},    {"../x", 0},  {"a/../b", 0},  {"a\\..\\b", 0},
        {"a/..", 0}, {"/abs", 0},  {"\\abs", 0}, {"a/\001b", 0}, {"a\x7f", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SPathIsInside(c.path), c.inside) << c.path;
    EXPECT_EQ(SPathIsInside(nullptr), 0);
}
} // namespace
