/*
 * Feeds points and a marker image to the path window, then checks the stored pixels, the pending
 * redraws and the quads its renderer adds. Points are turned into pixels when added and drawn
 * later, so the size at the time of adding is what counts. The window and its parent both start at
 * (0, 0), so expected quad positions can be read directly as window pixels.
 */
#include "ui/gameui/widgets/window/SPathWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/window/SFalPathWindow.h"

// The path window keeps its points in pixels of the window's size when added; its renderer
// draws the point image at its own size with the top-left corner at each point.
namespace
{
using namespace CEGUI;

class SPathWindowTest : public TCommonWindowTest
{
protected:
    SPathWindowTest()
    {
        // The base fixture registers the common window's renderer but not this one, so it has to
        // be added before setWindowRenderer asks for it by name.
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalPathWindow>>();
        // Unequal sides, so a swap of width and height would show in the drawn rectangles.
        DefineImage("Dot", 6.0f, 4.0f);
        parent = Make(SCommonWindow::WidgetTypeName, "parent", sheet, 0, 0, 400, 400);
        path = static_cast<SPathWindow*>(
            Make(SPathWindow::WidgetTypeName, "path", parent, 0, 0, 200, 100));
        path->setWindowRenderer(SFalPathWindow::TypeName);
        path->setLookNFeel("Common/Window");
        path->setProperty("PointImg", "set:Frame image:Dot");
    }

    /// The quads one draw of the path window adds.
    std::vector<FakeGeometryBuffer::Quad> Draw()
    {
        FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*path->getGeometryBuffer());
        // Quads from earlier draws may still be in the buffer; those from this index on belong to
        // the call below.
        const size_t before = drawn.Quads().size();
        path->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        return std::vector<FakeGeometryBuffer::Quad>(quads.begin() + before, quads.end());
    }
    /// Whether a redraw of the path window is pending; a frame drawn then clears it.
    bool TakeRedraw()
    {
        // Read before the frame is drawn, because drawing clears the reasons. Every call thus also
        // gives the next check a fresh start.
        const bool pending = path->getRedrawReasons() != 0;
        Sys().renderGUI();
        return pending;
    }

    // Null until the constructor body fills them in, since the renderer factory and the image are
    // set up there first.
    Window* parent = nullptr;
    SPathWindow* path = nullptr;
};

TEST_F(SPathWindowTest, PointsAreWindowPixelsWhenAdded)
{
    path->AddPoint(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    path->AddPoint(UVector2(UDim(0, 10), UDim(0, 20)));
    // Recomputed for the new 50 x 50 size, the first point would be (25, 25); it must stay at half
    // of 200 x 100, which is (100, 50).
    path->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 50), UDim(0, 50)); // points stay
    ASSERT_EQ(path->GetPointCount(), 2u);
    EXPECT_FLOAT_EQ(path->GetPoint(0).d_x, 100.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(0).d_y, 50.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(1).d_x, 10.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(1).d_y, 20.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(2).d_x, 0.0f); // past the last: (0, 0)
}

TEST_F(SPathWindowTest, MissingPointIsLoggedAndAddsNothing)
{
    // The overload taking a pointer: null is refused with a log line and the list stays as it was.
    path->AddPoint(nullptr);
    EXPECT_EQ(path->GetPointCount(), 0u);
    EXPECT_EQ(log.Count("error param at calling SPathWindow::AddPoint. "), 1u);
}

TEST_F(SPathWindowTest, RedrawsOnlyWhenSomethingChanged)
{
    // Discards the redraw still pending from the fixture's setup, which would otherwise hide the
    // result of the next check.
    TakeRedraw();
    // Clearing an empty list changes nothing and must not ask for a redraw, while the same call
    // with a point in the list must.
    path->RemoveAllPoint();
    EXPECT_FALSE(TakeRedraw());
    path->AddPoint(UVector2(UDim(0, 1), UDim(0, 1)));
    EXPECT_TRUE(TakeRedraw());
    path->RemoveAllPoint();
    EXPECT_TRUE(TakeRedraw());
    EXPECT_EQ(path->GetPointCount(), 0u);
    path->RemoveAllPoint();
    EXPECT_FALSE(TakeRedraw());
    // The same image the fixture has set, so no redraw is due.
    path->SetPointImg("set:Frame image:Dot");
    EXPECT_FALSE(TakeRedraw());
    path->SetPointImg("set:Frame image:White");
    EXPECT_TRUE(TakeRedraw());
    EXPECT_EQ(std::string(path->getProperty("PointImg").c_str()), "set:Frame image:White");
}

TEST_F(SPathWindowTest, DrawsTheMarkerAtEachPointInOrderAtTheOwnAlpha)
{
    path->AddPoint(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    path->AddPoint(UVector2(UDim(0, 10), UDim(0, 20)));
    path->setAlpha(0.5f);
    parent->setAlpha(0.5f);
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    // Half of 200 x 100 gives (100, 50), and the 6 x 4 image extends from there to (106, 54).
    EXPECT_EQ(quads[0].rect, Rect(100, 50, 106, 54));
    EXPECT_EQ(quads[1].rect, Rect(10, 20, 16, 24));
    // Window and parent are both at 0.5; multiplying in the parent's alpha would give 0.25.
    EXPECT_FLOAT_EQ(quads[0].colours[0].getAlpha(), 0.5f);
}

TEST_F(SPathWindowTest, NothingDrawnWithoutPointsImageOrLook)
{
    EXPECT_TRUE(Draw().empty());
    path->AddPoint(UVector2(UDim(0, 1), UDim(0, 1)));
    // This text names no image of an image set, so the point and the look are there but the marker
    // is missing.
    path->SetPointImg("no image");
    EXPECT_TRUE(Draw().empty());
    auto* bare = static_cast<SPathWindow*>(
        Make(SPathWindow::WidgetTypeName, "bare", parent, 0, 0, 200, 100));
    bare->setWindowRenderer(SFalPathWindow::TypeName);
    bare->SetPointImg("set:Frame image:Dot");
    bare->AddPoint(UVector2(UDim(0, 1), UDim(0, 1)));
    // Draw works on path alone, so the same before and after count is done by hand for this
    // window. It has a point and an image, which leaves the missing look as the reason for drawing
    // nothing.
    FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*bare->getGeometryBuffer());
    const size_t before = drawn.Quads().size();
    bare->getWindowRenderer()->render();
    EXPECT_EQ(drawn.Quads().size(), before);
    EXPECT_EQ(log.Count("SFalPathWindow::render: wlf is null. "), 1u);
}
} // namespace
