/*
 * Tests imagesets from loading to writing back: drawing with clip and scale, auto scaling, XML
 * files, removal of images in use, hit tests and lookups by text. Each test runs a System over a
 * fake renderer whose textures and buffers record what they are asked to do, so results are read
 * from journals, runs and quads and not from pixels. Imagesets are mostly made and found through
 * the ImagesetManager singleton, which needs that System. The log is recorded once the System is
 * up, so checks of its messages cover the calls of the test itself.
 */
#include "ui/third/cegui/image/Imageset.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Animate.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::Image;
using CEGUI::Imageset;
using CEGUI::ImagesetManager;
using CEGUI::Point;
using CEGUI::PropertyHelper;
using CEGUI::Rect;
using CEGUI::Size;
using CEGUI::String;

// A System over the fake renderer, imageset files in a fresh folder (group "sets").
class ImagesetTest : public ::testing::Test
{
protected:
    ImagesetTest()
    {
        provider.setResourceGroupDirectory("sets", dir.Path().c_str());
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        log = std::make_unique<TRecordingLogRoute>();
    }
    // The body runs before the members are destroyed, so the System goes while the renderer and
    // the provider it points to still exist.
    ~ImagesetTest() override
    {
        log.reset();
        CEGUI::System::destroy();
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        // Binary mode writes the text byte for byte, without turning line ends into those of the
        // platform.
        std::ofstream out(dir.Path() + "/" + name, std::ios::binary);
        out << text;
    }
    Imageset& Load(const std::string& name, const std::string& text)
    {
        WriteFile(name, text);
        // WriteFile has closed its stream by now, so the whole text is on disk. The imageset is
        // named by the "Name" attribute in the text, not by the file: "look.imageset" gives
        // "Look".
        return Manager().create(name.c_str(), "sets");
    }
    // An imageset over a new fake texture of `size`, without images.
    Imageset& OverTexture(const char* name, const Size& size)
    {
        CEGUI::Texture& texture = renderer.createTexture(size);
        return Manager().create(name, texture);
    }
    static ImagesetManager& Manager() { return ImagesetManager::getSingleton(); }
    // Needs at least one texture, and means the newest one, so it has to be read before a later
    // load adds another.
    FakeTexture& LastTexture() { return *renderer.textures.back(); }

    TTempDir dir;
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    FakeGeometryBuffer buffer{"b", nullptr};
    std::unique_ptr<TRecordingLogRoute> log;
};

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(ImagesetTest, AClippedDrawSamplesTheClippedPartAndScalesOnlyPositions)
{
    Imageset& set = OverTexture("S", Size(100.0f, 50.0f));
    set.defineImage("I", Rect(0.0f, 0.0f, 10.0f, 10.0f), Point(0.0f, 0.0f));
    const Image& image = *set.getImage("I");
    const Rect clip(10.0f, 0.0f, 20.0f, 20.0f);

    // Ten texels are stretched over twenty pixels and the clip keeps pixels 10 to 20, which are
    // texels 5 to 10. Over a texture width of 100 that gives 0.05 to 0.1; the height is not
    // clipped and gives 10 / 50 = 0.2.
    image.draw(buffer, Rect(0.0f, 0.0f, 20.0f, 20.0f), &clip);
    image.draw(buffer, Rect(0.0f, 0.0f, 20.0f, 20.0f), &clip,
               CEGUI::ColourRect(CEGUI::colour(0xFFFFFFFF)), CEGUI::TopLeftToBottomRight, true,
               2.0f);
    const std::vector<FakeGeometryBuffer::Quad> quads = buffer.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].rect, Rect(10.0f, 0.0f, 20.0f, 20.0f));
    EXPECT_FLOAT_EQ(quads[0].texRect.d_left, 5.0f / 100.0f);
    EXPECT_FLOAT_EQ(quads[0].texRect.d_right, 10.0f / 100.0f);
    EXPECT_FLOAT_EQ(quads[0].texRect.d_top, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].texRect.d_bottom, 10.0f / 50.0f);
    EXPECT_FALSE(quads[0].grey);
    EXPECT_EQ(quads[0].texture, &LastTexture());
    // Scale 2: the same sample drawn at twice the coordinates, in a grey run.
    EXPECT_EQ(quads[1].rect, Rect(20.0f, 0.0f, 40.0f, 40.0f));
    EXPECT_EQ(quads[1].texRect, quads[0].texRect);
    EXPECT_TRUE(quads[1].grey);
    // Both draws use the same texture, but the grey flag belongs to a run, so the second draw
    // cannot join the first.
    ASSERT_EQ(buffer.runs.size(), 2u);
    EXPECT_TRUE(buffer.runs[1].grey);
}

TEST_F(ImagesetTest, NothingIsAppendedForAClipWithoutWidthOrHeight)
{
    Imageset& set = OverTexture("S", Size(100.0f, 50.0f));
    set.defineImage("I", Rect(0.0f, 0.0f, 10.0f, 10.0f), Point(0.0f, 0.0f));
    // This clip shares just the edge x = 20 with the destination, so the overlap has no width,
    // while the next one has no height itself. The third draw below has no clip but a destination
    // without width.
    const Rect touching(20.0f, 0.0f, 30.0f, 20.0f);
    const Rect flat(0.0f, 5.0f, 20.0f, 5.0f);
    set.getImage("I")->draw(buffer, Rect(0.0f, 0.0f, 20.0f, 20.0f), &touching);
    set.getImage("I")->draw(buffer, Rect(0.0f, 0.0f, 20.0f, 20.0f), &flat);
    set.getImage("I")->draw(buffer, Point(4.0f, 4.0f), Size(0.0f, 10.0f), nullptr);
    EXPECT_TRUE(buffer.runs.empty());
}

TEST_F(ImagesetTest, EveryVertexTakesItsCornersColourInBothSplits)
{
    Imageset& set = OverTexture("S", Size(10.0f, 10.0f));
    set.defineImage("I", Rect(0.0f, 0.0f, 10.0f, 10.0f), Point(3.0f, 4.0f));
    // The four colours differ only in their lowest bits, so a swapped corner or a lost bit shows
    // in the comparison.
    const CEGUI::colour tl(0xFF000001), tr(0xFF000002), bl(0xFF000003), br(0xFF000004);
    const CEGUI::ColourRect colours(tl, tr, bl, br);
    struct Case
    {
        CEGUI::QuadSplitMode split;
        // Each vertex as (x, y, colour) of the destination (3, 4)-(13, 14).
        float expected[6][2];
        CEGUI::colour colour[6];
    };
    // A quad is two triangles of three vertices, and the split names the diagonal they share. In
    // the first case (3, 4) and (13, 14) appear twice, in the second (3, 14) and (13, 4).
    const Case cases[] = {
        {CEGUI::TopLeftToBottomRight,
         {{3, 4}, {3, 14}, {13, 14}, {13, 4}, {3, 4}, {13, 14}},
         {tl, bl, br, tr, tl, br}},
        {CEGUI::BottomLeftToTopRight,
         {{3, 4}, {3, 14}, {13, 4}, {13, 4}, {3, 14}, {13, 14}},
         {tl, bl, tr, tr, bl, br}},
    };
    for (const Case& c : cases)
    {
        // Drops the quad of the previous split, which would otherwise still be in the buffer when
        // runs[0] is read.
        buffer.runs.clear();
        // Drawn at its own size at (0, 0): the offset moves it.
        set.getImage("I")->draw(buffer, Point(0.0f, 0.0f), nullptr, colours, c.split);
        ASSERT_EQ(buffer.runs.size(), 1u);
        ASSERT_EQ(buffer.runs[0].vertices.size(), 6u);
        for (int i = 0; i < 6; ++i)
        {
            const CEGUI::Vertex& v = buffer.runs[0].vertices[i];
            EXPECT_EQ(v.position.d_x, c.expected[i][0]) << "split " << c.split << " vertex " << i;
            EXPECT_EQ(v.position.d_y, c.expected[i][1]) << "split " << c.split << " vertex " << i;
            EXPECT_EQ(v.colour_val.getARGB(), c.colour[i].getARGB())
                << "split " << c.split << " vertex " << i;
        }
    }
}

// ---- Scaling --------------------------------------------------------------------------------

TEST_F(ImagesetTest, AutoScaledImagesFollowTheDisplayOverTheNativeResolution)
{
    renderer.displaySize = Size(1600.0f, 1200.0f);
    Imageset& set = OverTexture("S", Size(256.0f, 256.0f));
    set.defineImage("I", Rect(0.0f, 0.0f, 64.0f, 32.0f), Point(2.0f, 3.0f));
    set.setNativeResolution(Size(800.0f, 600.0f));
    const Image& image = *set.getImage("I");
    EXPECT_EQ(image.getSize(), Size(64.0f, 32.0f));

    // The factors are 1600 / 800 and 1200 / 600, both 2, so size and offset double. The source
    // area stays in texels, since it says what is sampled and not how large it is drawn.
    set.setAutoScalingEnabled(true);
    EXPECT_EQ(image.getSize(), Size(128.0f, 64.0f));
    EXPECT_EQ(image.getOffsets(), Point(4.0f, 6.0f));
    EXPECT_EQ(image.getSourceTextureArea(), Rect(0.0f, 0.0f, 64.0f, 32.0f));

    // The factor is now 400 / 800 = 0.5, and applies to the defined values, not to the doubled
    // ones: 64 becomes 32. The offset of 3 becomes 1.5 and is not rounded.
    Manager().notifyDisplaySizeChanged(Size(400.0f, 300.0f));
    EXPECT_EQ(image.getSize(), Size(32.0f, 16.0f));
    EXPECT_EQ(image.getOffsets(), Point(1.0f, 1.5f));

    // Without scaling the defined values come back exactly, so nothing is lost by having scaled in
    // between.
    set.setAutoScalingEnabled(false);
    EXPECT_EQ(image.getSize(), Size(64.0f, 32.0f));
    EXPECT_EQ(image.getOffsets(), Point(2.0f, 3.0f));
}

// ---- Files ----------------------------------------------------------------------------------

TEST_F(ImagesetTest, AFileMakesItsTextureWithTheAddedAttributes)
{
    // Set ahead of the load, because the imageset is expected to report this scale as its UI scale
    // further down.
    CEGUI::System::getSingleton().setSystemScale(1.5f);
    renderer.fileTextureSize = Size(256.0f, 128.0f);
    Imageset& set = Load("look.imageset",
                         "<Imageset Name=\"Look\" Imagefile=\"look.png\" ResourceGroup=\"tex\" "
                         "NativeHorzRes=\"800\" "
                         "NativeVertRes=\"600\" AutoScaled=\"true\" TestTransparent=\"true\" "
                         "AlphaTestValue=\"300\" AlphaBlend=\"false\" TextureWidth=\"99\" "
                         "TextureHeight=\"77\">\n"
                         "  <Image Name=\"ButtonNormal\" XPos=\"1\" YPos=\"2\" Width=\"64\" "
                         "Height=\"32\" XOffset=\"5\" />\n"
                         "  <Image Name=\"full_image\" XPos=\"0\" YPos=\"0\" Width=\"1\" "
                         "Height=\"1\" />\n"
                         "  <Frame Name=\"x\" />\n"
                         "</Imageset>\n");
    EXPECT_EQ(set.getName(), String("Look"));
    const FakeTexture& texture = LastTexture();
    EXPECT_EQ(texture.journal, (std::vector<std::string>{"loadFromFile look.png tex hitTest"}));
    // The file asks for 300, which is limited to 255; cut to a byte it would have wrapped to 44.
    EXPECT_EQ(texture.blendLevel, 255u);
    // The fake keeps the negated flag, as the engine's texture does.
    EXPECT_TRUE(texture.blendFlag);
    EXPECT_EQ(set.getNativeResolution(), Size(800.0f, 600.0f));
    EXPECT_TRUE(set.isAutoScaled());
    // The hit-test size comes from "TextureWidth" and "TextureHeight" and is independent of the
    // real texture, here 256 by 128.
    EXPECT_EQ(set.getHitTestWidth(), 99.0f);
    EXPECT_EQ(set.getHitTestHeight(), 77.0f);
    EXPECT_EQ(set.getUIScale(), 1.5f);
    ASSERT_NE(set.getImage("ButtonNormal"), nullptr);
    // The area is stored by its edges: 1 + 64 = 65 and 2 + 32 = 34. The file gives no "YOffset",
    // so that offset is 0.
    EXPECT_EQ(set.getImage("ButtonNormal")->getSourceTextureArea(), Rect(1.0f, 2.0f, 65.0f, 34.0f));
    EXPECT_EQ(set.getImage("ButtonNormal")->getSourceOffset(), Point(5.0f, 0.0f));
    // The file's "full_image" collides with the one over the whole texture: dropped.
    EXPECT_EQ(set.getImage("full_image")->getSourceTextureArea(), Rect(0.0f, 0.0f, 256.0f, 128.0f));
    // "ButtonNormal" and the image over the whole texture; the second "full_image" and the "Frame"
    // element add none.
    EXPECT_EQ(set.getImageCount(), 2u);
    // The messages come in the order of the file. Neither problem ends the load, so one bad
    // element does not cost the others.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "Imageset::defineImage - An image with the name 'full_image' already exists in "
                  "Imageset 'Look'.",
                  "Imageset_xmlHandler::elementStart - Unexpected data was found while parsing "
                  "the Imageset file: 'Frame' is unknown."}));
}

TEST_F(ImagesetTest, AbsentAttributesTakeTheirDefaults)
{
    renderer.fileTextureSize = Size(64.0f, 64.0f);
    Imageset& set = Load("plain.imageset", "<Imageset Name=\"Plain\" Imagefile=\"p.png\" />");
    const FakeTexture& texture = LastTexture();
    // The texture's group is the file's "ResourceGroup" (none: the imageset default group).
    EXPECT_EQ(texture.journal, (std::vector<std::string>{"loadFromFile p.png "}));
    // The flag is kept negated, so false means that blending is on when "AlphaBlend" is absent.
    EXPECT_FALSE(texture.blendFlag);
    EXPECT_EQ(texture.blendLevel, 60u);
    EXPECT_EQ(set.getNativeResolution(), Size(640.0f, 480.0f));
    EXPECT_FALSE(set.isAutoScaled());
    EXPECT_EQ(set.getHitTestWidth(), 0.0f);
    EXPECT_EQ(set.getUIScale(), 1.0f);
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(ImagesetTest, AnAnimatedImagesetTakesTheRenderersAnimationTexture)
{
    // With both the flag and a name the renderer supplies the texture, and the image file is not
    // loaded even though the attribute is there.
    Load(
        "fx.imageset",
        "<Imageset Name=\"Fx\" Imagefile=\"never.png\" Animation=\"true\" AnimationName=\"fx\" />");
    EXPECT_EQ(LastTexture().journal, (std::vector<std::string>{"animation fx"}));
    EXPECT_EQ(Manager().get("Fx").getTextureFilename(), String(""));
    // Without a name the flag alone asks for nothing: the image file is loaded.
    Load("half.imageset", "<Imageset Name=\"Half\" Imagefile=\"h.png\" Animation=\"true\" />");
    EXPECT_EQ(LastTexture().journal, (std::vector<std::string>{"loadFromFile h.png "}));
}

TEST_F(ImagesetTest, HostileImageSizesDefineNothing)
{
    Imageset& set =
        Load("bad.imageset",
             "<Imageset Name=\"Bad\" Imagefile=\"b.png\" NativeHorzRes=\"0\" "
             "AutoScaled=\"true\">\n"
             "  <Image Name=\"neg\" XPos=\"0\" YPos=\"0\" Width=\"-5\" Height=\"4\" />\n"
             "  <Image Name=\"word\" XPos=\"x\" YPos=\"0\" Width=\"huge\" Height=\"4\" />\n"
             "  <Image Name=\"big\" XPos=\"0\" YPos=\"0\" Width=\"2147483647\" "
             "Height=\"4\" />\n"
             "</Imageset>\n");
    // A negative width is refused, so the image does not exist at all, in contrast to a width of
    // 0.
    EXPECT_EQ(set.getImage("neg"), nullptr);
    // A value that is no number reads as 0 (logged); a native resolution of 0 scales nothing.
    ASSERT_NE(set.getImage("word"), nullptr);
    // The unreadable width becomes 0 while the height is still read, so the image exists with a
    // size of 0 by 4.
    EXPECT_EQ(set.getImage("word")->getSize(), Size(0.0f, 4.0f));
    // 2147483647 is the largest 32-bit signed integer. Starting at x = 0 it is a large but not
    // negative size, so the image is accepted.
    ASSERT_NE(set.getImage("big"), nullptr);
    // Display over native resolution would divide by 0 here, so the factor stays 1 although
    // "AutoScaled" is on.
    EXPECT_EQ(set.getHorzScaling(), 1.0f);
    // Only the first message is compared, because the values that are no numbers are logged after
    // it.
    EXPECT_EQ(log->Messages().front(),
              "Imageset::defineImage - The image 'neg' of Imageset 'Bad' has a negative size.");
}

TEST_F(ImagesetTest, ImagesInUseOutliveEveryWayOfRemovingThem)
{
    // Each way of removing an image keeps one that a buffer still draws; once its uses are
    // given back, the same way removes it.
    struct Way
    {
        const char* name;
        // One signature for all the ways, so that lambdas without captures convert to it; only
        // "replace" uses the texture.
        void (*remove)(ImagesetManager&, Imageset&, CEGUI::Texture&);
        bool setKept;
    };
    const Way ways[] = {
        {"undefineImage",
         [](ImagesetManager&, Imageset& s, CEGUI::Texture&) { s.undefineImage("used"); }, true},
        {"undefineAllImages",
         [](ImagesetManager&, Imageset& s, CEGUI::Texture&) { s.undefineAllImages(); }, true},
        {"destroy by name", [](ImagesetManager& m, Imageset&, CEGUI::Texture&) { m.destroy("S"); },
         false},
        {"destroy", [](ImagesetManager& m, Imageset& s, CEGUI::Texture&) { m.destroy(s); }, false},
        {"destroyAll", [](ImagesetManager& m, Imageset&, CEGUI::Texture&) { m.destroyAll(); },
         false},
        {"replace",
         [](ImagesetManager& m, Imageset&, CEGUI::Texture& texture)
         { m.create("S", texture, CEGUI::XREA_REPLACE); },
         false},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        Imageset& set = OverTexture("S", Size(8, 8));
        set.defineImage("used", Rect(0, 0, 2, 2), Point(0, 0));
        set.defineImage("free", Rect(2, 0, 4, 2), Point(0, 0));
        const Image* used = set.getImage("used");
        // Sets the use count by hand to 1, and releaseUses(1) below brings it back to 0 between
        // the two attempts.
        used->addUse();
        // Cleared so that the one message expected below comes from the removal alone.
        log->Clear();
        way.remove(Manager(), set, renderer.createTexture(Size(4, 4)));
        ASSERT_TRUE(Manager().isDefined("S"));
        EXPECT_EQ(Manager().get("S").getImage("used"), used);
        EXPECT_EQ(log->Messages().size(), 1u);
        used->releaseUses(1);
        // The imageset is looked up again because the first attempt may have left a different
        // object under the name than the one `set` refers to.
        way.remove(Manager(), Manager().get("S"), renderer.createTexture(Size(4, 4)));
        // With setKept the imageset stays and just the image has to be gone; otherwise the
        // imageset itself goes. "replace" fits neither check, because it ends with a new imageset
        // under the same name.
        if (way.setKept)
        {
            EXPECT_EQ(Manager().get("S").getImage("used"), nullptr);
        }
        else if (std::string(way.name) != "replace")
        {
            EXPECT_FALSE(Manager().isDefined("S"));
        }
        // Clears the manager, so that the next way can create its own "S".
        Manager().destroyAll();
    }
}

TEST_F(ImagesetTest, TheSameFileTwiceGivesOneImageset)
{
    const std::string text = "<Imageset Name=\"Once\" Imagefile=\"o.png\" />";
    Imageset& first = Load("once.imageset", text);
    // XREA_RETURN hands out the imageset already there, which the equal addresses and the count of
    // 1 confirm.
    Imageset& second = Manager().create("once.imageset", "sets", CEGUI::XREA_RETURN);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Manager().getCount(), 1u);
    EXPECT_THROW(Manager().create("once.imageset", "sets", CEGUI::XREA_THROW),
                 CEGUI::AlreadyExistsException);
    // The refused create leaves no second imageset behind, so the count is the same as before the
    // exception.
    EXPECT_EQ(Manager().getCount(), 1u);
}

TEST_F(ImagesetTest, ImagesetsFromImageFilesAndUrlsCoverTheirTexture)
{
    renderer.fileTextureSize = Size(32.0f, 16.0f);
    Imageset& file = Manager().createFromImageFile("F", "f.png", "sets");
    EXPECT_EQ(LastTexture().journal, (std::vector<std::string>{"loadFromFile f.png sets"}));
    // An image file has no attributes, so the texture's own size of 32 by 16 serves as the native
    // resolution and as the area of "full_image".
    EXPECT_EQ(file.getNativeResolution(), Size(32.0f, 16.0f));
    EXPECT_TRUE(file.isAutoScaled());
    ASSERT_EQ(file.getImageCount(), 1u);
    EXPECT_EQ(file.getImage("full_image")->getSourceTextureArea(), Rect(0, 0, 32, 16));

    Imageset& url = Manager().createFromUrl("u", "https://127.0.0.1:1/x.png", CEGUI::XREA_RETURN);
    EXPECT_EQ(url.getName(), String("u"));
    EXPECT_EQ(url.getTexture(), &LastTexture());
    EXPECT_EQ(LastTexture().journal,
              (std::vector<std::string>{"loadFromUrl https://127.0.0.1:1/x.png"}));
    EXPECT_EQ(url.getNativeResolution(), Size(32.0f, 16.0f));
    EXPECT_EQ(url.getImage("full_image")->getSourceTextureArea(), Rect(0, 0, 32, 16));
    // Asked again under the same name: the existing one, the new texture given back.
    const size_t textures = renderer.textures.size();
    // The name alone decides: the second address is a different one, and "u" still gives the first
    // imageset.
    EXPECT_EQ(&Manager().createFromUrl("u", "https://127.0.0.1:1/y.png", CEGUI::XREA_RETURN), &url);
    EXPECT_EQ(renderer.textures.size(), textures);
}

// ---- Hit tests ------------------------------------------------------------------------------

TEST_F(ImagesetTest, HitTestsReadThePixelWithinTheHitTestSize)
{
    Imageset& set = OverTexture("S", Size(100.0f, 100.0f));
    FakeTexture& texture = LastTexture();
    // The texels are opaque, so a result of true can only come from the image's own check of its
    // area.
    texture.transparent = false;
    set.defineImage("I", Rect(10.0f, 20.0f, 30.0f, 40.0f), Point(0.0f, 0.0f));
    const Image& image = *set.getImage("I");

    // Outside the image's area: clear, even over opaque texels, without asking the texture.
    EXPECT_TRUE(image.testTransparent(25.0f, 5.0f));
    EXPECT_TRUE(image.testTransparent(-1.0f, 5.0f));
    EXPECT_TRUE(texture.hitTests.empty());

    // The image starts at (10, 20), so (2.5, 3.7) becomes (12.5, 23.7) and is cut to pixel (12,
    // 23). Points given to the imageset are limited to the hit-test size: -4 becomes 0 and 1e30
    // becomes 100. The limit has to come before any conversion to int, since 1e30 does not fit
    // one.
    set.setHitTestSize(15.0f, 100.0f);
    EXPECT_FALSE(image.testTransparent(2.5f, 3.7f));
    EXPECT_FALSE(set.testTransparent(-4.0f, 1e30f));
    EXPECT_FALSE(set.testTransparent(7.9f, 0.0f));
    EXPECT_EQ(texture.hitTests,
              (std::vector<CEGUI::Vector2>{{12.0f, 23.0f}, {0.0f, 100.0f}, {7.0f, 0.0f}}));

    // Without a hit-test size (a file without "TextureWidth"/"TextureHeight") every point
    // reads pixel (0, 0).
    texture.hitTests.clear();
    set.setHitTestSize(0.0f, 0.0f);
    image.testTransparent(5.0f, 5.0f);
    EXPECT_EQ(texture.hitTests, (std::vector<CEGUI::Vector2>{{0.0f, 0.0f}}));
}

TEST_F(ImagesetTest, AnImagesetWithoutTextureIsClearEverywhere)
{
    // A System without renderer: the image file makes no texture.
    CEGUI::System::destroy();
    CEGUI::System::create(&provider, nullptr);
    // Built directly instead of through the manager. Being local, it is destroyed before the
    // fixture's destructor takes down the System.
    Imageset set("N", "n.png", "");
    EXPECT_EQ(set.getTexture(), nullptr);
    EXPECT_TRUE(set.testTransparent(0.0f, 0.0f));
}

// ---- Lookups --------------------------------------------------------------------------------

TEST_F(ImagesetTest, ImagesAreFoundByNameByHashPairAndByText)
{
    Imageset& set = OverTexture("Look", Size(64.0f, 64.0f));
    set.defineImage("ButtonNormal", Rect(0, 0, 8, 8), Point());
    const Image* image = set.getImage("ButtonNormal");
    ASSERT_NE(image, nullptr);

    EXPECT_EQ(PropertyHelper::stringToImage("set:Look image:ButtonNormal"), image);
    EXPECT_EQ(PropertyHelper::stringToImage("  set:Look   image:ButtonNormal"), image);
    // Half a text, an empty text and unknown names all give null and do not throw, so callers can
    // test the pointer.
    EXPECT_EQ(PropertyHelper::stringToImage("set:Look"), nullptr);
    EXPECT_EQ(PropertyHelper::stringToImage(""), nullptr);
    EXPECT_EQ(PropertyHelper::stringToImage("set:Other image:ButtonNormal"), nullptr);
    EXPECT_EQ(PropertyHelper::stringToImage("set:Look image:Missing"), nullptr);
    EXPECT_EQ(PropertyHelper::imageToString(image), String("set:Look image:ButtonNormal"));
    EXPECT_EQ(PropertyHelper::imageToString(nullptr), String(""));

    const PropertyHelper::ImageHashId id =
        PropertyHelper::stringToImageHashId("set:Look image:ButtonNormal");
    EXPECT_EQ(PropertyHelper::imageHashIdToImage(id), image);
    const String text = PropertyHelper::imageHashIdToString(id);
    EXPECT_EQ(PropertyHelper::stringToImageByHashId(text), image);
    EXPECT_EQ(PropertyHelper::imageHashIdToImageString(" " + text),
              String("set:Look image:ButtonNormal"));
    EXPECT_EQ(PropertyHelper::imageHashIdToImageName(id), String("set:Look image:ButtonNormal"));

    // Making an id needs no loaded imageset, as it is taken from the text. Only turning it back
    // into an image or a name fails, with null or an empty string.
    const PropertyHelper::ImageHashId unknown =
        PropertyHelper::stringToImageHashId("set:Nope image:ButtonNormal");
    EXPECT_EQ(PropertyHelper::imageHashIdToImage(unknown), nullptr);
    EXPECT_EQ(PropertyHelper::imageHashIdToImageName(unknown), String(""));
    EXPECT_EQ(PropertyHelper::stringToImageByHashId("s:1"), nullptr);
    EXPECT_EQ(PropertyHelper::stringToAnimate("set:Look animate:Walk"), nullptr);
    EXPECT_EQ(PropertyHelper::animateToString(nullptr), String(""));
}

// Image texts are read as the C scanner reads " set:%127s image:%127s" from their UTF-8: the
// blanks it skips, names cut at 127 bytes, literals that must match, the end of the text.
TEST_F(ImagesetTest, ImageTextsAreReadAsTheCScannerReadsThem)
{
    // 127 characters fill the width of %127s exactly, and char[128] then has room for the closing
    // zero.
    const std::string longName(127, 'n');
    Imageset& set = OverTexture("Look", Size(64.0f, 64.0f));
    // "Button" is there beside "ButtonNormal" so that a name ending early at a blank or a zero
    // finds a real image, and the comparison is not just null against null.
    for (const std::string& name :
         {std::string("ButtonNormal"), std::string("Button"), longName, std::string("B\xc3\xbc")})
        set.defineImage(String(reinterpret_cast<const CEGUI::utf8*>(name.c_str())),
                        Rect(0, 0, 8, 8), Point());
    OverTexture(longName.c_str(), Size(64.0f, 64.0f)).defineImage("x", Rect(0, 0, 1, 1), Point());
    // %s runs to the next blank, so "set:Lookimage:ButtonNormal" is one long name with nothing
    // left for the image, while blanks right after a colon are skipped. After a name of 127
    // characters the width ends the scan, and a blank in the format also matches no blank at all,
    // so " image:x" and "image:x" both work there.
    const std::string texts[] = {
        "set:Look image:ButtonNormal",
        " \t\n\v\f\rset:Look\t image:ButtonNormal trailing",
        "set: Look image:\nButton Normal",
        "set:Lookimage:ButtonNormal",
        "set:Look image:",
        "set:Look",
        "set:",
        "Set:Look image:ButtonNormal",
        "set :Look image:ButtonNormal",
        "set:Look image :ButtonNormal",
        "set:Look image:" + longName,
        "set:Look image:" + longName + "more",
        "set:" + longName + " image:x",
        "set:" + longName + "image:x",
        "set:Look image:B\xc3\xbc",
        "set:Look\xc2\xa0image:ButtonNormal",
        std::string("set:Look image:Button\0Normal", 29),
        std::string("set:Look\0 image:Button", 23),
        "",
        "   ",
    };
    for (const std::string& text : texts)
    {
        // Passing the length keeps the texts with a zero inside whole. The scanner stops at that
        // zero, so one of them names just "Button" and the other has no image part.
        const String str(reinterpret_cast<const CEGUI::utf8*>(text.data()), text.size());
        char setName[128] = {};
        char imageName[128] = {};
        const Image* scanned = nullptr;
        // The result is the number of names read, so 2 demands both; an empty text gives EOF,
        // which fails as well. An imageset that is not defined leaves the expected image null.
        if (std::sscanf(str.c_str(), " set:%127s image:%127s", setName, imageName) == 2 &&
            CEGUI::ImagesetManager::getSingleton().isDefined(String(setName)))
            scanned =
                CEGUI::ImagesetManager::getSingleton().get(String(setName)).getImage(imageName);
        EXPECT_EQ(PropertyHelper::stringToImage(str), scanned) << text;
    }
    // The loop also passes when both readers give null, so this line makes sure that the cut name
    // does find its image.
    EXPECT_NE(PropertyHelper::stringToImage("set:Look image:" + longName + "more"), nullptr)
        << "a name is cut at 127 characters";
}

TEST_F(ImagesetTest, AnAnimateDrawsItsFramesFromItsImagesetByName)
{
    Imageset& set = OverTexture("Look", Size(64.0f, 64.0f));
    set.defineImage("F0", Rect(0, 0, 8, 8), Point());
    set.defineImage("F1", Rect(8, 0, 16, 8), Point());
    // Keeps the imageset's name and the frames' names, not pointers, and resolves them when a
    // frame is asked for.
    CEGUI::Animate walk("Walk", "Look");
    walk.defineFrame(0, "F0");
    walk.defineFrame(1, "F1");
    // A frame of a missing image still counts as a frame, but getFrame gives null for it, as it
    // does for index 3 past the end.
    walk.defineFrame(2, "Missing");
    EXPECT_EQ(walk.getFrameCount(), 3u);
    EXPECT_EQ(walk.getFrame(1), set.getImage("F1"));
    EXPECT_EQ(walk.getFrame(2), nullptr);
    EXPECT_EQ(walk.getFrame(3), nullptr);
    EXPECT_EQ(walk.getFrameDuration(1), 0u);

    const CEGUI::ColourRect white(CEGUI::colour(0xFFFFFFFF));
    // The scale of 2 turns the destination of 16 into 32, while the source still starts at texel 8
    // of 64. Frame 2 has no image and draws nothing, so one quad results from two draws.
    walk.draw(1, buffer, Rect(0, 0, 16, 16), nullptr, white, CEGUI::TopLeftToBottomRight, 2.0f);
    walk.draw(2, buffer, Rect(0, 0, 16, 16), nullptr, white, CEGUI::TopLeftToBottomRight, 1.0f);
    const std::vector<FakeGeometryBuffer::Quad> quads = buffer.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, Rect(0, 0, 32, 32));
    EXPECT_FLOAT_EQ(quads[0].texRect.d_left, 8.0f / 64.0f);

    // Frames name their images: an image or imageset that goes away is just missing.
    set.undefineImage("F1");
    EXPECT_EQ(walk.getFrame(1), nullptr);
    EXPECT_EQ(PropertyHelper::animateToString(&walk), String("set:Look animate:Walk"));
    // The animation was built on its own and not defined in the imageset, so the imageset does not
    // know it.
    EXPECT_EQ(set.getAnimate("Walk"), nullptr);
    // After this `set` refers to a destroyed object and must not be used; the animation can be,
    // because it holds only the name.
    Manager().destroy("Look");
    EXPECT_EQ(walk.getFrame(0), nullptr);
}

TEST_F(ImagesetTest, AWindowsCursorImageIsFoundByName)
{
    Imageset& set = OverTexture("Look", Size(64.0f, 64.0f));
    set.defineImage("Hand", Rect(0, 0, 8, 8), Point());
    CEGUI::Window window("T", "W");
    window.setProperty("MouseCursorImage", "set:Look image:Hand");
    // The pointers are compared, so the window has to resolve the text to the imageset's own image
    // and not to a copy.
    EXPECT_EQ(window.getMouseCursor(), set.getImage("Hand"));
    EXPECT_EQ(window.getProperty("MouseCursorImage"), String("set:Look image:Hand"));
    EXPECT_FALSE(window.isPropertyDefault("MouseCursorImage"));
    // A name of no loaded image changes nothing.
    window.setProperty("MouseCursorImage", "set:Look image:Gone");
    EXPECT_EQ(window.getMouseCursor(), set.getImage("Hand"));
}

TEST_F(ImagesetTest, AnImagesetWritesItsSettingsAndImages)
{
    renderer.fileTextureSize = Size(64.0f, 64.0f);
    // The output below leaves out what the file leaves out, such as "AutoScaled" or "XOffset", and
    // keeps the values that were given: a horizontal resolution of 800, where 640 is the default,
    // and an offset of -1.
    Imageset& set = Load("w.imageset", "<Imageset Name=\"W\" Imagefile=\"w.png\" "
                                       "NativeHorzRes=\"800\">\n"
                                       "  <Image Name=\"A\" XPos=\"1\" YPos=\"2\" Width=\"3\" "
                                       "Height=\"4\" YOffset=\"-1\" />\n"
                                       "</Imageset>\n");
    // The load has added this image by itself; without it "A" is the only image left to write.
    set.undefineImage("full_image");
    std::ostringstream out;
    {
        // The block ends the serializer before the stream is read, so whatever it writes last is
        // included. The 4 is the indent seen before "<Image".
        CEGUI::XMLSerializer xml(out, 4);
        set.writeXMLToStream(xml);
    }
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "\n"
                         "<Imageset Name=\"W\" Imagefile=\"w.png\" NativeHorzRes=\"800\" >\n"
                         "    <Image Name=\"A\" XPos=\"1\" YPos=\"2\" Width=\"3\" Height=\"4\" "
                         "YOffset=\"-1\" />\n"
                         "</Imageset>\n");
}
} // namespace
