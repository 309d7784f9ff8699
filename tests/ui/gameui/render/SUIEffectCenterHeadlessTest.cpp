#include "ui/gameui/render/SUIEffectCenter.h"

#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiEffectManager.h"
#include "tests/ui/gameui/render/THeadlessUiScreen.h"

#include <gtest/gtest.h>

// The effect centre on the real facade (headless device, unthreaded): an effect it creates is
// one of the facade's UI effects until the centre stops it. What the effect draws is not asked.
namespace
{
TEST(SUIEffectCenterHeadlessTest, AFlutterEffectLivesInTheFacadeUntilStopped)
{
    THeadlessUiScreen screen(320, 240, false);
    ASSERT_TRUE(screen.Start());
    SGraphic* graphic = screen.GetGraphic();
    SUIEffectCenter center;
    center.SetGraphic(graphic);

    const int32_t id = center.CreateEffect(SUIET_Flutter, "flutter", 0, 10, 20, 200, 100);
    ASSERT_NE(TVK_INVALID_EFFECT_ID, id);
    const int32_t handle = center.GetHandle(static_cast<uint32_t>(id));
    ASSERT_GE(handle, 0);
    EXPECT_NE(nullptr, graphic->GetUiEffectManager()->FindEffect(static_cast<uint32_t>(handle)));

    EXPECT_TRUE(center.StopEffect(static_cast<uint32_t>(id)));
    EXPECT_EQ(nullptr, graphic->GetUiEffectManager()->FindEffect(static_cast<uint32_t>(handle)));
    center.SetGraphic(nullptr);
}
} // namespace
