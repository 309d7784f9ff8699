/*
 * Checks how the static-text renderer lays out, colours and draws a window's text, and when it
 * keeps or drops that layout. The looks have empty states, so every quad in the buffer is text or
 * its shadow. Placement tests use an image-only text, whose size gives exact rectangles; colour
 * tests draw the same text through a formatter of their own into a second buffer and compare the
 * two dumps. The layout tests follow a flag that Render or reading an extent makes valid and that
 * a new text, size or horizontal formatting clears.
 */
#include "tests/ui/third/cegui/falagard/TStaticRendererFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardStaticText.h"
#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedStringVertWordWrapper.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"
#include "ui/third/cegui/text/VerticalRenderedString.h"

#include <gtest/gtest.h>

#include <string>

// The static-text renderer over DejaVu Sans and the 20 x 10 image "Gold" (an image-only text is
// exactly 10 pixels high): where the text goes in the look's text area, its shadow, colours and
// three-colour form, the formatter it keeps, its extents and the events it listens to.
namespace
{
using namespace CEGUI;

// A text made of one image tag, giving a single 20 x 10 quad whose position can be worked out by
// hand, without font metrics.
constexpr const char* GOLD = "[image='set:Icons image:Gold']";

// Takes four edges, not a position and a size: Area(5, 5, 95, 45) is 90 wide and 40 high.
std::string Area(int left, int top, int right, int bottom)
{
    const auto dim = [](const char* type, int value)
    {
        return std::string("<Dim type=\"") + type + "\"><AbsoluteDim value=\"" +
               std::to_string(value) + "\" /></Dim>";
    };
    return "<Area>" + dim("LeftEdge", left) + dim("TopEdge", top) + dim("RightEdge", right) +
           dim("BottomEdge", bottom) + "</Area>";
}

class StaticTextTest : public TStaticRendererFixture
{
protected:
    void SetUp() override
    {
        TStaticRendererFixture::SetUp();
        // States without layers: they are present, so drawing them logs nothing, but they add no
        // quads to those of the text.
        const std::string states = "<StateImagery name=\"Enabled\" />"
                                   "<StateImagery name=\"Disabled\" />"
                                   "<StateImagery name=\"EnabledFrame\" />";
        const std::string noFrame =
            "<NamedArea name=\"NoFrameTextRenderArea\">" + Area(0, 0, 100, 25) + "</NamedArea>";
        const std::string withFrame =
            "<NamedArea name=\"WithFrameTextRenderArea\">" + Area(5, 5, 95, 45) + "</NamedArea>";
        // T/Text2 repeats T/Text under another name, so that switching between them changes
        // nothing but the look itself. The other two leave out the unframed area, or both areas,
        // for the fallback tests.
        LoadLooks("<WidgetLook name=\"T/Text\">" + noFrame + withFrame + states + "</WidgetLook>" +
                  "<WidgetLook name=\"T/Text2\">" + noFrame + withFrame + states + "</WidgetLook>" +
                  "<WidgetLook name=\"T/FramedAreaOnly\">" + withFrame + states + "</WidgetLook>" +
                  "<WidgetLook name=\"T/NoAreas\">" + states + "</WidgetLook>");
    }

    // Pass "" as the look for a window without one. The text is set last, when renderer, look and
    // font size are already in place.
    TStaticWindow& MakeText(const char* text, const char* look = "T/Text")
    {
        TStaticWindow& window = MakeWindow("text", "Falagard/StaticText", look);
        window.setFontSize(SIZE);
        window.setText(text);
        return window;
    }
    // The cast is unchecked, so the window must have the Falagard/StaticText renderer at that
    // moment. Don't use the reference after replacing the renderer.
    static FalagardStaticText& RendererOf(const Window& window)
    {
        return static_cast<FalagardStaticText&>(*window.getWindowRenderer());
    }
    // Returns a std::string so that EXPECT_EQ compares characters, not pointers.
    static std::string Get(const Window& window, const char* name)
    {
        return window.getProperty(name).c_str();
    }
    static size_t Subscribers(TStaticWindow& window, int id)
    {
        // An event without an object yet counts as having no subscribers.
        const Event* event = window.getEventObject(id);
        return event ? event->getSubscriberCount() : 0;
    }
};

// Of the fourteen rows, the first twelve are the text renderer's; the last two are the frame and
// background settings that Falagard/Static windows have as well. The two extents are the rows not
// written to XML, being measured from the text instead of set.
TEST_F(StaticTextTest, TheTwelvePropertiesJoinTheWindowWithTheirTypesAndDefaults)
{
    struct Row
    {
        const char* name;
        const char* type;
        const char* defaultText;
        bool writesXML;
    };
    const Row rows[] = {
        {"TextColours", "colorrect", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF", true},
        {"StaticTextVertFormatting", "string", "VertCentred", true},
        {"StaticTextHorzFormatting", "string", "LeftAligned", true},
        {"VertScrollbar", "bool", "False", true},
        {"HorzScrollbar", "bool", "False", true},
        {"HorzExtent", "float", "0", false},
        {"VertExtent", "float", "0", false},
        {"PolychromeTopColour", "color", "FFFFFFFF", true},
        {"PolychromeCentreColour", "color", "FFFFFFFF", true},
        {"PolychromeBottomColour", "color", "FFFFFFFF", true},
        {"UsePolychromeText", "bool", "False", true},
        {"UseTextShadow", "bool", "False", true},
        {"StaticFrameEnabled", "bool", "True", true},
        {"BackgroundEnabled", "bool", "True", true},
    };
    TStaticWindow& window = MakeText("");
    for (const Row& row : rows)
    {
        const Property* property = window.findProperty(row.name);
        // Must be an ASSERT, which leaves the test: the lines below dereference the pointer.
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(std::string(property->getDataType().c_str()), row.type) << row.name;
        // Asks for the declared default, not the current value. The two can differ: frame and
        // background declare "True" although a new window has them off.
        EXPECT_EQ(std::string(property->getDefault(&window).c_str()), row.defaultText) << row.name;
        EXPECT_EQ(property->doesWriteXML(), row.writesXML) << row.name;
        EXPECT_FALSE(property->isScaleOnLoad()) << row.name;
    }
    EXPECT_EQ(std::string(window.getPropertyHelp("UsePolychromeText").c_str()),
              "Property to set whether use polychome text. ");
    // Removed again with the renderer.
    window.setWindowRenderer("Falagard/Default");
    EXPECT_EQ(window.findProperty("UseTextShadow"), nullptr);
}

// Half pixels survive. In the 25 high area a 10 high text is centred at (25 - 10) / 2 = 7.5 and
// bottom-aligned at 25 - 10 = 15. With the frame the area is 40 high and starts at 5, so centring
// gives 5 + (40 - 10) / 2 = 20, and the left edge moves to 5.
TEST_F(StaticTextTest, TheVerticalFormattingPlacesTheTextUnrounded)
{
    struct Case
    {
        const char* formatting;
        bool frame;
        Rect expected;
    };
    // Without a frame the area is (0, 0)-(100, 25), with one (5, 5)-(95, 45).
    const Case cases[] = {
        {"VertCentred", false, Rect(0, 7.5f, 20, 17.5f)},
        {"BottomAligned", false, Rect(0, 15, 20, 25)},
        {"TopAligned", false, Rect(0, 0, 20, 10)},
        {"VertCentred", true, Rect(5, 20, 25, 30)},
    };
    for (const Case& c : cases)
    {
        TStaticWindow& window = MakeText(GOLD);
        window.setProperty("StaticTextVertFormatting", c.formatting);
        window.setProperty("StaticFrameEnabled", c.frame ? "True" : "False");
        Render(window);
        ASSERT_EQ(BufferOf(window).Quads().size(), 1u) << c.formatting;
        EXPECT_EQ(BufferOf(window).Quads()[0].rect, c.expected) << c.formatting << " " << c.frame;
        // The streamed part is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
        DestroyWindows();
    }
}

TEST_F(StaticTextTest, TopToBottomTextStartsAtTheAreasTopRightWhateverTheVerticalFormatting)
{
    for (const char* formatting : {"TopAligned", "VertCentred", "BottomAligned"})
    {
        TStaticWindow& window = MakeText(GOLD);
        // The value must be spelled exactly so. A name the renderer doesn't know turns into
        // LeftAligned, and the test would then look at horizontal text.
        window.setProperty("StaticTextHorzFormatting", "VerticlAligned");
        window.setProperty("StaticTextVertFormatting", formatting);
        window.setProperty("UseTextShadow", "True");
        Render(window);
        const auto quads = BufferOf(window).Quads();
        // Shadow first, then the text, as with the horizontal formattings.
        ASSERT_EQ(quads.size(), 2u) << formatting;
        // The one column ends at the area's right edge; the shadow falls on the text.
        EXPECT_EQ(quads[1].rect.d_right, 100.0f) << formatting;
        EXPECT_EQ(quads[1].rect.d_top, 0.0f) << formatting;
        EXPECT_EQ(quads[0].rect, quads[1].rect) << formatting;
        DestroyWindows();
    }
}

TEST_F(StaticTextTest, TheShadowGoesFirstOneDownRightAndBothFadeWithTheWindow)
{
    TStaticWindow& window = MakeText(GOLD);
    window.setProperty("UseTextShadow", "True");
    window.setAlpha(0.5f);
    Render(window);
    const auto& quads = BufferOf(window).Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The text's rectangle moved by (1, 1): left 0 becomes 1 and top 7.5 becomes 8.5.
    EXPECT_EQ(quads[0].rect, Rect(1, 8.5f, 21, 18.5f));
    // The shadow is black and the text white, the default text colour; both carry the window's
    // alpha of 0.5. The expected values go through getARGB, so no rounded alpha byte is written
    // here.
    EXPECT_EQ(argb_t(quads[0].colours[0]), colour(0, 0, 0, 0.5f).getARGB());
    EXPECT_EQ(quads[1].rect, Rect(0, 7.5f, 20, 17.5f));
    EXPECT_EQ(argb_t(quads[1].colours[0]), colour(1, 1, 1, 0.5f).getARGB());
}

// Builds the expected drawing by hand with the default settings spelled out: left-aligned in the
// 100 x 25 area, centred vertically, clipped to the area. The window's alpha is multiplied into
// all four corner colours, and its underline setting must reach the formatter as the flag 0x0001.
TEST_F(StaticTextTest, TextDrawsInItsColoursWithTheWindowsFlagsInsideTheArea)
{
    TStaticWindow& window = MakeText("Ab");
    window.setProperty("TextColours", "tl:FFFF0000 tr:FF00FF00 bl:FF0000FF br:FFFFFFFF");
    window.setAlpha(0.5f);
    window.setUnderLine(true);
    Render(window);

    LeftAlignedRenderedString formatter(window.getRenderedString());
    formatter.format(Size(100, 25));
    ColourRect colours(colour(0xFFFF0000), colour(0xFF00FF00), colour(0xFF0000FF),
                       colour(0xFFFFFFFF));
    colours.modulateAlpha(0.5f);
    const Rect area(0, 0, 100, 25);
    FakeGeometryBuffer expected("expected", nullptr);
    formatter.draw(expected, Vector2(0, (25 - formatter.getVerticalExtent()) * 0.5f), &colours,
                   &area, 0x0001, 1.0f);
    // Guards the comparison below: if the formatter drew no line here, the dumps could match with
    // the underline missing from both.
    EXPECT_FALSE(expected.Lines().empty()) << "the underline is drawn";
    EXPECT_EQ(Dump(BufferOf(window)), Dump(expected));
}

// The red TextColours must not appear at all. The centre colour has an alpha of 80 on purpose:
// multiplied by the window's 0.5 it would come out near 40, so a match with the plain 80405060
// proves that window alpha is left out.
TEST_F(StaticTextTest, ThreeColourTextIgnoresTheWindowAlphaAndTheTextColours)
{
    TStaticWindow& window = MakeText("Ab");
    window.setProperty("TextColours", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    window.setProperty("UsePolychromeText", "True");
    window.setProperty("UseTextShadow", "True");
    window.setProperty("PolychromeTopColour", "FF102030");
    window.setProperty("PolychromeCentreColour", "80405060");
    window.setProperty("PolychromeBottomColour", "FF708090");
    EXPECT_EQ(Get(window, "PolychromeCentreColour"), "80405060");
    window.setAlpha(0.5f);
    Render(window);

    LeftAlignedRenderedString formatter(window.getRenderedString());
    formatter.format(Size(100, 25));
    const float top = (25 - formatter.getVerticalExtent()) * 0.5f;
    const Rect area(0, 0, 100, 25);
    FakeGeometryBuffer expected("expected", nullptr);
    // The shadow still follows the window alpha, even in three-colour form, and is drawn before
    // the text at one pixel down and right.
    ColourRect shadow(colour(0, 0, 0, 0.5f));
    formatter.draw(expected, Vector2(1, top + 1), &shadow, &area, 0, 1.0f);
    formatter.drawPolychrome(expected, Vector2(0, top), colour(0xFF102030), colour(0x80405060),
                             colour(0xFF708090), &area, 0, 1.0f);
    EXPECT_EQ(Dump(BufferOf(window)), Dump(expected));
}

// Setting the current formatting again must keep both the formatter and its layout. Another
// formatting brings a formatter of another type, whose layout is invalid until the next Render.
TEST_F(StaticTextTest, TheHorizontalFormattingKeepsOrReplacesTheFormatter)
{
    TStaticWindow& window = MakeText("Ab");
    FalagardStaticText& renderer = RendererOf(window);
    Render(window);
    // Kept only to compare addresses. It must not be dereferenced once a different formatting has
    // been set.
    const FormattedRenderedString* first = renderer.getFormatter();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(renderer.isFormattingValid());

    window.setProperty("StaticTextHorzFormatting", "LeftAligned");
    EXPECT_EQ(renderer.getFormatter(), first);
    EXPECT_TRUE(renderer.isFormattingValid());

    window.setProperty("StaticTextHorzFormatting", "WordWrapCentred");
    EXPECT_NE(dynamic_cast<const RenderedStringWordWrapper<CentredRenderedString>*>(
                  renderer.getFormatter()),
              nullptr);
    EXPECT_FALSE(renderer.isFormattingValid());

    window.setProperty("StaticTextHorzFormatting", "VerticlAligned");
    EXPECT_NE(dynamic_cast<const RenderedStringVertWordWrapper<VerticalRenderedString>*>(
                  renderer.getFormatter()),
              nullptr);
    // The vertical formatting only redraws.
    Render(window);
    // Rendered just before, so the layout was valid and the check shows that this setting leaves
    // it so. The vertical position is worked out while drawing and needs no new layout.
    window.setProperty("StaticTextVertFormatting", "TopAligned");
    EXPECT_TRUE(renderer.isFormattingValid());
}

TEST_F(StaticTextTest, FormattingNamesReadBackAndUnknownNamesTakeTheFirst)
{
    TStaticWindow& window = MakeText("");
    for (const char* name :
         {"LeftAligned", "RightAligned", "HorzCentred", "HorzJustified", "WordWrapLeftAligned",
          "WordWrapRightAligned", "WordWrapCentred", "WordWrapJustified", "VerticlAligned"})
    {
        window.setProperty("StaticTextHorzFormatting", name);
        EXPECT_EQ(Get(window, "StaticTextHorzFormatting"), name);
    }
    // The loop ended on VerticlAligned, so reading LeftAligned shows that the unknown name really
    // selected the first formatting and did not just leave the old one.
    window.setProperty("StaticTextHorzFormatting", "CentreAligned");
    EXPECT_EQ(Get(window, "StaticTextHorzFormatting"), "LeftAligned");
    for (const char* name : {"TopAligned", "BottomAligned", "VertCentred"})
    {
        window.setProperty("StaticTextVertFormatting", name);
        EXPECT_EQ(Get(window, "StaticTextVertFormatting"), name);
    }
    // Again the loop ends on a value other than the fallback: VertCentred must change to
    // TopAligned.
    window.setProperty("StaticTextVertFormatting", "CentreAligned");
    EXPECT_EQ(Get(window, "StaticTextVertFormatting"), "TopAligned");
    EXPECT_TRUE(log->Messages().empty());
}

// No Render here. Reading HorzExtent formats the text on demand, which is why the layout is valid
// straight after the first read.
TEST_F(StaticTextTest, ExtentsFormatANeverDrawnTextAndCannotBeSet)
{
    TStaticWindow& window = MakeText("Hello");
    EXPECT_EQ(Get(window, "HorzExtent"), PropertyHelper::floatToString(Extent("Hello")).c_str());
    EXPECT_TRUE(RendererOf(window).isFormattingValid());
    EXPECT_EQ(Get(window, "VertExtent"), PropertyHelper::floatToString(Height()).c_str());
    // The write is accepted without effect: the next read still gives the measured width, not 5.
    window.setProperty("HorzExtent", "5");
    EXPECT_EQ(Get(window, "HorzExtent"), PropertyHelper::floatToString(Extent("Hello")).c_str());

    // A second window beside the first, whose reference stays good because the fixture holds
    // windows by pointer. An empty text has no height either, not that of one line.
    TStaticWindow& empty = MakeText("");
    EXPECT_EQ(Get(empty, "HorzExtent"), "0");
    EXPECT_EQ(Get(empty, "VertExtent"), "0");
}

// Each change is preceded by a Render. Without it the layout would already be invalid, and the
// check after setSize would pass whether or not the renderer noticed the new size.
TEST_F(StaticTextTest, TextAndSizeChangesInvalidateTheLayoutAndTheWheelIsHandled)
{
    TStaticWindow& window = MakeText("Ab");
    FalagardStaticText& renderer = RendererOf(window);
    Render(window);
    window.setText("Abc");
    EXPECT_FALSE(renderer.isFormattingValid());
    Render(window);
    window.setSize(UVector2(UDim(0, 60), UDim(0, 30)));
    EXPECT_FALSE(renderer.isFormattingValid());
    Render(window);
    EXPECT_TRUE(renderer.isFormattingValid());

    MouseEventArgs wheel(&window);
    window.fireEvent(EventMouseWheel, wheel);
    // Counted as handled although no scrollbar property has been set on this window.
    EXPECT_EQ(wheel.handled, 1u);
}

// Compares with the counts before the switch, since others may subscribe to the same events. If
// the old connections stayed, the text and wheel counts would each be one higher after the new
// look.
TEST_F(StaticTextTest, ANewLookReleasesTheFourConnectionsBeforeMakingItsOwn)
{
    TStaticWindow& window = MakeText("Ab");
    FalagardStaticText& renderer = RendererOf(window);
    EXPECT_EQ(renderer.getConnectionCount(), 4u);
    const size_t textSubscribers = Subscribers(window, EventTextChanged);
    const size_t wheelSubscribers = Subscribers(window, EventMouseWheel);
    const size_t sizedSubscribers = Subscribers(window, EventSized);
    window.setLookNFeel("T/Text2");
    EXPECT_EQ(renderer.getConnectionCount(), 4u);
    EXPECT_EQ(Subscribers(window, EventTextChanged), textSubscribers);
    EXPECT_EQ(Subscribers(window, EventMouseWheel), wheelSubscribers);
    // A replaced renderer leaves nothing subscribed behind.
    window.setWindowRenderer("Falagard/Static");
    // One fewer than before: the renderer held one connection to each of these events.
    EXPECT_EQ(Subscribers(window, EventTextChanged), textSubscribers - 1);
    EXPECT_EQ(Subscribers(window, EventSized), sizedSubscribers - 1);
    // Fires the text event once more. A connection left behind would now call into the replaced
    // renderer.
    window.setText("still fine");
}

TEST_F(StaticTextTest, TextColoursParseAsAColourRectAndRedraw)
{
    TStaticWindow& window = MakeText("");
    window.getGeometryBuffer()->setClippingRegion(Rect(0, 0, 1000, 1000));
    window.drawSelf(true);
    ASSERT_EQ(window.getRedrawReasons(), 0u);
    window.setProperty("TextColours", "tl:FFFF0000");
    // The text replaces the whole rectangle. Corners it doesn't name become opaque black,
    // FF000000, and do not keep the default white.
    EXPECT_EQ(Get(window, "TextColours"), "tl:FFFF0000 tr:FF000000 bl:FF000000 br:FF000000");
    EXPECT_EQ(window.getRedrawReasons(), unsigned(Window::RR_CONTENT));
}

TEST_F(StaticTextTest, AreasFallBackToTheFramedOneAndWithoutAnyTheTextIsClippedAway)
{
    TStaticWindow& framedOnly = MakeText(GOLD, "T/FramedAreaOnly");
    framedOnly.setProperty("StaticTextVertFormatting", "TopAligned");
    Render(framedOnly);
    ASSERT_EQ(BufferOf(framedOnly).Quads().size(), 1u);
    // The frame is off, but the look has only the framed area, so the text starts at its corner
    // (5, 5) and reaches (25, 15).
    EXPECT_EQ(BufferOf(framedOnly).Quads()[0].rect, Rect(5, 5, 25, 15));

    TStaticWindow& bare = MakeText(GOLD, "T/NoAreas");
    // Creation messages are dropped, so what is logged afterwards comes from drawing.
    log->Clear();
    Render(bare);
    EXPECT_TRUE(BufferOf(bare).Quads().empty());
    EXPECT_FALSE(log->Messages().empty()) << "the look reports the missing area";
}

// Two messages because two steps need the look: drawing the frame, background and base state, and
// finding the text area. The first failure doesn't stop the second step from running.
TEST_F(StaticTextTest, WithoutALookBothMessagesAndNothingDrawn)
{
    TStaticWindow& window = MakeText(GOLD, "");
    Render(window);
    EXPECT_TRUE(BufferOf(window).Quads().empty());
    EXPECT_TRUE(Logged("FalagardStatic::render: wlf is null. "));
    EXPECT_TRUE(Logged("FalagardStaticText::getTextRenderArea: wlf is null. "));
}

// The qualified call gets the base class's share, bypassing the override. Before the first Render
// there is no formatter to add, so only the fixed 224 comes on top; afterwards the formatter's own
// bytes are included.
TEST_F(StaticTextTest, UsedBytesAddTheFormatters)
{
    TStaticWindow& window = MakeText("Ab");
    FalagardStaticText& renderer = RendererOf(window);
    EXPECT_EQ(renderer.GetUsedBytes(), renderer.WindowRenderer::GetUsedBytes() + 224);
    Render(window);
    ASSERT_NE(renderer.getFormatter(), nullptr);
    EXPECT_EQ(renderer.GetUsedBytes(), renderer.WindowRenderer::GetUsedBytes() + 224 +
                                           renderer.getFormatter()->GetUsedBytes());
}
} // namespace
