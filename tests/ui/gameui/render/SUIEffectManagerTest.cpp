/*
 * Puts the effect manager between two recorders: graphic notes the effect calls that reach the
 * facade, and engine notes what reaches the renderer. The fixture brings up a CEGUI system so that
 * a window with a geometry buffer can exist, and lends graphic to the shared centre for the length
 * of one test. An effect is created first, then attached to the window's buffer, and after that
 * changed or removed through its id.
 */
#include "ui/gameui/render/SUIEffectManager.h"

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "tests/ui/gameui/render/TEffectGraphic.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The toolkit's effect service on the program's effect centre: window effects are stored
// stopped, drawn into the window's buffer (playing them first) and stopped by id. The centre is
// the program's one instance, so the tests work on the ids they are handed.
namespace
{
class SUIEffectManagerTest : public ::testing::Test
{
protected:
    SUIEffectManagerTest()
    {
        CEGUI::System::create(&renderer, nullptr, nullptr, nullptr, &script, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        SUIEffectCenter::Instance().SetGraphic(&graphic);
        window = std::make_unique<TSolidQuadWindow>(CEGUI::String("w"), 0xFF000000);
    }
    ~SUIEffectManagerTest() override
    {
        // The centre outlives the fixture, so it must let go of graphic before that member is
        // destroyed, or it would keep a dangling pointer.
        SUIEffectCenter::Instance().SetGraphic(nullptr);
        // Members are destroyed after this body has run, when the system is already gone, so the
        // window is dropped by hand first.
        window.reset();
        CEGUI::System::destroy();
    }

    std::string Key() const
    {
        // The recorded engine calls name a buffer by its key as text, so the key is turned into a
        // string to build the expected call.
        return std::to_string(
            static_cast<CEGUI::SCEGUIGeometryBuffer*>(window->getGeometryBuffer())->getKey());
    }

    // The renderer holds this object's address, so engine is declared before it and destroyed
    // after it.
    RecordingUiRenderer engine;
    CEGUI::SCEGUIRenderer renderer{&engine};
    THookedScript script;
    TEffectGraphic graphic;
    CEGUI::SUIEffectManager manager;
    std::unique_ptr<TSolidQuadWindow> window;
};

TEST_F(SUIEffectManagerTest, IsTheRegisteredInstance)
{
    EXPECT_EQ(&manager, CEGUI::SUIEffectManager::getSingletonPtr());
    EXPECT_EQ(-1, manager.getInvalidHandle());
}

TEST_F(SUIEffectManagerTest, AWindowEffectPlaysOnItsFirstDrawIntoTheWindowsBuffer)
{
    const int id = manager.createEffect("glow", true, 12.0f, 34.0f, false);
    ASSERT_GE(id, 0);
    EXPECT_FALSE(manager.isEffectGone(id));
    EXPECT_TRUE(graphic.plays.empty());
    // Throws away the calls made so far, so that calls[0] below is the first one caused by
    // attaching.
    engine.TakeCalls();

    manager.attachEffect(id, false, window.get(), 7.9f, 8.2f);
    ASSERT_EQ(1u, graphic.plays.size());
    EXPECT_STREQ("glow", graphic.plays[0].name);
    EXPECT_EQ(2, graphic.plays[0].type);
    EXPECT_EQ(1, graphic.plays[0].marked) << "the window's flag";
    EXPECT_EQ(12, graphic.plays[0].startX);
    EXPECT_EQ(34, graphic.plays[0].startY);
    std::vector<std::string> calls = engine.TakeCalls();
    ASSERT_FALSE(calls.empty());
    // 100 is the first handle graphic gives out by itself, and the position 7.9, 8.2 arrives as 7,
    // 8 with the fractions dropped.
    EXPECT_EQ("AddRenderEffect " + Key() + ",100,7,8", calls[0]);

    manager.attachEffect(id, false, window.get(), 7.0f, 8.0f);
    EXPECT_EQ(1u, graphic.plays.size()) << "a playing effect is drawn, not played again";

    graphic.Take();
    manager.showEffect(id, false);
    manager.setEffectScale(id, -2.0f);
    // Showing with false becomes a hide flag of 1, and the scale of -2 reaches the facade as 1.
    EXPECT_EQ((std::vector<std::string>{"SetHideUiEffect 100 1", "SetUiEffectExactScale 100 1"}),
              graphic.Take());

    EXPECT_TRUE(manager.removeEffect(id));
    EXPECT_EQ((std::vector<std::string>{"StopUiEffect 100"}), graphic.Take());
    EXPECT_TRUE(manager.isEffectGone(id));
    EXPECT_FALSE(manager.removeEffect(id));
}

TEST_F(SUIEffectManagerTest, AOnceEffectIsGoneWhenItEnds)
{
    const int id = manager.createEffect("spark", false, 0.0f, 0.0f, true);
    manager.attachEffect(id, false, window.get(), 0.0f, 0.0f);
    ASSERT_EQ(1u, graphic.plays.size());
    EXPECT_EQ(1, graphic.plays[0].marked) << "released on finish: one play";
    // No real effect runs here, so its end is reported by hand, with the effect's id as the second
    // argument.
    SUIEffectCenter::EffectEvent(8, static_cast<uint64_t>(id), nullptr, 0);
    EXPECT_TRUE(manager.isEffectGone(id));
    // An id the test was never handed and a negative one both count as gone.
    EXPECT_TRUE(manager.isEffectGone(1000000));
    EXPECT_TRUE(manager.isEffectGone(-1));
}
} // namespace
