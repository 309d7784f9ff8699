/*
 * Drives a looping strip of numbers through its setters, properties and touches, and checks the
 * position of its text, the number in the middle and the quads drawn. The fixture builds one
 * strip; the tests set count, page and slot width, which give the pitch and the text's left edge.
 * Touch moves shift that edge, a release snaps it by the pitch, and GetCurNum derives the number
 * from both. The drawing tests reuse the fixture and call the renderer directly, looking at the
 * quads one call adds.
 */
#include "ui/gameui/widgets/container/SLoopScrollWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/widgets/container/SFalLoopScrollWindow.h"
#include "ui/third/cegui/property/Property.h"

// The loop scroll window: a strip of 250 x 40 pixels at (100, 100) of the screen in the test
// look "Wheel/Strip" ("NumberWheel.looknfeel"), its layout of the numbers, the wrap of a drag,
// the snap on release and its renderer over the fake geometry buffer with the pixmap test font.
namespace
{
using namespace CEGUI;

class SLoopScrollWindowTest : public TContainerTest
{
protected:
    SLoopScrollWindowTest()
    {
        // The look and the renderer's factory are registered before the strip is made, because
        // setWindowRenderer and setLookNFeel below find them by name.
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("NumberWheel.looknfeel",
                                                                      "looknfeels");
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalLoopScrollWindow>>();
        MakePixmapTextFont(renderer);
        strip = static_cast<SLoopScrollWindow*>(
            Make(SLoopScrollWindow::WidgetTypeName, "strip", sheet, 100, 100, 250, 40));
        strip->setWindowRenderer(SFalLoopScrollWindow::TypeName);
        strip->setLookNFeel("Wheel/Strip");
        Sys().renderGUI();
    }

    /// Ten numbers, five slots of 50 pixels (a strip of 750).
    void TenInFive()
    {
        // The text holds the count plus one page of repeats: 10 + 5 = 15 slots, each 0.2 of 250 =
        // 50 pixels.
        strip->SetCount(10);
        strip->SetOnePageCnt(5);
        strip->SetSingleWidth(0.2f);
    }
    /// The strip dragged by `dx` pixels with touch 1 from the window's middle, not released.
    void DragBy(float dx)
    {
        // The touch stays down so that a test can move it further; the snap comes only with the
        // test's own Up.
        Down(1, 225, 120);
        MoveTo(1, 225 + dx, 120);
    }

    SLoopScrollWindow* strip = nullptr;
};

TEST_F(SLoopScrollWindowTest, NewStripAndItsProperties)
{
    EXPECT_EQ(SLoopScrollWindowFactory::Instance.getTypeName(), String("CEGUI/LoopScrollWindow"));
    EXPECT_EQ(strip->GetTextLeft(), 0.0f);
    EXPECT_EQ(strip->GetTextWidth(), 250.0f) << "none set: the window's width";
    EXPECT_EQ(strip->GetCount(), 1);
    EXPECT_EQ(strip->GetOnePageCnt(), 0);
    EXPECT_EQ(strip->GetSingleWidth(), 0.0f);
    EXPECT_EQ(strip->GetCurNum(), 0) << "no pitch";
    EXPECT_EQ(strip->GetUsedBytes(), strip->Window::GetUsedBytes());

    const struct
    {
        const char* name;
        const char* type;
        const char* help;
    } cases[] = {{"OnePageCnt", "int", "Set One Page Max Count"},
                 {"SingleWidthScale", "float", "One Point Width"}};
    EXPECT_EQ(SLoopScrollWindow::d_propertyInitializer.getTable().size(), 2u);
    for (const auto& c : cases)
    {
        const Property* property = strip->findProperty(c.name);
        ASSERT_NE(property, nullptr) << c.name;
        EXPECT_EQ(property->getDataType(), String(c.type)) << c.name;
        EXPECT_EQ(property->getHelp(), String(c.help)) << c.name;
        EXPECT_EQ(property->getDefault(strip), String("0")) << c.name;
        EXPECT_EQ(strip->getProperty(c.name), String("0")) << c.name;
    }
    strip->setProperty("OnePageCnt", "4");
    strip->setProperty("SingleWidthScale", "0.25");
    EXPECT_EQ(strip->GetOnePageCnt(), 4);
    EXPECT_EQ(strip->getProperty("SingleWidthScale"), String("0.25"));
    // Out of range: ignored.
    strip->setProperty("OnePageCnt", "-1");
    strip->setProperty("SingleWidthScale", "1.5");
    strip->setProperty("SingleWidthScale", "-0.1");
    EXPECT_EQ(strip->GetOnePageCnt(), 4);
    EXPECT_EQ(strip->GetSingleWidth(), 0.25f);
}

TEST_F(SLoopScrollWindowTest, StripTextHoldsTwoDigitTokensFramedByBlanks)
{
    // The first page of numbers is repeated after the last, so the view can run past the end: 3
    // numbers and a page of 2 give five tokens.
    strip->SetCount(3);
    strip->SetOnePageCnt(2);
    EXPECT_EQ(strip->getText(), String(" 01  02  03  01  02 "));
    strip->SetCount(12);
    strip->SetOnePageCnt(3);
    EXPECT_EQ(strip->getText(),
              String(" 01  02  03  04  05  06  07  08  09  10  11  12  01  02  03 "));
    strip->SetCount(100);
    strip->SetOnePageCnt(0);
    const std::string text = strip->getText().c_str();
    // Two digits are a minimum, so 100 takes three. The ten characters are the blank that closes
    // 98, then 99 and 100, each with its own two blanks.
    EXPECT_EQ(text.substr(text.size() - 10), "  99  100 ");
}

TEST_F(SLoopScrollWindowTest, LayoutPutsTheLastNumberInTheMiddle)
{
    TenInFive();
    EXPECT_EQ(strip->GetPitch(), 50.0f);
    EXPECT_EQ(strip->GetTextWidth(), 750.0f);
    // Half a page is 5 / 2 = 2 slots. The first j with 2 + j + 1 a multiple of 10 is 7, so the
    // left is -7 x 50, and the middle slot, 7 + 2 = 9 counted from 0, holds 10.
    EXPECT_EQ(strip->GetTextLeft(), -350.0f) << "-7 pitches: 8, 9, 10, 1, 2 in view";
    EXPECT_EQ(strip->GetCurNum(), 10);
    // One pitch further left puts slot 10 in the middle, which wraps round the count of 10 to
    // number 1.
    strip->SetSelFirst();
    EXPECT_EQ(strip->GetTextLeft(), -400.0f);
    EXPECT_EQ(strip->GetCurNum(), 1);
    // A count of 0 or the current count changes nothing.
    strip->SetCount(0);
    strip->SetCount(10);
    EXPECT_EQ(strip->GetTextLeft(), -400.0f);
    EXPECT_EQ(strip->GetCount(), 10);
    // The same page count changes nothing; the same scale lays the strip out again.
    strip->SetOnePageCnt(5);
    EXPECT_EQ(strip->GetTextLeft(), -400.0f);
    strip->setProperty("SingleWidthScale", "0.2");
    EXPECT_EQ(strip->GetTextLeft(), -350.0f);
    // A page as wide as the count: the first slot j with (half + j + 1) a multiple of the count.
    strip->SetCount(3);
    strip->SetOnePageCnt(7);
    EXPECT_EQ(strip->GetTextLeft(), -100.0f) << "half 3: j = 2";
    EXPECT_EQ(strip->GetCurNum(), 3);
    // No pitch: no number.
    strip->SetSingleWidth(0.0f);
    EXPECT_EQ(strip->GetCurNum(), 0);
}

TEST_F(SLoopScrollWindowTest, ResizingKeepsTheStripButNotThePitch)
{
    TenInFive();
    // The pitch follows the current width, 0.2 x 500 = 100, while the text's left and width stay
    // as last laid out. The left is then 350 / 100 = 3 whole pitches in; with half a page, 2, that
    // is slot 5, number 6.
    strip->setSize(UVector2(UDim(0, 500), UDim(0, 40)));
    EXPECT_EQ(strip->GetTextWidth(), 750.0f);
    EXPECT_EQ(strip->GetPitch(), 100.0f);
    EXPECT_EQ(strip->GetCurNum(), 6) << "-350 is 3 pitches of 100 now";
}

TEST_F(SLoopScrollWindowTest, DragWrapsAtEitherEnd)
{
    TenInFive();
    strip->SetTextLeft(0.0f);
    DragBy(10.0f);
    // The move would give 10, above 0, so the left jumps to 250 - 750 = -500; the overshoot is
    // dropped, not carried over.
    EXPECT_EQ(strip->GetTextLeft(), -500.0f) << "past the start: the strip's end, W - T";
    // 20 pixels back from x 235 would give -520, below -500, so the left returns to 0.
    MoveTo(1, 215, 120);
    EXPECT_EQ(strip->GetTextLeft(), 0.0f) << "past the end: the start";
    MoveTo(1, 185, 120);
    EXPECT_EQ(strip->GetTextLeft(), -30.0f);
    // 30 of 50 pixels is over half a slot, so the release goes on to -50; one slot plus half a
    // page is slot 3, number 4.
    Up(1, 185, 120);
    EXPECT_EQ(strip->GetTextLeft(), -50.0f);
    EXPECT_EQ(strip->GetCurNum(), 4);
}

TEST_F(SLoopScrollWindowTest, StripNarrowerThanTheWindowNeverMoves)
{
    strip->SetCount(3);
    strip->SetOnePageCnt(1);
    strip->SetSingleWidth(0.2f);
    // 3 + 1 slots of 50 are 200, less than the window's 250, so the drag has no hidden part to
    // bring into view.
    EXPECT_EQ(strip->GetTextWidth(), 200.0f);
    const float left = strip->GetTextLeft();
    DragBy(-30.0f);
    EXPECT_EQ(strip->GetTextLeft(), left);
    Up(1, 195, 120);
}

TEST_F(SLoopScrollWindowTest, ReleaseSnapsToWholeSlots)
{
    TenInFive();
    const struct
    {
        float left;
        float snapped;
    } cases[] = {{-110.0f, -100.0f},
                 {-130.0f, -150.0f},
                 {-125.0f, -150.0f},
                 {-100.0f, -100.0f},
                 {0.0f, 0.0f},
                 // The remainder is taken in whole pixels: the fraction stays.
                 {-124.5f, -100.5f}};
    for (const auto& c : cases)
    {
        // A touch without a move is enough to snap. With a pitch of 50, -110 has a remainder of 10
        // and falls back to -100, while -125 has 25, exactly half, and goes on to -150. For -124.5
        // the whole-pixel remainder is 24, and taking it off leaves -100.5.
        strip->SetTextLeft(c.left);
        Down(1, 225, 120);
        Up(1, 225, 120);
        EXPECT_EQ(strip->GetTextLeft(), c.snapped) << c.left;
    }
}

TEST_F(SLoopScrollWindowTest, SlotUnderAPixelIsNotSnapped)
{
    strip->SetCount(10);
    strip->SetOnePageCnt(5);
    strip->SetSingleWidth(0.002f);
    EXPECT_FLOAT_EQ(strip->GetPitch(), 0.5f);
    strip->SetTextLeft(-3.3f);
    // In whole pixels a pitch of 0.5 is 0, which leaves nothing to take a remainder by, so the
    // release must keep the left as it is.
    Down(1, 225, 120);
    Up(1, 225, 120);
    EXPECT_EQ(strip->GetTextLeft(), -3.3f);
}

// ---- Drawing ---------------------------------------------------------------------------------

class SFalLoopScrollWindowTest : public SLoopScrollWindowTest
{
protected:
    /// The quads one draw adds.
    std::vector<FakeGeometryBuffer::Quad> Draw()
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*strip->getGeometryBuffer());
        const size_t before = drawn.Quads().size();
        strip->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        return std::vector<FakeGeometryBuffer::Quad>(quads.begin() + static_cast<long>(before),
                                                     quads.end());
    }
};

TEST_F(SFalLoopScrollWindowTest, FrameThenTheStripInItsColourClippedToTheArea)
{
    TenInFive();
    const auto* renderer = static_cast<SFalLoopScrollWindow*>(strip->getWindowRenderer());
    const Rect area = renderer->getTextRenderArea();
    EXPECT_EQ(area, Rect(0.0f, 5.0f, 250.0f, 35.0f));
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    // Five tokens of two digits and the frame make 11 quads; the blanks add none.
    ASSERT_GT(quads.size(), 10u);
    EXPECT_EQ(quads[0].colours[0].getARGB(), 0xFF000080u) << "EnabledFrame";
    for (size_t i = 1; i < quads.size(); ++i)
    {
        const Rect& r = quads[i].rect;
        EXPECT_EQ(quads[i].colours[0].getARGB(), 0xFFF5D96Fu) << i;
        EXPECT_GE(r.d_left, area.d_left) << i;
        EXPECT_LE(r.d_right, area.d_right) << i;
        // Centred vertically: the glyphs (10 high on the line) within the area's middle.
        EXPECT_GE(r.d_top, area.d_top) << i;
        EXPECT_LE(r.d_bottom, area.d_bottom) << i;
    }
    // The strip moves with the text left, and follows the text as it changes.
    const float before = quads[5].rect.d_left;
    strip->SetTextLeft(strip->GetTextLeft() - 10.0f);
    const std::vector<FakeGeometryBuffer::Quad> moved = Draw();
    ASSERT_EQ(moved.size(), quads.size());
    // Quads 1 to 4 are the digits of 08 and 09, so quad 5 is the first digit of the middle 10, far
    // from the edges where clipping would change its left.
    EXPECT_FLOAT_EQ(moved[5].rect.d_left, before - 10.0f);
    strip->SetCount(2);
    strip->SetOnePageCnt(0);
    strip->SetSingleWidth(0.5f);
    // Two slots of 125: the view at -125 shows the 02 of the second slot, at 0 also the 01 of
    // the first, each token centred in its slot.
    EXPECT_EQ(Draw().size(), 1u + 2u) << "the frame and the digits of 02";
    strip->SetTextLeft(0.0f);
    const std::vector<FakeGeometryBuffer::Quad> both = Draw();
    ASSERT_EQ(both.size(), 1u + 4u);
    EXPECT_NEAR((both[1].rect.d_left + both[2].rect.d_right) * 0.5f, 62.5f, 1.5f);
    EXPECT_NEAR((both[3].rect.d_left + both[4].rect.d_right) * 0.5f, 187.5f, 1.5f);
}

TEST_F(SFalLoopScrollWindowTest, WithoutALookNothingIsDrawnAndTheAreaIsEmpty)
{
    auto* bare = static_cast<SLoopScrollWindow*>(
        Make(SLoopScrollWindow::WidgetTypeName, "bare", sheet, 100, 200, 250, 40));
    bare->setWindowRenderer(SFalLoopScrollWindow::TypeName);
    auto& drawn = static_cast<FakeGeometryBuffer&>(*bare->getGeometryBuffer());
    bare->getWindowRenderer()->render();
    EXPECT_TRUE(drawn.Quads().empty());
    EXPECT_EQ(log.Count("SFalLoopScrollWindow::render: wlf is null. "), 1u);
    const auto* renderer = static_cast<SFalLoopScrollWindow*>(bare->getWindowRenderer());
    EXPECT_EQ(renderer->getTextRenderArea().getWidth(), 0.0f);
    EXPECT_EQ(renderer->getTextRenderArea().getHeight(), 0.0f);
    // One message for each of the two calls above; render stops at its own check and adds none
    // here.
    EXPECT_EQ(log.Count("SFalLoopScrollWindow::getTextRenderArea: wlf is null. "), 2u);
}
} // namespace
