// Final materials through SetMaterial: the diffuse tree, opacity,
// self-illumination, detail and specular, the finish, the messages (after
// the device's prefix), and a final material drawn and read back.
#include "tests/engine/graphic/device/TMaterialCompile.h"

#include "engine/graphic/device/SGLDispatch.h"

namespace
{
using Lines_t = std::vector<std::string>;

class TFinalMaterialTest : public TMaterialTest
{
protected:
    TStandInFinalMaterial* Final(IMaterialSource* diffuse)
    {
        TStandInFinalMaterial* final = Make<TStandInFinalMaterial>("final");
        final->Diffuse = diffuse;
        return final;
    }
    int32_t StageCount() { return Pass().ShaderConfig.StageCount; }
};

TEST_F(TFinalMaterialTest, DiffuseOnlyTakesTheFinalMaterialsRenderStates)
{
    TStandInTexture* diffuse = Tex();
    // The texture gets states that differ from the final material's. If the compile took them from
    // the diffuse node, TwoSided would be 1 and the blend would come from mode 3 instead of mode
    // 2.
    diffuse->Fields.TwoSided = 1;
    diffuse->Fields.BlendMode = 3;
    TStandInFinalMaterial* final = Final(diffuse);
    final->Fields.DepthWrite = 0;
    final->Fields.BlendMode = 2;
    final->Fields.AlphaTest = 1;
    // Wider than a byte on purpose of the check below: just the low eight bits reach the pass, so
    // 0x180 becomes 0x80.
    final->Fields.AlphaRef = 0x180;
    final->Fields.DepthFunc = 7;
    RI().SetLighting(1, 0, 1, 0, nullptr, 1);
    Top().VertexType = 4; // lit for every vertex type, unlike a texture
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(1, StageCount());
    EXPECT_EQ(SPC_STAGE_COMBINER, Pass().ShaderConfig.PixelClass);
    EXPECT_EQ(SPF_PIXEL_LIGHTING | SPF_VERTEX_COLOR | SPF_ALPHA_TEST,
              Pass().ShaderConfig.PixelFlags);
    EXPECT_EQ(0u, Pass().TwoSided);
    EXPECT_EQ(0u, Pass().DepthWrite);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE_MINUS_SRC_ALPHA), Pass().BlendDst);
    EXPECT_EQ(0u, Pass().FogColorOverride);
    EXPECT_EQ(0x80, Pass().AlphaRef);
    EXPECT_EQ(uint32_t(GL_ALWAYS), Pass().DepthFunc);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TFinalMaterialTest, OpacityStages)
{
    TStandInTexture* diffuse = Tex();
    TStandInFinalMaterial* final = Final(diffuse);
    // Opacity that is the very same node as the diffuse adds no stage, since the diffuse stage
    // already supplies that texture's alpha. The comparison is by node: the separate texture set
    // next gets a stage and a sampler of its own.
    final->Opacity = diffuse;
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(1, StageCount());

    TStandInTexture* opacity = Tex(0, 0, 0, 64);
    final->Opacity = opacity;
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(opacity), Pass().Samplers[1].Texture);
    EXPECT_EQ(2, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg2);
    EXPECT_EQ(1, Stage(1).AlphaOp);
    EXPECT_EQ(4, Stage(1).AlphaArg1);

    // A colour as opacity needs no texture. It travels in TFactor, and SPF_TFACTOR_IN_STAGES must
    // be set so that the stages can read it.
    final->Opacity = Color(0x40FFFFFF);
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(0x40FFFFFFu, Pass().TFactor);
    EXPECT_EQ(SPF_TFACTOR_IN_STAGES, Pass().ShaderConfig.PixelFlags);
    EXPECT_EQ(1, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg1);
    EXPECT_EQ(1, Stage(1).AlphaOp);
    EXPECT_EQ(8, Stage(1).AlphaArg1);
    EXPECT_TRUE(Lines().empty());

    // The texture finds no unit.
    SetUnits(1);
    final->Opacity = opacity;
    // The diffuse texture takes the single unit, so the opacity texture has none left and the
    // whole SetMaterial fails with 0.
    EXPECT_EQ(0, RI().SetMaterial(final));
    EXPECT_EQ((Lines_t{"Tolvek Graphic No Stage Left For OpacityTex! "}), Lines());
}

TEST_F(TFinalMaterialTest, OpacityColourAfterADiffuseColourFindsTheTFactorTaken)
{
    // The first value equals the diffuse colour and still fails. Opacity does not share a TFactor
    // that is already in use, even when both would hold the same value, unlike two colour nodes
    // compiled one after the other in the material node tests.
    for (uint32_t opacityColor : {0xFF102030u, 0x80102030u})
    {
        SCOPED_TRACE(opacityColor);
        TStandInFinalMaterial* final = Final(Color(0xFF102030));
        final->Opacity = Color(opacityColor);
        EXPECT_EQ(0, RI().SetMaterial(final));
        // Exactly one line is expected in both rounds, so Lines() has to drop the messages it
        // hands over; otherwise the second round would see two.
        EXPECT_EQ((Lines_t{"Tolvek Graphic No Stage Left For Opacity TFactor! "}), Lines());
    }
}

TEST_F(TFinalMaterialTest, SelfIllumWithMaskAndTwoFreeUnitsTakesTwoStages)
{
    TStandInTexture* mask = Tex(0, 0, 0, 128);
    TStandInTexture* selfIllum = Tex(0, 0, 255, 255);
    TStandInFinalMaterial* final = Final(Tex());
    final->SelfIllum = selfIllum;
    final->SelfIllumMask = mask;
    // Off until the material asks for its self-illumination.
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(1, StageCount());

    final->Fields.MultiPass = 1;
    // One unit goes to the diffuse and two stay free, which is just enough for the mask in stage 1
    // and the self-illumination in stage 2. The running result then never has to be set aside, so
    // stage 0 keeps its ordinary ResultArg.
    SetUnits(3);
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(3, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(mask), Pass().Samplers[1].Texture);
    EXPECT_EQ(2, Stage(1).ColorOp);
    EXPECT_EQ(4, Stage(1).AlphaArg1);
    EXPECT_EQ(RI().GetMaterialTexture(selfIllum), Pass().Samplers[2].Texture);
    EXPECT_EQ(15, Stage(2).ColorOp);
    EXPECT_EQ(4, Stage(2).ColorArg1);
    EXPECT_EQ(2, Stage(2).ColorArg2);
    EXPECT_EQ(1, Stage(2).AlphaOp);
    EXPECT_EQ(2, Stage(2).AlphaArg1);
    EXPECT_EQ(2, Stage(0).ResultArg); // nothing saved
}

TEST_F(TFinalMaterialTest, SelfIllumWithOneFreeUnitSavesTheResult)
{
    // With two units, one is free after the diffuse. That selects the longer path: save the
    // diffuse result, build the self-illumination, fetch the mask, then combine with the saved
    // value. This gives four stages from two textures.
    SetUnits(2);
    TStandInTexture* mask = Tex(0, 0, 0, 128);
    TStandInFinalMaterial* final = Final(Tex());
    final->Fields.MultiPass = 1;
    final->SelfIllum = Color(0xFF0000FF);
    final->SelfIllumMask = mask;
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(4, StageCount());
    EXPECT_EQ(32, Stage(0).ResultArg);
    EXPECT_EQ(8, Stage(1).ColorArg1); // the self-illumination's colour
    // Samplers are indexed by stage, not by texture unit. The mask is the second texture but sits
    // in stage 2, because the colour in stage 1 takes a stage without taking a unit.
    EXPECT_EQ(RI().GetMaterialTexture(mask), Pass().Samplers[2].Texture);
    EXPECT_EQ(4, Stage(2).AlphaArg1);
    const SPixelStageProperty& combine = Stage(3);
    EXPECT_EQ(15, combine.ColorOp);
    EXPECT_EQ(32, combine.ColorArg1);
    EXPECT_EQ(2, combine.ColorArg2);
    EXPECT_EQ(1, combine.AlphaOp);
    EXPECT_EQ(32, combine.AlphaArg1);
    // The combining stage works on the saved and the current result alone, so it binds no texture
    // and costs no unit.
    EXPECT_EQ(0, combine.HasTexture);

    // A textured self-illumination takes the last unit itself: the mask finds none.
    final->SelfIllum = Tex();
    EXPECT_EQ(0, RI().SetMaterial(final));
    EXPECT_EQ((Lines_t{"Tolvek Graphic No Stage Left For SelfIllumMask MulityPass! "}), Lines());
    // A mask that is no texture.
    final->SelfIllum = Color(0xFF0000FF);
    // On this path the mask has to be a texture. A colour is refused with its own message,
    // although a colour is accepted as the self-illumination itself.
    final->SelfIllumMask = Color(0x80000000);
    EXPECT_EQ(0, RI().SetMaterial(final));
    EXPECT_EQ((Lines_t{"Tolvek Graphic SelfIllumMask Error! "}), Lines());
}

TEST_F(TFinalMaterialTest, SelfIllumThatIsItsOwnMaskBlendsByItsAlpha)
{
    SetUnits(2);
    TStandInTexture* selfIllum = Tex(0, 0, 255, 128);
    TStandInFinalMaterial* final = Final(Tex());
    final->Fields.MultiPass = 1;
    final->SelfIllum = selfIllum;
    // The same node in both inputs means that no separate mask stage is needed. Two stages remain,
    // and the pass blends into the target by source alpha instead of mixing inside the stages.
    final->SelfIllumMask = selfIllum;
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(2, StageCount());
    EXPECT_EQ(32, Stage(0).ResultArg);
    EXPECT_EQ(1u, Pass().BlendEnable);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE_MINUS_SRC_ALPHA), Pass().BlendDst);
    EXPECT_EQ(0u, Pass().FogColorOverride);
}

TEST_F(TFinalMaterialTest, SelfIllumWithoutMaskIsTheMaterialAlone)
{
    // A light map is set so that the test can show it being left out: without a mask the pass
    // holds the self-illumination alone, with neither the diffuse texture nor SPF_LIGHT_MAP.
    RI().SetLighting(0, 0, 0, 0, Tex(), 1);
    TStandInTexture* selfIllum = Tex(0, 0, 255, 255);
    TStandInFinalMaterial* final = Final(Tex());
    final->Fields.MultiPass = 1;
    final->SelfIllum = selfIllum;
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(1, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(selfIllum), Pass().Samplers[0].Texture);
    EXPECT_EQ(0, Pass().ShaderConfig.PixelFlags & SPF_LIGHT_MAP);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TFinalMaterialTest, SelfIllumWithOpacitySavesTheResultAndNeedsAnOpacityTexture)
{
    TStandInTexture* opacity = Tex(0, 0, 0, 200);
    TStandInTexture* mask = Tex(0, 0, 0, 100);
    TStandInFinalMaterial* final = Final(Tex());
    final->Fields.MultiPass = 1;
    final->Opacity = opacity;
    final->SelfIllum = Tex(0, 0, 255, 255);
    final->SelfIllumMask = mask;
    ASSERT_EQ(1, RI().SetMaterial(final));
    // The six stages are diffuse, opacity (saved), self-illumination, mask, opacity again and the
    // combination. The opacity texture is bound a second time in stage 4 because the mask has
    // replaced the running alpha by then.
    ASSERT_EQ(6, StageCount());
    EXPECT_EQ(32, Stage(1).ResultArg); // the opacity stage's result is saved
    EXPECT_EQ(RI().GetMaterialTexture(mask), Pass().Samplers[3].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(opacity), Pass().Samplers[4].Texture);
    EXPECT_EQ(15, Stage(5).ColorOp);
    EXPECT_EQ(32, Stage(5).ColorArg1);

    // The second opacity stage has to bind a texture, so an opacity colour is refused here,
    // although it works as long as there is no self-illumination.
    final->Opacity = Color(0x80FFFFFF);
    EXPECT_EQ(0, RI().SetMaterial(final));
    EXPECT_EQ((Lines_t{"Tolvek Graphic Opacity Must be Texture On MulityPass! "}), Lines());
}

TEST_F(TFinalMaterialTest, LightMapJoinsBothPaths)
{
    TStandInTexture* lightMap = Tex(128, 128, 128, 255);
    // The last argument is the light map's coordinate set; the 3 comes back as TexCoordSource of
    // the light map stage.
    RI().SetLighting(0, 0, 0, 0, lightMap, 3);
    TStandInFinalMaterial* final = Final(Tex());
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(2, StageCount());
    EXPECT_EQ(1, Stage(1).IsLightMapStage);
    EXPECT_EQ(3, Stage(1).TexCoordSource);
    EXPECT_EQ(SPF_LIGHT_MAP, Pass().ShaderConfig.PixelFlags & SPF_LIGHT_MAP);

    // Without opacity a light map needs a free unit; with opacity it is added anyway.
    SetUnits(1);
    // The diffuse uses the single unit, so the light map is dropped without an error and
    // SetMaterial still returns 1.
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(1, StageCount());
    final->Opacity = Color(0x80FFFFFF);
    ASSERT_EQ(1, RI().SetMaterial(final));
    // Diffuse, light map and opacity colour make three stages. The light map comes before the
    // opacity, so it is stage 1 on both paths.
    EXPECT_EQ(3, StageCount());
    EXPECT_EQ(1, Stage(1).IsLightMapStage);
}

TEST_F(TFinalMaterialTest, DetailScalesItsCoordinates)
{
    TStandInTexture* detail = Tex(128, 128, 128, 255);
    TStandInPannerFilter* identity = Over<TStandInPannerFilter>(detail);
    // The filter's scale ends up in the sampler's matrix: 4.0 gives a scale of (4, 4, 1), and
    // HasTexMatrix tells the stage to use it.
    identity->Fields.TexScale = 4.0f;
    TStandInFinalMaterial* final = Final(Tex());
    final->Detail = identity;
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(2, StageCount());
    TExpectMatrix(TScale(4, 4, 1), Pass().Samplers[1].TexMatrix);
    EXPECT_EQ(1, Stage(1).HasTexMatrix);
    EXPECT_EQ(4, Stage(1).ColorOp);
    EXPECT_EQ(4, Stage(1).ColorArg1);
    EXPECT_EQ(2, Stage(1).ColorArg2);
}

TEST_F(TFinalMaterialTest, SpecularSingleStageByItsLevel)
{
    struct Case
    {
        const char* name;
        int32_t level; // 0 none, 1 the specular itself, 2 a colour
        int32_t colorOp;
        int32_t arg1;
        int32_t pixelFlags;
        uint32_t tfactor;
    };
    // All three cases stay at two stages, as neither kind of level needs a texture of its own.
    // Only the colour level fills TFactor and sets the flag.
    const Case cases[] = {
        {"no level", 0, 6, 2, 0, 0},
        {"level is the specular", 1, 18, 2, 0, 0},
        {"level colour", 2, 17, 8, SPF_TFACTOR_IN_STAGES, 0xFF336699},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TStandInTexture* specular = Tex(64, 64, 64, 255);
        TStandInFinalMaterial* final = Final(Tex());
        final->Specular = specular;
        final->SpecularMask = c.level == 0   ? nullptr
                              : c.level == 1 ? static_cast<IMaterialSource*>(specular)
                                             : Color(0xFF336699);
        ASSERT_EQ(1, RI().SetMaterial(final));
        ASSERT_EQ(2, StageCount());
        EXPECT_EQ(RI().GetMaterialTexture(specular), Pass().Samplers[1].Texture);
        EXPECT_EQ(c.colorOp, Stage(1).ColorOp);
        EXPECT_EQ(c.arg1, Stage(1).ColorArg1);
        EXPECT_EQ(c.pixelFlags, Pass().ShaderConfig.PixelFlags);
        EXPECT_EQ(c.tfactor, Pass().TFactor);
    }

    // A colour filter over the specular: the tint goes through TFactor.
    TStandInColorFilter* tint = Over<TStandInColorFilter>(Tex());
    // The filter's colour takes the single TFactor of the pass, so it is the tint, not a level,
    // that stage 1 multiplies in here.
    tint->Color = 0xFF00FF00;
    TStandInFinalMaterial* final = Final(Tex());
    final->Specular = tint;
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(17, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg0);
    EXPECT_EQ(8, Stage(1).ColorArg1);
    EXPECT_EQ(4, Stage(1).ColorArg2);
    EXPECT_EQ(0xFF00FF00u, Pass().TFactor);
}

TEST_F(TFinalMaterialTest, SpecularWithALevelTexture)
{
    TStandInTexture* specular = Tex(64, 64, 64, 255);
    TStandInTexture* level = Tex(0, 0, 0, 128);
    TStandInTexture* diffuse = Tex();
    TStandInFinalMaterial* final = Final(diffuse);
    final->Specular = specular;
    final->SpecularMask = level;
    ASSERT_EQ(1, RI().SetMaterial(final));
    // A level that is another texture costs a stage: the level goes first, in stage 1, so that its
    // alpha is at hand when stage 2 adds the specular.
    ASSERT_EQ(3, StageCount());
    EXPECT_EQ(RI().GetMaterialTexture(level), Pass().Samplers[1].Texture);
    EXPECT_EQ(4, Stage(1).AlphaArg1);
    EXPECT_EQ(18, Stage(2).ColorOp);

    // An alpha-tested opaque surface keeps its alpha: the specular is added after saving.
    diffuse->Fields.AlphaTest = 1;
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(4, StageCount());
    EXPECT_EQ(32, Stage(0).ResultArg);
    EXPECT_EQ(RI().GetMaterialTexture(specular), Pass().Samplers[1].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(level), Pass().Samplers[2].Texture);
    EXPECT_EQ(19, Stage(3).ColorOp);
    EXPECT_EQ(32, Stage(3).ColorArg1);

    // A tinted specular over a level: the level waits in Temp.
    diffuse->Fields.AlphaTest = 0;
    TStandInColorFilter* tint = Over<TStandInColorFilter>(specular);
    tint->Color = 0xFF00FF00;
    tint->ColorScaleMode = 7;
    final->Specular = tint;
    ASSERT_EQ(1, RI().SetMaterial(final));
    // TFactor holds the tint, so tinting and scaling by the level cannot share a stage. Stage 1
    // puts the level in Temp, stage 2 tints the specular, and stage 3 reads Temp through argument
    // 16.
    ASSERT_EQ(4, StageCount());
    EXPECT_EQ(16, Stage(1).ResultArg);
    EXPECT_EQ(4, Stage(2).ColorOp); // operation 7 modulates x2
    EXPECT_EQ(8, Stage(2).ColorArg1);
    EXPECT_EQ(4, Stage(2).ColorArg2);
    EXPECT_EQ(18, Stage(3).ColorOp);
    EXPECT_EQ(16, Stage(3).ColorArg1);
    EXPECT_EQ(0xFF00FF00u, Pass().TFactor);
}

TEST_F(TFinalMaterialTest, SpecularWithOpacityIsAlwaysAddedAfterSaving)
{
    TStandInFinalMaterial* final = Final(Tex());
    final->Opacity = Tex(0, 0, 0, 128);
    final->Specular = Tex(64, 64, 64, 255);
    ASSERT_EQ(1, RI().SetMaterial(final));
    // The stages are diffuse, opacity (saved), specular and the addition. Adding after the save
    // keeps the opacity's alpha apart from the specular's.
    ASSERT_EQ(4, StageCount());
    EXPECT_EQ(32, Stage(1).ResultArg);
    EXPECT_EQ(6, Stage(3).ColorOp);
    EXPECT_EQ(32, Stage(3).ColorArg1);

    struct Case
    {
        const char* name;
        int32_t levelKind; // 0 colour, 1 operator, 2 texture
        int32_t units;
        int32_t result;
        Lines_t lines;
    };
    const Case cases[] = {
        {"colour level", 0, 8, 0, {}},
        {"level that is no texture", 1, 8, 0, {"Tolvek Graphic Specular MulityPass Error! "}},
        {"level without a unit",
         2,
         3,
         0,
         {"Tolvek Graphic No Stage Left For Specular MulityPass! "}},
        {"level texture", 2, 8, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUnits(c.units);
        // The material is shared by all cases; only its level is replaced, so the case's unit
        // count and level alone decide the outcome.
        final->SpecularMask = c.levelKind == 0 ? static_cast<IMaterialSource*>(Color(0xFF0000FF))
                              : c.levelKind == 1
                                  ? static_cast<IMaterialSource*>(Make<TStandInBlendOperator>())
                                  : Tex(0, 0, 0, 64);
        EXPECT_EQ(c.result, RI().SetMaterial(final));
        EXPECT_EQ(c.lines, Lines());
        if (c.result != 0)
        {
            ASSERT_EQ(5, StageCount());
            EXPECT_EQ(19, Stage(4).ColorOp);
        }
    }
}

TEST_F(TFinalMaterialTest, ColourFilterOverTheFinalMaterialScalesByItsOperation)
{
    struct Case
    {
        uint32_t op;
        float scale;
    };
    // Each operation doubles the scale of the one before: 6 gives 1, 7 gives 2 and 8 gives 4. The
    // factor is kept in ColorScale, and the colour itself reaches TFactor unscaled.
    const Case cases[] = {{6, 1.0f}, {7, 2.0f}, {8, 4.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.op);
        TStandInColorFilter* filter = Over<TStandInColorFilter>(Final(Tex()));
        filter->Color = 0xFF808080;
        filter->ColorScaleMode = c.op;
        ASSERT_EQ(1, RI().SetMaterial(filter));
        EXPECT_EQ(0xFF808080u, Pass().TFactor);
        // SPF_TFACTOR stands here without SPF_TFACTOR_IN_STAGES: a filter over a whole final
        // material is not one of the stages.
        EXPECT_EQ(SPF_TFACTOR, Pass().ShaderConfig.PixelFlags);
        EXPECT_FLOAT_EQ(c.scale, Pass().ColorScale);
    }
}

TEST_F(TFinalMaterialTest, AlphaFromColourForcesAlphaBlending)
{
    TStandInFinalMaterial* final = Final(Tex());
    // Mode 3 is set so that the override has something to replace; AlphaBlendOverride wins and the
    // source alpha pair is used.
    final->Fields.BlendMode = 3;
    final->Fields.AlphaBlendOverride = 1;
    ASSERT_EQ(1, RI().SetMaterial(final));
    EXPECT_EQ(SPF_COLOR_MASK, Pass().ShaderConfig.PixelFlags & SPF_COLOR_MASK);
    EXPECT_EQ(uint32_t(GL_SRC_ALPHA), Pass().BlendSrc);
    EXPECT_EQ(uint32_t(GL_ONE_MINUS_SRC_ALPHA), Pass().BlendDst);
    EXPECT_EQ(0u, Pass().FogColorOverride);
}

TEST_F(TFinalMaterialTest, PlacementValuesGoDownTheDiffuseChain)
{
    TStandInBlendOperator* blend = Make<TStandInBlendOperator>();
    blend->Material1 = Tex();
    blend->Material2 = Tex();
    TStandInPannerFilter* inner = Over<TStandInPannerFilter>(blend);
    TStandInRotatorFilter* outer = Over<TStandInRotatorFilter>(inner);
    TStandInFinalMaterial* final = Final(outer);
    // Two different values are set and each is read at a different depth, the vector in the outer
    // filter and the scalar in the inner one, so the copy must go past the first filter.
    final->Params.ParamVectorA[1] = 2.0f;
    final->Params.ParamValueB = 5.0f;
    RI().SetMaterial(final);
    EXPECT_FLOAT_EQ(2.0f, outer->Params.ParamVectorA[1]);
    EXPECT_FLOAT_EQ(5.0f, inner->Params.ParamValueB);
    EXPECT_FLOAT_EQ(0.0f, blend->Params.ParamValueB); // the operator ends the chain
}

TEST_F(TFinalMaterialTest, LayersDrawAsTheirStagesSay)
{
    DrawIntoTarget();
    BindQuad(TQuadLayout::PositionTexture, 4);
    // Red diffuse; the mask's half alpha lays the blue self-illumination over it and stays the
    // alpha.
    TStandInFinalMaterial* final = Final(Tex(255, 0, 0, 255));
    final->Fields.MultiPass = 1;
    final->SelfIllum = Tex(0, 0, 255, 255);
    final->SelfIllumMask = Tex(0, 0, 0, 128);
    ASSERT_EQ(1, RI().SetMaterial(final));
    ASSERT_EQ(1, DrawQuad());
    // The mask's alpha is 128 / 255, about 0.502. Blue covers that share, red keeps 1 - 0.502 =
    // 0.498, and the alpha read back is the mask's 0.502.
    const double half = 128 / 255.0;
    TExpectNear(1.0 - half, 0.0, half, half, Pixel(), 2.0);

    // A plain specular adds; a detail of middle gray modulates x2 (no change).
    TStandInFinalMaterial* lit = Final(Tex(100, 0, 0, 255));
    lit->Specular = Tex(0, 60, 0, 255);
    lit->Detail = Tex(128, 128, 128, 255);
    ASSERT_EQ(1, RI().SetMaterial(lit));
    ASSERT_EQ(3, StageCount());
    ASSERT_EQ(1, DrawQuad());
    // Red is 100 / 255 * 2 * 0.502, about 0.394 against 0.392 before the detail, so middle gray
    // leaves it nearly unchanged. Green comes from the specular alone, 60 / 255 or about 0.235.
    TExpectNear(100 / 255.0 * 2 * half, 0.0 + 60 / 255.0, 0.0, 1.0, Pixel(), 2.0);
    LeaveTarget();
}
} // namespace
