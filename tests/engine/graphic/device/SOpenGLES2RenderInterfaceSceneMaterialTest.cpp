// The special scene materials through SetMaterial: terrain layers, water in
// both modes, corrosion, normal maps, the edge highlight, the depth pass and
// the shadow, the order in which SetMaterial tells the kinds apart, and each
// kind drawn into the frame buffer.
#include "tests/engine/graphic/device/TMaterialCompile.h"

#include "engine/graphic/device/SGLDispatch.h"
#include "tests/engine/graphic/device/TSceneMaterialStandIns.h"

namespace
{
class TSceneMaterialTest : public TMaterialTest
{
protected:
    int32_t StageCount() { return Pass().ShaderConfig.StageCount; }
    int32_t PixelFlags() { return Pass().ShaderConfig.PixelFlags; }
    int32_t VertexFlags() { return Pass().ShaderConfig.VertexFlags; }
    int32_t PixelClass() { return Pass().ShaderConfig.PixelClass; }

    TStandInTerrainMaterial* Terrain(uint32_t layers)
    {
        TStandInTerrainMaterial* terrain = Make<TStandInTerrainMaterial>("terrain");
        for (uint32_t i = 0; i < layers; ++i)
        {
            STerrainLayer layer;
            layer.Texture = Tex();
            layer.Mask = Tex(0, 0, 0, 128);
            terrain->Layers.push_back(layer);
        }
        return terrain;
    }
    // Only the diffuse input is set; a test that wants opacity assigns it afterwards. The diffuse
    // may be any material source, not just a texture.
    TStandInFinalMaterial* Final(IMaterialSource* diffuse)
    {
        TStandInFinalMaterial* final = Make<TStandInFinalMaterial>("final");
        final->Diffuse = diffuse;
        return final;
    }
};

// ---- Terrain ----

TEST_F(TSceneMaterialTest, TerrainLayerCountsChooseTheProgram)
{
    struct Case
    {
        uint32_t layers;
        uint32_t noMask;
        int32_t pixelClass;
        int32_t stages;
        int32_t pixelFlags;
    };
    // Each drawn layer costs two stages, its colour and then its mask, so three layers give 6
    // stages and one gives 2. Four or five layers fall back to the two-layer program with 4
    // stages, not to the three-layer one. The third column from the left is the program expected
    // and the last one the exact pixel flags.
    const Case cases[] = {
        {5, 0, SPC_TERRAIN2, 4, 0}, // more than three: the first two
        {4, 0, SPC_TERRAIN2, 4, 0}, {3, 0, SPC_TERRAIN3, 6, 0},
        {2, 1, SPC_TERRAIN2, 4, 0}, // the no-mask flag is the one-layer program's
        {1, 0, SPC_TERRAIN1, 2, 0}, {1, 1, SPC_TERRAIN1, 2, SPF_NO_BASE_MASK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layers);
        TStandInTerrainMaterial* terrain = Terrain(c.layers);
        terrain->NoMask = c.noMask;
        // An ASSERT is used because the checks below read the compiled pass, which would tell
        // nothing about this case if the call had failed. Later tests follow the same pattern.
        ASSERT_EQ(1, RI().SetMaterial(terrain));
        EXPECT_EQ(c.pixelClass, PixelClass());
        EXPECT_EQ(c.stages, StageCount());
        // Every terrain stage samples a texture, so samplers and stages must agree in number. That
        // is not so for all kinds: normal maps take samplers without stages.
        EXPECT_EQ(static_cast<uint32_t>(c.stages), Pass().SamplerCount);
        EXPECT_EQ(c.pixelFlags, PixelFlags());
        // Colour stages take the layer's matrix, mask stages none.
        EXPECT_EQ(1, Stage(0).HasTexMatrix);
        EXPECT_EQ(0, Stage(1).HasTexMatrix);
        // Layer i has its colour at sampler 2i and its mask at 2i + 1, so the first layer's mask
        // is found at index 1 whatever the number of layers.
        EXPECT_EQ(RI().GetMaterialTexture(terrain->Layers[0].Mask), Pass().Samplers[1].Texture);
    }
}

// Two layers are given different transforms to show that each colour stage gets its own matrix.
// The second layer's colour is at index 2 because index 1 holds the first layer's mask.
TEST_F(TSceneMaterialTest, TerrainLayerScalesAndTurnsItsCoordinates)
{
    TStandInTerrainMaterial* terrain = Terrain(2);
    terrain->Layers[0].ScaleU = 2.0f;
    terrain->Layers[0].ScaleV = 3.0f;
    terrain->Layers[1].ScaleU = 4.0f;
    // The angle is in degrees. ScaleV of this layer is left alone and counts as 1, so coordinates
    // (1, 0) become (0, 4) and (0, 1) become (-1, 0). The check allows 1e-3 because the cosine of
    // 90 degrees does not come out as exactly zero in floating point.
    terrain->Layers[1].Rotation = 90.0f;
    ASSERT_EQ(1, RI().SetMaterial(terrain));
    TExpectMatrix(TMatrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
                  Pass().Samplers[0].TexMatrix);
    // A quarter turn: u goes to v and v to -u, after the scale.
    TExpectMatrix(TMatrixOf({0, 4, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
                  Pass().Samplers[2].TexMatrix, 1e-3f);
    // The two colour stages must name different coordinate sources, since each layer transforms
    // its coordinates in its own way.
    EXPECT_EQ(0x20, Stage(0).TexCoordSource);
    EXPECT_EQ(0x40, Stage(2).TexCoordSource);
}

TEST_F(TSceneMaterialTest, TerrainBlendingLightingAndLightMap)
{
    TStandInTerrainMaterial* terrain = Terrain(1);
    ASSERT_EQ(1, RI().SetMaterial(terrain));
    // Terrain is opaque unless told otherwise: blending is off, the factors are the neutral one
    // and zero, and depth is written.
    EXPECT_EQ(0u, Pass().BlendEnable);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ZERO), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().DepthWrite);

    // A layer added over the frame: one/one with black fog.
    terrain->Opaque = 0;
    TStandInTexture* lightMap = Tex(128, 128, 128, 255);
    // Lighting is set before the material because it changes what is compiled: the same terrain
    // now carries the pixel lighting and light map flags. The light map comes after the layers, so
    // with one layer using stages 0 and 1 it lands on stage 2 and the count rises to 3. It takes
    // no texture matrix, unlike a colour stage.
    RI().SetLighting(1, 0, 0, 0, lightMap, 1);
    ASSERT_EQ(1, RI().SetMaterial(terrain));
    EXPECT_EQ(1u, Pass().BlendEnable);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().FogColorOverride);
    // Fog must be black when the pass is added to the frame. Any other fog colour would be added
    // once more on top of what is already there and brighten the distance.
    EXPECT_EQ(0u, Pass().FogColor);
    EXPECT_EQ(SPF_PIXEL_LIGHTING | SPF_LIGHT_MAP, PixelFlags());
    ASSERT_EQ(3, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(lightMap), Pass().Samplers[2].Texture);
    EXPECT_EQ(0, Stage(2).HasTexMatrix);
}

TEST_F(TSceneMaterialTest, TerrainWithoutUsableLayersFails)
{
    EXPECT_EQ(0, RI().SetMaterial(Terrain(0)));
    TStandInTerrainMaterial* colourMask = Terrain(1);
    // The mask must be a real texture. A plain colour is a valid material source elsewhere, but
    // here it makes the only layer unusable and the whole material fails.
    colourMask->Layers[0].Mask = Color(0xFF000000);
    EXPECT_EQ(0, RI().SetMaterial(colourMask));
    // A later layer that is no texture fails too.
    TStandInTerrainMaterial* second = Terrain(2);
    // The first layer is complete, yet the material still fails. A bad layer is not skipped and
    // the terrain is not reduced to the layers that work.
    second->Layers[1].Texture = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(second));
}

// ---- Water ----

TEST_F(TSceneMaterialTest, SimpleWaterLaysItsSurfaceOverTheGround)
{
    TStandInFluidMaterial* water = Make<TStandInFluidMaterial>("water");
    TStandInTexture* surface = Tex(0, 0, 255, 128);
    water->F.Ground = Tex(0, 255, 0, 255);
    water->F.Surface = surface;
    water->F.UseTFactor = 1;
    water->F.TFactorColor = 0x80102030;
    // The material's operation numbers are not the stage's: with 11 set here, the surface stage is
    // expected to hold 13. Compare against the stage value when changing either side.
    water->F.TFactorOp = 11;
    water->F.DepthWrite = 0;
    ASSERT_EQ(1, RI().SetMaterial(water));
    EXPECT_EQ(SPC_STAGE_COMBINER, PixelClass());
    ASSERT_EQ(2, StageCount());
    // The ground takes the first sampler and the surface the second. The surface reads the second
    // set of texture coordinates, while the constant colour goes to the pass as a whole through
    // TFactor.
    EXPECT_EQ(RI().GetMaterialTexture(surface), Pass().Samplers[1].Texture);
    EXPECT_EQ(13, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg1);
    EXPECT_EQ(8, Stage(1).ColorArg2);
    EXPECT_EQ(3, Stage(1).AlphaOp);
    EXPECT_EQ(2, Stage(1).AlphaArg1);
    EXPECT_EQ(4, Stage(1).AlphaArg2);
    EXPECT_EQ(1, Stage(1).TexCoordSource);
    EXPECT_EQ(0x80102030u, Pass().TFactor);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE_MINUS_SRC_ALPHA), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().AlphaTestEnable);
    EXPECT_EQ(0u, Pass().DepthWrite);
    EXPECT_EQ(uint32_t(GL_LEQUAL), Pass().DepthFunc);
}

// The ground needs one unit. With two units one is left over and the call succeeds; with one unit
// nothing is left and it fails, although this water has no surface that would use the spare unit.
TEST_F(TSceneMaterialTest, SimpleWaterFailsWhenTheGroundTakesEveryUnit)
{
    TStandInFluidMaterial* water = Make<TStandInFluidMaterial>("water");
    water->F.Ground = Tex();
    SetUnits(2);
    EXPECT_EQ(1, RI().SetMaterial(water));
    // Even without a surface to add.
    SetUnits(1);
    EXPECT_EQ(0, RI().SetMaterial(water));
    EXPECT_EQ(std::vector<std::string>(), Lines());
    // No ground at all is nothing to draw.
    SetUnits(8);
    // The unit count is raised again first, so that the failure can come only from the missing
    // ground and not from the limit tested above.
    water->F.Ground = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(water));
}

TEST_F(TSceneMaterialTest, FullWaterBumpMatrixTurnsOnlyWhenRotating)
{
    TStandInFluidMaterial* water = Make<TStandInFluidMaterial>("water");
    water->F.FullMode = 1;
    water->F.Bump = Tex(128, 128, 255, 255);
    water->F.BumpOffset = 0.25f;
    water->F.BumpScale = 0.5f;
    water->F.Rotate = 1;
    water->F.RotateScale = 0.3f;
    // At time 0 the angle is zero whatever the speed, so the sine vanishes and the cosine is 1.
    // What remains of the bump matrix is RotateScale alone, 0.3 on the first two diagonal entries.
    // This keeps the expected matrix free of trigonometry.
    water->F.Time = 0.0f;
    water->F.RotateSpeed = 2.0f;
    ASSERT_EQ(1, RI().SetMaterial(water));
    ASSERT_EQ(1, StageCount());
    EXPECT_EQ(21, Stage(0).ColorOp);
    EXPECT_EQ(1, Stage(0).IsBumpStage);
    EXPECT_FLOAT_EQ(0.25f, Pass().BumpOffset);
    EXPECT_FLOAT_EQ(0.5f, Pass().BumpScale);
    TExpectMatrix(TMatrixOf({0.3f, 0, 0, 0, 0, 0.3f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
                  Pass().BumpMatrix, 1e-4f);

    // RotateScale is still 0.3 here. The identity shows that the scale belongs to the rotation and
    // is ignored with it, while the bump offset and scale are separate values.
    water->F.Rotate = 0;
    ASSERT_EQ(1, RI().SetMaterial(water));
    TExpectMatrix(SMatrix4::IDENTITY, Pass().BumpMatrix);
    // Full-mode water is always blended and neither tests alpha in its program nor writes
    // depth unless the material says so.
    EXPECT_EQ(0, PixelFlags() & SPF_ALPHA_TEST);
    EXPECT_EQ(1u, Pass().BlendEnable);
    EXPECT_EQ(1u, Pass().DepthWrite);
}

// All four inputs are present, so this fixes their order: bump on stage 0, reflection on 1, ground
// on 2 and surface on 3. Leaving out an input shortens the chain, as the previous test shows with
// its single bump stage.
TEST_F(TSceneMaterialTest, FullWaterReflectsAndSavesForTheGround)
{
    TStandInFluidMaterial* water = Make<TStandInFluidMaterial>("water");
    TStandInTexture* reflection = Tex(255, 255, 255, 255);
    TStandInTexture* groundTexture = Tex(0, 255, 0, 255);
    water->F.FullMode = 1;
    water->F.Bump = Final(Tex(128, 128, 255, 255)); // a final material stands for its diffuse
    water->F.Reflection = reflection;
    water->F.ReflectionMatrix = TScale(0.5f, 0.5f, 1.0f);
    water->F.Ground = Final(groundTexture);
    water->F.GroundOp = 7;
    water->F.Surface = Tex(0, 0, 255, 128);
    water->F.UseTFactor = 1;
    water->F.TFactorColor = 0xFF00FF00;
    water->F.TFactorOp = 2;
    // The world matrix has to be in place before SetMaterial, because the coordinate matrix is
    // computed during the call and stored in the pass. World comes first and the reflection matrix
    // second: the model's origin moves to (1, 2, 3) and is then scaled to (0.5, 1, 3).
    Top().World = TTranslation(1, 2, 3);
    ASSERT_EQ(1, RI().SetMaterial(water));
    ASSERT_EQ(4, StageCount());
    // The reflection: sampled at the projected world position.
    EXPECT_EQ(RI().GetMaterialTexture(reflection), Pass().Samplers[1].Texture);
    EXPECT_EQ(5, Pass().ShaderConfig.AutoCoordMode);
    EXPECT_EQ(1, Pass().ShaderConfig.AutoCoordProjected);
    EXPECT_EQ(0x20, Pass().ShaderConfig.AutoCoordTarget);
    EXPECT_EQ(0x20, Stage(1).TexCoordSource);
    TExpectMatrix(SMatrixMultiply(TTranslation(1, 2, 3), TScale(0.5f, 0.5f, 1.0f)),
                  Pass().AutoCoordMatrix);
    EXPECT_EQ(1, Stage(1).HasTexture);
    EXPECT_EQ(6, Stage(1).ColorOp);
    EXPECT_EQ(8, Stage(1).ColorArg2);
    EXPECT_EQ(SPF_TFACTOR_IN_STAGES, PixelFlags() & SPF_TFACTOR_IN_STAGES);
    EXPECT_EQ(0xFF00FF00u, Pass().TFactor);
    // The ground joins what was saved in Temp.
    EXPECT_EQ(16, Stage(1).ResultArg);
    EXPECT_EQ(RI().GetMaterialTexture(groundTexture), Pass().Samplers[2].Texture);
    EXPECT_EQ(4, Stage(2).ColorOp);
    EXPECT_EQ(16, Stage(2).ColorArg1);
    EXPECT_EQ(4, Stage(2).ColorArg2);
    EXPECT_EQ(3, Stage(2).AlphaOp);
    EXPECT_EQ(0, Stage(2).TexCoordSource);
    // The surface at the second coordinates.
    EXPECT_EQ(1, Stage(3).TexCoordSource);
    EXPECT_EQ(3, Stage(3).AlphaOp);
    EXPECT_EQ(4u, Pass().TextureUnitsUsed);
}

// ---- Corrosion ----

TEST_F(TSceneMaterialTest, CorrosionModesSetTheirFlags)
{
    struct Case
    {
        uint32_t colorMode;
        uint32_t subMode;
        uint32_t noiseMode;
        int32_t flags;
    };
    // ColorMode picks which part is active: 1 uses only ColorSubMode, 2 only NoiseMode, 3 both and
    // 0 neither. Values outside 1 to 3 fall back to the add variant. In row {2, 3, 1} the sub mode
    // 3 is ignored and noise blend remains, while in mode 3 a sub mode of 3 brightens, although in
    // mode 1 it darkens.
    const Case cases[] = {
        {1, 1, 0, SPF_CORROSION_COLOR_BLEND},
        {1, 2, 0, SPF_CORROSION_COLOR_BRIGHTEN},
        {1, 3, 0, SPF_CORROSION_COLOR_DARKEN},
        {1, 0, 0, SPF_CORROSION_COLOR_ADD},
        {2, 3, 1, SPF_CORROSION_NOISE_BLEND},
        {2, 0, 2, SPF_CORROSION_NOISE_BRIGHTEN},
        {2, 0, 3, SPF_CORROSION_NOISE_DARKEN},
        {2, 0, 9, SPF_CORROSION_NOISE_ADD},
        {3, 3, 1, SPF_CORROSION_NOISE_BLEND | SPF_CORROSION_COLOR_BRIGHTEN}, // not darken
        {3, 1, 0, SPF_CORROSION_NOISE_ADD | SPF_CORROSION_COLOR_BLEND},
        {3, 7, 0, SPF_CORROSION_NOISE_ADD | SPF_CORROSION_COLOR_ADD},
        {0, 1, 1, 0},
    };
    TStandInTexture* noise = Tex(10, 20, 30, 40);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.colorMode << " " << c.subMode << " " << c.noiseMode);
        TStandInCorrosionMaterial* corrosion = Make<TStandInCorrosionMaterial>("corrosion");
        corrosion->F.Base = Tex();
        corrosion->F.NoiseTexture = noise;
        corrosion->F.ColorMode = c.colorMode;
        corrosion->F.ColorSubMode = c.subMode;
        corrosion->F.NoiseMode = c.noiseMode;
        ASSERT_EQ(1, RI().SetMaterial(corrosion));
        // The flags are compared as a whole, not masked, which works because the plain texture
        // used as base adds no pixel flags of its own.
        EXPECT_EQ(c.flags, PixelFlags());
    }
}

TEST_F(TSceneMaterialTest, CorrosionPutsItsNoiseOnTheLastSampler)
{
    TStandInCorrosionMaterial* corrosion = Make<TStandInCorrosionMaterial>("corrosion");
    TStandInTexture* noise = Tex(10, 20, 30, 40);
    TStandInFinalMaterial* final = Final(Tex());
    // Diffuse and opacity occupy samplers 0 and 1, so the last sampler is the opacity's. The noise
    // is attached to that one as a second texture and the sampler count stays at 2.
    final->Opacity = Tex(0, 0, 0, 64);
    corrosion->F.Base = final;
    corrosion->F.NoiseTexture = noise;
    corrosion->F.Threshold = 0.4f;
    corrosion->F.Color[0] = 0.5f;
    corrosion->F.UVOffset[1] = 0.25f;
    corrosion->F.UVScale[0] = 3.0f;
    corrosion->F.ParamY = 2.0f;
    ASSERT_EQ(1, RI().SetMaterial(corrosion));
    ASSERT_EQ(2u, Pass().SamplerCount);
    EXPECT_EQ(nullptr, Pass().Samplers[0].NoiseTexture);
    EXPECT_EQ(RI().GetMaterialTexture(noise), Pass().Samplers[1].NoiseTexture);
    EXPECT_EQ(SVF_CORROSION, VertexFlags() & SVF_CORROSION);
    EXPECT_EQ(SPC_STAGE_COMBINER, PixelClass()); // the final material's program
    EXPECT_FLOAT_EQ(0.4f, Pass().CorrosionThreshold);
    EXPECT_FLOAT_EQ(0.5f, Pass().CorrosionColor[0]);
    // Components that the test left alone must arrive with their default, here 1, next to the 0.5
    // that was set.
    EXPECT_FLOAT_EQ(1.0f, Pass().CorrosionColor[1]);
    EXPECT_FLOAT_EQ(0.25f, Pass().CorrosionUVOffset[1]);
    EXPECT_FLOAT_EQ(3.0f, Pass().CorrosionUVScale[0]);
    EXPECT_FLOAT_EQ(2.0f, Pass().CorrosionParamY);

    // Required: a base, a noise texture, and a sampler for it.
    corrosion->F.NoiseTexture = Color(0xFF000000);
    EXPECT_EQ(0, RI().SetMaterial(corrosion));
    corrosion->F.NoiseTexture = noise;
    // A depth pass without a source compiles successfully but has no stage and no sampler. The
    // corrosion therefore fails for want of a place for its noise, not because its base failed.
    corrosion->F.Base = Make<TStandInZPassMaterial>("nothing drawn");
    EXPECT_EQ(0, RI().SetMaterial(corrosion));
    corrosion->F.Base = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(corrosion));
    // A noise texture that cannot be had now.
    corrosion->F.Base = Tex();
    corrosion->F.NoiseTexture = Make<TStandInTexture>("no image");
    EXPECT_EQ(0, RI().SetMaterial(corrosion));
}

TEST_F(TSceneMaterialTest, CorrosionParticleDissolvesAsTheParticleItIs)
{
    // This type has two members called F, its own and that of the particle it derives from. The
    // particle's fields must be named with the base class; a plain F reaches the corrosion fields.
    TStandInCorrosionParticleMaterial* particle =
        Make<TStandInCorrosionParticleMaterial>("dissolving");
    TStandInTexture* noise = Tex(10, 20, 30, 40);
    particle->TStandInParticleMaterial::F.Base = Tex();
    particle->TStandInParticleMaterial::F.ColorMode = 1;
    particle->TStandInParticleMaterial::F.TFactorColor = 0xFF112233;
    particle->F.NoiseMode = 2;
    particle->F.NoiseTexture = noise;
    particle->F.OffsetU = 0.5f;
    particle->F.OffsetV = 0.25f;
    // The scale multiplies both offsets before they reach the pass: 0.5 * 2 = 1.0 for U and 0.25 *
    // 2 = 0.5 for V. The corrosion colour, by contrast, is expected to be 1 in every component.
    particle->F.OffsetScale = 2.0f;
    particle->F.UVScale[1] = 4.0f;
    particle->F.Threshold = 0.7f;
    particle->F.ParamY = 3.0f;
    ASSERT_EQ(1, RI().SetMaterial(particle));
    // The particle's own stage and colour, then the noise.
    EXPECT_EQ(0xFF112233u, Pass().TFactor);
    EXPECT_EQ(SPF_TFACTOR_IN_STAGES | SPF_CORROSION_NOISE_BRIGHTEN, PixelFlags());
    EXPECT_EQ(RI().GetMaterialTexture(noise), Pass().Samplers[0].NoiseTexture);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(1.0f, Pass().CorrosionColor[i]);
    EXPECT_FLOAT_EQ(1.0f, Pass().CorrosionUVOffset[0]);
    EXPECT_FLOAT_EQ(0.5f, Pass().CorrosionUVOffset[1]);
    EXPECT_FLOAT_EQ(4.0f, Pass().CorrosionUVScale[1]);
    EXPECT_FLOAT_EQ(0.7f, Pass().CorrosionThreshold);
    EXPECT_FLOAT_EQ(3.0f, Pass().CorrosionParamY);

    particle->F.NoiseTexture = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(particle));
}

// ---- Normal maps ----

TEST_F(TSceneMaterialTest, NormalMapTakesSamplersWithoutStages)
{
    // The maps are recorded by sampler index in ShaderConfig and get no stage. The base fills
    // sampler 0, the normal map follows at 1 and the specular map, once there is one, at 2. An
    // index of -1 means that the map is absent, since 0 is a valid sampler.
    TStandInNormalMapMaterial* material = Make<TStandInNormalMapMaterial>("normal mapped");
    TStandInTexture* normalMap = Tex(128, 128, 255, 255);
    TStandInTexture* specularMap = Tex(255, 255, 255, 255);
    material->F.Base = Tex();
    material->F.NormalMap = normalMap;
    material->F.LightParams[0] = 7.0f;
    material->F.LightParams[2] = -2.0f;
    ASSERT_EQ(1, RI().SetMaterial(material));
    EXPECT_EQ(1, StageCount());
    ASSERT_EQ(2u, Pass().SamplerCount);
    EXPECT_EQ(1, Pass().ShaderConfig.NormalMapTexture);
    EXPECT_EQ(-1, Pass().ShaderConfig.SpecularMapTexture);
    EXPECT_EQ(RI().GetMaterialTexture(normalMap), Pass().Samplers[1].Texture);
    EXPECT_EQ(2u, Pass().TextureUnitsUsed);
    // The light parameters are not kept in the pass; they replace the camera position in the state
    // that Top() returns.
    EXPECT_FLOAT_EQ(7.0f, Top().CameraPos[0]);
    EXPECT_FLOAT_EQ(-2.0f, Top().CameraPos[2]);
    EXPECT_EQ(0, VertexFlags() & (SVF_RIM_LIGHTING | SVF_TANGENT_FRAME));

    material->F.SpecularMap = specularMap;
    material->F.SpecularPower[0] = 0.5f;
    material->F.SpecularPower[1] = 32.0f;
    material->F.RimLight = 1;
    ASSERT_EQ(1, RI().SetMaterial(material));
    EXPECT_EQ(2, Pass().ShaderConfig.SpecularMapTexture);
    EXPECT_EQ(RI().GetMaterialTexture(specularMap), Pass().Samplers[2].Texture);
    EXPECT_EQ(SVF_RIM_LIGHTING | SVF_TANGENT_FRAME, VertexFlags());
    EXPECT_FLOAT_EQ(0.5f, Pass().SpecularPower[0]);
    EXPECT_FLOAT_EQ(32.0f, Pass().SpecularPower[1]);
}

TEST_F(TSceneMaterialTest, NormalMapOverAFailingBaseStillBindsItsMapsAndFails)
{
    TStandInNormalMapMaterial* material = Make<TStandInNormalMapMaterial>("normal mapped");
    TStandInTexture* normalMap = Tex(128, 128, 255, 255);
    TStandInTexture* specularMap = Tex();
    // This texture is made without an image, so the base fails and takes no sampler. The maps move
    // down by one, to 0 and 1 instead of 1 and 2, and are still bound although the call returns 0.
    material->F.Base = Make<TStandInTexture>("no image yet");
    material->F.NormalMap = normalMap;
    material->F.SpecularMap = specularMap;
    EXPECT_EQ(0, RI().SetMaterial(material));
    EXPECT_EQ(RI().GetMaterialTexture(normalMap), Pass().Samplers[0].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(specularMap), Pass().Samplers[1].Texture);
    EXPECT_EQ(0, Pass().ShaderConfig.NormalMapTexture);
    EXPECT_EQ(1, Pass().ShaderConfig.SpecularMapTexture);

    material->F.Base = Tex();
    // The reverse case: the base is good now, but a normal map is required and its absence alone
    // makes the material fail.
    material->F.NormalMap = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(material));
}

// ---- Edge, depth pass and shadow ----

TEST_F(TSceneMaterialTest, EdgeHighlightsItsSource)
{
    TStandInEdgeMaterial* edge = Make<TStandInEdgeMaterial>("edge");
    edge->F.EdgeColor = 0xFF00FFFF;
    edge->F.EyeDir[1] = 1.0f;
    // A source with a recognisable mark in its shader configuration is chosen on purpose: the
    // normal map index shows that the edge compiled its source as its own kind and only added the
    // edge colour and eye direction.
    TStandInNormalMapMaterial* source = Make<TStandInNormalMapMaterial>("normal mapped");
    source->F.Base = Tex();
    source->F.NormalMap = Tex(128, 128, 255, 255);
    edge->F.Source = source;
    ASSERT_EQ(1, RI().SetMaterial(edge));
    EXPECT_EQ(SPF_EDGE_COLOR, PixelFlags() & SPF_EDGE_COLOR);
    EXPECT_EQ(0xFF00FFFFu, Pass().EdgeColor);
    EXPECT_FLOAT_EQ(1.0f, Pass().EyeDir[1]);
    EXPECT_EQ(1, Pass().ShaderConfig.NormalMapTexture); // compiled as the normal map it is
    EXPECT_EQ(0u, Pass().BlendEnable);

    edge->F.Blend = 1;
    ASSERT_EQ(1, RI().SetMaterial(edge));
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    edge->F.Source = nullptr;
    EXPECT_EQ(0, RI().SetMaterial(edge));
}

TEST_F(TSceneMaterialTest, DepthPassSamplesOnlyAnAlphaTestedSource)
{
    TStandInZPassMaterial* zpass = Make<TStandInZPassMaterial>("depth");
    TStandInTexture* source = Tex(0, 0, 0, 200);
    source->Fields.TwoSided = 1;
    // Wider than a byte on purpose. Only the low eight bits may reach the pass: 0x1C0 & 0xFF =
    // 0xC0.
    source->Fields.AlphaRef = 0x1C0;
    zpass->F.Source = source;
    ASSERT_EQ(1, RI().SetMaterial(zpass));
    EXPECT_EQ(SPC_DEPTH, PixelClass());
    EXPECT_EQ(0, StageCount());
    EXPECT_EQ(0, PixelFlags());
    EXPECT_EQ(0u, Pass().AlphaTestEnable);
    EXPECT_EQ(0xC0, Pass().AlphaRef);
    EXPECT_EQ(1u, Pass().TwoSided);
    EXPECT_EQ(1u, Pass().DepthWrite);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().FogColorOverride);

    // Depth needs no texture unless pixels can be discarded, so the alpha test is what brings in
    // the stage, the sampler and the flag. The program class stays the depth one in both cases.
    source->Fields.AlphaTest = 1;
    ASSERT_EQ(1, RI().SetMaterial(zpass));
    EXPECT_EQ(SPC_DEPTH, PixelClass());
    EXPECT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(source), Pass().Samplers[0].Texture);
    EXPECT_EQ(SPF_ALPHA_TEST, PixelFlags());
    EXPECT_EQ(1u, Pass().AlphaTestEnable);

    // Without a source: depth only.
    zpass->F.Source = nullptr;
    ASSERT_EQ(1, RI().SetMaterial(zpass));
    // The two-sided setting came from the source in the earlier calls. With the source gone it
    // must be off again and not carried over.
    EXPECT_EQ(0u, Pass().TwoSided);
}

TEST_F(TSceneMaterialTest, ShadowOfATextureKeepsItsAlphaOnlyWhenItHasHoles)
{
    TStandInShadowMaterial* shadow = Make<TStandInShadowMaterial>("shadow");
    shadow->F.ShadowColor = 0x80404040;
    TStandInTexture* texture = Tex(255, 0, 0, 100);
    // Either blending or an alpha test counts as having holes. The texture starts with blending
    // alone, later has the alpha test alone, and finally neither.
    texture->Fields.BlendMode = 2;
    texture->Fields.DepthWrite = 0;
    shadow->F.Source = texture;
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    ASSERT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(texture), Pass().Samplers[0].Texture);
    EXPECT_EQ(1, Stage(0).ColorOp);
    EXPECT_EQ(8, Stage(0).ColorArg1);
    EXPECT_EQ(1, Stage(0).AlphaOp);
    EXPECT_EQ(4, Stage(0).AlphaArg1);
    EXPECT_EQ(0x80404040u, Pass().TFactor);
    EXPECT_EQ(SPF_UNUSED_10 | SPF_TFACTOR_IN_STAGES, PixelFlags());
    EXPECT_EQ(SPC_STAGE_COMBINER, PixelClass());
    EXPECT_EQ(0u, Pass().DepthWrite);
    // The shadow sets this itself, as the texture does not ask for it. With the depth function at
    // GL_ALWAYS the shadow is drawn whatever the depth buffer holds.
    EXPECT_EQ(1u, Pass().TwoSided);
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);
    EXPECT_EQ(1u, Pass().FogColorOverride);
    EXPECT_EQ(0u, Pass().FogColor);

    texture->Fields.BlendMode = 0;
    texture->Fields.AlphaTest = 1;
    texture->Fields.AlphaRef = 90;
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    EXPECT_EQ(SPF_UNUSED_10 | SPF_TFACTOR_IN_STAGES | SPF_ALPHA_TEST, PixelFlags());
    EXPECT_EQ(1u, Pass().AlphaTestEnable);
    EXPECT_EQ(90, Pass().AlphaRef);

    // An opaque texture: the colour alone.
    texture->Fields.AlphaTest = 0;
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    ASSERT_EQ(1, StageCount());
    // The stage remains but samples nothing: colour and alpha both come from argument 8, the
    // constant, where the alpha of the texture with holes came from argument 4.
    EXPECT_EQ(nullptr, Pass().Samplers[0].Texture);
    EXPECT_EQ(8, Stage(0).ColorArg1);
    EXPECT_EQ(8, Stage(0).AlphaArg1);
    EXPECT_EQ(0x80404040u, Pass().TFactor);
    EXPECT_EQ(1u, Pass().TwoSided);
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
}

TEST_F(TSceneMaterialTest, ShadowOfAFinalMaterialStartsFromTheSameScratchEachTime)
{
    TStandInShadowMaterial* shadow = Make<TStandInShadowMaterial>("shadow");
    shadow->F.ShadowColor = 0xFF202020;
    TStandInTexture* diffuse = Tex(255, 0, 0, 100);
    // The diffuse is alpha tested, so its alpha has to survive in the shadow. It shows up on the
    // second sampler, behind the stage for the shadow colour, together with its reference value of
    // 77.
    diffuse->Fields.AlphaTest = 1;
    diffuse->Fields.AlphaRef = 77;
    TStandInFinalMaterial* tested = Final(diffuse);
    shadow->F.Source = tested;
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    // The shadow colour, with the diffuse's alpha as the opacity.
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(0xFF202020u, Pass().TFactor);
    EXPECT_EQ(RI().GetMaterialTexture(diffuse), Pass().Samplers[1].Texture);
    EXPECT_EQ(1u, Pass().AlphaTestEnable);
    EXPECT_EQ(77, Pass().AlphaRef);
    EXPECT_EQ(1u, Pass().TwoSided);
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
    EXPECT_EQ(uint32_t(GL_ONE), Pass().BlendDst);
    EXPECT_EQ(SPF_UNUSED_10, PixelFlags() & SPF_UNUSED_10);
    // The scratch material gave back the source's inputs.
    EXPECT_EQ(diffuse, tested->Diffuse);

    // A final material without opacity after it: no alpha test left behind.
    TStandInNormalMapMaterial* normalMapped = Make<TStandInNormalMapMaterial>("normal mapped");
    // The final material is found beneath the normal map. It has neither opacity nor an alpha
    // test, so the stage count drops to 1, and the reference of 77 from the call before must be
    // back at 0.
    normalMapped->F.Base = Final(Tex());
    normalMapped->F.NormalMap = Tex();
    shadow->F.Source = normalMapped;
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    EXPECT_EQ(1, StageCount());
    EXPECT_EQ(0u, Pass().AlphaTestEnable);
    EXPECT_EQ(0, PixelFlags() & SPF_ALPHA_TEST);
    EXPECT_EQ(0, Pass().AlphaRef);

    // The final material's own opacity.
    TStandInFinalMaterial* withOpacity = Final(Tex());
    TStandInTexture* opacity = Tex(0, 0, 0, 50);
    withOpacity->Opacity = opacity;
    shadow->F.Source = withOpacity;
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    EXPECT_EQ(RI().GetMaterialTexture(opacity), Pass().Samplers[1].Texture);
    // Opacity alone does not switch on the alpha test. It is on in the first case because the
    // diffuse asked for it.
    EXPECT_EQ(0u, Pass().AlphaTestEnable);
}

// ---- The order of the kinds ----

TEST_F(TSceneMaterialTest, EveryKindCompilesThroughItsOwnOperation)
{
    // A noise particle is a particle too, but never compiles as one.
    TStandInNoiseParticleMaterial* noise = Make<TStandInNoiseParticleMaterial>("noise");
    noise->F.Texture0 = Tex();
    noise->F.Texture1 = Tex();
    noise->F.Texture2 = Tex();
    // The particle part is filled in as well, so that compiling it as an ordinary particle would
    // also succeed. Only the program class then reveals that the more specific kind was tested
    // first.
    noise->TStandInParticleMaterial::F.Base = Final(Tex());
    ASSERT_EQ(1, RI().SetMaterial(noise));
    EXPECT_EQ(SPC_NOISE, PixelClass());
    // Behind a filter the kind is still found.
    TStandInPannerFilter* panner = Over<TStandInPannerFilter>(noise);
    ASSERT_EQ(1, RI().SetMaterial(panner));
    EXPECT_EQ(SPC_NOISE, PixelClass());

    TStandInCorrosionParticleMaterial* dissolving =
        Make<TStandInCorrosionParticleMaterial>("dissolving");
    dissolving->TStandInParticleMaterial::F.Base = Tex();
    dissolving->F.NoiseTexture = Tex();
    ASSERT_EQ(1, RI().SetMaterial(dissolving));
    // A dissolving particle is likewise a particle by type. The corrosion flag proves that it was
    // recognised before the plain particle case could claim it.
    EXPECT_EQ(SVF_CORROSION, VertexFlags() & SVF_CORROSION);
}

// ---- Drawn ----

TEST_F(TSceneMaterialTest, SceneKindsDrawIntoTheFrameBuffer)
{
    DrawIntoTarget();
    BindQuad(TQuadLayout::Lit, 6);

    // One opaque terrain layer under a full mask: the layer's colour.
    TStandInTerrainMaterial* terrain = Terrain(1);
    terrain->Layers[0].Texture = Tex(0, 200, 0, 255);
    terrain->Layers[0].Mask = Tex(255, 255, 255, 255);
    ASSERT_EQ(1, RI().SetMaterial(terrain));
    ASSERT_EQ(1, DrawQuad());
    EXPECT_NEAR(200, Pixel().g, 2.0);

    // A shadow adds its colour over it.
    ClearFrame(0xFF000000);
    TStandInShadowMaterial* shadow = Make<TStandInShadowMaterial>("shadow");
    shadow->F.ShadowColor = 0xFF400000;
    shadow->F.Source = Tex();
    ASSERT_EQ(1, RI().SetMaterial(shadow));
    ASSERT_EQ(1, DrawQuad());
    EXPECT_NEAR(0x40, Pixel().r, 2.0);

    // The others draw with their programs; water and its surface need two coordinates.
    BindQuad(TQuadLayout::TwoTextures, 11);
    TStandInFluidMaterial* water = Make<TStandInFluidMaterial>("water");
    water->F.FullMode = 1;
    water->F.Bump = Tex(128, 128, 255, 255);
    water->F.Reflection = Tex();
    water->F.Ground = Tex();
    water->F.Surface = Tex(0, 0, 255, 128);
    TStandInCorrosionMaterial* corrosion = Make<TStandInCorrosionMaterial>("corrosion");
    corrosion->F.Base = Tex();
    corrosion->F.NoiseTexture = Tex(100, 100, 100, 255);
    corrosion->F.ColorMode = 3;
    TStandInNormalMapMaterial* normalMapped = Make<TStandInNormalMapMaterial>("normal mapped");
    normalMapped->F.Base = Final(Tex());
    normalMapped->F.NormalMap = Tex(128, 128, 255, 255);
    normalMapped->F.SpecularMap = Tex();
    TStandInEdgeMaterial* edge = Make<TStandInEdgeMaterial>("edge");
    edge->F.Source = Tex();
    TStandInZPassMaterial* zpass = Make<TStandInZPassMaterial>("depth");
    TStandInTexture* tested = Tex(0, 0, 0, 200);
    tested->Fields.AlphaTest = 1;
    zpass->F.Source = tested;
    TStandInParticleMaterial* particle = Make<TStandInParticleMaterial>("particle");
    particle->F.Base = Tex();
    particle->F.ColorMode = 2;
    particle->F.Premultiply = 1;
    // For these kinds the test asks only that the material is accepted and the draw succeeds; it
    // does not compare pixels. The trace carries the material's name, so a failure says which kind
    // it was.
    for (IMaterialSource* material : std::initializer_list<IMaterialSource*>{
             water, corrosion, normalMapped, edge, zpass, particle})
    {
        SCOPED_TRACE(material->GetMaterialObject()->GetName());
        ASSERT_EQ(1, RI().SetMaterial(material));
        EXPECT_EQ(1, DrawQuad());
    }
    EXPECT_EQ(std::vector<std::string>(), Lines());
    LeaveTarget();
}
} // namespace
