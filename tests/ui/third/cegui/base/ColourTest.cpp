/*
 * Checks a colour type that keeps float channels and packs them on demand into a 32-bit ARGB
 * number, and a rectangle that holds one such colour per corner. The colour tests move between the
 * two forms to fix where values are truncated, held in range or left alone. The rectangle tests
 * build on them: whole corners are compared at packed precision, blended ones channel by channel
 * as floats.
 */
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/base/ColourRect.h"

#include <gtest/gtest.h>

namespace
{
using CEGUI::colour;
using CEGUI::ColourRect;

TEST(ColourTest, PackedValueTruncatesEachChannel)
{
    EXPECT_EQ(colour().getARGB(), 0xFF000000u);
    const colour c(0x80FF0000u);
    EXPECT_FLOAT_EQ(c.getAlpha(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.getRed(), 1.0f);
    EXPECT_FLOAT_EQ(c.getGreen(), 0.0f);
    EXPECT_EQ(c.getARGB(), 0x80FF0000u);
    EXPECT_EQ(colour(1, 0, 0, 0.5f).getARGB(), 0x7FFF0000u) << "127.5 truncated";
    // Equality sees only packed precision: 0.5 * 255 = 127.5 and 0.501 * 255 = 127.755 both become
    // 127.
    EXPECT_TRUE(colour(0.5f, 0, 0, 1) == colour(0.501f, 0, 0, 1)) << "both pack red as 127";
    colour changed(0xFF000000u);
    // The result is dropped, but the call makes the colour compute its packed value, which setRed
    // must then invalidate.
    changed.getARGB();
    changed.setRed(1);
    EXPECT_EQ(changed.getARGB(), 0xFFFF0000u) << "a setter drops the cached value";
}

TEST(ColourTest, GradientBlendsEachByteAndTruncates)
{
    // Each colour channel runs from 0 to 255, so halfway is 127.5, cut to 0x7F; alpha is 255 at
    // both ends and stays there.
    EXPECT_EQ(colour::gradient(0xFF000000u, 0xFFFFFFFFu, 0.5f), 0xFF7F7F7Fu);
    EXPECT_EQ(colour::gradient(0x00102030u, 0xFF102030u, 0.0f), 0x00102030u);
    EXPECT_EQ(colour::gradient(0x00102030u, 0xFF000000u, 1.0f), 0xFF000000u);
    // Beyond its ends a channel is held within its byte.
    EXPECT_EQ(colour::gradient(0x00000000u, 0xFF0000FFu, 2.0f), 0xFF0000FFu);
    // Twice the distance down from 255 gives -255, which must end at 0 and not wrap.
    EXPECT_EQ(colour::gradient(0xFF0000FFu, 0x00000000u, 2.0f), 0x00000000u);
}

TEST(ColourTest, ArithmeticIsChannelWiseAndUnclamped)
{
    const colour sum = colour(0.8f, 0, 0, 1) + colour(0.8f, 0, 0, 1);
    EXPECT_FLOAT_EQ(sum.getRed(), 1.6f);
    EXPECT_FLOAT_EQ(sum.getAlpha(), 2.0f);
    const colour product = colour(0.5f, 1, 0.5f, 1) * colour(0.5f, 0.5f, 1, 0.5f);
    EXPECT_FLOAT_EQ(product.getRed(), 0.25f);
    EXPECT_FLOAT_EQ(product.getGreen(), 0.5f);
    EXPECT_FLOAT_EQ(product.getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ((colour(1, 1, 1, 1) * 0.25f).getAlpha(), 0.25f);
}

TEST(ColourTest, HueSaturationAndLumination)
{
    const colour red(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(red.getHue(), 0.0f);
    EXPECT_FLOAT_EQ(red.getSaturation(), 1.0f);
    EXPECT_FLOAT_EQ(red.getLumination(), 0.5f);
    // Hue is a fraction of the full circle in sixths: red sits at 0 and blue at 4/6.
    EXPECT_FLOAT_EQ(colour(0, 0, 1, 1).getHue(), 4.0f / 6.0f);
    EXPECT_FLOAT_EQ(colour(0.3f, 0.3f, 0.3f, 1).getSaturation(), 0.0f);
    colour c;
    c.setHSL(1.0f / 3.0f, 1, 0.5f, 0.5f);
    EXPECT_EQ(c.getARGB(), 0x7F00FF00u);
}

TEST(ColourRectTest, BlendsBilinearlyAcrossTheArea)
{
    const colour red(0xFFFF0000u);
    const colour green(0xFF00FF00u);
    const colour blue(0xFF0000FFu);
    const colour white(0xFFFFFFFFu);
    const ColourRect rect(red, green, blue, white);
    // At the centre each corner weighs a quarter; red comes from the red and white corners, so
    // 0.25 + 0.25 = 0.5.
    const colour mid = rect.getColourAtPoint(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(mid.getRed(), 0.5f);
    EXPECT_FLOAT_EQ(mid.getGreen(), 0.5f);
    EXPECT_FLOAT_EQ(mid.getBlue(), 0.5f);
    EXPECT_FLOAT_EQ(mid.getAlpha(), 1.0f);

    // The arguments are a left-right range, then a top-bottom range. The new top right lies midway
    // between red and green, the new bottom right at the old centre.
    const ColourRect quarter = rect.getSubRectangle(0, 0.5f, 0, 0.5f);
    EXPECT_EQ(quarter.d_top_left, red);
    EXPECT_FLOAT_EQ(quarter.d_top_right.getRed(), 0.5f);
    EXPECT_FLOAT_EQ(quarter.d_top_right.getGreen(), 0.5f);
    EXPECT_FLOAT_EQ(quarter.d_bottom_left.getRed(), 0.5f);
    EXPECT_FLOAT_EQ(quarter.d_bottom_left.getBlue(), 0.5f);
    EXPECT_FLOAT_EQ(quarter.d_bottom_right.getBlue(), 0.5f);
    const ColourRect whole = rect.getSubRectangle(0, 1, 0, 1);
    EXPECT_EQ(whole.d_bottom_right, white);
    EXPECT_EQ(whole.d_top_right, green);
}

TEST(ColourRectTest, AlphaAndMonochrome)
{
    ColourRect rect(colour(0xFF102030u));
    EXPECT_TRUE(rect.isMonochromatic());
    rect.modulateAlpha(0.5f);
    EXPECT_EQ(rect.d_bottom_right.getARGB(), 0x7F102030u);
    // Only the two top corners change, so the bottom ones keep the halved alpha, 127.5 cut to
    // 0x7F.
    rect.setTopAlpha(1);
    EXPECT_FALSE(rect.isMonochromatic());
    EXPECT_EQ(rect.d_top_right.getARGB(), 0xFF102030u);
    EXPECT_EQ(rect.d_bottom_left.getARGB(), 0x7F102030u);
    const ColourRect product = rect * ColourRect(colour(0x80FFFFFFu));
    EXPECT_FLOAT_EQ(product.d_top_left.getAlpha(), 128.0f / 255.0f);
}
} // namespace
