// The shared operations of the material compiles, through SetMaterial with
// textured materials: texture binding, coordinates and matrices, render
// states and blend modes, the light map, the viewport mask, and the bound on
// texture units.
#include "tests/engine/graphic/device/TMaterialCompile.h"

#include <cstring>

#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"

namespace
{
using TTexturedMaterialTest = TMaterialTest;
using PF = SOpenGLES2PixelFormat;

// Two filters over one texture cost a single matrix, unit and stage, because their matrices are
// multiplied together before a matrix bit is taken. The exact comparison of VertexFlags shows that
// no second bit was claimed.
TEST_F(TTexturedMaterialTest, TextureBehindTwoCoordinateFiltersTakesOneMatrix)
{
    // An uneven scale with a shift and a quarter turn do not commute, so a product taken in the
    // wrong order fails the comparison below.
    const SMatrix4 inner = TMatrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0.25f, 0.5f, 0, 1});
    const SMatrix4 outer = TMatrixOf({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    TStandInRotatorFilter* rotator = Over<TStandInRotatorFilter>(Tex());
    rotator->TexMatrix = inner;
    TStandInPannerFilter* panner = Over<TStandInPannerFilter>(rotator);
    panner->TexMatrix = outer;

    ASSERT_EQ(1, RI().SetMaterial(panner));
    const SOpenGLES2MaterialState& pass = Pass();
    EXPECT_EQ(1u, Top().MaterialStateCount);
    EXPECT_EQ(1u, pass.SamplerCount);
    EXPECT_EQ(1, pass.ShaderConfig.StageCount);
    EXPECT_EQ(1u, pass.TextureUnitsUsed);
    EXPECT_EQ(SPC_MATERIAL, pass.ShaderConfig.PixelClass);
    EXPECT_EQ(SVF_TEX_MATRIX0, pass.ShaderConfig.VertexFlags);
    // The outer filter, the panner, is the left factor. With shifts kept in the last row,
    // coordinates pass through its matrix first and through the rotator's second.
    TExpectMatrix(SMatrixMultiply(outer, inner), pass.Samplers[0].TexMatrix);
    const SPixelStageProperty& stage = Stage(0);
    EXPECT_EQ(1, stage.HasTexture);
    EXPECT_EQ(1, stage.HasTexMatrix);
    EXPECT_EQ(SVF_TEX_MATRIX0, stage.TexCoordSource);
    EXPECT_EQ(1, stage.ColorOp);
    EXPECT_EQ(4, stage.ColorArg1);
    EXPECT_EQ(1, stage.AlphaOp);
    EXPECT_EQ(4, stage.AlphaArg1);
    EXPECT_TRUE(Lines().empty());
}

// AllocTexMatrixBit returns the lowest free bit and records it in the key, so its answer depends
// on the calls before it. Zero means that no bit is left, and the caller has to fail.
TEST_F(TTexturedMaterialTest, TextureMatrixBitsAreTakenInOrderAndANinthFails)
{
    SPreShaderConfig key;
    for (int32_t n = 0; n < 8; ++n)
        EXPECT_EQ(SVertexFlagTexMatrix(n), TMaterialCompilerProbe::AllocTexMatrixBit(key)) << n;
    // Eight single bits from 0x20 to 0x1000 add up to 0x1FE0.
    EXPECT_EQ(0x1FE0, key.VertexFlags);
    EXPECT_EQ(0, TMaterialCompilerProbe::AllocTexMatrixBit(key));
    key.VertexFlags = SVF_NORMAL | SVF_TEX_MATRIX0;
    EXPECT_EQ(SVertexFlagTexMatrix(1), TMaterialCompilerProbe::AllocTexMatrixBit(key));

    // A compile that wants a ninth matrix fails without a line.
    SOpenGLES2MaterialState& pass = FreshPass();
    // All eight bits are marked as taken by hand while samplers, stages and units stay free, so
    // only the panner's matrix can fail this compile.
    pass.ShaderConfig.VertexFlags = 0x1FE0;
    SFilterInfo info;
    TStandInPannerFilter* panner = Over<TStandInPannerFilter>(Tex());
    // The compile is handed the bare texture, so the panner's matrix can reach it only through the
    // info that SGetMaterial fills in.
    IMaterialSource* texture = SGetMaterial<SMaterialKind::SBitmapMaterial>(panner, &info);
    EXPECT_EQ(0, Probe().CompileMaterialNode(texture, &info));
    EXPECT_EQ(0, pass.ShaderConfig.StageCount);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TTexturedMaterialTest, GeneratedCoordinatesTakeTheirModeAndSpace)
{
    struct Case
    {
        uint32_t coordType;
        int32_t mode;
        bool viewSpace;
    };
    // Sources 1, 3 and 5 work in view space, the others in world space. The modes follow no order
    // and have to be looked up.
    const Case cases[] = {{0, 5, false}, {1, 2, true},  {2, 6, false},
                          {3, 3, true},  {4, 4, false}, {5, 1, true}};
    const SMatrix4 world = TTranslation(1, 2, 3);
    const SMatrix4 view = TScale(2, 4, 8);
    const SMatrix4 filterMatrix = TScale(0.5f, 0.5f, 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coordType);
        RI().SetTransform(0, &world);
        RI().SetTransform(1, &view);
        TStandInCoordsFilter* coords = Over<TStandInCoordsFilter>(Tex());
        coords->CoordSource = c.coordType;
        coords->StageWord = 1;
        coords->TexMatrix = filterMatrix;
        ASSERT_EQ(1, RI().SetMaterial(coords));
        const SPreShaderConfig& key = Pass().ShaderConfig;
        EXPECT_EQ(c.mode, key.AutoCoordMode);
        EXPECT_EQ(SVF_TEX_MATRIX0, key.AutoCoordTarget);
        EXPECT_EQ(1, key.AutoCoordProjected);
        EXPECT_EQ(0, key.AutoCoordDivideW);
        EXPECT_EQ(SVF_TEX_MATRIX0, key.VertexFlags);
        EXPECT_EQ(SVF_TEX_MATRIX0, Stage(0).TexCoordSource);
        // The filter's matrix is already folded into AutoCoordMatrix. A stage matrix on top of it
        // would transform the generated coordinates twice.
        EXPECT_EQ(0, Stage(0).HasTexMatrix);
        // The origin goes to (1, 2, 3) by the world matrix, to (2, 8, 24) by the view and to (1,
        // 4, 24) by the filter. Without the view it ends at (0.5, 1, 3).
        const SMatrix4 space = c.viewSpace ? SMatrixMultiply(world, view) : world;
        TExpectMatrix(SMatrixMultiply(space, filterMatrix), Pass().AutoCoordMatrix);
    }

    // An unknown kind generates nothing and takes no matrix.
    TStandInCoordsFilter* coords = Over<TStandInCoordsFilter>(Tex());
    // Six is the first value past the table. The compile still succeeds, and the stage reads
    // coordinate source 0.
    coords->CoordSource = 6;
    ASSERT_EQ(1, RI().SetMaterial(coords));
    EXPECT_EQ(0, Pass().ShaderConfig.AutoCoordMode);
    EXPECT_EQ(0, Pass().ShaderConfig.VertexFlags);
    EXPECT_EQ(0, Stage(0).TexCoordSource);
    TExpectMatrix(SMatrix4::IDENTITY, Pass().AutoCoordMatrix);
}

// The alpha companion shares the sampler of its colour texture but takes a unit of its own, so
// TextureUnitsUsed can run ahead of the number of samplers.
TEST_F(TTexturedMaterialTest, AlphaTextureIsBoundOnlyForFormatsWithoutAlpha)
{
    struct Case
    {
        uint32_t format;
        uint32_t units;
    };
    const Case cases[] = {{PF::ETC1, 2}, {PF::RGB565, 2}, {PF::RGBA8, 1}, {PF::RGBA4444, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        TStandInTexture* alpha = Tex(0, 0, 0, 128);
        TStandInTexture* texture = Configure(Make<TStandInTexture>(), 0, 0, 0, 0, c.format);
        // The companion is attached in all four cases. RGBA8 and RGBA4444 carry their own alpha,
        // so there it has to be ignored.
        texture->AlphaTexture = alpha;
        ASSERT_EQ(1, RI().SetMaterial(texture));
        EXPECT_EQ(c.units, Pass().TextureUnitsUsed);
        EXPECT_EQ(c.units == 2 ? 1 : 0, Stage(0).HasAlphaTexture);
        EXPECT_EQ(c.units == 2 ? RI().GetMaterialTexture(alpha) : nullptr,
                  Pass().Samplers[0].AlphaTexture);
        EXPECT_EQ(RI().GetMaterialTexture(texture), Pass().Samplers[0].Texture);
    }
}

TEST_F(TTexturedMaterialTest, BlendModesSetTheirFactorsAndFog)
{
    struct Case
    {
        uint32_t mode;
        uint32_t src;
        uint32_t dst;
        uint32_t enable;
        uint32_t fogOverride;
        uint32_t fogColor;
    };
    // Mode 1 adds source times destination twice, so mid grey is its neutral fog colour: 2 x 127 /
    // 255 is about 1. Modes 3 to 10 fog to black, which adds nothing where the blend is additive.
    const Case cases[] = {
        {0, GL_ONE, GL_ZERO, 0, 0, 0},
        {1, GL_DST_COLOR, GL_SRC_COLOR, 1, 1, 0x7F7F7F},
        {2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 0, 0},
        {3, GL_ONE, GL_ONE, 1, 1, 0},
        {4, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
        {5, GL_ONE, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
        {6, GL_ZERO, GL_ONE, 1, 1, 0},
        {7, GL_DST_COLOR, GL_ZERO, 1, 1, 0},
        {8, GL_SRC_ALPHA, GL_ONE, 1, 1, 0},
        {9, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
        {10, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
        // Beyond the table the material's own switch and the template's factors stay.
        {11, GL_ONE, GL_ZERO, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        TStandInTexture* texture = Tex();
        // The material asks for blending in every case. Mode 0 must switch it off all the same,
        // and in mode 11 this request is all that switches it on.
        texture->Fields.Transparent = 1;
        texture->Fields.BlendMode = c.mode;
        ASSERT_EQ(1, RI().SetMaterial(texture));
        EXPECT_EQ(c.src, Pass().BlendSrc);
        EXPECT_EQ(c.dst, Pass().BlendDst);
        EXPECT_EQ(c.enable, Pass().BlendEnable);
        EXPECT_EQ(c.fogOverride, Pass().FogColorOverride);
        EXPECT_EQ(c.fogColor, Pass().FogColor);
    }
}

TEST_F(TTexturedMaterialTest, RenderStatesComeFromTheTexture)
{
    struct Case
    {
        uint32_t depthFunc;
        uint32_t glCompare;
    };
    // Values 0 to 7 map one to one onto the GL comparisons; 8 and 200 probe the range beyond,
    // which lands on GL_LEQUAL.
    const Case cases[] = {{0, GL_NEVER},   {1, GL_LESS},     {2, GL_EQUAL},  {3, GL_LEQUAL},
                          {4, GL_GREATER}, {5, GL_NOTEQUAL}, {6, GL_GEQUAL}, {7, GL_ALWAYS},
                          {8, GL_LEQUAL},  {200, GL_LEQUAL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depthFunc);
        TStandInTexture* texture = Tex();
        texture->Fields.DepthFunc = c.depthFunc;
        texture->Fields.DepthWrite = 0;
        texture->Fields.TwoSided = 1;
        texture->Fields.AlphaTest = 1;
        // Only the low byte of the reference survives: 0x1A7 becomes 0xA7.
        texture->Fields.AlphaRef = 0x1A7;
        ASSERT_EQ(1, RI().SetMaterial(texture));
        EXPECT_EQ(c.glCompare, Pass().DepthFunc);
        EXPECT_EQ(0u, Pass().DepthWrite);
        EXPECT_EQ(1u, Pass().TwoSided);
        EXPECT_EQ(1u, Pass().AlphaTestEnable);
        EXPECT_EQ(0xA7, Pass().AlphaRef);
        EXPECT_EQ(SPF_ALPHA_TEST, Pass().ShaderConfig.PixelFlags);
    }
}

// The filter's colour goes into the single TFactor of the pass. A colour already there wins, and
// the texture is then compiled without SPF_TFACTOR.
TEST_F(TTexturedMaterialTest, ColourFilterTintsUnlessAColourIsInUse)
{
    TStandInColorFilter* filter = Over<TStandInColorFilter>(Tex());
    filter->Color = 0xFF112233;
    filter->ColorScaleMode = 8; // scales a final material, not a texture
    ASSERT_EQ(1, RI().SetMaterial(filter));
    EXPECT_EQ(0xFF112233u, Pass().TFactor);
    EXPECT_EQ(SPF_TFACTOR, Pass().ShaderConfig.PixelFlags);
    EXPECT_FLOAT_EQ(1.0f, Pass().ColorScale);

    SOpenGLES2MaterialState& pass = FreshPass();
    // A nonzero factor marks the slot as taken. The pass is primed by hand and compiled directly,
    // because SetMaterial starts from a pass of its own.
    pass.TFactor = 0xFF445566;
    SFilterInfo info;
    IMaterialSource* texture = SGetMaterial<SMaterialKind::SBitmapMaterial>(filter, &info);
    ASSERT_EQ(1, Probe().CompileTexturedMaterial(texture, &info));
    EXPECT_EQ(0xFF445566u, pass.TFactor);
    EXPECT_EQ(0, pass.ShaderConfig.PixelFlags & SPF_TFACTOR);
}

TEST_F(TTexturedMaterialTest, LightingVertexColourAndLightMapFollowTheSnapshot)
{
    struct Case
    {
        uint32_t vertexType;
        int32_t lit;
    };
    // Lighting is switched on for all five types, yet type 4 gets no pixel lighting: the vertex
    // type can veto the snapshot.
    const Case cases[] = {{6, SPF_PIXEL_LIGHTING},
                          {12, SPF_PIXEL_LIGHTING},
                          {13, SPF_PIXEL_LIGHTING},
                          {18, SPF_PIXEL_LIGHTING},
                          {4, 0}};
    TStandInTexture* lightMap = Tex(128, 128, 128, 255);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertexType);
        RI().SetLighting(1, 0, 1, 1, lightMap, 2);
        // The vertex type is read during SetMaterial, so it has to be in place before the call.
        Top().VertexType = c.vertexType;
        ASSERT_EQ(1, RI().SetMaterial(Tex()));
        EXPECT_EQ(c.lit | SPF_VERTEX_COLOR | SPF_LIGHT_MAP, Pass().ShaderConfig.PixelFlags);
        EXPECT_FLOAT_EQ(2.0f, Pass().VertexColorScale);
        // The light map follows the diffuse texture with a sampler and a stage of its own, and
        // reads coordinate source 2 instead of 0.
        EXPECT_EQ(2u, Pass().SamplerCount);
        EXPECT_EQ(2, Pass().ShaderConfig.StageCount);
        EXPECT_EQ(RI().GetMaterialTexture(lightMap), Pass().Samplers[1].Texture);
        EXPECT_EQ(1, Stage(1).IsLightMapStage);
        EXPECT_EQ(2, Stage(1).TexCoordSource);
        EXPECT_EQ(1, Stage(1).HasTexture);
    }
    RI().SetLighting(0, 0, 1, 0, nullptr, 1);
    ASSERT_EQ(1, RI().SetMaterial(Tex()));
    EXPECT_EQ(SPF_VERTEX_COLOR, Pass().ShaderConfig.PixelFlags);
    EXPECT_FLOAT_EQ(1.0f, Pass().VertexColorScale);
    EXPECT_EQ(1u, Pass().SamplerCount);
}

TEST_F(TTexturedMaterialTest, AlphaFromColourForcesAlphaBlending)
{
    TStandInTexture* texture = Tex();
    // Mode 3 alone would give GL_ONE, GL_ONE and a fog override. AlphaBlendOverride replaces both
    // factors and drops the fog override too.
    texture->Fields.BlendMode = 3;
    texture->Fields.AlphaBlendOverride = 1;
    ASSERT_EQ(1, RI().SetMaterial(texture));
    EXPECT_EQ(SPF_COLOR_MASK, Pass().ShaderConfig.PixelFlags);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE_MINUS_SRC_ALPHA), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().BlendEnable);
    EXPECT_EQ(0u, Pass().FogColorOverride);
}

TEST_F(TTexturedMaterialTest, ViewportMaskGoesIntoTheLastSamplerOfASuccess)
{
    TStandInTexture* mask = Tex(0, 0, 0, 255);
    RI().SetViewportMask(mask);
    // The light map gives the pass a second sampler. With one sampler the first and the last would
    // be the same, and the test could not tell them apart.
    RI().SetLighting(0, 0, 0, 0, Tex(), 1);
    ASSERT_EQ(1, RI().SetMaterial(Tex()));
    EXPECT_EQ(nullptr, Pass().Samplers[0].ViewportMaskTexture);
    EXPECT_EQ(RI().GetMaterialTexture(mask), Pass().Samplers[1].ViewportMaskTexture);
    EXPECT_EQ(SVF_SCREEN, Pass().ShaderConfig.VertexFlags);

    // A texture without a GPU copy fails the compile: the partial pass stays, without mask.
    RI().SetLighting(0, 0, 0, 0, nullptr, 1);
    TStandInTexture* missing = Tex();
    missing->TextureHandle = IMaterialSource::NO_TEXTURE;
    TStandInPannerFilter* panner = Over<TStandInPannerFilter>(missing);
    EXPECT_EQ(0, RI().SetMaterial(panner));
    // The failed pass is still counted, so a caller must go by the return value and not by
    // MaterialStateCount.
    EXPECT_EQ(1u, Top().MaterialStateCount);
    EXPECT_EQ(0u, Pass().SamplerCount);
    // The mask is still set on the interface. That it is missing here shows that it is attached
    // only after the compile has succeeded.
    EXPECT_EQ(nullptr, Pass().Samplers[0].ViewportMaskTexture);
    EXPECT_EQ(0, Pass().ShaderConfig.VertexFlags & SVF_SCREEN);
    EXPECT_TRUE(Lines().empty());
    RI().SetViewportMask(nullptr);
}

TEST_F(TTexturedMaterialTest, AnimatedTextureDrawsItsFrameOrAsksForItsLoad)
{
    // The animation has an image of its own in another colour, yet the sampler has to receive the
    // current frame.
    TStandInAniTexture* animated = Configure(Make<TStandInAniTexture>(), 1, 2, 3, 4, PF::RGBA8);
    TStandInTexture* frame = Tex(9, 8, 7, 6);
    animated->CurrentFrame = frame;
    ASSERT_EQ(1, RI().SetMaterial(animated));
    EXPECT_EQ(RI().GetMaterialTexture(frame), Pass().Samplers[0].Texture);
    EXPECT_TRUE(animated->LoadRequests.empty());

    // A frame without pixels asks for the animation's load; the compile fails until then.
    frame->Mips.clear();
    EXPECT_EQ(0, RI().SetMaterial(animated));
    EXPECT_EQ((std::vector<int32_t>{2}), animated->LoadRequests);
    // Not loaded: one load is asked for, not one per compile.
    animated->Unload();
    animated->LoadRequests.clear();
    // Two compiles run with no load finished in between. The first one's request is still pending,
    // so the second must not repeat it.
    EXPECT_EQ(0, RI().SetMaterial(animated));
    EXPECT_EQ(0, RI().SetMaterial(animated));
    EXPECT_EQ((std::vector<int32_t>{2}), animated->LoadRequests);
    // Loaded without a frame.
    animated->EndLoad(1);
    animated->CurrentFrame = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(animated));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TTexturedMaterialTest, RenderSourceDrawsItsContentBeforeItIsSampled)
{
    TStandInRenderTargetTexture* target = Make<TStandInRenderTargetTexture>("target");
    target->TextureHandle = 0x7F00;
    target->Width = 8;
    target->Height = 8;
    target->Format = PF::RGBA8;
    TStandInTexture* texture = Tex();
    texture->RenderSource = target;
    ASSERT_EQ(1, RI().SetMaterial(texture));
    EXPECT_EQ(1u, texture->RenderContentCalls);
    EXPECT_EQ(&RI(), texture->ContentDrawnBy);
    // The target has a frame buffer: it draws its own content first.
    EXPECT_EQ(1u, target->RenderContentCalls);
    // The sampler gets the render target, not the image that the texture itself holds.
    EXPECT_EQ(RI().GetMaterialTexture(target), Pass().Samplers[0].Texture);
}

TEST_F(TTexturedMaterialTest, CompilesBindAtMostTheUnitsADrawCanBind)
{
    // GL offers 32 units, but a draw binds at most 8: the ninth texture finds no unit.
    SetUnits(32);
    EXPECT_EQ(8u, Probe().MaxTextureUnits());
    SOpenGLES2MaterialState& pass = FreshPass();
    // Units are marked as used by hand while samplers and stages stay free, so only the unit limit
    // can refuse the texture.
    pass.TextureUnitsUsed = 8;
    SFilterInfo info;
    EXPECT_EQ(0, Probe().CompileMaterialNode(Tex(), &info));
    EXPECT_EQ((std::vector<std::string>{"No Stage Left For STexture! "}), Lines());
    // The bound of eight is applied by the compiler; the device capability keeps reporting what GL
    // offers.
    EXPECT_EQ(32u, Adapter()->GetDeviceCaps()[SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS]);
    pass.TextureUnitsUsed = 7;
    EXPECT_EQ(1, Probe().CompileMaterialNode(Tex(), &info));
    // Below eight the device's number counts: the limit is the smaller of the two.
    SetUnits(4);
    EXPECT_EQ(4u, Probe().MaxTextureUnits());
}

TEST_F(TTexturedMaterialTest, FullPassFailsItsNextStageWithoutWriting)
{
    SOpenGLES2MaterialState& pass = FreshPass();
    pass.SamplerCount = SOpenGLES2MaterialState::MAX_SAMPLERS;
    pass.ShaderConfig.StageCount = SPreShaderConfig::STAGE_COUNT;
    const SOpenGLES2MaterialState before = pass;
    SFilterInfo info;
    EXPECT_EQ(0, Probe().CompileMaterialNode(Tex(), &info));
    // Vertex colour and constant colour need no texture, but each needs a stage, so a full pass
    // refuses them as well.
    EXPECT_EQ(0, Probe().CompileMaterialNode(Make<TStandInVertexColor>(), &info));
    EXPECT_EQ(0, Probe().CompileMaterialNode(Color(0xFF000001), &info));
    EXPECT_EQ(0, std::memcmp(&before.ShaderConfig, &pass.ShaderConfig, sizeof(pass.ShaderConfig)));
    EXPECT_EQ(0, std::memcmp(before.Samplers, pass.Samplers, sizeof(pass.Samplers)));
    // A constant colour written before its stage was secured would show here as 0xFF000001.
    EXPECT_EQ(before.TFactor, pass.TFactor);
    EXPECT_EQ(before.TextureUnitsUsed, pass.TextureUnitsUsed);
    EXPECT_TRUE(Lines().empty());

    // Stages full while a sampler is free: no stage either.
    pass.SamplerCount = 3;
    EXPECT_EQ(0, Probe().CompileMaterialNode(Tex(), &info));
    EXPECT_EQ(16, pass.ShaderConfig.StageCount);
}

TEST_F(TTexturedMaterialTest, TexturedMaterialDrawsItsTextureTinted)
{
    DrawIntoTarget();
    BindQuad(TQuadLayout::PositionTexture, 4);
    ASSERT_EQ(1, RI().SetMaterial(Tex(255, 128, 0, 255)));
    ASSERT_EQ(1, DrawQuad());
    TExpectNear(1.0, 128 / 255.0, 0.0, 1.0, Pixel());

    TStandInColorFilter* filter = Over<TStandInColorFilter>(Tex(255, 255, 255, 255));
    // White texels leave the tint unchanged, so the pixel shows the byte order of the colour:
    // alpha, red, green, blue from the top, here red 0, green 255 and blue 128.
    filter->Color = 0xFF00FF80;
    ASSERT_EQ(1, RI().SetMaterial(filter));
    ASSERT_EQ(1, DrawQuad());
    TExpectNear(0.0, 1.0, 128 / 255.0, 1.0, Pixel());
    LeaveTarget();
}
} // namespace
