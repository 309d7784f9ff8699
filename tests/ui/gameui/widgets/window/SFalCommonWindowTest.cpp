/*
 * Calls the common window's renderer directly and reads the colour of the quads it adds to the
 * window's geometry buffer. Each look state paints its own colour, so one colour tells which state
 * was chosen. The fixture nests the window in a parent that can be disabled separately, which lets
 * the tests tell the window's own switch from an inherited one.
 */
#include "ui/gameui/widgets/window/SFalCommonWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"

// The common window's renderer draws the look state named by "FrameEnabled" and by whether the
// window is disabled, itself or through an ancestor; without a look it logs and draws nothing.
namespace
{
using namespace CEGUI;

const char* const RENDER_WLF_NULL = "SFalCommonWindow::render: wlf is null. ";
// The state colours of "CommonWindow.looknfeel".
const colour WF_RED(0xFFFF0000u);
// Each state needs a distinct colour; two alike would let a wrongly chosen state pass.
const colour NF_GREEN(0xFF00FF00u);
const colour WFD_BLUE(0xFF0000FFu);
const colour NFD_YELLOW(0xFFFFFF00u);

// Members are initialised in the order of their declaration, so parent must stay declared before
// common, which is created as its child.
class SFalCommonWindowTest : public TCommonWindowTest
{
protected:
    SFalCommonWindowTest()
        : parent(Make(SCommonWindow::WidgetTypeName, "parent", sheet, 0, 0, 400, 400)),
          common(MakeCommon("common", parent, 20, 30, 100, 80))
    {
    }

    /// The colours of the quads one draw of `window` adds.
    std::vector<colour> Draw(Window* window)
    {
        // The cast relies on the test UI system handing out FakeGeometryBuffer objects.
        FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
        // The buffer may already hold quads, so the count before the call marks where this draw's
        // quads begin.
        const size_t before = drawn.Quads().size();
        window->getWindowRenderer()->render();
        std::vector<colour> colours;
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        for (size_t i = before; i < quads.size(); ++i)
            colours.push_back(quads[i].colours[0]);
        return colours;
    }

    // Disabled in some tests to reach the window through its ancestor.
    Window* parent;
    SCommonWindow* common;
};

TEST_F(SFalCommonWindowTest, StateFollowsTheFrameSwitchAndTheDisabledChain)
{
    struct TCase
    {
        const char* label;
        const char* frame;
        bool disableSelf;
        bool disableParent;
        colour expected;
    };
    const TCase cases[] = {{"framed, enabled", "True", false, false, WF_RED},
                           {"no frame, enabled", "False", false, false, NF_GREEN},
                           {"framed, disabled itself", "True", true, false, WFD_BLUE},
                           {"no frame, parent disabled", "False", false, true, NFD_YELLOW},
                           {"framed, parent disabled", "True", false, true, WFD_BLUE}};
    for (const TCase& c : cases)
    {
        // Every row sets all three switches, so nothing carries over from the row before. In the
        // fourth row the window itself is enabled and must still draw the disabled colour.
        common->setProperty("FrameEnabled", c.frame);
        common->setEnabled(!c.disableSelf);
        parent->setEnabled(!c.disableParent);
        const std::vector<colour> colours = Draw(common);
        // Guards the access to the first element below, and fails if more than one state is drawn.
        ASSERT_EQ(colours.size(), 1u) << c.label;
        EXPECT_EQ(colours[0], c.expected) << c.label;
    }
    EXPECT_EQ(log.Count(RENDER_WLF_NULL), 0u);
}

TEST_F(SFalCommonWindowTest, LookWithoutTheFrameSwitchDrawsNoFrame)
{
    SCommonWindow* bare = MakeCommon("bare", parent, 200, 200, 50, 50, "Common/Bare");
    // A single quad is expected, in the same colour that the other look gives with "FrameEnabled"
    // set to False.
    EXPECT_EQ(Draw(bare), std::vector<colour>{NF_GREEN});
    parent->disable();
    EXPECT_EQ(Draw(bare), std::vector<colour>{NFD_YELLOW});
}

TEST_F(SFalCommonWindowTest, WithoutALookItLogsAndDrawsNothing)
{
    Window* plain = Make(SCommonWindow::WidgetTypeName, "plain", parent, 200, 200, 50, 50);
    // The renderer is attached but no look is assigned, so render gets as far as the look lookup,
    // logs once and returns.
    plain->setWindowRenderer(SFalCommonWindow::TypeName);
    EXPECT_TRUE(Draw(plain).empty());
    EXPECT_EQ(log.Count(RENDER_WLF_NULL), 1u);
}

TEST_F(SFalCommonWindowTest, RendererCarriesItsTypeAndTheWindowClass)
{
    // This local hides the fixture's renderer, the one whose display size the base constructor
    // sets.
    SFalCommonWindow renderer(SFalCommonWindow::TypeName);
    EXPECT_EQ(renderer.getName(), String("Falagard/CommonWindow"));
    EXPECT_EQ(renderer.getClass(), String("Window"));
    // Without a window nothing happens.
    renderer.render();
    EXPECT_EQ(log.Count(RENDER_WLF_NULL), 0u);
}
} // namespace
