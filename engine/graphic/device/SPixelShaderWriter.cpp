/*
 * Writes the parts of a GLSL ES fragment shader that a key's flags ask for: uniforms, varyings,
 * and then single steps of main that work on a colour variable named by the caller. KeyFits should
 * pass first, because sampler names are computed from texture numbers without further checks. The
 * steps share local names within main: Lighting adds to WorldLightColor, which must already be
 * declared, and Edge reads TNormal, which Lighting or DeclareViewNormal declares. Output writes
 * gl_FragColor, and DepthAlpha then replaces its alpha.
 */
#include "engine/graphic/device/SPixelShaderWriter.h"

#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SVertexTypeTable.h"

namespace
{
// Sampler identifiers exist for texture numbers 0 to 7.
constexpr int32_t SAMPLER_COUNT = 8;

constexpr int32_t CORROSION_NOISE_BITS = SPF_CORROSION_NOISE_ADD | SPF_CORROSION_NOISE_BLEND |
                                         SPF_CORROSION_NOISE_BRIGHTEN | SPF_CORROSION_NOISE_DARKEN;
constexpr int32_t CORROSION_COLOR_BITS = SPF_CORROSION_COLOR_ADD | SPF_CORROSION_COLOR_BLEND |
                                         SPF_CORROSION_COLOR_BRIGHTEN | SPF_CORROSION_COLOR_DARKEN;

SShaderUniformType SamplerId(int32_t number)
{
    // Relies on the sampler identifiers being consecutive, so the number must lie between 0 and 7.
    return static_cast<SShaderUniformType>(SUT_Texture0 + number);
}

// The types lit by the view-space normal (4 has no normal: its lighting does not compile).
bool IsNormalLitType(int32_t type)
{
    return type == 4 || SVertexTypeTable::InNormalSet(type) != 0;
}

// The lowest of `bits` set in `flags`, or 0.
int32_t FirstBit(int32_t flags, int32_t bits)
{
    const int32_t set = flags & bits;
    // Keeps the lowest set bit: 12 (binary 1100) gives 4. When a key carries several modes of one
    // group, the lowest one wins and the switches below see a single value.
    return set & -set;
}
} // namespace

bool SPixelShaderWriter::KeyFits(const SPreShaderConfig& key)
{
    // Checked first because the loop below indexes Stages up to this count.
    if (key.StageCount < 0 || key.StageCount > static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT))
        return false;
    int32_t textured = 0;
    for (int32_t j = 0; j < key.StageCount; ++j)
        textured += key.Stages[j].HasTexture != 0 ? 1 : 0;
    // Stages without a texture take no sampler, so the textured ones are counted rather than the
    // stages.
    if (textured > SAMPLER_COUNT)
        return false;
    // The map numbers are read for pixel-lit type 18 alone; for other keys their values do not
    // matter.
    if (key.VertexType != 18 || (key.PixelFlags & SPF_PIXEL_LIGHTING) == 0)
        return true;
    // -1 stands for no map and is accepted.
    return key.NormalMapTexture >= -1 && key.NormalMapTexture < SAMPLER_COUNT &&
           key.SpecularMapTexture >= -1 && key.SpecularMapTexture < SAMPLER_COUNT;
}

SPixelShaderWriter::SPixelShaderWriter(const SPreShaderConfig& key, SShaderText* text)
    : m_key(key), m_text(text)
{
}

bool SPixelShaderWriter::PixelFlag(int32_t mask) const
{
    return (m_key.PixelFlags & mask) != 0;
}

bool SPixelShaderWriter::VertexFlag(int32_t mask) const
{
    return (m_key.VertexFlags & mask) != 0;
}

int32_t SPixelShaderWriter::Type() const
{
    return m_key.VertexType;
}

bool SPixelShaderWriter::HasColor() const
{
    return SVertexTypeTable::HasColor(Type()) != 0;
}

bool SPixelShaderWriter::PointLight() const
{
    return SVertexTypeTable::InPointLightSet(Type()) != 0 && VertexFlag(SVF_POINT_LIGHT);
}

const SPixelStageProperty* SPixelShaderWriter::TexturedStage(int32_t number) const
{
    // Texture numbers count textured stages in order. If stages 0 and 2 have textures and stage 1
    // has none, number 1 is stage 2 and number 2 gives null.
    int32_t next = 0;
    for (int32_t j = 0;
         j < m_key.StageCount && j < static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT); ++j)
    {
        const SPixelStageProperty& stage = m_key.Stages[j];
        if (stage.HasTexture == 0)
            continue;
        if (next == number)
            return &stage;
        ++next;
    }
    return nullptr;
}

bool SPixelShaderWriter::HasAlphaTexture(int32_t number) const
{
    // The stage that owns the texture decides, not the stage whose index equals the number:
    // the two differ once a stage without a texture comes first.
    const SPixelStageProperty* stage = TexturedStage(number);
    return stage != nullptr && stage->HasAlphaTexture != 0;
}

std::string SPixelShaderWriter::Numbered(const char* name, int32_t number)
{
    return name + std::to_string(number);
}

std::string SPixelShaderWriter::StageCoordinate(const SPixelStageProperty& stage)
{
    // The field holds either a coordinate set from 0 to 31 or a texture matrix flag. The search
    // starts at 1 because matrix 0 is the fallback, which also takes values that match no flag.
    const int32_t source = stage.TexCoordSource;
    if (source >= 0 && source <= 31)
        return Numbered("TexCoord", source);
    for (int32_t n = 1; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
        if (source == SVertexFlagTexMatrix(n))
            return Numbered("TransTexCoord", n);
    return "TransTexCoord0";
}

bool SPixelShaderWriter::IsTransformedCoordinate(const SPixelStageProperty& stage)
{
    // Must use the same range as StageCoordinate: the transformed varyings are declared as vec4,
    // while TexCoord0 and TexCoord1 are vec2.
    return stage.TexCoordSource < 0 || stage.TexCoordSource > 31;
}

void SPixelShaderWriter::DeclareLighting()
{
    if (!PixelFlag(SPF_PIXEL_LIGHTING))
        return;
    if (IsNormalLitType(Type()))
    {
        m_text->Uniform(SUT_wLightDirection, "mediump vec3");
        m_text->Uniform(SUT_wLightColor, "lowp vec4");
        m_text->Uniform(SUT_wAmbientColor, "lowp vec4");
    }
    else if (Type() == 18)
    {
        // No light direction uniform is declared for this type; NormalMapLighting reads the
        // direction from the nLightDir varying.
        m_text->Uniform(SUT_wLightColor, "mediump vec4");
        m_text->Uniform(SUT_wAmbientColor, "mediump vec4");
        if (VertexFlag(SVF_RIM_LIGHTING))
        {
            m_text->Uniform(SUT_RimLightingParam, "mediump vec4");
            m_text->Uniform(SUT_RimLightingColor, "mediump vec4");
        }
        // NormalMapLighting uses x as the strength and y as the exponent, and reads them when
        // there is a specular map.
        m_text->Uniform(SUT_SpecularPower, "mediump vec2");
    }
}

void SPixelShaderWriter::DeclareCommon()
{
    DeclareScaleUniforms();
    DeclareFogColor();
    DeclareEdgeUniforms();
    DeclareStageSamplers();
    DeclareMapSamplers();
    DeclareCorrosionUniforms();
    DeclareViewportMask();
}

void SPixelShaderWriter::DeclareScaleUniforms()
{
    if (PixelFlag(SPF_TFACTOR | SPF_TFACTOR_IN_STAGES))
        m_text->Uniform(SUT_TFactor, "mediump vec4");
    // The vector serves separate steps: x is the threshold in AlphaTest and y the colour scale in
    // TFactorStep, so either flag brings it in.
    if (PixelFlag(SPF_TFACTOR | SPF_ALPHA_TEST) || (PixelFlag(SPF_VERTEX_COLOR) && HasColor()))
        m_text->Uniform(SUT_AlphaAndScale, "mediump vec4");
}

void SPixelShaderWriter::DeclareFogColor()
{
    if (PixelFlag(SPF_FOG))
        m_text->Uniform(SUT_FogColor, "lowp vec4");
}

void SPixelShaderWriter::DeclareEdgeUniforms()
{
    if (!PixelFlag(SPF_EDGE_COLOR))
        return;
    m_text->Uniform(SUT_EdgeColor, "mediump vec4");
    m_text->Uniform(SUT_EyeDir, "mediump vec3");
}

void SPixelShaderWriter::DeclareStageSamplers()
{
    // Counts as TexturedStage does, so the sampler declared for a number belongs to the stage that
    // HasAlphaTexture looks up.
    int32_t number = 0;
    for (int32_t j = 0;
         j < m_key.StageCount && j < static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT); ++j)
    {
        const SPixelStageProperty& stage = m_key.Stages[j];
        if (stage.HasTexture == 0)
            continue;
        DeclareSampler(number, stage.IsCubeMap != 0);
        if (stage.HasAlphaTexture != 0)
            DeclareAlphaSampler(number);
        // A second bump stage declares these again, and its text does not compile.
        if (stage.IsBumpStage != 0)
        {
            m_text->Uniform(SUT_BumpMat, "mediump vec4");
            m_text->Uniform(SUT_BumpScale, "mediump float");
            m_text->Uniform(SUT_BumpOffset, "mediump float");
        }
        ++number;
    }
}

void SPixelShaderWriter::DeclareMapSamplers()
{
    if (Type() != 18 || !PixelFlag(SPF_PIXEL_LIGHTING))
        return;
    if (m_key.NormalMapTexture != -1)
        DeclareSampler(m_key.NormalMapTexture);
    if (m_key.SpecularMapTexture != -1)
        DeclareSampler(m_key.SpecularMapTexture);
}

void SPixelShaderWriter::DeclareCorrosionUniforms()
{
    if (!PixelFlag(CORROSION_NOISE_BITS | CORROSION_COLOR_BITS))
        return;
    // These vec4 uniforms carry no precision, and GLSL ES has no default for floats in fragment
    // shaders, so the text must set one before this point.
    m_text->Uniform(SUT_NoiseBitmap, "sampler2D");
    m_text->Uniform(SUT_CorrosionParam, "vec4");
    if (PixelFlag(CORROSION_COLOR_BITS))
        m_text->Uniform(SUT_CorrosionColor, "vec4");
}

void SPixelShaderWriter::DeclareViewportMask()
{
    if (VertexFlag(SVF_SCREEN))
        m_text->Uniform(SUT_ViewportMaskBitmap, "sampler2D");
}

void SPixelShaderWriter::DeclareSampler(int32_t number, bool cube)
{
    m_text->Uniform(SamplerId(number), cube ? "samplerCube" : "sampler2D");
}

void SPixelShaderWriter::DeclareAlphaSampler(int32_t number)
{
    m_text->Uniform(static_cast<SShaderUniformType>(SUT_Texture0Alpha + number), "sampler2D");
}

void SPixelShaderWriter::DeclareVaryings()
{
    // Names and types must match the vertex shader's outputs: a program does not link when main
    // reads a varying that the vertex text does not declare.
    const int32_t type = Type();
    const bool normalSet = SVertexTypeTable::InNormalSet(type) != 0;
    m_text->EmptyLine();
    if (HasColor())
        m_text->Varying("lowp vec4", "Diffuse");
    if (SVertexTypeTable::HasVertexShader(type) != 0 && type != 2 && type != 3 && type != 5 &&
        type != 7 && type != 16)
        m_text->Varying("mediump vec2", "TexCoord0");
    if (type == 10 || type == 11 || type == 13 || type == 14)
        m_text->Varying("mediump vec2", "TexCoord1");
    // Types 8 and 12 get the normal whatever the flags say; the others need lighting or the edge
    // colour.
    if ((normalSet && PixelFlag(SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR)) || type == 8 || type == 12)
        m_text->Varying("mediump vec4", "Normal");
    if (type == 18 && VertexFlag(SVF_NORMAL))
    {
        m_text->Varying("mediump vec3", "nLightDir");
        m_text->Varying("mediump vec3", "nViewDir");
    }
    if (normalSet && PixelFlag(SPF_PIXEL_LIGHTING))
        m_text->Varying("mediump vec4", "ViewPos");
    if (PointLight())
        m_text->Varying("lowp vec4", "VSLightColor");
    // One varying carries two values, the fog factor in x for Fog and the alpha in y for
    // DepthAlpha, so either flag declares it.
    if (PixelFlag(SPF_FOG) || VertexFlag(SVF_DEPTH_BLUR))
        m_text->Varying("mediump vec4", "ExtraInterpolation");
    if (m_key.PixelClass == SPC_NOISE)
        m_text->Varying("mediump vec2", "NoiseTexCoord");
    for (int32_t n = 0; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
        if (VertexFlag(SVertexFlagTexMatrix(n)))
            m_text->Varying("mediump vec4", Numbered("TransTexCoord", n));
    // Holds two coordinates: xy samples the noise for the discard test, zw the noise colour.
    if (VertexFlag(SVF_CORROSION))
        m_text->Varying("mediump vec4", "CorrosionTexCoord");
    if (VertexFlag(SVF_SCREEN))
        m_text->Varying("mediump vec2", "ScreenTexCoord");
    m_text->EmptyLine();
}

void SPixelShaderWriter::BeginMain()
{
    m_text->Line("void main()");
    m_text->Line("{");
}

void SPixelShaderWriter::EndMain()
{
    m_text->Line("}");
}

void SPixelShaderWriter::Body(const std::string& line)
{
    m_text->Line("    " + line);
}

void SPixelShaderWriter::ViewportMask()
{
    if (!VertexFlag(SVF_SCREEN))
        return;
    // Pixels whose mask is 0.1 or less in red are dropped.
    Body("lowp vec4 TestMask = texture2D(ViewportMaskBitmap, ScreenTexCoord);");
    Body("if (TestMask.r <= 0.1)");
    Body("    discard;");
}

void SPixelShaderWriter::AlphaTexture(const std::string& c, int32_t number)
{
    if (!HasAlphaTexture(number))
        return;
    // The alpha texture holds the alpha in its red channel.
    Body(c + ".a = texture2D(" + Numbered("Texture", number) + "Alpha, " +
         Numbered("TexCoord", number) + ").r;");
}

void SPixelShaderWriter::AlphaTest(const std::string& c)
{
    if (!PixelFlag(SPF_ALPHA_TEST))
        return;
    // The threshold itself is discarded too: with a threshold of 0, fully transparent pixels are
    // dropped.
    Body("if (" + c + ".a <= AlphaAndScale.x)");
    Body("    discard;");
}

void SPixelShaderWriter::Lighting()
{
    if (!PixelFlag(SPF_PIXEL_LIGHTING))
        return;
    // Type 18 without a normal map gets no lines here, not even the ambient term.
    if (IsNormalLitType(Type()))
        NormalSetLighting();
    else if (Type() == 18 && m_key.NormalMapTexture != -1)
        NormalMapLighting();
}

void SPixelShaderWriter::NormalSetLighting()
{
    Body("WorldLightColor.rgb += wAmbientColor.rgb;");
    DeclareViewNormal();
    // The light direction points from the light towards the surface, hence the minus. A normal of
    // (0, 0, 1) lit along (0, 0, -1) gives 1, and surfaces turned away are held at 0.
    Body("mediump float DiffusePower = max(-dot(TNormal, wLightDirection), 0.0);");
    Body("WorldLightColor.rgb += wLightColor.rgb * DiffusePower;");
    if (m_key.SpecularEnabled == 0)
        return;
    // In view space the eye is the origin, so the negated position points to the eye. Adding the
    // negated light direction gives the half vector, and the highlight uses a fixed exponent of
    // 16.
    Body("mediump vec3 HalfV = normalize(-normalize(ViewPos.xyz) - wLightDirection);");
    Body("mediump float SpecularTerm = pow(max(dot(TNormal, HalfV), 0.0), 16.0);");
    Body("WorldLightColor.rgb += wLightColor.rgb * SpecularTerm;");
}

void SPixelShaderWriter::NormalMapLighting()
{
    Body("mediump vec3 TViewDir = normalize(nViewDir);");
    Body("mediump vec3 TLightDir = normalize(nLightDir);");
    // Both directions run towards the surface and are negated, as in NormalSetLighting.
    Body("mediump vec3 HalfV = normalize(-TViewDir - TLightDir);");
    Body("WorldLightColor.rgb += wAmbientColor.rgb;");
    // The normal map stores the tangent-space normal with each component moved to 0 to 1.
    Body("mediump vec3 TNormal = normalize(texture2D(" +
         Numbered("Texture", m_key.NormalMapTexture) + ", TexCoord0).rgb * 2.0 - 1.0);");
    // TNormal now exists in main, so a later DeclareViewNormal must not write it again; GLSL
    // rejects a second declaration in the same scope.
    m_viewNormalDeclared = true;
    Body("mediump float DiffusePower = max(-dot(TNormal, TLightDir), 0.0);");
    Body("WorldLightColor.rgb += wLightColor.rgb * DiffusePower;");
    if (m_key.SpecularEnabled != 0)
    {
        if (m_key.SpecularMapTexture == -1)
        {
            Body("mediump float SpecularTerm = pow(max(dot(TNormal, HalfV), 0.0), 16.0);");
            Body("WorldLightColor.rgb += wLightColor.rgb * SpecularTerm;");
        }
        else
        {
            // Unlike the branch without a map, this does not add to WorldLightColor. The highlight
            // stays in SpecularColor and takes effect once a later line of main reads it.
            Body("mediump vec3 SpecularColor = texture2D(" +
                 Numbered("Texture", m_key.SpecularMapTexture) +
                 ", TexCoord0).rgb * SpecularPower.x * pow(max(dot(TNormal, HalfV), 0.0), "
                 "SpecularPower.y);");
        }
    }
    if (!VertexFlag(SVF_RIM_LIGHTING))
        return;
    // A surface facing the eye has a dot product of -1 and gives 0; one seen edge-on gives 1.
    Body("mediump float Rim = 1.0 + dot(TViewDir, TNormal);");
    // Maps the range from x to y onto 0 to 1: with x 0.5 and y 1.0, a rim of 0.75 becomes 0.5. The
    // two must differ, or the division is by zero.
    Body("Rim = clamp((Rim - RimLightingParam.x) / (RimLightingParam.y - RimLightingParam.x), "
         "0.0, 1.0);");
    // Smooths both ends of the ramp: 0.25 becomes about 0.156, while 0, 0.5 and 1 stay as they
    // are.
    Body("Rim = Rim * Rim * (3.0 - 2.0 * Rim);");
    Body("mediump vec3 RimColor = RimLightingColor.rgb * (Rim * RimLightingParam.z);");
}

void SPixelShaderWriter::DeclareViewNormal()
{
    // Lets several steps ask for the normal while its declaration is written once.
    if (m_viewNormalDeclared)
        return;
    Body("mediump vec3 TNormal = normalize(Normal.xyz);");
    m_viewNormalDeclared = true;
}

void SPixelShaderWriter::Edge(const std::string& c)
{
    // The flag is not tested here, so the caller must check SPF_EDGE_COLOR: without it EdgeColor
    // and EyeDir are not declared. TNormal must already be in main.
    Body("mediump vec3 TeyeDir = normalize(EyeDir);");
    // Grows from 0 where the surface faces the eye to 1 at the silhouette, and stays at 1 beyond
    // it.
    Body("mediump float EdgePower = clamp(1.0 + dot(TNormal, TeyeDir), 0.0, 1.0);");
    Body(c + ".rgb += EdgeColor.rgb * EdgePower;");
}

void SPixelShaderWriter::TFactorStep(const std::string& c)
{
    if (!PixelFlag(SPF_TFACTOR))
        return;
    Body(c + ".rgb *= TFactor.rgb;");
    // The scale applies to the colour alone; alpha is multiplied by the factor's own alpha.
    Body(c + ".rgb *= AlphaAndScale.y;");
    Body(c + ".a *= TFactor.a;");
}

void SPixelShaderWriter::ColorMask(const std::string& c)
{
    // Makes black transparent: a channel sum of 0.05 gives alpha 0.5, and 0.1 or more gives 1.
    if (PixelFlag(SPF_COLOR_MASK))
        Body(c + ".a = clamp((" + c + ".r + " + c + ".g + " + c + ".b) * 10.0, 0.0, 1.0);");
}

void SPixelShaderWriter::Fog(const std::string& c)
{
    // A factor of 1 keeps the colour and 0 gives pure fog.
    if (PixelFlag(SPF_FOG))
        Body(c + ".rgb = mix(FogColor.rgb, " + c + ".rgb, ExtraInterpolation.x);");
}

void SPixelShaderWriter::Corrosion(const std::string& c)
{
    const int32_t flags = m_key.PixelFlags;
    // Noise modes take precedence. A colour mode set beside them tints the noise instead of
    // changing the pixel directly.
    if ((flags & CORROSION_NOISE_BITS) != 0)
        CorrosionWithNoise(c, flags);
    else if ((flags & CORROSION_COLOR_BITS) != 0)
        CorrosionColorOnly(c, flags);
}

void SPixelShaderWriter::CorrosionWithNoise(const std::string& c, int32_t flags)
{
    Body("mediump vec4 NoiseColorTest = texture2D(NoiseBitmap, CorrosionTexCoord.xy);");
    Body("mediump vec4 NoiseColor = texture2D(NoiseBitmap, CorrosionTexCoord.zw);");
    // As x rises from 0 to 1 more pixels vanish. The small offset drops noise alpha 0 even at x =
    // 0, and at x = 1 it drops every pixel, since alpha does not exceed 1.
    Body("if (NoiseColorTest.a < CorrosionParam.x + 0.0001)");
    Body("    discard;");
    // The tint must come before the switch below, which mixes NoiseColor into the pixel.
    switch (FirstBit(flags, CORROSION_COLOR_BITS))
    {
    case SPF_CORROSION_COLOR_ADD:
        Body("NoiseColor.rgb += CorrosionColor.rgb;");
        break;
    case SPF_CORROSION_COLOR_BLEND:
        Body("NoiseColor.rgb = NoiseColor.rgb * (1.0 - CorrosionParam.x) + CorrosionColor.rgb * "
             "CorrosionParam.x;");
        break;
    case SPF_CORROSION_COLOR_BRIGHTEN:
    case SPF_CORROSION_COLOR_DARKEN:
        // The doubling makes a corrosion colour of 0.5 neutral; brighter values lighten the noise
        // and darker ones dim it. Brighten and darken share this tint and part ways in the noise
        // mode.
        Body("NoiseColor.rgb = (NoiseColor.rgb * CorrosionColor.rgb) * 2.0;");
        break;
    default:
        break;
    }
    switch (FirstBit(flags, CORROSION_NOISE_BITS))
    {
    case SPF_CORROSION_NOISE_ADD:
        Body(c + ".rgb += NoiseColor.rgb * CorrosionParam.x;");
        break;
    case SPF_CORROSION_NOISE_BLEND:
        // The pixel fades by x while the noise comes in by x times y, so y sets how strong the
        // noise gets.
        Body(c + ".rgb = " + c +
             ".rgb * (1.0 - CorrosionParam.x) + NoiseColor.rgb * "
             "(CorrosionParam.x * CorrosionParam.y);");
        break;
    case SPF_CORROSION_NOISE_BRIGHTEN:
        // With noise 0.4 and x = 0.5 the colour is multiplied by 1.2; the darken mode multiplies
        // it by 0.8.
        Body(c + ".rgb = " + c + ".rgb * (1.0 + NoiseColor.rgb * CorrosionParam.x);");
        break;
    case SPF_CORROSION_NOISE_DARKEN:
        Body(c + ".rgb = " + c + ".rgb * (1.0 - NoiseColor.rgb * CorrosionParam.x);");
        break;
    default:
        break;
    }
}

void SPixelShaderWriter::CorrosionColorOnly(const std::string& c, int32_t flags)
{
    // One sample is enough here: the noise decides which pixels vanish, and its colour is not
    // used.
    Body("mediump vec4 NoiseColorTest = texture2D(NoiseBitmap, CorrosionTexCoord.xy);");
    Body("if (NoiseColorTest.a < CorrosionParam.x + 0.0001)");
    Body("    discard;");
    switch (FirstBit(flags, CORROSION_COLOR_BITS))
    {
    case SPF_CORROSION_COLOR_ADD:
        Body(c + ".rgb += CorrosionColor.rgb;");
        break;
    case SPF_CORROSION_COLOR_BLEND:
        // The corrosion colour is weighted by y alone, so it is present in full from x = 0 while
        // the pixel colour fades.
        Body(c + ".rgb = " + c +
             ".rgb * (1.0 - CorrosionParam.x) + CorrosionColor.rgb * "
             "CorrosionParam.y;");
        break;
    case SPF_CORROSION_COLOR_BRIGHTEN:
        Body(c + ".rgb = " + c + ".rgb * (1.0 + CorrosionColor.rgb * CorrosionParam.x);");
        break;
    case SPF_CORROSION_COLOR_DARKEN:
        Body(c + ".rgb = " + c + ".rgb * (1.0 - CorrosionColor.rgb * CorrosionParam.x);");
        break;
    default:
        break;
    }
}

void SPixelShaderWriter::Output(const std::string& c)
{
    if (!PixelFlag(SPF_GRAY))
    {
        Body("gl_FragColor = " + c + ";");
        return;
    }
    // Luminance of linear sRGB primaries.
    Body("mediump float OutputGray = 0.212671 * " + c + ".r + 0.715160 * " + c +
         ".g + 0.072169 * " + c + ".b;");
    // The three weights add up to 1, so white stays white; alpha passes through unchanged.
    Body("gl_FragColor = vec4(OutputGray, OutputGray, OutputGray, " + c + ".a);");
}

void SPixelShaderWriter::DepthAlpha()
{
    // Has to follow Output, which assigns the whole of gl_FragColor and would overwrite this
    // alpha.
    if (VertexFlag(SVF_DEPTH_BLUR))
        Body("gl_FragColor.a = ExtraInterpolation.y;");
}
