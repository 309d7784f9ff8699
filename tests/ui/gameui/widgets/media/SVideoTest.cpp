/*
 * Tests the video window at two levels. SVideoTest reads the vertices that the window puts into a
 * fake geometry buffer, either through its renderer (Render) or from its own
 * populateGeometryBuffer (Populate). SVideoEngineTest puts the real SCEGUIRenderer over an engine
 * that notes its calls in one list, so texture loads and play or stop requests can be compared in
 * order.
 */
#include "ui/gameui/widgets/media/SVideo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/media/SFalVideo.h"

// The video window's quad (its vertex order, texture coordinates, area and clipping) over the
// toolkit's fake renderer, and its texture handed to a recording engine when a file is played.
namespace
{
using namespace CEGUI;

class SVideoTest : public TCommonWindowTest
{
protected:
    SVideoTest()
    {
        // The setup order matters: the directory before the parse that reads from it, the factory
        // before setWindowRenderer, and the renderer before setLookNFeel, which needs one
        // assigned.
        provider.setResourceGroupDirectory("media", TOLVEK_MEDIA_TEST_DATA);
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Media.looknfeel", "media");
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalVideo>>();
        video = static_cast<SVideo*>(Make(SVideo::WidgetTypeName, "video", sheet, 0, 0, 100, 80));
        video->setWindowRenderer(SFalVideo::TypeName);
        video->setLookNFeel("Media/Video");
    }

    FakeGeometryBuffer& Buffer()
    {
        return static_cast<FakeGeometryBuffer&>(*video->getGeometryBuffer());
    }
    /// The runs of one render of `window` into its emptied buffer.
    std::vector<FakeGeometryBuffer::Run> Render(Window* window = nullptr)
    {
        window = window != nullptr ? window : video;
        auto& buffer = static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
        // Tests set the clip and translation before calling this, so they rely on reset() dropping
        // the geometry but keeping both.
        buffer.reset();
        window->getWindowRenderer()->render();
        return buffer.runs;
    }
    /// The runs of the window's own quad alone.
    std::vector<FakeGeometryBuffer::Run> Populate(SVideo* window = nullptr)
    {
        window = window != nullptr ? window : video;
        auto& buffer = static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
        buffer.reset();
        // Calling the window directly leaves out the look's own imagery, so the result holds the
        // video quad or nothing.
        window->populateGeometryBuffer();
        return buffer.runs;
    }
    /// The six vertices as "x,y u,v" texts.
    static std::vector<std::string> Corners(const FakeGeometryBuffer::Run& run)
    {
        std::vector<std::string> corners;
        // The casts cut off fractions, so a texture coordinate of 0.8 would read as 0. The texts
        // suit whole-number corners only.
        for (const Vertex& v : run.vertices)
            corners.push_back(std::to_string(static_cast<int>(v.position.d_x)) + "," +
                              std::to_string(static_cast<int>(v.position.d_y)) + " " +
                              std::to_string(static_cast<int>(v.tex_coords.d_x)) + "," +
                              std::to_string(static_cast<int>(v.tex_coords.d_y)));
        return corners;
    }

    SVideo* video = nullptr;
};

TEST_F(SVideoTest, MainThenTheQuadOverTheVideoAreaInTrianglesOrder)
{
    // A clip larger than the window, so the quad comes out uncut.
    Buffer().setClippingRegion(Rect(0, 0, 800, 600));
    const std::vector<FakeGeometryBuffer::Run> runs = Render();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0].texture, video->GetTexture()); // "Main" first
    EXPECT_EQ(runs[1].texture, video->GetTexture());
    // Two triangles share the diagonal from (10, 20) to (60, 70): top left, bottom left, bottom
    // right, then top right, top left, bottom right. Other tests use index 0 as the top left and
    // index 2 as the bottom right.
    EXPECT_EQ(Corners(runs[1]), (std::vector<std::string>{"10,20 0,0", "10,70 0,1", "60,70 1,1",
                                                          "60,20 1,0", "10,20 0,0", "60,70 1,1"}));
    for (const Vertex& v : runs[1].vertices)
    {
        // Opaque white leaves the video's own colours unchanged.
        EXPECT_EQ(v.colour_val.getARGB(), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(v.position.d_z, 0.0f);
    }
}

TEST_F(SVideoTest, QuadIsClippedInWindowCoordinatesAndScaled)
{
    // The buffer drawn 30 pixels right: its clip (30..70) is 0..40 of the window.
    Buffer().setTranslation(Vector3(30, 0, 0));
    Buffer().setClippingRegion(Rect(30, 0, 70, 600));
    std::vector<FakeGeometryBuffer::Run> runs = Populate();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Corners(runs[0])[0], "10,20 0,0");
    // The quad's right edge is cut from 60 to 40, yet its texture coordinate stays 1: the picture
    // is squeezed into the visible part, not cropped.
    EXPECT_EQ(Corners(runs[0])[2], "40,70 1,1");

    video->setScale(2.0f);
    // Set again after setScale, so the second half does not depend on what scaling does to the
    // buffer.
    Buffer().setTranslation(Vector3(30, 0, 0));
    Buffer().setClippingRegion(Rect(30, 0, 70, 600));
    runs = Populate();
    ASSERT_EQ(runs.size(), 1u);
    // The corner is the clipped (40, 70) times 2, so the clip is applied in unscaled window
    // coordinates and the scale comes last.
    EXPECT_EQ(Corners(runs[0])[2], "80,140 1,1");
}

TEST_F(SVideoTest, VideoAreaOutsideTheClipDrawsNothing)
{
    // The video area is 10..60 by 20..70. The first clip is far away, the second starts exactly at
    // its right edge and the third ends exactly at its top: touching edges leave no quad, not even
    // an empty run.
    const Rect clips[] = {Rect(200, 200, 300, 300), Rect(60, 0, 100, 600), Rect(0, 0, 800, 20)};
    for (const Rect& clip : clips)
    {
        Buffer().setClippingRegion(clip);
        EXPECT_TRUE(Populate().empty()) << clip.d_left << "," << clip.d_top;
    }
}

TEST_F(SVideoTest, WithoutVideoAreaTheWholeWindow)
{
    video->setLookNFeel("Media/VideoNoArea");
    Buffer().setClippingRegion(Rect(0, 0, 800, 600));
    const std::vector<FakeGeometryBuffer::Run> runs = Render();
    // This look draws no imagery of its own, so the one run is the quad, now 100 x 80 like the
    // window.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Corners(runs[0])[0], "0,0 0,0");
    EXPECT_EQ(Corners(runs[0])[2], "100,80 1,1");
}

TEST_F(SVideoTest, WithoutALookNothingIsDrawnAndBothSidesSaySo)
{
    auto* bare = static_cast<SVideo*>(Make(SVideo::WidgetTypeName, "bare", sheet, 0, 0, 100, 80));
    bare->setWindowRenderer(SFalVideo::TypeName);
    // With a wide clip set, the empty result must come from the missing look and not from
    // clipping.
    bare->getGeometryBuffer()->setClippingRegion(Rect(0, 0, 800, 600));
    EXPECT_TRUE(Render(bare).empty());
    EXPECT_TRUE(Populate(bare).empty());
    EXPECT_EQ(log.Count("SFalVideo::render: wlf is null. "), 1u);
    // One entry, although both helpers ran: render stops at the missing look before it reaches
    // populateGeometryBuffer.
    EXPECT_EQ(log.Count("SVideo::populateGeometryBuffer: wlf is null. "), 1u);
}

// The engine's play and stop operations noted too.
class TPlayRecordingUiRenderer : public RecordingUiRenderer
{
public:
    // Both go into the same list as the recorded texture calls, so a test can check that a load
    // comes before its play.
    void ReservedSlot10() override { calls.push_back("Play"); }
    void ReservedSlot11() override { calls.push_back("Stop"); }
};

class SVideoEngineTest : public ::testing::Test
{
protected:
    SVideoEngineTest()
    {
        System::create(&renderer, nullptr, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        WindowFactoryManager::getSingleton().addFactory(&SVideoFactory::Instance);
        video = static_cast<SVideo*>(
            WindowManager::getSingleton().createWindow(SVideo::WidgetTypeName, "video"));
        // Kept apart because the tests still need the number to match engine calls after the
        // window and its texture are gone.
        id = video->GetTexture()->getTextureId();
        // Drops what creating the system and window caused, so that tests compare only their own
        // calls.
        engine.calls.clear();
    }
    ~SVideoEngineTest() override
    {
        // Null when the test has already destroyed the window, which must not happen twice.
        if (video != nullptr)
            WindowManager::getSingleton().destroyWindow(video);
        // Runs before the members are destroyed, so the renderer and engine still exist while the
        // system shuts down.
        System::destroy();
    }

    // Declared before `renderer`, which takes its address: members are built in this order and
    // destroyed in reverse, so the engine outlives its user.
    TPlayRecordingUiRenderer engine;
    SCEGUIRenderer renderer{&engine};
    SVideo* video = nullptr;
    int32_t id = -1;
};

TEST_F(SVideoEngineTest, TextureIsTheWindowsOwnWithEngineHandle1)
{
    auto* texture = dynamic_cast<SCEGUITexture*>(video->GetTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getEngineHandle(), 1);
    EXPECT_NE(id, -1);
    WindowManager::getSingleton().destroyWindow(video);
    WindowManager::getSingleton().cleanDeadPool();
    // Tells the fixture's destructor that there is no window left to destroy.
    video = nullptr;
    EXPECT_EQ(engine.CountCalls("DestroyTexture " + std::to_string(id)), 1u);
}

TEST_F(SVideoEngineTest, EachNewFileIsLoadedOnceAndEveryPlayReachesTheEngine)
{
    const std::string sid = std::to_string(id);
    video->PlayVideo("");
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"Play"})) << "same (empty) file: no load";
    engine.calls.clear();
    video->PlayVideo("ui/intro.png");
    video->PlayVideo("ui/intro.png");
    // The first play of a new file destroys the texture and creates it again under the same id,
    // then plays. The second finds the file unchanged and adds just "Play".
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"DestroyTexture " + sid,
                                                      "CreateTexture " + sid + ",ui/intro.png,0",
                                                      "Play", "Play"}));
    engine.calls.clear();
    video->PlayVideo("ui/other.png");
    video->StopVideo();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"DestroyTexture " + sid,
                                                      "CreateTexture " + sid + ",ui/other.png,0",
                                                      "Play", "Stop"}));
    // Stopping does not clear the file name.
    EXPECT_EQ(video->GetVideoFile(), "ui/other.png");
}
} // namespace
