#include "engine/base/codec/SGuid.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(SGuidTest, TextShowsEachWordLittleEndian)
{
    SGuid guid;
    char text[34];
    std::memset(text, '#', sizeof(text));
    guid.ToString(text);
    EXPECT_EQ(std::string(text), std::string(32, '0'));
    EXPECT_EQ(text[33], '#');
    for (int i = 0; i < 16; ++i)
        guid.GetBytes()[i] = uint8_t(i);
    guid.ToString(text);
    EXPECT_EQ(std::string(text), "03020100070605040B0A09080F0E0D0C");
}

TEST(SGuidTest, GeneratesDistinctVersionOneIds)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        SGuid guid;
        ASSERT_EQ(guid.Generate(), 1);
        char text[33];
        guid.ToString(text);
        ASSERT_EQ(std::strlen(text), 32u);
        // Version nibble (byte 6) and variant bits (byte 8) of RFC 4122.
        EXPECT_EQ(text[10], '1');
        EXPECT_NE(std::strchr("89AB", text[22]), nullptr) << text;
        for (char c : std::string(text))
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(SGuidTest, GenerateDoesNotReseedRand)
{
    // libuuid seeds the generator behind rand() itself on its first
    // time-based UUID of the process (to start its clock sequence); after
    // that, generating must leave the sequence of rand() as it was.
    SGuid guid;
    guid.Generate();
    std::srand(1234);
    int first = std::rand();
    int second = std::rand();
    std::srand(1234);
    guid.Generate();
    EXPECT_EQ(std::rand(), first);
    guid.Generate();
    EXPECT_EQ(std::rand(), second);
}

TEST(SGuidTest, NewGuidStringWritesThirtyTwoDigits)
{
    char text[256];
    std::memset(text, '#', sizeof(text));
    SNewGuidString(text);
    EXPECT_EQ(std::strlen(text), 32u);
    EXPECT_EQ(text[10], '1');
    char other[256];
    SNewGuidString(other);
    EXPECT_STRNE(text, other);
}
} // namespace
