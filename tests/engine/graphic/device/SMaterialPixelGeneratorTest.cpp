/*
 * Checks the fragment shaders generated for material keys in three ways: a sweep compiles and
 * links them, text tests look at statements, uniforms and order, and draw tests compare a rendered
 * pixel with values worked out by hand. MaterialKey supplies the keys for all of them; a test that
 * needs maps or other settings changes the finished key. In the draw tests Build comes first, then
 * the attributes, uniforms and texels, and Draw last. Keys that cannot be served must either fail
 * to compile or yield no text, depending on what is wrong with them.
 */
#include "engine/graphic/device/SMaterialPixelGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/graphic/device/TPixelDraw.h"

namespace
{
// A material key with `textured` stages that sample their textures, prepared as the device
// prepares keys.
SPreShaderConfig MaterialKey(int32_t type, int32_t pixelFlags, int32_t vertexFlags = 0,
                             int32_t textured = 0)
{
    // The stages are filled in before TPrepared sees the key. Fields that a caller changes on the
    // returned key are not prepared again.
    SPreShaderConfig key;
    key.PixelClass = SPC_MATERIAL;
    key.VertexType = type;
    key.PixelFlags = pixelFlags;
    key.VertexFlags = vertexFlags;
    key.StageCount = textured;
    for (int32_t j = 0; j < textured; ++j)
        key.Stages[j] = TTexturedStage();
    return TPrepared(key);
}

// Noise and colour bits in matching pairs, then single bits. The blend, brighten and darken noise
// bits occur only together with their colour partner.
const int32_t CORROSION_SETS[] = {
    SPF_CORROSION_NOISE_ADD | SPF_CORROSION_COLOR_ADD,
    SPF_CORROSION_NOISE_BLEND | SPF_CORROSION_COLOR_BLEND,
    SPF_CORROSION_NOISE_BRIGHTEN | SPF_CORROSION_COLOR_BRIGHTEN,
    SPF_CORROSION_NOISE_DARKEN | SPF_CORROSION_COLOR_DARKEN,
    SPF_CORROSION_NOISE_ADD,
    SPF_CORROSION_COLOR_ADD,
    SPF_CORROSION_COLOR_BLEND,
    SPF_CORROSION_COLOR_BRIGHTEN,
    SPF_CORROSION_COLOR_DARKEN,
};

// The bits every body honours, alone and together.
const int32_t SHARED_SETS[] = {
    0,
    SPF_TFACTOR,
    SPF_ALPHA_TEST,
    SPF_TFACTOR | SPF_ALPHA_TEST,
    SPF_FOG,
    SPF_GRAY,
    SPF_COLOR_MASK,
    SPF_TFACTOR | SPF_ALPHA_TEST | SPF_FOG | SPF_GRAY | SPF_COLOR_MASK,
};

// Taken in turn by the sweep rather than multiplied with each pixel set, which keeps the number of
// programs small.
const int32_t VERTEX_SETS[] = {0, SVF_DEPTH_BLUR, SVF_SCREEN, SVF_POINT_LIGHT,
                               SVF_DEPTH_BLUR | SVF_SCREEN | SVF_POINT_LIGHT};

// Every body with each bit it honours, each paired in turn with the vertex bits, the textured
// bodies with and without an alpha texture.
std::vector<SPreShaderConfig> ValidMaterialKeys()
{
    struct Body
    {
        std::vector<int32_t> types;
        int32_t textured;             // stages the body samples
        std::vector<int32_t> ownSets; // the bits of this body beyond the shared ones
        bool corrosion;               // the body applies corrosion
    };
    const int32_t vertexColour = SPF_VERTEX_COLOR;
    const int32_t litEdge = SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR;
    // The types of one row are swept with the same sets. The rows without textures get no
    // corrosion sets.
    const Body bodies[] = {
        {{3, 5}, 0, {SPF_EDGE_COLOR}, false},
        {{2, 7}, 0, {vertexColour, vertexColour | SPF_TFACTOR | SPF_ALPHA_TEST}, false},
        {{4}, 1, {vertexColour}, true},
        {{1, 10, 15, 17, 8}, 1, {vertexColour, vertexColour | SPF_TFACTOR | SPF_GRAY}, true},
        {{6, 12}, 1, {SPF_PIXEL_LIGHTING, SPF_EDGE_COLOR, litEdge}, true},
        {{18}, 1, {SPF_LIGHT_MAP}, true},
        {{13},
         2,
         {SPF_PIXEL_LIGHTING, SPF_EDGE_COLOR, SPF_LIGHT_MAP, SPF_LIGHT_MAP | SPF_PIXEL_LIGHTING,
          SPF_LIGHT_MAP | litEdge, litEdge},
         true},
    };
    std::vector<SPreShaderConfig> keys;
    // Runs on over all bodies and is not reset, so the same pixel set meets other vertex bits in
    // the next type. Pairing 7, for example, takes vertex set 7 % 5 = 2 (SVF_SCREEN), an alpha
    // texture since 7 % 2 = 1, and specular on since 7 % 3 is not 0.
    size_t pairing = 0;
    for (const Body& body : bodies)
        for (int32_t type : body.types)
        {
            std::vector<int32_t> sets(std::begin(SHARED_SETS), std::end(SHARED_SETS));
            sets.insert(sets.end(), body.ownSets.begin(), body.ownSets.end());
            if (body.corrosion)
                sets.insert(sets.end(), std::begin(CORROSION_SETS), std::end(CORROSION_SETS));
            // Joins the body's sets into one last key, so that bits which work alone are also
            // tried together.
            int32_t every = 0;
            for (int32_t set : sets)
                every |= set;
            // Corrosion keeps the first noise and colour bits alone.
            every &= ~(SPF_CORROSION_NOISE_BLEND | SPF_CORROSION_NOISE_BRIGHTEN |
                       SPF_CORROSION_NOISE_DARKEN | SPF_CORROSION_COLOR_BLEND |
                       SPF_CORROSION_COLOR_BRIGHTEN | SPF_CORROSION_COLOR_DARKEN);
            sets.push_back(every);
            for (int32_t set : sets)
            {
                int32_t vertex = VERTEX_SETS[pairing % (sizeof(VERTEX_SETS) / sizeof(int32_t))];
                // Corrosion needs both halves of the program: a pixel set that meets this mask
                // also gets the vertex bit, as the corrosion keys written out in the tests below
                // do.
                if ((set & 0x1FE000) != 0)
                    vertex |= SVF_CORROSION;
                SPreShaderConfig key = MaterialKey(type, set, vertex, body.textured);
                // Set on the finished key, also for the untextured bodies, which were given no
                // stages.
                key.Stages[0].HasAlphaTexture = static_cast<int32_t>(pairing % 2);
                key.SpecularEnabled = static_cast<int32_t>(pairing % 3 != 0);
                keys.push_back(key);
                ++pairing;
            }
        }

    // Normal-map lighting over its maps, the specular switch, rim light and the point light.
    struct NormalMapped
    {
        // -1 stands for no map, other values are the index of the texture that holds it.
        int32_t normalMap;
        int32_t specularMap;
        int32_t specular;
        int32_t vertex;
    };
    // A specular map without a normal map appears only with specular switched off, as the next
    // test expects such a pair of maps to fail in a key that does not switch it off.
    const NormalMapped normalMapped[] = {
        {-1, -1, 1, SVF_POINT_LIGHT},
        {-1, -1, 0, 0},
        {-1, 2, 0, SVF_RIM_LIGHTING},
        {1, -1, 1, 0},
        {1, -1, 0, SVF_POINT_LIGHT | SVF_RIM_LIGHTING},
        {1, 2, 1, SVF_POINT_LIGHT},
        {1, 2, 0, SVF_DEPTH_BLUR},
        {2, 1, 1, SVF_RIM_LIGHTING | SVF_SCREEN},
    };
    // Each row is built once with lighting alone and once with the shared colour, fog, gray and
    // alpha bits on top.
    for (const NormalMapped& maps : normalMapped)
        for (int32_t set : {0, int32_t(SPF_TFACTOR | SPF_FOG | SPF_GRAY | SPF_ALPHA_TEST)})
        {
            SPreShaderConfig key = MaterialKey(18, SPF_PIXEL_LIGHTING | set, maps.vertex, 1);
            key.NormalMapTexture = maps.normalMap;
            key.SpecularMapTexture = maps.specularMap;
            key.SpecularEnabled = maps.specular;
            keys.push_back(key);
        }
    return keys;
}

class SMaterialPixelSweepTest : public TGLContextTest
{
};
} // namespace

TEST_F(SMaterialPixelSweepTest, EveryBodyWithTheBitsItHonoursCompilesAndLinks)
{
    TProgramSweep sweep;
    for (const SPreShaderConfig& key : ValidMaterialKeys())
        sweep.ExpectBuilds(key);
    // The list holds 262 keys: 246 from the body table and 8 * 2 = 16 with normal-map settings.
    // The lower bound catches a sweep that has shrunk without anyone noticing, since an empty one
    // would pass every other check.
    EXPECT_GT(sweep.Built(), 150u);
    EXPECT_EQ(std::vector<std::string>(), sweep.Lines());
}

TEST_F(SMaterialPixelSweepTest, KeysTheBodiesCannotServeFailToCompile)
{
    // These keys are expected to fail at the fragment shader, so no link is attempted for them.
    TProgramSweep sweep;
    // Edge colour on type 18, which has no view-space normal.
    sweep.ExpectFragmentFails(MaterialKey(18, SPF_EDGE_COLOR, 0, 1));
    // A specular map without a normal map.
    SPreShaderConfig specular = MaterialKey(18, SPF_PIXEL_LIGHTING, 0, 1);
    specular.SpecularMapTexture = 1;
    sweep.ExpectFragmentFails(specular);
    // Lit bodies without the stages that supply their samplers.
    sweep.ExpectFragmentFails(MaterialKey(6, 0, 0, 0));
    // The light map is read from Texture1, so one stage is too few for this body; the text test
    // below gives it two.
    sweep.ExpectFragmentFails(MaterialKey(13, SPF_LIGHT_MAP, 0, 1));
}

TEST(SMaterialPixelTextTest, BodiesFollowTheVertexTypeAndLighting)
{
    struct Case
    {
        SPreShaderConfig key;
        const char* colour; // the statement that starts the colour
        // Compared as a whole set, so a uniform that is declared without need fails the test just
        // as a missing one does.
        std::set<int32_t> uniforms;
    };
    // The last case has pixel lighting but no normal map: its light starts from VSLightColor, and
    // SUT_wLightDirection is absent. Type 12 with pixel lighting declares that direction.
    const Case cases[] = {
        {MaterialKey(3, SPF_ALPHA_TEST | SPF_FOG, 0),
         "ResultColor = vec4(1.0, 1.0, 1.0, 1.0);",
         {SUT_AlphaAndScale, SUT_FogColor}},
        {MaterialKey(7, SPF_VERTEX_COLOR, SVF_SCREEN),
         "ResultColor = Diffuse;",
         {SUT_AlphaAndScale, SUT_ViewportMaskBitmap}},
        {MaterialKey(4, SPF_CORROSION_COLOR_ADD | SPF_TFACTOR, SVF_CORROSION, 1),
         "ResultColor = texture2D(Texture0, TexCoord0);",
         {SUT_Texture0, SUT_TFactor, SUT_AlphaAndScale, SUT_NoiseBitmap, SUT_CorrosionParam,
          SUT_CorrosionColor}},
        // Textured bodies declare their texture without a stage.
        {MaterialKey(8, 0, 0, 0), "ResultColor = texture2D(Texture0, TexCoord0);", {SUT_Texture0}},
        {MaterialKey(12, SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR, 0, 1),
         "WorldLightColor = vec4(0.0, 0.0, 0.0, 0.0);",
         {SUT_wLightDirection, SUT_wLightColor, SUT_wAmbientColor, SUT_EdgeColor, SUT_EyeDir,
          SUT_Texture0}},
        {MaterialKey(13, SPF_LIGHT_MAP, SVF_POINT_LIGHT, 2),
         "WorldLightColor = texture2D(Texture1, TexCoord1);",
         {SUT_Texture0, TTextureId(1)}},
        {MaterialKey(18, SPF_PIXEL_LIGHTING, SVF_POINT_LIGHT | SVF_RIM_LIGHTING, 1),
         "WorldLightColor = VSLightColor;",
         {SUT_wLightColor, SUT_wAmbientColor, SUT_RimLightingParam, SUT_RimLightingColor,
          SUT_SpecularPower, SUT_Texture0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TKeyName(c.key));
        const TFragmentText text = TGenerateFragmentText(c.key);
        // Stops here without a text, since the checks that follow would only report errors that
        // result from it.
        ASSERT_TRUE(text.generated);
        EXPECT_TRUE(text.Has(c.colour)) << text.text;
        EXPECT_EQ(c.uniforms, text.Ids());
        EXPECT_TRUE(text.Has("gl_FragColor = ResultColor;"));
    }
}

TEST(SMaterialPixelTextTest, LightMapWithEdgeAndLightingDeclaresTheNormalOnce)
{
    const TFragmentText text = TGenerateFragmentText(
        MaterialKey(13, SPF_LIGHT_MAP | SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR, 0, 2));
    ASSERT_TRUE(text.generated);
    // Edge colour and lighting both need the normal. GLSL refuses a second declaration in the same
    // scope, so the two must share one.
    EXPECT_EQ(1u, text.Count("vec3 TNormal"));
    const size_t normal = text.text.find("vec3 TNormal = normalize(Normal.xyz);");
    ASSERT_NE(std::string::npos, normal);
    // Both users have to come after the declaration: the edge term first, then the light's dot
    // product.
    EXPECT_LT(normal, text.text.find("EdgePower"));
    EXPECT_LT(text.text.find("EdgePower"), text.text.find("dot(TNormal, wLightDirection)"));
}

TEST(SMaterialPixelTextTest, KeysBeyondTheEightSamplersGetNoText)
{
    // Eight stages fill the eight samplers and are accepted, the ninth is refused.
    SPreShaderConfig nine = MaterialKey(6, 0, 0, 9);
    EXPECT_FALSE(TGenerateFragmentText(nine).generated);
    EXPECT_TRUE(TGenerateFragmentText(MaterialKey(6, 0, 0, 8)).generated);
    SPreShaderConfig normalMap = MaterialKey(18, SPF_PIXEL_LIGHTING, 0, 1);
    // Sampler indices run from 0 to 7, so index 8 asks for a ninth sampler although the key has
    // only one stage.
    normalMap.NormalMapTexture = 8;
    EXPECT_FALSE(TGenerateFragmentText(normalMap).generated);
    SPreShaderConfig stages = MaterialKey(6, 0, 0, 1);
    // The count is changed on a finished key, so MaterialKey does not have to fill 17 stages. A
    // negative count has to be refused as well, not taken for an empty list.
    stages.StageCount = 17;
    EXPECT_FALSE(TGenerateFragmentText(stages).generated);
    stages.StageCount = -1;
    EXPECT_FALSE(TGenerateFragmentText(stages).generated);
}

namespace
{
class SMaterialPixelDrawTest : public TPixelDrawTest
{
};

// Maps every position to the view-space origin and keeps the normal: a constant point light.
const float TO_VIEW_ORIGIN[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

TEST_F(SMaterialPixelDrawTest, GrayOutputKeepsTheAlphaUntilDepthBlurReplacesIt)
{
    // The weights add up to 1, so white stays white. Here they give about 0.170 + 0.286 + 0.014 =
    // 0.471 for each channel.
    const double gray = 0.212671 * 0.8 + 0.715160 * 0.4 + 0.072169 * 0.2;
    ASSERT_TRUE(Build(MaterialKey(3, SPF_TFACTOR | SPF_GRAY)));
    Vec4(SUT_TFactor, 0.8f, 0.4f, 0.2f, 0.6f);
    Vec4(SUT_AlphaAndScale, 0.0f, 1.0f, 1.0f, 0.0f);
    TExpectColor(gray, gray, gray, 0.6, Draw());

    // Every vertex 15 units away: blur with near 2, focus 10, far 20 gives 0.75.
    ASSERT_TRUE(Build(MaterialKey(3, SPF_TFACTOR | SPF_GRAY, SVF_DEPTH_BLUR)));
    // Only the translation and the last entry are set, so the vertex position has no influence on
    // the depth. 15 lies halfway between focus and far, and the expected 0.75 is far enough from
    // the TFactor alpha of 0.6 to show which of them was written.
    const float toView[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 1};
    Matrix(SUT_LocalToView, toView);
    Vec4(SUT_DofParams, 2.0f, 10.0f, 20.0f, 0.6f);
    // OpenGL ES keeps uniform values per program, so the second Build needs them set again.
    Vec4(SUT_TFactor, 0.8f, 0.4f, 0.2f, 0.6f);
    Vec4(SUT_AlphaAndScale, 0.0f, 1.0f, 1.0f, 0.0f);
    TExpectColor(gray, gray, gray, 0.75, Draw());
}

TEST_F(SMaterialPixelDrawTest, AlphaTestDiscardsAtTheReferenceAndKeepsAboveIt)
{
    ASSERT_TRUE(Build(MaterialKey(3, SPF_TFACTOR | SPF_ALPHA_TEST)));
    Vec4(SUT_AlphaAndScale, 0.5f, 1.0f, 1.0f, 0.0f);
    Vec4(SUT_TFactor, 0.2f, 0.4f, 0.6f, 0.5f);
    // An alpha equal to the reference is discarded, so the pixel keeps the clear colour. The next
    // draw lies one 8-bit step above it and survives.
    EXPECT_EQ(TCLEARED, Draw());
    Vec4(SUT_TFactor, 0.2f, 0.4f, 0.6f, 0.5f + 1.0f / 255.0f);
    TExpectColor(0.2, 0.4, 0.6, 0.5 + 1.0 / 255.0, Draw());

    // The constant body tests alpha only on the TFactor colour.
    ASSERT_TRUE(Build(MaterialKey(3, SPF_ALPHA_TEST)));
    EXPECT_FALSE(Text().Has("discard"));
    // The reference equals the constant alpha of 1, so an alpha test in this body would discard
    // the pixel. That it is drawn confirms the missing statement in the text.
    Vec4(SUT_AlphaAndScale, 1.0f, 1.0f, 1.0f, 0.0f);
    TExpectColor(1, 1, 1, 1, Draw());
}

TEST_F(SMaterialPixelDrawTest, VertexColourBodyUsesTheVertexColourOnlyWhenAskedTo)
{
    struct Case
    {
        int32_t flags;
        double r, g, b, a;
    };
    // Diffuse (0.5, 1, 0.25, 0.8) at brightness 2; TFactor (0.6, 0.4, 1, 0.5) at brightness 0.5.
    const Case cases[] = {
        {SPF_VERTEX_COLOR | SPF_TFACTOR, 0.3, 0.4, 0.25, 0.4},
        {SPF_VERTEX_COLOR, 1.0, 1.0, 0.5, 0.8},
        {SPF_TFACTOR, 0.3, 0.2, 0.5, 0.5},
    };
    // Both colours are multiplied and clamped only at the end: green is (1 * 2) * (0.4 * 0.5) =
    // 0.4, where an early clamp would give 0.2. With the vertex colour alone, green 2 is cut to 1.
    // Brightness leaves alpha alone: 0.8 * 0.5 = 0.4 is the plain product of the two alphas.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(Build(MaterialKey(2, c.flags)));
        Attribute("InDiffuse", 0.5f, 1.0f, 0.25f, 0.8f);
        Vec4(SUT_AlphaAndScale, 0.0f, 0.5f, 2.0f, 0.0f);
        Vec4(SUT_TFactor, 0.6f, 0.4f, 1.0f, 0.5f);
        TExpectColor(c.r, c.g, c.b, c.a, Draw());
    }
}

TEST_F(SMaterialPixelDrawTest, TexturedColourKeepsTheTexelAlphaForTypeSeventeen)
{
    for (int32_t type : {17, 1})
    {
        SCOPED_TRACE(type);
        ASSERT_TRUE(Build(MaterialKey(type, SPF_VERTEX_COLOR, 0, 1)));
        Attribute("InDiffuse", 0.5f, 0.5f, 0.5f, 0.5f);
        Attribute("InTexCoord0", 0.5f, 0.5f);
        Vec4(SUT_AlphaAndScale, 0.0f, 1.0f, 1.0f, 0.0f);
        // As fractions the texel is (0.4, 0.8, 1, 0.6). Half of it gives the colour (0.2, 0.4,
        // 0.5) for both types. Alpha tells them apart: type 1 multiplies to 0.3, type 17 keeps the
        // 0.6.
        Texel(SUT_Texture0, 102, 204, 255, 153);
        TExpectColor(0.2, 0.4, 0.5, type == 17 ? 0.6 : 0.3, Draw());
    }
}

TEST_F(SMaterialPixelDrawTest, CorrosionDiscardsBelowTheThresholdAndAddsTheTintedNoise)
{
    const SPreShaderConfig key =
        MaterialKey(4, SPF_CORROSION_NOISE_ADD | SPF_CORROSION_COLOR_ADD, SVF_CORROSION, 1);
    const double noise[3] = {51 / 255.0, 26 / 255.0, 0.0};
    const double colour[3] = {0.1, 0.3, 0.5};
    struct Case
    {
        float threshold;
        bool kept;
    };
    // The noise alpha is 128/255. (At medium precision the small margin added to the threshold
    // may round away, so no case sits right at it.)
    const Case cases[] = {{0.51f, false}, {0.4f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        ASSERT_TRUE(Build(key));
        Attribute("InTexCoord0", 0.5f, 0.5f);
        Vec4(SUT_CorrosionUVScale, 1.0f, 1.0f, 0.0f, 0.0f);
        Vec4(SUT_CorrosionParam, c.threshold, 0.0f, 0.0f, 0.0f);
        Vec4(SUT_CorrosionColor, 0.1f, 0.3f, 0.5f, 0.0f);
        Texel(SUT_Texture0, 51, 51, 51, 255);
        Texel(SUT_NoiseBitmap, 51, 26, 0, 128);
        // Draws once and keeps the pixel, because what is expected of it depends on the case.
        const TRGBA pixel = Draw();
        if (!c.kept)
        {
            EXPECT_EQ(TCLEARED, pixel);
            continue;
        }
        const double base = 0.2;
        // The threshold also scales what is added. For red at 0.4 this is 0.2 + (0.2 + 0.1) * 0.4
        // = 0.32. The alpha of 1 is that of the base texture, not of the noise.
        TExpectColor(base + (noise[0] + colour[0]) * c.threshold,
                     base + (noise[1] + colour[1]) * c.threshold,
                     base + (noise[2] + colour[2]) * c.threshold, 1.0, pixel);
    }
}

TEST_F(SMaterialPixelDrawTest, NormalMappedWithoutNormalMapIsLitByThePointLightAlone)
{
    SPreShaderConfig key = MaterialKey(18, SPF_PIXEL_LIGHTING, SVF_POINT_LIGHT, 1);
    // Guards the premise of the test: with a normal map the light would be computed in another way
    // and the numbers below would not apply.
    ASSERT_EQ(-1, key.NormalMapTexture);
    ASSERT_TRUE(Build(key));
    Attribute("InNormal", 0.0f, 0.0f, 1.0f);
    Attribute("InTexCoord0", 0.5f, 0.5f);
    // The matrix clears x and y and passes z through, so the normal (0, 0, 1) arrives unchanged
    // and the light has the same distance at every vertex.
    Matrix(SUT_LocalToView, TO_VIEW_ORIGIN);
    // One unit in front of the surface, range 2: the light arrives at 0.75 of its colour.
    Vec4(SUT_wPointLightPR, 0.0f, 0.0f, 1.0f, 2.0f);
    Vec4(SUT_wPointLightColor, 0.4f, 0.2f, 0.6f, 1.0f);
    // The directional light would brighten everything: it is not applied.
    Vec4(SUT_wAmbientColor, 1.0f, 1.0f, 1.0f, 1.0f);
    Vec4(SUT_wLightColor, 1.0f, 1.0f, 1.0f, 1.0f);
    Texel(SUT_Texture0, 128, 255, 204, 255);
    // The light is 0.75 * (0.4, 0.2, 0.6) = (0.3, 0.15, 0.45). It is multiplied by the texel and
    // doubled, which for blue gives 0.45 * 0.8 * 2 = 0.72. With the white ambient or directional
    // light added, the channels would come out brighter.
    TExpectColor(0.3 * 128 / 255.0 * 2, 0.15 * 2, 0.45 * 0.8 * 2, 1.0, Draw());
}
