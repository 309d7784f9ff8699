/*
 * Checks that SByteReader and SByteWriter agree on one little-endian layout and refuse whatever
 * does not fit. A table of values paired with their exact bytes runs through both classes, the
 * reader first and then the writer. The other tests place values against the end of small buffers,
 * by offset with ReadAt and WriteAt and by cursor with Read, Write and Skip. A refused call must
 * return false and leave the destination, the buffer and the cursor as they were, so destinations
 * and buffers start with marker values.
 */
#include "engine/base/io/SByteReader.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/io/SByteWriter.h"

namespace
{
using ExactBytes = std::vector<uint8_t>;

// A value and the bytes it must have in memory order, lowest byte first. The byte count has to
// equal sizeof(T), which ExpectReadAndWritten checks before it reads.
template <typename T> struct TCase
{
    T value;
    ExactBytes bytes;
};

// Each value read from its exact bytes (a buffer of exactly the value's size, so an over-read
// shows under the address sanitizer) and written back to the same bytes.
template <typename T> void ExpectReadAndWritten(const std::vector<TCase<T>>& cases)
{
    for (const TCase<T>& test : cases)
    {
        // The unary plus promotes the 8-bit types to int, so the trace prints a number such as -1
        // and not a raw character.
        SCOPED_TRACE(testing::Message()
                     << "value " << +test.value << " of " << sizeof(T) << " bytes");
        ASSERT_EQ(test.bytes.size(), sizeof(T));
        const ExactBytes input = test.bytes;
        SByteReader reader(input.data(), input.size());
        T read{};
        ASSERT_TRUE(reader.ReadAt(0, &read));
        EXPECT_EQ(read, test.value);

        // The output starts as 0xCC, a byte no table entry contains, so a byte the writer skips
        // makes the comparison fail.
        ExactBytes output(sizeof(T), 0xCC);
        SByteWriter writer(output.data(), output.size());
        ASSERT_TRUE(writer.WriteAt(0, test.value));
        EXPECT_EQ(output, test.bytes);
    }
}

TEST(SByteReaderTest, ValuesOfEveryWidthAndSignAreLittleEndian)
{
    ExpectReadAndWritten<uint8_t>({{0x00, {0x00}}, {0x7F, {0x7F}}, {0xFF, {0xFF}}});
    ExpectReadAndWritten<int8_t>({{1, {0x01}}, {-1, {0xFF}}, {-128, {0x80}}, {127, {0x7F}}});
    ExpectReadAndWritten<uint16_t>(
        {{0x1234, {0x34, 0x12}}, {0x8000, {0x00, 0x80}}, {0xFFFF, {0xFF, 0xFF}}});
    ExpectReadAndWritten<int16_t>({{0x1234, {0x34, 0x12}},
                                   {-2, {0xFE, 0xFF}},
                                   {-32768, {0x00, 0x80}},
                                   {32767, {0xFF, 0x7F}}});
    ExpectReadAndWritten<uint32_t>({{0x12345678u, {0x78, 0x56, 0x34, 0x12}},
                                    {0x80000000u, {0x00, 0x00, 0x00, 0x80}},
                                    {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}}});
    // Two's complement gives the negative row: 0x12345678 inverted is 0xEDCBA987, plus one is
    // 0xEDCBA988, stored as 88 A9 CB ED.
    ExpectReadAndWritten<int32_t>(
        {{0x12345678, {0x78, 0x56, 0x34, 0x12}},
         {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
         {-0x12345678, {0x88, 0xA9, 0xCB, 0xED}},
         {std::numeric_limits<int32_t>::min(), {0x00, 0x00, 0x00, 0x80}},
         {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0x7F}}});
    ExpectReadAndWritten<uint64_t>(
        {{0x0123456789ABCDEFull, {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}},
         {0x8000000000000000ull, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
         {0xFFFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}});
    ExpectReadAndWritten<int64_t>(
        {{0x0123456789ABCDEFll, {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}},
         {-2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         {std::numeric_limits<int64_t>::min(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
         {std::numeric_limits<int64_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}});
    // The bytes are the IEEE 754 patterns, lowest byte first: 1.0f is 0x3F800000 and -2.5f is
    // 0xC0200000.
    ExpectReadAndWritten<float>(
        {{1.0f, {0x00, 0x00, 0x80, 0x3F}}, {-2.5f, {0x00, 0x00, 0x20, 0xC0}}});
    // As doubles the patterns are 0x3FF0000000000000 for 1.0 and 0xC004000000000000 for -2.5.
    ExpectReadAndWritten<double>({{1.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
                                  {-2.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}}});
}

TEST(SByteReaderTest, AValueEndingAtTheEndIsReadOnePastItIsRefused)
{
    const ExactBytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    SByteReader reader(bytes.data(), bytes.size());
    uint32_t u32 = 0xAAAAAAAAu;
    // Offset 3 plus 4 bytes is exactly the size of 7, the last offset at which a 32-bit value
    // fits.
    EXPECT_TRUE(reader.ReadAt(3, &u32));
    EXPECT_EQ(u32, 0x07060504u);
    // The marker is put back so that the refused read below can be seen to leave the destination
    // alone.
    u32 = 0xAAAAAAAAu;
    EXPECT_FALSE(reader.ReadAt(4, &u32));
    EXPECT_EQ(u32, 0xAAAAAAAAu);
    uint8_t u8 = 0xAA;
    EXPECT_TRUE(reader.ReadAt(6, &u8));
    EXPECT_EQ(u8, 0x07);
    u8 = 0xAA;
    EXPECT_FALSE(reader.ReadAt(7, &u8));
    // Offset 8 lies beyond the size, not just at it: an unsigned size - offset would wrap here (7
    // - 8) and look like plenty of room.
    EXPECT_FALSE(reader.ReadAt(8, &u8));
    EXPECT_EQ(u8, 0xAA);
    uint64_t u64 = 0;
    EXPECT_FALSE(reader.ReadAt(0, &u64));
    // An offset so large that offset + size wraps around is refused too.
    EXPECT_FALSE(reader.ReadAt(std::numeric_limits<size_t>::max() - 1, &u32));
    EXPECT_EQ(u32, 0xAAAAAAAAu);

    const ExactBytes none;
    SByteReader empty(none.data(), none.size());
    EXPECT_FALSE(empty.ReadAt(0, &u8));
    // Skipping nothing succeeds even with no bytes at all, while reading a single byte fails.
    EXPECT_TRUE(empty.Skip(0));
}

TEST(SByteReaderTest, TheCursorStopsWhereAValueDoesNotFit)
{
    // Read in order these are 34 12 (0x1234), FE FF FF FF (-2) and 7F 05 (0x057F).
    const ExactBytes bytes = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F, 0x05};
    SByteReader reader(bytes.data(), bytes.size());
    uint16_t u16 = 0;
    int32_t i32 = 0;
    int16_t i16 = 0x5555;
    ASSERT_TRUE(reader.Read(&u16));
    ASSERT_TRUE(reader.Read(&i32));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(reader.GetPosition(), 6u);
    EXPECT_EQ(reader.GetRemaining(), 2u);
    // Two bytes left: a 32-bit value is refused and moves nothing; the 16-bit one at the very
    // end still reads.
    EXPECT_FALSE(reader.Read(&i32));
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(reader.GetPosition(), 6u);
    ASSERT_TRUE(reader.Read(&i16));
    EXPECT_EQ(i16, 0x057F);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    int8_t i8 = 0x55;
    EXPECT_FALSE(reader.Read(&i8));
    EXPECT_EQ(i8, 0x55);
    EXPECT_EQ(reader.GetPosition(), 8u);

    SByteReader skipping(bytes.data(), bytes.size());
    // Nine is one more than the eight bytes held. Skip does not move part of the way: the position
    // stays 0, so the skip of 7 that follows reaches the last byte, 0x05.
    EXPECT_FALSE(skipping.Skip(9));
    EXPECT_EQ(skipping.GetPosition(), 0u);
    EXPECT_TRUE(skipping.Skip(7));
    uint8_t last = 0;
    EXPECT_TRUE(skipping.Read(&last));
    EXPECT_EQ(last, 0x05);
}

TEST(SByteWriterTest, AValueEndingAtTheEndIsWrittenOnePastItIsRefused)
{
    ExactBytes bytes(7, 0xCC);
    SByteWriter writer(bytes.data(), bytes.size());
    // The width is named explicitly because it decides how many bytes are written; a plain literal
    // such as 0x11 would be deduced as int.
    EXPECT_TRUE(writer.WriteAt<uint32_t>(3, 0x07060504u));
    EXPECT_EQ(bytes, (ExactBytes{0xCC, 0xCC, 0xCC, 0x04, 0x05, 0x06, 0x07}));
    EXPECT_FALSE(writer.WriteAt<uint32_t>(4, 0x11111111u));
    EXPECT_FALSE(writer.WriteAt<uint8_t>(7, 0x11));
    EXPECT_FALSE(writer.WriteAt<uint64_t>(0, 0x1111111111111111ull));
    // The maximum offset plus 2 wraps round to 1, so this checks the writer against the same
    // overflow as the reader.
    EXPECT_FALSE(writer.WriteAt<uint16_t>(std::numeric_limits<size_t>::max(), 0x1111));
    // Three bytes of the value refused at offset 4 would have fitted; the unchanged buffer shows
    // that no part of it was written.
    EXPECT_EQ(bytes, (ExactBytes{0xCC, 0xCC, 0xCC, 0x04, 0x05, 0x06, 0x07}));
}

TEST(SByteWriterTest, TheCursorStopsWhereAValueDoesNotFit)
{
    ExactBytes bytes(7, 0xCC);
    SByteWriter writer(bytes.data(), bytes.size());
    ASSERT_TRUE(writer.Write<int16_t>(-2));
    ASSERT_TRUE(writer.Write<uint32_t>(0x12345678u));
    // Six of seven bytes are used, so two more do not fit. The refusal leaves the cursor at 6, and
    // the one-byte value after it still takes the last place.
    EXPECT_FALSE(writer.Write<uint16_t>(0x1111));
    EXPECT_EQ(writer.GetPosition(), 6u);
    ASSERT_TRUE(writer.Write<int8_t>(-128));
    EXPECT_FALSE(writer.Write<uint8_t>(0x11));
    EXPECT_EQ(writer.GetPosition(), 7u);
    EXPECT_EQ(bytes, (ExactBytes{0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x80}));
}
} // namespace
