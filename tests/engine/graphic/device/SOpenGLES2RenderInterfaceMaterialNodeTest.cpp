// Material trees into stages: textures, vertex colours, colour arguments,
// bump and blend operators, with their messages (whole lines, no prefix).
#include "tests/engine/graphic/device/TMaterialCompile.h"

#include "engine/base/math/SMath.h"

namespace
{
// Compiles single material nodes and small trees straight through the probe's CompileMaterialNode,
// without SetMaterial around it, and checks the stages they add to the pass. Compile starts from
// an empty pass, while CompileMore adds to the current one, which is how the tests show limits
// that nodes share, such as texture units and the single TFactor. A node returns 1 on success and
// 0 on failure, and only some failures write a line.
class TMaterialNodeTest : public TMaterialTest
{
protected:
    // Compiles `node` into a fresh pass with a fresh record.
    int32_t Compile(IMaterialSource* node)
    {
        // The reset must come before the compile. Stages, units and TFactor would otherwise carry
        // over from the previous case and shift the stage indices the tests read.
        FreshPass();
        return CompileMore(node);
    }
    // Compiles `node` into the current pass.
    int32_t CompileMore(IMaterialSource* node)
    {
        // The record is new for every call, even when the pass is not, so two nodes compiled in a
        // row can affect each other through the pass alone.
        SFilterInfo info;
        return Probe().CompileMaterialNode(node, &info);
    }
    // colorOp and alphaOp are the operator's own numbers, not those found in a stage: colour
    // operation 6, for example, becomes stage operation 3. InvertMask is no parameter and has to
    // be set on the returned node.
    TStandInBlendOperator* Blend(IMaterialSource* m1, IMaterialSource* m2, IMaterialSource* mask,
                                 uint32_t colorOp, uint32_t alphaOp)
    {
        TStandInBlendOperator* blend = Make<TStandInBlendOperator>("blend");
        blend->Material1 = m1;
        blend->Material2 = m2;
        blend->Mask = mask;
        blend->ColorOp = colorOp;
        blend->AlphaOp = alphaOp;
        return blend;
    }
};

using Lines_t = std::vector<std::string>;

TEST_F(TMaterialNodeTest, NullAndUnknownNodesCompileToNothing)
{
    EXPECT_EQ(1, Compile(nullptr));
    // A final material inside a tree is no error: it reports success and adds no stage. Used as a
    // blend mask, however, it makes the blend fail.
    EXPECT_EQ(1, Compile(Make<TStandInFinalMaterial>()));
    EXPECT_EQ(0, Pass().ShaderConfig.StageCount);
}

TEST_F(TMaterialNodeTest, TextureNeedsAUnitButAVertexColourDoesNot)
{
    SetUnits(2);
    // Marks both units as used without binding anything, so the next texture finds none.
    FreshPass().TextureUnitsUsed = 2;
    EXPECT_EQ(0, CompileMore(Tex()));
    EXPECT_EQ((Lines_t{"No Stage Left For STexture! "}), Lines());
    // With 2 of 2 units used, a vertex colour still compiles, because it binds no texture. It
    // fails only once the count has passed the limit, as with the 3 set further down; a colour
    // node fails there too.
    EXPECT_EQ(1, CompileMore(Make<TStandInVertexColor>()));
    const SPixelStageProperty& stage = Stage(0);
    EXPECT_EQ(0, stage.HasTexture);
    EXPECT_EQ(1, stage.ColorOp);
    EXPECT_EQ(1, stage.ColorArg1);
    EXPECT_EQ(2, stage.AlphaOp);
    EXPECT_EQ(2, stage.AlphaArg2);
    EXPECT_EQ(1u, Pass().SamplerCount);
    EXPECT_EQ(1, Pass().ShaderConfig.StageCount);

    Pass().TextureUnitsUsed = 3;
    EXPECT_EQ(0, CompileMore(Make<TStandInVertexColor>()));
    EXPECT_EQ((Lines_t{"No Stage Left For SVertexColor! "}), Lines());
    EXPECT_EQ(0, CompileMore(Color(0xFF102030)));
    EXPECT_EQ((Lines_t{"No Stage Left For SColorFilter! "}), Lines());
}

TEST_F(TMaterialNodeTest, OnePassHasOneTFactor)
{
    struct Case
    {
        const char* name;
        uint32_t first;
        uint32_t second;
        int32_t result;
        uint32_t tfactor;
        Lines_t lines;
    };
    const Case cases[] = {
        {"same colour twice", 0xFF102030, 0xFF102030, 1, 0xFF102030, {}},
        {"two colours",
         0xFF102030,
         0xFF405060,
         0,
         0xFF102030,
         {"Only One TFactor is permission! "}},
        {"colour 0 counts as unset", 0, 0xFF405060, 1, 0xFF405060, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, Compile(Color(c.first)));
        // The second colour goes into the same pass, since a fresh one would clear the TFactor
        // they compete for.
        EXPECT_EQ(c.result, CompileMore(Color(c.second)));
        EXPECT_EQ(c.tfactor, Pass().TFactor);
        EXPECT_EQ(c.lines, Lines());
        // A refused colour adds no stage: the count is 1 + 1 = 2 when both compile and 1 + 0 = 1
        // when the second fails.
        EXPECT_EQ(1 + c.result, Pass().ShaderConfig.StageCount);
        EXPECT_EQ(SPF_TFACTOR_IN_STAGES, Pass().ShaderConfig.PixelFlags);
        const SPixelStageProperty& stage = Stage(0);
        EXPECT_EQ(1, stage.ColorOp);
        EXPECT_EQ(8, stage.ColorArg1);
        EXPECT_EQ(1, stage.AlphaOp);
        EXPECT_EQ(8, stage.AlphaArg1);
    }
}

TEST_F(TMaterialNodeTest, BlendMaskedBySecondOperandTakesOneStage)
{
    TStandInTexture* t1 = Tex(255, 0, 0, 255);
    TStandInTexture* t2 = Tex(0, 255, 0, 128);
    // The mask is the second operand itself, so its alpha is read from the texture that the blend
    // stage binds anyway. Two textures give two stages.
    ASSERT_EQ(1, Compile(Blend(t1, t2, t2, 11, 2)));
    EXPECT_EQ(2, Pass().ShaderConfig.StageCount);
    EXPECT_EQ(2u, Pass().SamplerCount);
    EXPECT_EQ(RI().GetMaterialTexture(t2), Pass().Samplers[1].Texture);
    const SPixelStageProperty& stage = Stage(1);
    EXPECT_EQ(12, stage.ColorOp); // by the texture's alpha
    EXPECT_EQ(4, stage.ColorArg1);
    EXPECT_EQ(2, stage.ColorArg2);
    EXPECT_EQ(1, stage.AlphaOp);
    EXPECT_EQ(4, stage.AlphaArg1);

    // Inverted: one stage more, and the second operand is bound twice.
    TStandInBlendOperator* inverted = Blend(t1, t2, t2, 11, 2);
    // The extra stage 1 keeps the colour of the first operand and takes just the alpha of t2;
    // stage 2 then binds t2 again for its colour. Two textures therefore cost three units.
    inverted->InvertMask = 1;
    ASSERT_EQ(1, Compile(inverted));
    EXPECT_EQ(3, Pass().ShaderConfig.StageCount);
    EXPECT_EQ(RI().GetMaterialTexture(t2), Pass().Samplers[1].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(t2), Pass().Samplers[2].Texture);
    EXPECT_EQ(1, Stage(1).ColorOp);
    EXPECT_EQ(2, Stage(1).ColorArg1);
    EXPECT_EQ(1, Stage(1).AlphaOp);
    EXPECT_EQ(4, Stage(1).AlphaArg1);
    EXPECT_EQ(12, Stage(2).ColorOp);
    EXPECT_EQ(3u, Pass().TextureUnitsUsed);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TMaterialNodeTest, BlendColourOperations)
{
    struct Case
    {
        uint32_t colorOp;
        int32_t stageOp;
        int32_t arg1;
    };
    // 9 and 10 leave the template's stage; 12 and above state no operation.
    const Case cases[] = {{0, 2, 4},  {1, 1, 4},   {2, 6, 4},  {3, 7, 4}, {4, 8, 4},
                          {5, 9, 4},  {6, 3, 4},   {7, 4, 4},  {8, 5, 4}, {9, 1, 2},
                          {10, 1, 2}, {11, 15, 4}, {12, 0, 2}, {40, 0, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colorOp);
        ASSERT_EQ(1, Compile(Blend(Tex(), Tex(), nullptr, c.colorOp, 2)));
        // Stage 0 holds the first operand, so the operation under test shows up in stage 1.
        EXPECT_EQ(c.stageOp, Stage(1).ColorOp);
        EXPECT_EQ(c.arg1, Stage(1).ColorArg1);
    }
}

TEST_F(TMaterialNodeTest, BlendAlphaOperationsNeedAMaskOfAnOperand)
{
    struct Case
    {
        uint32_t alphaOp;
        int32_t result;
        int32_t stageOp;
        int32_t arg1;
    };
    // 2 keeps what the vertex-colour mask set.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 1, 1},
                          {3, 0, 0, 0}, {4, 0, 0, 0}, {5, 1, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alphaOp);
        const int32_t result =
            Compile(Blend(Tex(), Tex(), Make<TStandInVertexColor>(), 11, c.alphaOp));
        EXPECT_EQ(c.result, result);
        if (c.result == 0)
        {
            EXPECT_EQ((Lines_t{"Alpha Operator Must be Mat1 or Mat2 Or None! "}), Lines());
            continue;
        }
        EXPECT_TRUE(Lines().empty());
        EXPECT_EQ(11, Stage(1).ColorOp); // by the vertex alpha
        EXPECT_EQ(c.stageOp, Stage(1).AlphaOp);
        EXPECT_EQ(c.arg1, Stage(1).AlphaArg1);
    }

    // Operand alphas without a foreign mask.
    TStandInTexture* t1 = Tex();
    // Here the mask is the first operand, so alpha operation 3 is allowed and sets stage operation
    // 6, on the new texture's alpha and the current one.
    ASSERT_EQ(1, Compile(Blend(t1, Tex(), t1, 6, 3)));
    EXPECT_EQ(6, Stage(1).AlphaOp);
    EXPECT_EQ(4, Stage(1).AlphaArg1);
    EXPECT_EQ(2, Stage(1).AlphaArg2);
}

TEST_F(TMaterialNodeTest, BlendMaskByColourArgumentUsesTFactorAlpha)
{
    // The colour used as mask goes into TFactor and gets no stage ahead of the blend, which is
    // still stage 1.
    ASSERT_EQ(1, Compile(Blend(Tex(), Tex(), Color(0x80FFFFFF), 11, 2)));
    EXPECT_EQ(13, Stage(1).ColorOp);
    EXPECT_EQ(1, Stage(1).AlphaOp);
    EXPECT_EQ(8, Stage(1).AlphaArg1);
    EXPECT_EQ(0x80FFFFFFu, Pass().TFactor);
    EXPECT_EQ(SPF_TFACTOR_IN_STAGES, Pass().ShaderConfig.PixelFlags);
}

TEST_F(TMaterialNodeTest, BlendInputFailures)
{
    struct Case
    {
        const char* name;
        int32_t mat1Null;
        int32_t mat2Kind; // 0 texture, 1 colour argument, 2 blend operator
        int32_t maskKind; // 0 none, 1 foreign texture, 2 final material
        Lines_t lines;
    };
    const Case cases[] = {
        {"no first operand", 1, 0, 0, {}},
        {"second operand a colour fails at its binding", 0, 1, 0, {}},
        {"second operand an operator", 0, 2, 0, {}},
        {"mask no blend input", 0, 0, 2, {}},
        {"mask a foreign texture",
         0,
         0,
         1,
         {"Mask Texture Must Be Material Texture Or Vertex Color etc.!"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IMaterialSource* m2 = c.mat2Kind == 0   ? static_cast<IMaterialSource*>(Tex())
                              : c.mat2Kind == 1 ? static_cast<IMaterialSource*>(Color(0xFF00FF00))
                                                : Blend(Tex(), Tex(), nullptr, 6, 2);
        IMaterialSource* mask = c.maskKind == 0   ? nullptr
                                : c.maskKind == 1 ? static_cast<IMaterialSource*>(Tex())
                                                  : Make<TStandInFinalMaterial>();
        // Every case has exactly one bad input, so the 0 can be put down to it. Only the foreign
        // mask texture writes a line; the others fail silently.
        EXPECT_EQ(0, Compile(Blend(c.mat1Null != 0 ? nullptr : Tex(), m2, mask, 6, 2)));
        EXPECT_EQ(c.lines, Lines());
    }
}

TEST_F(TMaterialNodeTest, BlendChecksTheUnitsBeforeAndAfterItsFirstOperand)
{
    SetUnits(2);
    // The first operand takes the units: the blend stage finds none.
    ASSERT_EQ(0, Compile(Blend(Blend(Tex(), Tex(), nullptr, 6, 2), Tex(), nullptr, 6, 2)));
    EXPECT_EQ((Lines_t{"No Stage Left For SBumpOperator! "}), Lines());
    EXPECT_EQ(2, Pass().ShaderConfig.StageCount);
}

TEST_F(TMaterialNodeTest, NestedBlendsBecomeOneCascade)
{
    TStandInTexture* a = Tex();
    TStandInTexture* b = Tex();
    TStandInTexture* c = Tex();
    // The first operand is compiled before the blend's own stage, so the inner blend gives stages
    // 0 and 1 and the outer one adds stage 2 on their result. The textures end up in the order a,
    // b, c.
    ASSERT_EQ(1, Compile(Blend(Blend(a, b, nullptr, 6, 2), c, nullptr, 2, 2)));
    EXPECT_EQ(3, Pass().ShaderConfig.StageCount);
    EXPECT_EQ(RI().GetMaterialTexture(a), Pass().Samplers[0].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(b), Pass().Samplers[1].Texture);
    EXPECT_EQ(RI().GetMaterialTexture(c), Pass().Samplers[2].Texture);
    EXPECT_EQ(3, Stage(1).ColorOp);
    EXPECT_EQ(6, Stage(2).ColorOp);
}

TEST_F(TMaterialNodeTest, BumpOperatorStages)
{
    TStandInBumpOperator* bump = Make<TStandInBumpOperator>("bump");
    bump->BumpMap = Tex();
    bump->EnvMaterial = Tex();
    bump->BumpScale = 0.5f;
    bump->BumpOffset = 0.25f;
    const float matrix[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(matrix, matrix + 4, bump->BumpMatrix);
    ASSERT_EQ(1, Compile(bump));
    EXPECT_EQ(2, Pass().ShaderConfig.StageCount);
    EXPECT_EQ(21, Stage(0).ColorOp);
    EXPECT_EQ(1, Stage(0).IsBumpStage);
    EXPECT_EQ(4, Stage(0).ColorArg1);
    EXPECT_EQ(1, Stage(1).ColorOp); // no base: the displaced texture alone
    EXPECT_EQ(3, Stage(1).AlphaOp);
    EXPECT_FLOAT_EQ(0.5f, Pass().BumpScale);
    EXPECT_FLOAT_EQ(0.25f, Pass().BumpOffset);
    // The pointer is read again after the second compile, so it relies on the pass staying at the
    // same address. The four values fill the upper left 2x2 of a 4x4 matrix, hence the indices 0,
    // 1, 4 and 5.
    const float* m = Pass().BumpMatrix.m;
    EXPECT_FLOAT_EQ(0.1f, m[0]);
    EXPECT_FLOAT_EQ(0.2f, m[1]);
    EXPECT_FLOAT_EQ(0.3f, m[4]);
    EXPECT_FLOAT_EQ(0.4f, m[5]);

    // With a base, luminance and an animated matrix at time 0: (s, 0, 0, s).
    bump->BaseMaterial = Tex();
    bump->BumpMode = 1;
    bump->AnimateBump = 1;
    bump->BumpAnimAmount = 0.04f;
    // The animated matrix depends on the time, so the expected values below hold only while the
    // adapter's clock is at 0.
    ASSERT_FLOAT_EQ(0.0f, Adapter()->GetTotalTime());
    ASSERT_EQ(1, Compile(bump));
    // The base takes stage 0 and moves the bump map to stage 1 and the displaced texture to stage
    // 2. BumpMode 1 also changes the bump stage's operation from 21 to 20.
    EXPECT_EQ(3, Pass().ShaderConfig.StageCount);
    EXPECT_EQ(1, Stage(0).ColorOp);
    EXPECT_EQ(3, Stage(0).AlphaOp);
    EXPECT_EQ(20, Stage(1).ColorOp);
    EXPECT_EQ(6, Stage(2).ColorOp);
    // The expected value uses the same SFastSin as a quarter turn calls for, so an exact
    // comparison works; the result is about 0.04 * 1, which the looser check of 1e-3 confirms.
    const float s = 0.04f * SFastSin(1.5707964f);
    EXPECT_FLOAT_EQ(s, m[0]);
    EXPECT_FLOAT_EQ(0.0f, m[1]);
    EXPECT_FLOAT_EQ(0.0f, m[4]);
    EXPECT_FLOAT_EQ(s, m[5]);
    EXPECT_NEAR(0.04f, s, 1e-3f);
    EXPECT_TRUE(Lines().empty());

    // The bump map finds no unit.
    SetUnits(1);
    // The base texture takes the only unit and keeps its stage, which is why one stage remains
    // after the failure.
    EXPECT_EQ(0, Compile(bump));
    EXPECT_EQ((Lines_t{"No Stage Left For SBumpOperator! "}), Lines());
    EXPECT_EQ(1, Pass().ShaderConfig.StageCount);
}
} // namespace
