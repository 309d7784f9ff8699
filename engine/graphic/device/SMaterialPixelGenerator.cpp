/*
 * Writes the GLSL text of a material's pixel shader from a configuration key. Generate checks the
 * key, BodyOf picks one body from the vertex type and the lighting flag, and the matching Write
 * method emits it. Each body first emits declarations, then opens main, builds up the shader
 * variable ResultColor step by step, and ends with fog, colour mask and output. The order of the
 * calls is the order of the shader's statements, so moving a call changes the picture.
 */
#include "engine/graphic/device/SMaterialPixelGenerator.h"

#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SVertexTypeTable.h"

bool SMaterialPixelGenerator::Generate(const SPreShaderConfig& key, SShaderText* text)
{
    // The key is tested before the generator is built, so a refused key gets no body written.
    if (text == nullptr || !KeyFits(key))
        return false;
    SMaterialPixelGenerator generator(key, text);
    switch (BodyOf(key))
    {
    case BODY_CONSTANT:
        generator.WriteConstant();
        break;
    case BODY_VERTEX_COLOUR:
        generator.WriteVertexColour();
        break;
    case BODY_TEXTURED:
        generator.WriteTextured(false);
        break;
    case BODY_TEXTURED_COLOUR:
        generator.WriteTextured(true);
        break;
    case BODY_TEXTURED_LIT:
        generator.WriteTexturedLit();
        break;
    case BODY_LIGHT_MAPPED:
        generator.WriteLightMapped();
        break;
    case BODY_NORMAL_MAPPED:
        generator.WriteNormalMapped();
        break;
    // A key without a body still returns true, so true does not mean that a Write method ran.
    case BODY_NONE:
        break;
    }
    return true;
}

SMaterialPixelGenerator::SMaterialPixelGenerator(const SPreShaderConfig& key, SShaderText* text)
    : SPixelShaderWriter(key, text)
{
}

// Types 5, 7 and 8 have a body only without pixel lighting. Type 18 has one either way: lit it is
// normal mapped, unlit it falls back to the textured lit body, where TexturedLightSteps then
// applies at most the point light.
SMaterialPixelGenerator::BodyKind SMaterialPixelGenerator::BodyOf(const SPreShaderConfig& key)
{
    const bool lit = (key.PixelFlags & SPF_PIXEL_LIGHTING) != 0;
    switch (key.VertexType)
    {
    case 3:
        return BODY_CONSTANT;
    case 5:
        return lit ? BODY_NONE : BODY_CONSTANT;
    case 2:
        return BODY_VERTEX_COLOUR;
    case 7:
        return lit ? BODY_NONE : BODY_VERTEX_COLOUR;
    case 4:
        return BODY_TEXTURED;
    case 1:
    case 10:
    case 15:
    case 17:
        return BODY_TEXTURED_COLOUR;
    case 8:
        return lit ? BODY_NONE : BODY_TEXTURED_COLOUR;
    case 6:
    case 12:
        return BODY_TEXTURED_LIT;
    case 13:
        return BODY_LIGHT_MAPPED;
    case 18:
        return lit ? BODY_NORMAL_MAPPED : BODY_TEXTURED_LIT;
    default:
        return BODY_NONE;
    }
}

void SMaterialPixelGenerator::WriteConstant()
{
    // Uniforms and varyings must be global in GLSL, so every declaration comes before BeginMain.
    DeclareScaleUniforms();
    DeclareFogColor();
    DeclareViewportMask();
    DeclareVaryings();
    BeginMain();
    ViewportMask();
    // Passing true makes ConstantColour emit the alpha test itself, and only for the TFactor
    // colour; the constant white is not tested.
    ConstantColour(true);
    Fog("ResultColor");
    ColorMask("ResultColor");
    Output("ResultColor");
    DepthAlpha();
    EndMain();
}

void SMaterialPixelGenerator::WriteVertexColour()
{
    DeclareScaleUniforms();
    DeclareFogColor();
    DeclareViewportMask();
    DeclareVaryings();
    BeginMain();
    ViewportMask();
    if (PixelFlag(SPF_VERTEX_COLOR))
    {
        Body("mediump vec4 ResultColor = Diffuse;");
        Body("ResultColor.rgb *= AlphaAndScale.z;");
        TFactorStep("ResultColor");
    }
    else
    {
        // Passing false leaves the alpha test to the call below, which serves both branches; true
        // would emit it twice for a TFactor colour.
        ConstantColour(false);
    }
    AlphaTest("ResultColor");
    Fog("ResultColor");
    ColorMask("ResultColor");
    Output("ResultColor");
    DepthAlpha();
    EndMain();
}

void SMaterialPixelGenerator::WriteTextured(bool vertexColour)
{
    DeclareSampler(0);
    // The alpha sampler is declared only when the key has an alpha texture for stage 0.
    if (HasAlphaTexture(0))
        DeclareAlphaSampler(0);
    DeclareScaleUniforms();
    DeclareFogColor();
    DeclareCorrosionUniforms();
    DeclareViewportMask();
    DeclareVaryings();
    BeginMain();
    ViewportMask();
    SampleBaseTexture();
    // Tested before the vertex colour and TFactor steps, so the alpha of Diffuse has no part in
    // the test.
    AlphaTest("ResultColor");
    if (vertexColour)
        VertexColourStep();
    TFactorStep("ResultColor");
    Finish(true);
}

void SMaterialPixelGenerator::WriteTexturedLit()
{
    DeclareFullSet();
    BeginMain();
    ViewportMask();
    SampleBaseTexture();
    AlphaTest("ResultColor");
    TexturedLightSteps();
    // The edge is added after the light here, so the lighting does not scale it; WriteLightMapped
    // does it the other way round.
    if (PixelFlag(SPF_EDGE_COLOR))
    {
        DeclareViewNormal();
        Edge("ResultColor");
    }
    TFactorStep("ResultColor");
    Finish(true);
}

void SMaterialPixelGenerator::WriteLightMapped()
{
    DeclareFullSet();
    BeginMain();
    ViewportMask();
    SampleBaseTexture();
    // The edge comes before the light; the normal it declares serves the lighting too.
    if (PixelFlag(SPF_EDGE_COLOR))
    {
        DeclareViewNormal();
        Edge("ResultColor");
    }
    if (PixelFlag(SPF_LIGHT_MAP))
    {
        // WorldLightColor starts as the light map's texel and gathers the point light and the
        // Lighting step before it is multiplied in. It must be declared before those steps, since
        // they follow it in the same main.
        Body("mediump vec4 WorldLightColor = texture2D(Texture1, TexCoord1);");
        AlphaTest("ResultColor");
        if (PointLight())
            Body("WorldLightColor.rgb += VSLightColor.rgb;");
        Lighting();
        // The factor 2.0 makes a light of 0.5 neutral: a colour of 0.4 becomes 0.4 * 0.5 * 2.0 =
        // 0.4, while a light of 1.0 doubles it to 0.8.
        Body("ResultColor.rgb = (ResultColor.rgb * WorldLightColor.rgb) * 2.0;");
    }
    else
    {
        AlphaTest("ResultColor");
        TexturedLightSteps();
    }
    TFactorStep("ResultColor");
    Finish(true);
}

void SMaterialPixelGenerator::WriteNormalMapped()
{
    DeclareFullSet();
    BeginMain();
    ViewportMask();
    SampleBaseTexture();
    AlphaTest("ResultColor");
    // Lighting starts from the vertex shader's point light when there is one, otherwise from
    // black.
    Body(PointLight() ? "mediump vec4 WorldLightColor = VSLightColor;"
                      : "mediump vec4 WorldLightColor = vec4(0.0, 0.0, 0.0, 0.0);");
    Lighting();
    // A texture index of -1 means none. Without specular the product is clamped, so 0.8 * 0.9 *
    // 2.0 = 1.44 becomes 1.0; with specular it is left unclamped and SpecularColor is added on
    // top.
    if (Key().SpecularEnabled != 0 && Key().SpecularMapTexture != -1)
        Body("ResultColor.rgb = (WorldLightColor.rgb * ResultColor.rgb) * 2.0 + SpecularColor;");
    else
        Body("ResultColor.rgb = clamp((WorldLightColor.rgb * ResultColor.rgb) * 2.0, 0.0, 1.0);");
    // Added after the clamp above, so the rim can lift the colour beyond 1.0.
    if (Key().NormalMapTexture != -1 && VertexFlag(SVF_RIM_LIGHTING))
        Body("ResultColor.rgb += RimColor;");
    TFactorStep("ResultColor");
    Finish(false);
}

void SMaterialPixelGenerator::DeclareFullSet()
{
    DeclareLighting();
    DeclareCommon();
    DeclareVaryings();
}

// Declares ResultColor for bodies without a texture: opaque white, or TFactor with only its rgb
// scaled. The callers must not declare the variable again.
void SMaterialPixelGenerator::ConstantColour(bool alphaTest)
{
    if (!PixelFlag(SPF_TFACTOR))
    {
        Body("mediump vec4 ResultColor = vec4(1.0, 1.0, 1.0, 1.0);");
        return;
    }
    Body("mediump vec4 ResultColor = TFactor;");
    Body("ResultColor.rgb *= AlphaAndScale.y;");
    if (alphaTest)
        AlphaTest("ResultColor");
}

void SMaterialPixelGenerator::SampleBaseTexture()
{
    Body("mediump vec4 ResultColor = texture2D(Texture0, TexCoord0);");
    // The separate alpha texture is handled here, directly after sampling, so the callers' alpha
    // test comes after it.
    AlphaTexture("ResultColor", 0);
}

void SMaterialPixelGenerator::VertexColourStep()
{
    // Without the flag nothing is emitted, and the texture colour passes on unchanged.
    if (!PixelFlag(SPF_VERTEX_COLOR))
        return;
    Body("ResultColor.rgb *= Diffuse.rgb;");
    Body("ResultColor.rgb *= AlphaAndScale.z;");
    // Vegetation and type 17 keep the texture's alpha.
    if (Type() != 15 && Type() != 17)
        Body("ResultColor.a *= Diffuse.a;");
}

// Has three outcomes: full pixel lighting, which includes the point light as its starting value;
// the point light alone; or no statement at all, leaving the texture colour unlit.
void SMaterialPixelGenerator::TexturedLightSteps()
{
    if (PixelFlag(SPF_PIXEL_LIGHTING))
    {
        Body(PointLight() ? "mediump vec4 WorldLightColor = VSLightColor;"
                          : "mediump vec4 WorldLightColor = vec4(0.0, 0.0, 0.0, 0.0);");
        Lighting();
        Body("ResultColor.rgb = (WorldLightColor.rgb * ResultColor.rgb) * 2.0;");
    }
    else if (PointLight())
    {
        Body("ResultColor.rgb = (VSLightColor.rgb * ResultColor.rgb) * 2.0;");
    }
}

// Closes the textured bodies. Every step that works on ResultColor stands before Output, and
// EndMain comes last. WriteConstant and WriteVertexColour spell out the same ending without
// corrosion, so a change here may be needed there too.
void SMaterialPixelGenerator::Finish(bool corrosion)
{
    Fog("ResultColor");
    ColorMask("ResultColor");
    if (corrosion)
        Corrosion("ResultColor");
    Output("ResultColor");
    DepthAlpha();
    EndMain();
}
