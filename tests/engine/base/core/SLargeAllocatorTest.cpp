#include "engine/base/core/SLargeAllocator.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(SLargeAllocatorTest, LargeBlocksAreWholeAlignedHugePages)
{
    struct Case
    {
        size_t size;
        bool huge;
    };
    const Case cases[] = {
        {1, false},
        {SLARGE_HUGE_FROM - 1, false},
        {SLARGE_HUGE_FROM, true},
        {SLARGE_HUGE_PAGE, true},
        {SLARGE_HUGE_PAGE + 1, true},
        {3 * SLARGE_HUGE_PAGE - 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        auto* block = static_cast<char*>(SLargeAlloc(c.size));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x5A, c.size);
        EXPECT_EQ(block[c.size - 1], 0x5A);
        if (c.huge)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % SLARGE_HUGE_PAGE, 0u);
            // The block's last huge page is whole: its last byte is writable.
            const size_t pages = (c.size + SLARGE_HUGE_PAGE - 1) / SLARGE_HUGE_PAGE;
            block[pages * SLARGE_HUGE_PAGE - 1] = 1;
        }
        SLargeFree(block, c.size);
    }
    SLargeFree(nullptr, SLARGE_HUGE_PAGE);
}

TEST(SLargeAllocatorTest, ImpossibleSizeGivesNull)
{
    EXPECT_EQ(SLargeAlloc(SIZE_MAX), nullptr);
    EXPECT_EQ(SLargeAlloc(SIZE_MAX / 2), nullptr);
}

TEST(SLargeAllocatorTest, VectorKeepsItsValuesAcrossTheHugeThreshold)
{
    // Growing one element at a time moves the array from small blocks to
    // huge ones; each old block is freed with the size it was given.
    std::vector<uint32_t, SLargeAllocator<uint32_t>> values;
    const uint32_t count = static_cast<uint32_t>(2 * SLARGE_HUGE_PAGE / sizeof(uint32_t)) + 3;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(i * 2654435761u);
    for (uint32_t i = 0; i < count; i += 4099)
        ASSERT_EQ(values[i], i * 2654435761u);
    EXPECT_EQ(values.back(), (count - 1) * 2654435761u);
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(values.capacity(), 0u);
}
} // namespace
