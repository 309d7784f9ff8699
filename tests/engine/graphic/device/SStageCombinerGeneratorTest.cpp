#include "engine/graphic/device/SStageCombinerGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/graphic/device/TPixelDraw.h"

namespace
{
// A combiner key over `stages`, prepared as the device prepares keys.
SPreShaderConfig CombinerKey(int32_t type, const std::vector<SPixelStageProperty>& stages,
                             int32_t pixelFlags = 0, int32_t vertexFlags = 0)
{
    SPreShaderConfig key;
    key.PixelClass = SPC_STAGE_COMBINER;
    key.VertexType = type;
    key.PixelFlags = pixelFlags;
    key.VertexFlags = vertexFlags;
    key.StageCount = static_cast<int32_t>(stages.size());
    for (size_t j = 0; j < stages.size(); ++j)
        key.Stages[j] = stages[j];
    return TPrepared(key);
}

SPixelStageProperty Stage(int32_t colorOp, int32_t arg1, int32_t arg2, int32_t alphaOp,
                          int32_t alpha1, int32_t alpha2, int32_t textured = 0)
{
    SPixelStageProperty stage;
    stage.HasTexture = textured;
    stage.ColorOp = colorOp;
    stage.ColorArg1 = arg1;
    stage.ColorArg2 = arg2;
    stage.AlphaOp = alphaOp;
    stage.AlphaArg1 = alpha1;
    stage.AlphaArg2 = alpha2;
    return stage;
}

SPixelStageProperty BumpStage()
{
    SPixelStageProperty stage;
    stage.HasTexture = 1;
    stage.IsBumpStage = 1;
    stage.ColorOp = 20;
    return stage;
}

SPixelStageProperty LightMapStage(int32_t source)
{
    SPixelStageProperty stage;
    stage.HasTexture = 1;
    stage.IsLightMapStage = 1;
    stage.TexCoordSource = source;
    return stage;
}

const int32_t COLOR_ARGS[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x0, 0x42, 0x84, 0xC4, 0x3F, 0x6};
const int32_t ALPHA_ARGS[] = {1, 4, 8, 16, 32, 2, 0, 66};
constexpr size_t COLOR_ARG_COUNT = sizeof(COLOR_ARGS) / sizeof(COLOR_ARGS[0]);
constexpr size_t ALPHA_ARG_COUNT = sizeof(ALPHA_ARGS) / sizeof(ALPHA_ARGS[0]);

// A first stage that leaves the texel in Temp and TempA, so that later stages may read them.
SPixelStageProperty SavingStage()
{
    SPixelStageProperty stage = TTexturedStage();
    stage.ResultArg = 0x30;
    return stage;
}

// Keys of one to four stages over the operation and argument codes, cube maps, bump and
// light-map stages and the final steps.
std::vector<SPreShaderConfig> ValidCombinerKeys()
{
    const int32_t tfactorAndColour = SPF_TFACTOR_IN_STAGES | SPF_VERTEX_COLOR;
    std::vector<SPreShaderConfig> keys;
    keys.push_back(CombinerKey(1, {}));
    keys.push_back(
        CombinerKey(4, {}, SPF_CORROSION_NOISE_ADD | SPF_FOG, SVF_DEPTH_BLUR | SVF_CORROSION));
    // Every colour operation with every alpha operation (paired by rotation) and the argument
    // codes in turn, after a stage that fills the registers.
    size_t turn = 0;
    // Type 10 has the second coordinate that an alpha texture of texture 1 reads.
    for (int32_t colorOp = 0; colorOp <= 21; ++colorOp)
        for (int32_t shift : {0, 7, 13})
        {
            const int32_t alphaOp = (colorOp + shift) % 22;
            SPixelStageProperty stage = Stage(colorOp, COLOR_ARGS[turn % COLOR_ARG_COUNT],
                                              COLOR_ARGS[(turn + 5) % COLOR_ARG_COUNT], alphaOp,
                                              ALPHA_ARGS[turn % ALPHA_ARG_COUNT],
                                              ALPHA_ARGS[(turn + 3) % ALPHA_ARG_COUNT], 1);
            stage.ColorArg0 = COLOR_ARGS[(turn + 2) % COLOR_ARG_COUNT];
            stage.AlphaArg0 = ALPHA_ARGS[(turn + 1) % ALPHA_ARG_COUNT];
            stage.HasAlphaTexture = static_cast<int32_t>(turn % 4 == 1);
            keys.push_back(CombinerKey(10, {SavingStage(), stage}, tfactorAndColour));
            ++turn;
        }
    // Each argument code in each argument of a multiply-add, on a type without colour too.
    for (size_t i = 0; i < COLOR_ARG_COUNT; ++i)
        for (int32_t type : {1, 6})
        {
            SPixelStageProperty stage = Stage(17, COLOR_ARGS[i], COLOR_ARGS[(i + 1) % 12], 17,
                                              ALPHA_ARGS[i % ALPHA_ARG_COUNT], 4, 1);
            stage.ColorArg0 = COLOR_ARGS[(i + 2) % COLOR_ARG_COUNT];
            stage.AlphaArg0 = ALPHA_ARGS[(i + 4) % ALPHA_ARG_COUNT];
            keys.push_back(CombinerKey(type, {SavingStage(), stage}, SPF_TFACTOR_IN_STAGES));
        }
    // The alpha shortcuts of texture arguments.
    keys.push_back(CombinerKey(1, {Stage(3, 4, 2, 3, 4, 4, 1)}));
    keys.push_back(CombinerKey(1, {Stage(3, 2, 4, 6, 4, 2, 1)}));
    keys.push_back(CombinerKey(1, {Stage(12, 2, 1, 12, 2, 4, 1)}));
    keys.push_back(CombinerKey(1, {Stage(12, 4, 1, 12, 4, 2, 1)}));

    // Cube maps at transformed and plain coordinates.
    SPixelStageProperty cube = Stage(3, 2, 4, 3, 2, 4, 1);
    cube.IsCubeMap = 1;
    cube.TexCoordSource = 32;
    keys.push_back(CombinerKey(4, {cube}, 0, SVF_TEX_MATRIX0));
    cube.TexCoordSource = 64;
    cube.AlphaOp = 12;
    keys.push_back(
        CombinerKey(4, {TTexturedStage(), cube}, 0, SVF_TEX_MATRIX0 | SVertexFlagTexMatrix(1)));
    SPixelStageProperty plainCube = Stage(4, 4, 2, 2, 2, 2, 1);
    plainCube.IsCubeMap = 1;
    keys.push_back(CombinerKey(1, {plainCube, TTexturedStage()}));

    // Bump stages, perturbing the next stage (also a cube one, which is not shifted).
    keys.push_back(CombinerKey(4, {BumpStage(), TTexturedStage()}));
    keys.push_back(CombinerKey(11, {TTexturedStage(), BumpStage(), Stage(3, 2, 4, 12, 2, 4, 1)}));
    keys.push_back(CombinerKey(4, {BumpStage(), plainCube}));

    // Light-map stages, lit and unlit, with the point light, before and after combining.
    keys.push_back(CombinerKey(11, {TTexturedStage(), LightMapStage(1)}, SPF_FOG, SVF_SCREEN));
    keys.push_back(CombinerKey(13, {TTexturedStage(), LightMapStage(1)},
                               SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR, SVF_POINT_LIGHT));
    keys.push_back(CombinerKey(13, {LightMapStage(1), TTexturedStage()}, SPF_PIXEL_LIGHTING));
    SPixelStageProperty saving = LightMapStage(0);
    saving.ResultArg = 0x30;
    keys.push_back(CombinerKey(10, {TTexturedStage(), saving, Stage(3, 0x10, 0x20, 3, 16, 32)}));

    // Four stages with every final step.
    const int32_t finals = SPF_TFACTOR | SPF_VERTEX_COLOR | SPF_ALPHA_TEST | SPF_COLOR_MASK |
                           SPF_FOG | SPF_GRAY | SPF_CORROSION_NOISE_BLEND |
                           SPF_CORROSION_COLOR_BRIGHTEN;
    const std::vector<SPixelStageProperty> four = {SavingStage(), Stage(4, 2, 1, 5, 2, 1),
                                                   Stage(8, 0x10, 0x2, 9, 16, 2, 1),
                                                   Stage(19, 0x2, 0x24, 18, 2, 4, 1)};
    keys.push_back(CombinerKey(1, four, finals, SVF_CORROSION | SVF_SCREEN | SVF_DEPTH_BLUR));
    keys.push_back(CombinerKey(8, four, finals | SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR,
                               SVF_POINT_LIGHT | SVF_CORROSION));
    keys.push_back(CombinerKey(6, four, SPF_EDGE_COLOR | SPF_CORROSION_COLOR_DARKEN,
                               SVF_POINT_LIGHT | SVF_CORROSION));
    keys.push_back(CombinerKey(12, four, SPF_PIXEL_LIGHTING | SPF_TFACTOR));

    // Normal-map lighting in the stages: the specular clamp and the rim light.
    SPreShaderConfig normalMapped =
        CombinerKey(18, {TTexturedStage()}, SPF_PIXEL_LIGHTING, SVF_RIM_LIGHTING | SVF_POINT_LIGHT);
    normalMapped.NormalMapTexture = 1;
    normalMapped.SpecularMapTexture = 2;
    keys.push_back(normalMapped);
    normalMapped.SpecularEnabled = 0;
    keys.push_back(normalMapped);
    normalMapped.NormalMapTexture = -1;
    normalMapped.SpecularMapTexture = -1;
    keys.push_back(normalMapped);
    return keys;
}

class SStageCombinerSweepTest : public TGLContextTest
{
};
} // namespace

TEST_F(SStageCombinerSweepTest, StagesOverTheOperationAndArgumentCodesCompileAndLink)
{
    TProgramSweep sweep;
    for (const SPreShaderConfig& key : ValidCombinerKeys())
        sweep.ExpectBuilds(key);
    EXPECT_GT(sweep.Built(), 100u);
    EXPECT_EQ(std::vector<std::string>(), sweep.Lines());
}

TEST_F(SStageCombinerSweepTest, KeysBeyondTheCascadesLimitsFailToCompile)
{
    TProgramSweep sweep;
    // Lighting on type 4, which has no normal.
    sweep.ExpectFragmentFails(CombinerKey(4, {TTexturedStage()}, SPF_PIXEL_LIGHTING));
    // Edge colour on type 18 without lighting.
    sweep.ExpectFragmentFails(CombinerKey(18, {TTexturedStage()}, SPF_EDGE_COLOR));
    // Operation 11, colour or alpha, on a type without vertex colour.
    sweep.ExpectFragmentFails(CombinerKey(4, {Stage(11, 2, 4, 11, 2, 4, 1)}));
    sweep.ExpectFragmentFails(CombinerKey(4, {Stage(2, 2, 4, 11, 2, 4, 1)}));
    // Two bump stages, two light-map stages.
    sweep.ExpectFragmentFails(CombinerKey(4, {BumpStage(), BumpStage(), TTexturedStage()}));
    sweep.ExpectFragmentFails(
        CombinerKey(11, {TTexturedStage(), LightMapStage(1), LightMapStage(1)}));
    // A light map at a transformed coordinate.
    sweep.ExpectFragmentFails(
        CombinerKey(4, {TTexturedStage(), LightMapStage(32)}, 0, SVF_TEX_MATRIX0));
    // A cube-map alpha sample at a two-component coordinate.
    SPixelStageProperty cube = Stage(2, 2, 2, 2, 2, 4, 1);
    cube.IsCubeMap = 1;
    sweep.ExpectFragmentFails(CombinerKey(4, {cube}));
    // A specular map without a normal map.
    SPreShaderConfig specular = CombinerKey(18, {TTexturedStage()}, SPF_PIXEL_LIGHTING);
    specular.SpecularMapTexture = 1;
    sweep.ExpectFragmentFails(specular);
}

TEST(SStageCombinerTextTest, StatementsFollowTheStageRules)
{
    struct Case
    {
        const char* what;
        SPreShaderConfig key;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"select the texel: sampled once",
         CombinerKey(4, {TTexturedStage()}),
         {"Color2 = texture2D(Texture0, TexCoord0.xy);", "Color = Color2;"},
         {"Color1 =", "Color.a ="}},
        {"equal operations: one statement for four channels",
         CombinerKey(1, {Stage(3, 1, 4, 3, 1, 4, 1)}),
         {"Color1 = Diffuse;", "Color = Color1 * Color2;"},
         {"Color.a =", "Color1.a =", "Color2.a ="}},
        {"different operations: the alpha statement follows",
         CombinerKey(1, {Stage(3, 1, 4, 6, 8, 4, 1)}, SPF_TFACTOR_IN_STAGES),
         {"Color1.a = TFactor.a;", "Color.a = Color1.a + Color2.a;"},
         {"Color2.a ="}},
        {"complement, then the alpha replicated",
         CombinerKey(1, {Stage(1, 0xC2, 2, 1, 0xC2, 2)}),
         {"Color1 = Color;", "Color1 = vec4(1.0, 1.0, 1.0, 1.0) - Color1;",
          "Color1 = Color1.aaaa;"},
         {"Color2 ="}},
        {"vertex colour on a type without it",
         CombinerKey(4, {Stage(1, 1, 2, 1, 2, 2)}),
         {"Color1 = vec4(1.0, 1.0, 1.0, 1.0);", "Color1.a = Color.a;"},
         {"Diffuse"}},
        {"texture alpha of the second argument from the first",
         CombinerKey(1, {Stage(3, 4, 1, 3, 4, 4, 1)}),
         {"Color2.a = Color1.a;"},
         {"TCoord ="}},
        {"results copied to both registers, then read",
         CombinerKey(1, {SavingStage(), Stage(3, 0x10, 0x20, 3, 16, 32)}),
         {"Temp = Color;", "TempA = Color;", "Color1 = Temp;", "Color2 = TempA;"},
         {"Color1.a =", "Color2.a ="}},
        {"operation 12 blends by the texture's alpha",
         CombinerKey(1, {Stage(12, 2, 1, 12, 2, 1, 1)}),
         {"TCoord = texture2D(Texture0, TexCoord0.xy);",
          "Color = Color1 * TCoord.a + Color2 * (1.0 - TCoord.a);"},
         {}},
        {"TFactor and vertex colour inside the stages: no final modulation",
         CombinerKey(1, {TTexturedStage()},
                     SPF_TFACTOR | SPF_TFACTOR_IN_STAGES | SPF_VERTEX_COLOR |
                         SPF_VERTEX_COLOR_IN_STAGES),
         {},
         {"TFactor.rgb", "Diffuse.rgb"}},
        {"final modulations",
         CombinerKey(1, {TTexturedStage()}, SPF_TFACTOR | SPF_VERTEX_COLOR),
         {"Color.rgb *= TFactor.rgb;", "Color.rgb *= Diffuse.rgb;"},
         {}},
        {"no vertex colour to modulate by",
         CombinerKey(6, {TTexturedStage()}, SPF_VERTEX_COLOR),
         {},
         {"Diffuse", "AlphaAndScale"}},
        {"light map after combining: sampled by its own coordinate number",
         CombinerKey(11, {TTexturedStage(), LightMapStage(1)}),
         {"lowp vec4 WorldLightColor = texture2D(Texture1, TexCoord1);",
          "Color.rgb = (Color.rgb * WorldLightColor.rgb) * 2.0;"},
         {}},
        {"light map before combining: nothing",
         CombinerKey(11, {LightMapStage(1), TTexturedStage()}),
         {"Color2 = texture2D(Texture1, TexCoord0.xy);"},
         {"WorldLightColor"}},
        {"only a bump stage: white",
         CombinerKey(4, {BumpStage()}),
         {"gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);"},
         {"gl_FragColor = Color;"}},
        {"unlit point light after the last stage",
         CombinerKey(6, {TTexturedStage()}, 0, SVF_POINT_LIGHT),
         {"Color.rgb = (Color.rgb * VSLightColor.rgb) * 2.0;"},
         {"WorldLightColor"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TFragmentText text = TGenerateFragmentText(c.key);
        ASSERT_TRUE(text.generated);
        // What the stages write, after the registers are declared.
        const size_t registers = text.text.find("mediump vec4 TempA;");
        ASSERT_NE(std::string::npos, registers);
        const std::string body = text.text.substr(registers);
        for (const std::string& part : c.present)
            EXPECT_NE(std::string::npos, body.find(part)) << part << "\n" << text.text;
        for (const std::string& part : c.absent)
            EXPECT_EQ(std::string::npos, body.find(part)) << part << "\n" << text.text;
    }
}

TEST(SStageCombinerTextTest, LightingWithoutLightMapComesOnceAfterTheLastStage)
{
    const TFragmentText text = TGenerateFragmentText(
        CombinerKey(13, {TTexturedStage(), Stage(3, 2, 4, 3, 2, 4, 1)}, SPF_PIXEL_LIGHTING));
    ASSERT_TRUE(text.generated);
    EXPECT_EQ(1u, text.Count("wAmbientColor.rgb"));
    const size_t lastStage = text.text.find("Color = Color1 * Color2;");
    ASSERT_NE(std::string::npos, lastStage);
    EXPECT_LT(lastStage, text.text.find("WorldLightColor.rgb += wAmbientColor.rgb;"));
    EXPECT_EQ(std::set<int32_t>({SUT_wLightDirection, SUT_wLightColor, SUT_wAmbientColor,
                                 SUT_Texture0, TTextureId(1)}),
              text.Ids());
}

TEST(SStageCombinerTextTest, AlphaTextureBelongsToTheStageThatOwnsTheTexture)
{
    // A vertex-colour stage first: the texture of the second stage is texture 0.
    SPixelStageProperty textured = Stage(3, 2, 4, 3, 2, 4, 1);
    textured.HasAlphaTexture = 1;
    const SPreShaderConfig key = CombinerKey(1, {Stage(1, 1, 2, 1, 1, 2), textured});
    const TFragmentText text = TGenerateFragmentText(key);
    ASSERT_TRUE(text.generated);
    EXPECT_EQ(std::set<int32_t>({SUT_Texture0, SUT_Texture0Alpha}), text.Ids());
    EXPECT_TRUE(text.Has("Color2.a = texture2D(Texture0Alpha, TexCoord0).r;")) << text.text;

    // The flag of a stage without a texture declares and applies nothing.
    SPixelStageProperty plain = Stage(1, 1, 2, 1, 1, 2);
    plain.HasAlphaTexture = 1;
    const TFragmentText untextured =
        TGenerateFragmentText(CombinerKey(1, {plain, Stage(3, 2, 4, 3, 2, 4, 1)}));
    EXPECT_EQ(std::set<int32_t>({SUT_Texture0}), untextured.Ids());
    EXPECT_FALSE(untextured.Has("Alpha"));
}

namespace
{
class SStageCombinerDrawTest : public TPixelDrawTest
{
protected:
    // Builds `key` with Diffuse (0.5, 0.5, 0.5, 0.3) and the texture coordinate (0.25, 0.5).
    bool BuildQuad(const SPreShaderConfig& key)
    {
        if (!Build(key))
            return false;
        Attribute("InDiffuse", 0.5f, 0.5f, 0.5f, 0.3f);
        Attribute("InTexCoord0", 0.25f, 0.5f);
        return true;
    }
};
} // namespace

TEST_F(SStageCombinerDrawTest, NoStageWritesWhite)
{
    ASSERT_TRUE(BuildQuad(CombinerKey(1, {})));
    TExpectColor(1, 1, 1, 1, Draw());
}

TEST_F(SStageCombinerDrawTest, StagesCombineTheirArguments)
{
    // The texel (0.2, 0.4, 0.6, 0.8) is texture 0; Diffuse is (0.5, 0.5, 0.5, 0.3).
    struct Case
    {
        const char* what;
        std::vector<SPixelStageProperty> stages;
        double r, g, b, a;
    };
    const Case cases[] = {
        {"the texel", {TTexturedStage()}, 0.2, 0.4, 0.6, 0.8},
        {"times the vertex colour on four channels",
         {Stage(3, 1, 4, 3, 1, 4, 1)},
         0.1,
         0.2,
         0.3,
         0.24},
        {"one minus the running colour",
         {TTexturedStage(), Stage(1, 0x42, 2, 1, 0x42, 2)},
         0.8,
         0.6,
         0.4,
         0.2},
        {"its alpha replicated",
         {TTexturedStage(), Stage(1, 0xC2, 2, 1, 0xC2, 2)},
         0.2,
         0.2,
         0.2,
         0.2},
        {"the register keeps the texel",
         {SavingStage(), Stage(1, 1, 2, 1, 1, 2), Stage(3, 0x10, 0x2, 3, 0x10, 0x2)},
         0.1,
         0.2,
         0.3,
         0.24},
        {"the dot product keeps the previous alpha",
         {TTexturedStage(), Stage(16, 1, 2, 16, 1, 2)},
         0.6,
         0.6,
         0.6,
         0.8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BuildQuad(CombinerKey(1, c.stages)));
        Texel(SUT_Texture0, 51, 102, 153, 204);
        TExpectColor(c.r, c.g, c.b, c.a, Draw());
    }
    // The same texel sampled once only.
    ASSERT_TRUE(BuildQuad(CombinerKey(1, {TTexturedStage()})));
    EXPECT_EQ(1u, Text().Count("texture2D(Texture0"));
}

TEST_F(SStageCombinerDrawTest, BumpStageShiftsTheNextStagesCoordinate)
{
    // Texture 1 is red on its left half and green on its right; the coordinate lies left.
    SPixelStageProperty bump = BumpStage();
    for (bool shifted : {false, true})
    {
        SCOPED_TRACE(shifted);
        const std::vector<SPixelStageProperty> stages =
            shifted ? std::vector<SPixelStageProperty>{bump, TTexturedStage()}
                    : std::vector<SPixelStageProperty>{TTexturedStage(), TTexturedStage()};
        ASSERT_TRUE(BuildQuad(CombinerKey(4, stages)));
        // Offsets from x (red 1 -> 1) and w (alpha 128 -> about 0): (0.5 x, 0).
        Texel(SUT_Texture0, 255, 0, 0, 128);
        Vec4(SUT_BumpMat, 0.5f, 0.0f, 0.0f, 0.0f);
        Texture(TTextureId(1), 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
        const TRGBA pixel = Draw();
        if (shifted)
            EXPECT_EQ((TRGBA{0, 255, 0, 255}), pixel);
        else
            EXPECT_EQ((TRGBA{255, 0, 0, 255}), pixel);
    }
}

TEST_F(SStageCombinerDrawTest, FinalModulationsAreSkippedWhenTheStagesUseTheirSource)
{
    struct Case
    {
        int32_t flags;
        double r, g, b, a;
    };
    // A white texel; TFactor (0.5, 0.25, 1, 0.5); Diffuse (0.5, 0.5, 0.5, 0.3).
    const Case cases[] = {
        {SPF_TFACTOR, 0.5, 0.25, 1.0, 0.5},
        {SPF_TFACTOR | SPF_TFACTOR_IN_STAGES, 1, 1, 1, 1},
        {SPF_VERTEX_COLOR, 0.5, 0.5, 0.5, 0.3},
        {SPF_VERTEX_COLOR | SPF_VERTEX_COLOR_IN_STAGES, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(BuildQuad(CombinerKey(1, {TTexturedStage()}, c.flags)));
        Texel(SUT_Texture0, 255, 255, 255, 255);
        Vec4(SUT_TFactor, 0.5f, 0.25f, 1.0f, 0.5f);
        Vec4(SUT_AlphaAndScale, 0.0f, 1.0f, 1.0f, 0.0f);
        TExpectColor(c.r, c.g, c.b, c.a, Draw());
    }
}

TEST_F(SStageCombinerDrawTest, LightingAfterTheLastStageAddsAmbientDiffuseAndSpecular)
{
    ASSERT_TRUE(BuildQuad(CombinerKey(13, {TTexturedStage()}, SPF_PIXEL_LIGHTING)));
    Attribute("InNormal", 0.0f, 0.0f, 1.0f);
    // Five units in front of the eye, lit head-on: diffuse and specular at full strength.
    const float toView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    Matrix(SUT_LocalToView, toView);
    Vec3(SUT_wLightDirection, 0.0f, 0.0f, -1.0f);
    Vec4(SUT_wAmbientColor, 0.1f, 0.1f, 0.1f, 0.0f);
    Vec4(SUT_wLightColor, 0.1f, 0.05f, 0.0f, 0.0f);
    Texel(SUT_Texture0, 255, 255, 255, 255);
    TExpectColor(0.6, 0.4, 0.2, 1.0, Draw());
}

TEST_F(SStageCombinerDrawTest, AlphaTextureOfTheFirstTextureFollowsAVertexColourStage)
{
    SPixelStageProperty textured = Stage(3, 2, 4, 3, 2, 4, 1);
    textured.HasAlphaTexture = 1;
    ASSERT_TRUE(BuildQuad(CombinerKey(1, {Stage(1, 1, 2, 1, 1, 2), textured})));
    Attribute("InDiffuse", 1.0f, 0.5f, 0.25f, 1.0f);
    Texel(SUT_Texture0, 128, 128, 128, 51);
    Texel(SUT_Texture0Alpha, 153, 0, 0, 255);
    const double texel = 128 / 255.0;
    TExpectColor(texel, 0.5 * texel, 0.25 * texel, 0.6, Draw());
}

namespace
{
// An independent model of one combining stage over known inputs: the table of operations
// applied to the loaded arguments, to compute the bytes a draw must give.
struct TStageModel
{
    using Vec = std::array<double, 4>;

    // The inputs of the table test: the running colour T (texture 0 from the first stage),
    // the vertex colour D, TFactor F and the second stage's own texel S.
    static constexpr uint8_t T_BYTES[4] = {51, 102, 153, 204};
    static constexpr uint8_t S_BYTES[4] = {0, 0, 0, 153};
    static constexpr float D[4] = {0.5f, 0.25f, 0.75f, 0.2f};
    static constexpr float F[4] = {0.3f, 0.6f, 0.1f, 0.7f};
    // The second stage's arguments: colour Diffuse, the running colour and TFactor; alpha
    // TFactor, Diffuse and the texture, each differing from its colour argument so that both
    // are loaded.
    static constexpr int32_t COLOR_ARG0 = 0x8;
    static constexpr int32_t COLOR_ARG1 = 0x1;
    static constexpr int32_t COLOR_ARG2 = 0x2;
    static constexpr int32_t ALPHA_ARG0 = 4;
    static constexpr int32_t ALPHA_ARG1 = 8;
    static constexpr int32_t ALPHA_ARG2 = 1;

    static Vec Bytes(const uint8_t bytes[4])
    {
        return {bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0};
    }
    static Vec Floats(const float values[4])
    {
        return {values[0], values[1], values[2], values[3]};
    }

    // The colour that the second stage leaves, by the table, before the frame buffer clamps it.
    static Vec Combine(int32_t colorOp, int32_t alphaOp)
    {
        const Vec t = Bytes(T_BYTES);
        const Vec d = Floats(D);
        const Vec f = Floats(F);
        const double sAlpha = S_BYTES[3] / 255.0;
        const Vec white = {1, 1, 1, 1};
        // Colour arguments: Color0 only for 17, Color1 unless 2, Color2 unless 1.
        Vec c0 = colorOp == 17 ? f : white;
        Vec c1 = colorOp != 2 ? d : white;
        Vec c2 = colorOp != 1 ? t : white;
        // Alpha arguments: Color0.a only for 17 (the texture's alpha); the others as their
        // alpha operation needs them.
        if (alphaOp == 17)
            c0[3] = sAlpha;
        if (alphaOp != 2)
            c1[3] = f[3];
        if (alphaOp != 1)
            c2[3] = d[3];
        Vec color = t;
        color = Colour(colorOp, c0, c1, c2, color, d[3], sAlpha, f[3]);
        if (alphaOp != colorOp)
            color[3] = Alpha(alphaOp, c0[3], c1[3], c2[3], color[3], d[3], sAlpha, f[3]);
        return color;
    }

    // The colour column, on all four channels (16 and 18 keep the running alpha).
    static Vec Colour(int32_t op, const Vec& c0, const Vec& c1, const Vec& c2, const Vec& color,
                      double diffuseAlpha, double textureAlpha, double factorAlpha)
    {
        Vec out = color;
        for (int i = 0; i < 4; ++i)
        {
            const double a = c1[i];
            const double b = c2[i];
            switch (op)
            {
            case 2:
                out[i] = b;
                break;
            case 3:
                out[i] = a * b;
                break;
            case 4:
                out[i] = a * b * 2;
                break;
            case 5:
                out[i] = a * b * 4;
                break;
            case 6:
                out[i] = a + b;
                break;
            case 7:
                out[i] = a + b - 0.5;
                break;
            case 8:
                out[i] = (a + b - 0.5) * 2;
                break;
            case 9:
                out[i] = a - b;
                break;
            case 11:
                out[i] = a * diffuseAlpha + b * (1 - diffuseAlpha);
                break;
            case 12:
                out[i] = a * textureAlpha + b * (1 - textureAlpha);
                break;
            case 13:
                out[i] = a * factorAlpha + b * (1 - factorAlpha);
                break;
            case 15:
                out[i] = a * color[3] + b * (1 - color[3]);
                break;
            case 16:
                if (i < 3)
                    out[i] = c1[0] * c2[0] + c1[1] * c2[1] + c1[2] * c2[2];
                break;
            case 17:
                out[i] = c0[i] + a * b;
                break;
            case 18:
                if (i < 3)
                    out[i] = a + b * c1[3];
                break;
            case 19:
                out[i] = a + b * c2[3];
                break;
            default:
                out[i] = a;
                break; // 0, 1 and the values the table does not name
            }
        }
        return out;
    }

    // The alpha column; `current` is the running alpha after the colour statement.
    static double Alpha(int32_t op, double c0, double c1, double c2, double current,
                        double diffuseAlpha, double textureAlpha, double factorAlpha)
    {
        // mix(x, y, w): x weighted by 1 - w, y by w (opposite to the colour blends).
        const auto mix = [](double x, double y, double w) { return x * (1 - w) + y * w; };
        switch (op)
        {
        case 0:
            return current; // no statement
        case 2:
            return c2;
        case 3:
            return c1 * c2;
        case 4:
            return c1 * c2 * 2;
        case 5:
            return c1 * c2 * 4;
        case 6:
            return c1 + c2;
        case 7:
            return c1 + c2 - 0.5;
        case 8:
            return (c1 + c2 - 0.5) * 2;
        case 9:
            return c1 - c2;
        case 11:
            return mix(c1, c2, diffuseAlpha);
        case 12:
            return mix(c1, c2, textureAlpha);
        case 13:
            return mix(c1, c2, factorAlpha);
        case 15:
            return mix(c1, c2, current);
        case 17:
            return c0 + c1 * c2;
        default:
            return c1; // 1, 16, 18, 19 and the values the table does not name
        }
    }
};
} // namespace

TEST_F(SStageCombinerDrawTest, EveryOperationOfTheTableGivesItsFormulasBytes)
{
    using M = TStageModel;
    // Each operation as the colour operation (without an alpha statement), then as the alpha
    // operation after a colour operation that keeps the running alpha (the dot product; for
    // alpha 16 itself the selection of Color2, whose alpha differs from Color1's).
    struct Pair
    {
        int32_t colorOp;
        int32_t alphaOp;
    };
    std::vector<Pair> pairs;
    for (int32_t op = 0; op <= 21; ++op)
    {
        pairs.push_back({op, 0});
        pairs.push_back({op == 16 ? 2 : 16, op});
    }
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(::testing::Message()
                     << "colour operation " << pair.colorOp << ", alpha " << pair.alphaOp);
        SPixelStageProperty stage = Stage(pair.colorOp, M::COLOR_ARG1, M::COLOR_ARG2, pair.alphaOp,
                                          M::ALPHA_ARG1, M::ALPHA_ARG2, 1);
        stage.ColorArg0 = M::COLOR_ARG0;
        stage.AlphaArg0 = M::ALPHA_ARG0;
        ASSERT_TRUE(BuildQuad(CombinerKey(1, {TTexturedStage(), stage}, SPF_TFACTOR_IN_STAGES)));
        Attribute("InDiffuse", M::D[0], M::D[1], M::D[2], M::D[3]);
        Vec4(SUT_TFactor, M::F[0], M::F[1], M::F[2], M::F[3]);
        Texel(SUT_Texture0, M::T_BYTES[0], M::T_BYTES[1], M::T_BYTES[2], M::T_BYTES[3]);
        Texel(TTextureId(1), M::S_BYTES[0], M::S_BYTES[1], M::S_BYTES[2], M::S_BYTES[3]);
        const M::Vec expected = M::Combine(pair.colorOp, pair.alphaOp);
        const auto stored = [](double value) { return std::min(1.0, std::max(0.0, value)); };
        TExpectColor(stored(expected[0]), stored(expected[1]), stored(expected[2]),
                     stored(expected[3]), Draw());
    }
}
