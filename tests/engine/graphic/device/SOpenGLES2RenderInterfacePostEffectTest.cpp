// The projector and the post-effect materials through SetMaterial: the
// projected-texture program and the stage cascade with its messages, blur,
// bloom, depth of field, motion-blur fade, fade and screen distortion, and
// each drawn into the frame buffer.
#include <cmath>

#include "tests/engine/graphic/device/TMaterialCompile.h"

#include "engine/graphic/device/SGLDispatch.h"
#include "tests/engine/graphic/device/TSceneMaterialStandIns.h"

namespace
{
using Lines_t = std::vector<std::string>;

class TPostEffectTest : public TMaterialTest
{
protected:
    int32_t StageCount() { return Pass().ShaderConfig.StageCount; }
    int32_t PixelFlags() { return Pass().ShaderConfig.PixelFlags; }
    int32_t PixelClass() { return Pass().ShaderConfig.PixelClass; }
    TStandInProjectMaterial* Projector(IMaterialSource* laid)
    {
        TStandInProjectMaterial* projector = Make<TStandInProjectMaterial>("projector");
        projector->F.Material = laid;
        return projector;
    }
    TStandInFinalMaterial* Final(IMaterialSource* diffuse)
    {
        TStandInFinalMaterial* final = Make<TStandInFinalMaterial>("final");
        final->Diffuse = diffuse;
        return final;
    }
};

// ---- The projector ----

TEST_F(TPostEffectTest, ProjectorOverATextureIsAStageOfGeneratedCoordinates)
{
    TStandInTexture* decal = Tex(255, 0, 0, 200);
    // The projector gathers its states from two places: the alpha test and its reference come from
    // the texture laid on, while blend mode and two-sidedness come from the projector itself.
    decal->Fields.AlphaTest = 1;
    decal->Fields.AlphaRef = 0x120;
    TStandInProjectMaterial* projector = Projector(decal);
    projector->F.ProjMatrix = TScale(0.5f, 0.25f, 1.0f);
    // This is the blend mode among the projector's own settings, not the general field of the same
    // name that other materials use.
    projector->F.BlendMode = 3;
    projector->Fields.TwoSided = 1;
    Top().World = TTranslation(4, 0, 0);
    Top().View = TTranslation(0, 2, 0);
    ASSERT_EQ(1, RI().SetMaterial(projector));
    EXPECT_EQ(SPC_STAGE_COMBINER, PixelClass());
    ASSERT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(decal), Pass().Samplers[0].Texture);
    EXPECT_EQ(1, Stage(0).ColorOp);
    EXPECT_EQ(4, Stage(0).ColorArg1);
    EXPECT_EQ(1, Stage(0).AlphaOp);
    EXPECT_EQ(4, Stage(0).AlphaArg1);
    // Without world space: the view-space position through the projection.
    EXPECT_EQ(2, Pass().ShaderConfig.AutoCoordMode);
    EXPECT_EQ(0x20, Pass().ShaderConfig.AutoCoordTarget);
    // The origin goes to (4, 0, 0) by the world, to (4, 2, 0) by the view and to (2, 0.5, 0) by
    // the projection. In world space the view drops out and it ends at (2, 0, 0).
    TExpectMatrix(
        SMatrixMultiply(SMatrixMultiply(Top().World, Top().View), TScale(0.5f, 0.25f, 1.0f)),
        Pass().AutoCoordMatrix);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().TwoSided);
    // A projection is laid over a surface that is already drawn, so it tests depth with GL_LEQUAL,
    // which lets equal depths pass, and writes none.
    EXPECT_EQ(0u, Pass().DepthWrite);
    EXPECT_EQ(uint32_t(GL_LEQUAL), Pass().DepthFunc);
    EXPECT_EQ(1u, Pass().AlphaTestEnable);
    EXPECT_EQ(0x20, Pass().AlphaRef);
    EXPECT_EQ(SPF_ALPHA_TEST, PixelFlags());

    projector->F.WorldSpace = 1;
    ASSERT_EQ(1, RI().SetMaterial(projector));
    EXPECT_EQ(5, Pass().ShaderConfig.AutoCoordMode);
    TExpectMatrix(SMatrixMultiply(Top().World, TScale(0.5f, 0.25f, 1.0f)), Pass().AutoCoordMatrix);
}

TEST_F(TPostEffectTest, ProjectorColourAndCombineTable)
{
    TStandInProjectMaterial* projector = Projector(Tex());
    projector->F.UseColor = 1;
    projector->F.Color[0] = 1.0f;
    projector->F.Color[1] = 0.5f;
    projector->F.Color[2] = 0.0f;
    projector->F.Color[3] = 1.0f;
    // The projector maps combine codes as particles do, with operation 3 for codes that have no
    // entry.
    const std::pair<uint32_t, int32_t> table[] = {{2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 3},
                                                  {7, 4}, {8, 5}, {0, 3}, {12, 3}};
    for (const auto& entry : table)
    {
        SCOPED_TRACE(entry.first);
        projector->F.ColorCombine = entry.first;
        // Only the first row gives alpha a code with an entry of its own. Colour gets 6 and alpha
        // 5 there, which shows that the two codes are looked up separately.
        projector->F.AlphaCombine = entry.first == 2 ? 8 : 0;
        ASSERT_EQ(1, RI().SetMaterial(projector));
        // Each component is scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and then 0x7F.
        // Alpha ends up in the top byte.
        EXPECT_EQ(0xFFFF7F00u, Pass().TFactor);
        EXPECT_EQ(SPF_TFACTOR_IN_STAGES, PixelFlags());
        EXPECT_EQ(entry.second, Stage(0).ColorOp);
        EXPECT_EQ(entry.first == 2 ? 5 : 3, Stage(0).AlphaOp);
        EXPECT_EQ(4, Stage(0).ColorArg1);
        EXPECT_EQ(8, Stage(0).ColorArg2);
        EXPECT_EQ(8, Stage(0).AlphaArg2);
    }
}

TEST_F(TPostEffectTest, ProjectorTurnsTheImageAboutItsCentre)
{
    TStandInProjectMaterial* projector = Projector(Tex());
    projector->F.WorldSpace = 1;
    projector->F.Rotate = 1;
    // The angle is in degrees. For a quarter turn the whole matrix must amount to u' = 1 - v and
    // v' = u.
    projector->F.Angle = 90.0f;
    ASSERT_EQ(1, RI().SetMaterial(projector));
    // A point projected to (u, v) = (1, 0.5) lands at (0.5, 1) after a quarter turn about
    // (0.5, 0.5); the centre stays.
    const SMatrix4& m = Pass().AutoCoordMatrix;
    // Projected coordinates enter as (u, v, 1, 0): the third component is their homogeneous
    // one.
    const auto project = [&m](float x, float y)
    {
        // Because the third component is 1, the shift that brings the centre back sits in the
        // third row, entries 8 and 9, not in the fourth row.
        const float u = x * m.m[0] + y * m.m[4] + m.m[8];
        const float v = x * m.m[1] + y * m.m[5] + m.m[9];
        return std::make_pair(u, v);
    };
    const auto centre = project(0.5f, 0.5f);
    EXPECT_NEAR(0.5f, centre.first, 1e-3f);
    EXPECT_NEAR(0.5f, centre.second, 1e-3f);
    const auto edge = project(1.0f, 0.5f);
    EXPECT_NEAR(0.5f, edge.first, 1e-3f);
    EXPECT_NEAR(1.0f, edge.second, 1e-3f);
}

TEST_F(TPostEffectTest, ProjectorOverAFinalMaterialCompilesItsDiffuse)
{
    TStandInTexture* diffuse = Tex(0, 255, 0, 255);
    TStandInFinalMaterial* final = Final(diffuse);
    // An opacity texture would add a stage in an ordinary compile of the final material. The
    // single stage expected below shows that it is skipped.
    final->Opacity = Tex(0, 0, 0, 10); // not part of the projection
    TStandInProjectMaterial* projector = Projector(final);
    ASSERT_EQ(1, RI().SetMaterial(projector));
    EXPECT_EQ(1u, Top().MaterialStateCount);
    ASSERT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(diffuse), Pass().Samplers[0].Texture);
    EXPECT_EQ(2, Pass().ShaderConfig.AutoCoordMode);
    EXPECT_EQ(0x20, Stage(0).TexCoordSource);

    // Over a plain texture the constant colour is combined within the texture's stage. Over a
    // final material, the diffuse is compiled first and the colour gets a stage of its own that
    // works on its result.
    projector->F.UseColor = 1;
    projector->F.ColorCombine = 4;
    ASSERT_EQ(1, RI().SetMaterial(projector));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(8, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg1);
    EXPECT_EQ(8, Stage(1).ColorArg2);
    EXPECT_EQ(3, Stage(1).AlphaOp);
    EXPECT_EQ(0xFFFFFFFFu, Pass().TFactor);
    EXPECT_EQ(std::vector<std::string>(), Lines());

    SetUnits(1);
    EXPECT_EQ(0, RI().SetMaterial(projector));
    // The reason found by the inner compile and the projector's own text arrive as one log line,
    // so the inner part must not end the line itself.
    EXPECT_EQ((Lines_t{"Tolvek Graphic No Stage Left For STexture! SetProjectTexture Failed"}),
              Lines());
}

TEST_F(TPostEffectTest, ProjectorOfAnotherMaterialFailsWithItsMessage)
{
    // A null material is refused with the same message as one of the wrong kind.
    for (IMaterialSource* laid :
         {static_cast<IMaterialSource*>(Color(0xFF000000)), static_cast<IMaterialSource*>(nullptr)})
    {
        EXPECT_EQ(0, RI().SetMaterial(Projector(laid)));
        // The second round expects exactly one line again, so Lines() has to hand over what was
        // logged and start empty afterwards.
        EXPECT_EQ((Lines_t{"Tolvek Graphic Project Material allowed just a Texture or a "
                           "FinalMaterial"}),
                  Lines());
    }
}

TEST_F(TPostEffectTest, ProjectedTextureProgramKeepsAMissingTexture)
{
    TStandInTexture* decal = Tex();
    TStandInProjectMaterial* projector = Projector(decal);
    // This switch selects a separate program and bypasses the stage cascade, with rules of its own
    // for missing textures and for final materials.
    projector->F.ProjectedTexture = 1;
    projector->F.ProjMatrix = TScale(2, 2, 1);
    Top().World = TTranslation(0, 0, 5);
    ASSERT_EQ(1, RI().SetMaterial(projector));
    EXPECT_EQ(SPC_PROJECTED, PixelClass());
    ASSERT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(decal), Pass().Samplers[0].Texture);
    EXPECT_EQ(3, Stage(0).AlphaOp);
    EXPECT_EQ(0x20, Stage(0).TexCoordSource);
    // World space was not asked for, yet the mode is 5: this program projects from world space,
    // where the cascade would have chosen mode 2.
    EXPECT_EQ(5, Pass().ShaderConfig.AutoCoordMode);
    EXPECT_EQ(1, Pass().ShaderConfig.AutoCoordProjected);
    TExpectMatrix(SMatrixMultiply(TTranslation(0, 0, 5), TScale(2, 2, 1)), Pass().AutoCoordMatrix);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(0u, Pass().DepthWrite);
    EXPECT_EQ(1u, Pass().TextureUnitsUsed);

    projector->F.Material = Make<TStandInTexture>("no image yet");
    // A texture without an image does not fail this program. The stage is kept with a null
    // sampler, whereas a noise particle in the same situation is refused.
    ASSERT_EQ(1, RI().SetMaterial(projector));
    EXPECT_EQ(nullptr, Pass().Samplers[0].Texture);
    EXPECT_EQ(0, Pass().ShaderConfig.AutoCoordDivideW);

    // A final material is accepted by the cascade only. Here the compile fails, and it does so
    // without a message.
    projector->F.Material = Final(decal);
    EXPECT_EQ(0, RI().SetMaterial(projector));
    EXPECT_EQ(std::vector<std::string>(), Lines());
}

// ---- Post effects ----

TEST_F(TPostEffectTest, BlurAndBloomPasses)
{
    TStandInTexture* source = Tex();
    TStandInGaussBlurMaterial* gauss = Make<TStandInGaussBlurMaterial>("gauss");
    gauss->F.Source = source;
    gauss->F.Vertical = 1;
    gauss->F.TapCount = 3;
    // All 16 entries are filled although the tap count is 3. The compile copies the arrays whole
    // and leaves it to the count to limit their use.
    for (int32_t i = 0; i < 16; ++i)
    {
        gauss->F.Offsets[i] = 0.5f * i;
        gauss->F.Weights[i] = 1.0f / (i + 1);
    }
    ASSERT_EQ(1, RI().SetMaterial(gauss));
    EXPECT_EQ(SPC_BLUR_V, PixelClass());
    EXPECT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(source), Pass().Samplers[0].Texture);
    for (int32_t i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(0.5f * i, Pass().TexCoordOffsets[i]);
        EXPECT_FLOAT_EQ(1.0f / (i + 1), Pass().TexCoordWeights[i]);
    }
    EXPECT_EQ(3u, Pass().BlurTapCount);
    // A full-screen effect must cover the frame whatever depth is stored there, so the comparison
    // always passes and nothing is written.
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
    EXPECT_EQ(0u, Pass().DepthWrite);
    gauss->F.Vertical = 0;
    ASSERT_EQ(1, RI().SetMaterial(gauss));
    EXPECT_EQ(SPC_BLUR_H, PixelClass());

    TStandInBloomPreMaterial* bright = Make<TStandInBloomPreMaterial>("bright");
    bright->F.Source = source;
    bright->F.Luminance = 0.8f;
    ASSERT_EQ(1, RI().SetMaterial(bright));
    EXPECT_EQ(SPC_BLOOM_BRIGHT, PixelClass());
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
    EXPECT_EQ(0u, Pass().DepthWrite);
    EXPECT_FLOAT_EQ(0.8f, Pass().BloomLuminance);

    TStandInBloomPostRenderMaterial* combine = Make<TStandInBloomPostRenderMaterial>("combine");
    TStandInTexture* bloom = Tex(10, 10, 10, 255);
    // The material names the scene first, but the samplers are filled in the opposite order.
    // Swapping them would treat the scene as the glow.
    combine->F.Scene = source;
    combine->F.Bloom = bloom;
    combine->F.BloomIntensity = 2.0f;
    combine->F.BaseSaturation = 0.5f;
    ASSERT_EQ(1, RI().SetMaterial(combine));
    EXPECT_EQ(SPC_BLOOM_COMBINE, PixelClass());
    ASSERT_EQ(2, StageCount());
    // The program's Texture0 is the bloom image, Texture1 the scene.
    EXPECT_EQ(RI().GetMaterialTexture(bloom), Pass().Samplers[0].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(source), Pass().Samplers[1].Texture);
    EXPECT_FLOAT_EQ(2.0f, Pass().BloomIntensity);
    EXPECT_FLOAT_EQ(0.5f, Pass().BaseSaturation);
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);

    TStandInMotionBlurMaterial* radial = Make<TStandInMotionBlurMaterial>("radial");
    radial->F.Source = source;
    radial->F.TapCount = 4;
    radial->F.SpeedU = 0.1f;
    radial->F.SpeedV = 0.2f;
    ASSERT_EQ(1, RI().SetMaterial(radial));
    EXPECT_EQ(SPC_RADIAL_BLUR, PixelClass());
    EXPECT_FLOAT_EQ(0.2f, Pass().TexCoordSpeed[1]);
    EXPECT_EQ(4u, Pass().BlurTapCount);

    // Every source is required.
    gauss->F.Source = nullptr;
    bright->F.Source = nullptr;
    // Only one of the two images is taken away. The scene is still set, so a single missing source
    // is enough to fail.
    combine->F.Bloom = nullptr;
    radial->F.Source = nullptr;
    for (IMaterialSource* material :
         std::initializer_list<IMaterialSource*>{gauss, bright, combine, radial})
        EXPECT_EQ(0, RI().SetMaterial(material));
}

TEST_F(TPostEffectTest, DepthOfFieldAndMotionBlurFade)
{
    TStandInDepthOfFieldMaterial* dof = Make<TStandInDepthOfFieldMaterial>("dof");
    dof->F.Scene = Tex();
    dof->F.Blurred = Tex(0, 0, 0, 255);
    dof->F.PrePixelPercent[3] = 0.25f;
    dof->F.BasePixelPercent[0] = 0.75f;
    // The last row is set, so a copy that stops short of the whole table is noticed.
    dof->F.CoCFilter[11][2] = 9.0f;
    // Alpha blending is requested and must be ignored: the pass is expected opaque, with blending
    // off and a destination factor of GL_ZERO.
    dof->Fields.BlendMode = 2;
    ASSERT_EQ(1, RI().SetMaterial(dof));
    EXPECT_EQ(SPC_DEPTH_OF_FIELD, PixelClass());
    EXPECT_EQ(2, StageCount());
    EXPECT_FLOAT_EQ(0.25f, Pass().PrePixelPercent[3]);
    EXPECT_FLOAT_EQ(0.75f, Pass().BasePixelPercent[0]);
    EXPECT_FLOAT_EQ(9.0f, Pass().DofCoCFilter[11][2]);
    EXPECT_EQ(0u, Pass().BlendEnable);
    EXPECT_EQ(uint32_t(GL_ZERO), Pass().BlendDst);
    EXPECT_EQ(0u, Pass().DepthWrite);
    dof->F.Blurred = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(dof));

    TStandInMotionBlurFadeMaterial* fade = Make<TStandInMotionBlurFadeMaterial>("blur fade");
    fade->F.Current = Tex();
    fade->F.Previous = Tex(1, 2, 3, 4);
    fade->F.FadePower = 0.5f;
    ASSERT_EQ(1, RI().SetMaterial(fade));
    EXPECT_EQ(SPC_BLUR_FADE, PixelClass());
    EXPECT_EQ(2, StageCount());
    EXPECT_FLOAT_EQ(0.5f, Pass().BlurFadePower);
    fade->F.Current = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(fade));
}

TEST_F(TPostEffectTest, FadeTakesItsAlphaIntoTheTFactor)
{
    TStandInTexture* texture = Tex();
    texture->Fields.AlphaTest = 1;
    texture->Fields.AlphaRef = 128;
    TStandInFadeMaterial* fade = Make<TStandInFadeMaterial>("fade");
    fade->F.Base = texture;
    fade->F.FadeAlpha = 128;
    ASSERT_EQ(1, RI().SetMaterial(fade));
    EXPECT_EQ(SPC_STAGE_COMBINER, PixelClass());
    ASSERT_EQ(2, StageCount());
    // The added stage passes the colour through and multiplies only the alpha by the constant.
    // That is why the colour bits of TFactor may be 0 without turning the image black.
    EXPECT_EQ(1, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg1);
    EXPECT_EQ(2, Stage(1).AlphaOp);
    EXPECT_EQ(8, Stage(1).AlphaArg2);
    EXPECT_EQ(0x80000000u, Pass().TFactor);
    EXPECT_EQ(SPF_TFACTOR_IN_STAGES | SPF_ALPHA_TEST, PixelFlags());
    EXPECT_EQ(1u, Pass().AlphaTestEnable);
    // The fade scales every texel's alpha before the test, so the reference has to shrink with it.
    // Left at 128, it would reject a texel of alpha 255 that has been faded to 128 or less.
    EXPECT_EQ(65, Pass().AlphaRef); // 128 x 128 / 255 + 1
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);

    // A base tinted at the end keeps its colour and takes the fade as its alpha.
    TStandInColorFilter* tint = Over<TStandInColorFilter>(Tex());
    tint->Color = 0xFF123456;
    fade->F.Base = tint;
    fade->F.FadeAlpha = 0x40;
    ASSERT_EQ(1, RI().SetMaterial(fade));
    EXPECT_EQ(1, StageCount());
    EXPECT_EQ(0x40123456u, Pass().TFactor);

    fade->F.Base = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(fade));
}

TEST_F(TPostEffectTest, DistortionShiftsTheSceneOnTheScreen)
{
    // The distortion material borrows its distortion texture, rotation and blend mode from a
    // particle material; the scene and the strength are its own.
    TStandInParticleMaterial* particle = Make<TStandInParticleMaterial>("particle");
    TStandInTexture* distortion = Tex(128, 128, 128, 255);
    particle->F.DistortTexture = distortion;
    particle->F.Rotate = 1;
    particle->F.RotateScale = 0.5f;
    TStandInTexture* scene = Tex();
    TStandInDistortMaterial* distort = Make<TStandInDistortMaterial>("distort");
    distort->F.Particle = particle;
    distort->F.Scene = scene;
    distort->F.Strength = 0.3f;
    Top().Projection = TMatrixOf({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 6, 8, -1, 0});
    Adapter()->Tick(2.0f);
    ASSERT_EQ(1, RI().SetMaterial(distort));
    EXPECT_EQ(SPC_STAGE_COMBINER, PixelClass());
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(21, Stage(0).ColorOp);
    EXPECT_EQ(1, Stage(0).IsBumpStage);
    // The square of the time: 9 x 2 x 2 = 36 radians.
    EXPECT_NEAR(0.5f * std::cos(36.0f), Pass().BumpMatrix.m[0], 1e-3f);
    // Entry 4 carries the positive sine, the counterpart of the negative one that a turning
    // particle has in entry 1. Comparing the wrong one of the two would flip the sign.
    EXPECT_NEAR(0.5f * std::sin(36.0f), Pass().BumpMatrix.m[4], 1e-3f);
    EXPECT_EQ(RI().GetMaterialTexture(scene), Pass().Samplers[1].Texture);
    EXPECT_EQ(1, Stage(1).HasTexture);
    EXPECT_EQ(0x20, Stage(1).TexCoordSource);
    EXPECT_EQ(5, Pass().ShaderConfig.AutoCoordMode);
    // The scales 2 and 4 are halved to 1 and 2, while 6 and 8 are carried over as they are. The
    // 0.5 in the third row moves the range -1 to 1 onto 0 to 1.
    TExpectMatrix(TMatrixOf({1, 0, 0, 0, 0, 2, 0, 0, 0.5f, 0.5f, 1, 0, 6, 8, 0, 0}),
                  Pass().AutoCoordMatrix);
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
    EXPECT_EQ(0u, Pass().BlendEnable);

    // Without rotation the strength fills the diagonal. While the particle turned, its RotateScale
    // of 0.5 stood there and the strength had no effect on these entries.
    particle->F.Rotate = 0;
    particle->Fields.BlendMode = 2;
    ASSERT_EQ(1, RI().SetMaterial(distort));
    EXPECT_FLOAT_EQ(0.3f, Pass().BumpMatrix.m[0]);
    EXPECT_FLOAT_EQ(0.0f, Pass().BumpMatrix.m[1]);
    EXPECT_FLOAT_EQ(0.3f, Pass().BumpMatrix.m[5]);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);

    // Without a distortion texture: the scene alone.
    particle->F.DistortTexture = nullptr;
    // The distortion texture is optional and the scene is not: without the first the pass shrinks
    // to one stage, without the second it fails.
    ASSERT_EQ(1, RI().SetMaterial(distort));
    EXPECT_EQ(1, StageCount());
    distort->F.Scene = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(distort));
}

TEST_F(TPostEffectTest, PostEffectsDraw)
{
    DrawIntoTarget();
    BindQuad(TQuadLayout::PositionTexture, 4);
    TStandInTexture* source = Tex(200, 100, 50, 255);
    TStandInGaussBlurMaterial* gauss = Make<TStandInGaussBlurMaterial>("gauss");
    gauss->F.Source = source;
    // One tap of full weight is enough here, since only the success of the draw is checked.
    gauss->F.Weights[0] = 1.0f;
    TStandInBloomPreMaterial* bright = Make<TStandInBloomPreMaterial>("bright");
    bright->F.Source = source;
    TStandInBloomPostRenderMaterial* combine = Make<TStandInBloomPostRenderMaterial>("combine");
    combine->F.Scene = source;
    combine->F.Bloom = Tex(0, 0, 0, 255);
    TStandInMotionBlurMaterial* radial = Make<TStandInMotionBlurMaterial>("radial");
    radial->F.Source = source;
    TStandInDepthOfFieldMaterial* dof = Make<TStandInDepthOfFieldMaterial>("dof");
    dof->F.Scene = source;
    dof->F.Blurred = source;
    TStandInMotionBlurFadeMaterial* blurFade = Make<TStandInMotionBlurFadeMaterial>("blur fade");
    blurFade->F.Current = source;
    blurFade->F.Previous = source;
    TStandInFadeMaterial* fade = Make<TStandInFadeMaterial>("fade");
    fade->F.Base = source;
    TStandInParticleMaterial* particle = Make<TStandInParticleMaterial>("particle");
    particle->F.DistortTexture = Tex(128, 128, 128, 255);
    TStandInDistortMaterial* distort = Make<TStandInDistortMaterial>("distort");
    distort->F.Particle = particle;
    distort->F.Scene = source;
    // Both projectors differ by one switch, so the loop draws the stage cascade as well as the
    // separate projection program.
    TStandInProjectMaterial* cascade = Projector(source);
    TStandInProjectMaterial* projected = Projector(source);
    projected->F.ProjectedTexture = 1;
    for (IMaterialSource* material : std::initializer_list<IMaterialSource*>{
             gauss, bright, combine, radial, dof, blurFade, fade, distort, cascade, projected})
    {
        SCOPED_TRACE(material->GetMaterialObject()->GetName());
        // A failed compile stops the test at once, because a draw after it would use an incomplete
        // pass. A failed draw is only noted, and the remaining materials still run.
        ASSERT_EQ(1, RI().SetMaterial(material));
        EXPECT_EQ(1, DrawQuad());
    }

    // A fade to half over black: half the colour.
    ClearFrame(0xFF000000);
    fade->F.FadeAlpha = 128;
    ASSERT_EQ(1, RI().SetMaterial(fade));
    ASSERT_EQ(1, DrawQuad());
    EXPECT_NEAR(200 * 128 / 255.0, Pixel().r, 2.0);
    // One check at the end covers every compile and draw of this test: none of them may have
    // logged a message.
    EXPECT_EQ(std::vector<std::string>(), Lines());
    LeaveTarget();
}
} // namespace
