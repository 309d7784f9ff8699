/*
 * Checks the lines the selection tracker sends by reading them back from the blocks that a fake
 * engine records. A test creates the UI system, hands over up to nine rectangles, draws, and turns
 * the recorded blocks into plain segments to compare. The geometry buffer is followed through its
 * key, which shows whether two draws used the same buffer or a new one. Release has to come before
 * the system is destroyed, and the fixture's destructor keeps that order even when a test stops
 * early.
 */
#include "ui/gameui/render/SUISelectTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/system/System.h"

// The UI editor's selection frames on a recording engine renderer: four black lines per frame
// in a fixed order, 36 per draw whatever the frames hold, cut at 1680 x 1050, a buffer made on
// the first draw and again after Release, and nothing without a UI system to draw with.
namespace
{
// One recorded line from its first vertex to its second; the direction matters, since the tests
// compare the ends in order.
struct Segment
{
    float x0;
    float y0;
    float x1;
    float y1;
};

class SUISelectTrackerTest : public ::testing::Test
{
protected:
    ~SUISelectTrackerTest() override
    {
        // The tracker gives up its buffer while the UI system it draws with still exists;
        // destroying the system first would turn the order round.
        m_tracker.Release();
        CEGUI::System::destroy();
    }

    void CreateSystem()
    {
        CEGUI::System::create(&m_renderer, nullptr, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
    }
    void SetRects(const std::vector<SSelectRect>& rects)
    {
        std::vector<SSelectRect> nine = rects;
        // Frames a test leaves out are filled with default rectangles, which come out as lines
        // from 0, 0 to 0, 0. Passing one rectangle therefore still gives nine frames.
        nine.resize(SUISelectTracker::RECT_COUNT);
        m_tracker.SetRects(nine[0], nine[1], nine[2], nine[3], nine[4], nine[5], nine[6], nine[7],
                           nine[8]);
    }
    // The lines sent since the last call, checking what every line record carries.
    std::vector<Segment> TakeLines()
    {
        std::vector<Segment> segments;
        for (const SUiGeometryBlock& block : m_engine.blocks)
        {
            // Each block has to be a single untextured line: kind 1 with two vertices, and -1 in
            // place of a texture id.
            EXPECT_EQ(1, block.kind);
            EXPECT_EQ(2, block.count);
            EXPECT_EQ(-1, block.textureId);
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_EQ(0xFF000000u, block.vertices[i].colour);
                EXPECT_EQ(0.0f, block.vertices[i].z);
                EXPECT_EQ(0.0f, block.vertices[i].u);
                EXPECT_EQ(0.0f, block.vertices[i].v);
            }
            segments.push_back(Segment{block.vertices[0].x, block.vertices[0].y,
                                       block.vertices[1].x, block.vertices[1].y});
        }
        // Emptying the blocks makes the next call return just the lines of the next draw. The
        // engine's list of calls is left alone, so call counts keep growing over a whole test.
        m_engine.blocks.clear();
        return segments;
    }
    static void ExpectSegment(const Segment& expected, const Segment& actual, size_t index)
    {
        EXPECT_EQ(expected.x0, actual.x0) << "line " << index;
        EXPECT_EQ(expected.y0, actual.y0) << "line " << index;
        EXPECT_EQ(expected.x1, actual.x1) << "line " << index;
        EXPECT_EQ(expected.y1, actual.y1) << "line " << index;
    }
    uint32_t BufferKey() const
    {
        // Needs a buffer to exist, so it may be called after a successful draw but not before the
        // first one or straight after Release.
        return static_cast<const CEGUI::SCEGUIGeometryBuffer*>(m_tracker.GetGeometryBuffer())
            ->getKey();
    }

    // Declared in the order of use: the renderer keeps a pointer to the engine, so the engine must
    // be built first and destroyed last.
    RecordingUiRenderer m_engine;
    CEGUI::SCEGUIRenderer m_renderer{&m_engine};
    SUISelectTracker m_tracker;
};

TEST_F(SUISelectTrackerTest, EachFrameGivesFourBlackLinesInOrderAndEveryDrawSends36)
{
    CreateSystem();
    // The fields run left, right, top, bottom: the first rectangle spans x 10 to 50 and y 20 to
    // 40. Setting the first and the ninth shows that the frames keep their order.
    SetRects({{10, 50, 20, 40}, {}, {}, {}, {}, {}, {}, {}, {100, 300, 200, 400}});
    for (int draw = 0; draw < 2; ++draw)
    {
        SCOPED_TRACE(draw);
        ASSERT_EQ(1, m_tracker.Draw());
        const std::vector<Segment> lines = TakeLines();
        ASSERT_EQ(36u, lines.size());
        // The four edges go round the frame from the bottom-left corner: left side upwards, top to
        // the right, right side downwards, bottom back to the left.
        const Segment first[4] = {
            {10, 40, 10, 20}, {10, 20, 50, 20}, {50, 20, 50, 40}, {50, 40, 10, 40}};
        const Segment last[4] = {
            {100, 400, 100, 200}, {100, 200, 300, 200}, {300, 200, 300, 400}, {300, 400, 100, 400}};
        for (size_t i = 0; i < 4; ++i)
        {
            ExpectSegment(first[i], lines[i], i);
            ExpectSegment(last[i], lines[32 + i], 32 + i);
        }
        for (size_t i = 4; i < 32; ++i)
            ExpectSegment({0, 0, 0, 0}, lines[i], i);
        const std::string key = std::to_string(BufferKey());
        // The count covers the whole test, so it is 1 after the first draw and 2 after the second,
        // both under one key. This also shows that the buffer is reused.
        EXPECT_EQ(static_cast<size_t>(draw + 1), m_engine.CountCalls("AddRenderQueue " + key));
    }
    // One clear for two draws: the first draw works on a buffer it has just made, and no clear is
    // recorded for it.
    EXPECT_EQ(1u, m_engine.CountCalls("ClearBatchRenderData " + std::to_string(BufferKey())))
        << "the second draw starts from an empty buffer";
}

TEST_F(SUISelectTrackerTest, AFrameReachingPastTheEditorAreaIsCutAtIt)
{
    CreateSystem();
    m_renderer.setDisplaySize(CEGUI::Size(800, 600)); // the display does not matter
    SetRects({{10, 2000, 10, 2000}});
    ASSERT_EQ(1, m_tracker.Draw());
    EXPECT_EQ(CEGUI::Rect(0, 0, 1680, 1050), m_tracker.GetGeometryBuffer()->getClippingRegion());
    const std::vector<Segment> lines = TakeLines();
    ASSERT_EQ(36u, lines.size());
    // The uncut edge would run from 10, 2000 up to 10, 10, so just its lower end moves, to 1050.
    ExpectSegment({10, 1050, 10, 10}, lines[0], 0); // left, drawn upwards, cut at the bottom
    ExpectSegment({10, 10, 1680, 10}, lines[1], 1); // top, cut at the right
    // With x at 2000 the edge lies past 1680. It is sent as a zero line instead of being left out,
    // which keeps the total at 36.
    ExpectSegment({0, 0, 0, 0}, lines[2], 2);       // right edge: wholly outside
    ExpectSegment({0, 0, 0, 0}, lines[3], 3);       // bottom edge: wholly outside
}

TEST_F(SUISelectTrackerTest, ReleaseDestroysTheBufferAndTheNextDrawMakesANewOne)
{
    CreateSystem();
    // The reference count is not kept: adding a reference still reports 0, and so the Release
    // further down destroys the buffer at once.
    EXPECT_EQ(0u, m_tracker.AddRef());
    EXPECT_EQ(0u, m_tracker.GetRefCount());
    EXPECT_EQ(nullptr, m_tracker.GetGeometryBuffer()) << "made on the first draw";
    ASSERT_EQ(1, m_tracker.Draw());
    const uint32_t first = BufferKey();
    EXPECT_EQ(1u, m_renderer.getGeometryBufferCount());

    EXPECT_EQ(0u, m_tracker.Release());
    EXPECT_EQ(nullptr, m_tracker.GetGeometryBuffer());
    EXPECT_EQ(0u, m_renderer.getGeometryBufferCount());
    EXPECT_EQ(1u, m_engine.CountCalls("DestoryGeomeBuffer " + std::to_string(first)));
    EXPECT_EQ(0u, m_tracker.Release()) << "a second release has nothing to destroy";

    // The lines of the first draw were never taken, so they are dropped here; otherwise the final
    // count would be 72.
    m_engine.blocks.clear();
    ASSERT_EQ(1, m_tracker.Draw());
    EXPECT_NE(first, BufferKey());
    EXPECT_EQ(1u, m_renderer.getGeometryBufferCount());
    EXPECT_EQ(36u, TakeLines().size());
}

TEST_F(SUISelectTrackerTest, WithoutAUiSystemOrItsRendererNothingIsDrawn)
{
    SetRects({{10, 50, 20, 40}});
    EXPECT_EQ(0, m_tracker.Draw()) << "no UI system";
    // A system re-created without a renderer has nothing to draw with either.
    CEGUI::System::create(nullptr, nullptr);
    EXPECT_EQ(0, m_tracker.Draw()) << "a UI system without a renderer";
    EXPECT_EQ(nullptr, m_tracker.GetGeometryBuffer());
    EXPECT_EQ(0u, m_renderer.getGeometryBufferCount());
    // Both failed draws must return before they touch the engine, so not even a buffer creation
    // may be recorded.
    EXPECT_TRUE(m_engine.calls.empty());
}
} // namespace
