/*
 * Measures the two clock wipes as plain geometry, without drawing any pixels. Each wipe is drawn
 * into a real geometry buffer on a recording engine, and the one block it sends is cut into eight
 * triangles, one for each octant. Small helpers then work out areas, overlaps and whether a point
 * is covered, so most checks hold for the shape as a whole, while a few look at single vertices
 * where an octant begins or ends. Coordinates are screen coordinates with y growing downwards,
 * which reverses the usual meaning of left and right turns.
 */
#include "ui/gameui/render/SCoolDownEffect.h"
#include "ui/gameui/render/SElapseEffect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/base/colour.h"

// The cool-down and elapse clock wipes on the engine renderer's geometry buffer, recorded: one
// block of 24 plain vertices per draw, nothing at a full turn, the covered areas (shoelace) at
// known ratios, the two wipes splitting the rectangle without overlap along a clockwise sweep
// from 12 o'clock, and the octants at the boundaries the strict comparisons decide.
namespace
{
struct Pt
{
    double x;
    double y;
};
using Tri = std::array<Pt, 3>;

constexpr double TWO_PI = 6.283185307179586;
constexpr CEGUI::argb_t WIPE_COLOUR = 0xD3000000u;

// Shoelace formula. The sign tells the winding: with y growing downwards, a positive result means
// clockwise on the screen. The points 0,0 then 1,0 then 1,1 give 0.5.
double SignedArea(const std::vector<Pt>& polygon)
{
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Pt& a = polygon[i];
        // The index wraps round so that the last point is joined to the first and the outline is
        // closed.
        const Pt& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

double Area(const Tri& t)
{
    return std::fabs(SignedArea({t[0], t[1], t[2]}));
}

// Triangles that overlap are counted twice, so a matching total does not by itself prove that an
// area is covered without gaps.
double TotalArea(const std::vector<Tri>& triangles)
{
    double sum = 0.0;
    for (const Tri& t : triangles)
        sum += Area(t);
    return sum;
}

// Which side of the directed edge a->b the point p lies on (positive: left in y-up terms).
double Side(const Pt& a, const Pt& b, const Pt& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The area `subject` and `clip` share (Sutherland-Hodgman against the convex clip).
double OverlapArea(const Tri& subject, Tri clip)
{
    // A triangle without area shares none with another, and as a clip it would have no inner side
    // to keep.
    if (Area(subject) < 1e-9 || Area(clip) < 1e-9)
        return 0.0;
    // The cutting below keeps points whose Side is zero or more, which is the inside only when the
    // clip has a positive area. Swapping two corners turns the winding round.
    if (SignedArea({clip[0], clip[1], clip[2]}) < 0)
        std::swap(clip[1], clip[2]);
    std::vector<Pt> polygon(subject.begin(), subject.end());
    // Each pass cuts the polygon along one clip edge and hands the rest to the next pass; it stops
    // early once nothing is left.
    for (int e = 0; e < 3 && !polygon.empty(); ++e)
    {
        const Pt& a = clip[e];
        const Pt& b = clip[(e + 1) % 3];
        std::vector<Pt> kept;
        for (size_t i = 0; i < polygon.size(); ++i)
        {
            const Pt& p = polygon[i];
            const Pt& q = polygon[(i + 1) % polygon.size()];
            const double sp = Side(a, b, p);
            const double sq = Side(a, b, q);
            if (sp >= 0)
                kept.push_back(p);
            // The edge from p to q crosses the cutting line, so the crossing point is added. With
            // sp at 3 and sq at -1, t is 0.75, three quarters of the way to q. The two values lie
            // on different sides of the test, so the divisor cannot be zero.
            if ((sp >= 0) != (sq >= 0))
            {
                const double t = sp / (sp - sq);
                kept.push_back(Pt{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        polygon = kept;
    }
    // One or two remaining points mean the triangles merely touch.
    return polygon.size() < 3 ? 0.0 : std::fabs(SignedArea(polygon));
}

// Adds up the pairs, so an area shared by several pairs counts several times. That does no harm
// where the expected result is zero.
double OverlapArea(const std::vector<Tri>& first, const std::vector<Tri>& second)
{
    double sum = 0.0;
    for (const Tri& a : first)
        for (const Tri& b : second)
            sum += OverlapArea(a, b);
    return sum;
}

// True when the point lies in a triangle or on its border. Both windings are accepted, because the
// point needs only to be on the same side of all three edges.
bool Covers(const std::vector<Tri>& triangles, const Pt& p)
{
    for (const Tri& t : triangles)
    {
        // A triangle collapsed to one point gives zero for all three sides whatever p is, and
        // would seem to cover everything.
        if (Area(t) < 1e-9)
            continue;
        const double s0 = Side(t[0], t[1], p);
        const double s1 = Side(t[1], t[2], p);
        const double s2 = Side(t[2], t[0], p);
        const bool allLeft = s0 >= 0 && s1 >= 0 && s2 >= 0;
        const bool allRight = s0 <= 0 && s1 <= 0 && s2 <= 0;
        if (allLeft || allRight)
            return true;
    }
    return false;
}

// The point at `radius` from the rectangle's centre, `angle` clockwise from 12 o'clock.
Pt OnSweep(const CEGUI::Rect& rect, double angle, double radius)
{
    const double cx = rect.d_left + rect.getWidth() / 2.0;
    const double cy = rect.d_top + rect.getHeight() / 2.0;
    // Sine goes to x and cosine is taken off y because y grows downwards: angle 0 lies straight
    // above the centre, and a quarter turn lies to its right.
    return Pt{cx + radius * std::sin(angle), cy - radius * std::cos(angle)};
}

class SWipeEffectsTest : public ::testing::Test
{
protected:
    SWipeEffectsTest()
        : m_buffer(static_cast<CEGUI::SCEGUIGeometryBuffer&>(m_renderer.createGeometryBuffer()))
    {
    }

    // The triangles one draw appended (empty, with a failure, unless it was one block of 24).
    std::vector<Tri> Drawn(const std::function<void()>& draw)
    {
        // Blocks from earlier draws are dropped so that the count below belongs to this draw
        // alone.
        m_engine.blocks.clear();
        draw();
        std::vector<Tri> triangles;
        EXPECT_EQ(1u, m_engine.blocks.size());
        // EXPECT_EQ lets the test go on, so this return keeps the loop below from reading vertices
        // that were not recorded.
        if (m_engine.blocks.size() != 1 || m_engine.blocks[0].count != 24)
            return triangles;
        const SUiGeometryBlock& block = m_engine.blocks[0];
        // The triangles stay in the order they were sent, so the index in the result is the number
        // of the octant.
        for (int32_t i = 0; i < 24; i += 3)
        {
            Tri t;
            for (int32_t j = 0; j < 3; ++j)
                t[j] = Pt{block.vertices[i + j].x, block.vertices[i + j].y};
            triangles.push_back(t);
        }
        return triangles;
    }
    std::vector<Tri> CoolDown(const CEGUI::Rect& rect, float ratio)
    {
        return Drawn([&] { m_coolDown.Draw(m_buffer, rect, CEGUI::colour(WIPE_COLOUR), ratio); });
    }
    std::vector<Tri> Elapse(const CEGUI::Rect& rect, float ratio)
    {
        return Drawn([&] { m_elapse.Draw(m_buffer, rect, CEGUI::colour(WIPE_COLOUR), ratio); });
    }

    // Members are built in the order they are declared. The buffer reference is bound by asking
    // m_renderer for a buffer, so the engine and the renderer must stay above it.
    RecordingUiRenderer m_engine;
    CEGUI::SCEGUIRenderer m_renderer{&m_engine};
    CEGUI::SCEGUIGeometryBuffer& m_buffer;
    CEGUI::SCoolDownEffect m_coolDown;
    CEGUI::SElapseEffect m_elapse;
};

const CEGUI::Rect SQUARE(10, 20, 50, 60); // 40 x 40, centre (30, 40)

TEST_F(SWipeEffectsTest, TheCoolDownCoversWhatIsLeftOfTheTurnAndTheElapseWhatIsSwept)
{
    struct Case
    {
        float ratio;
        double coolDownPart;
    };
    const Case cases[] = {
        {0.0f, 1.0}, {0.125f, 0.875}, {0.25f, 0.75}, {0.5f, 0.5}, {0.875f, 0.125}};
    const double area = 40.0 * 40.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        // At ratio 0.125 the cool-down should cover 0.875 of 1600, which is 1400, and the elapse
        // wipe the other 200. The tolerance is 1.6.
        EXPECT_NEAR(c.coolDownPart * area, TotalArea(CoolDown(SQUARE, c.ratio)), 1e-3 * area);
        EXPECT_NEAR((1.0 - c.coolDownPart) * area, TotalArea(Elapse(SQUARE, c.ratio)), 1e-3 * area);
    }
}

TEST_F(SWipeEffectsTest, OnAWideRectangleTheTwoWipesSplitItAlongAClockwiseSweepFromTwelve)
{
    const CEGUI::Rect wide(100, 50, 180, 70); // 80 x 20
    const double area = 80.0 * 20.0;
    for (int tenth = 1; tenth <= 9; ++tenth)
    {
        const float ratio = static_cast<float>(tenth) / 10.0f;
        SCOPED_TRACE(ratio);
        const std::vector<Tri> coolDown = CoolDown(wide, ratio);
        const std::vector<Tri> elapse = Elapse(wide, ratio);
        // Three checks work together: the areas add up to the rectangle, the wipes do not overlap,
        // and no vertex lies outside. Each one alone would let a wrong split through.
        EXPECT_NEAR(area, TotalArea(coolDown) + TotalArea(elapse), 1e-3 * area);
        EXPECT_NEAR(0.0, OverlapArea(coolDown, elapse), 1e-3 * area) << "the wipes overlap";
        for (const std::vector<Tri>* set : {&coolDown, &elapse})
            for (const Tri& t : *set)
                for (const Pt& p : t)
                {
                    EXPECT_GE(p.x, 100.0 - 1e-4);
                    EXPECT_LE(p.x, 180.0 + 1e-4);
                    EXPECT_GE(p.y, 50.0 - 1e-4);
                    EXPECT_LE(p.y, 70.0 + 1e-4);
                }
        // Just short of the sweep is swept (the elapse wipe's), just past it is not yet.
        const double a = TWO_PI * ratio;
        // The probes lie 0.05 radians either side of the sweep. Radius 5 stays inside the
        // rectangle at every angle, since half its height is 10.
        const Pt swept = OnSweep(wide, a - 0.05, 5.0);
        const Pt ahead = OnSweep(wide, a + 0.05, 5.0);
        EXPECT_TRUE(Covers(elapse, swept));
        EXPECT_FALSE(Covers(coolDown, swept));
        EXPECT_TRUE(Covers(coolDown, ahead));
        EXPECT_FALSE(Covers(elapse, ahead));
    }
}

TEST_F(SWipeEffectsTest, EveryDrawAppends24PlainVerticesInTheColourAfterClearingTheTexture)
{
    CEGUI::Texture& icon = m_renderer.createTexture("ui/icon.STexture", "imagesets", false);
    // The values take in the start, an octant boundary, points inside octants, a turn almost
    // finished and a negative ratio. The vertex count must be 24 for all of them.
    const std::vector<float> ratios = {0.0f, 0.25f, 0.3f, 0.75f, 0.999f, -0.1f};
    for (const char* which : {"cool-down", "elapse"})
        for (float ratio : ratios)
        {
            SCOPED_TRACE(std::string(which) + " " + std::to_string(ratio));
            // The previous round's draw cleared the texture, so it is set again; without this the
            // null check below would prove nothing.
            m_buffer.setActiveTexture(&icon, true);
            m_engine.blocks.clear();
            if (std::string(which) == "cool-down")
                m_coolDown.Draw(m_buffer, SQUARE, CEGUI::colour(WIPE_COLOUR), ratio);
            else
                m_elapse.Draw(m_buffer, SQUARE, CEGUI::colour(WIPE_COLOUR), ratio);
            EXPECT_EQ(nullptr, m_buffer.getActiveTexture());
            ASSERT_EQ(1u, m_engine.blocks.size());
            const SUiGeometryBlock& block = m_engine.blocks[0];
            EXPECT_EQ(24, block.count);
            EXPECT_EQ(0, block.kind);
            EXPECT_EQ(-1, block.textureId);
            EXPECT_EQ(0, block.mode);
            for (int32_t i = 0; i < 24; ++i)
            {
                EXPECT_EQ(WIPE_COLOUR, block.vertices[i].colour) << i;
                EXPECT_EQ(0.0f, block.vertices[i].z) << i;
                EXPECT_EQ(0.0f, block.vertices[i].u) << i;
                EXPECT_EQ(0.0f, block.vertices[i].v) << i;
            }
            // Every triangle fans out from the centre, degenerate ones too.
            for (int32_t i = 0; i < 24; i += 3)
            {
                // 30, 40 is the centre of SQUARE. An octant with nothing to draw still sends its
                // three vertices, so the first of them is checked as well.
                EXPECT_EQ(30.0f, block.vertices[i].x) << i;
                EXPECT_EQ(40.0f, block.vertices[i].y) << i;
            }
        }
}

TEST_F(SWipeEffectsTest, AFullTurnOrMoreLeavesTheBufferUntouched)
{
    CEGUI::Texture& icon = m_renderer.createTexture("ui/icon.STexture", "imagesets", false);
    for (float ratio : {1.0f, 1.5f, 100.0f})
    {
        SCOPED_TRACE(ratio);
        // The texture is the witness here: a normal draw clears it, so finding it still set shows
        // that neither wipe got as far as touching the buffer.
        m_buffer.setActiveTexture(&icon, false);
        m_engine.blocks.clear();
        m_coolDown.Draw(m_buffer, SQUARE, CEGUI::colour(WIPE_COLOUR), ratio);
        m_elapse.Draw(m_buffer, SQUARE, CEGUI::colour(WIPE_COLOUR), ratio);
        EXPECT_TRUE(m_engine.blocks.empty());
        EXPECT_EQ(&icon, m_buffer.getActiveTexture()) << "the texture is left as it was";
    }
}

TEST_F(SWipeEffectsTest, AQuarterTurnOnASquareStopsExactlyAtTheRightEdgesMidpoint)
{
    // 0.25 of the single-precision turn is exactly the quarter-turn constant: octant 0 is
    // wholly swept, octant 1 still runs (strict test) but has no area left.
    const std::vector<Tri> coolDown = CoolDown(SQUARE, 0.25f);
    ASSERT_EQ(8u, coolDown.size());
    for (const Pt& p : coolDown[0])
    {
        EXPECT_EQ(30.0, p.x) << "octant 0 returned at once";
        EXPECT_EQ(40.0, p.y);
    }
    // The sweep has reached the far end of octant 1, so its start point already lies at the middle
    // of the right edge and hardly any area remains.
    EXPECT_EQ(50.0, coolDown[1][1].x) << "octant 1 drew, at the right edge";
    EXPECT_NEAR(40.0, coolDown[1][1].y, 1e-4);
    EXPECT_LT(Area(coolDown[1]), 1e-3);
    EXPECT_EQ(50.0, coolDown[2][1].x) << "triangle 2 from the right edge's midpoint";
    EXPECT_NEAR(40.0, coolDown[2][1].y, 1e-4);
    EXPECT_EQ(50.0, coolDown[2][2].x) << "to the bottom-right corner";
    EXPECT_EQ(60.0, coolDown[2][2].y);
    // Octants 2 to 7 remain whole, each with an area of 200, which makes 1200.
    EXPECT_NEAR(0.75 * 1600.0, TotalArea(coolDown), 1.6);
}

TEST_F(SWipeEffectsTest, HalfASweepOfTheElapseWipeCoversTheRightHalfOfASquare)
{
    const std::vector<Tri> elapse = Elapse(SQUARE, 0.5f);
    // Half a turn sweeps octants 0 to 3, four times 200. The loop then checks that none of it
    // reaches left of the centre line at x 30.
    EXPECT_NEAR(800.0, TotalArea(elapse), 1.6);
    for (const Tri& t : elapse)
        for (const Pt& p : t)
            EXPECT_GE(p.x, 30.0 - 1e-4);
}

TEST_F(SWipeEffectsTest, ANegativeRatioDrawsEveryOctantStartingLeftOfTwelve)
{
    const std::vector<Tri> coolDown = CoolDown(SQUARE, -0.1f);
    ASSERT_EQ(8u, coolDown.size());
    for (size_t k = 0; k < coolDown.size(); ++k)
        EXPECT_GT(Area(coolDown[k]), 1.0) << "octant " << k;
    EXPECT_LT(coolDown[0][1].x, 30.0) << "octant 0's first point lies left of 12 o'clock";
    EXPECT_EQ(20.0, coolDown[0][1].y);
    // The ratio is not clamped to 0: octant 0 begins before 12 o'clock and reaches over ground at
    // the left, so the sum exceeds the 1600 of the square.
    EXPECT_GT(TotalArea(coolDown), 1600.0);
}

TEST_F(SWipeEffectsTest, NothingHasBegunAtRatioZeroForTheElapseWipe)
{
    const std::vector<Tri> elapse = Elapse(SQUARE, 0.0f);
    ASSERT_EQ(8u, elapse.size());
    EXPECT_EQ(0.0, TotalArea(elapse));
    // Octant 0 is left out because its vertices need not all sit at the centre; for that one the
    // zero total above is the whole check.
    for (size_t k = 1; k < elapse.size(); ++k)
        for (const Pt& p : elapse[k])
        {
            EXPECT_EQ(30.0, p.x) << "octant " << k << " returned at once";
            EXPECT_EQ(40.0, p.y);
        }
}
} // namespace
