/*
 * Pins the default SPreShaderConfig, read as a flat run of 32-bit integers, and checks that its
 * program key is the CRC of all its bytes.
 */
#include "engine/graphic/SPreShaderConfig.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/codec/SCrc32.h"

TEST(SPreShaderConfigTest, DefaultsAsStoredKeysExpect)
{
    const SPreShaderConfig config;
    const int32_t* values = reinterpret_cast<const int32_t*>(&config);
    EXPECT_EQ(0, values[0]);
    EXPECT_EQ(0, values[1]);
    EXPECT_EQ(3, values[2]);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(0, values[i]) << i;
    const int32_t stage[17] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0};
    // Sixteen stages of 17 values follow the 8 leading ones, so the last stage ends at 8 + 15 * 17
    // + 16 = 279.
    for (int s = 0; s < 16; ++s)
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(stage[i], values[8 + s * 17 + i]) << "stage " << s << " value " << i;
    EXPECT_EQ(0, values[280]);
    EXPECT_EQ(1, values[281]);
    EXPECT_EQ(-1, values[282]);
    EXPECT_EQ(-1, values[283]);
}

TEST(SPreShaderConfigTest, ProgramKeyIsTheCrcOfEveryByte)
{
    SPreShaderConfig config;
    uint8_t bytes[sizeof(SPreShaderConfig)];
    std::memcpy(bytes, &config, sizeof(bytes));
    EXPECT_EQ(SToCrc32(bytes, sizeof(bytes)), config.GetProgramKey());

    const uint32_t base = config.GetProgramKey();
    config.SpecularMapTexture = 0; // the last value takes part too
    EXPECT_NE(base, config.GetProgramKey());
    // Back to the default first, so that the next difference can only come from the last stage.
    config.SpecularMapTexture = -1;
    config.Stages[15].IsLightMapStage = 1;
    EXPECT_NE(base, config.GetProgramKey());
}
