/*
 * Renders look components into a window and checks what reaches its geometry buffer, a fake that
 * records quads instead of drawing them. The fixture supplies the images, the window and small
 * builders for areas and image components. A test renders a component and reads back rectangles,
 * colours or the grey flag, and some compare the log too. Quads come back in drawing order, so the
 * expected lists also fix the order of the parts. Where a test checks one draw after another, it
 * resets the buffer in between so that each comparison covers just the latest draw.
 */
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/FrameComponent.h"
#include "ui/third/cegui/falagard/ImageryComponent.h"
#include "ui/third/cegui/falagard/ImagerySection.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace CEGUI;

// A 25 x 20 window at the origin, an imageset "Set" with the 10 x 10 image "Ten", the 2 x 2
// image "Two" and the 4 x 4 corner image "Corner".
class LookComponentTest : public TWindowFixture
{
protected:
    LookComponentTest()
    {
        Imageset& set = ImagesetManager::getSingleton().create(
            "Set", renderer.createTexture(Size(64.0f, 64.0f)));
        // All three images have a zero offset, so a quad starts exactly where the formatting puts
        // it and the expected rectangles need no correction.
        set.defineImage("Ten", Rect(0.0f, 0.0f, 10.0f, 10.0f), Point(0.0f, 0.0f));
        set.defineImage("Two", Rect(20.0f, 0.0f, 22.0f, 2.0f), Point(0.0f, 0.0f));
        set.defineImage("Corner", Rect(30.0f, 0.0f, 34.0f, 4.0f), Point(0.0f, 0.0f));
        window = Make("W");
        // Each UDim has a scale of 0 and a pixel offset, so the window is 25 x 20 whatever its
        // parent measures.
        window->setArea(
            URect(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f), UDim(0.0f, 25.0f), UDim(0.0f, 20.0f)));
    }

    FakeGeometryBuffer& Buffer() const
    {
        // The cast is unchecked: it relies on the fixture's renderer giving the window a
        // FakeGeometryBuffer.
        return static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
    }
    // Copies just the rectangles, in the order they were drawn, so a result stays valid after the
    // buffer is reset.
    std::vector<Rect> QuadRects() const
    {
        std::vector<Rect> rects;
        for (const FakeGeometryBuffer::Quad& quad : Buffer().Quads())
            rects.push_back(quad.rect);
        return rects;
    }
    /// An area of fixed pixels.
    static ComponentArea Area(float left, float top, float right, float bottom)
    {
        ComponentArea area;
        area.d_left = Dimension(AbsoluteDim(left), DT_LEFT_EDGE);
        area.d_top = Dimension(AbsoluteDim(top), DT_TOP_EDGE);
        // Right and bottom are given as edges, not as width and height: Area(10, 10, 20, 20) is 10
        // x 10 pixels, not 20 x 20.
        area.d_right_or_width = Dimension(AbsoluteDim(right), DT_RIGHT_EDGE);
        area.d_bottom_or_height = Dimension(AbsoluteDim(bottom), DT_BOTTOM_EDGE);
        return area;
    }
    // Builds a component for an image of "Set" and returns it by value, so a test can render the
    // temporary directly or change it further first.
    static ImageryComponent Imagery(const char* image, HorizontalFormatting horz,
                                    VerticalFormatting vert, const ComponentArea& area)
    {
        ImageryComponent component;
        component.setImage("Set", image);
        component.setHorizontalFormatting(horz);
        component.setVerticalFormatting(vert);
        component.setComponentArea(area);
        return component;
    }

    TWindow* window = nullptr;
};

TEST_F(LookComponentTest, ImagesArePlacedByTheirFormattings)
{
    struct Case
    {
        const char* what;
        HorizontalFormatting horz;
        VerticalFormatting vert;
        Rect area;
        std::vector<Rect> quads;
    };
    // Each case draws the 10 x 10 image. Centred in 25 x 15 it starts at (25 - 10) / 2 = 7.5 and
    // (15 - 10) / 2 = 2.5, and the halves must survive. Right and bottom aligned in 25 x 20 it
    // starts at 15 and 10. Tiling 25 pixels takes three columns, the last cut to 5 wide, and
    // tiling 15 pixels takes two rows, the last cut to 5 high.
    const Case cases[] = {
        {"left, top", HF_LEFT_ALIGNED, VF_TOP_ALIGNED, Rect(0, 0, 25, 20), {Rect(0, 0, 10, 10)}},
        {"centred, not rounded",
         HF_CENTRE_ALIGNED,
         VF_CENTRE_ALIGNED,
         Rect(0, 0, 25, 15),
         {Rect(7.5f, 2.5f, 17.5f, 12.5f)}},
        {"right, bottom",
         HF_RIGHT_ALIGNED,
         VF_BOTTOM_ALIGNED,
         Rect(0, 0, 25, 20),
         {Rect(15, 10, 25, 20)}},
        {"stretched", HF_STRETCHED, VF_STRETCHED, Rect(2, 3, 25, 20), {Rect(2, 3, 25, 20)}},
        {"tiled across, the last column cut",
         HF_TILED,
         VF_TOP_ALIGNED,
         Rect(0, 0, 25, 20),
         {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(20, 0, 25, 10)}},
        {"tiled down, the last row cut",
         HF_LEFT_ALIGNED,
         VF_TILED,
         Rect(0, 0, 25, 15),
         {Rect(0, 0, 10, 10), Rect(0, 10, 10, 15)}},
        {"tiled into nothing", HF_TILED, VF_TILED, Rect(0, 0, 0, 0), {}},
    };
    for (const Case& c : cases)
    {
        Buffer().reset();
        const ImageryComponent component =
            Imagery("Ten", c.horz, c.vert,
                    Area(c.area.d_left, c.area.d_top, c.area.d_right, c.area.d_bottom));
        // The null pointers mean no modulating colours and no clipper, and the scale of 1 keeps
        // quads in the same pixels as the area.
        component.render(*window, nullptr, nullptr, false, 1.0f);
        EXPECT_EQ(QuadRects(), c.quads) << c.what;
    }
    // This also covers the empty area: tiling into it yields no quads and is not reported as an
    // error.
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(LookComponentTest, UnknownFormattingsAreLoggedAndDrawNothing)
{
    // The value 9 matches no formatting the renderer handles. Each image component has one bad
    // formatting and one good one, so each logged message can be traced to a single cause.
    Imagery("Ten", static_cast<HorizontalFormatting>(9), VF_TOP_ALIGNED, Area(0, 0, 25, 20))
        .render(*window, nullptr, nullptr, false, 1.0f);
    Imagery("Ten", HF_LEFT_ALIGNED, static_cast<VerticalFormatting>(9), Area(0, 0, 25, 20))
        .render(*window, nullptr, nullptr, false, 1.0f);
    FrameComponent frame;
    frame.setComponentArea(Area(0, 0, 25, 20));
    // The corner has nothing to do with the background's formatting, so its quad shows that a bad
    // background formatting drops only the background and not the whole frame.
    frame.setImage(FIC_TOP_LEFT_CORNER, "Set", "Corner");
    frame.setImage(FIC_BACKGROUND, "Set", "Ten");
    frame.setBackgroundHorizontalFormatting(static_cast<HorizontalFormatting>(9));
    frame.render(*window, nullptr, nullptr, false, 1.0f);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "ImageryComponent::render - An unknown HorizontalFormatting value was "
                  "specified.",
                  "ImageryComponent::render - An unknown VerticalFormatting value was specified.",
                  "FrameComponent::doBackgroundRender - An unknown HorizontalFormatting value "
                  "was specified."}));
    // Only the frame's corner.
    EXPECT_EQ(QuadRects(), std::vector<Rect>{Rect(0, 0, 4, 4)});
}

TEST_F(LookComponentTest, TheRenderModePropertyIsReadAtEachDraw)
{
    PropertyStringTmpl mode("RM", "", "", false, false, false);
    // The window gets the address of a local, and the component below knows the property only by
    // the name "RM", so it must be registered before the first draw.
    window->addProperty(&mode);
    ImageryComponent component = Imagery("Two", HF_LEFT_ALIGNED, VF_TOP_ALIGNED, Area(0, 0, 5, 5));
    component.setRenderModePropertySource("RM");
    struct Case
    {
        const char* value;
        bool grey;
    };
    // The match is case sensitive, so "gray" leaves the quad ungreyed. The last case returns to
    // "Gray" to show that neither result sticks from one draw to the next.
    const Case cases[] = {{"Gray", true}, {"gray", false}, {"", false}, {"Gray", true}};
    for (const Case& c : cases)
    {
        window->setProperty("RM", c.value);
        Buffer().reset();
        component.render(*window, nullptr, nullptr, false, 1.0f);
        // An assertion that stops the test, because the next check indexes the first quad.
        ASSERT_EQ(Buffer().Quads().size(), 1u) << c.value;
        EXPECT_EQ(Buffer().Quads()[0].grey, c.grey) << c.value;
    }
    // The fixture's window outlives this test body, so the local property has to be taken off it
    // before it goes out of scope.
    window->removeProperty("RM");

    ImageryComponent fixed = Imagery("Two", HF_LEFT_ALIGNED, VF_TOP_ALIGNED, Area(0, 0, 5, 5));
    // A mode set directly greys the quad without any property on the window.
    fixed.setRenderMode(IRM_GRAY);
    Buffer().reset();
    fixed.render(*window, nullptr, nullptr, false, 1.0f);
    ASSERT_EQ(Buffer().Quads().size(), 1u);
    EXPECT_TRUE(Buffer().Quads()[0].grey);
}

TEST_F(LookComponentTest, ImagesAndColoursComeFromTheirDefinitionsAtEachDraw)
{
    PropertyImageTmpl picture("Pic", "set:Set image:Two", "image", false, false, false);
    PropertycolourTmpl tint("Tint", "FF00FF00", "color", false, false, false);
    ImageryComponent component =
        Imagery("Ten", HF_LEFT_ALIGNED, VF_TOP_ALIGNED, Area(0, 0, 25, 20));
    // The component is given the addresses of the two definitions, so both must stay alive for as
    // long as it is rendered.
    component.setImagePropertySource(&picture);
    component.setColoursPropertySource(&tint);
    component.render(*window, nullptr, nullptr, false, 1.0f);
    // Nothing has been set on the window yet, so the definition's default "Two" is drawn at 2 x 2
    // and the component's own image "Ten" is passed over.
    ASSERT_EQ(QuadRects(), std::vector<Rect>{Rect(0, 0, 2, 2)});
    EXPECT_EQ(argb_t(Buffer().Quads()[0].colours[0]), 0xFF00FF00u);

    picture.set(window, "set:Set image:Ten");
    tint.set(window, "FFFF0000");
    // White at half alpha changes only the opacity: the window's red FFFF0000 times this gives red
    // 1 x 1 = 1, green 0 x 1 = 0 and alpha 1 x 0.5 = 0.5.
    const ColourRect half(colour(1.0f, 1.0f, 1.0f, 0.5f));
    Buffer().reset();
    component.render(*window, &half, nullptr, false, 1.0f);
    ASSERT_EQ(QuadRects(), std::vector<Rect>{Rect(0, 0, 10, 10)});
    EXPECT_FLOAT_EQ(Buffer().Quads()[0].colours[3].getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Buffer().Quads()[0].colours[3].getRed(), 1.0f);
    EXPECT_FLOAT_EQ(Buffer().Quads()[0].colours[3].getGreen(), 0.0f);

    // A reference naming no loaded image draws nothing.
    picture.set(window, "set:Set image:Gone");
    Buffer().reset();
    component.render(*window, nullptr, nullptr, false, 1.0f);
    // The component still has "Ten" as its own image, but a property source that fails to resolve
    // does not fall back to it.
    EXPECT_TRUE(Buffer().Quads().empty());
}

TEST_F(LookComponentTest, FrameCornersIgnoreTheClipperWhileEdgesAndBackgroundAreCut)
{
    FrameComponent frame;
    frame.setComponentArea(Area(0, 0, 20, 20));
    for (FrameImageComponent corner : {FIC_TOP_LEFT_CORNER, FIC_TOP_RIGHT_CORNER,
                                       FIC_BOTTOM_LEFT_CORNER, FIC_BOTTOM_RIGHT_CORNER})
        frame.setImage(corner, "Set", "Corner");
    for (FrameImageComponent edge : {FIC_LEFT_EDGE, FIC_RIGHT_EDGE, FIC_TOP_EDGE, FIC_BOTTOM_EDGE})
        frame.setImage(edge, "Set", "Corner");
    frame.setImage(FIC_BACKGROUND, "Set", "Ten");

    frame.render(*window, nullptr, nullptr, false, 1.0f);
    // Corners, then the top, bottom, left and right edges (stretched), then the background.
    EXPECT_EQ(QuadRects(),
              (std::vector<Rect>{Rect(0, 0, 4, 4), Rect(16, 0, 20, 4), Rect(0, 16, 4, 20),
                                 Rect(16, 16, 20, 20), Rect(4, 0, 16, 4), Rect(4, 16, 16, 20),
                                 Rect(0, 4, 4, 16), Rect(16, 4, 20, 16), Rect(4, 4, 16, 16)}));

    // The clipper cuts 3 pixels from each side of the 20 x 20 frame. The top edge shrinks from 0-4
    // to 3-4 and the bottom edge from 16-20 to 16-17, while the corners stay whole. The background
    // spans 4-16, inside the clipper, so its rectangle is the same as before.
    const Rect clipper(3.0f, 3.0f, 17.0f, 17.0f);
    Buffer().reset();
    frame.render(*window, nullptr, &clipper, false, 1.0f);
    EXPECT_EQ(QuadRects(),
              (std::vector<Rect>{Rect(0, 0, 4, 4), Rect(16, 0, 20, 4), Rect(0, 16, 4, 20),
                                 Rect(16, 16, 20, 20), Rect(4, 3, 16, 4), Rect(4, 16, 16, 17),
                                 Rect(3, 4, 4, 16), Rect(16, 4, 17, 16), Rect(4, 4, 16, 16)}));
}

TEST_F(LookComponentTest, ATiledBackgroundTilesTheEdgesTooAndAPartWithoutImageMovesNothing)
{
    FrameComponent frame;
    frame.setComponentArea(Area(0, 0, 25, 20));
    frame.setImage(FIC_TOP_EDGE, "Set", "Ten");
    // No background image is set, yet its horizontal formatting still decides how the top edge is
    // filled. With the default, as in the previous test, the edge would be one stretched quad.
    frame.setBackgroundHorizontalFormatting(HF_TILED);
    frame.setBackgroundVerticalFormatting(VF_TOP_ALIGNED);
    frame.render(*window, nullptr, nullptr, false, 1.0f);
    // No corners: the top edge spans the whole width, three tiles, the last cut at 25.
    EXPECT_EQ(QuadRects(),
              (std::vector<Rect>{Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(20, 0, 25, 10)}));
}

TEST_F(LookComponentTest, AGradientGivesEachFramePartItsShareOfTheColours)
{
    FrameComponent frame;
    frame.setComponentArea(Area(0, 0, 20, 20));
    frame.setImage(FIC_TOP_LEFT_CORNER, "Set", "Corner");
    frame.setImage(FIC_BOTTOM_RIGHT_CORNER, "Set", "Corner");
    // Black on the left, white on the right, opaque.
    frame.setColours(
        ColourRect(colour(0xFF000000), colour(0xFFFFFFFF), colour(0xFF000000), colour(0xFFFFFFFF)));
    frame.render(*window, nullptr, nullptr, false, 1.0f);
    // A copy of the quads, with colour 0 at the left end of a part's top side and colour 1 at the
    // right end.
    const std::vector<FakeGeometryBuffer::Quad> quads = Buffer().Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The top-left corner spans 0-4 of 20: red from 0 to 0.2 of white.
    EXPECT_FLOAT_EQ(quads[0].colours[0].getRed(), 0.0f);
    EXPECT_FLOAT_EQ(quads[0].colours[1].getRed(), 0.2f);
    // The bottom-right corner spans 16-20 of 20, so its red runs from 16 / 20 = 0.8 to 1.
    EXPECT_FLOAT_EQ(quads[1].colours[0].getRed(), 0.8f);
    EXPECT_FLOAT_EQ(quads[1].colours[1].getRed(), 1.0f);
}

TEST_F(LookComponentTest, ASectionPassesNoColoursForPlainWhiteAndDrawsFramesImagesThenTexts)
{
    ImagerySection section("s");
    // The image is added before the frame but is expected as the second quad, which shows that the
    // section draws by kind and not by order of adding.
    ImageryComponent image = Imagery("Two", HF_LEFT_ALIGNED, VF_TOP_ALIGNED, Area(10, 10, 20, 20));
    image.setColours(ColourRect(colour(0xFF112233)));
    section.addImageryComponent(image);
    FrameComponent frame;
    frame.setComponentArea(Area(0, 0, 20, 20));
    frame.setImage(FIC_TOP_LEFT_CORNER, "Set", "Corner");
    section.addFrameComponent(frame);

    section.render(*window, nullptr, nullptr, false, 1.0f);
    ASSERT_EQ(QuadRects(), (std::vector<Rect>{Rect(0, 0, 4, 4), Rect(10, 10, 12, 12)}));
    // The section has no master colours set yet, so the image's own colour must arrive bit for
    // bit.
    EXPECT_EQ(argb_t(Buffer().Quads()[1].colours[0]), 0xFF112233u);

    section.setMasterColours(ColourRect(colour(0x80FFFFFF)));
    Buffer().reset();
    section.render(*window, nullptr, nullptr, false, 1.0f);
    ASSERT_EQ(Buffer().Quads().size(), 2u);
    // The master colours multiply each channel: alpha FF times 80 gives 80, and 11, 22 and 33
    // times full white stay as they are.
    EXPECT_EQ(argb_t(Buffer().Quads()[1].colours[0]), 0x80112233u);
}

TEST_F(LookComponentTest, TheScaleMultipliesEveryQuad)
{
    // The 2 x 2 image at (4, 4) covers 4-6 on both axes. A scale of 2 doubles position and size
    // alike, giving 8-12.
    Imagery("Two", HF_LEFT_ALIGNED, VF_TOP_ALIGNED, Area(4, 4, 10, 10))
        .render(*window, nullptr, nullptr, false, 2.0f);
    EXPECT_EQ(QuadRects(), std::vector<Rect>{Rect(8, 8, 12, 12)});
}
} // namespace
