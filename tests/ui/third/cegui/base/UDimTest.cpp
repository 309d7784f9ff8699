/*
 * Checks the arithmetic of coordinates made of a relative scale and an absolute offset. UVector2
 * and URect are built from UDim and apply its rules to each component, so the tests go from the
 * single value up to the rectangle. Resolving against a base size gives scale * base + offset, and
 * equality allows a small tolerance.
 */
#include "ui/third/cegui/base/UDim.h"

#include <gtest/gtest.h>

namespace
{
using CEGUI::Rect;
using CEGUI::Size;
using CEGUI::UDim;
using CEGUI::URect;
using CEGUI::UVector2;
using CEGUI::Vector2;

TEST(UDimTest, AbsoluteAndRelativeValuesAreNotRounded)
{
    EXPECT_FLOAT_EQ(UDim(0.5f, 0).asAbsolute(101), 50.5f);
    EXPECT_FLOAT_EQ(UDim(0.5f, 10).asAbsolute(200), 110.0f);
    // The offset is turned into a share of the base: 0.5 + 10 / 200 = 0.55. A base of 0 gives 0
    // instead of a division by zero.
    EXPECT_FLOAT_EQ(UDim(0.5f, 10).asRelative(200), 0.55f);
    EXPECT_FLOAT_EQ(UDim(0.5f, 10).asRelative(0), 0.0f);
}

TEST(UDimTest, ArithmeticIsMemberWiseAndDivisionByZeroGivesZero)
{
    EXPECT_EQ(UDim(1, 6) / UDim(0, 2), UDim(0, 3));
    EXPECT_EQ(UDim(1, 6) / UDim(2, 0), UDim(0.5f, 0));
    EXPECT_EQ(UDim(1, 2) + UDim(3, 4), UDim(4, 6));
    EXPECT_EQ(UDim(1, 2) * UDim(3, 4), UDim(3, 8));
    EXPECT_EQ(UDim(1, 2) - UDim(3, 4), UDim(-2, -2));
    // A difference of 0.00005 still counts as equal, one of 0.0002 does not.
    EXPECT_TRUE(UDim(0.5f, 1) == UDim(0.50005f, 1));
    EXPECT_FALSE(UDim(0.5f, 1) == UDim(0.5002f, 1));
    EXPECT_EQ(UVector2(UDim(1, 6), UDim(4, 8)) / UVector2(UDim(0, 2), UDim(2, 0)),
              UVector2(UDim(0, 3), UDim(2, 0)));
    EXPECT_EQ(UVector2(UDim(1, 2), UDim(3, 4)) * UDim(2, 2), UVector2(UDim(2, 4), UDim(6, 8)));
}

TEST(UDimTest, UVector2ComparesWithinATolerance)
{
    const UVector2 a(UDim(0.5f, 10), UDim(1, -5));
    EXPECT_TRUE(a == UVector2(UDim(0.50005f, 10), UDim(1, -5.00005f)));
    EXPECT_FALSE(a == UVector2(UDim(0.5f, 10.0002f), UDim(1, -5)));
    EXPECT_EQ(a.asAbsolute(Size(100, 20)), Vector2(60, 15));
    // The width of 0 gives 0 for x, while y is 1 - 5 / 20 = 0.75.
    EXPECT_EQ(a.asRelative(Size(0, 20)), Vector2(0, 0.75f));
}

TEST(UDimTest, URectSettersKeepOrMoveTheMaxCorner)
{
    URect r(UDim(0.5f, -50), UDim(0, 10), UDim(0.5f, 50), UDim(0, 40));
    EXPECT_EQ(r.asAbsolute(Size(400, 300)), Rect(150, 10, 250, 40));
    EXPECT_EQ(r.getWidth(), UDim(0, 100));
    // Moving keeps the size, so the max corner follows: 5 + 100 = 105 in x.
    r.setPosition(UVector2(UDim(0, 5), UDim(0.25f, 0)));
    EXPECT_EQ(r.getSize(), UVector2(UDim(0, 100), UDim(0, 30)));
    EXPECT_EQ(r.d_max, UVector2(UDim(0, 105), UDim(0.25f, 30)));
    // Changing the size moves only the max corner: 5 + 50 = 55.
    r.setWidth(0, 50);
    EXPECT_EQ(r.d_max.d_x, UDim(0, 55));
    r.setSize(UVector2(UDim(1, 0), UDim(0, 1)));
    EXPECT_EQ(r.d_max, UVector2(UDim(1, 5), UDim(0.25f, 1)));
    r.offset(UVector2(UDim(0, 1), UDim(0, 1)));
    EXPECT_EQ(r.d_min, UVector2(UDim(0, 6), UDim(0.25f, 1)));
    EXPECT_EQ(r.d_max, UVector2(UDim(1, 6), UDim(0.25f, 2)));
    EXPECT_EQ(r.asRelative(Size(0, 4)), Rect(0, 0.5f, 0, 0.75f));
}
} // namespace

TEST(UDimTest, CopySelfWritesUDimAndUVector2ButNotURect)
{
    const UDim a(0.25f, 4);
    UDim b(9, 9);
    // The argument is the target and the object itself is the source.
    a.copySelf(b);
    EXPECT_EQ(b.d_scale, 0.25f);
    EXPECT_EQ(b.d_offset, 4.0f);

    const UVector2 v(UDim(1, 2), UDim(3, 4));
    UVector2 w;
    v.copySelf(w);
    EXPECT_EQ(w.d_x.d_offset, 2.0f);
    EXPECT_EQ(w.d_y.d_scale, 3.0f);

    const URect r(UDim(1, 1), UDim(2, 2), UDim(3, 3), UDim(4, 4));
    URect target;
    r.copySelf(target);
    EXPECT_EQ(target.d_max.d_y.d_offset, 0.0f);
    EXPECT_EQ(r.d_max.d_y.d_offset, 4.0f);
}
