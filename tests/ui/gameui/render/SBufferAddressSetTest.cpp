#include "ui/gameui/render/SBufferAddressSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

// The renderer's set of buffer addresses against std::set over a long run of insertions and
// removals: addresses of a small pool, so that the table stays small and crowded and removals
// keep moving the addresses behind them.
namespace
{
using CEGUI::GeometryBuffer;

const GeometryBuffer* Address(uint32_t index)
{
    // Never followed: the set only compares addresses.
    return reinterpret_cast<const GeometryBuffer*>(static_cast<uintptr_t>(0x10000 + 48 * index));
}

std::vector<const GeometryBuffer*> Sorted(std::vector<const GeometryBuffer*> addresses)
{
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

TEST(SBufferAddressSetTest, AgreesWithAnOrderedSetThroughCrowdedInsertionsAndRemovals)
{
    CEGUI::SBufferAddressSet set;
    std::set<const GeometryBuffer*> model;
    uint32_t state = 12345;
    auto next = [&state]
    {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int step = 0; step < 20000; ++step)
    {
        // Pools of 30 and of 600 addresses: a table of 64 slots near half full, then a grown
        // one.
        const uint32_t pool = step < 10000 ? 30 : 600;
        const GeometryBuffer* address = Address(next() % pool);
        if (next() % 2 == 0)
        {
            ASSERT_EQ(model.insert(address).second, set.insert(address)) << "step " << step;
        }
        else
        {
            ASSERT_EQ(model.erase(address) == 1, set.erase(address)) << "step " << step;
        }
        ASSERT_EQ(model.size(), set.size()) << "step " << step;
        if (step % 97 == 0)
        {
            ASSERT_EQ(std::vector<const GeometryBuffer*>(model.begin(), model.end()),
                      Sorted(set.addresses()))
                << "step " << step;
        }
    }
    for (const GeometryBuffer* address :
         std::vector<const GeometryBuffer*>(model.begin(), model.end()))
        EXPECT_TRUE(set.erase(address));
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(set.addresses().empty());
    EXPECT_FALSE(set.erase(Address(1)));
}
} // namespace
