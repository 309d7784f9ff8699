/*
 * Checks the capability row built for a graphics level, first by the default constructor and then
 * from explicit level numbers. The expected values are written out by hand, so a change to the
 * table must be repeated here.
 */
#include "engine/graphic/device/SEngineCapability.h"

#include <gtest/gtest.h>

TEST(SEngineCapabilityTest, DefaultRowIsLevelOne)
{
    const SEngineCapability row;
    EXPECT_EQ(1, row.UseDynamicLighting);
    EXPECT_EQ(1, row.Value1);
    EXPECT_EQ(1, row.Value4);
    EXPECT_FLOAT_EQ(1.0f, row.AnimLODPower);
    EXPECT_EQ(0, row.StartMipIdx);
    EXPECT_EQ(40, row.Value9);
    EXPECT_EQ(1000, row.Value19);
    EXPECT_EQ(20000, row.Value20);
    EXPECT_EQ(2048, row.ShadowMapSize);
    EXPECT_EQ(22, row.FPSLimitTime);
    EXPECT_EQ(22, row.UIFPSLimitTime);
    EXPECT_EQ(1, row.Value27);
    EXPECT_EQ(0, row.SpecularClamp);
    EXPECT_EQ(20, row.ProjectNum);
    EXPECT_EQ(0, row.PointLightEnable);
}

TEST(SEngineCapabilityTest, LevelRowsDifferWhereTheTableSays)
{
    struct Case
    {
        uint32_t level;
        int32_t useDynamicLighting, startAnimLod, startMip, vegetation, particles, cull;
        float lodPower;
        int32_t effects, emitters, shadow, rim, fps, value27;
    };
    // Values follow the field order of Case: the level 3 row reads lighting 1, first animation LOD
    // 1, first mip 1, vegetation 0, particles 20. Level 1 is covered through level 7, whose 1000,
    // 20000 and 22 match the default row above.
    const Case cases[] = {
        {0, 1, 0, 0, 1, 100, 200, 1.0f, 10000, 200000, 2048, 1, 10, 1},
        {2, 1, 0, 0, 1, 50, 150, 3.0f, 600, 6000, 1024, 0, 40, 1},
        {3, 1, 1, 1, 0, 20, 120, 3.0f, 400, 3000, 512, 0, 40, 0},
        {4, 0, 1, 2, 0, 10, 50, 5.0f, 200, 1000, 512, 0, 40, 0},
        {7, 1, 0, 0, 1, 100, 200, 1.0f, 1000, 20000, 2048, 1, 22, 1}, // unknown: level 1
    };
    for (const Case& c : cases)
    {
        // Names the level in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.level);
        const SEngineCapability row(c.level);
        EXPECT_EQ(c.useDynamicLighting, row.UseDynamicLighting);
        EXPECT_EQ(c.startAnimLod, row.StartAnimLODIndex);
        EXPECT_EQ(c.startMip, row.StartMipIdx);
        EXPECT_EQ(c.vegetation, row.RenderVegetation);
        EXPECT_EQ(c.particles, row.ParticleDensity);
        EXPECT_EQ(c.cull, row.EffectCullDistance);
        EXPECT_FLOAT_EQ(c.lodPower, row.AnimLODPower);
        EXPECT_EQ(c.effects, row.Value19);
        EXPECT_EQ(c.emitters, row.Value20);
        EXPECT_EQ(c.shadow, row.ShadowMapSize);
        EXPECT_EQ(c.rim, row.RimLightEnable);
        EXPECT_EQ(c.fps, row.FPSLimitTime);
        EXPECT_EQ(c.value27, row.Value27);
        // These two are the same for all five levels, so they are constants and not columns.
        EXPECT_EQ(20, row.ProjectNum);
        EXPECT_EQ(0, row.PointLightEnable);
    }
}
