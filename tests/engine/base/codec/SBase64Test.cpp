/*
 * Checks the Base64 encoder and decoder through the length each reports and the bytes it leaves
 * behind. Two helpers, Encode and Decode, wrap the calls in which the length goes in as the
 * buffer's capacity and comes back as the number of bytes made. The tests compare fixed pairs,
 * then buffers that are missing or too small, and last feed the encoder's text back to the
 * decoder.
 */
#include "engine/base/codec/SBase64.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::string Encode(const std::string& bytes)
{
    // Padded output takes 4 characters per started group of 3 bytes, plus the NUL, so twice the
    // size plus 8 is enough: 1 byte gets 10 places and needs 5. The '#' filling shows that the NUL
    // was really written.
    std::vector<char> out(bytes.size() * 2 + 8, '#');
    uint32_t length = uint32_t(out.size());
    SBase64Encode(out.data(), &length, bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(out[length], '\0');
    return std::string(out.data(), length);
}

std::string Decode(const std::string& text)
{
    uint32_t bound = 0;
    SBase64Decode(nullptr, &bound, text.data(), uint32_t(text.size()));
    // The extra byte keeps the pointer non-null when the bound is 0, since a null output asks for
    // the bound instead of decoding.
    std::vector<char> out(bound + 1, '#');
    uint32_t length = bound;
    SBase64Decode(out.data(), &length, text.data(), uint32_t(text.size()));
    EXPECT_LE(length, bound);
    return std::string(out.data(), length);
}

TEST(SBase64Test, EncodesWithPadding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Encode(c.first), c.second);
    }
}

TEST(SBase64Test, EncodeNeedsRoomForTheTerminator)
{
    char out[8];
    std::memset(out, '#', sizeof(out));
    uint32_t length = 8; // "foobar" takes 8 characters and a NUL
    SBase64Encode(out, &length, "foobar", 6);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(out[0], '#');
    length = 100;
    SBase64Encode(nullptr, &length, "f", 1);
    EXPECT_EQ(length, 0u);
    char empty[1] = {'#'};
    length = 1;
    SBase64Encode(empty, &length, "", 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(empty[0], '\0');
}

TEST(SBase64Test, DecodeIsLenient)
{
    const std::pair<const char*, std::string> cases[] = {
        {"Zm9vYmFy", "foobar"},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v\r\nYm Fy", "foobar"}, // blanks and line breaks skipped
        {" Z\tg = = ", "f"},
        {"Zg==Zm9v", "f"}, // stops at the first padded group
        {"Zm9vYg", "foo"}, // a trailing short group is dropped
        {"Zm*9v", "foo"},  // characters outside the alphabet skipped
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Decode(c.first), c.second);
    }
}

TEST(SBase64Test, DecodeReportsTheBoundOrTooSmall)
{
    // The bound counts 3 bytes per started group of 4 characters, with padding not subtracted: 4
    // characters give 3, 5 give 6.
    uint32_t length = 77;
    SBase64Decode(nullptr, &length, "Zg==", 4);
    EXPECT_EQ(length, 3u);
    SBase64Decode(nullptr, &length, "Zm9vY", 5);
    EXPECT_EQ(length, 6u);
    char out[8];
    length = 2;
    SBase64Decode(out, &length, "Zg==", 4);
    EXPECT_EQ(length, 0u);
}

TEST(SBase64Test, RoundTripsEveryByte)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    for (size_t length : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(100), size_t(256)})
    {
        std::string part = bytes.substr(0, length);
        std::string text = Encode(part);
        EXPECT_EQ(Decode(text), part);
        // The same text broken into lines decodes the same.
        std::string lines;
        for (size_t i = 0; i < text.size(); ++i)
        {
            lines.push_back(text[i]);
            // Seven is no multiple of four, so the breaks also fall inside groups.
            if (i % 7 == 6)
                lines += "\r\n";
        }
        EXPECT_EQ(Decode(lines), part);
    }
}
} // namespace
