/*
 * Follows a buffer from a target's draw call to the engine. While the target draws, the renderer
 * counts it as active, and a buffer then sends its key to the target's texture and not to the
 * screen; once the draw is over the same buffer goes to the screen queue again. The fixture
 * prepares a target that already has a texture and an empty log, so each test compares just the
 * calls of its own drawing.
 */
#include "ui/gameui/render/SCEGUITextureTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIAnimationTexture.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/third/cegui/render/RenderQueue.h"

// Drawing into a texture target: the buffers queue themselves into the target texture's queue
// and the engine renders it at once; the screen queue gets nothing. The interactive hit test
// behind a texture's transparency.
namespace
{
// The render-target queue and the hit test noted too; the hit test answers `hitAnswer`.
class TTargetRecordingUiRenderer : public RecordingUiRenderer
{
public:
    // These overrides write into the same list as the base class, so their order relative to
    // DoRender and the transform updates can be compared too.
    void BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y) override
    {
        calls.push_back("Begin " + std::to_string(id) + "," + std::to_string(x) + "," +
                        std::to_string(y));
    }
    void AddRenderTargetQueue(int32_t id, uint32_t key) override
    {
        calls.push_back("Add " + std::to_string(id) + "," + std::to_string(key));
    }
    void EndAddRenderTargetQueue(int32_t id) override
    {
        calls.push_back("End " + std::to_string(id));
    }
    // The coordinates are logged as the engine receives them, after the texture has turned its
    // floats into integers.
    int32_t HitTestInteractiveTexture(int32_t id, int32_t x, int32_t y) override
    {
        calls.push_back("HitTest " + std::to_string(id) + "," + std::to_string(x) + "," +
                        std::to_string(y));
        return hitAnswer;
    }

    // Zero makes the texture opaque at the point; 1 makes it transparent.
    int32_t hitAnswer = 1;
};

class SCEGUITextureTargetTest : public ::testing::Test
{
protected:
    SCEGUITextureTargetTest()
    {
        // Declaring a size is what creates the texture, so the id can be read only after it. The
        // log is emptied last to hide these calls from the tests.
        target.declareRenderSize(CEGUI::Size(64, 64));
        id = target.getTexture().getTextureId();
        engine.TakeCalls();
    }
    // Runs before the members are destroyed, so the renderer and the engine are still there to
    // release the target.
    ~SCEGUITextureTargetTest() override { renderer.destroyTextureTarget(&target); }

    // The renderer owns the buffer and frees it when the fixture ends.
    CEGUI::SCEGUIGeometryBuffer& Buffer()
    {
        return static_cast<CEGUI::SCEGUIGeometryBuffer&>(renderer.createGeometryBuffer());
    }
    // Must spell the entry just as AddRenderTargetQueue above does.
    std::string Queued(const CEGUI::SCEGUIGeometryBuffer& buffer) const
    {
        const std::string sid = std::to_string(id);
        return "Add " + sid + "," + std::to_string(buffer.getKey());
    }

    // The order matters: the renderer takes the engine's address and the target is made by the
    // renderer, so each needs the member before it.
    TTargetRecordingUiRenderer engine;
    CEGUI::SCEGUIRenderer renderer{&engine};
    CEGUI::SCEGUITextureTarget& target =
        static_cast<CEGUI::SCEGUITextureTarget&>(*renderer.createTextureTarget());
    int32_t id = -1;
};

TEST_F(SCEGUITextureTargetTest, ABufferIsQueuedIntoTheTargetTextureThenRenderedAtOnce)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = Buffer();
    const std::string sid = std::to_string(id);
    target.draw(buffer);
    // The buffer was not flushed beforehand, so its transform update is sent first, ahead of the
    // Begin entry.
    EXPECT_EQ((std::vector<std::string>{
                  "UpdateBatchRenderVerticesTransform " + std::to_string(buffer.getKey()),
                  "Begin " + sid + ",0,0", Queued(buffer), "End " + sid, "DoRender"}),
              engine.TakeCalls());
    EXPECT_TRUE(engine.queue.empty()) << "nothing reaches the screen queue";
    EXPECT_FALSE(renderer.isRenderingToTarget());
    EXPECT_EQ(nullptr, renderer.getActiveTargetTexture());

    // The screen queue after the target: the buffer drawn normally goes there again.
    buffer.draw();
    // No second transform update appears, because drawing into the target already flushed it.
    EXPECT_EQ((std::vector<std::string>{"AddRenderQueue " + std::to_string(buffer.getKey())}),
              engine.TakeCalls());
}

TEST_F(SCEGUITextureTargetTest, AQueueIsQueuedInOrderAndRenderedOnce)
{
    CEGUI::SCEGUIGeometryBuffer& first = Buffer();
    CEGUI::SCEGUIGeometryBuffer& second = Buffer();
    first.flushTransform();
    second.flushTransform();
    engine.TakeCalls();
    CEGUI::RenderQueue queue;
    queue.addGeometryBuffer(second);
    queue.addGeometryBuffer(first);
    target.draw(queue);
    const std::string sid = std::to_string(id);
    // Each buffer gets its own Begin and End pair, while DoRender comes once after the whole
    // queue.
    EXPECT_EQ((std::vector<std::string>{"Begin " + sid + ",0,0", Queued(second), "End " + sid,
                                        "Begin " + sid + ",0,0", Queued(first), "End " + sid,
                                        "DoRender"}),
              engine.TakeCalls());
}

TEST_F(SCEGUITextureTargetTest, ATargetWithoutTextureDrawsNothing)
{
    // No size is declared, so this target has no texture.
    CEGUI::SCEGUITextureTarget& bare =
        static_cast<CEGUI::SCEGUITextureTarget&>(*renderer.createTextureTarget());
    CEGUI::SCEGUIGeometryBuffer& buffer = Buffer();
    buffer.flushTransform();
    engine.TakeCalls();
    bare.draw(buffer);
    // Not even DoRender is sent. The transform was flushed above, so a pending update cannot blur
    // the result.
    EXPECT_TRUE(engine.TakeCalls().empty());
    renderer.destroyTextureTarget(&bare);
}

TEST_F(SCEGUITextureTargetTest, ATargetTextureWithoutEngineTextureIsRestoredFirst)
{
    // The engine refused the render texture: drawing makes it again under a fresh id.
    engine.renderTextureResult = 0;
    CEGUI::SCEGUITextureTarget& refused =
        static_cast<CEGUI::SCEGUITextureTarget&>(*renderer.createTextureTarget());
    // The refused texture still uses up an id, though its engine handle stays 0.
    refused.declareRenderSize(CEGUI::Size(16, 16));
    const int32_t first = refused.getTexture().getTextureId();
    // The engine accepts again from here, so the restore during the draw can succeed.
    engine.renderTextureResult = 1;
    CEGUI::SCEGUIGeometryBuffer& buffer = Buffer();
    buffer.flushTransform();
    engine.TakeCalls();
    refused.draw(buffer);
    const int32_t remade = refused.getTexture().getTextureId();
    EXPECT_NE(first, remade);
    EXPECT_EQ(1u, engine.CountCalls("ReservedSlot12 " + std::to_string(remade) + ",16,16,1"));
    // The buffer must be queued under the new id; the old one no longer names a texture.
    EXPECT_EQ(1u, engine.CountCalls("Add " + std::to_string(remade) + "," +
                                    std::to_string(buffer.getKey())));
    renderer.destroyTextureTarget(&refused);
}

TEST_F(SCEGUITextureTargetTest, TransparencyIsTheEnginesHitTestAnswer)
{
    CEGUI::SCEGUITexture& texture = static_cast<CEGUI::SCEGUITexture&>(target.getTexture());
    engine.hitAnswer = 0;
    // Fractions are cut off, not rounded: 3.7 becomes 3 and 9.2 becomes 9.
    EXPECT_FALSE(texture.isTransparent(3.7f, 9.2f));
    EXPECT_EQ((std::vector<std::string>{"HitTest " + std::to_string(id) + ",3,9"}),
              engine.TakeCalls());
    engine.hitAnswer = 1;
    // Values beyond the int32 range are clamped to its ends. A plain cast of such a float would be
    // undefined behaviour.
    EXPECT_TRUE(texture.isTransparent(1e30f, -1e30f));
    EXPECT_EQ(
        (std::vector<std::string>{"HitTest " + std::to_string(id) + ",2147483647,-2147483648"}),
        engine.TakeCalls());

    CEGUI::SCEGUIRenderer alone(nullptr);
    CEGUI::SCEGUITexture without(&alone);
    // With no engine to ask, the texture counts as transparent.
    EXPECT_TRUE(without.isTransparent(0, 0));

    CEGUI::Texture& animation = renderer.createAnimationTexture("npc_head");
    // An animation texture answers opaque by itself, so the log, emptied above, gains no hit test.
    EXPECT_FALSE(animation.isTransparent(0, 0));
    EXPECT_EQ(0u, engine.CountCalls("HitTest"));
}
} // namespace
