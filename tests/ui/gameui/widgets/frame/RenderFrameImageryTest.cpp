#include "ui/gameui/widgets/frame/RenderFrameImagery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"

// The frame drawing read back as the quads a fake geometry buffer received (clipped, then
// scaled): the background's formattings, tiles and cuts, the frame's running layout, cut
// corners, colour shares and the alpha factor.
namespace
{
using namespace CEGUI;

const char* const UNKNOWN_HORZ =
    "FrameComponent::doBackgroundRender - An unknown HorizontalFormatting value was specified.";
const char* const UNKNOWN_VERT =
    "FrameComponent::doBackgroundRender - An unknown VerticalFormatting value was specified.";
const ColourRect WHITE(colour(0xFFFFFFFFu));

std::vector<Rect> Rects(const std::vector<FakeGeometryBuffer::Quad>& quads)
{
    std::vector<Rect> rects;
    for (const FakeGeometryBuffer::Quad& quad : quads)
        rects.push_back(quad.rect);
    return rects;
}

void ExpectColours(const ColourRect& expected, const FakeGeometryBuffer::Quad& quad)
{
    EXPECT_EQ(quad.colours[0].getARGB(), expected.d_top_left.getARGB());
    EXPECT_EQ(quad.colours[1].getARGB(), expected.d_top_right.getARGB());
    EXPECT_EQ(quad.colours[2].getARGB(), expected.d_bottom_left.getARGB());
    EXPECT_EQ(quad.colours[3].getARGB(), expected.d_bottom_right.getARGB());
}

class RenderFrameImageryTest : public TFrameTest
{
protected:
    void Background(const Rect& area, const Image* image, HorizontalFormatting horz,
                    VerticalFormatting vert, const Rect* clipper = nullptr, float scale = 1.0f)
    {
        RenderFrameBackground(buffer, area, image, WHITE, clipper, horz, vert, IRM_NORMAL, 1.0f,
                              scale);
    }
    void Frame(const Rect& area, const FrameImageSet& set, const ColourRect& colours = WHITE,
               float alphaFactor = 1.0f, const Rect* clipper = nullptr)
    {
        RenderFrameImagery(buffer, area, set, colours, clipper, HF_STRETCHED, VF_STRETCHED,
                           IRM_NORMAL, alphaFactor, 1.0f);
    }
};

TEST_F(RenderFrameImageryTest, BackgroundFormatsPlaceTheImageAlongEachAxis)
{
    // A 16 x 8 image in the 40 x 8 area (10, 0)-(50, 8); the last column is cut to the area.
    const Image* image = DefineImage("Bar", 16.0f, 8.0f);
    const Rect area(10.0f, 0.0f, 50.0f, 8.0f);
    const struct
    {
        HorizontalFormatting format;
        std::vector<Rect> tiles;
    } cases[] = {
        {HF_LEFT_ALIGNED, {Rect(10, 0, 26, 8)}},
        {HF_CENTRE_ALIGNED, {Rect(22, 0, 38, 8)}},
        {HF_RIGHT_ALIGNED, {Rect(34, 0, 50, 8)}},
        {HF_STRETCHED, {Rect(10, 0, 50, 8)}},
        {HF_TILED, {Rect(10, 0, 26, 8), Rect(26, 0, 42, 8), Rect(42, 0, 50, 8)}},
    };
    for (const auto& c : cases)
    {
        buffer.reset();
        Background(area, image, c.format, VF_TOP_ALIGNED);
        EXPECT_EQ(Rects(Quads()), c.tiles) << c.format;
    }
    // Vertically the same, rows of a 10 x 10 image over 25 pixels: the last row cut.
    buffer.reset();
    Background(Rect(0, 0, 10, 25), DefineImage("Square", 10.0f, 10.0f), HF_LEFT_ALIGNED, VF_TILED);
    EXPECT_EQ(Rects(Quads()),
              (std::vector<Rect>{Rect(0, 0, 10, 10), Rect(0, 10, 10, 20), Rect(0, 20, 10, 25)}));
}

TEST_F(RenderFrameImageryTest, TiledBackgroundCutsItsLastColumnToTheArea)
{
    // A 10-pixel image over 35 pixels: four columns, the last cut to 5; scaled after the cut.
    const Image* image = DefineImage("Tile", 10.0f, 8.0f);
    Background(Rect(0, 0, 35, 8), image, HF_TILED, VF_TOP_ALIGNED);
    EXPECT_EQ(Rects(Quads()), (std::vector<Rect>{Rect(0, 0, 10, 8), Rect(10, 0, 20, 8),
                                                 Rect(20, 0, 30, 8), Rect(30, 0, 35, 8)}));
    buffer.reset();
    Background(Rect(0, 0, 35, 8), image, HF_TILED, VF_TOP_ALIGNED, nullptr, 2.0f);
    ASSERT_EQ(Quads().size(), 4u);
    EXPECT_EQ(Quads().back().rect, Rect(60, 0, 70, 16));
    // A tile that is not in the last column or a tiled last row keeps the clipper as given: a
    // top-aligned image taller than the area overhangs it but in the last column.
    buffer.reset();
    Background(Rect(0, 0, 25, 10), DefineImage("Tall", 10.0f, 20.0f), HF_TILED, VF_TOP_ALIGNED);
    EXPECT_EQ(Rects(Quads()),
              (std::vector<Rect>{Rect(0, 0, 10, 20), Rect(10, 0, 20, 20), Rect(20, 0, 25, 10)}));
}

TEST_F(RenderFrameImageryTest, CentredBackgroundLargerThanTheAreaIsCutToIt)
{
    const Image* image = DefineImage("Big", 40.0f, 40.0f);
    Background(Rect(0, 0, 20, 20), image, HF_CENTRE_ALIGNED, VF_CENTRE_ALIGNED);
    EXPECT_EQ(Rects(Quads()), std::vector<Rect>{Rect(0, 0, 20, 20)});
    // With a clipper: the clipper cut to the area.
    buffer.reset();
    const Rect clipper(5, 5, 100, 100);
    Background(Rect(0, 0, 20, 20), image, HF_CENTRE_ALIGNED, VF_CENTRE_ALIGNED, &clipper);
    EXPECT_EQ(Rects(Quads()), std::vector<Rect>{Rect(5, 5, 20, 20)});
}

TEST_F(RenderFrameImageryTest, UnknownFormattingIsLoggedAndDrawsNothing)
{
    const Image* image = DefineImage("Tile", 10.0f, 8.0f);
    Background(Rect(0, 0, 35, 8), image, static_cast<HorizontalFormatting>(7), VF_TOP_ALIGNED);
    EXPECT_EQ(log.Count(UNKNOWN_HORZ), 1u);
    Background(Rect(0, 0, 35, 8), image, HF_TILED, static_cast<VerticalFormatting>(7));
    EXPECT_EQ(log.Count(UNKNOWN_VERT), 1u);
    EXPECT_TRUE(Quads().empty());
    // An image without width tiles nothing.
    Background(Rect(0, 0, 35, 8), DefineImage("Empty", 0.0f, 8.0f), HF_TILED, VF_TOP_ALIGNED);
    EXPECT_TRUE(Quads().empty());
    // No image, nothing.
    Background(Rect(0, 0, 35, 8), nullptr, HF_TILED, VF_TOP_ALIGNED);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(RenderFrameImageryTest, FramePiecesFollowTheRunningOffsets)
{
    // Corners of four sizes, edges of four thicknesses, in the 40 x 40 area (10, 20)-(50, 60).
    FrameImageSet set;
    set[FIC_TOP_LEFT_CORNER] = DefineImage("TL", 4, 6);
    set[FIC_TOP_RIGHT_CORNER] = DefineImage("TR", 5, 4);
    set[FIC_BOTTOM_LEFT_CORNER] = DefineImage("BL", 3, 5);
    set[FIC_BOTTOM_RIGHT_CORNER] = DefineImage("BR", 6, 7);
    set[FIC_TOP_EDGE] = DefineImage("T", 8, 3);
    set[FIC_BOTTOM_EDGE] = DefineImage("B", 8, 2);
    set[FIC_LEFT_EDGE] = DefineImage("L", 2, 8);
    set[FIC_RIGHT_EDGE] = DefineImage("R", 1, 8);
    set[FIC_BACKGROUND] = DefineImage("Bg", 8, 8);
    Frame(Rect(10, 20, 50, 60), set);
    EXPECT_EQ(Rects(Quads()), (std::vector<Rect>{
                                  Rect(10, 20, 14, 26), // top-left
                                  Rect(45, 20, 50, 24), // top-right
                                  Rect(10, 55, 13, 60), // bottom-left
                                  Rect(44, 53, 50, 60), // bottom-right
                                  Rect(14, 20, 45, 23), // top edge
                                  Rect(13, 58, 44, 60), // bottom edge
                                  Rect(10, 26, 12, 55), // left edge
                                  Rect(49, 24, 50, 53), // right edge
                                  Rect(12, 23, 49, 58), // background, stretched
                              }));
}

TEST_F(RenderFrameImageryTest, ImageOffsetsMoveThePiecesAndTheRunningOffsets)
{
    // The top-left corner drawn 1 right and 2 down moves the top edge 1 and the left edge 2.
    FrameImageSet set;
    set[FIC_TOP_LEFT_CORNER] = DefineImage("TL", 4, 4, 1, 2);
    set[FIC_TOP_EDGE] = DefineImage("T", 8, 3);
    set[FIC_LEFT_EDGE] = DefineImage("L", 2, 8);
    Frame(Rect(0, 0, 40, 40), set);
    EXPECT_EQ(Rects(Quads()),
              (std::vector<Rect>{Rect(1, 2, 5, 6), Rect(5, 0, 40, 3), Rect(0, 6, 2, 40)}));
}

TEST_F(RenderFrameImageryTest, CornersLargerThanTheAreaAreCutToIt)
{
    FrameImageSet set;
    for (FrameImageComponent corner : {FIC_TOP_LEFT_CORNER, FIC_TOP_RIGHT_CORNER,
                                       FIC_BOTTOM_LEFT_CORNER, FIC_BOTTOM_RIGHT_CORNER})
        set[corner] = DefineImage("Corner", 16, 16);
    Frame(Rect(0, 0, 10, 10), set);
    EXPECT_EQ(Rects(Quads()), std::vector<Rect>(4, Rect(0, 0, 10, 10)));
}

TEST_F(RenderFrameImageryTest, OnlyABackgroundCoversTheWholeArea)
{
    FrameImageSet set;
    set[FIC_BACKGROUND] = DefineImage("Bg", 8, 8);
    Frame(Rect(3, 4, 30, 40), set);
    EXPECT_EQ(Rects(Quads()), std::vector<Rect>{Rect(3, 4, 30, 40)});
}

TEST_F(RenderFrameImageryTest, DifferentCornerColoursGiveEachPieceItsShare)
{
    // Red, green, blue and white corners over the 40 x 40 area at (10, 10): a piece's share is
    // taken from its own coordinates over the area's size (the area's corner not subtracted).
    const ColourRect colours(colour(0xFFFF0000u), colour(0xFF00FF00u), colour(0xFF0000FFu),
                             colour(0xFFFFFFFFu));
    FrameImageSet set;
    set[FIC_TOP_LEFT_CORNER] = DefineImage("TL", 4, 4);
    set[FIC_BOTTOM_RIGHT_CORNER] = DefineImage("BR", 4, 4);
    set[FIC_BACKGROUND] = DefineImage("Bg", 8, 8);
    Frame(Rect(10, 10, 50, 50), set, colours);
    const std::vector<FakeGeometryBuffer::Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    // Top-left (10, 10)-(14, 14): factors 0.25 to 0.35 both ways.
    ExpectColours(colours.getSubRectangle(0.25f, 0.35f, 0.25f, 0.35f), quads[0]);
    // Bottom-right (46, 46)-(50, 50): factors 1.15 to 1.25.
    ExpectColours(colours.getSubRectangle(1.15f, 1.25f, 1.15f, 1.25f), quads[1]);
    // The background takes the colours whole.
    ExpectColours(colours, quads[2]);
}

TEST_F(RenderFrameImageryTest, AlphaFactorScalesEveryPieceOnce)
{
    FrameImageSet set;
    for (FrameImageComponent corner : {FIC_TOP_LEFT_CORNER, FIC_TOP_RIGHT_CORNER,
                                       FIC_BOTTOM_LEFT_CORNER, FIC_BOTTOM_RIGHT_CORNER})
        set[corner] = DefineImage("Corner", 4, 4);
    set[FIC_BACKGROUND] = DefineImage("Bg", 8, 8);
    Frame(Rect(0, 0, 40, 40), set, ColourRect(colour(0xFF336699u)), 0.5f);
    const std::vector<FakeGeometryBuffer::Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 5u);
    for (const FakeGeometryBuffer::Quad& quad : quads)
    {
        for (const colour& corner : quad.colours)
        {
            EXPECT_FLOAT_EQ(corner.getAlpha(), 0.5f);
            EXPECT_EQ(corner.getARGB() & 0xFFFFFFu, 0x336699u);
        }
    }
}

TEST_F(RenderFrameImageryTest, PiecesTakeTheClipperGreyModeAndScale)
{
    FrameImageSet set;
    set[FIC_TOP_LEFT_CORNER] = DefineImage("TL", 4, 4);
    set[FIC_BOTTOM_LEFT_CORNER] = DefineImage("BL", 4, 4);
    set[FIC_TOP_EDGE] = DefineImage("T", 8, 4);
    // The clipper keeps the top 3 rows: the bottom corner is clipped away.
    const Rect clipper(0, 0, 40, 3);
    RenderFrameImagery(buffer, Rect(0, 0, 40, 40), set, WHITE, &clipper, HF_STRETCHED, VF_STRETCHED,
                       IRM_GRAY, 1.0f, 2.0f);
    const std::vector<FakeGeometryBuffer::Quad> quads = Quads();
    EXPECT_EQ(Rects(quads), (std::vector<Rect>{Rect(0, 0, 8, 6), Rect(8, 0, 80, 6)}));
    for (const FakeGeometryBuffer::Quad& quad : quads)
        EXPECT_TRUE(quad.grey);
}
} // namespace
