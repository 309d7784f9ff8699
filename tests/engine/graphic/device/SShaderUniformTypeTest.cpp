/*
 * Checks the fixed table from uniform ids to the names used to look them up, and the map that
 * keeps uniform entries by id.
 */
#include "engine/graphic/device/SShaderUniformType.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphic/device/SUniformLocaltion.h"

TEST(SShaderUniformTypeTest, NamesAreTheLookupNames)
{
    struct Case
    {
        int32_t id;
        const char* name;
    };
    // Ids 5 to 12, 13 to 20 and 21 to 28 are runs of eight, so the number in the name is the id
    // minus the start of its run: 12 - 5 gives Texture7. Ids without a name, such as 1, and those
    // just outside the table, -1 and 73, give an empty string.
    const Case cases[] = {
        {0, "LocalToScreen"},
        {1, ""},
        {2, ""},
        {3, "LocalToView"},
        {4, "BoneMatries[0]"},
        {5, "Texture0"},
        {12, "Texture7"},
        {13, "Texture0Alpha"},
        {20, "Texture7Alpha"},
        {21, "TexMat0"},
        {28, "TexMat7"},
        {29, "AutoCoordMat"},
        {34, "wAmbientColor"},
        {43, "TexCoordOffset[0]"},
        {44, "TexCoordWeight[0]"},
        {50, "DofCoCFilter[0]"},
        {53, "ViewToLocal"},
        {55, "wLightDirectionNormalMap"},
        {58, "wPointLightPR"},
        {66, "NoiseBitmap"},
        {67, "CorrosionUVScale"},
        {71, "ViewportMaskBitmap"},
        {72, "SpecularPower"},
        {73, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.name), SShaderUniformName(c.id)) << c.id;
    EXPECT_EQ(std::string("Texture3"), SShaderUniformName(SUT_Texture0 + 3));
    EXPECT_EQ(std::string("Texture3Alpha"), SShaderUniformName(SUT_Texture0Alpha + 3));
    EXPECT_EQ(std::string("TexMat3"), SShaderUniformName(SUT_TexMat0 + 3));
}

TEST(SShaderUniformTypeTest, LookingUpAMissingIdInsertsAnUnresolvedEntry)
{
    SShaderUniformMap uniforms;
    uniforms[SUT_FogColor].Name = "FogColor";
    uniforms[SUT_FogColor].Location = 7;

    // The subscript inserts a default entry when the id is missing, so this read makes the map
    // grow to two; location -1 tells such an entry from a resolved one.
    const SUniformLocaltion& missing = uniforms[SUT_EdgeColor];
    EXPECT_EQ(-1, missing.Location);
    EXPECT_EQ("", missing.Name);
    for (float value : missing.Value)
        EXPECT_EQ(0.0f, value);
    ASSERT_EQ(2u, uniforms.size());
    // Walked in ascending id order.
    EXPECT_EQ(SUT_FogColor, uniforms.begin()->first);
    EXPECT_EQ(SUT_EdgeColor, uniforms.rbegin()->first);
}
