/*
 * Checks the level formula on plain numbers, then the changes by kind on a pooled NPC. A kind
 * selects one attribute and one of its two members, and the tests read the whole attribute grid to
 * catch stray writes. The guard held by the fixture's skill fake decides whether some of those
 * changes are accepted.
 */
#include "client/logic/npc/SNpcNumeric.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "client/logic/npc/SCompoundVar.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

namespace
{
constexpr int32_t kNumericMax = 2147483647;
// The lower bound mirrors the upper one, so it is one above the smallest int32_t.
constexpr int32_t kNumericMin = -2147483647;

struct LevelCase
{
    int32_t level, k, a, b, c;
    int32_t expected;
};

TEST(SNpcNumericTest, CalcByLevelTruncatesAndSaturatesWithoutWrapping)
{
    // The expected value is (a * level * level + b * level + c) * k / 100. The first row gives 100
    // + 20 + 3 = 123, and k = 100 leaves it unchanged.
    const LevelCase cases[] = {
        {10, 100, 1, 2, 3, 123},
        {0, 100, 9, 9, 250, 250},
        {1, 1, 0, 0, 99, 0},    // 99 / 100
        {1, 1, 0, 0, -199, -1}, // truncated toward zero
        // 214,748,364,800 is the first product that gives the largest value.
        {1, 1, 0, 0, 214748364, 2147483},
        {1, 200, 0, 0, 1073741823, 2147483646},
        {1, 200, 0, 0, 1073741824, kNumericMax},
        {255, 2147483647, 2147483647, 0, 0, kNumericMax},
        {255, 2147483647, 2147483647, 2147483647, 2147483647, kNumericMax},
        // Products beyond 64 bits keep their sign.
        {255, -2147483647, 2147483647, 2147483647, 2147483647, kNumericMin},
        {255, 2147483647, -2147483647, 0, 0, kNumericMin},
        // A negative quotient below -2147483647 no longer wraps to a positive value.
        {1, 100, 0, 0, -2147483647, kNumericMin},
        {1, 300, 0, 0, -2147483647, kNumericMin},
    };
    for (const LevelCase& c : cases)
        EXPECT_EQ(SNpcNumeric::CalcByLevel(c.level, c.k, c.a, c.b, c.c), c.expected)
            << c.level << " " << c.k << " " << c.a << " " << c.b << " " << c.c;
}

class SNpcNumericModTest : public TNpcSetFixture
{
protected:
    SNpc* MakeNpc()
    {
        uint32_t serial = 0;
        const int32_t index = SNpcSet::AllocNpc(0, &serial);
        SNpc* npc = Pool().GetNpc(index);
        if (npc)
            npc->Init(index, serial);
        return npc;
    }
};

TEST_F(SNpcNumericModTest, EachKindChangesItsAttributeAndMember)
{
    // Attribute changed by kinds 2n and 2n + 1.
    const int32_t attrOfPair[16] = {1, 2, 3, 4, 0, 15, 9, 10, 5, 6, 7, 8, 11, 12, 13, 14};
    SNpc* npc = MakeNpc();
    ASSERT_NE(npc, nullptr);
    for (int32_t kind = 0; kind < SNpcNumeric::append_attr_num; ++kind)
    {
        // Initialising again with the same index and serial clears the previous kind's 100, which
        // would otherwise fail the zero checks below.
        npc->Init(npc->GetPoolIndex(), npc->GetSerial());
        const int32_t attr = attrOfPair[kind / 2];
        // Even kinds go to member 1 and odd ones to member 2: kind 9 is in pair 4, so it changes
        // member 2 of attribute 0.
        const int32_t member = (kind & 1) ? 2 : 1;
        npc->GetNumeric().Mod(kind, 100);
        for (int32_t a = 0; a < SNpc::COMPOUND_COUNT; ++a)
            for (int32_t m = 1; m <= 2; ++m)
                EXPECT_EQ(npc->GetCompoundAttr(a, m), a == attr && m == member ? 100 : 0)
                    << "kind " << kind << " attribute " << a << " member " << m;
    }
}

TEST_F(SNpcNumericModTest, KindsOutsideTheTableChangeNothing)
{
    SNpc* npc = MakeNpc();
    ASSERT_NE(npc, nullptr);
    for (int32_t kind : {SNpcNumeric::append_attr_null, SNpcNumeric::append_attr_num, -100, 1000})
        npc->GetNumeric().Mod(kind, 100);
    for (int32_t a = 0; a < SNpc::COMPOUND_COUNT; ++a)
        for (int32_t m = 1; m <= 2; ++m)
            EXPECT_EQ(npc->GetCompoundAttr(a, m), 0);
    // A valid kind still works after the refused ones. The indexed read returns the raw percent
    // member, the plain read the computed limit.
    npc->GetNumeric().Mod(9, 100);
    EXPECT_EQ(npc->GetLifeUpLimit(SCompoundVar::compound_percent_idx), 100);
    EXPECT_EQ(npc->GetLifeUpLimit(), 110);
}

TEST_F(SNpcNumericModTest, GuardedKindsAreRefusedWhileTheGuardIsUp)
{
    SNpc* npc = MakeNpc();
    ASSERT_NE(npc, nullptr);
    m_skills.guard = 1;
    // By the pair table these kinds cover attributes 0 to 5, which is why the loop below stops at
    // 6.
    for (int32_t kind : {0, 3, 4, 7, 8, 9, 16, 17})
        npc->GetNumeric().Mod(kind, 100);
    npc->ModLifeP(-50);
    EXPECT_EQ(npc->GetLifeValue(), 100);
    // Unguarded attributes still change.
    npc->GetNumeric().Mod(10, 5);
    m_skills.guard = 0;
    // The guard is down again and the values are still 0, so refused changes are dropped, not
    // applied later.
    for (int32_t a = 0; a < 6; ++a)
        for (int32_t m = 1; m <= 2; ++m)
            EXPECT_EQ(npc->GetCompoundAttr(a, m), 0) << a << " " << m;
    EXPECT_EQ(npc->GetAttackSpeed(SCompoundVar::compound_append_idx), 5);
    npc->GetNumeric().Mod(0, 7);
    EXPECT_EQ(npc->GetPhyDamage(), 7);
}
} // namespace
