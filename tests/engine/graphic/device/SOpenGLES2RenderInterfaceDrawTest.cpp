// The draw of the render interface: the pending device state, the mirror of
// GL, the texture units and DrawPrimitive, checked by the GL calls made and
// by the pixels drawn.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SOpenGLES2DeviceState.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SRenderLight.h"
#include "tests/engine/graphic/device/TDrawDevice.h"
#include "tests/engine/graphic/device/TGLReadBack.h"

namespace
{
// The quality row with point lights on and the given specular setting.
void UseLightingRow(SOpenGLES2Adapter* adapter, int32_t specular)
{
    // The value given as specular is what a lit key of type 12 takes over as SpecularEnabled; type
    // 6 keeps 0 whatever is set here.
    SEngineCapability row;
    row.PointLightEnable = 1;
    row.SpecularClamp = specular;
    adapter->SetRenderSettings(&row);
}

// A state that draws the texel `texture` through the combiner's one stage.
void Textured(SOpenGLES2MaterialState& state, SOpenGLES2Texture* texture)
{
    // Replaces the whole key, so the vertex type has to be set after it, and a test that wants
    // further flags must set them after calling this function.
    state.ShaderConfig = TCombinerKey(1);
    state.ShaderConfig.VertexType = 4;
    state.Samplers[0].Texture = texture;
    state.SamplerCount = 1;
}

// The device-state record is at its initial values.
void ExpectInitial(const SOpenGLES2DeviceState& state)
{
    // These are the values the device sets up, not GL's own defaults: a fresh GL context has
    // GL_LESS, blends GL_ONE with GL_ZERO and does not cull.
    EXPECT_EQ(static_cast<uint32_t>(GL_LEQUAL), state.DepthFunc);
    EXPECT_EQ(1, state.DepthWrite);
    EXPECT_EQ(0, state.BlendEnable);
    EXPECT_EQ(static_cast<uint32_t>(GL_SRC_ALPHA), state.BlendSrc);
    EXPECT_EQ(static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA), state.BlendDst);
    EXPECT_EQ(std::vector<uint8_t>({1, 1, 1, 1}),
              std::vector<uint8_t>(state.ColorMask, state.ColorMask + 4));
    EXPECT_EQ(1u, state.CullEnable);
    EXPECT_EQ(static_cast<uint32_t>(GL_FRONT), state.CullFace);
    // With no declaration and no program on record, the first draw finds both different from what
    // it needs and sends them.
    EXPECT_EQ(nullptr, state.VertexDecl);
    EXPECT_EQ(nullptr, state.Program);
    EXPECT_EQ(0u, state.VertexBuffer);
    for (uint32_t attribute : state.AttribEnabled)
        EXPECT_EQ(0u, attribute);
    for (const SOpenGLES2TextureUnit& unit : state.Units)
        EXPECT_EQ(0u, unit.Enabled);
}
} // namespace

// ---- The mirror's start ----

TEST_F(TDrawTest, EveryContextStartsWhereTheMirrorStarts)
{
    // The second pass runs on the context made by SetDisplayMode at the end of the first, and must
    // find the same start although a draw came in between.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(GL_LEQUAL, TGLGetInteger(GL_DEPTH_FUNC));
        GLboolean depthWrite = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(GL_TRUE, depthWrite);
        EXPECT_EQ(GL_FALSE, glIsEnabled(GL_BLEND));
        EXPECT_EQ(GL_SRC_ALPHA, TGLGetInteger(GL_BLEND_SRC_RGB));
        EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, TGLGetInteger(GL_BLEND_DST_RGB));
        GLboolean colour[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, colour);
        EXPECT_TRUE(colour[0] && colour[1] && colour[2] && colour[3]);
        EXPECT_EQ(GL_TRUE, glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(GL_FRONT, TGLGetInteger(GL_CULL_FACE_MODE));
        EXPECT_EQ(0, TGLGetInteger(GL_CURRENT_PROGRAM));
        EXPECT_EQ(GL_TEXTURE0, TGLGetInteger(GL_ACTIVE_TEXTURE));
        // Current mirrors what GL was last told, and Pending is what the next draw wants. A draw
        // sends only the differences, so both must agree with the real context at the start.
        ExpectInitial(Current());
        ExpectInitial(Pending());

        // A draw moves the mirror; a new context starts both again.
        BeginFrame();
        BindQuad(TQuadLayout::PositionTexture, 4);
        SOpenGLES2MaterialState& state = NewState();
        Textured(state, Texel(0x2000, 255, 255, 255, 255));
        // Blending on, and culling off through TwoSided, move both records away from their initial
        // values. Without that the second pass could succeed even if nothing were reset.
        state.BlendEnable = 1;
        state.TwoSided = 1;
        ASSERT_EQ(1, DrawQuad());
        EndFrame();
        ASSERT_NE(nullptr, Current().Program);
        ASSERT_EQ(1, m_device->SetDisplayMode());
    }
}

// ---- Read-back ----

TEST_F(TDrawTest, ConstantColourCoversTheTargetAndGrayOutputGivesItsLuminance)
{
    BeginTargetFrame();
    ClearFrame(0xFF0000FF);
    BindQuad(TQuadLayout::Position, 3);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig.PixelFlags = SPF_TFACTOR;
    // Colours are written as ARGB: 0xFF336699 reads back as red 0x33, green 0x66, blue 0x99 and
    // alpha 0xFF. The clear colour 0xFF0000FF is blue by the same rule.
    state.TFactor = 0xFF336699;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ((TRGBA{0x33, 0x66, 0x99, 0xFF}), Pixel());
    EXPECT_EQ((TRGBA{0x33, 0x66, 0x99, 0xFF}), Pixel(0, 0));
    EXPECT_EQ((TRGBA{0x33, 0x66, 0x99, 0xFF}), Pixel(TGL_FRAME_WIDTH - 1, TGL_FRAME_HEIGHT - 1));

    RI().SetGrayOutput(1);
    ASSERT_EQ(1, DrawQuad());
    // Gray output is set on the interface, and the draw writes it into the key of the state
    // itself.
    EXPECT_NE(0, state.ShaderConfig.PixelFlags & SPF_GRAY);
    // The three weights add up to 1. With 0x33, 0x66 and 0x99 as 0.2, 0.4 and 0.6 the sum is
    // 0.0425 + 0.2861 + 0.0433, about 0.372 in each colour channel.
    const double gray = 0.212671 * 0x33 / 255.0 + 0.715160 * 0x66 / 255.0 + 0.072169 * 0x99 / 255.0;
    TExpectNear(gray, gray, gray, 1.0, Pixel());
    EndTargetFrame();
}

TEST_F(TDrawTest, LitFoggedTexturedMeshDrawsAsItsUniformsSay)
{
    UseLightingRow(Adapter(), 1);
    BeginTargetFrame();
    ClearFrame(0xFF000000);
    // The quad 10 units in front of the eye; the projection keeps it inside the depth range.
    const SMatrix4 world = TTranslation(0, 0, 10);
    // Scaling z by 0.01 turns the depth of 10 into 0.1, inside the range from -1 to 1. x and y are
    // untouched, so the quad still covers the frame.
    const SMatrix4 projection = TScale(1, 1, 0.01f);
    RI().SetTransform(0, &world);
    RI().SetTransform(2, &projection);
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);
    const uint32_t ambient = 0xFF202020;
    RI().SetAmbientColor(&ambient);
    SRenderLight directional;
    directional.Kind = SRenderLight::KIND_DIRECTIONAL;
    directional.Color = 0xFF303030;
    directional.Direction[2] = 1.0f; // against the quad's normal (0, 0, -1)
    SRenderLight point;
    point.Kind = SRenderLight::KIND_POINT;
    point.Color = 0xFFFF0000;
    // One unit in front of the quad at z 10, so a corner at x and y of plus or minus 1 is one unit
    // away on each axis. The range of 2 takes in that distance of sqrt(3), about 1.73.
    point.Position[2] = 9.0f;
    point.Range = 2.0f;
    RI().SetLight(0, &directional);
    RI().SetLight(1, &point);
    const uint32_t fog = 0xFF0000FF;
    RI().SetFog(1, &fog, 0.0f, 20.0f);
    BindQuad(TQuadLayout::Lit, 6);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig.StageCount = 1;
    state.ShaderConfig.Stages[0] = TDrawStage(false);
    // The only flag the test sets. The fog, normal and point light bits checked below are added by
    // the draw from the settings of the interface.
    state.ShaderConfig.PixelFlags = SPF_PIXEL_LIGHTING;
    state.Samplers[0].Texture = Texel(0x2000, 128, 128, 128, 255);
    state.SamplerCount = 1;
    ASSERT_EQ(1, DrawQuad());

    const SPreShaderConfig& key = state.ShaderConfig;
    EXPECT_EQ(SPF_PIXEL_LIGHTING | SPF_FOG, key.PixelFlags);
    EXPECT_EQ(SVF_FOG | SVF_NORMAL | SVF_POINT_LIGHT, key.VertexFlags);
    EXPECT_EQ(0, key.SpecularEnabled); // type 6 has no specular term

    // Every corner sees the point light at distance sqrt(3) and an angle of 1/sqrt(3); the
    // light per vertex is the same everywhere.
    const double pointLight = (1.0 - 3.0 / 4.0) / std::sqrt(3.0);
    const double texel = 128.0 / 255.0;
    const double ambientLight = 0x20 / 255.0;
    const double directLight = 0x30 / 255.0;
    // The texel is multiplied by twice the light. Red is (0.144 + 0.125 + 0.188) * 0.502 * 2,
    // about 0.46; green and blue lack the red point light and come to about 0.315.
    const double red = (pointLight + ambientLight + directLight) * texel * 2.0;
    const double other = (ambientLight + directLight) * texel * 2.0;
    // Fog per vertex from the corners' distance to the eye.
    const double fogFactor = (20.0 - std::sqrt(102.0)) / 20.0;
    TExpectNear(red * fogFactor, other * fogFactor, other * fogFactor + (1.0 - fogFactor), 1.0,
                Pixel(), 2.0);
    EndTargetFrame();
}

TEST_F(TDrawTest, SkinnedMeshDrawsWhereItsBonesPutIt)
{
    UseLightingRow(Adapter(), 0);
    BeginTargetFrame();
    ClearFrame(0xFF0000FF);
    const SMatrix4 world = TTranslation(0, 0, 10);
    const SMatrix4 projection = TScale(1, 1, 0.01f);
    RI().SetTransform(0, &world);
    RI().SetTransform(2, &projection);
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);
    const uint32_t ambient = 0xFF404040;
    RI().SetAmbientColor(&ambient);
    SRenderLight directional;
    directional.Kind = SRenderLight::KIND_DIRECTIONAL;
    directional.Color = 0xFF202020;
    directional.Direction[2] = 1.0f;
    RI().SetLight(0, &directional);
    // Made before the quad is bound, unlike in the other tests here, because binding the skinned
    // layout sets the lighting flag on the current state. A state made afterwards would not have
    // it.
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig.StageCount = 1;
    state.ShaderConfig.Stages[0] = TDrawStage(false);
    state.Samplers[0].Texture = Texel(0x2000, 200, 100, 50, 255);
    state.SamplerCount = 1;
    BindQuad(TQuadLayout::Skinned, 12); // marks the state lit
    // Bone 0 moves the quad one unit right: only the right half of the frame is covered.
    const SMatrix4 bone = TTranslation(1, 0, 0);
    RI().SetBoneMatrices(1, &bone);
    ASSERT_EQ(1, DrawQuad());
    // The draw uses up the bone matrices, so they have to be set again before another skinned
    // draw.
    EXPECT_EQ(0u, RI().GetBoneCount());
    EXPECT_EQ(SPF_PIXEL_LIGHTING, state.ShaderConfig.PixelFlags);

    // Ambient 64 and directional 32 give 96 / 255 * 2, about 0.753. The red of 200 / 255 then
    // comes out near 0.59.
    const double light = (0x40 + 0x20) / 255.0 * 2.0;
    TExpectNear(200 / 255.0 * light, 100 / 255.0 * light, 50 / 255.0 * light, 1.0,
                Pixel(TGL_FRAME_WIDTH * 3 / 4, TGL_FRAME_HEIGHT / 2), 2.0);
    // The left half still shows the clear colour. Had the bone been ignored, the quad would cover
    // this pixel too.
    EXPECT_EQ((TRGBA{0, 0, 255, 255}), Pixel(TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 2));
    EndTargetFrame();
}

TEST_F(TDrawTest, UnitsCarryTheirTexturesToTheSamplersTheProgramNames)
{
    // Texture 0 with an alpha texture, then texture 1: units 0, 1 and 2.
    BeginTargetFrame();
    ClearFrame(0xFF000000);
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig = TCombinerKey(2);
    state.ShaderConfig.Stages[0].HasAlphaTexture = 1;
    // Its own alpha is 0, so the 102 / 255 expected in the result can come only from the alpha
    // texture.
    state.Samplers[0].Texture = Texel(0x2000, 255, 128, 0, 0);
    state.Samplers[0].AlphaTexture = Texel(0x2001, 102, 0, 0, 0);
    state.Samplers[1].Texture = Texel(0x2002, 128, 255, 255, 255);
    state.SamplerCount = 2;
    ASSERT_EQ(1, DrawQuad());
    // (1, 0.5, 0) times (0.5, 1, 1), the alpha from the alpha texture's red.
    TExpectNear(128 / 255.0, 128 / 255.0 * 255 / 255.0, 0.0, 102 / 255.0, Pixel(), 2.0);
    EndTargetFrame();
}

// ---- Key fix-up, depth and culling ----

TEST_F(TDrawTest, KeyFollowsTheSnapshotAndTheInterface)
{
    struct Case
    {
        const char* name;
        int32_t pixelClass;
        uint32_t vertexType;
        int32_t pixelFlags;
        int32_t vertexFlags;
        uint32_t fog;
        uint32_t gray;
        uint32_t pointLight;
        int32_t wantPixel;
        int32_t wantVertex;
        int32_t wantSpecular;
    };
    // The rows start from the bits in the state and expect the bits after the fix-up. Fog and gray
    // follow the interface both ways, so bits left from an earlier draw are cleared when the
    // setting is off. The fix-up leaves a key of class SPC_DEPTH alone: its fog bit stays with fog
    // off, and gray and the point light are not added.
    const Case cases[] = {
        {"fog", 0, 6, 0, 0, 1, 0, 0, SPF_FOG, SVF_FOG, 0},
        {"gray", 0, 6, 0, 0, 0, 1, 0, SPF_GRAY, 0, 0},
        {"fog and gray cleared", 0, 6, SPF_FOG | SPF_GRAY, SVF_FOG, 0, 0, 0, 0, 0, 0},
        {"lit type 12 takes the specular setting", 0, 12, SPF_PIXEL_LIGHTING, 0, 0, 0, 0,
         SPF_PIXEL_LIGHTING, SVF_NORMAL, 7},
        {"lit type 6 has none", 0, 6, SPF_PIXEL_LIGHTING, 0, 0, 0, 0, SPF_PIXEL_LIGHTING,
         SVF_NORMAL, 0},
        {"edge colour wants normals", 0, 6, SPF_EDGE_COLOR, 0, 0, 0, 0, SPF_EDGE_COLOR, SVF_NORMAL,
         0},
        {"unlit loses rim lighting", 0, 18, 0, SVF_RIM_LIGHTING | SVF_NORMAL, 0, 0, 0, 0, 0, 0},
        {"point light", 0, 6, 0, 0, 0, 0, 1, 0, SVF_POINT_LIGHT, 0},
        {"a depth pass keeps its bits", SPC_DEPTH, 6, SPF_FOG | SPF_ALPHA_TEST, SVF_NORMAL, 0, 1, 1,
         SPF_FOG | SPF_ALPHA_TEST, SVF_NORMAL, 0},
    };
    SEngineCapability row;
    row.PointLightEnable = 1;
    // A 7 instead of a 1 shows that the setting's value itself goes into the key, not just the
    // fact that it is on.
    row.SpecularClamp = 7;
    Adapter()->SetRenderSettings(&row);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BeginFrame();
        const uint32_t fogColor = 0;
        RI().SetFog(c.fog, &fogColor, 0.0f, 1.0f);
        RI().SetGrayOutput(c.gray);
        RI().SetLighting(c.pointLight, 0, 0, 0, nullptr, 0);
        SRenderLight point;
        // Only the range is set; as constructed, the light is expected to count as a point light.
        point.Range = 1.0f;
        if (c.pointLight != 0)
            RI().SetLight(0, &point);
        BindQuad(TQuadLayout::Position, c.vertexType);
        SOpenGLES2MaterialState& state = NewState();
        state.ShaderConfig.PixelClass = c.pixelClass;
        state.ShaderConfig.PixelFlags = c.pixelFlags;
        state.ShaderConfig.VertexFlags = c.vertexFlags;
        // Rewrites the key in place without drawing. The result is not looked at, since just the
        // key is compared.
        RI().PrepareDraw(&state, Top().CullMode, 1);
        // The vertex type comes from the bound format and replaces whatever the state's key held.
        EXPECT_EQ(static_cast<int32_t>(c.vertexType), state.ShaderConfig.VertexType);
        EXPECT_EQ(c.wantPixel, state.ShaderConfig.PixelFlags);
        EXPECT_EQ(c.wantVertex, state.ShaderConfig.VertexFlags);
        EXPECT_EQ(c.wantSpecular, state.ShaderConfig.SpecularEnabled);
        EndFrame();
    }
}

TEST_F(TDrawTest, CullingFollowsModeMirrorAndTwoSidedStates)
{
    struct Case
    {
        uint32_t mode;
        uint32_t mirror;
        uint32_t twoSided;
        uint32_t enabled;
        GLenum face;
    };
    // Mode 2 culls front faces and mode 1 back faces; the mirror swaps the two, as mirroring turns
    // the winding round. Mode 0, the unknown mode 7 and a two-sided state switch culling off, and
    // their face of 0 is not compared.
    const Case cases[] = {
        {2, 0, 0, 1, GL_FRONT}, {1, 0, 0, 1, GL_BACK}, {2, 1, 0, 1, GL_BACK},
        {1, 1, 0, 1, GL_FRONT}, {0, 0, 0, 0, 0},       {0, 1, 0, 0, 0},
        {2, 0, 1, 0, 0},        {1, 1, 1, 0, 0},       {7, 0, 0, 0, 0},
    };
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.mirror << " " << c.twoSided);
        RI().SetCullMode(c.mode);
        RI().SetMirror(c.mirror);
        SOpenGLES2MaterialState& state = NewState();
        state.TwoSided = c.twoSided;
        ASSERT_EQ(1, DrawQuad());
        EXPECT_EQ(c.enabled, Current().CullEnable);
        EXPECT_EQ(static_cast<GLboolean>(c.enabled), glIsEnabled(GL_CULL_FACE));
        // With culling off GL keeps the face of an earlier draw, so it says nothing about this
        // one.
        if (c.enabled != 0)
        {
            EXPECT_EQ(static_cast<GLint>(c.face), TGLGetInteger(GL_CULL_FACE_MODE));
        }
        // The snapshot's mode itself stays as it was set.
        EXPECT_EQ(c.mode, Top().CullMode);
    }
    EndFrame();
}

TEST_F(TDrawTest, DepthCompareComesFromTheStateUnlessOverridden)
{
    struct Case
    {
        uint32_t flag;
        int32_t index;
        GLenum want;
    };
    // The index counts GL's compare functions from GL_NEVER: 0 is GL_NEVER, 4 GL_GREATER and 7
    // GL_ALWAYS. Values outside 0 to 7, here 9 and -1, give GL_LEQUAL. With the flag at 0 the
    // index is ignored and the state decides.
    const Case cases[] = {{0, 4, GL_EQUAL},  {1, 9, GL_LEQUAL},  {1, -1, GL_LEQUAL},
                          {1, 0, GL_NEVER},  {1, 4, GL_GREATER}, {1, 5, GL_NOTEQUAL},
                          {1, 7, GL_ALWAYS}, {1, 6, GL_GEQUAL}};
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.index);
        RI().SetDepthFuncOverride(c.flag, c.index);
        SOpenGLES2MaterialState& state = NewState();
        // No row with the override on expects GL_EQUAL, so seeing it proves that the value came
        // from the state.
        state.DepthFunc = GL_EQUAL;
        state.DepthWrite = 0;
        ASSERT_EQ(1, DrawQuad());
        EXPECT_EQ(static_cast<GLint>(c.want), TGLGetInteger(GL_DEPTH_FUNC));
        GLboolean depthWrite = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(GL_FALSE, depthWrite);
    }
    EndFrame();
}

// ---- What goes to GL ----

TEST_F(TDrawTest, FirstDrawSendsTheWholeStateInItsOrder)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    SOpenGLES2Texture* texture = Texel(0x2000, 255, 255, 255, 255);
    Textured(state, texture);
    state.BlendEnable = 1;
    state.BlendSrc = GL_ONE;
    state.BlendDst = GL_ONE;
    // Differs from the mirror's GL_LEQUAL, just as the blend settings differ from its start, so
    // these calls must appear in the record.
    state.DepthFunc = GL_LESS;
    // The program is built first: building it is no part of the draw's calls.
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1));
    SOpenGLES2Program* program = Pending().Program;

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    const GLuint vertexBuffer = Top().Streams[0]->GetBuffer().GetBufferName();
    const GLuint indexBuffer = Top().IndexBuffer->GetBuffer().GetBufferName();
    const std::vector<std::string> names = recorder.Names();
    // Vertex data and attributes go first, then depth and blending, the index buffer, the program
    // with its uniforms, the texture unit, and the draw. Depth mask, colour mask and culling are
    // missing because their pending values equal the mirror. A change of order or an extra call
    // breaks this list.
    const std::vector<std::string> expected = {"glBindBuffer",
                                               "glVertexAttribPointer",
                                               "glVertexAttribPointer",
                                               "glEnableVertexAttribArray",
                                               "glEnableVertexAttribArray",
                                               "glDepthFunc",
                                               "glBlendFunc",
                                               "glEnable",
                                               "glBindBuffer",
                                               "glUseProgram",
                                               "glUniformMatrix4fv",
                                               "glActiveTexture",
                                               "glUniform1i",
                                               "glBindTexture",
                                               "glDrawElements",
                                               "glBindBuffer"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ((TArgs{GL_ARRAY_BUFFER, double(vertexBuffer)}), recorder.Calls()[0].args);
    // A vertex is three position floats and two texture coordinates, 12 + 8 = 20 bytes, so the
    // second attribute starts at offset 12.
    EXPECT_EQ((TArgs{0, 3, GL_FLOAT, GL_FALSE, 20, 0}), recorder.Calls()[1].args);
    EXPECT_EQ((TArgs{1, 2, GL_FLOAT, GL_FALSE, 20, 12}), recorder.Calls()[2].args);
    EXPECT_EQ((TArgs{GL_ONE, GL_ONE}), TArgsOf(recorder, "glBlendFunc")[0]);
    EXPECT_EQ((TArgs{GL_BLEND}), TArgsOf(recorder, "glEnable")[0]);
    EXPECT_EQ((TArgs{GL_ELEMENT_ARRAY_BUFFER, double(indexBuffer)}), recorder.Calls()[8].args);
    EXPECT_EQ((TArgs{double(program->GetName())}), TArgsOf(recorder, "glUseProgram")[0]);
    EXPECT_EQ((TArgs{GL_TEXTURE0}), TArgsOf(recorder, "glActiveTexture")[0]);
    EXPECT_EQ((TArgs{double(LocationOf(program, SUT_Texture0)), 0}),
              TArgsOf(recorder, "glUniform1i")[0]);
    EXPECT_EQ((TArgs{GL_TEXTURE_2D, double(texture->GetTextureName())}),
              TArgsOf(recorder, "glBindTexture")[0]);
    EXPECT_EQ((TArgs{GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0}),
              TArgsOf(recorder, "glDrawElements")[0]);
    // The element buffer is unbound again after the draw, which is why it is bound anew for the
    // next one.
    EXPECT_EQ((TArgs{GL_ELEMENT_ARRAY_BUFFER, 0}), recorder.Calls().back().args);
    EndFrame();
}

TEST_F(TDrawTest, SecondIdenticalDrawBindsOnlyItsElementBuffer)
{
    UseLightingRow(Adapter(), 1);
    BeginFrame();
    const SMatrix4 world = TTranslation(0, 0, 10);
    RI().SetTransform(0, &world);
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);
    SRenderLight directional;
    directional.Kind = SRenderLight::KIND_DIRECTIONAL;
    directional.Direction[2] = 1.0f;
    SRenderLight point;
    point.Range = 3.0f;
    RI().SetLight(0, &directional);
    RI().SetLight(1, &point);
    const uint32_t fog = 0xFF808080;
    RI().SetFog(1, &fog, 1.0f, 30.0f);
    BindQuad(TQuadLayout::Lit, 6);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig.StageCount = 1;
    state.ShaderConfig.Stages[0] = TDrawStage(false);
    state.ShaderConfig.PixelFlags = SPF_PIXEL_LIGHTING;
    state.Samplers[0].Texture = Texel(0x2000, 10, 20, 30, 255);
    state.SamplerCount = 1;
    // Fills the mirror and the uniforms with world, lights, fog and texture, so that the second
    // draw has much it could wrongly repeat.
    ASSERT_EQ(1, DrawQuad());

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    const GLuint indexBuffer = Top().IndexBuffer->GetBuffer().GetBufferName();
    // Everything but the element buffer is remembered between draws. If this fails, the streamed
    // names show which calls came on top.
    ASSERT_EQ(3u, recorder.Calls().size()) << ::testing::PrintToString(recorder.Names());
    EXPECT_EQ((TGLCall{"glBindBuffer", {GL_ELEMENT_ARRAY_BUFFER, double(indexBuffer)}}),
              recorder.Calls()[0]);
    EXPECT_EQ("glDrawElements", recorder.Calls()[1].name);
    EXPECT_EQ((TGLCall{"glBindBuffer", {GL_ELEMENT_ARRAY_BUFFER, 0}}), recorder.Calls()[2]);
    EndFrame();
}

TEST_F(TDrawTest, PrimitiveTypesMapToTheirGLDraws)
{
    struct Case
    {
        uint32_t type;
        uint32_t count;
        GLenum mode;
        double vertices;
    };
    // The count is in primitives and becomes vertices: n points, 2n for lines, 3n for triangles, n
    // + 2 for strips and fans, so 4 strip triangles need 6. Types without a mapping, such as 2, 6
    // and 99, become GL_TRIANGLES with 0 vertices and the draw still returns 1.
    const Case cases[] = {
        {0, 6, GL_POINTS, 6},         {1, 3, GL_LINES, 6},        {3, 2, GL_TRIANGLES, 6},
        {4, 4, GL_TRIANGLE_STRIP, 6}, {5, 4, GL_TRIANGLE_FAN, 6}, {2, 5, GL_TRIANGLES, 0},
        {6, 5, GL_TRIANGLES, 0},      {99, 5, GL_TRIANGLES, 0},
    };
    BeginFrame();
    for (int indexed = 0; indexed < 2; ++indexed)
    {
        BindQuad(TQuadLayout::Position, 3, indexed != 0);
        NewState();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " indexed " << indexed);
            TGLRecorder recorder;
            // Skipped calls are recorded but do not reach GL. That matters here, because the draws
            // ask for more vertices than the quad has.
            recorder.Skip<&SGLDispatch::DrawArrays>();
            recorder.Skip<&SGLDispatch::DrawElements>();
            // The second argument is the first vertex, used without indices, and the fourth is the
            // first index, used with them. The different values 3 and 1 show which one was taken.
            ASSERT_EQ(1, RI().DrawPrimitive(c.type, 3, c.count, 1, 0, 0));
            if (indexed != 0)
            {
                // The first index counts two bytes.
                EXPECT_EQ((std::vector<TArgs>{{double(c.mode), c.vertices, GL_UNSIGNED_SHORT, 2}}),
                          TArgsOf(recorder, "glDrawElements"));
                EXPECT_EQ((TArgs{GL_ELEMENT_ARRAY_BUFFER, 0}), recorder.Calls().back().args);
                EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
            }
            else
            {
                EXPECT_EQ((std::vector<TArgs>{{double(c.mode), 3, c.vertices}}),
                          TArgsOf(recorder, "glDrawArrays"));
                EXPECT_TRUE(recorder.CallsOf("glDrawElements").empty());
            }
        }
    }
    EndFrame();
}

TEST_F(TDrawTest, IndexedDrawsStartAtTheBuffersLatestData)
{
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    NewState();
    // The second append of a dynamic slot lands behind the first.
    ASSERT_EQ(1, RI().SetDynamicIndexStream(&m_indices, 0));
    ASSERT_EQ(1, RI().SetDynamicIndexStream(&m_indices, 0));
    SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetDynamicIndexStream(0);
    const uint32_t base = buffer->GetBuffer().GetLastAppendOffset();
    // The first append holds the quad's six indices of two bytes each, so the second begins at
    // byte 12.
    ASSERT_EQ(12u, base);
    Top().IndexOffset = 4;

    TGLRecorder recorder;
    recorder.Skip<&SGLDispatch::DrawElements>();
    // The byte offset is the sum of three parts: 4 from IndexOffset, 2 * 2 for the first index,
    // and 12 for the latest append, 20 in all. Dropping the last would draw stale indices.
    ASSERT_EQ(1, RI().DrawPrimitive(3, 0, 1, 2, 0, 0));
    EXPECT_EQ((std::vector<TArgs>{{GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 4 + 2 * 2 + 12}}),
              TArgsOf(recorder, "glDrawElements"));
    // The last binding is the one to 0 after the draw, so the draw's own buffer is the one before
    // it.
    EXPECT_EQ((TArgs{GL_ELEMENT_ARRAY_BUFFER, double(buffer->GetBuffer().GetBufferName())}),
              TArgsOf(recorder, "glBindBuffer").end()[-2]);
    EndFrame();
}

TEST_F(TDrawTest, DrawNeedsOneStateAndAStream)
{
    BeginFrame();
    TGLRecorder recorder;
    // No material state.
    EXPECT_EQ(0, RI().DrawPrimitive(3, 0, 1, 0, 0, 0));
    // No stream.
    NewState();
    EXPECT_EQ(0, RI().DrawPrimitive(3, 0, 1, 0, 0, 0));
    // Two states.
    BindQuad(TQuadLayout::Position, 3);
    NewState();
    // Set by hand, since a draw takes exactly one state. It goes back to 1 below, so that the next
    // failure can be due only to the key.
    Top().MaterialStateCount = 2;
    EXPECT_EQ(0, RI().DrawPrimitive(3, 0, 1, 0, 0, 0));
    Top().MaterialStateCount = 1;
    // A key without a program (vertex type 9 has no vertex shader).
    ASSERT_EQ(1, RI().SetVertexFormat(9, std::vector<SVertexStream*>{&m_vertices}.data()));
    EXPECT_EQ(0, RI().DrawPrimitive(3, 0, 1, 0, 0, 0));
    EXPECT_TRUE(recorder.CallsOf("glDrawElements").empty());
    EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
    // Nothing failing has left the colour mask narrowed.
    EXPECT_EQ(std::vector<uint8_t>({1, 1, 1, 1}),
              std::vector<uint8_t>(Pending().ColorMask, Pending().ColorMask + 4));
    EndFrame();
}

TEST_F(TDrawTest, IndexBufferWithoutStorageDrawsNothing)
{
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    NewState();
    Top().IndexBuffer = Adapter()->GetIndexStream(0x20010); // never filled
    TGLRecorder recorder;
    // An empty index buffer is not an error: the call returns 1 and simply issues no draw.
    EXPECT_EQ(1, RI().DrawPrimitive(3, 0, 2, 0, 0, 0));
    EXPECT_TRUE(recorder.CallsOf("glDrawElements").empty());
    EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
    EndFrame();
}

// ---- Texture units ----

TEST_F(TDrawTest, ExtraTexturesTakeTheUnitsAfterTheirSampler)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig = TCombinerKey(2);
    state.ShaderConfig.VertexType = 4;
    state.ShaderConfig.Stages[0].HasAlphaTexture = 1;
    SOpenGLES2Texture* first = Texel(0x2000, 1, 1, 1, 1);
    SOpenGLES2Texture* alpha = Texel(0x2001, 2, 2, 2, 2);
    SOpenGLES2Texture* second = Texel(0x2002, 3, 3, 3, 3);
    state.Samplers[0].Texture = first;
    state.Samplers[0].AlphaTexture = alpha;
    state.Samplers[1].Texture = second;
    state.SamplerCount = 2;
    // Builds the program before recording, so that its sampler locations can be looked up and the
    // link's calls stay out of the record.
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1));
    SOpenGLES2Program* program = Pending().Program;

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE0}, {GL_TEXTURE1}, {GL_TEXTURE2}}),
              TArgsOf(recorder, "glActiveTexture"));
    // Unit numbers and stage numbers drift apart: the alpha texture of stage 0 takes unit 1, so
    // the sampler of stage 1 must be told unit 2.
    EXPECT_EQ((std::vector<TArgs>{{double(LocationOf(program, SUT_Texture0)), 0},
                                  {double(LocationOf(program, SUT_Texture0Alpha)), 1},
                                  {double(LocationOf(program, SUT_Texture0 + 1)), 2}}),
              TArgsOf(recorder, "glUniform1i"));
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE_2D, double(first->GetTextureName())},
                                  {GL_TEXTURE_2D, double(alpha->GetTextureName())},
                                  {GL_TEXTURE_2D, double(second->GetTextureName())}}),
              TArgsOf(recorder, "glBindTexture"));
    // Each unit remembers what it stands for, since its number alone does not tell: unit 1 is the
    // alpha texture of stage 0 and unit 2 the texture of stage 1.
    EXPECT_EQ(1u, Pending().Units[1].IsAlphaTexture);
    EXPECT_EQ(0u, Pending().Units[1].AlphaStage);
    EXPECT_EQ(1u, Pending().Units[2].TextureStage);
    EndFrame();
}

TEST_F(TDrawTest, NoiseAndMaskUnitsFollowTheirSampler)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    Textured(state, Texel(0x2000, 1, 1, 1, 1));
    state.Samplers[0].NoiseTexture = Texel(0x2001, 2, 2, 2, 2);
    state.Samplers[0].ViewportMaskTexture = Texel(0x2002, 3, 3, 3, 3);
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1));
    // Points into the pending state itself, so after the second PrepareDraw below it shows the new
    // assignment.
    const SOpenGLES2TextureUnit* units = Pending().Units;
    EXPECT_EQ(1u, units[0].Enabled);
    EXPECT_EQ(1u, units[1].IsNoiseTexture);
    EXPECT_EQ(0u, units[1].NoiseStage);
    EXPECT_EQ(state.Samplers[0].NoiseTexture->GetTextureName(), units[1].TextureName);
    EXPECT_EQ(1u, units[2].IsViewportMask);
    EXPECT_EQ(state.Samplers[0].ViewportMaskTexture->GetTextureName(), units[2].TextureName);
    // Units past the last one assigned must be marked off, or textures of an earlier state would
    // stay in use.
    for (uint32_t i = 3; i < RI().GetUsableTextureUnits(); ++i)
        EXPECT_EQ(0u, units[i].Enabled) << i;

    // A sampler without texture takes no unit; an alpha texture comes before a noise texture.
    state.Samplers[0].Texture = nullptr;
    state.Samplers[1].Texture = Texel(0x2003, 4, 4, 4, 4);
    state.Samplers[1].AlphaTexture = Texel(0x2004, 5, 5, 5, 5);
    state.Samplers[1].NoiseTexture = Texel(0x2005, 6, 6, 6, 6);
    state.SamplerCount = 2;
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1));
    EXPECT_EQ(state.Samplers[1].Texture->GetTextureName(), units[0].TextureName);
    // Units are packed without gaps: sampler 1 moves down to unit 0, while TextureStage still says
    // 1, so the right sampler uniform is found.
    EXPECT_EQ(1u, units[0].TextureStage);
    EXPECT_EQ(1u, units[1].IsAlphaTexture);
    EXPECT_EQ(1u, units[1].AlphaStage);
    // The noise texture gets no unit at all: with both set on one sampler, the alpha texture takes
    // the place.
    EXPECT_EQ(0u, units[2].Enabled);
    EndFrame();
}

TEST_F(TDrawTest, UnitsStopAtTheDevicesCount)
{
    // Lowered before the frame begins, so the limit is reached with six samplers whatever the real
    // device offers.
    Adapter()->GetDeviceCaps()[SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS] = 4;
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig = TCombinerKey(6);
    std::vector<uint32_t> names;
    for (uint32_t i = 0; i < 6; ++i)
    {
        state.Samplers[i].Texture = Texel(0x2000 + i, 1, 2, 3, 4);
        names.push_back(state.Samplers[i].Texture->GetTextureName());
    }
    state.SamplerCount = 6;
    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    // Textures 4 and 5 are dropped without a failure; the draw still returns 1.
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE0}, {GL_TEXTURE1}, {GL_TEXTURE2}, {GL_TEXTURE3}}),
              TArgsOf(recorder, "glActiveTexture"));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(names[i], Current().Units[i].TextureName) << i;
    EXPECT_EQ(0u, Current().Units[4].Enabled);
    EndFrame();
}

TEST_F(TDrawTest, UnitWhoseSamplerTheProgramLacksIsLeftEmpty)
{
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    SOpenGLES2MaterialState& state = NewState();
    // The constant-colour program samples nothing.
    state.Samplers[0].Texture = Texel(0x2000, 1, 1, 1, 1);
    state.SamplerCount = 1;
    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE0}}), TArgsOf(recorder, "glActiveTexture"));
    // The unit is given texture 0 and no sampler uniform is sent, because the program has no
    // location to send it to.
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE_2D, 0}}), TArgsOf(recorder, "glBindTexture"));
    EXPECT_TRUE(recorder.CallsOf("glUniform1i").empty());
    EndFrame();
}

TEST_F(TDrawTest, TextureMatrixFollowsTheStagesCoordinate)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    Textured(state, Texel(0x2000, 1, 1, 1, 1));
    // Stage 0 reads transformed coordinate 2 through its sampler's matrix.
    state.ShaderConfig.Stages[0].HasTexMatrix = 1;
    state.ShaderConfig.Stages[0].TexCoordSource = SVertexFlagTexMatrix(2);
    // The coordinate's flag is needed twice: in the stage, which names the coordinate it reads,
    // and in the vertex flags, which make the vertex shader compute it.
    state.ShaderConfig.VertexFlags = SVertexFlagTexMatrix(2);
    state.Samplers[0].TexMatrix = TTranslation(0.25f, 0, 0);
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1));
    SOpenGLES2Program* program = Pending().Program;
    // The uniform is chosen by the coordinate, here 2, and not by stage 0 that uses it. The check
    // for -1 matters because a dropped uniform has no location to count calls at.
    const GLint matrix = LocationOf(program, SUT_TexMat0 + 2);
    ASSERT_NE(-1, matrix);

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ(1u, TUniformCallsAt(recorder, matrix).size());
    EXPECT_EQ(1u, Pending().Units[0].HasMatrix);
    // Element 12 holds the x translation, so the sampler's matrix arrived whole in the unit's
    // record.
    EXPECT_EQ(0.25f, Pending().Units[0].Matrix[12]);
    // Equal units cost nothing the next time.
    recorder.Clear();
    ASSERT_EQ(1, DrawQuad());
    EXPECT_TRUE(recorder.CallsOf("glActiveTexture").empty());
    EXPECT_TRUE(TUniformCallsAt(recorder, matrix).empty());
    EndFrame();
}

TEST_F(TDrawTest, ProgramChangeSendsEveryUnitAgain)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    SOpenGLES2Texture* texture = Texel(0x2000, 1, 1, 1, 1);
    Textured(state, texture);
    ASSERT_EQ(1, DrawQuad());
    SOpenGLES2Program* first = Current().Program;

    // The same texture under another program: the unit record is equal, yet sent again.
    state.ShaderConfig.PixelFlags = SPF_TFACTOR;
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1)); // built outside the record
    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    // Guards the checks that follow, which mean something only if the flag really led to another
    // program.
    ASSERT_NE(first, Current().Program);
    EXPECT_EQ((std::vector<TArgs>{{double(Current().Program->GetName())}}),
              TArgsOf(recorder, "glUseProgram"));
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE0}}), TArgsOf(recorder, "glActiveTexture"));
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE_2D, double(texture->GetTextureName())}}),
              TArgsOf(recorder, "glBindTexture"));
    // Sampler uniforms belong to a program, so the new one has not yet been told its units. Equal
    // unit records alone must not suppress the calls.
    EXPECT_EQ(1u, recorder.CallsOf("glUniform1i").size());
    EXPECT_EQ(0u, Adapter()->GetTextureBindingDirty());

    // A texture taken away is unbound from its unit.
    state.Samplers[0].Texture = nullptr;
    recorder.Clear();
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE0}}), TArgsOf(recorder, "glActiveTexture"));
    // The program is unchanged this time, so the unit is sent only because its record differs.
    // Binding 0 keeps GL from sampling the old texture.
    EXPECT_EQ((std::vector<TArgs>{{GL_TEXTURE_2D, 0}}), TArgsOf(recorder, "glBindTexture"));
    EndFrame();
}

// ---- Depth of field ----

TEST_F(TDrawTest, DepthOfFieldDrawsABlendedStateAgainIntoAlpha)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    RI().SetDepthOfField(1, 10.0f, 20.0f, 30.0f);
    SOpenGLES2MaterialState& state = NewState();
    Textured(state, Texel(0x2000, 1, 1, 1, 1));
    state.BlendEnable = 1;
    state.BlendSrc = GL_SRC_ALPHA;
    state.BlendDst = GL_ONE_MINUS_SRC_ALPHA;
    {
        TGLRecorder recorder;
        ASSERT_EQ(1, DrawQuad());
        EXPECT_EQ(2u, recorder.CallsOf("glDrawElements").size());
        // The first pass writes colour and leaves alpha alone, the second writes alpha only. That
        // keeps the blur in alpha apart from the blended colour.
        EXPECT_EQ((std::vector<TArgs>{{1, 1, 1, 0}, {0, 0, 0, 1}}),
                  TArgsOf(recorder, "glColorMask"));
        // Only the alpha pass turns depth writes off. The first pass needs no call, since the
        // mirror already has them on.
        EXPECT_EQ((std::vector<TArgs>{{GL_FALSE}}), TArgsOf(recorder, "glDepthMask"));
    }
    // The alpha pass's program tests alpha at 200 and writes the depth blur.
    SOpenGLES2Program* alphaPass = Current().Program;
    const auto alphaAndScale = alphaPass->GetUniforms().find(SUT_AlphaAndScale);
    ASSERT_NE(alphaPass->GetUniforms().end(), alphaAndScale);
    // The factor is close to 1 / 255, so the reference of 200 becomes about 0.784 in the shader's
    // range from 0 to 1.
    EXPECT_FLOAT_EQ(200 * 0.00392156f, alphaAndScale->second.Value[0]);
    EXPECT_NE(-1, LocationOf(alphaPass, SUT_DofParams));

    // The state is as the first pass left it: the next draw's first pass has no alpha test.
    EXPECT_EQ(0u, state.AlphaTestEnable);
    EXPECT_EQ(0, state.AlphaRef);
    EXPECT_EQ(0, state.ShaderConfig.PixelFlags & SPF_ALPHA_TEST);
    EXPECT_EQ(0, state.ShaderConfig.VertexFlags & SVF_DEPTH_BLUR);
    EXPECT_EQ(std::vector<uint8_t>({1, 1, 1, 1}),
              std::vector<uint8_t>(Pending().ColorMask, Pending().ColorMask + 4));
    // Found by the state's key, which works only because the key was put back. A plain lookup
    // links nothing, so the current program is not disturbed.
    SOpenGLES2Program* firstPass =
        Adapter()->GetShaderCache().FindProgram(state.ShaderConfig.GetProgramKey());
    ASSERT_NE(nullptr, firstPass);

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ(2u, recorder.CallsOf("glDrawElements").size());
    // Each draw now switches twice, because the previous one ended with the alpha pass's program
    // in use.
    EXPECT_EQ((std::vector<TArgs>{{double(firstPass->GetName())}, {double(alphaPass->GetName())}}),
              TArgsOf(recorder, "glUseProgram"));
    EXPECT_EQ((std::vector<TArgs>{{1, 1, 1, 0}, {0, 0, 0, 1}}), TArgsOf(recorder, "glColorMask"));
    // Colour blended first, then blending off for the alpha pass.
    EXPECT_EQ((std::vector<TArgs>{{GL_BLEND}}), TArgsOf(recorder, "glEnable"));
    EXPECT_EQ((std::vector<TArgs>{{GL_BLEND}}), TArgsOf(recorder, "glDisable"));
    // Depth writes were left off by the previous alpha pass, so this time the first pass has to
    // switch them on again.
    EXPECT_EQ((std::vector<TArgs>{{GL_TRUE}, {GL_FALSE}}), TArgsOf(recorder, "glDepthMask"));
    EndFrame();
}

TEST_F(TDrawTest, DepthOfFieldDrawsOnceForOpaqueStatesAndSomeVertexTypes)
{
    BeginFrame();
    RI().SetDepthOfField(1, 10.0f, 20.0f, 30.0f);
    // Not blending: the blur goes into alpha in the one draw.
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& opaque = NewState();
    Textured(opaque, Texel(0x2000, 1, 1, 1, 1));
    {
        TGLRecorder recorder;
        ASSERT_EQ(1, DrawQuad());
        EXPECT_EQ(1u, recorder.CallsOf("glDrawElements").size());
        // Without blending the pixel's alpha is free, so the one pass computes the blur and the
        // bit stays in the key.
        EXPECT_NE(0, opaque.ShaderConfig.VertexFlags & SVF_DEPTH_BLUR);
    }
    // Types 14 and 16 have no alpha pass.
    for (uint32_t type : {14u, 16u})
    {
        SCOPED_TRACE(type);
        BindQuad(TQuadLayout::Position, type);
        SOpenGLES2MaterialState& blended = NewState();
        blended.BlendEnable = 1;
        TGLRecorder recorder;
        ASSERT_EQ(1, DrawQuad());
        // These states blend, as in the test before, so only the vertex type can be the reason for
        // the single draw.
        EXPECT_EQ(1u, recorder.CallsOf("glDrawElements").size());
    }
    EndFrame();
}

// ---- The mirror kept true (mends) ----

TEST_F(TDrawTest, ProgramLinkedBetweenDrawsIsReplacedByTheDrawsOwn)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    Textured(state, Texel(0x2000, 1, 1, 1, 1));
    ASSERT_EQ(1, DrawQuad());
    SOpenGLES2Program* own = Current().Program;

    // Linking makes the new program current in GL.
    SPreShaderConfig other = TCombinerKey(1);
    other.VertexType = 4;
    // One flag more than the state's key, so GetProgram has to link a new program and does not
    // just find the one in use.
    other.PixelFlags = SPF_TFACTOR;
    ASSERT_NE(nullptr, Adapter()->GetProgram(other));
    // The link changed GL's current program behind the mirror, so the mirror forgets its own. If
    // it kept the old one, the next draw would skip glUseProgram and run with the wrong program.
    EXPECT_EQ(nullptr, Current().Program);

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ((std::vector<TArgs>{{double(own->GetName())}}), TArgsOf(recorder, "glUseProgram"));
    EXPECT_EQ((std::vector<TArgs>{{double(LocationOf(own, SUT_Texture0)), 0}}),
              TArgsOf(recorder, "glUniform1i"));
    EXPECT_EQ(own->GetName(), TGLGetInteger(GL_CURRENT_PROGRAM));
    EndFrame();
}

TEST_F(TDrawTest, AfterReleaseAllObjectsTheNextDrawSendsEverything)
{
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    SOpenGLES2MaterialState& first = NewState();
    first.ShaderConfig.PixelFlags = SPF_TFACTOR;
    ASSERT_EQ(1, DrawQuad());

    Adapter()->ReleaseAllObjects();
    // The objects these fields pointed to are gone. Clearing them, and marking buffers and
    // textures dirty, makes the next draw treat nothing as already sent.
    EXPECT_EQ(nullptr, Current().Program);
    EXPECT_EQ(nullptr, Current().VertexDecl);
    EXPECT_EQ(1u, Adapter()->GetArrayBufferDirty());
    EXPECT_EQ(1u, Adapter()->GetTextureBindingDirty());

    // The quad is bound and a state made afresh, because the release took the buffers and the
    // program with it.
    BindQuad(TQuadLayout::Position, 3);
    SOpenGLES2MaterialState& again = NewState();
    again.ShaderConfig.PixelFlags = SPF_TFACTOR;
    ASSERT_EQ(1, RI().PrepareDraw(&again, Top().CullMode, 1)); // builds the program again
    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    SOpenGLES2Program* program = Current().Program;
    ASSERT_NE(nullptr, program);
    EXPECT_EQ((std::vector<TArgs>{{double(program->GetName())}}),
              TArgsOf(recorder, "glUseProgram"));
    EXPECT_EQ((TArgs{GL_ARRAY_BUFFER, double(Top().Streams[0]->GetBuffer().GetBufferName())}),
              TArgsOf(recorder, "glBindBuffer").front());
    // Every uniform the program uses goes, also those whose values are the defaults.
    for (const auto& entry : program->GetUniforms())
    {
        // Uniforms that the linker dropped have location -1 and are never sent.
        if (entry.second.Location != -1)
        {
            EXPECT_EQ(1u, TUniformCallsAt(recorder, entry.second.Location).size())
                << entry.second.Name;
        }
    }
    EndFrame();
}

TEST_F(TDrawTest, UploadsBindingBuffersMakeTheNextDrawBindItsOwn)
{
    BeginFrame();
    BindQuad(TQuadLayout::Position, 3);
    NewState();
    ASSERT_EQ(1, DrawQuad());
    ASSERT_EQ(0u, Adapter()->GetArrayBufferDirty());

    // An index upload binds the vertex buffers while it sends its data.
    m_indices.Revision = 2;
    // The changed revision makes the stream upload its data again instead of keeping what the
    // buffer holds.
    ASSERT_EQ(1, RI().SetIndexStream(&m_indices));
    EXPECT_EQ(1u, Adapter()->GetArrayBufferDirty());
    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    // Neither the quad nor its buffer changed; only the dirty flag makes the draw bind the array
    // buffer again, and the draw then clears it.
    EXPECT_EQ((TArgs{GL_ARRAY_BUFFER, double(Top().Streams[0]->GetBuffer().GetBufferName())}),
              TArgsOf(recorder, "glBindBuffer").front());
    EXPECT_EQ(0u, Adapter()->GetArrayBufferDirty());

    // A buffer destroyed binds 0 to its target.
    ASSERT_EQ(1, Adapter()->ReleaseResource(m_indices.Key));
    // Here an index buffer is released, yet the array buffer is marked: the mirror stops trusting
    // its binding after such a release.
    EXPECT_EQ(1u, Adapter()->GetArrayBufferDirty());
    EndFrame();
}

TEST_F(TDrawTest, FailedAlphaPassLeavesAllChannelsForTheNextDraw)
{
    BeginFrame();
    BindQuad(TQuadLayout::PositionTexture, 4);
    SOpenGLES2MaterialState& state = NewState();
    Textured(state, Texel(0x2000, 1, 1, 1, 1));
    state.BlendEnable = 1;
    ASSERT_EQ(1, DrawQuad()); // the first pass's program is built now

    RI().SetDepthOfField(1, 10.0f, 20.0f, 30.0f);
    {
        // The alpha pass's program cannot link.
        TGLRecorder recorder;
        // The link call does not reach GL, so the program object stays unlinked and its link
        // status is a failure. The first pass is not affected, as its program is in the cache.
        recorder.Skip<&SGLDispatch::LinkProgram>();
        // The draw reports failure although the first pass has already been drawn, which the
        // single glDrawElements shows.
        EXPECT_EQ(0, DrawQuad());
        EXPECT_EQ(1u, recorder.CallsOf("glDrawElements").size());
    }
    EXPECT_EQ(std::vector<uint8_t>({1, 1, 1, 1}),
              std::vector<uint8_t>(Pending().ColorMask, Pending().ColorMask + 4));
    // The temporary changes for the alpha pass must be undone on the failing path as well.
    EXPECT_EQ(0u, state.AlphaTestEnable);
    EXPECT_EQ(0, state.ShaderConfig.PixelFlags & SPF_ALPHA_TEST);

    // Without depth of field the next draw writes every channel again.
    RI().SetDepthOfField(0, 10.0f, 20.0f, 30.0f);
    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    // The pending mask is whole again, but GL still has the narrowed one of the pass that was
    // drawn. The mirror knows this, so the full mask is sent now.
    EXPECT_EQ((std::vector<TArgs>{{1, 1, 1, 1}}), TArgsOf(recorder, "glColorMask"));
    EndFrame();
}
