/*
 * Runs the toolkit's renderer against an engine that writes each call down as text, then compares
 * those texts, so the order of engine calls is checked as well as their content. A typical test
 * creates objects through the renderer, empties the log with TakeCalls, performs one step and
 * reads what that step logged. Buffers, textures and targets come back as references or pointers
 * but stay owned by the renderer that made them. Several tests therefore build a second renderer
 * on the same engine, to show that a renderer leaves another's objects alone.
 */
#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIAnimationTexture.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/render/SCEGUITextureTarget.h"
#include "ui/third/cegui/render/RenderQueue.h"
#include "ui/third/cegui/render/RenderingRoot.h"

// The engine renderer of the toolkit on a recording engine UI renderer: the frame, what it
// creates and destroys, texture targets and their render size.
namespace
{
// The cast is unchecked, so pass only buffers made by an SCEGUIRenderer. Read the key before the
// buffer is destroyed, because the reference dangles afterwards.
std::string Key(const CEGUI::GeometryBuffer& buffer)
{
    return std::to_string(static_cast<const CEGUI::SCEGUIGeometryBuffer&>(buffer).getKey());
}

class SCEGUIRendererTest : public ::testing::Test
{
protected:
    // Declared before the renderer because members are destroyed in reverse order, and the
    // renderer's destructor still calls the engine.
    RecordingUiRenderer m_engine;
    // Held by pointer so that a test can end the renderer early with reset() and then read the
    // calls its destructor made.
    std::unique_ptr<CEGUI::SCEGUIRenderer> m_renderer =
        std::make_unique<CEGUI::SCEGUIRenderer>(&m_engine);
};

TEST_F(SCEGUIRendererTest, AFrameClearsTheQueueQueuesDrawnBuffersInOrderAndRenders)
{
    CEGUI::GeometryBuffer& first = m_renderer->createGeometryBuffer();
    CEGUI::GeometryBuffer& second = m_renderer->createGeometryBuffer();
    // Flushing here sends the pending transforms now, so the frame below logs nothing but its
    // queue calls.
    first.flushTransform();
    second.flushTransform();
    CEGUI::RenderQueue queue;
    // Added in the opposite order to creation, so the expected order can come only from the queue.
    queue.addGeometryBuffer(second);
    queue.addGeometryBuffer(first);
    // TakeCalls returns the log and empties it; the result is dropped here to start the frame with
    // a clean list.
    m_engine.TakeCalls();

    m_renderer->beginRendering();
    m_renderer->getDefaultRenderingRoot().getRenderTarget().draw(queue);
    m_renderer->endRendering();
    EXPECT_EQ((std::vector<std::string>{"ClearRenderQueue", "AddRenderQueue " + Key(second),
                                        "AddRenderQueue " + Key(first), "DoRender"}),
              m_engine.TakeCalls());

    // The root's target flushes transforms without queueing.
    second.setRotation(CEGUI::Vector3(0, 0, 1));
    // Only the second buffer was rotated since its last flush. The first still has a current
    // transform, so it gives no call.
    m_renderer->getDefaultRenderingRoot().getRenderTarget().flushQueue(queue);
    EXPECT_EQ((std::vector<std::string>{"UpdateBatchRenderVerticesTransform " + Key(second)}),
              m_engine.TakeCalls());
}

TEST_F(SCEGUIRendererTest, FixedAnswersWhateverTheDevice)
{
    EXPECT_EQ(512u, m_renderer->getMaxTextureSize());
    EXPECT_EQ(CEGUI::Vector2(96, 96), m_renderer->getDisplayDPI());
    EXPECT_EQ(CEGUI::Size(0, 0), m_renderer->getDisplaySize());
    m_renderer->setDisplaySize(CEGUI::Size(1024, 768));
    EXPECT_EQ(CEGUI::Size(1024, 768), m_renderer->getDisplaySize());
    EXPECT_EQ(CEGUI::Vector2(96, 96), m_renderer->getDisplayDPI());
    EXPECT_TRUE(m_renderer->getIdentifierString().empty());
    // Changed after the renderer was built and still seen below, so the font texture size is asked
    // of the engine and not fixed at construction.
    m_engine.fontTextureSize = 2048;
    EXPECT_EQ(2048u, m_renderer->getFontTextureSize());
    m_renderer->reservedSlot26();
    // The log reaches back to construction, so an exact match on one entry also shows that the
    // queries and setDisplaySize above logged nothing.
    EXPECT_EQ((std::vector<std::string>{"ReservedSlot40"}), m_engine.TakeCalls());
    EXPECT_TRUE(m_engine.calls.empty()) << "setting the display size tells the engine nothing";
}

// Destruction clears the static instance pointer, so a late caller gets null and not a dangling
// address.
TEST_F(SCEGUIRendererTest, TheLivingRendererIsReachableUntilItGoes)
{
    EXPECT_EQ(m_renderer.get(), CEGUI::SCEGUIRenderer::getInstance());
    m_renderer.reset();
    EXPECT_EQ(nullptr, CEGUI::SCEGUIRenderer::getInstance());
}

TEST_F(SCEGUIRendererTest, DestroyingABufferForgetsItsKeyOnlyWhenListed)
{
    CEGUI::GeometryBuffer& buffer = m_renderer->createGeometryBuffer();
    const std::string key = Key(buffer);
    // Both renderers share one engine, so a key forgotten through the wrong one would show up in
    // the same log.
    CEGUI::SCEGUIRenderer other(&m_engine);
    CEGUI::GeometryBuffer& foreign = other.createGeometryBuffer();
    // The foreign buffer is not in this renderer's set, so the call does nothing. It stays with
    // its maker, which frees it at the end of the test.
    m_renderer->destroyGeometryBuffer(foreign);
    EXPECT_EQ(0u, m_engine.CountCalls("DestoryGeomeBuffer"));
    EXPECT_EQ(1u, m_renderer->getGeometryBufferCount());
    m_renderer->destroyGeometryBuffer(buffer);
    EXPECT_EQ((std::vector<std::string>{"DestoryGeomeBuffer " + key}),
              m_engine.CallsStartingWith("DestoryGeomeBuffer"));
    EXPECT_EQ(0u, m_renderer->getGeometryBufferCount());
}

// Thousands of buffers, as a large layout makes, handed back in another order than made: each is
// found and its key forgotten once, whatever was taken from the set around it before.
TEST_F(SCEGUIRendererTest, ManyBuffersHandedBackInAnyOrderForgetEachKeyOnce)
{
    // Of 3000 indexes, 1000 divide by 3, 429 by 7 and 143 by both, so 1000 + 429 - 143 = 1286
    // buffers are handed back in the loop and 1714 are kept.
    constexpr size_t MADE = 3000;
    std::vector<CEGUI::GeometryBuffer*> buffers;
    for (size_t i = 0; i < MADE; ++i)
        buffers.push_back(&m_renderer->createGeometryBuffer());
    std::vector<std::string> expected;
    std::vector<CEGUI::GeometryBuffer*> kept;
    m_engine.TakeCalls();
    for (size_t i = 0; i < MADE; ++i)
    {
        // Every third and every seventh first, the rest at the renderer's end.
        if (i % 3 == 0 || i % 7 == 0)
        {
            // The expected text is built first, because the buffer and its key are gone after the
            // next call.
            expected.push_back("DestoryGeomeBuffer " + Key(*buffers[i]));
            m_renderer->destroyGeometryBuffer(*buffers[i]);
        }
        else
            kept.push_back(buffers[i]);
    }
    // Compared unsorted: each key is forgotten during its own destroy call, not gathered up for
    // later.
    EXPECT_EQ(expected, m_engine.TakeCalls());
    ASSERT_EQ(kept.size(), m_renderer->getGeometryBufferCount());
    std::vector<std::string> keptKeys;
    for (CEGUI::GeometryBuffer* buffer : kept)
        keptKeys.push_back("DestoryGeomeBuffer " + Key(*buffer));
    // One found by its address after the others went; a buffer of another renderer is not.
    CEGUI::SCEGUIRenderer other(&m_engine);
    // The foreign buffer is still alive in its own renderer after this, so its key must be absent
    // from the calls that the reset below produces.
    m_renderer->destroyGeometryBuffer(other.createGeometryBuffer());
    EXPECT_TRUE(m_engine.TakeCalls().empty());
    m_renderer.reset();
    std::vector<std::string> destroyed = m_engine.CallsStartingWith("DestoryGeomeBuffer");
    // Both lists are sorted because the order in which the destructor walks its buffers is not
    // promised. Duplicates survive sorting, so a key forgotten twice would still fail.
    std::sort(destroyed.begin(), destroyed.end());
    std::sort(keptKeys.begin(), keptKeys.end());
    EXPECT_EQ(keptKeys, destroyed);
}

TEST_F(SCEGUIRendererTest, DestructionTakesBuffersThenTargetsThenTexturesAndReleasesThem)
{
    CEGUI::GeometryBuffer& buffer = m_renderer->createGeometryBuffer();
    const std::string key = Key(buffer);
    CEGUI::TextureTarget* target = m_renderer->createTextureTarget();
    target->declareRenderSize(CEGUI::Size(10, 10));
    // Ids and the key are copied out while the objects live; the expected list is put together
    // after they are gone.
    const int targetTexture = target->getTexture().getTextureId();
    CEGUI::Texture& file = m_renderer->createTexture("ui/a.STexture", "imagesets", true);
    const int fileId = file.getTextureId();
    CEGUI::Texture& animation = m_renderer->createAnimationTexture("fire");
    const int animationId = animation.getTextureId();
    m_engine.TakeCalls();
    m_renderer.reset();
    // An ordinary texture gives two entries. The renderer releases it under its id, which resets
    // the id to -1, and the texture's own destructor then releases again with -1. The animation
    // texture gives one entry.
    EXPECT_EQ((std::vector<std::string>{
                  "DestoryGeomeBuffer " + key, "DestroyTexture " + std::to_string(targetTexture),
                  "DestroyTexture -1", "DestroyTexture " + std::to_string(fileId),
                  "DestroyTexture -1", "DestroyTexture " + std::to_string(animationId)}),
              m_engine.TakeCalls());
    EXPECT_TRUE(m_engine.textures.empty()) << "every engine texture released";
}

TEST_F(SCEGUIRendererTest, CreatedTexturesAreListedLoadedAndOwned)
{
    // The id counter is static and shared by all textures, so it is set here to make the literal
    // ids below hold whatever ran before.
    CEGUI::SCEGUITexture::SetNextTextureId(40);
    CEGUI::Texture& empty = m_renderer->createTexture();
    // A texture without a source takes no id, which is why the file texture after it gets 40.
    EXPECT_EQ(-1, empty.getTextureId());
    CEGUI::Texture& file = m_renderer->createTexture("ui/b.STexture", "imagesets", true);
    EXPECT_EQ(40, file.getTextureId());
    CEGUI::Texture& url = m_renderer->createTextureFromUrl("https://example.invalid/a.png");
    EXPECT_EQ(41, url.getTextureId());
    CEGUI::Texture& screen = m_renderer->createTexture(CEGUI::Size(64, 32));
    EXPECT_EQ(42, screen.getTextureId());
    CEGUI::Texture& font = m_renderer->createFontTexture();
    EXPECT_EQ(43, font.getTextureId());
    EXPECT_EQ(1, static_cast<CEGUI::SCEGUITexture&>(font).getEngineHandle());
    CEGUI::Texture& animation = m_renderer->createAnimationTexture("ui_anim");
    EXPECT_EQ(44, animation.getTextureId());
    EXPECT_EQ(1, static_cast<CEGUI::SCEGUIAnimationTexture&>(animation).getEngineHandle());
    // The last number of the ReservedSlot12 entry is 0 for this screen render texture; textures
    // made for a texture target log 1 there.
    EXPECT_EQ((std::vector<std::string>{"CreateTexture 40,ui/b.STexture,1",
                                        "CreateTextureFromURL 41,https://example.invalid/a.png",
                                        "ReservedSlot12 42,64,32,0", "CreateFontTexture 43",
                                        "CreateTexture 44,ui_anim,0"}),
              m_engine.TakeCalls());
    // Six, since the empty texture is listed although the engine never heard of it.
    EXPECT_EQ(6u, m_renderer->getTextureCount());

    // Four texels for the 2 by 2 block drawn at 8,16.
    const uint16_t texels[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    m_renderer->drawToFontTexture(font, texels, 8, 16, 2, 2);
    EXPECT_EQ((std::vector<std::string>{"DrawTexToFont 43,8,16,2,2"}), m_engine.TakeCalls());
}

TEST_F(SCEGUIRendererTest, DestroyTextureReleasesTheEngineTextureOnceAndIgnoresStrangers)
{
    // Built on the stack and not through createTexture, so the renderer does not list it. Deleting
    // it from there would destroy it twice.
    CEGUI::SCEGUITexture stranger(m_renderer.get());
    stranger.loadFromFile("ui/s.STexture", "", false);
    CEGUI::Texture& file = m_renderer->createTexture("ui/c.STexture", "", false);
    const int id = file.getTextureId();
    m_engine.TakeCalls();
    m_renderer->destroyTexture(stranger);
    EXPECT_TRUE(m_engine.calls.empty());
    EXPECT_EQ(1u, m_renderer->getTextureCount());
    m_renderer->destroyTexture(file);
    // The explicit release under the id comes first, then the destructor's release with the id
    // already reset.
    EXPECT_EQ(
        (std::vector<std::string>{"DestroyTexture " + std::to_string(id), "DestroyTexture -1"}),
        m_engine.TakeCalls());
    EXPECT_FALSE(m_engine.HoldsTexture(id));
    EXPECT_EQ(0u, m_renderer->getTextureCount());
}

TEST_F(SCEGUIRendererTest, TargetsAreListedAndDestroyedWithTheirTexture)
{
    CEGUI::TextureTarget* target = m_renderer->createTextureTarget();
    // The area starts at 512 by 512 although no texture exists yet; the first declared size makes
    // the texture and replaces the area.
    EXPECT_EQ(CEGUI::Rect(0, 0, 512, 512), target->getArea());
    EXPECT_EQ(nullptr, static_cast<CEGUI::SCEGUITextureTarget*>(target)->getTexturePtr());
    EXPECT_TRUE(target->isImageryCache());
    EXPECT_FALSE(target->isRenderingInverted());
    EXPECT_FALSE(m_renderer->getDefaultRenderingRoot().getRenderTarget().isImageryCache());
    target->declareRenderSize(CEGUI::Size(20, 20));
    // The target's texture sits in the same list as textures created directly, so it counts here
    // and must leave with the target.
    EXPECT_EQ(1u, m_renderer->getTextureCount());

    CEGUI::SCEGUIRenderer other(&m_engine);
    CEGUI::TextureTarget* foreign = other.createTextureTarget();
    m_renderer->destroyTextureTarget(foreign);
    EXPECT_EQ(1u, other.getTextureTargetCount());
    m_renderer->destroyTextureTarget(target);
    EXPECT_EQ(0u, m_renderer->getTextureTargetCount());
    EXPECT_EQ(0u, m_renderer->getTextureCount());
}

TEST_F(SCEGUIRendererTest, DeclaredRenderSizesGrowTheTextureToPowersOfTwoUpTo1024)
{
    CEGUI::SCEGUITextureTarget& target =
        static_cast<CEGUI::SCEGUITextureTarget&>(*m_renderer->createTextureTarget());
    // One declaration and its outcome: edge is the side of the square texture afterwards, remade
    // tells whether the texture object was replaced.
    struct Step
    {
        CEGUI::Size declared;
        float edge;
        bool remade;
    };
    // The steps build on each other. The larger side counts: 100.2 rounds up to 128, 120 still
    // fits, 600 rounds up to 1024, 2000 is capped at 1024, and -50 by 3 changes nothing because a
    // target never shrinks here.
    const Step steps[] = {
        {{100.2f, 30}, 128, true},   {{120, 120}, 128, false}, {{600, 10}, 1024, true},
        {{2000, 2000}, 1024, false}, {{-50, 3}, 1024, false},
    };
    const CEGUI::SCEGUITexture* previous = nullptr;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.declared.d_width);
        m_engine.TakeCalls();
        target.declareRenderSize(step.declared);
        EXPECT_EQ(CEGUI::Rect(0, 0, step.edge, step.edge), target.getArea());
        ASSERT_NE(nullptr, target.getTexturePtr());
        EXPECT_EQ(CEGUI::Size(step.edge, step.edge), target.getTexture().getSize());
        // The previous pointer may belong to a texture already destroyed, so it is compared but
        // must not be dereferenced.
        EXPECT_EQ(step.remade, target.getTexturePtr() != previous);
        if (step.remade)
        {
            const std::string id = std::to_string(target.getTexture().getTextureId());
            const std::string edge = std::to_string(static_cast<int>(step.edge));
            EXPECT_EQ("ReservedSlot12 " + id + "," + edge + "," + edge + ",1",
                      m_engine.CallsStartingWith("ReservedSlot12").back());
            EXPECT_FALSE(target.getTexturePtr()->isScreenRenderTexture());
        }
        else
            EXPECT_TRUE(m_engine.calls.empty());
        previous = target.getTexturePtr();
    }
    EXPECT_EQ(1u, m_renderer->getTextureCount()) << "the outgrown textures are destroyed";
}

// With no texture yet, even a zero size makes one. Once a texture exists, a smaller declaration
// leaves it as it is.
TEST_F(SCEGUIRendererTest, ANothingSizedFirstDeclarationMakesAnEmptyTexture)
{
    CEGUI::TextureTarget* target = m_renderer->createTextureTarget();
    target->declareRenderSize(CEGUI::Size(0, 0));
    EXPECT_EQ(CEGUI::Rect(0, 0, 0, 0), target->getArea());
    EXPECT_EQ(CEGUI::Size(0, 0), target->getTexture().getSize());
    EXPECT_EQ(1u, m_engine.CountCalls("ReservedSlot12"));
    EXPECT_NE(std::string::npos, m_engine.CallsStartingWith("ReservedSlot12")[0].find(",0,0,1"));
}

TEST_F(SCEGUIRendererTest, TargetsUnprojectThroughTheEngineOnlyWithOne)
{
    CEGUI::GeometryBuffer& buffer = m_renderer->createGeometryBuffer();
    // The buffer stands at 10,20, so the point 15,25 lies at 5,5 in its own coordinates.
    buffer.setTransformPosition(CEGUI::Vector3(10, 20, 0));
    CEGUI::Vector2 out(-1, -1);
    m_renderer->getDefaultRenderingRoot().getRenderTarget().unprojectPoint(
        buffer, CEGUI::Vector2(15, 25), out);
    EXPECT_EQ(CEGUI::Vector2(5, 5), out);

    CEGUI::SCEGUIRenderer alone(nullptr);
    CEGUI::GeometryBuffer& other = alone.createGeometryBuffer();
    CEGUI::Vector2 untouched(-1, -1);
    // Without an engine the output is left unwritten, so a caller must give it a usable value
    // beforehand.
    alone.createTextureTarget()->unprojectPoint(other, CEGUI::Vector2(15, 25), untouched);
    EXPECT_EQ(CEGUI::Vector2(-1, -1), untouched);
}
} // namespace
