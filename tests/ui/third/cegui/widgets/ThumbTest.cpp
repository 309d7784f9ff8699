/*
 * Checks how a thumb turns pointer movement in pixels into a position relative to its parent, and
 * when it reports that. Press starts a drag and MoveTo continues it, while the fixture's journal
 * records the three watched events. The track's size is the divisor behind the expected positions:
 * 400 across and 200 down.
 */
#include "ui/third/cegui/widgets/Thumb.h"

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

#include <gtest/gtest.h>

// A thumb follows a mouse drag along its free axes within its ranges (shares of its parent);
// touches push it but never drag it.
namespace
{
using TThumb = TButtonOf<CEGUI::Thumb>;

// A 400 x 200 track at the origin with a 20 x 20 thumb at its top left.
class ThumbTest : public TButtonFixture
{
protected:
    ThumbTest()
    {
        // At the origin, the track's own pixels and screen pixels are the same, so test points
        // need no conversion.
        track = MakeButton<TInputWindow>("track", 0, 0, 400, 200);
        thumb = Make<TThumb>("thumb");
        track->addChildWindow(thumb);
        thumb->setArea(Box(0, 0, 20, 20));
        // Drawn once the thumb is in place, so that injected presses find it.
        Draw();
        for (int id : {CEGUI::EventThumbTrackStarted, CEGUI::EventThumbTrackEnded,
                       CEGUI::EventThumbPositionChanged})
            Watch(thumb, id);
    }

    /// A left press on the thumb at (x, y), by the mouse.
    void Press(float x, float y)
    {
        Sys().injectMousePosition(x, y);
        Sys().injectMouseButtonDown(CEGUI::LeftButton);
    }
    /// The mouse moved to (x, y) while the thumb holds it.
    void MoveTo(float x, float y)
    {
        // The system's pointer and the event handed straight to the thumb carry the same point, so
        // the two agree.
        Sys().injectMousePosition(x, y);
        CEGUI::MouseEventArgs move(thumb);
        move.position = CEGUI::Vector2(x, y);
        thumb->onMouseMove(move);
    }

    TInputWindow* track = nullptr;
    TThumb* thumb = nullptr;
};

TEST_F(ThumbTest, ANewThumbHasTheDeclaredDefaults)
{
    const struct
    {
        const char* name;
        const char* value;
    } cases[] = {{"HotTracked", "True"},
                 {"VertFree", "False"},
                 {"HorzFree", "False"},
                 {"VertRange", "min:0.000000 max:1.000000"},
                 {"HorzRange", "min:0.000000 max:1.000000"}};
    for (const auto& entry : cases)
    {
        EXPECT_EQ(thumb->getProperty(entry.name), entry.value) << entry.name;
        EXPECT_TRUE(thumb->isPropertyDefault(entry.name)) << entry.name;
    }
}

TEST_F(ThumbTest, AHotTrackedDragReportsEachMoveWithinItsRange)
{
    thumb->setProperty("HorzFree", "True");
    thumb->setProperty("HorzRange", "min:0 max:0.5");
    Press(10, 10);
    EXPECT_TRUE(thumb->isBeingDragged());
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbTrackStarted), 1);

    // Pressed at x = 10, the thumb has moved 100 pixels: 100 / 400 = 0.25.
    MoveTo(110, 15);
    EXPECT_FLOAT_EQ(thumb->getXPosition().d_scale, 0.25f);
    EXPECT_FLOAT_EQ(thumb->getYPosition().d_scale, 0.0f) << "not free vertically";
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbPositionChanged), 1);
    // 380 / 400 = 0.95 lies beyond the range, so the thumb stops at 0.5. The next move is held
    // there too and changes nothing.
    MoveTo(390, 15);
    EXPECT_FLOAT_EQ(thumb->getXPosition().d_scale, 0.5f) << "held at the range's end";
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbPositionChanged), 2);
    MoveTo(400, 15);
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbPositionChanged), 2) << "no move, no report";

    Sys().injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_FALSE(thumb->isBeingDragged());
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbTrackEnded), 1);
    // Each move was already reported, so the release adds no further report.
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbPositionChanged), 2);
}

TEST_F(ThumbTest, WithoutHotTrackingTheEndOfTheDragReports)
{
    thumb->setHotTracked(false);
    thumb->setVertFree(true);
    Press(10, 10);
    // 50 pixels down a track 200 high: 50 / 200 = 0.25.
    MoveTo(10, 60);
    EXPECT_FLOAT_EQ(thumb->getYPosition().d_scale, 0.25f);
    EXPECT_EQ(Fired(thumb, CEGUI::EventThumbPositionChanged), 0);
    Sys().injectMouseButtonUp(CEGUI::LeftButton);
    // The whole journal is compared, which fixes the order and rules out extra reports.
    EXPECT_EQ(journal, (std::vector<std::string>{"thumb 80", "thumb 81", "thumb 117"}));
}

TEST_F(ThumbTest, TouchesPushButNeverDrag)
{
    // The axis is freed so that only the kind of input can be what keeps the thumb still.
    thumb->setHorzFree(true);
    Sys().injectTouchDown(0, 10, 10);
    EXPECT_TRUE(thumb->isPushed());
    Sys().injectTouchMove(0, 110, 10, 10, 10);
    Sys().injectTouchUp(0, 110, 10);
    EXPECT_FLOAT_EQ(thumb->getXPosition().d_scale, 0.0f);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(ThumbTest, ANewRangeIsOrderedAndTakesTheThumbIn)
{
    // The ends are given in reverse and get swapped; the thumb at 0 is then below the minimum and
    // moves to 0.2.
    thumb->setVertRange(0.8f, 0.2f);
    EXPECT_EQ(thumb->getProperty("VertRange"), "min:0.200000 max:0.800000");
    EXPECT_FLOAT_EQ(thumb->getYPosition().d_scale, 0.2f);
    EXPECT_FLOAT_EQ(thumb->getYPosition().d_offset, 0.0f);
    // A minimum that is not a number reads back as 0, while the valid maximum is kept.
    thumb->setProperty("HorzRange", "min:nan max:0.4");
    EXPECT_EQ(thumb->getProperty("HorzRange"), "min:0.000000 max:0.400000");
}
} // namespace
