/*
 * Checks the arithmetic and edge rules of vectors, sizes and rectangles. Vector equality has a
 * tolerance while sizes and rectangles compare exactly, so the same EXPECT_EQ is looser for a
 * vector or point than for a rectangle. Rectangles are given as left, top, right, bottom.
 */
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"

#include <gtest/gtest.h>

namespace
{
using CEGUI::Point;
using CEGUI::Rect;
using CEGUI::Size;
using CEGUI::Vector2;
using CEGUI::Vector3;

TEST(GeometryTest, VectorsCompareWithinATolerance)
{
    // The two differences used, 0.00005 and 0.0002, lie on either side of the tolerance.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.00005f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.0002f, 2, 3));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0002f));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1.00005f, 2));
    EXPECT_FALSE(Vector2(1, 2) == Vector2(1, 2.0002f));
    EXPECT_TRUE(Size(1, 1) != Size(1.00005f, 1)) << "sizes compare exactly";
    EXPECT_TRUE(Rect(0, 0, 1, 1) != Rect(0, 0, 1.00005f, 1)) << "rectangles compare exactly";
}

TEST(GeometryTest, VectorArithmeticIsComponentWise)
{
    const Vector2 a(2, 3);
    const Vector2 b(4, 6);
    EXPECT_EQ(a + b, Vector2(6, 9));
    EXPECT_EQ(b - a, Vector2(2, 3));
    EXPECT_EQ(a * b, Vector2(8, 18));
    EXPECT_EQ(b / a, Vector2(2, 2));
    EXPECT_EQ(a * 0.5f, Vector2(1, 1.5f));
}

TEST(GeometryTest, IntersectionNeedsAPositiveOverlap)
{
    const Rect a(0, 0, 10, 10);
    // The overlap takes the larger left and top and the smaller right and bottom: left 5, top 0,
    // right 10, bottom 5.
    EXPECT_EQ(a.getIntersection(Rect(5, -5, 20, 5)), Rect(5, 0, 10, 5));
    EXPECT_EQ(a.getIntersection(Rect(2, 3, 4, 5)), Rect(2, 3, 4, 5));
    // Left and right both come out as 10, so the width is zero, and the result is the zero
    // rectangle, not an empty one at x = 10.
    EXPECT_EQ(a.getIntersection(Rect(10, 0, 20, 10)), Rect(0, 0, 0, 0)) << "touching edges";
    EXPECT_EQ(a.getIntersection(Rect(0, 10, 10, 20)), Rect(0, 0, 0, 0));
    EXPECT_EQ(a.getIntersection(Rect(30, 30, 40, 40)), Rect(0, 0, 0, 0));
}

TEST(GeometryTest, PointInRectTakesTheLeftAndTopEdgesOnly)
{
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.isPointInRect(Point(0, 0)));
    EXPECT_TRUE(r.isPointInRect(Point(9.99f, 4.99f)));
    // With the right edge left out, a point on the border of two adjoining rectangles belongs to
    // just one of them.
    EXPECT_FALSE(r.isPointInRect(Point(10, 2)));
    EXPECT_FALSE(r.isPointInRect(Point(2, 5)));
    EXPECT_FALSE(r.isPointInRect(Point(-0.01f, 2)));
}

TEST(GeometryTest, RectSettersKeepOrMoveTheRightEdges)
{
    Rect r(1, 2, 11, 7);
    EXPECT_EQ(r.getSize(), Size(10, 5));
    EXPECT_EQ(r.getPosition(), Point(1, 2));
    r.setPosition(Point(5, 5));
    EXPECT_EQ(r, Rect(5, 5, 15, 10));
    // Width and height move the right and bottom edges from a fixed corner: 5 + 2 = 7 and 5 + 3 =
    // 8.
    r.setWidth(2);
    r.setHeight(3);
    EXPECT_EQ(r, Rect(5, 5, 7, 8));
    Rect& self = r.offset(Point(1, -1));
    EXPECT_EQ(&self, &r);
    EXPECT_EQ(r, Rect(6, 4, 8, 7));
    EXPECT_EQ(Rect(0, 0, 20, 20).constrainSizeMax(Size(10, 30)), Rect(0, 0, 10, 20));
    EXPECT_EQ(Rect(0, 0, 5, 5).constrainSizeMin(Size(10, 3)), Rect(0, 0, 10, 5));
    // A maximum below the minimum: the maximum is tested first.
    EXPECT_EQ(Rect(0, 0, 20, 1).constrainSize(Size(10, 10), Size(15, 15)), Rect(0, 0, 10, 15));
    // Width 12 is both above the maximum of 10 and below the minimum of 15. It becomes 10, which
    // shows the order; testing the minimum first would give 15.
    EXPECT_EQ(Rect(0, 0, 12, 0).constrainSize(Size(10, 10), Size(15, 15)), Rect(0, 0, 10, 15));
}
} // namespace
