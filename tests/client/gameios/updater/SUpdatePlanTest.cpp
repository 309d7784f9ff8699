/*
 * Checks how the updater picks a chain of patches leading from the local version to the target,
 * and how patches and update entries are sorted. Patches are written as pairs of build numbers,
 * turned into candidates, passed to the search, and read back as text from the marks it leaves in
 * the list. Two large inputs guard the search against deep recursion and exponential run time.
 */
#include "client/gameios/updater/SUpdatePlan.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Versions differ only in the build, so the build alone decides each comparison.
SVERSION V(uint32_t build)
{
    return SVERSION{1, 0, 0, build};
}

std::vector<SInPakSelInfo> Candidates(const std::vector<std::pair<uint32_t, uint32_t>>& patches)
{
    std::vector<SInPakSelInfo> candidates;
    for (const auto& [from, to] : patches)
        candidates.push_back(SInPakSelInfo{nullptr, V(from), V(to), 0});
    return candidates;
}

// The chosen patches as "from>to" builds, in candidate order.
std::string Chosen(const std::vector<SInPakSelInfo>& candidates)
{
    std::string text;
    for (const SInPakSelInfo& c : candidates)
    {
        if (c.Chosen)
            text += (text.empty() ? "" : " ") + std::to_string(c.FromVersion.Build) + ">" +
                    std::to_string(c.ToVersion.Build);
    }
    return text;
}

TEST(SUpdatePlanTest, FirstChainInSearchOrderWins)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> patches;
        uint32_t local;
        uint32_t target;
        int32_t result;
        const char* chosen;
    };
    // In the dead end case 0>2 is tried first as the longer step, but 2>5 overshoots 3, so its
    // mark is taken back and 0>1 1>3 is chosen. Equal versions succeed with nothing marked; a
    // failed search also leaves no marks.
    const Case cases[] = {
        {"farthest step first", {{0, 1}, {1, 2}, {2, 3}, {0, 2}}, 0, 3, 1, "0>2 2>3"},
        {"no last step", {{0, 1}, {1, 2}, {0, 2}}, 0, 3, 0, ""},
        {"single patch", {{0, 3}}, 0, 3, 1, "0>3"},
        {"dead end is undone", {{0, 2}, {2, 5}, {0, 1}, {1, 3}}, 0, 3, 1, "0>1 1>3"},
        {"downgrade farthest step first", {{3, 2}, {2, 0}, {3, 1}, {1, 0}}, 3, 0, 1, "3>1 1>0"},
        {"downgrade without a way", {{3, 2}, {1, 0}}, 3, 0, 0, ""},
        {"equal versions", {{0, 1}}, 2, 2, 1, ""},
        {"no candidates", {}, 0, 1, 0, ""},
    };
    for (const Case& c : cases)
    {
        std::vector<SInPakSelInfo> candidates = Candidates(c.patches);
        EXPECT_EQ(SelectPatchChain(candidates, V(c.local), V(c.target)), c.result) << c.name;
        // The text follows list order, and the first case expects "0>2 2>3" although 2>3 was
        // listed before 0>2: the search reorders the caller's list.
        EXPECT_EQ(Chosen(candidates), c.chosen) << c.name;
    }
}

TEST(SUpdatePlanTest, SortOrdersOfPatchesAndEntries)
{
    std::vector<SInPakSelInfo> up = Candidates({{1, 2}, {0, 1}, {0, 3}, {1, 3}});
    std::sort(up.begin(), up.end(), ComparePatchUp);
    std::vector<SInPakSelInfo> down = up;
    std::sort(down.begin(), down.end(), ComparePatchDown);
    auto text = [](const std::vector<SInPakSelInfo>& list)
    {
        std::string out;
        for (const SInPakSelInfo& c : list)
            out +=
                std::to_string(c.FromVersion.Build) + ">" + std::to_string(c.ToVersion.Build) + " ";
        return out;
    };
    // Upward, patches go by rising start and then falling end; downward both are reversed. Either
    // way the farthest step from a given start comes first, which is what the search order relies
    // on.
    EXPECT_EQ(text(up), "0>3 0>1 1>3 1>2 ");
    EXPECT_EQ(text(down), "1>2 1>3 0>1 0>3 ");

    SUpdateFileInfo self;
    self.IsUpdateSelf = 1;
    self.UpdateWeight = -4;
    SUpdateFileInfo heavy;
    heavy.UpdateWeight = 9;
    SUpdateFileInfo negative;
    negative.UpdateWeight = -1;
    // The self update goes first despite its weight of -4 against 9; otherwise the larger weight
    // leads.
    EXPECT_TRUE(CompareUpdateOrder(self, heavy));
    EXPECT_FALSE(CompareUpdateOrder(heavy, self));
    EXPECT_TRUE(CompareUpdateOrder(heavy, negative)); // weights compare signed
    // std::sort needs a strict order, so an entry must not come before itself.
    EXPECT_FALSE(CompareUpdateOrder(heavy, heavy));
}

TEST(SUpdatePlanTest, LongChainsNeedNoDeepCallStack)
{
    // A chain as long as the list: each step one build further.
    constexpr uint32_t steps = 100000;
    std::vector<SInPakSelInfo> candidates;
    candidates.reserve(steps);
    // The list is filled from the last step back to the first, opposite to the chain. Stopping at
    // 1 keeps the unsigned i - 1 from wrapping.
    for (uint32_t i = steps; i > 0; --i)
        candidates.push_back(SInPakSelInfo{nullptr, V(i - 1), V(i), 0});
    ASSERT_EQ(SelectPatchChain(candidates, V(0), V(steps)), 1);
    for (const SInPakSelInfo& c : candidates)
        ASSERT_EQ(c.Chosen, 1);
}

TEST(SUpdatePlanTest, OverlappingPatchesWithoutAWayEndQuickly)
{
    // Every build reaches the next two, but the target lies beyond all of
    // them: a search that tried every path would run for ages (2^60 and more).
    std::vector<std::pair<uint32_t, uint32_t>> patches;
    for (uint32_t i = 0; i < 90; ++i)
    {
        patches.push_back({i, i + 1});
        patches.push_back({i, i + 2});
    }
    std::vector<SInPakSelInfo> candidates = Candidates(patches);
    // The highest build reached is 91, from 89>91. To finish quickly, the search must not explore
    // a build again once it has proved to be a dead end.
    EXPECT_EQ(SelectPatchChain(candidates, V(0), V(1000)), 0);
    EXPECT_EQ(Chosen(candidates), "");
    // Reaching the far end takes the long steps.
    candidates = Candidates(patches);
    EXPECT_EQ(SelectPatchChain(candidates, V(0), V(91)), 1);
    // Only the start is compared, since the end needs a detour: no patch leaves build 90, so after
    // 86>88 the chain goes 88>89 89>91.
    EXPECT_EQ(Chosen(candidates).substr(0, 11), "0>2 2>4 4>6");
}

TEST(SUpdatePlanTest, SearchStopsWhenAChainWasFoundBefore)
{
    std::vector<SInPakSelInfo> candidates = Candidates({{0, 1}});
    // found is both input and output: entering with 1 leaves the list unmarked, entering with 0
    // runs the search and sets it to 1.
    int32_t found = 1;
    MarkPatchChain(candidates, V(0), V(1), 0, found);
    EXPECT_EQ(Chosen(candidates), "");
    found = 0;
    MarkPatchChain(candidates, V(0), V(1), 0, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Chosen(candidates), "0>1");
    // Candidates before the start are not looked at.
    candidates = Candidates({{0, 1}});
    found = 0;
    // Start index 1 is already past the single candidate, so the matching patch at index 0 goes
    // unseen and found stays 0.
    MarkPatchChain(candidates, V(0), V(1), 1, found);
    EXPECT_EQ(found, 0);
}
} // namespace
