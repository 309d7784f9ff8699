/*
 * Checks the write calls of SOutput through three outputs: a string, a fixed memory buffer and the
 * debug console. The same calls give readable text in text mode and raw little-endian bytes in
 * binary mode, which a constructor argument of 1 selects. The memory output is used in both modes,
 * while the string and debug outputs take nothing in binary mode. The size limits are tested on
 * both sides of their edges.
 */
#include "engine/base/io/SOutput.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/io/SDebugOutput.h"
#include "engine/base/io/SMemOutput.h"
#include "engine/base/io/SStrOutput.h"

namespace
{
// Copies by the used count and not up to a zero byte, because binary output contains zeros.
std::vector<unsigned char> Bytes(const SMemOutput<1024>& out)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(out.GetBuffer());
    return std::vector<unsigned char>(data, data + out.GetUsed());
}

// The explicit length keeps a terminating zero in the result, so a test can see whether it was
// counted.
std::string Text(const SMemOutput<1024>& out)
{
    return std::string(out.GetBuffer(), static_cast<size_t>(out.GetUsed()));
}

TEST(SOutputTest, TextModeNumbers)
{
    SStrOutput out;
    out.WriteInt32(-5).WriteCString(" ").WriteUInt32(4294967295u).WriteCString(" ");
    // The 8-bit values must come out as numbers, not as characters, and the float with six
    // decimals.
    out.WriteFloat(1.5f).WriteCString(" ").WriteInt8(-128).WriteCString(" ");
    out.WriteUInt8(255).WriteCString(" ").WriteInt16(-32768).WriteCString(" ");
    out.WriteUInt16(65535).WriteCString(" ").WriteInt64(INT64_MIN).WriteCString(" ");
    out.WriteUInt64(UINT64_MAX);
    EXPECT_EQ(out.GetString(), "-5 4294967295 1.500000 -128 255 -32768 65535 "
                               "-9223372036854775808 18446744073709551615");
}

TEST(SOutputTest, TextModeBytesAndHex)
{
    const unsigned char number[] = {0x78, 0x56, 0x34, 0x12}; // 0x12345678 stored little-endian
    SStrOutput hex;
    // WriteHex starts from the last byte, so a little-endian number reads in its usual order;
    // WriteBytes below follows the memory order.
    hex.WriteHex(number, 4);
    EXPECT_EQ(hex.GetString(), "12345678");
    SStrOutput bytes;
    bytes.WriteBytes(number, 4);
    EXPECT_EQ(bytes.GetString(), "78563412");

    std::vector<unsigned char> big(4097, 0xAB);
    SStrOutput tooMany;
    // One byte over 4096 makes both calls write nothing instead of a shortened dump. The 4096
    // bytes accepted next give two digits each, 8192 in all.
    tooMany.WriteBytes(big.data(), 4097).WriteHex(big.data(), 4097);
    EXPECT_EQ(tooMany.GetString(), "");
    tooMany.WriteBytes(big.data(), 4096);
    EXPECT_EQ(tooMany.GetString().size(), 8192u);
    EXPECT_EQ(tooMany.GetString().substr(0, 4), "ABAB");
}

TEST(SOutputTest, TextModeStringsAndLines)
{
    SStrOutput out;
    out.WriteString("abc").WriteCString("def").WriteText("ghi").WriteRawString("jkl");
    // A null pointer adds nothing, and EndLine(1) adds a plain newline here, without the blanks a
    // log line gets.
    out.WriteCString(nullptr).EndLine(1);
    out.Printf("%s=%d", "x", 7);
    EXPECT_EQ(out.GetString(), "abcdefghijkl\nx=7");
    EXPECT_EQ(out.IsBinary(), 0u);

    // A text output takes text up to a zero byte, and never past the count.
    SStrOutput raw;
    // The result is the full count of 5 although the text ends at the zero byte and only "ab" is
    // kept.
    EXPECT_EQ(raw.Write("ab\0cd", 5), 5u);
    EXPECT_EQ(raw.Write("efgh", 2), 2u);
    EXPECT_EQ(raw.GetString(), "abef");

    SStrOutput binary(1);
    EXPECT_EQ(binary.Write("ab", 2), 0u);
    binary.WriteInt32(5).WriteCString("x");
    EXPECT_EQ(binary.GetString(), "");
}

TEST(SOutputTest, PrintfCutsLongTextBelowTheBufferSize)
{
    std::string longText(10000, 'q');
    SStrOutput out;
    out.Printf("%s", longText.c_str());
    // One character less than TEXT_SIZE remains, which leaves room for the terminator.
    EXPECT_EQ(out.GetString(), std::string(SOutput::TEXT_SIZE - 1, 'q'));
}

TEST(SOutputTest, BinaryModeLayouts)
{
    SMemOutput<1024> cstring(1);
    // An empty string is not skipped in binary mode: its length field of four zero bytes is still
    // written.
    cstring.WriteCString("");
    EXPECT_EQ(Bytes(cstring), (std::vector<unsigned char>{0, 0, 0, 0}));

    SMemOutput<1024> string(1);
    string.WriteString("abc");
    EXPECT_EQ(Bytes(string), (std::vector<unsigned char>{3, 0, 0, 0, 'a', 'b', 'c'}));

    SMemOutput<1024> numbers(1);
    // The 20 expected bytes are 1.5f (0x3FC00000), a single 0x0A for EndLine, -2 in one byte,
    // 0x1234 in two, -2 in four and the 64-bit number in eight.
    numbers.WriteFloat(1.5f).EndLine(0).WriteInt8(-2).WriteUInt16(0x1234).WriteInt32(-2);
    numbers.WriteUInt64(0x0102030405060708ull);
    EXPECT_EQ(Bytes(numbers), (std::vector<unsigned char>{0x00, 0x00, 0xC0, 0x3F, 0x0A, 0xFE, 0x34,
                                                          0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07,
                                                          0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));

    const unsigned char raw[] = {0x78, 0x56};
    SMemOutput<1024> hex(1);
    // In binary mode WriteHex does not reverse the bytes, so both calls store the same pair.
    hex.WriteHex(raw, 2).WriteBytes(raw, 2);
    EXPECT_EQ(Bytes(hex), (std::vector<unsigned char>{0x78, 0x56, 0x78, 0x56}));
}

TEST(SOutputTest, MemOutputTakesOnlyWhatFitsWhole)
{
    std::vector<unsigned char> big(8193, 0x11);
    SMemOutput<1024> out(1);
    out.WriteBytes(big.data(), 8193);
    EXPECT_EQ(out.GetUsed(), 0);
    // One byte more than the 1024 available is refused whole, so the buffer is still empty and the
    // next write can fill it exactly.
    EXPECT_EQ(out.Write(big.data(), 1025), 0u);
    EXPECT_EQ(out.GetUsed(), 0);
    EXPECT_EQ(out.Write(big.data(), 1024), 1024u);
    EXPECT_EQ(out.GetUsed(), 1024);
    EXPECT_EQ(out.Write(big.data(), 1), 0u);
    EXPECT_EQ(out.GetUsed(), 1024);

    // A length field that fits with bytes that do not: only the length goes in.
    SMemOutput<6> small(1);
    // The length field takes four of the six bytes; the three letters do not fit in the two that
    // remain.
    small.WriteString("abc");
    EXPECT_EQ(small.GetUsed(), 4);
}

TEST(SOutputTest, MemOutputInTextModeBuildsATerminatedLine)
{
    SMemOutput<1024> out(0);
    out.WriteCString("uVal:").WriteInt32(12).WriteCString(" nTransed ").WriteInt32(-1);
    out.EndLine(0);
    // The used count covers 19 characters, the newline and a zero byte, 21 in all, so the buffer
    // can be read as a C string.
    EXPECT_EQ(Text(out), std::string("uVal:12 nTransed -1\n\0", 21));
    EXPECT_STREQ(out.GetBuffer(), "uVal:12 nTransed -1\n");
}

TEST(SOutputTest, DebugOutputSendsTextToTheConsole)
{
    // The capture must begin before the first write, or the text goes to the real error stream and
    // is missed.
    testing::internal::CaptureStderr();
    SDebugOutput out;
    out.WriteCString("debug ").WriteInt32(42).EndLine(0);
    // A count of 1 passes on only the "a", even though more text follows it.
    EXPECT_EQ(out.Write("abc", 1), 1u);
    SDebugOutput binary(1);
    binary.WriteCString("hidden").WriteInt32(1);
    EXPECT_EQ(binary.Write("x", 1), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug 42\na");
}
} // namespace
