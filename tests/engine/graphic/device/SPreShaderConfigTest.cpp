/*
 * Pins the layout, the defaults and the two keys of the shader configuration. The configuration is
 * read as a flat run of 32-bit values, and both keys are CRC-32 sums over such a run: the program
 * key over all of it, the vertex key over six values near the start. Expected keys come from the
 * project's own CRC and, independently, from zlib, so a change of member order, size or default
 * shows up as a failure.
 */
#include "engine/graphic/device/SPreShaderConfig.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "engine/base/codec/SCrc32.h"

TEST(SPreShaderConfigTest, DefaultsAsStoredKeysExpect)
{
    const SPreShaderConfig config;
    // The run is 8 leading values, 16 stages of 17 and 4 trailing values: 8 + 272 + 4 = 284. This
    // view works as long as the members are 32-bit integers with no padding between them.
    const int32_t* values = reinterpret_cast<const int32_t*>(&config);
    EXPECT_EQ(0, values[0]);
    EXPECT_EQ(0, values[1]);
    EXPECT_EQ(3, values[2]);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(0, values[i]) << i;
    const int32_t stage[17] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0};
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
    // Back to the default, so that the stage value alone accounts for the next difference.
    config.SpecularMapTexture = -1;
    config.Stages[15].IsLightMapStage = 1;
    EXPECT_NE(base, config.GetProgramKey());
}

namespace
{
// zlib's CRC-32 of the values' little-endian bytes, built value by value.
uint32_t ZlibCrcOfValues(const int32_t* values, size_t count)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < count; ++i)
    {
        // Made unsigned so that the shifts do not depend on how negative values are handled; -1
        // becomes four bytes of 0xFF.
        const uint32_t value = static_cast<uint32_t>(values[i]);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

uint32_t ZlibProgramKey(const SPreShaderConfig& config)
{
    return ZlibCrcOfValues(reinterpret_cast<const int32_t*>(&config), 284);
}

uint32_t ZlibVertexKey(const SPreShaderConfig& config)
{
    // Values 2 to 7: VertexType to AutoCoordDivideW.
    return ZlibCrcOfValues(reinterpret_cast<const int32_t*>(&config) + 2, 6);
}
} // namespace

TEST(SPreShaderConfigTest, KeysMatchAnIndependentCrc)
{
    SPreShaderConfig config;
    EXPECT_EQ(ZlibProgramKey(config), config.GetProgramKey());
    EXPECT_EQ(ZlibVertexKey(config), config.GetVertexKey());

    config.PixelFlags = SPF_FOG;
    EXPECT_EQ(ZlibProgramKey(config), config.GetProgramKey());
    EXPECT_EQ(ZlibVertexKey(config), config.GetVertexKey());

    config.VertexType = 18;
    config.AutoCoordMode = 6;
    config.VertexFlags = SVF_NORMAL | SVF_POINT_LIGHT | SVF_RIM_LIGHTING;
    config.AutoCoordTarget = 64;
    config.AutoCoordProjected = 1;
    config.AutoCoordDivideW = -1;
    EXPECT_EQ(ZlibProgramKey(config), config.GetProgramKey());
    EXPECT_EQ(ZlibVertexKey(config), config.GetVertexKey());
}

TEST(SPreShaderConfigTest, VertexKeyFollowsTheVertexPartAlone)
{
    const SPreShaderConfig base;
    SPreShaderConfig config;

    // Outside the vertex part: the program key changes, the vertex key stays.
    config.PixelFlags = SPF_FOG;
    EXPECT_EQ(base.GetVertexKey(), config.GetVertexKey());
    EXPECT_NE(base.GetProgramKey(), config.GetProgramKey());
    config = base;
    config.PixelClass = SPC_STAGE_COMBINER;
    config.Stages[0].HasTexture = 1;
    config.SpecularMapTexture = 2;
    EXPECT_EQ(base.GetVertexKey(), config.GetVertexKey());

    // Each value of the vertex part changes it, the last one included.
    config = base;
    // The last and the first of the six values are changed one at a time, which would expose a
    // range that starts late or ends early.
    config.AutoCoordDivideW = 1;
    EXPECT_NE(base.GetVertexKey(), config.GetVertexKey());
    config = base;
    config.VertexType = 4;
    EXPECT_NE(base.GetVertexKey(), config.GetVertexKey());
}
