/*
 * Runs the Default, Static and StaticImage renderers and compares the quads that reach the
 * window's fake geometry buffer. SetUp loads three looks whose states differ only in colour, so a
 * list of colours tells both which states were drawn and in what order. A test makes a window,
 * changes its properties, then calls Render, which empties the buffer before drawing; the colours
 * read afterwards therefore belong to that one pass. The log is checked too: LoadLooks leaves it
 * empty, so a message found later comes from the test's own steps.
 */
#include "tests/ui/third/cegui/falagard/TStaticRendererFixture.h"
#include "ui/third/cegui/falagard/FalagardStatic.h"
#include "ui/third/cegui/falagard/FalagardStaticImage.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The stock renderers of plain and static windows over looks whose every state draws one quad in
// a colour of its own: which states they draw, in which order, and what their settings do.
namespace
{
using namespace CEGUI;
using Colours = std::vector<std::string>;

class StaticRendererTest : public TStaticRendererFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the looks loaded below draw from its imageset
        // "Icons".
        TStaticRendererFixture::SetUp();
        // Each state gets a section of the same name and an opaque colour used nowhere else in the
        // look. Two states sharing a colour would make a wrong choice of state invisible to
        // QuadColours.
        const std::string states = Drawn("Enabled", "FF0000E0") + Drawn("Disabled", "FF0000D0") +
                                   Drawn("EnabledFrame", "FF0000AA") +
                                   Drawn("DisabledFrame", "FF0000AB") +
                                   Drawn("WithFrameEnabledBackground", "FF0000B0") +
                                   Drawn("WithFrameDisabledBackground", "FF0000B1") +
                                   Drawn("NoFrameEnabledBackground", "FF0000C0") +
                                   Drawn("NoFrameDisabledBackground", "FF0000C1");
        // Shared by both image looks: the "Image" definition, empty at first, and the framed image
        // state. Its section takes the picture from that definition instead of naming one, so it
        // shows whatever the window's Image property holds.
        const std::string image = "<PropertyDefinition name=\"Image\" propertyType=\"image\" "
                                  "initialValue=\"\" />" +
                                  Section("WithFrameImage", "FF00F000", true) +
                                  State("WithFrameImage");
        // The last two looks differ only in NoFrameImage. T/Image can tell framed from unframed
        // drawing by FF00F000 and FF00F001, while T/ImageWithFrameOnly leaves the renderer just
        // the framed state.
        LoadLooks("<WidgetLook name=\"T/Static\">" + states + "</WidgetLook>" +
                  "<WidgetLook name=\"T/Image\">" + states + image +
                  Section("NoFrameImage", "FF00F001", true) + State("NoFrameImage") +
                  "</WidgetLook>" + "<WidgetLook name=\"T/ImageWithFrameOnly\">" + states + image +
                  "</WidgetLook>");
    }
};

TEST_F(StaticRendererTest, TheStockModuleListsTheBuiltRenderersInTheStockOrder)
{
    std::vector<std::string> names;
    for (const String& name : module.getTypeNames())
        names.emplace_back(name.c_str());
    // Comparing vectors also checks the order, which is not simply alphabetical: ItemListbox
    // follows Tooltip. Adding or moving a factory in the module means changing this list as well.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "Falagard/Button",       "Falagard/Default",     "Falagard/Editbox",
                  "Falagard/FrameWindow",  "Falagard/ItemEntry",   "Falagard/Listbox",
                  "Falagard/Menubar",      "Falagard/MenuItem",    "Falagard/MultiLineEditbox",
                  "Falagard/PopupMenu",    "Falagard/ProgressBar", "Falagard/ScrollablePane",
                  "Falagard/Scrollbar",    "Falagard/Slider",      "Falagard/Static",
                  "Falagard/StaticImage",  "Falagard/StaticText",  "Falagard/SystemButton",
                  "Falagard/TabButton",    "Falagard/TabControl",  "Falagard/Titlebar",
                  "Falagard/ToggleButton", "Falagard/Tooltip",     "Falagard/ItemListbox",
                  "Falagard/Tree",
              }));
}

TEST_F(StaticRendererTest, DefaultDrawsTheEnabledOrDisabledState)
{
    TStaticWindow& window = MakeWindow("w", "Falagard/Default", "T/Static");
    Render(window);
    EXPECT_EQ(QuadColours(window), Colours{"FF0000E0"});
    window.setEnabled(false);
    Render(window);
    EXPECT_EQ(QuadColours(window), Colours{"FF0000D0"});
    // An empty log shows that both states were found in the look and that drawing them raised no
    // complaint.
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(StaticRendererTest, ANewStaticDrawsNeitherFrameNorBackground)
{
    TStaticWindow& window = MakeWindow("w", "Falagard/Static", "T/Static");
    Render(window);
    EXPECT_EQ(QuadColours(window), Colours{"FF0000E0"});
    // Both declare "True" but start off, so both count as changed and are written as "False".
    for (const char* name : {"StaticFrameEnabled", "BackgroundEnabled"})
    {
        EXPECT_EQ(std::string(window.getProperty(name).c_str()), "False") << name;
        EXPECT_EQ(std::string(window.getPropertyDefault(name).c_str()), "True") << name;
        EXPECT_FALSE(window.isPropertyDefault(name)) << name;
    }
}

// The frame setting decides more than the frame: it also picks the background. With both on, an
// enabled window draws AA, B0, E0 (frame, framed background, base state); with the frame off the
// background becomes C0. Disabling the window switches all the states drawn to their disabled
// partners, as in AB, B1, D0.
TEST_F(StaticRendererTest, FrameThenBackgroundThenTheBaseStateForEachSetting)
{
    struct Case
    {
        const char* frame;
        const char* background;
        bool enabled;
        // In drawing order, first quad first.
        Colours drawn;
    };
    const Case cases[] = {
        {"True", "False", true, {"FF0000AA", "FF0000E0"}},
        {"True", "True", true, {"FF0000AA", "FF0000B0", "FF0000E0"}},
        {"False", "True", true, {"FF0000C0", "FF0000E0"}},
        {"True", "True", false, {"FF0000AB", "FF0000B1", "FF0000D0"}},
        {"False", "True", false, {"FF0000C1", "FF0000D0"}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new window, so no setting carries over from the case before.
        TStaticWindow& window = MakeWindow("w", "Falagard/Static", "T/Static");
        window.setProperty("StaticFrameEnabled", c.frame);
        window.setProperty("BackgroundEnabled", c.background);
        window.setEnabled(c.enabled);
        Render(window);
        EXPECT_EQ(QuadColours(window), c.drawn)
            << c.frame << " " << c.background << " " << c.enabled;
        DestroyWindows();
    }
}

TEST_F(StaticRendererTest, ASettingChangeRedrawsTheWindowAndTheSameValueDoesNot)
{
    TStaticWindow& window = MakeWindow("w", "Falagard/Static", "T/Static");
    window.getGeometryBuffer()->setClippingRegion(Rect(0, 0, 1000, 1000));
    // Drawing once clears the redraw reasons left from creating the window. The assertion below
    // confirms the zero start, without which the later checks would prove nothing.
    window.drawSelf(true);
    ASSERT_EQ(window.getRedrawReasons(), 0u);
    window.setProperty("StaticFrameEnabled", "False");
    EXPECT_EQ(window.getRedrawReasons(), 0u);
    window.setProperty("StaticFrameEnabled", "True");
    // Equality, not a bit test: the change may ask for new content and for nothing else.
    EXPECT_EQ(window.getRedrawReasons(), unsigned(Window::RR_CONTENT));
}

TEST_F(StaticRendererTest, WithoutALookEachRendererLogsAndDrawsNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Falagard/Default", "FalagardDefault::render: wlf is null. "},
        {"Falagard/Static", "FalagardStatic::render: wlf is null. "},
        {"Falagard/StaticImage", "FalagardStaticImage::render: wlf is null. "},
    };
    for (const auto& [renderer, message] : cases)
    {
        TStaticWindow& window = MakeWindow("w", renderer, "");
        // Cleared after the window is made, so that the message must come from render itself.
        log->Clear();
        Render(window);
        EXPECT_TRUE(BufferOf(window).Quads().empty()) << renderer;
        EXPECT_TRUE(Logged(message)) << renderer;
        DestroyWindows();
    }
}

TEST_F(StaticRendererTest, AnImageIsDrawnOnlyOnceSetAndThroughTheLooksImageDefinition)
{
    TStaticWindow& window = MakeWindow("w", "Falagard/StaticImage", "T/Image");
    Render(window);
    EXPECT_EQ(QuadColours(window), Colours{"FF0000E0"}) << "no image set";

    window.setProperty("Image", "set:Icons image:Gold");
    EXPECT_EQ(std::string(window.getProperty("Image").c_str()), "set:Icons image:Gold");
    Render(window);
    ASSERT_EQ(QuadColours(window), (Colours{"FF0000E0", "FF00F001"})) << "no frame: NoFrameImage";
    // The second quad is the image, after the base state. Its 20 x 10 picture is stretched over
    // the whole 100 x 50 window, and the texture shows it came through the Image property.
    const FakeGeometryBuffer::Quad image = BufferOf(window).Quads()[1];
    EXPECT_EQ(image.texture, iconTexture);
    EXPECT_EQ(image.rect, Rect(0, 0, 100, 50));

    window.setProperty("StaticFrameEnabled", "True");
    Render(window);
    // Turning the frame on adds the frame quad and moves the image from NoFrameImage (FF00F001) to
    // WithFrameImage (FF00F000). The image still comes last.
    EXPECT_EQ(QuadColours(window), (Colours{"FF0000AA", "FF0000E0", "FF00F000"}));

    // A text naming no image clears it.
    window.setProperty("Image", "set:Icons image:Missing");
    EXPECT_EQ(std::string(window.getProperty("Image").c_str()), "");
    Render(window);
    EXPECT_EQ(QuadColours(window), (Colours{"FF0000AA", "FF0000E0"}));
}

// The frame is off, yet FF00F000 appears, the colour of WithFrameImage. The fallback is an
// accepted way to write a look, so nothing may be logged.
TEST_F(StaticRendererTest, WithoutANoFrameImageTheImageTakesTheFramedState)
{
    TStaticWindow& window = MakeWindow("w", "Falagard/StaticImage", "T/ImageWithFrameOnly");
    window.setProperty("Image", "set:Icons image:Gold");
    Render(window);
    EXPECT_EQ(QuadColours(window), (Colours{"FF0000E0", "FF00F000"}));
    EXPECT_TRUE(log->Messages().empty());
}

// The "Image" definition that the sections read arrives only with the look. An image set earlier
// has to be kept and handed on when the look is attached; otherwise only FF0000E0 would be drawn.
TEST_F(StaticRendererTest, AnImageSetBeforeTheLookReachesTheLook)
{
    TStaticWindow& window = MakeWindow("w", "Falagard/StaticImage", "");
    window.setProperty("Image", "set:Icons image:Gold");
    window.setLookNFeel("T/Image");
    Render(window);
    EXPECT_EQ(QuadColours(window), (Colours{"FF0000E0", "FF00F001"}));
}
} // namespace
