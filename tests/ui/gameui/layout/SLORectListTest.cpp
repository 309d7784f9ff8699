/*
 * Checks the free area that remains when rectangles are cut out of a box. SLORectList keeps that
 * area twice, as column pieces and as row pieces, and Subtract splits both lists. FirstColumn and
 * FirstRow return the topmost, then leftmost piece and sort their own list while doing so, which
 * is why the tests compare list order both before and after calling them. Fixed cases pin down the
 * exact pieces and their order, and a random test compares both lists with a plain pixel map.
 */
#include "ui/gameui/layout/SLORectList.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using RectList = std::vector<std::vector<int32_t>>;

SLORect Rect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    SLORect r;
    return r.Set(x, y, w, h);
}

// Plain number lists compare all four fields at once, unlike the rectangle's own order, and gtest
// can print them on failure.
std::vector<int32_t> Fields(const SLORect& r)
{
    return {r.x, r.y, r.w, r.h};
}

RectList Fields(const SLORectList::Rects& rects)
{
    RectList out;
    for (const SLORect& r : rects)
        out.push_back(Fields(r));
    return out;
}

TEST(SLORectTest, IntersectTable)
{
    struct Case
    {
        SLORect r;
        SLORect s;
        std::vector<int32_t> expected;
    };
    // The right and bottom edges are exclusive. In the first case x runs from max(0, 5) = 5 to
    // min(10, 15) = 10, so the width is 5. Without overlap the result is all zeros, not an empty
    // rectangle at the touching edge. In the last case the overlap ends at INT32_MAX + 5, and from
    // INT32_MAX - 2 that is 7 wide, so the edges need more than 32 bits.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), {5, 5, 5, 5}},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), {2, 3, 4, 5}},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), {0, 0, 0, 0}}, // touching right edge
        {Rect(0, 0, 10, 10), Rect(0, 10, 5, 5), {0, 0, 0, 0}}, // touching bottom edge
        {Rect(5, 5, 10, 10), Rect(0, 0, 5, 20), {0, 0, 0, 0}}, // touching left edge
        {Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), {0, 0, 0, 0}},
        {Rect(-5, -5, 10, 10), Rect(0, 0, 10, 10), {0, 0, 5, 5}},
        {Rect(INT32_MAX - 5, 0, 10, 10),
         Rect(INT32_MAX - 2, 0, 10, 10),
         {INT32_MAX - 2, 0, 7, 10}}, // edges beyond the 32-bit range
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Fields(SLORect::Intersect(c.r, c.s)), c.expected);
        // Swapping the arguments must not change the result.
        EXPECT_EQ(Fields(SLORect::Intersect(c.s, c.r)), c.expected);
    }
}

TEST(SLORectTest, ClearSetUnionAndOrder)
{
    SLORect r = Rect(10, 20, 5, 5);
    // The union is the smallest box around both: x from 0 to 15 and y from 20 to 40, gap included.
    r.Union(Rect(0, 30, 3, 10));
    EXPECT_EQ(Fields(r), (std::vector<int32_t>{0, 20, 15, 20}));
    EXPECT_EQ(Fields(r.Clear()), (std::vector<int32_t>{0, 0, 0, 0}));

    // The order compares y first and x only when y is equal. Size plays no part, so two rectangles
    // with the same corner are equivalent whichever way they are compared.
    EXPECT_TRUE(Rect(50, 1, 1, 1) < Rect(0, 2, 1, 1));
    EXPECT_TRUE(Rect(0, 2, 1, 1) < Rect(1, 2, 1, 1));
    EXPECT_FALSE(Rect(1, 2, 1, 1) < Rect(1, 2, 9, 9));
    EXPECT_FALSE(Rect(1, 2, 9, 9) < Rect(1, 2, 1, 1));
}

TEST(SLORectListTest, SubtractInsideSplitsBothListsInTheirOrder)
{
    SLORectList list;
    list.Reset(Rect(0, 0, 100, 100));
    list.Subtract(Rect(40, 40, 20, 20));
    // Column pieces left and right of the hole keep the full height, and those above and below are
    // only as wide as the hole. The pieces are made in the order above, left, right, below, and
    // each goes to the front, so the list reads backwards.
    EXPECT_EQ(Fields(list.GetColumns()),
              (RectList{{40, 60, 20, 40}, {60, 0, 40, 100}, {0, 0, 40, 100}, {40, 0, 20, 40}}));
    // Row pieces do the opposite: above and below keep the full width, and the sides are only as
    // high as the hole.
    EXPECT_EQ(Fields(list.GetRows()),
              (RectList{{0, 60, 100, 40}, {60, 40, 40, 20}, {0, 40, 40, 20}, {0, 0, 100, 40}}));
    EXPECT_EQ(Fields(list.FirstColumn()), (std::vector<int32_t>{0, 0, 40, 100}));
    EXPECT_EQ(Fields(list.FirstRow()), (std::vector<int32_t>{0, 0, 100, 40}));
    EXPECT_TRUE(list.HasRows());

    // The same rectangle again overlaps nothing any more.
    const RectList columns = Fields(list.GetColumns());
    const RectList rows = Fields(list.GetRows());
    list.Subtract(Rect(40, 40, 20, 20));
    EXPECT_EQ(Fields(list.GetColumns()), columns);
    EXPECT_EQ(Fields(list.GetRows()), rows);
}

TEST(SLORectListTest, ACutThroughSeveralRectanglesPutsTheirPiecesInFrontLastMadeFirst)
{
    SLORectList list;
    list.Reset(Rect(0, 0, 100, 100));
    list.Subtract(Rect(40, 40, 20, 20));
    // Crosses the left and right column and the row pieces beside the hole, not the rest.
    list.Subtract(Rect(30, 50, 50, 5));
    // The cut covers x 30 to 80 and y 50 to 55. The right column is met first and becomes {60, 0,
    // 20, 50}, {80, 0, 20, 100} and {60, 55, 20, 45}. The left column follows, so its pieces stand
    // before those. Sides without area, such as right of x = 40 in the left column, give no piece.
    // Untouched rectangles stay behind in their old order.
    EXPECT_EQ(Fields(list.GetColumns()), (RectList{{30, 55, 10, 45},
                                                   {0, 0, 30, 100},
                                                   {30, 0, 10, 50},
                                                   {60, 55, 20, 45},
                                                   {80, 0, 20, 100},
                                                   {60, 0, 20, 50},
                                                   {40, 60, 20, 40},
                                                   {40, 0, 20, 40}}));
    // The same cut on the side rows: {0, 40, 40, 20} becomes 10 units above the cut, a 30 wide
    // piece beside it and 5 units below it.
    EXPECT_EQ(Fields(list.GetRows()), (RectList{{0, 55, 40, 5},
                                                {0, 50, 30, 5},
                                                {0, 40, 40, 10},
                                                {60, 55, 40, 5},
                                                {80, 50, 20, 5},
                                                {60, 40, 40, 10},
                                                {0, 60, 100, 40},
                                                {0, 0, 100, 40}}));
    EXPECT_EQ(Fields(list.FirstColumn()), (std::vector<int32_t>{0, 0, 30, 100}));
    // FirstColumn has reordered the stored list itself by y, then x. The pieces are the same as
    // before.
    EXPECT_EQ(Fields(list.GetColumns()), (RectList{{0, 0, 30, 100},
                                                   {30, 0, 10, 50},
                                                   {40, 0, 20, 40},
                                                   {60, 0, 20, 50},
                                                   {80, 0, 20, 100},
                                                   {30, 55, 10, 45},
                                                   {60, 55, 20, 45},
                                                   {40, 60, 20, 40}}));
    EXPECT_EQ(Fields(list.FirstRow()), (std::vector<int32_t>{0, 0, 100, 40}));
    EXPECT_EQ(Fields(list.GetRows()), (RectList{{0, 0, 100, 40},
                                                {0, 40, 40, 10},
                                                {60, 40, 40, 10},
                                                {0, 50, 30, 5},
                                                {80, 50, 20, 5},
                                                {0, 55, 40, 5},
                                                {60, 55, 40, 5},
                                                {0, 60, 100, 40}}));
}

TEST(SLORectListTest, EmptyOrTouchingCutsChangeNothing)
{
    // The last cut ends at -50 in both directions, so it lies wholly outside the box.
    const SLORect cuts[] = {
        Rect(100, 0, 10, 10), // touches the right edge
        Rect(0, 100, 10, 10), // touches the bottom edge
        Rect(10, 10, 0, 50),  Rect(10, 10, 50, 0),
        Rect(10, 10, -5, 50), // a negative size is no area either
        Rect(10, 10, 50, -5), Rect(-200, -200, 150, 150),
    };
    for (const SLORect& cut : cuts)
    {
        // A new list for each cut, so that the effect of one cannot hide behind another.
        SLORectList list;
        list.Reset(Rect(0, 0, 100, 100));
        list.Subtract(cut);
        EXPECT_EQ(Fields(list.GetColumns()), (RectList{{0, 0, 100, 100}})) << cut.x << "," << cut.w;
        EXPECT_EQ(Fields(list.GetRows()), (RectList{{0, 0, 100, 100}}));
    }
}

TEST(SLORectListTest, ResetWithoutAreaKeepsTheOldLists)
{
    const SLORect boxes[] = {Rect(0, 0, 0, 50), Rect(0, 0, 50, 0), Rect(0, 0, -5, 50),
                             Rect(0, 0, 50, -1)};
    for (const SLORect& box : boxes)
    {
        SLORectList list;
        list.Reset(Rect(0, 0, 100, 100));
        // This cut makes the lists differ from what any new Reset would give, so finding {0, 10,
        // 100, 90} later proves that the old content was kept.
        list.Subtract(Rect(0, 0, 100, 10));
        list.Reset(box);
        EXPECT_EQ(Fields(list.GetColumns()), (RectList{{0, 10, 100, 90}}));
        EXPECT_EQ(Fields(list.GetRows()), (RectList{{0, 10, 100, 90}}));

        // With nothing to keep, a refused Reset leaves the lists empty.
        SLORectList empty;
        empty.Reset(box);
        EXPECT_FALSE(empty.HasRows());
    }
}

TEST(SLORectListTest, EmptyListsGiveTheZeroRectangle)
{
    SLORectList list;
    EXPECT_FALSE(list.HasRows());
    EXPECT_EQ(Fields(list.FirstColumn()), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Fields(list.FirstRow()), (std::vector<int32_t>{0, 0, 0, 0}));

    list.Reset(Rect(0, 0, 100, 100));
    // The cut reaches past the box on every side, so no piece has any area left.
    list.Subtract(Rect(-10, -10, 200, 200));
    EXPECT_FALSE(list.HasRows());
    EXPECT_TRUE(list.GetColumns().empty());
    EXPECT_EQ(Fields(list.FirstColumn()), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Fields(list.FirstRow()), (std::vector<int32_t>{0, 0, 0, 0}));
    // The addresses are compared: First returns a reference, and empty lists of different objects
    // refer to one shared zero rectangle.
    EXPECT_EQ(&list.FirstRow(), &SLORectList().FirstRow());

    // Reset brings the area back after everything was used.
    list.Reset(Rect(1, 2, 3, 4));
    EXPECT_EQ(Fields(list.FirstColumn()), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(SLORectListTest, FirstSortsTheListByTopThenLeft)
{
    SLORectList list;
    list.Reset(Rect(0, 0, 100, 100));
    // Split pieces go to the front in reverse: the topmost ones end up at the back,
    // and three column pieces share the top edge.
    list.Subtract(Rect(10, 10, 10, 10));
    // The pieces at the top edge start at x = 0, 10 and 20, so the leftmost one wins.
    EXPECT_EQ(Fields(list.FirstColumn()), (std::vector<int32_t>{0, 0, 10, 100}));
    EXPECT_EQ(Fields(list.FirstRow()), (std::vector<int32_t>{0, 0, 100, 10}));
    // FirstRow has sorted the rows: y is 0, 10, 10 and 20, and the two at 10 are ordered by x.
    EXPECT_EQ(Fields(list.GetRows()),
              (RectList{{0, 0, 100, 10}, {0, 10, 10, 10}, {20, 10, 80, 10}, {0, 20, 100, 80}}));
}

TEST(SLORectListTest, CopiesAreDeep)
{
    SLORectList original;
    original.Reset(Rect(0, 0, 50, 50));
    SLORectList copy(original);
    // Changing the original after the copy was made must not reach the copy in either list.
    original.Subtract(Rect(0, 0, 50, 25));
    EXPECT_EQ(Fields(copy.GetColumns()), (RectList{{0, 0, 50, 50}}));
    EXPECT_EQ(Fields(copy.GetRows()), (RectList{{0, 0, 50, 50}}));
    // Assignment replaces what the copy held instead of adding to it.
    copy = original;
    EXPECT_EQ(Fields(copy.GetRows()), (RectList{{0, 25, 50, 25}}));
}

// An independent model of the free area: one flag per pixel of the box.
class PixelModel
{
public:
    // All pixels start free, which matches a Reset with a box of this size at 0, 0. Cuts and
    // pieces use the same coordinates.
    PixelModel(int width, int height)
        : m_width(width), m_height(height), m_free(static_cast<size_t>(width * height), 1)
    {
    }
    void Subtract(const SLORect& cut)
    {
        // The loops are clipped to the box and exclude the far edge, so a cut that is empty or
        // lies outside marks nothing.
        for (int y = std::max(0, cut.y); y < std::min(m_height, cut.y + cut.h); ++y)
            for (int x = std::max(0, cut.x); x < std::min(m_width, cut.x + cut.w); ++x)
                m_free[Index(x, y)] = 0;
    }
    // Every free pixel covered exactly once, no taken pixel covered, nothing outside.
    ::testing::AssertionResult Matches(const SLORectList::Rects& rects) const
    {
        // Counts coverage instead of flagging it, so that two overlapping pieces are noticed.
        std::vector<int> cover(m_free.size(), 0);
        for (const SLORect& r : rects)
        {
            // Must come before the counting: a piece past the right edge would otherwise be
            // counted in the next row, and one past the bottom would write beyond the vector.
            if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > m_width ||
                r.y + r.h > m_height)
                return ::testing::AssertionFailure()
                       << "bad piece " << r.x << "," << r.y << "," << r.w << "," << r.h;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ++cover[Index(x, y)];
        }
        // A free pixel needs a count of exactly 1 and a taken one 0. The message turns the index
        // back into a position: with width 10, index 23 is pixel 3,2.
        for (size_t i = 0; i < cover.size(); ++i)
            if (cover[i] != m_free[i])
                return ::testing::AssertionFailure()
                       << "pixel " << i % m_width << "," << i / m_width << " covered " << cover[i]
                       << " times, free " << int(m_free[i]);
        return ::testing::AssertionSuccess();
    }

private:
    // Rows lie one after another, so pixel 3,2 in a box of width 10 has index 2 * 10 + 3 = 23. It
    // holds only for positions inside the box.
    size_t Index(int x, int y) const { return static_cast<size_t>(y * m_width + x); }

    int m_width;
    int m_height;
    // 1 for free and 0 for taken, so a value can be compared directly with a coverage count.
    std::vector<char> m_free;
};

TEST(SLORectListTest, RandomSubtractionsMatchAPixelModel)
{
    // The fixed seed makes a failing round and step come back when the same build runs again.
    std::mt19937 random(20261214);
    for (int round = 0; round < 40; ++round)
    {
        // Sides run from 1 to 48, so the box always has an area and Reset accepts it.
        const int width = 1 + static_cast<int>(random() % 48);
        const int height = 1 + static_cast<int>(random() % 48);
        SLORectList list;
        list.Reset(Rect(0, 0, width, height));
        PixelModel model(width, height);
        for (int step = 0; step < 12; ++step)
        {
            // Positions run from -6 to 53 and sizes from 0 to 29, so some cuts cross an edge, miss
            // the box or are empty.
            const SLORect cut = Rect(
                static_cast<int32_t>(random() % 60) - 6, static_cast<int32_t>(random() % 60) - 6,
                static_cast<int32_t>(random() % 30), static_cast<int32_t>(random() % 30));
            list.Subtract(cut);
            model.Subtract(cut);
            // Columns and rows split the same area differently, so each list must cover it exactly
            // on its own.
            ASSERT_TRUE(model.Matches(list.GetColumns())) << "round " << round << " step " << step;
            ASSERT_TRUE(model.Matches(list.GetRows())) << "round " << round << " step " << step;
            // Both lists run empty together, so HasRows answers for the columns as well.
            ASSERT_EQ(list.HasRows(), !list.GetColumns().empty());
            if (list.HasRows())
            {
                // The first of each list is a topmost, then leftmost, free rectangle.
                const SLORect first = list.FirstRow();
                for (const SLORect& r : list.GetRows())
                    ASSERT_FALSE(r < first);
                const SLORect firstColumn = list.FirstColumn();
                for (const SLORect& r : list.GetColumns())
                    ASSERT_FALSE(r < firstColumn);
            }
        }
    }
}
} // namespace
