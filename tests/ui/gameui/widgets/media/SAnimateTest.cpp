/*
 * Steps an animate window by hand and checks its frame index, pass count and the quads it draws.
 * The fixture builds a four-frame animation from images of the "Frame" imageset and gives the
 * window its renderer, but leaves the window without an animation, so a test has to call
 * SetAnimate before frames can move or show. Playback is observed through Step, drawing through
 * Draw.
 */
#include "ui/gameui/widgets/media/SAnimate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/media/SFalAnimate.h"
#include "ui/third/cegui/image/Animate.h"

// The animate window: frame steps and passes from the update, the frame index clamped into the
// frames, the two properties, and the current frame drawn over the window.
namespace
{
using namespace CEGUI;

class SAnimateTest : public TCommonWindowTest
{
protected:
    SAnimateTest()
    {
        // The renderer type has to be registered before setWindowRenderer below asks for it by
        // name.
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalAnimate>>();
        for (int i = 0; i < 4; ++i)
        {
            // Image i is the 8 x 8 area starting at x = 8 * i with drawing offset i, so F2 starts
            // at 16 and moves its quad 2 pixels to the right.
            const std::string name = "F" + std::to_string(i);
            // Each frame's offset tells which frame a quad shows.
            images->defineImage(name.c_str(), Rect(i * 8.0f, 0.0f, i * 8.0f + 8.0f, 8.0f),
                                Point(static_cast<float>(i), 0.0f));
            spin.defineFrame(static_cast<uint>(i), name.c_str());
        }
        window = static_cast<SAnimate*>(
            Make(SAnimate::WidgetTypeName, "spin", sheet, 10.0f, 20.0f, 40.0f, 30.0f));
        window->setWindowRenderer(SFalAnimate::TypeName);
    }

    /// The frame after each of `count` updates.
    std::vector<uint32_t> Step(int count)
    {
        std::vector<uint32_t> frames;
        for (int i = 0; i < count; ++i)
        {
            window->update(0.016f);
            frames.push_back(window->GetCurFrameIdx());
        }
        return frames;
    }

    /// The quads one draw of the window adds.
    std::vector<FakeGeometryBuffer::Quad> Draw()
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
        // Quads of earlier draws may still be in the buffer, so the old count marks where this
        // draw's quads begin.
        const size_t before = drawn.Quads().size();
        window->getWindowRenderer()->render();
        // Held in one local vector so that both iterators below come from the same container.
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        return std::vector<FakeGeometryBuffer::Quad>(quads.begin() + static_cast<long>(before),
                                                     quads.end());
    }

    Animate spin{"Spin", "Frame"};
    SAnimate* window = nullptr;
};

TEST_F(SAnimateTest, PlaysTheSetNumberOfPassesOneFrameAnUpdate)
{
    window->SetAnimate(&spin);
    window->SetLoopCount(1);
    EXPECT_EQ(window->IsPlaying(), 0u);
    EXPECT_EQ(Step(2), (std::vector<uint32_t>{0, 0})) << "stopped at creation";

    window->Play();
    // The step from frame 3 back to 0 completes a pass, so four updates make one.
    EXPECT_EQ(Step(4), (std::vector<uint32_t>{1, 2, 3, 0}));
    EXPECT_EQ(window->GetLoopsDone(), 1u);
    // Reaching the loop count does not stop the window at once. The next update notices it, stops
    // and leaves the frame at 0.
    EXPECT_EQ(window->IsPlaying(), 1u);
    EXPECT_EQ(Step(1), std::vector<uint32_t>{0});
    EXPECT_EQ(window->IsPlaying(), 0u);

    // With a count of 0 the first update after Play already stops, before any frame step.
    window->SetLoopCount(0);
    window->Play();
    EXPECT_EQ(Step(1), std::vector<uint32_t>{0});
    EXPECT_EQ(window->IsPlaying(), 0u);

    window->SetLoopCount(-1);
    window->Play();
    // A count of -1 sets no limit: 41 updates are 10 passes of 4 frames plus one step, hence frame
    // 1. The result is 10 and not 11 because the pass finished earlier no longer counts after
    // Play.
    Step(41);
    EXPECT_EQ(window->GetLoopsDone(), 10u);
    EXPECT_EQ(window->GetCurFrameIdx(), 1u);
    window->Stop();
    // Stop keeps the current frame and does not rewind to 0.
    EXPECT_EQ(Step(3), (std::vector<uint32_t>{1, 1, 1}));
}

TEST_F(SAnimateTest, FrameIndexIsClampedIntoTheFrames)
{
    window->SetCurFrameIdx(2);
    EXPECT_EQ(window->GetCurFrameIdx(), 0u) << "nothing without an animation";
    EXPECT_EQ(window->GetFrameCount(), 0u);
    window->SetAnimate(&spin);
    EXPECT_EQ(window->GetFrameCount(), 4u);
    // Index 3 is the last valid one and 4 the first to be clamped. A negative index also ends on
    // the last frame, not on the first.
    const struct
    {
        int32_t index;
        uint32_t shown;
    } cases[] = {{2, 2}, {0, 0}, {3, 3}, {4, 3}, {10, 3}, {-1, 3}};
    for (const auto& c : cases)
    {
        window->SetCurFrameIdx(c.index);
        EXPECT_EQ(window->GetCurFrameIdx(), c.shown) << c.index;
    }
    // Without frames an index stays at 0.
    Animate empty("Empty", "Frame");
    window->SetAnimate(&empty);
    // The last case left the window at frame 3, and with no frames there is no last index to clamp
    // to, so the result has to be 0.
    window->SetCurFrameIdx(5);
    EXPECT_EQ(window->GetCurFrameIdx(), 0u);
}

TEST_F(SAnimateTest, PropertiesWithTheirTypesAndDefaults)
{
    // Holds just the properties the class declares itself; those inherited from Window are not in
    // this table.
    const auto& table = SAnimate::d_propertyInitializer.getTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(SAnimate::d_propertyInitializer.find("PlayAnimate")->getDataType(), String("string"));
    EXPECT_EQ(SAnimate::d_propertyInitializer.find("LoopCount")->getDataType(), String("int"));
    EXPECT_EQ(window->getProperty("PlayAnimate"), String(""));
    EXPECT_EQ(window->getProperty("LoopCount"), String("-1"));
    EXPECT_TRUE(window->isPropertyDefault("LoopCount"));
    window->setProperty("LoopCount", "3");
    EXPECT_EQ(window->GetLoopCount(), 3);

    window->SetAnimate(&spin);
    EXPECT_EQ(window->getProperty("PlayAnimate"), String("set:Frame animate:Spin"));
    // Imagesets hold no animations: naming one (of a known or an unknown imageset) leaves none.
    for (const char* text : {"set:Nowhere animate:Spin", "set:Frame animate:Spin", "", "junk"})
    {
        // Set again on each round, so that the null below can only come from writing the property.
        // Even the text just read back for this animation clears it.
        window->SetAnimate(&spin);
        window->setProperty("PlayAnimate", text);
        EXPECT_EQ(window->GetAnimate(), nullptr) << text;
        EXPECT_TRUE(Draw().empty()) << text;
    }
}

TEST_F(SAnimateTest, DrawsTheCurrentFrameOverTheWindowAtItsAlpha)
{
    EXPECT_TRUE(Draw().empty());
    window->SetAnimate(&spin);
    window->setAlpha(0.5f);
    window->SetCurFrameIdx(2);
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // The quad is in the window's own coordinates: its 40 x 30 size is moved right by the frame's
    // offset, giving 2 to 42. The offset is not scaled although the 8 x 8 image is stretched.
    EXPECT_EQ(quads[0].rect, Rect(2.0f, 0.0f, 42.0f, 30.0f)) << "frame 2 over the window";
    EXPECT_FLOAT_EQ(quads[0].colours[0].getAlpha(), 0.5f);
    // The window's alpha lowers the alpha channel only; red stays at full strength.
    EXPECT_FLOAT_EQ(quads[0].colours[3].getRed(), 1.0f);

    // A frame whose image is gone draws nothing.
    images->undefineImage("F2");
    // Animation and index are the same as in the draw above, so the empty result is due to the
    // missing image alone.
    EXPECT_TRUE(Draw().empty());
}
} // namespace
