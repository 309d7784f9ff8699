/*
 * Checks that a window renderer draws only when its window has a look. The fixture starts with an
 * imageset but no look, so the first test sees the log line and no geometry. The second registers
 * a look, assigns it and reads the drawn quads back from the fake buffer.
 */
#include "ui/gameui/widgets/frame/FindRendererLook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/frame/SFixture.h"
#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/window/WindowManager.h"

// A renderer finds its window's look; without one it logs its class and operation once per
// call and draws nothing.
namespace
{
using namespace CEGUI;

const char* const WLF_NULL = "SFalFixture::render: wlf is null. ";

class FindRendererLookTest : public TFrameTest
{
protected:
    FindRendererLookTest() : fixture(CreateFixture("fixture", 40, 30))
    {
        // Background is the only part defined, so none of the frame's corners or edges add quads
        // to the count below.
        images->defineImage("Background", Rect(0, 0, 8, 8), Point(0, 0));
        fixture->SetFrameImageset("Frame");
    }

    void Render()
    {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(fixture->getWindowRenderer(), nullptr);
        fixture->getWindowRenderer()->render();
    }
    FakeGeometryBuffer& Drawn()
    {
        return static_cast<FakeGeometryBuffer&>(*fixture->getGeometryBuffer());
    }

    SFixture* fixture;
};

TEST_F(FindRendererLookTest, MissingLookIsLoggedOncePerCallAndNothingIsDrawn)
{
    EXPECT_EQ(FindRendererLook(*fixture, "SFalFixture", "render"), nullptr);
    EXPECT_EQ(log.Count(WLF_NULL), 1u);
    Render();
    // The direct call logged once and render() makes the same lookup, hence two.
    EXPECT_EQ(log.Count(WLF_NULL), 2u);
    EXPECT_TRUE(Drawn().Quads().empty());
}

TEST_F(FindRendererLookTest, RendererWithItsLookDrawsTheFrame)
{
    WidgetLookManager::getSingleton().addWidgetLook(WidgetLookFeel("Fixture/Frame"));
    fixture->setLookNFeel("Fixture/Frame");
    const WidgetLookFeel* look = FindRendererLook(*fixture, "SFalFixture", "render");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getName(), String("Fixture/Frame"));
    Render();
    EXPECT_EQ(log.Count(WLF_NULL), 0u);
    // Only a background: tiled over the whole window, 5 columns and 4 rows, the last of each cut.
    const std::vector<FakeGeometryBuffer::Quad> quads = Drawn().Quads();
    ASSERT_EQ(quads.size(), 20u);
    // 40 / 8 fills five whole columns; 30 / 8 leaves a fourth row 6 high, from 24 to 30.
    EXPECT_EQ(quads.back().rect, Rect(32, 24, 40, 30));
}
} // namespace
