/*
 * Checks that SProfToSex gives 1 for professions 1 and 2, and 0 for 0, 3 and the negative value
 * -1.
 */
#include "client/logic/creature/SProfToSex.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{

TEST(SProfToSexTest, ArchersAndWarlocksAreOneEveryOtherValueZero)
{
    const std::vector<std::pair<int32_t, int32_t>> cases{{0, 0}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SProfToSex(c.first), c.second) << c.first;
}
} // namespace
