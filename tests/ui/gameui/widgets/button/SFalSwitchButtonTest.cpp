/*
 * Renders the switch directly and inspects the quads it adds to its geometry buffer, without
 * reading back a screen. The fixture prepares one switch in its off state with a look, two knob
 * images and a cursor position; each test changes at most a few properties and draws. Quads are
 * compared by index, because their order is the drawing order: frame, background, knob, text. When
 * the knob is missing, the text moves up to index 2.
 */
#include "ui/gameui/widgets/button/SFalSwitchButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/button/SSwitchButton.h"

// The switch's renderer over the toolkit's fake renderer with the look "Buttons/Switch": the
// frame, the state background, the knob of the state at the cursor position cut to the window,
// then the state text; without a look it logs and draws nothing.
namespace
{
using namespace CEGUI;

// The state colours of "Buttons.looknfeel".
const colour FRAME_GREY(0xFF404040u);
// Packed as alpha, red, green, blue. The comparisons are exact, so a colour changed in the look
// file must be changed here too.
const colour NORMAL_BG_RED(0xFFFF0000u);
const colour PUSHED_BG_BLUE(0xFF0000FFu);
const colour NORMAL_TEXT_YELLOW(0xFFFFFF00u);
const colour PUSHED_TEXT_CYAN(0xFF00FFFFu);
// The colour of a knob quad that is neither tinted nor faded.
const colour WHITE(0xFFFFFFFFu);

class SFalSwitchButtonTest : public TCommonWindowTest
{
protected:
    SFalSwitchButtonTest()
    {
        Imageset& look = ImagesetManager::getSingleton().create("Look", renderer.createTexture());
        look.defineImage("White", Rect(0, 0, 8, 8), Point(0, 0));
        // The knob images differ in width, 40 and 30, so a quad's size tells which one was drawn.
        // Both are 30 high, taller than the switch, to force the cut at its lower edge.
        look.defineImage("Off", Rect(0, 0, 40, 30), Point(0, 0));
        look.defineImage("On", Rect(0, 0, 30, 30), Point(0, 0));
        provider.setResourceGroupDirectory("button_data", TOLVEK_BUTTON_TEST_DATA);
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Buttons.looknfeel",
                                                                      "button_data");
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalSwitchButton>>();
        // The switch sits in a window of its own so that a test can fade the parent and see the
        // alpha inherited.
        parent = Make(SCommonWindow::WidgetTypeName, "parent", sheet, 0, 0, 400, 400);
        button = static_cast<SSwitchButton*>(
            Make(SSwitchButton::WidgetTypeName, "switch", parent, 10, 10, 100, 20));
        // The renderer comes before the look, because the toolkit assigns a look only to a window
        // that already has a renderer.
        button->setWindowRenderer(SFalSwitchButton::TypeName);
        button->setLookNFeel("Buttons/Switch");
        button->setProperty("CursorNormalImage", "set:Look image:Off");
        button->setProperty("CursorPushOffImage", "set:Look image:On");
        // Unequal offsets, so that swapped x and y would be noticed in the knob's rectangle.
        button->setProperty("CursorPos", "x:5 y:2");
    }

    /// The quads one draw of the switch adds.
    std::vector<FakeGeometryBuffer::Quad> Draw()
    {
        FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*button->getGeometryBuffer());
        // Rendering appends to the buffer, which may already hold quads from an earlier draw.
        // Remembering the old size lets a test draw repeatedly and still find the knob at index 2.
        const size_t before = drawn.Quads().size();
        button->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        return std::vector<FakeGeometryBuffer::Quad>(quads.begin() + before, quads.end());
    }

    Window* parent = nullptr;
    SSwitchButton* button = nullptr;
};

// From (5, 2) the 40 x 30 knob would reach (45, 32); the window cuts the lower edge to 20 and
// leaves the width whole.
TEST_F(SFalSwitchButtonTest, OffDrawsFrameBackgroundGreyKnobAndText)
{
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].colours[0], FRAME_GREY);
    EXPECT_EQ(quads[1].colours[0], NORMAL_BG_RED);
    // The knob at the cursor position, its height cut to the window's 20 pixels.
    EXPECT_EQ(quads[2].rect, Rect(5, 2, 45, 20));
    EXPECT_EQ(quads[2].colours[0], WHITE);
    // Grey is the default for the off state, as the fixture does not set CursorPushOffDisable.
    EXPECT_TRUE(quads[2].grey);
    EXPECT_EQ(quads[3].colours[0], NORMAL_TEXT_YELLOW);
}

TEST_F(SFalSwitchButtonTest, OnDrawsThePushedStatesAndTheOnKnobInColour)
{
    // The On image is 30 wide but starts at the place computed for the 40 wide one, so it ends at
    // 60 + 30 = 90 and not at the window's edge.
    button->SetSelected(true);
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].colours[0], FRAME_GREY);
    EXPECT_EQ(quads[1].colours[0], PUSHED_BG_BLUE);
    // Turned on, the knob goes to 100 minus the width of the knob it had then (40).
    EXPECT_EQ(quads[2].rect, Rect(60, 2, 90, 20));
    // The grey flag has the same default as in the off test, yet the on state ignores it.
    EXPECT_FALSE(quads[2].grey);
    EXPECT_EQ(quads[3].colours[0], PUSHED_TEXT_CYAN);
}

TEST_F(SFalSwitchButtonTest, KnobTakesTheEffectiveAlphaAndTheGreyFlag)
{
    struct TCase
    {
        const char* greyOff;
        bool grey;
    };
    // Set on the parent and not on the switch: the knob must use the product of both alphas, 0.5 *
    // 1, and not the switch's own value.
    parent->setAlpha(0.5f);
    for (const TCase& c : {TCase{"False", false}, TCase{"True", true}})
    {
        // The switch stays off in both rounds, since the flag shows only there.
        button->setProperty("CursorPushOffDisable", c.greyOff);
        const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
        ASSERT_EQ(quads.size(), 4u) << c.greyOff;
        EXPECT_EQ(quads[2].grey, c.grey) << c.greyOff;
        EXPECT_FLOAT_EQ(quads[2].colours[0].getAlpha(), 0.5f) << c.greyOff;
    }
}

TEST_F(SFalSwitchButtonTest, NoKnobImageDrawsTheStatesOnly)
{
    button->setProperty("CursorNormalImage", "");
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    // One quad fewer than usual, and the text colour at index 2 proves that the knob is the one
    // left out.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].colours[0], NORMAL_BG_RED);
    EXPECT_EQ(quads[2].colours[0], NORMAL_TEXT_YELLOW);
}

TEST_F(SFalSwitchButtonTest, WithoutALookLogsAndDrawsNothing)
{
    // The fixture's switch already has a look, so a second one is made. It gets a renderer and a
    // knob image, which leaves the missing look as the only reason to draw nothing.
    auto* bare = static_cast<SSwitchButton*>(
        Make(SSwitchButton::WidgetTypeName, "bare", parent, 10, 40, 100, 20));
    bare->setWindowRenderer(SFalSwitchButton::TypeName);
    bare->setProperty("CursorNormalImage", "set:Look image:Off");
    FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*bare->getGeometryBuffer());
    const size_t before = drawn.Quads().size();
    bare->getWindowRenderer()->render();
    EXPECT_EQ(drawn.Quads().size(), before);
    // A single render must log exactly once; the trailing space is part of the message.
    EXPECT_EQ(log.Count("SFalSwitchButton::render: wlf is null. "), 1u);
}
} // namespace
