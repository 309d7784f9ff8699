// The lighting state of a skeletal instance's draws on its own: a gathering starts empty with the
// default ambient colour, keeps the lights in the order given up to eight, the UI light stands
// alone, and a copy takes everything but the frame.
#include <gtest/gtest.h>

#include "engine/scene/skeletal/instance/render/SSkelDrawLights.h"

namespace
{
// Distinct addresses standing for lights: the state only stores and hands them back.
SLight* FakeLight(uintptr_t n)
{
    return reinterpret_cast<SLight*>(n * 16);
}

TEST(SSkelDrawLightsTest, BeginsEmptyWithTheDefaultAmbientAndTheFrame)
{
    SSkelDrawLights lights;
    EXPECT_EQ(0u, lights.GetCount());
    EXPECT_EQ(0xFF3F3F3Fu, lights.GetAmbientColor());
    EXPECT_EQ(0u, lights.GetFrame());
    lights.Add(FakeLight(1), 0.5f);
    lights.SetAmbientColor(0xFF102030u);
    lights.Begin(42);
    EXPECT_EQ(0u, lights.GetCount());
    EXPECT_EQ(0xFF3F3F3Fu, lights.GetAmbientColor());
    EXPECT_EQ(42u, lights.GetFrame());
}

// Lights are kept in the order given with their intensities; the ninth is refused.
TEST(SSkelDrawLightsTest, KeepsEightLightsInOrder)
{
    SSkelDrawLights lights;
    lights.Begin(1);
    for (uintptr_t i = 1; i <= 8; ++i)
    {
        EXPECT_EQ(0, lights.IsFull()) << i;
        EXPECT_EQ(1, lights.Add(FakeLight(i), 0.25f * static_cast<float>(i))) << i;
    }
    EXPECT_EQ(1, lights.IsFull());
    EXPECT_EQ(0, lights.Add(FakeLight(9), 9.0f));
    ASSERT_EQ(SSkelDrawLights::MAX_LIGHTS, lights.GetCount());
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(FakeLight(i + 1), lights.GetLight(i)) << i;
        EXPECT_EQ(0.25f * static_cast<float>(i + 1), lights.GetIntensity(i)) << i;
    }
}

TEST(SSkelDrawLightsTest, TheUiLightStandsAlone)
{
    SSkelDrawLights lights;
    lights.Add(FakeLight(1), 0.5f);
    lights.Add(FakeLight(2), 0.5f);
    lights.SetOnly(FakeLight(3), 1.0f);
    ASSERT_EQ(1u, lights.GetCount());
    EXPECT_EQ(FakeLight(3), lights.GetLight(0));
    EXPECT_EQ(1.0f, lights.GetIntensity(0));
}

// An attached instance takes its carrier's lights and ambient colour; its own frame stays.
TEST(SSkelDrawLightsTest, ACopyTakesAllButTheFrame)
{
    SSkelDrawLights carrier;
    carrier.Begin(7);
    carrier.Add(FakeLight(1), 2.0f);
    carrier.Add(nullptr, 1.0f);
    carrier.SetAmbientColor(0xFF445566u);
    SSkelDrawLights attached;
    attached.Begin(9);
    for (uintptr_t i = 1; i <= 5; ++i)
        attached.Add(FakeLight(10 + i), 3.0f);
    attached.CopyFrom(carrier);
    ASSERT_EQ(2u, attached.GetCount());
    EXPECT_EQ(FakeLight(1), attached.GetLight(0));
    EXPECT_EQ(2.0f, attached.GetIntensity(0));
    EXPECT_EQ(nullptr, attached.GetLight(1));
    EXPECT_EQ(1.0f, attached.GetIntensity(1));
    EXPECT_EQ(0xFF445566u, attached.GetAmbientColor());
    EXPECT_EQ(9u, attached.GetFrame());
}
} // namespace
