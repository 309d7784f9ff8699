/*
 * Turns the stage records of a shader key into the body of a GLSL fragment shader. Generate writes
 * the declarations and then WriteMain, which walks the stages in order and closes with lighting
 * and the final steps. WriteStage puts the stage in hand into m_stage, m_unit, m_coordinate and
 * m_perturbed, and the load and operation helpers read them from there, so they must not run
 * before it. m_combined and m_lit carry what the walk has written to the closing steps, which
 * choose their text by them.
 */
#include "engine/graphic/device/SStageCombinerGenerator.h"

#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
// Colour argument bits (the sources, tested in this order, and the modifiers) and the
// operations that load only one of the two main arguments, and the one that adds a third.
using SStageCode::ARG_ALPHA_REPLICATE;
using SStageCode::ARG_COMPLEMENT;
using SStageCode::ARG_CURRENT;
using SStageCode::ARG_TEMP;
using SStageCode::ARG_TEMP_A;
using SStageCode::ARG_TEXTURE;
using SStageCode::ARG_TFACTOR;
using SStageCode::ARG_VERTEX;
using SStageCode::OP_MULTIPLY_ADD;
using SStageCode::OP_SELECT_ARG1;
using SStageCode::OP_SELECT_ARG2;

// Alpha arguments are exact values.
constexpr int32_t ALPHA_DIFFUSE = 1;
constexpr int32_t ALPHA_TEXTURE = 4;
constexpr int32_t ALPHA_TFACTOR = 8;
constexpr int32_t ALPHA_TEMP = 16;
constexpr int32_t ALPHA_TEMP_A = 32;

// Both blends of two arguments by a weight `f`: the colour takes Color1 at weight f, the
// alpha Color2 (mix) - the two run opposite ways.
std::string ColorBlend(const std::string& f)
{
    return "Color = Color1 * " + f + " + Color2 * (1.0 - " + f + ");";
}

// The weight counts for the second argument here: with f = 0.25 the alpha is 0.75 * Color1.a +
// 0.25 * Color2.a, while ColorBlend gives 0.25 * Color1 + 0.75 * Color2.
std::string AlphaBlend(const std::string& f)
{
    return "Color.a = mix(Color1.a, Color2.a, " + f + ");";
}
} // namespace

bool SStageCombinerGenerator::Generate(const SPreShaderConfig& key, SShaderText* text)
{
    if (text == nullptr || !KeyFits(key))
        return false;
    SStageCombinerGenerator generator(key, text);
    // GLSL wants a name declared before its use, so the declaration steps come before main.
    generator.DeclareLighting();
    generator.DeclareCommon();
    generator.DeclareVaryings();
    generator.WriteMain();
    return true;
}

SStageCombinerGenerator::SStageCombinerGenerator(const SPreShaderConfig& key, SShaderText* text)
    : SPixelShaderWriter(key, text)
{
}

void SStageCombinerGenerator::WriteMain()
{
    BeginMain();
    ViewportMask();
    // White start values let a first stage read the running colour before anything has written it.
    // TCoord, Temp and TempA get no start value: a key must have a stage write Temp or TempA
    // before another stage reads it.
    Body("mediump vec4 Color = vec4(1.0, 1.0, 1.0, 1.0);");
    Body("mediump vec4 Color1 = vec4(1.0, 1.0, 1.0, 1.0);");
    Body("mediump vec4 Color2 = vec4(1.0, 1.0, 1.0, 1.0);");
    Body("mediump vec4 Color0 = vec4(1.0, 1.0, 1.0, 1.0);");
    Body("mediump vec4 TCoord;");
    Body("mediump vec4 Temp;");
    Body("mediump vec4 TempA;");
    WriteStages();
    if (m_combined)
    {
        // A light-map stage has already applied the light and declared WorldLightColor; a second
        // pass would light the colour twice and declare the name again.
        if (!m_lit)
            WriteLightStep();
        WriteFinalSteps();
    }
    else
    {
        // No stage combined anything (no stage at all, or light maps and bumps alone).
        Body("gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);");
        // Of the steps in WriteFinalSteps this path has corrosion alone, applied straight to the
        // output because Color holds nothing of use.
        Corrosion("gl_FragColor");
    }
    DepthAlpha();
    EndMain();
}

void SStageCombinerGenerator::WriteStages()
{
    // Texture numbers count the stages that have a texture, while j counts all stages. Stages
    // with, without and with a texture get the numbers 0, 1 and 1: the middle one does not use its
    // number up.
    int32_t unit = 0;
    int32_t bumpStage = -1;
    for (int32_t j = 0; j < Key().StageCount; ++j)
    {
        const SPixelStageProperty& stage = Key().Stages[j];
        if (stage.IsBumpStage != 0)
        {
            WriteBump(stage, j);
            // With a textured bump stage at j = 0, the next stage has unit 1 = 0 + 1 and is
            // shifted; a textured stage there moves unit on to 2, so the one after it is not.
            bumpStage = j;
        }
        else if (stage.IsLightMapStage == 0)
        {
            // The stage right after the bump stage (by texture number) is shifted by it.
            WriteStage(stage, unit, bumpStage >= 0 && unit == bumpStage + 1);
            m_combined = true;
        }
        else if (m_combined)
        {
            // A light map multiplies the running colour, so one that comes before any combining
            // stage writes nothing; its texture still takes a number below.
            WriteLightMapStage(stage, unit);
            m_lit = true;
        }
        if (stage.HasTexture != 0)
            ++unit;
    }
}

void SStageCombinerGenerator::WriteBump(const SPixelStageProperty& stage, int32_t index)
{
    // The sample moves each component from 0..1 to -1..1; x and w carry the two offsets.
    Body("mediump vec4 BumpColor = texture2D(" + Numbered("Texture", index) + ", " +
         StageCoordinate(stage) + ".xy) * 2.0 - 1.0;");
    // BumpMat is a 2x2 matrix with the rows (x, y) and (z, w). A sample with red 0.75 and alpha
    // 0.5 becomes 0.5 and 0.0, which gives BumpTex = (0.5 * BumpMat.x, 0.5 * BumpMat.z).
    // LoadSample adds it to the coordinate of the perturbed stage.
    Body("mediump vec2 BumpTex = vec2(BumpColor.x, BumpColor.x) * vec2(BumpMat.x, BumpMat.z) + "
         "vec2(BumpColor.w, BumpColor.w) * vec2(BumpMat.y, BumpMat.w);");
}

// Writes one combining stage: colour arguments, alpha arguments, colour operation, alpha
// operation, register copies. The order matters, since a colour load assigns all four channels and
// would wipe out an alpha loaded before it.
void SStageCombinerGenerator::WriteStage(const SPixelStageProperty& stage, int32_t unit,
                                         bool perturbed)
{
    m_stage = &stage;
    m_unit = unit;
    m_coordinate = StageCoordinate(stage);
    m_perturbed = perturbed;

    const int32_t colorOp = stage.ColorOp;
    const int32_t alphaOp = stage.AlphaOp;
    if (colorOp == OP_MULTIPLY_ADD)
        LoadColorArgument("Color0", stage.ColorArg0);
    if (colorOp != OP_SELECT_ARG2)
        LoadColorArgument("Color1", stage.ColorArg1);
    if (colorOp != OP_SELECT_ARG1)
        LoadColorArgument("Color2", stage.ColorArg2);

    // AlphaArg0 is loaded without a comparison with ColorArg0, because Color0 has a colour load
    // only when the colour operation is a multiply-add as well.
    if (alphaOp == OP_MULTIPLY_ADD)
        LoadAlphaArgument("Color0", stage.AlphaArg0, 0, false);
    // Equal codes skip the alpha load and rely on the colour load above, which fills alpha along
    // with the colour.
    if (stage.AlphaArg1 != stage.ColorArg1 && alphaOp != OP_SELECT_ARG2)
        LoadAlphaArgument("Color1", stage.AlphaArg1, stage.ColorArg1, true);
    if (stage.AlphaArg2 != stage.ColorArg2 && alphaOp != OP_SELECT_ARG1)
        LoadAlphaArgument("Color2", stage.AlphaArg2, stage.ColorArg2, true);

    // Colour goes first: a statement such as "Color = Color1 * Color2;" assigns alpha too and
    // would overwrite the result of an alpha operation written before it.
    WriteColorOperation();
    // With equal operations the colour statement has written the alpha too.
    if (alphaOp != colorOp)
        WriteAlphaOperation();
    WriteResultCopies(stage);
}

// The sample becomes WorldLightColor, the name WriteLightStep declares when there is no light map,
// so WriteLitColor serves both. The vertex point light is added before the multiplication and so
// brightens the colour together with the map.
void SStageCombinerGenerator::WriteLightMapStage(const SPixelStageProperty& stage, int32_t unit)
{
    // A light map reads a plain coordinate: any other source names no varying.
    Body("lowp vec4 WorldLightColor = texture2D(" + Numbered("Texture", unit) + ", " +
         Numbered("TexCoord", stage.TexCoordSource) + ");");
    if (PointLight())
        Body("WorldLightColor.rgb += VSLightColor.rgb;");
    Lighting();
    WriteLitColor();
    WriteResultCopies(stage);
}

void SStageCombinerGenerator::WriteResultCopies(const SPixelStageProperty& stage)
{
    // ResultArg is tested bit by bit: 0x30 copies the stage's result to both registers, and a
    // value with neither bit leaves it in Color alone. The copies come last in a stage so that
    // they take the finished alpha.
    if ((stage.ResultArg & ARG_TEMP) != 0)
        Body("Temp = Color;");
    if ((stage.ResultArg & ARG_TEMP_A) != 0)
        Body("TempA = Color;");
}

// Lights the colour when no light map did. With pixel lighting, WorldLightColor starts from the
// vertex point light, or from zero without one. Without pixel lighting the vertex light is
// multiplied in directly and m_lit stays false, which WriteFinalSteps reads when it writes the
// edge.
void SStageCombinerGenerator::WriteLightStep()
{
    if (PixelFlag(SPF_PIXEL_LIGHTING))
    {
        Body(PointLight() ? "mediump vec4 WorldLightColor = VSLightColor;"
                          : "mediump vec4 WorldLightColor = vec4(0.0, 0.0, 0.0, 0.0);");
        Lighting();
        WriteLitColor();
        m_lit = true;
    }
    else if (PointLight())
    {
        Body("Color.rgb = (Color.rgb * VSLightColor.rgb) * 2.0;");
    }
}

void SStageCombinerGenerator::WriteLitColor()
{
    // The factor 2 makes a light of 0.5 neutral: 0.6 * 0.5 * 2.0 = 0.6, while a light of 1.0
    // doubles the colour. The specular and rim terms are added afterwards so that the light does
    // not scale them; the clamp covers the specular sum, not the rim colour on top of it.
    Body("Color.rgb = (Color.rgb * WorldLightColor.rgb) * 2.0;");
    if (Key().SpecularEnabled != 0 && Key().SpecularMapTexture != -1 && Type() == 18)
        Body("Color.rgb = clamp(Color.rgb + SpecularColor, 0.0, 1.0);");
    if (PixelFlag(SPF_PIXEL_LIGHTING) && Key().NormalMapTexture != -1 &&
        VertexFlag(SVF_RIM_LIGHTING))
        Body("Color.rgb += RimColor;");
}

void SStageCombinerGenerator::WriteFinalSteps()
{
    // Stages that use TFactor or the vertex colour themselves skip the final modulation.
    if (!PixelFlag(SPF_TFACTOR_IN_STAGES))
        TFactorStep("Color");
    // HasColor guards the name Diffuse, as it does in Diffuse(). AlphaAndScale.z scales the colour
    // and leaves alpha alone.
    if (HasColor() && PixelFlag(SPF_VERTEX_COLOR) && !PixelFlag(SPF_VERTEX_COLOR_IN_STAGES))
    {
        Body("Color.rgb *= Diffuse.rgb;");
        Body("Color.rgb *= AlphaAndScale.z;");
        Body("Color.a *= Diffuse.a;");
    }
    // Tested after the modulation above, so the alpha it sees includes Diffuse.a where that was
    // applied.
    AlphaTest("Color");
    ColorMask("Color");
    if (PixelFlag(SPF_EDGE_COLOR))
    {
        // After pixel lighting the edge is written without DeclareViewNormal, and type 18 then
        // gets no edge.
        if (!m_lit || !PixelFlag(SPF_PIXEL_LIGHTING))
        {
            DeclareViewNormal();
            Edge("Color");
        }
        else if (Type() != 18)
        {
            Edge("Color");
        }
    }
    Fog("Color");
    Corrosion("Color");
    Output("Color");
}

void SStageCombinerGenerator::LoadColorArgument(const std::string& target, int32_t arg)
{
    if ((arg & ARG_VERTEX) != 0)
        Body(target + " = " + Diffuse() + ";");
    else if ((arg & ARG_CURRENT) != 0)
        Body(target + " = Color;");
    else if ((arg & ARG_TFACTOR) != 0)
        Body(target + " = TFactor;");
    else if ((arg & ARG_TEMP) != 0)
        Body(target + " = Temp;");
    else if ((arg & ARG_TEMP_A) != 0)
        Body(target + " = TempA;");
    else if ((arg & ARG_TEXTURE) != 0)
        LoadSample(target);
    if ((arg & ARG_COMPLEMENT) != 0)
        Body(target + " = vec4(1.0, 1.0, 1.0, 1.0) - " + target + ";");
    if ((arg & ARG_ALPHA_REPLICATE) != 0)
        Body(target + " = " + target + ".aaaa;");
}

void SStageCombinerGenerator::LoadSample(const std::string& target)
{
    if (m_stage->IsCubeMap != 0)
    {
        // A transformed coordinate is a vec4 varying and can give .xyz; a plain one is a vec2, so
        // its third component is filled with 0.0.
        if (IsTransformedCoordinate(*m_stage))
            Body(target + " = textureCube(" + Sampler() + ", " + m_coordinate + ".xyz);");
        else
            Body(target + " = textureCube(" + Sampler() + ", vec3(" + m_coordinate + ", 0.0));");
    }
    else if (m_perturbed)
    {
        // TCoord is scratch space here and holds the shifted coordinate just for the sample below.
        Body("TCoord.xy = " + m_coordinate + ".xy + BumpTex;");
        Body(target + " = texture2D(" + Sampler() + ", TCoord.xy);");
    }
    else
    {
        Body(target + " = texture2D(" + Sampler() + ", " + m_coordinate + ".xy);");
    }
    // Only a stage with its own texture has an alpha texture.
    if (m_stage->HasTexture != 0)
        AlphaTexture(target, m_unit);
}

// Replaces the alpha of `target` and leaves its colour. `matched` says that `colorArg` is the
// colour argument loaded into the same target, so that a sample already there can be reused;
// Color0 is passed with false and samples again. Values other than the exact ones listed take the
// running alpha.
void SStageCombinerGenerator::LoadAlphaArgument(const std::string& target, int32_t value,
                                                int32_t colorArg, bool matched)
{
    switch (value)
    {
    case ALPHA_DIFFUSE:
        Body(target + ".a = " + DiffuseAlpha() + ";");
        break;
    case ALPHA_TEXTURE:
        // Where the colour argument sampled the texture, its alpha is there already.
        if (matched && (colorArg & ARG_TEXTURE) != 0)
            break;
        if (matched && target == "Color2" && m_stage->ColorArg1 == ARG_TEXTURE)
        {
            Body("Color2.a = Color1.a;");
            break;
        }
        SampleIntoTCoord();
        Body(target + ".a = TCoord.a;");
        break;
    case ALPHA_TFACTOR:
        Body(target + ".a = TFactor.a;");
        break;
    case ALPHA_TEMP:
        Body(target + ".a = Temp.a;");
        break;
    case ALPHA_TEMP_A:
        Body(target + ".a = TempA.a;");
        break;
    default:
        Body(target + ".a = Color.a;");
        break;
    }
}

// Fetches the stage's texture without touching Color1 or Color2. Later samples and perturbed loads
// overwrite TCoord, so it has to be read straight away.
void SStageCombinerGenerator::SampleIntoTCoord()
{
    if (m_stage->IsCubeMap != 0)
        Body("TCoord = textureCube(" + Sampler() + ", " + m_coordinate + ".xyz);");
    else
        Body("TCoord = texture2D(" + Sampler() + ", " + m_coordinate + ".xy);");
}

// Writes the one step that changes the running colour. Codes without a case, 0 and 1 among them,
// take Color1 unchanged.
void SStageCombinerGenerator::WriteColorOperation()
{
    switch (m_stage->ColorOp)
    {
    case 2:
        Body("Color = Color2;");
        break;
    case 3:
        Body("Color = Color1 * Color2;");
        break;
    case 4:
        Body("Color = Color1 * Color2 * 2.0;");
        break;
    case 5:
        Body("Color = Color1 * Color2 * 4.0;");
        break;
    case 6:
        Body("Color = Color1 + Color2;");
        break;
    case 7:
        // A value of 0.5 is neutral in this signed addition: Color2 = 0.75 adds 0.25 and Color2 =
        // 0.25 takes 0.25 away. Operation 8 doubles the same sum.
        Body("Color = Color1 + Color2 - 0.5;");
        break;
    case 8:
        Body("Color = (Color1 + Color2 - 0.5) * 2.0;");
        break;
    case 9:
        Body("Color = Color1 - Color2;");
        break;
    case 11:
        Body(ColorBlend("Diffuse.a"));
        break;
    case 12:
        // The weight is the texture's alpha. If an alpha argument names the texture, the weight is
        // read from that argument; otherwise the texture is sampled for it.
        if (m_stage->AlphaArg1 == ALPHA_TEXTURE)
        {
            Body(ColorBlend("Color1.a"));
        }
        else if (m_stage->AlphaArg2 == ALPHA_TEXTURE)
        {
            Body(ColorBlend("Color2.a"));
        }
        else
        {
            Body("TCoord = texture2D(" + Sampler() + ", " + m_coordinate + ".xy);");
            Body(ColorBlend("TCoord.a"));
        }
        break;
    case 13:
        Body(ColorBlend("TFactor.a"));
        break;
    case 15:
        // The right side is evaluated before the assignment, so Color.a is still the alpha the
        // previous stage left.
        Body(ColorBlend("Color.a"));
        break;
    case 16:
        // One dot product fills the three colour channels; Color.a is not written.
        Body("Color.rgb = vec3(dot(Color1.rgb, Color2.rgb));");
        break;
    case 17:
        Body("Color = Color0 + Color1 * Color2;");
        break;
    case 18:
        Body("Color.rgb = Color1.rgb + Color2.rgb * Color1.a;");
        break;
    case 19:
        Body("Color = Color1 + Color2 * Color2.a;");
        break;
    default:
        Body("Color = Color1;");
        break;
    }
}

// Reached when the alpha operation differs from the colour operation. Code 0 writes nothing and so
// keeps the alpha that the colour step left; codes without a case, such as 1, 16, 18 and 19, take
// Color1.a.
void SStageCombinerGenerator::WriteAlphaOperation()
{
    switch (m_stage->AlphaOp)
    {
    case 0:
        break;
    case 2:
        Body("Color.a = Color2.a;");
        break;
    case 3:
        Body("Color.a = Color1.a * Color2.a;");
        break;
    case 4:
        Body("Color.a = Color1.a * Color2.a * 2.0;");
        break;
    case 5:
        Body("Color.a = Color1.a * Color2.a * 4.0;");
        break;
    case 6:
        Body("Color.a = Color1.a + Color2.a;");
        break;
    case 7:
        Body("Color.a = Color1.a + Color2.a - 0.5;");
        break;
    case 8:
        Body("Color.a = (Color1.a + Color2.a - 0.5) * 2.0;");
        break;
    case 9:
        Body("Color.a = Color1.a - Color2.a;");
        break;
    case 11:
        Body(AlphaBlend("Diffuse.a"));
        break;
    case 12:
        SampleIntoTCoord();
        Body(AlphaBlend("TCoord.a"));
        break;
    case 13:
        Body(AlphaBlend("TFactor.a"));
        break;
    case 15:
        Body(AlphaBlend("Color.a"));
        break;
    case 17:
        Body("Color.a = Color0.a + Color1.a * Color2.a;");
        break;
    default:
        Body("Color.a = Color1.a;");
        break;
    }
}

// White stands in for a missing vertex colour, so a product with it leaves the other argument
// unchanged. DiffuseAlpha does the same with 1.0.
std::string SStageCombinerGenerator::Diffuse() const
{
    return HasColor() ? "Diffuse" : "vec4(1.0, 1.0, 1.0, 1.0)";
}

std::string SStageCombinerGenerator::DiffuseAlpha() const
{
    return HasColor() ? "Diffuse.a" : "1.0";
}

std::string SStageCombinerGenerator::Sampler() const
{
    return Numbered("Texture", m_unit);
}
