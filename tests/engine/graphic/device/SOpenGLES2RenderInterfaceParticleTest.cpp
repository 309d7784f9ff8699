// Particles through SetMaterial: colour modes, blending by the vertex alpha,
// premultiplied alpha, two-frame animation, the distortion stage with frame
// filters, lighting, the noise particle, and particles drawn.
#include <cmath>

#include "tests/engine/graphic/device/TMaterialCompile.h"

#include "engine/graphic/device/SGLDispatch.h"
#include "tests/engine/graphic/device/TSceneMaterialStandIns.h"

namespace
{
// The readers ask Pass() anew on each call, so they describe the most recent compile and hold no
// stale reference across SetMaterial. The makers return the least a material needs, and each test
// then changes only the fields it is about.
class TParticleTest : public TMaterialTest
{
protected:
    int32_t StageCount() { return Pass().ShaderConfig.StageCount; }
    int32_t PixelFlags() { return Pass().ShaderConfig.PixelFlags; }
    TStandInParticleMaterial* Particle(IMaterialSource* base)
    {
        TStandInParticleMaterial* particle = Make<TStandInParticleMaterial>("particle");
        particle->F.Base = base;
        return particle;
    }
    // A noise particle compiles only with all three textures present and loaded. Their different
    // colours make them distinct images.
    TStandInNoiseParticleMaterial* Noise()
    {
        TStandInNoiseParticleMaterial* noise = Make<TStandInNoiseParticleMaterial>("noise");
        noise->F.Texture0 = Tex(255, 0, 0, 255);
        noise->F.Texture1 = Tex(0, 255, 0, 255);
        noise->F.Texture2 = Tex(0, 0, 255, 255);
        return noise;
    }
};

TEST_F(TParticleTest, ColourModesChooseTheSecondArguments)
{
    struct Case
    {
        uint32_t colorMode;
        int32_t flags;
        int32_t colorArg2;
        int32_t alphaArg2;
        uint32_t tfactor;
    };
    // Argument 8 is the constant colour and 1 the vertex colour. Mode 2 takes colour from the
    // constant and alpha from the vertex, mode 1 takes both from the constant, mode 0 both from
    // the vertex. An unknown mode uses neither and sets no flag.
    const Case cases[] = {
        {2, SPF_TFACTOR_IN_STAGES | SPF_VERTEX_COLOR_IN_STAGES, 8, 1, 0xFF336699},
        {1, SPF_TFACTOR_IN_STAGES, 8, 8, 0xFF336699},
        {0, SPF_VERTEX_COLOR_IN_STAGES, 1, 1, 0},
        {5, 0, 2, 2, 0},
    };
    TStandInTexture* texture = Tex();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colorMode);
        TStandInParticleMaterial* particle = Particle(texture);
        particle->F.ColorMode = c.colorMode;
        // The colour is set in every case, so the rows that expect a TFactor of 0 show that modes
        // 0 and 5 leave it out of the pass.
        particle->F.TFactorColor = 0xFF336699;
        particle->F.ColorCombine = 7;
        ASSERT_EQ(1, RI().SetMaterial(particle));
        EXPECT_EQ(SPC_STAGE_COMBINER, Pass().ShaderConfig.PixelClass);
        ASSERT_EQ(1, StageCount());
        EXPECT_EQ(RI().GetMaterialTexture(texture), Pass().Samplers[0].Texture);
        EXPECT_EQ(c.flags, PixelFlags());
        EXPECT_EQ(4, Stage(0).ColorArg1);
        EXPECT_EQ(4, Stage(0).AlphaArg1);
        EXPECT_EQ(c.colorArg2, Stage(0).ColorArg2);
        EXPECT_EQ(c.alphaArg2, Stage(0).AlphaArg2);
        EXPECT_EQ(4, Stage(0).ColorOp); // combine code 7 modulates x2
        // The combine code steers the colour only; alpha keeps operation 3.
        EXPECT_EQ(3, Stage(0).AlphaOp);
        EXPECT_EQ(c.tfactor, Pass().TFactor);
    }
}

TEST_F(TParticleTest, StandardCombineTable)
{
    // Codes 2 to 8 have entries. Codes 0 and 11 fall back to operation 3, the same one that code 6
    // selects.
    const std::pair<uint32_t, int32_t> table[] = {{2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 3},
                                                  {7, 4}, {8, 5}, {0, 3}, {11, 3}};
    TStandInParticleMaterial* particle = Particle(Tex());
    for (const auto& entry : table)
    {
        SCOPED_TRACE(entry.first);
        particle->F.ColorCombine = entry.first;
        ASSERT_EQ(1, RI().SetMaterial(particle));
        EXPECT_EQ(entry.second, Stage(0).ColorOp);
    }
}

TEST_F(TParticleTest, BlendingPremultiplyAndLighting)
{
    TStandInParticleMaterial* particle = Particle(Tex());
    // Blending by the vertex alpha takes over both operations: the combine table and its fallback
    // 3 no longer show in stage 0.
    particle->F.VertexAlphaBlend = 1;
    particle->F.AlphaReplicate = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(11, Stage(0).ColorOp);
    EXPECT_EQ(11, Stage(0).AlphaOp);
    // 132 is 128 + 4: the texture argument with the replicate bit added. The alpha argument stays
    // a plain 4.
    EXPECT_EQ(132, Stage(0).ColorArg1);
    EXPECT_EQ(4, Stage(0).AlphaArg1);

    particle->F.ColorMode = 1;
    particle->F.TFactorColor = 0xFF808080;
    // Premultiplying appends a stage that works on the previous result, argument 2, so it has to
    // come after the texture stage.
    particle->F.Premultiply = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(15, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg1);
    EXPECT_EQ(8, Stage(1).ColorArg2);
    EXPECT_EQ(1, Stage(1).AlphaOp);
    EXPECT_EQ(2, Stage(1).AlphaArg1);
    // Stage 1 reads the constant as its second argument, and it is 0 here, not the 0xFF808080 of
    // the particle.
    EXPECT_EQ(0u, Pass().TFactor);
    // A stage without a texture still takes a sampler slot, left null, so stage and sampler
    // indices stay in step.
    EXPECT_EQ(2u, Pass().SamplerCount);
    EXPECT_EQ(nullptr, Pass().Samplers[1].Texture);

    // Lighting adds a stage for a coloured particle.
    RI().SetLighting(1, 1, 0, 0, nullptr, 1);
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(3, StageCount());
    // The lighting stage comes last and multiplies the finished result by the vertex colour,
    // doubled. In colour mode 0, below, no such stage is added.
    EXPECT_EQ(4, Stage(2).ColorOp);
    EXPECT_EQ(2, Stage(2).ColorArg1);
    EXPECT_EQ(1, Stage(2).ColorArg2);
    EXPECT_EQ(3, Stage(2).AlphaOp);
    particle->F.ColorMode = 0;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(2, StageCount());
}

TEST_F(TParticleTest, WithoutTextureTheVertexColourAlone)
{
    // A particle without a base is valid, unlike a noise particle without one of its textures.
    TStandInParticleMaterial* particle = Particle(nullptr);
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(1, StageCount());
    EXPECT_EQ(1, Stage(0).ColorOp);
    EXPECT_EQ(1, Stage(0).ColorArg1);
    EXPECT_EQ(1, Stage(0).AlphaOp);
    EXPECT_EQ(1, Stage(0).AlphaArg1);
    EXPECT_EQ(0, Stage(0).HasTexture);

    particle->F.Premultiply = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(15, Stage(1).ColorOp);
}

TEST_F(TParticleTest, RenderStatesComeFromTheParticle)
{
    TStandInParticleMaterial* particle = Particle(Tex());
    particle->Fields.BlendMode = 3;
    particle->Fields.TwoSided = 1;
    // As with textures, the reference keeps its low byte: 0x155 becomes 0x55.
    particle->Fields.AlphaRef = 0x155;
    particle->Fields.AlphaTest = 1;
    particle->Fields.DepthWrite = 0;
    particle->Fields.DepthFunc = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().TwoSided);
    EXPECT_EQ(0x55, Pass().AlphaRef);
    EXPECT_EQ(0u, Pass().AlphaTestEnable); // particles never test alpha
    EXPECT_EQ(0, PixelFlags() & SPF_ALPHA_TEST);
    EXPECT_EQ(0u, Pass().DepthWrite);
    EXPECT_EQ(uint32_t(GL_LESS), Pass().DepthFunc);

    // The blend mode is still 3, so GL_SRC_ALPHA below can come only from this field.
    particle->Fields.AlphaBlendOverride = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(SPF_COLOR_MASK, PixelFlags() & SPF_COLOR_MASK);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
}

TEST_F(TParticleTest, FinalBaseCompilesAsTheFinalMaterial)
{
    TStandInFinalMaterial* final = Make<TStandInFinalMaterial>("final");
    final->Diffuse = Tex();
    final->Opacity = Tex(0, 0, 0, 100);
    TStandInParticleMaterial* particle = Particle(final);
    // The particle asks for a constant colour, but the final material's own compile takes over
    // completely. The TFactor of 0 shows that the particle's colour was not applied.
    particle->F.ColorMode = 1;
    particle->F.TFactorColor = 0xFF010203;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(2, StageCount());
    EXPECT_EQ(0u, Pass().TFactor);
}

TEST_F(TParticleTest, TwoFramesBlendByTheVertexAlpha)
{
    TStandInTexture* texture = Tex();
    TStandInParticleMaterial* particle = Particle(texture);
    particle->F.TwoFrame = 1;
    particle->F.ColorCombine = 9; // no entry: add signed
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(3, StageCount());
    // Both samplers hold the same texture. The frames differ only by coordinates: the second stage
    // reads source 1, and operation 11 blends it with the first stage's result.
    EXPECT_EQ(RI().GetMaterialTexture(texture), Pass().Samplers[0].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(texture), Pass().Samplers[1].Texture);
    EXPECT_EQ(11, Stage(1).ColorOp);
    EXPECT_EQ(4, Stage(1).ColorArg1);
    EXPECT_EQ(2, Stage(1).ColorArg2);
    EXPECT_EQ(11, Stage(1).AlphaOp);
    EXPECT_EQ(2, Stage(1).AlphaArg2);
    EXPECT_EQ(1, Stage(1).TexCoordSource);
    // Here a combine code without an entry falls back to 7, while a particle with a single frame
    // falls back to 3. Adding a code to the table changes both paths.
    EXPECT_EQ(7, Stage(2).ColorOp);
    EXPECT_EQ(1, Stage(2).ColorArg1);
    EXPECT_EQ(2, Stage(2).ColorArg2);
    EXPECT_EQ(3, Stage(2).AlphaOp);
    EXPECT_EQ(2, Stage(2).AlphaArg2);
    EXPECT_EQ(0, Stage(2).HasTexture);
}

TEST_F(TParticleTest, DistortionStageWithFrameFilters)
{
    TStandInTexture* distortion = Tex(128, 128, 128, 255);
    // Unequal sides reveal a swap of width and height. The filters must be asked with the size of
    // the distortion texture, not that of the main texture.
    distortion->Width = 64;
    distortion->Height = 32;
    TStandInFrameFilter* frames = Make<TStandInFrameFilter>("frames");
    frames->FrameMatrix = TScale(0.25f, 0.5f, 1.0f);
    TStandInFrameFilter* second = Make<TStandInFrameFilter>("second frames");
    second->FrameMatrix = TTranslation(0.5f, 0.0f, 0.0f);
    TStandInTexture* texture = Tex();
    TStandInParticleMaterial* particle = Particle(texture);
    particle->F.DistortTexture = distortion;
    particle->F.FrameFilter = frames;
    particle->F.SecondFrameFilter = second;
    particle->F.BumpOffset = 0.1f;
    particle->F.BumpScale = 0.2f;
    particle->F.BumpMatrix[1] = 0.3f;
    particle->F.Animated = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(64u, frames->AskedWidth);
    EXPECT_EQ(32u, second->AskedHeight);
    EXPECT_EQ(21, Stage(0).ColorOp);
    EXPECT_EQ(4, Stage(0).ColorArg1);
    EXPECT_EQ(2, Stage(0).ColorArg2);
    EXPECT_EQ(1, Stage(0).IsBumpStage);
    // The first filter is the left factor. A coordinate of 1 becomes 1 x 0.25 + 0.5 = 0.75; in the
    // other order it would be (1 + 0.5) x 0.25 = 0.375.
    const SMatrix4 frameMatrix = SMatrixMultiply(frames->FrameMatrix, second->FrameMatrix);
    TExpectMatrix(frameMatrix, Pass().Samplers[0].TexMatrix);
    EXPECT_FLOAT_EQ(0.1f, Pass().BumpOffset);
    EXPECT_FLOAT_EQ(0.2f, Pass().BumpScale);
    EXPECT_FLOAT_EQ(0.3f, Pass().BumpMatrix.m[1]);
    // The animated main texture moves with the same frames.
    EXPECT_EQ(1, Stage(1).HasTexMatrix);
    TExpectMatrix(frameMatrix, Pass().Samplers[1].TexMatrix);

    // Luminance and a turning matrix at 9 x the time.
    particle->F.Luminance = 1;
    particle->F.Rotate = 1;
    particle->F.RotateScale = 2.0f;
    // With Animated off, only the distortion stage may keep the frame matrix, so the main
    // texture's HasTexMatrix goes back to 0.
    particle->F.Animated = 0;
    Adapter()->Tick(0.1f);
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(20, Stage(0).ColorOp);
    // One tick of 0.1 gives 0.9 radians, so the first two entries are about 1.243 and -1.567. The
    // fixed value 0.3 set above is overwritten.
    const float angle = 9.0f * Adapter()->GetTotalTime();
    EXPECT_NEAR(2.0f * std::cos(angle), Pass().BumpMatrix.m[0], 1e-3f);
    EXPECT_NEAR(-2.0f * std::sin(angle), Pass().BumpMatrix.m[1], 1e-3f);
    EXPECT_EQ(0, Stage(1).HasTexMatrix);
}

// ---- Noise particles ----

TEST_F(TParticleTest, NoiseModeZeroMovesByTheFractionOfTheTime)
{
    TStandInNoiseParticleMaterial* noise = Noise();
    noise->F.SpeedU = 0.5f;
    noise->F.SpeedV = -0.75f;
    noise->F.DistortionPower = 0.3f;
    noise->F.HeightPower[2] = 0.9f;
    Adapter()->Tick(3.0f);
    // The expected fractions follow from a total of exactly 3, so the test stops here if time has
    // passed before the tick.
    ASSERT_EQ(3.0f, Adapter()->GetTotalTime());
    ASSERT_EQ(1, RI().SetMaterial(noise));
    EXPECT_FLOAT_EQ(0.5f, RI().GetNoiseSpeed()[0]);   // 1.5
    EXPECT_FLOAT_EQ(-0.25f, RI().GetNoiseSpeed()[1]); // -2.25, truncated toward zero
    EXPECT_EQ(SPC_NOISE, Pass().ShaderConfig.PixelClass);
    EXPECT_EQ(SVF_NOISE, Pass().ShaderConfig.VertexFlags);
    ASSERT_EQ(3, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(noise->F.Texture2), Pass().Samplers[2].Texture);
    EXPECT_FLOAT_EQ(0.3f, RI().GetNoiseDistortionPower());
    EXPECT_FLOAT_EQ(0.9f, RI().GetNoiseHeightPower()[2]);

    // The offset is added to the time before the speed is applied: (3 + 0.5) x 0.5 = 1.75, which
    // leaves 0.75.
    noise->F.TimeOffset = 0.5f;
    ASSERT_EQ(1, RI().SetMaterial(noise));
    EXPECT_FLOAT_EQ(0.75f, RI().GetNoiseSpeed()[0]);
}

TEST_F(TParticleTest, NoiseModeOneAndTheFailures)
{
    TStandInNoiseParticleMaterial* noise = Noise();
    noise->F.Mode = 1;
    // Mode 1 hands the speeds on as they are, without multiplying by the time or taking the
    // fraction.
    noise->F.SpeedU = 0.2f;
    noise->F.SpeedV = 0.4f;
    noise->F.Time2[1] = 5.0f;
    noise->F.VertexColor = 1;
    noise->F.ColorCombine = 5;
    // Unlike an ordinary particle, a noise particle honours the alpha test.
    noise->Fields.AlphaTest = 1;
    noise->Fields.BlendMode = 8;
    ASSERT_EQ(1, RI().SetMaterial(noise));
    EXPECT_EQ(SPC_NOISE_RADIAL, Pass().ShaderConfig.PixelClass);
    EXPECT_EQ(0, Pass().ShaderConfig.VertexFlags & SVF_NOISE);
    EXPECT_FLOAT_EQ(0.2f, RI().GetNoiseSpeed()[0]);
    EXPECT_FLOAT_EQ(5.0f, RI().GetNoiseTime2()[1]);
    EXPECT_EQ(SPF_NOISE_VERTEX_COLOR | SPF_ALPHA_TEST, PixelFlags());
    EXPECT_EQ(9, Stage(2).ColorOp);
    EXPECT_EQ(1u, Pass().AlphaTestEnable);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);

    noise->F.Mode = 2;
    EXPECT_EQ(0, RI().SetMaterial(noise));
    // The mode is made valid again so that the missing texture is the only reason left to fail.
    noise->F.Mode = 0;
    noise->F.Texture1 = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(noise));
    // A texture object without an image counts as missing, just like a null pointer.
    noise->F.Texture1 = Make<TStandInTexture>("no image yet");
    EXPECT_EQ(0, RI().SetMaterial(noise));
}

TEST_F(TParticleTest, ParticlesDraw)
{
    DrawIntoTarget();
    BindQuad(TQuadLayout::PositionTexture, 4);
    // The particle colour times the texture.
    TStandInParticleMaterial* particle = Particle(Tex(255, 128, 0, 255));
    particle->F.ColorMode = 1;
    particle->F.TFactorColor = 0xFF808080;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    ASSERT_EQ(1, DrawQuad());
    // The grey is 128 of 255: red gives 255 x 128 / 255 = 128 and green 128 x 128 / 255, about 64.
    // The tolerance absorbs rounding.
    TExpectNear(128 / 255.0, 64 / 255.0, 0.0, 1.0, Pixel(), 2.0);

    // From here on only the success of each draw is checked, not its colour. The empty log at the
    // end covers all of them together.
    TStandInTexture* distortion = Tex(128, 128, 128, 255);
    particle->F.DistortTexture = distortion;
    particle->F.Premultiply = 1;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    EXPECT_EQ(1, DrawQuad());

    ASSERT_EQ(1, RI().SetMaterial(Noise()));
    EXPECT_EQ(1, DrawQuad());
    TStandInNoiseParticleMaterial* radial = Noise();
    radial->F.Mode = 1;
    ASSERT_EQ(1, RI().SetMaterial(radial));
    EXPECT_EQ(1, DrawQuad());
    EXPECT_EQ(std::vector<std::string>(), Lines());
    LeaveTarget();
}
} // namespace
