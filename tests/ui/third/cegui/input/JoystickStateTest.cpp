/*
 * Checks how JoystickState turns hat angles, stick positions and button presses into held bits,
 * and how it picks a pair of keys from them. The table tests drive one object through all their
 * rows, so a row builds on what the row before it left held. In the combinations a key's type
 * names its source: 3 for the buttons, 2 for the first axis, 1 for the second axis and 0 for the
 * hat.
 */
#include "ui/third/cegui/input/JoystickState.h"

#include <gtest/gtest.h>

#include <bitset>
#include <vector>

namespace
{
using CEGUI::JoystickCombinationKey;
using CEGUI::JoystickState;

struct TPovCase
{
    int32_t angle;
    uint32_t bits;
    uint32_t reported;
};

// A diagonal reaches 2250 to either side of its centre, ends included: 2250 and 6750 hold 2 | 4,
// while 2249 holds 2 and 6751 holds 4. Bit 1 is reported only when held alone, so 22500 holds 8 |
// 1 but reports 8. The angle -1 clears the hat.
TEST(JoystickStateTest, HatAngleHoldsOneOrTwoDirectionsAndReportsTheLastOfUpRightDown)
{
    const std::vector<TPovCase> cases = {
        {0, 2, 2},         {4500, 2 | 4, 4},  {6750, 2 | 4, 4},  {6751, 4, 4},      {9000, 4, 4},
        {13500, 4 | 8, 8}, {18000, 8, 8},     {22500, 8 | 1, 8}, {24751, 1, 1},     {27000, 1, 1},
        {29249, 1, 1},     {31500, 2 | 1, 2}, {33750, 2 | 1, 2}, {33751, 2, 2},     {2249, 2, 2},
        {2250, 2 | 4, 4},  {15750, 4 | 8, 8}, {15751, 8, 8},     {20250, 8 | 1, 8}, {-1, 0, 0},
    };
    JoystickState state;
    uint32_t before = 0;
    for (const TPovCase& c : cases)
    {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(state.setPOV(c.angle), c.reported);
        EXPECT_EQ(state.getPOVBits(), c.bits);
        EXPECT_EQ(state.getPreviousPOVBits(), before);
        EXPECT_EQ(state.getHeldCount(JoystickState::SOURCE_POV),
                  static_cast<int32_t>(std::bitset<4>(c.bits).count()));
        before = c.bits;
    }
}

struct TAxisCase
{
    int32_t subAxis;
    int32_t position;
    uint32_t reported;
    uint32_t bits;
};

// Sub-axis 0 owns bits 4 and 1, sub-axis 1 owns 2 and 8. Position 0 on sub-axis 7 turns 1 | 8 into
// 1, so that index clears the same pair as sub-axis 1. The reported value covers this call alone:
// 2 while 1 | 2 is held.
TEST(JoystickStateTest, AxisHoldsADirectionFromFiveHundredOnEitherSide)
{
    // One stick moved in turn; each sub-axis replaces only its own pair of bits.
    const std::vector<TAxisCase> cases = {
        {0, 499, 0, 0},     {0, 500, 4, 4},      {0, -499, 0, 0}, {0, -500, 1, 1},
        {1, 500, 2, 1 | 2}, {1, -500, 8, 1 | 8}, {7, 0, 0, 1},    {0, 0, 0, 0},
    };
    JoystickState state;
    for (const TAxisCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.subAxis << " at " << c.position);
        EXPECT_EQ(state.setAxis(JoystickState::SOURCE_FIRST_AXIS, c.subAxis, c.position),
                  c.reported);
        EXPECT_EQ(state.getAxisBits(JoystickState::SOURCE_FIRST_AXIS), c.bits);
    }
    EXPECT_EQ(state.getAxisBits(JoystickState::SOURCE_SECOND_AXIS), 0u) << "the other stick";

    state.setAxis(JoystickState::SOURCE_SECOND_AXIS, 0, 600);
    state.setAxis(JoystickState::SOURCE_SECOND_AXIS, 1, 600);
    EXPECT_EQ(state.getHeldCount(JoystickState::SOURCE_SECOND_AXIS), 2);
    // The second call went from 4 to 4 | 2, so the previous value is 4 and not 0.
    EXPECT_EQ(state.getPreviousAxisBits(JoystickState::SOURCE_SECOND_AXIS), 4u);
    EXPECT_EQ(state.getSourceType(JoystickState::SOURCE_SECOND_AXIS), 1);
    EXPECT_EQ(state.getSourceType(JoystickState::SOURCE_POV), -1) << "never changed";
}

TEST(JoystickStateTest, ButtonsOutsideTheThirtyTwoAreRefused)
{
    JoystickState state;
    EXPECT_TRUE(state.setButton(31, true));
    EXPECT_FALSE(state.setButton(32, true));
    EXPECT_TRUE(state.isButtonPressed(31));
    EXPECT_FALSE(state.isButtonPressed(32));
    EXPECT_EQ(state.getHeldCount(JoystickState::SOURCE_BUTTONS), 1);
    state.setButton(31, false);
    EXPECT_EQ(state.getHeldCount(JoystickState::SOURCE_BUTTONS), 0);
}

// A key of the combination as (source type, value), or (-1, -1) without one.
struct TKey
{
    int32_t type;
    int32_t value;
};

// The expected valid flag is derived from the type, so {-1, -1} also demands a key marked as not
// valid.
void ExpectCombination(const JoystickCombinationKey& combination, TKey first, TKey second)
{
    EXPECT_EQ(combination.first.key, first.type);
    EXPECT_EQ(combination.first.code, first.value);
    EXPECT_EQ(combination.first.valid, first.type >= 0);
    EXPECT_EQ(combination.second.key, second.type);
    EXPECT_EQ(combination.second.code, second.value);
    EXPECT_EQ(combination.second.valid, second.type >= 0);
}

TEST(JoystickStateTest, OneSourceHoldingTwoInputsGivesItsHighestThenTheNextBelow)
{
    JoystickState state;
    state.setButton(3, true);
    state.setButton(7, true);
    ExpectCombination(state.getCombination(), {3, 7}, {3, 3});
    state.setButton(5, true);
    ExpectCombination(state.getCombination(), {3, 7}, {3, 5});

    JoystickState hat;
    hat.setPOV(4500);
    ExpectCombination(hat.getCombination(), {0, 4}, {0, 2});
}

// The first key stays empty here, so code that reads a combination has to check the valid flag of
// each key.
TEST(JoystickStateTest, OneHeldInputIsTheSecondKeyAlone)
{
    JoystickState state;
    state.setButton(4, true);
    ExpectCombination(state.getCombination(), {-1, -1}, {3, 4});
    state.setButton(4, false);
    ExpectCombination(state.getCombination(), {-1, -1}, {-1, -1});
}

TEST(JoystickStateTest, TwoSourcesWithOneInputEachPairInTheWalkOrder)
{
    // Buttons are walked first, then the first axis, the second axis and the hat.
    JoystickState state;
    state.setAxis(JoystickState::SOURCE_FIRST_AXIS, 0, 800);
    state.setButton(2, true);
    ExpectCombination(state.getCombination(), {3, 2}, {2, 4});

    JoystickState sticks;
    sticks.setPOV(18000);
    sticks.setAxis(JoystickState::SOURCE_SECOND_AXIS, 1, 800);
    ExpectCombination(sticks.getCombination(), {1, 2}, {0, 8});
    // At -800 this stick holds bit 1. It is walked before the second axis and the hat, so it pairs
    // with the second axis and the hat's 8 drops out.
    sticks.setAxis(JoystickState::SOURCE_FIRST_AXIS, 0, -800);
    SCOPED_TRACE("the walk stops at the pair");
    ExpectCombination(sticks.getCombination(), {2, 1}, {1, 2});
}

// The walk meets button 9 first, but 13500 holds 4 | 8, and a source with two held inputs fills
// both keys by itself, so the button is left out.
TEST(JoystickStateTest, ALaterSourceHoldingTwoTakesBothKeys)
{
    JoystickState state;
    state.setButton(9, true);
    state.setPOV(13500);
    ExpectCombination(state.getCombination(), {0, 8}, {0, 4});
}
} // namespace
