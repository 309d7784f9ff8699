/*
 * Checks the typed reads of SInput over a source held in memory. TMemInput supplies ReadBytes,
 * which the reads draw on, and its Position shows how much a read really consumed. One test feeds
 * back what SMemOutput wrote in binary mode; the others build a length field and text by hand to
 * reach the size limits and the case of too few bytes.
 */
#include "engine/base/io/SInput.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/io/SMemOutput.h"

namespace
{
// An input over a byte vector that runs dry at its end.
class TMemInput : public SInput
{
public:
    explicit TMemInput(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    // Hands over what is left when more is asked for, and reports the shorter count. Since the
    // position grows by no more than what was left, the subtraction below cannot go under zero.
    uint32_t ReadBytes(void* buffer, uint32_t count) override
    {
        uint32_t left = static_cast<uint32_t>(m_bytes.size()) - m_position;
        uint32_t take = std::min(count, left);
        memcpy(buffer, m_bytes.data() + m_position, take);
        m_position += take;
        return take;
    }
    uint32_t Position() const { return m_position; }

private:
    std::vector<unsigned char> m_bytes;
    uint32_t m_position = 0;
};

// Puts a 4-byte length in the machine's own byte order before the text. The length is not checked
// against the text, so a test can announce more bytes than follow, or fewer.
std::vector<unsigned char> WithLength(uint32_t length, const std::string& bytes)
{
    std::vector<unsigned char> out(4 + bytes.size());
    memcpy(out.data(), &length, 4);
    std::copy(bytes.begin(), bytes.end(), out.begin() + 4);
    return out;
}

TEST(SInputTest, ReadsWhatTheBinaryOutputWrote)
{
    // The argument 1 selects binary mode, in which numbers are stored as raw bytes and strings
    // follow a length field.
    SMemOutput<1024> out(1);
    out.WriteInt8(-3).WriteUInt8(200).WriteInt16(-1000).WriteUInt16(60000);
    out.WriteInt32(-70000).WriteUInt32(4000000000u).WriteInt64(-5000000000LL);
    out.WriteUInt64(10000000000ull).WriteFloat(2.25f).WriteString("hello").WriteCString("c");
    const unsigned char* data = reinterpret_cast<const unsigned char*>(out.GetBuffer());
    TMemInput in(std::vector<unsigned char>(data, data + out.GetUsed()));

    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    std::string s;
    char c[8];
    // The stream carries no type marks, so the reads must come in the same order and widths as the
    // writes above.
    in.ReadInt8(i8).ReadUInt8(u8).ReadInt16(i16).ReadUInt16(u16).ReadInt32(i32).ReadUInt32(u32);
    in.ReadInt64(i64).ReadUInt64(u64).ReadFloat(f).ReadString(s).ReadCString(c, sizeof(c));
    EXPECT_EQ(i8, -3);
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(i16, -1000);
    EXPECT_EQ(u16, 60000);
    EXPECT_EQ(i32, -70000);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(i64, -5000000000LL);
    EXPECT_EQ(u64, 10000000000ull);
    EXPECT_EQ(f, 2.25f);
    EXPECT_EQ(s, "hello");
    EXPECT_STREQ(c, "c");
    // Equal counts show that the reads consumed exactly what was written, with no byte left over.
    EXPECT_EQ(in.Position(), static_cast<uint32_t>(out.GetUsed()));
}

TEST(SInputTest, ReadStringRefusesLengthsFrom8192)
{
    TMemInput in(WithLength(8192, "abc"));
    std::string text = "kept";
    in.ReadString(text);
    EXPECT_EQ(text, "kept");
    // Only the length field was consumed: the refusal comes before any text is read, and the
    // string keeps its old value.
    EXPECT_EQ(in.Position(), 4u);

    // 8191 is accepted; a text stops at its first zero byte.
    TMemInput zero(WithLength(5, std::string("ab\0cd", 5)));
    zero.ReadString(text);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(zero.Position(), 9u);
    TMemInput longest(WithLength(8191, std::string(8191, 'z')));
    longest.ReadString(text);
    EXPECT_EQ(text.size(), 8191u);
}

TEST(SInputTest, ReadCStringRefusesWhatTheBufferCannotHold)
{
    char buffer[4];
    memset(buffer, '#', sizeof(buffer));
    // Three characters and the terminator fill the four bytes exactly. The position of 7 shows
    // that "NEXT" stays unread.
    TMemInput fits(WithLength(3, "abcNEXT"));
    fits.ReadCString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(fits.Position(), 7u);

    // Four bytes need a fifth for the terminator: nothing more is read.
    memset(buffer, '#', sizeof(buffer));
    TMemInput tooLong(WithLength(4, "abcd"));
    tooLong.ReadCString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
    // Only the first byte was set, to make an empty string; the rest of the buffer still holds the
    // marker.
    EXPECT_EQ(buffer[1], '#');
    EXPECT_EQ(tooLong.Position(), 4u);

    // This buffer has room for 8192 characters and a terminator, so the refusal below comes from
    // the length limit and not from the buffer size.
    char big[10000];
    TMemInput huge(WithLength(8192, "abc"));
    huge.ReadCString(big, sizeof(big));
    EXPECT_STREQ(big, "");
    EXPECT_EQ(huge.Position(), 4u);
}

TEST(SInputTest, DryInputLeavesTheRestOfTheDestination)
{
    TMemInput in({0x11, 0x22});
    uint32_t value = 0xAAAAAAAAu;
    in.ReadUInt32(value);
    // The two bytes that arrived fill the low half of the little-endian number, and the upper half
    // keeps its marker.
    EXPECT_EQ(value, 0xAAAA2211u);

    // A string whose bytes never arrive ends where they stop.
    TMemInput shortText(WithLength(6, "ab"));
    std::string text;
    shortText.ReadString(text);
    EXPECT_EQ(text, "ab");

    unsigned char raw[4] = {9, 9, 9, 9};
    TMemInput values({1, 2, 3});
    // Three of the four requested bytes exist, so the last element of raw keeps its 9. Nop returns
    // the input, which lets the calls chain.
    values.Nop().ReadValue(SINPUTVALUE{raw, 4});
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[2], 3);
    EXPECT_EQ(raw[3], 9);
}
} // namespace
