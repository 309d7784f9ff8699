/*
 * Pins down how many bytes an archive may unpack to, and the message for one that goes past that.
 * SUnpackLimitOf is tested as plain arithmetic on given numbers, then SUnpackLimit on a file in a
 * temporary directory must agree with it. The last test reads the refusal texts, one for a fixed
 * limit and one for a disk without enough room.
 */
#include "engine/base/codec/SUnpackLimit.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/codec/SExtract7z.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
constexpr uint64_t MIB = 1ull << 20;
constexpr uint64_t ANY = std::numeric_limits<uint64_t>::max();

TEST(SUnpackLimitTest, TheBoundComesFromThePackedSizeAndTheRoomOnTheDisk)
{
    struct Case
    {
        const char* what;
        uint64_t packed;
        uint64_t free;
        uint64_t ceiling;
        uint64_t limit;
    };
    // The bound is the packed size times 1024, raised to at least 16 MiB, then cut to the free
    // room and the ceiling. For 75 KiB that gives 75 MiB, which 40 MiB of free room cut to 40. A
    // product past 64 bits counts as the largest value instead of wrapping to a small one.
    const Case cases[] = {
        {"a small archive gets the floor", 1000, ANY, ANY, 16 * MIB},
        {"an empty archive gets the floor", 0, ANY, ANY, 16 * MIB},
        {"the ratio past the floor", 75 * 1024, ANY, ANY, 75 * MIB},
        {"the ratio to the byte", 16 * 1024 + 1, ANY, ANY, 16 * MIB + 1024},
        {"the free room", 75 * 1024, 40 * MIB, ANY, 40 * MIB},
        // What fits is not refused: a small list on a disk with a few MiB free.
        {"a little room on the disk", 200, 7 * MIB + 100 * 1024, ANY, 7 * MIB + 100 * 1024},
        {"the room to the byte", 1000, 16 * MIB - 1, ANY, 16 * MIB - 1},
        {"a full disk", 1000, 0, ANY, 0},
        {"the ceiling", 64 * MIB, ANY, SEXTRACT7Z_OUTPUT_LIMIT, SEXTRACT7Z_OUTPUT_LIMIT},
        {"a packed size whose product would wrap", ANY / 2, ANY, ANY, ANY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SUnpackLimitOf(c.packed, c.free, c.ceiling), c.limit);
    }
}

TEST(SUnpackLimitTest, OnlyARegularArchiveHasABound)
{
    TTempDir dir;
    // These bytes are no 7z data: the bound needs only the size of the file.
    TWriteFileBytes(dir / "a.7z", std::string(100, 'x'));
    const uint64_t free = SFreeBytesIn(dir.Path().c_str());
    ASSERT_GT(free, 0u);
    EXPECT_EQ(SUnpackLimit((dir / "a.7z").c_str(), dir.Path().c_str()),
              SUnpackLimitOf(100, free, SEXTRACT7Z_OUTPUT_LIMIT));
    // 0 lets nothing be unpacked, the same bound as on a full disk.
    EXPECT_EQ(SUnpackLimit((dir / "missing.7z").c_str(), dir.Path().c_str()), 0u);
    EXPECT_EQ(SUnpackLimit(dir.Path().c_str(), dir.Path().c_str()), 0u);
    EXPECT_EQ(SUnpackLimit(nullptr, dir.Path().c_str()), 0u);
}
// The refusal names the full disk when the room on it is what bounds the unpacking, asked of
// the disk itself.
TEST(SUnpackLimitTest, ARefusalNamesTheFullDiskWhenTheRoomBoundsIt)
{
    TTempDir dir;
    EXPECT_EQ(SUnpackRefusal(1000, dir.Path().c_str()), "The file would unpack past 1000 bytes");
    const std::string full = SUnpackRefusal(ANY, dir.Path().c_str());
    const std::string start =
        "The file does not fit: the disk holding " + dir.Path() + " is full: ";
    EXPECT_EQ(full.substr(0, start.size()), start);
    EXPECT_EQ(full.substr(full.size() - 11), " bytes free");
    // stoull stops at the space after the number.
    const uint64_t free = std::stoull(full.substr(start.size()));
    EXPECT_GT(free, 0u);
    EXPECT_LT(free, ANY);
}
} // namespace
