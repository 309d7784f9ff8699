/*
 * Checks, on one thread, a pool that hands out fixed-size elements by slot index. The elements lie
 * in chunks of equal blocks, and each block starts with a header that holds the slot index. The
 * count given to Init is rounded up to whole chunks, so a pool may offer more slots than were
 * asked for.
 */
#include "engine/base/core/SMtFLArray.h"

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

namespace
{
struct Record152
{
    int32_t words[38];
};
static_assert(sizeof(Record152) == 152 && alignof(Record152) == 4, "test record layout");

struct WithDouble
{
    double value;
    int32_t tag;
    WithDouble() : value(2.5), tag(7) {}
};

TEST(SMtFLArrayTest, OneChunkHoldsItsBlocksAndNoMore)
{
    SMtFLArray<Record152> pool;
    ASSERT_EQ(pool.Init(152, 10), 1);
    EXPECT_EQ(pool.GetPool().GetBlocksPerChunk(), 26);
    EXPECT_EQ(pool.GetPool().GetChunkCount(), 1);
    // 152 bytes of element and 4 of header.
    EXPECT_EQ(pool.GetPool().GetBlockSize(), 156);
    EXPECT_EQ(pool.GetPool().GetElementOffset(), 4);
    EXPECT_EQ(pool.GetMemUsed(), 26 * 16 + 12); // no chunk made yet
    std::set<int32_t> slots;
    for (int i = 0; i < 26; ++i)
    {
        int32_t slot = pool.AllocIndex();
        ASSERT_GE(slot, 0) << i;
        EXPECT_TRUE(slots.insert(slot).second);
    }
    EXPECT_EQ(pool.AllocIndex(), -1);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetUsedCount(), 26);
    // The chunk now exists and adds 26 * 156 = 4056 bytes to the 428 counted before the first
    // allocation.
    EXPECT_EQ(pool.GetMemUsed(), 26 * (16 + 156) + 12);
    // Failed allocations keep failing; they never wrap into valid slots.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(pool.AllocIndex(), -1);
}

TEST(SMtFLArrayTest, FreedSlotsComeBackLastInFirstOut)
{
    SMtFLArray<Record152> pool;
    ASSERT_EQ(pool.Init(152, 10), 1);
    int32_t a = pool.AllocIndex();
    int32_t b = pool.AllocIndex();
    pool.FreeIndex(a);
    pool.FreeIndex(b);
    EXPECT_EQ(pool.AllocIndex(), b);
    EXPECT_EQ(pool.AllocIndex(), a);

    Record152* element = pool.Alloc();
    ASSERT_NE(element, nullptr);
    // The slot index sits in the header before the element.
    int32_t slot = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(element) - 4);
    EXPECT_EQ(pool.GetElement(slot), element);
    pool.Free(element);
    EXPECT_EQ(pool.AllocIndex(), slot);
    // The slots a, b and the one just taken again are in use.
    EXPECT_EQ(pool.GetUsedCount(), 3);
}

TEST(SMtFLArrayTest, ElementsKeepTheirTypesAlignment)
{
    SMtFLArray<WithDouble> pool;
    ASSERT_EQ(pool.Init(sizeof(WithDouble), 300), 1);
    // Straight after a 4-byte header the double would be misaligned, so the element starts at 8. A
    // block size that is a multiple of 8 carries this over to the next block.
    EXPECT_EQ(pool.GetPool().GetElementOffset(), 8);
    EXPECT_EQ(pool.GetPool().GetBlockSize() % 8, 0);
    for (int i = 0; i < 300; ++i)
    {
        // The values checked below are set by the element's constructor, so Require has to run it.
        int32_t slot = pool.Require();
        ASSERT_GE(slot, 0);
        WithDouble* element = pool.GetElement(slot);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(element) % alignof(WithDouble), 0u) << i;
        EXPECT_EQ(element->value, 2.5);
        EXPECT_EQ(element->tag, 7);
    }
    EXPECT_GE(pool.GetSlotCount(), 300);
}

TEST(SMtFLArrayTest, LargeElementsTakeOneChunkEach)
{
    struct Big
    {
        char bytes[5000];
    };
    SMtFLArray<Big> pool;
    ASSERT_EQ(pool.Init(sizeof(Big), 3), 1);
    EXPECT_EQ(pool.GetPool().GetBlocksPerChunk(), 1);
    EXPECT_EQ(pool.GetPool().GetChunkCount(), 3);
    // A chunk is exactly one block here: 5000 bytes and the 4-byte header.
    EXPECT_EQ(pool.GetPool().GetChunkSize(), 5004);
    EXPECT_GE(pool.AllocIndex(), 0);
    EXPECT_GE(pool.AllocIndex(), 0);
    EXPECT_GE(pool.AllocIndex(), 0);
    EXPECT_EQ(pool.AllocIndex(), -1);
}

TEST(SMtFLArrayTest, InitRefusesBadArgumentsAndSecondCalls)
{
    SMtFLArray<Record152> pool;
    EXPECT_EQ(pool.AllocIndex(), -1);
    EXPECT_EQ(pool.GetMemUsed(), 0);
    EXPECT_EQ(pool.Init(0, 10), 0);
    EXPECT_EQ(pool.Init(152, 0), 0);
    EXPECT_EQ(pool.Init(100, 10), 0); // smaller than the element type
    ASSERT_EQ(pool.Init(152, 10), 1);
    EXPECT_EQ(pool.Init(152, 10), 0);
    // This is the count given to Init, not the 26 slots the chunk really offers.
    EXPECT_EQ(pool.GetMaxCount(), 10);
    EXPECT_GE(pool.AllocIndex(), 0);
    pool.Destroy();
    EXPECT_EQ(pool.AllocIndex(), -1);
    ASSERT_EQ(pool.Init(152, 30), 1);
    // 30 elements do not fit in 26 blocks, so a second chunk is needed.
    EXPECT_EQ(pool.GetPool().GetChunkCount(), 2);
    pool.FreeIndex(-1);
    // Two chunks give the slots 0 to 51, so 52 is the first index past the end. Neither bad index
    // may change the used count.
    pool.FreeIndex(52);
    EXPECT_EQ(pool.GetUsedCount(), 0);
}
} // namespace
