/*
 * Tests the pixel shaders generated for the fixed-purpose classes in three ways. A sweep compiles
 * and links many keys on a GL context, text tests compare the generated source and its registered
 * uniforms without drawing, and draw tests compare a rendered pixel with a value worked out by
 * hand. All of them start from FixedPurposeKey. In a draw test the program is built first, then
 * attributes, texels and uniforms are set, and Draw comes last.
 */
#include "engine/graphic/device/SFixedPurposePixelGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/graphic/device/TPixelDraw.h"

namespace
{
SPreShaderConfig FixedPurposeKey(int32_t pixelClass, int32_t type, int32_t pixelFlags = 0,
                                 int32_t vertexFlags = 0, int32_t textured = 0)
{
    SPreShaderConfig key;
    key.PixelClass = pixelClass;
    key.VertexType = type;
    key.PixelFlags = pixelFlags;
    key.VertexFlags = vertexFlags;
    // The count matches the stages filled below: 3 sets up stages 0, 1 and 2. It must stay within
    // the size of the Stages array.
    key.StageCount = textured;
    for (int32_t j = 0; j < textured; ++j)
        key.Stages[j] = TTexturedStage();
    return TPrepared(key);
}

// The texture matrices that give terrain its layer coordinates.
const int32_t LAYER_COORDS = SVF_TEX_MATRIX0 | SVertexFlagTexMatrix(1) | SVertexFlagTexMatrix(2);

// Every fixed-purpose class with the vertex key that supplies its varyings: terrain on types 13
// (lit) and 11 with its texture matrices, post passes on type 4 quads, noise on type 1 with
// noise coordinates.
std::vector<SPreShaderConfig> ValidFixedPurposeKeys()
{
    std::vector<SPreShaderConfig> keys;
    const int32_t terrainSets[] = {0,
                                   SPF_LIGHT_MAP,
                                   SPF_PIXEL_LIGHTING,
                                   SPF_LIGHT_MAP | SPF_PIXEL_LIGHTING,
                                   SPF_FOG | SPF_GRAY,
                                   SPF_NO_BASE_MASK,
                                   SPF_NO_BASE_MASK | SPF_LIGHT_MAP | SPF_FOG};
    const int32_t terrainVertex[] = {0, SVF_POINT_LIGHT, SVF_DEPTH_BLUR,
                                     SVF_POINT_LIGHT | SVF_DEPTH_BLUR};
    // Walks through the vertex sets instead of crossing them with everything, which keeps terrain
    // at 3 * 7 * 2 = 42 keys rather than 168. Types alternate, so 13 falls on even steps (no extra
    // flag or depth blur) and 11 on odd ones (point light, with or without blur).
    size_t pairing = 0;
    for (int32_t layers = 1; layers <= 3; ++layers)
        for (int32_t set : terrainSets)
            for (int32_t type : {13, 11})
            {
                const int32_t vertex = terrainVertex[pairing++ % 4];
                // The layer count doubles as the pixel class: classes 1, 2 and 3 are terrain with
                // that many layers.
                keys.push_back(FixedPurposeKey(layers, type, set, LAYER_COORDS | vertex));
            }

    keys.push_back(FixedPurposeKey(SPC_DEPTH, 4));
    keys.push_back(FixedPurposeKey(SPC_DEPTH, 3));
    keys.push_back(FixedPurposeKey(SPC_DEPTH, 4, SPF_ALPHA_TEST));
    keys.push_back(FixedPurposeKey(SPC_DEPTH, 12, SPF_ALPHA_TEST | SPF_FOG));
    keys.push_back(FixedPurposeKey(SPC_PROJECTED, 4, 0, SVF_TEX_MATRIX0));
    keys.push_back(FixedPurposeKey(SPC_PROJECTED, 4, SPF_FOG | SPF_GRAY, SVF_TEX_MATRIX0));
    // Seven classes, each without and with gray, add 14 keys.
    for (int32_t pixelClass : {7, 8, 9, 10, 11, 12, 15})
        for (int32_t flags : {0, int32_t(SPF_GRAY)})
            keys.push_back(FixedPurposeKey(pixelClass, 4, flags));

    // Noise: class 13 reads the noise coordinate; the vertex colour by stage 2's operation.
    const int32_t noiseSets[] = {0, SPF_NOISE_VERTEX_COLOR,
                                 SPF_FOG | SPF_CORROSION_NOISE_ADD | SPF_CORROSION_COLOR_BLEND,
                                 SPF_NOISE_VERTEX_COLOR | SPF_PIXEL_LIGHTING | SPF_TFACTOR |
                                     SPF_ALPHA_TEST | SPF_EDGE_COLOR};
    for (int32_t pixelClass : {13, 14})
        for (int32_t set : noiseSets)
            for (int32_t op : {3, 4, 5, 6, 9})
            {
                int32_t vertex = SVF_NOISE | SVF_CORROSION;
                // Screen and depth blur ride on one of the five operations, which covers them
                // without doubling the list.
                vertex |= op == 5 ? SVF_SCREEN | SVF_DEPTH_BLUR : 0;
                // Three stages are the least that gives noise a program, and stage 2 must exist
                // because its operation is set next.
                SPreShaderConfig key = FixedPurposeKey(pixelClass, 1, set, vertex, 3);
                key.Stages[2].ColorOp = op;
                keys.push_back(key);
            }
    keys.push_back(FixedPurposeKey(SPC_NOISE_RADIAL, 4, SPF_NOISE_VERTEX_COLOR | SPF_FOG, 0, 4));
    return keys;
}

// Adds nothing to the context fixture; TEST_F uses the class name as the suite name, so the sweep
// needs a type of its own.
class SFixedPurposePixelSweepTest : public TGLContextTest
{
};
} // namespace

TEST_F(SFixedPurposePixelSweepTest, EveryFixedPurposeClassCompilesAndLinksWithItsVertexKey)
{
    TProgramSweep sweep;
    for (const SPreShaderConfig& key : ValidFixedPurposeKeys())
        sweep.ExpectBuilds(key);
    // The list holds 42 terrain, 4 depth, 2 projected, 14 post, 40 noise and 1 further radial
    // noise key, 103 together. The floor keeps a shrunken or empty list from passing unnoticed.
    EXPECT_GT(sweep.Built(), 100u);
    // Comparing with an empty vector, rather than asking whether it is empty, makes a failure
    // print the lines themselves.
    EXPECT_EQ(std::vector<std::string>(), sweep.Lines());
}

TEST_F(SFixedPurposePixelSweepTest, NoiseWithFewerThanThreeStagesHasNoProgram)
{
    TResourceHost host;
    for (int32_t pixelClass : {13, 14})
        for (int32_t stages : {0, 2})
        {
            SCOPED_TRACE(::testing::Message() << pixelClass << " " << stages);
            const SPreShaderConfig key = FixedPurposeKey(pixelClass, 1, 0, SVF_NOISE, stages);
            const TFragmentText text = TGenerateFragmentText(key);
            ASSERT_TRUE(text.generated);
            // Generation reports success but writes only the precision lines. With no main
            // function the program cannot link, so the failure is expected from Link and not from
            // either shader build.
            EXPECT_EQ("precision mediump float;\nprecision mediump int;\n\n", text.text);
            std::unique_ptr<SOpenGLES2VertexShader> vertex =
                BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
            std::unique_ptr<SOpenGLES2PixelShader> pixel =
                BuildFragmentShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
            // Both shaders are dereferenced in the Link call, so a null one has to end the test
            // here.
            ASSERT_NE(nullptr, vertex);
            ASSERT_NE(nullptr, pixel);
            EXPECT_EQ(nullptr, SOpenGLES2Program::Link(key, key.GetProgramKey(), *vertex, *pixel));
            // The host outlives all four passes, so each pass must take its own line away; a
            // leftover would break the count of one in the next pass.
            const std::vector<std::string> lines = host.TakeLines();
            ASSERT_EQ(1u, lines.size());
            // rfind with position 0 matches only at the start of the line, so the rest of the
            // message may vary with the key.
            EXPECT_EQ(0u, lines[0].rfind("Tolvek Graphic Link Program Failed ", 0));
        }
}

TEST(SFixedPurposePixelTextTest, EachClassRegistersExactlyTheUniformsItDeclares)
{
    struct Case
    {
        SPreShaderConfig key;
        // Whole sets are compared, so a uniform that is registered needlessly fails just like one
        // that is left out.
        std::set<int32_t> uniforms;
    };
    SPreShaderConfig noise = FixedPurposeKey(SPC_NOISE, 1, 0, SVF_NOISE, 3);
    SPreShaderConfig radial = FixedPurposeKey(SPC_NOISE_RADIAL, 4, SPF_FOG, 0, 3);
    // The first two rows expect the same set: dropping the base mask changes the shader's text but
    // not what is registered. The depth pass registers nothing until alpha testing makes it need a
    // texture and a reference.
    const Case cases[] = {
        {FixedPurposeKey(1, 11, 0, LAYER_COORDS), {5, 6}},
        {FixedPurposeKey(1, 11, SPF_NO_BASE_MASK, LAYER_COORDS), {5, 6}},
        {FixedPurposeKey(2, 13, SPF_LIGHT_MAP | SPF_PIXEL_LIGHTING, LAYER_COORDS),
         {5, 6, 7, 8, 9, SUT_wLightDirection, SUT_wLightColor, SUT_wAmbientColor}},
        {FixedPurposeKey(3, 11, SPF_FOG, LAYER_COORDS), {5, 6, 7, 8, 9, 10, SUT_FogColor}},
        {FixedPurposeKey(5, 4), {}},
        {FixedPurposeKey(5, 4, SPF_ALPHA_TEST), {5, SUT_AlphaAndScale}},
        {FixedPurposeKey(6, 4, 0, SVF_TEX_MATRIX0), {5}},
        {FixedPurposeKey(6, 4, SPF_FOG, SVF_TEX_MATRIX0), {5, SUT_FogColor}},
        {FixedPurposeKey(7, 4), {5, SUT_TexCoordSpeed}},
        {FixedPurposeKey(8, 4), {5, SUT_BloomLuminance}},
        {FixedPurposeKey(9, 4), {5, SUT_TexCoordOffset, SUT_TexCoordWeight}},
        {FixedPurposeKey(10, 4), {5, SUT_TexCoordOffset, SUT_TexCoordWeight}},
        {FixedPurposeKey(11, 4), {5, 6, 45, 46, 47, 48}},
        {FixedPurposeKey(12, 4),
         {5, 6, SUT_DofCoCFilter, SUT_PrePixelPercent, SUT_BasePixelPercent}},
        {noise, {5, 6, 7, SUT_NoiseDistortionPower, SUT_NoiseHeightPower}},
        {radial,
         {5, 6, 7, SUT_FogColor, SUT_NoiseDistortionPower, SUT_NoiseHeightPower, SUT_NoiseTime2}},
        {FixedPurposeKey(15, 4), {5, 6, SUT_BlurFadePower}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TKeyName(c.key));
        const TFragmentText text = TGenerateFragmentText(c.key);
        ASSERT_TRUE(text.generated);
        EXPECT_EQ(c.uniforms, text.Ids()) << text.text;
        for (const auto& entry : text.uniforms)
            EXPECT_EQ(std::string(SShaderUniformName(entry.first)), entry.second.Name);
    }
    // An array goes by the name of its first element, which is also how OpenGL ES reports an
    // active array uniform.
    EXPECT_EQ("TexCoordOffset[0]",
              TGenerateFragmentText(FixedPurposeKey(9, 4)).uniforms.at(SUT_TexCoordOffset).Name);
}

TEST(SFixedPurposePixelTextTest, TerrainSkipsTheMaskAndUnlitTerrainTheLight)
{
    const TFragmentText bare =
        TGenerateFragmentText(FixedPurposeKey(1, 11, SPF_NO_BASE_MASK, LAYER_COORDS));
    // The search text stops before the coordinate, so a mask lookup with any coordinate would be
    // caught. The positive check below spells out the full call.
    EXPECT_FALSE(bare.Has("texture2D(Texture1")) << bare.text;
    const TFragmentText masked = TGenerateFragmentText(FixedPurposeKey(1, 11, 0, LAYER_COORDS));
    EXPECT_TRUE(masked.Has("texture2D(Texture1, TexCoord0)")) << masked.text;

    // A point light reaches only lit or light-mapped terrain.
    const TFragmentText unlit =
        TGenerateFragmentText(FixedPurposeKey(1, 13, 0, LAYER_COORDS | SVF_POINT_LIGHT));
    // Only the body of main is searched: a varying that is merely declared outside it does not
    // count as use.
    EXPECT_FALSE(unlit.Main().find("VSLightColor") != std::string::npos) << unlit.text;
    const TFragmentText mapped = TGenerateFragmentText(
        FixedPurposeKey(1, 13, SPF_LIGHT_MAP, LAYER_COORDS | SVF_POINT_LIGHT));
    EXPECT_TRUE(mapped.Main().find("WorldLightColor.rgb += VSLightColor.rgb;") != std::string::npos)
        << mapped.text;
}

namespace
{
// Post passes on a type-4 quad with the texture coordinate (0.5, 0.5).
class SFixedPurposePixelDrawTest : public TPixelDrawTest
{
protected:
    bool BuildQuad(const SPreShaderConfig& key)
    {
        // The caller's ASSERT_TRUE stops on false, so no attribute is set without a program.
        if (!Build(key))
            return false;
        Attribute("InTexCoord0", 0.5f, 0.5f);
        return true;
    }
};
} // namespace

TEST_F(SFixedPurposePixelDrawTest, TerrainBaseLayerIsMaskedUnlessTheKeySaysNot)
{
    // The layer coordinate: TexMat0 keeps the texture coordinate.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (bool bare : {false, true})
    {
        SCOPED_TRACE(bare);
        ASSERT_TRUE(BuildQuad(FixedPurposeKey(1, 4, bare ? SPF_NO_BASE_MASK : 0, SVF_TEX_MATRIX0)));
        Matrix(SUT_TexMat0, identity);
        Texel(SUT_Texture0, 51, 102, 153, 204);
        // The mask scales each colour channel on its own: red becomes 0.2 * 128 / 255, about 0.1,
        // green 0 and blue stays 0.6. Its alpha of 0 must not matter, since 0.8 is expected either
        // way. The bare case loads it too, to show that it is ignored.
        Texel(TTextureId(1), 128, 0, 255, 0);
        if (bare)
            TExpectColor(0.2, 0.4, 0.6, 0.8, Draw());
        else
            TExpectColor(0.2 * 128 / 255.0, 0.0, 0.6, 0.8, Draw());
    }
}

TEST_F(SFixedPurposePixelDrawTest, PostPassesComputeWhatTheyAreFor)
{
    // The source texel (0.2, 0.4, 0.6, 0.8) is texture 0 unless a case says otherwise.
    struct Case
    {
        const char* what;
        SPreShaderConfig key;
        // A plain function pointer, so the lambdas cannot capture and receive the fixture as an
        // argument. Null means the case needs no further input.
        void (*setUp)(SFixedPurposePixelDrawTest* test);
        double r, g, b, a;
    };
    const Case cases[] = {
        {"depth pass without alpha test: zero", FixedPurposeKey(5, 4), nullptr, 0, 0, 0, 0},
        {"depth pass with alpha test: zero where kept", FixedPurposeKey(5, 4, SPF_ALPHA_TEST),
         [](SFixedPurposePixelDrawTest* t) { t->Vec4(SUT_AlphaAndScale, 0.5f, 0, 0, 0); }, 0, 0, 0,
         0},
        {"projected: alpha at 0.784", FixedPurposeKey(6, 4, 0, SVF_TEX_MATRIX0),
         [](SFixedPurposePixelDrawTest* t)
         {
             // (u, v, 1, 1): the divide by w keeps the coordinate.
             const float project[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
             // Colour passes through unchanged and alpha comes out as 0.8 * 0.784 = 0.6272.
             t->Matrix(SUT_TexMat0, project);
         },
         0.2, 0.4, 0.6, 0.8 * 0.784},
        {"radial blur of a flat image is the image", FixedPurposeKey(7, 4),
         [](SFixedPurposePixelDrawTest* t) { t->Vec2(SUT_TexCoordSpeed, 0.01f, 0.02f); }, 0.2, 0.4,
         0.6, 0.8},
        {"bright pass at 0.8", FixedPurposeKey(8, 4),
         [](SFixedPurposePixelDrawTest* t)
         {
             // Red is 204 / 255 = 0.8, exactly the threshold, and gives 0. Green is about 0.902,
             // and (0.902 - 0.8) / 0.2 is about 0.51. Blue lies below the threshold and must end
             // at 0, not negative.
             t->Texel(SUT_Texture0, 204, 230, 0, 255);
             t->Float(SUT_BloomLuminance, 0.8f);
         },
         0.0, (230 / 255.0 - 0.8) / 0.2, 0.0, 1.0},
        {"horizontal blur with zero offsets", FixedPurposeKey(9, 4),
         [](SFixedPurposePixelDrawTest* t)
         {
             t->Floats(SUT_TexCoordOffset, {0, 0, 0, 0, 0});
             // With zero offsets all five samples hit the same texel, so the result is that texel
             // times the sum of the weights: 0.1 + 0.2 + 0.3 + 0.25 + 0.15 = 1.
             t->Floats(SUT_TexCoordWeight, {0.1f, 0.2f, 0.3f, 0.25f, 0.15f});
         },
         0.2, 0.4, 0.6, 0.8},
        {"vertical blur with zero offsets", FixedPurposeKey(10, 4),
         [](SFixedPurposePixelDrawTest* t)
         {
             t->Floats(SUT_TexCoordOffset, {0, 0, 0, 0, 0});
             t->Floats(SUT_TexCoordWeight, {0.5f, 0.125f, 0.125f, 0.125f, 0.125f});
         },
         0.2, 0.4, 0.6, 0.8},
        {"bloom combine with a black bloom: the scene", FixedPurposeKey(11, 4),
         [](SFixedPurposePixelDrawTest* t)
         {
             t->Texel(TTextureId(1), 51, 102, 153, 204); // the scene
             // Intensities and saturations of 1 are neutral, so with black bloom the scene must
             // come back unchanged.
             t->Float(SUT_BloomIntensity, 1.0f);
             t->Float(SUT_BaseIntensity, 1.0f);
             t->Float(SUT_BloomSaturation, 1.0f);
             t->Float(SUT_BaseSaturation, 1.0f);
         },
         0.2, 0.4, 0.6, 0.8},
        {"depth of field at the focus: the sharp colour", FixedPurposeKey(12, 4),
         [](SFixedPurposePixelDrawTest* t)
         {
             // Alpha 128 is about 0.502, yet the expected result has alpha 1, so the value kept in
             // this channel is not passed on.
             t->Texel(TTextureId(1), 51, 102, 153, 128); // sharp, at the focus
             std::vector<float> filter;
             // Twelve different offsets: 3 and 4 share no factor, so no pair repeats. Step 5, for
             // example, gives (1, -0.5). The two zeros fill each entry up to four floats.
             for (int i = 0; i < 12; ++i)
                 filter.insert(filter.end(), {float(i % 3) - 1, float(i % 4) - 1.5f, 0, 0});
             t->Vectors(SUT_DofCoCFilter, filter);
             t->Vec4(SUT_PrePixelPercent, 0.25f, 0.25f, 0, 0);
             t->Vec4(SUT_BasePixelPercent, 0.5f, 0.5f, 0, 0);
         },
         0.2, 0.4, 0.6, 1.0},
        {"motion-blur fade at power 0: this frame", FixedPurposeKey(15, 4),
         [](SFixedPurposePixelDrawTest* t)
         {
             // Pure red differs from this frame in every channel, so any share of it in the result
             // would show.
             t->Texel(TTextureId(1), 255, 0, 0, 255); // the previous result
             t->Float(SUT_BlurFadePower, 0.0f);
         },
         0.2, 0.4, 0.6, 0.8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BuildQuad(c.key));
        // For these two classes texture 0 is the second input and is black here, so mixing it in
        // by mistake would darken the result. Class 8 loads its own texel in setUp.
        if (c.key.PixelClass == 11 || c.key.PixelClass == 12)
            Texel(SUT_Texture0, 0, 0, 0, 255); // the bloom or the blurred image
        else if (c.key.PixelClass != 8)
            Texel(SUT_Texture0, 51, 102, 153, 204);
        // Runs after the default texels so that a case can replace them.
        if (c.setUp != nullptr)
            c.setUp(this);
        TExpectColor(c.r, c.g, c.b, c.a, Draw());
    }
}

TEST_F(SFixedPurposePixelDrawTest, DepthPassDiscardsAtTheReferenceAlpha)
{
    ASSERT_TRUE(BuildQuad(FixedPurposeKey(5, 4, SPF_ALPHA_TEST)));
    // Alpha 0 meets a reference of 0, which pins down the boundary: an equal alpha is discarded. A
    // kept pixel would be written as zero, as the cases above show, so finding the cleared value
    // means nothing was drawn.
    Texel(SUT_Texture0, 255, 255, 255, 0);
    Vec4(SUT_AlphaAndScale, 0.0f, 0, 0, 0);
    EXPECT_EQ(TCLEARED, Draw());
}
