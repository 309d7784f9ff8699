/*
 * Checks the arithmetic of a colour with four 8-bit channels: scaling by a factor, adding with a
 * limit at 255, and converting to and from a 32-bit word. Scaling and adding treat alpha like the
 * other channels.
 */
#include "engine/base/math/SColorI.h"

#include <gtest/gtest.h>

namespace
{
struct TScaleCase
{
    float factor;
    uint8_t expected;
};

// Channel 255 times k / 255, k = factor x 255 cut to an integer in [0, 255].
const TScaleCase SCALE_CASES[] = {
    {0.2f, 51}, {-1.0f, 0}, {2.0f, 255}, {1.0f, 255}, {0.0f, 0}, {0.5f, 127},
};
} // namespace

TEST(SColorITest, ScalingActsOnEveryChannelWithTheFactorCut)
{
    for (const TScaleCase& c : SCALE_CASES)
    {
        const SColorI scaled = SColorI{255, 255, 255, 255} * c.factor;
        EXPECT_EQ(c.expected, scaled.r) << c.factor;
        EXPECT_EQ(c.expected, scaled.g) << c.factor;
        EXPECT_EQ(c.expected, scaled.b) << c.factor;
        EXPECT_EQ(c.expected, scaled.a) << c.factor;
    }
    // Braces fill the channels in the order b, g, r, a, as the checks below show.
    SColorI colour{100, 10, 200, 50};
    colour *= 0.5f;
    // k = 127: 100 x 127 / 255 = 49.8 rounds down.
    EXPECT_EQ(49, colour.b);
    // 10 x 127 / 255 = 4.98 gives 4, and likewise 99.6 gives 99 and 24.9 gives 24.
    EXPECT_EQ(4, colour.g);
    EXPECT_EQ(99, colour.r);
    EXPECT_EQ(24, colour.a);
}

TEST(SColorITest, SumsClampAndWordsKeepTheirChannels)
{
    const SColorI sum = SColorI{200, 100, 0, 255} + SColorI{100, 100, 7, 1};
    EXPECT_EQ(255, sum.b);
    EXPECT_EQ(200, sum.g);
    EXPECT_EQ(7, sum.r);
    EXPECT_EQ(255, sum.a);
    // Alpha is the top byte, followed by red, green and blue, which is the reverse of the brace
    // order.
    const SColorI word = SColorI::FromWord(0x80FF4020u);
    EXPECT_EQ(0x80, word.a);
    EXPECT_EQ(0xFF, word.r);
    EXPECT_EQ(0x40, word.g);
    EXPECT_EQ(0x20, word.b);
    EXPECT_EQ(0x80FF4020u, word.ToWord());
}
