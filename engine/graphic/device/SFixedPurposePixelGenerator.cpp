/*
 * Turns the pixel class of a shader key into GLSL ES fragment text for terrain, the depth pass,
 * projected textures and the post passes. Generate is the only way in: it builds a short-lived
 * generator over the caller's text and runs one writer chosen by class. The writers keep a common
 * order: samplers and uniforms, then varyings, then BeginMain, the body statements and EndMain.
 * They hold no state of their own; the key and the text live in the base writer, whose helpers
 * supply the shared lighting, fog and output steps. Names inside the quoted GLSL must match the
 * declarations made earlier in the same writer.
 */
#include "engine/graphic/device/SFixedPurposePixelGenerator.h"

#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"

namespace
{
// Sizes the offset and weight arrays of WriteBlur and sets the number of taps in WriteRadialBlur.
// The radial blur averages with a literal 0.2, which is 1 / 5, so a new tap count needs a new
// factor there.
constexpr int32_t BLUR_TAPS = 5;
// Gives both the declared size of DofCoCFilter and the bound of the shader loop that indexes it,
// so the two cannot drift apart.
constexpr int32_t DOF_SAMPLES = 12;
// Noise distortion takes its three textures from the first three stages.
constexpr int32_t NOISE_STAGES = 3;
} // namespace

// True means the class was handled, not that a complete shader was written: a fitting noise key
// with two stages returns true without any writer having run.
bool SFixedPurposePixelGenerator::Generate(const SPreShaderConfig& key, SShaderText* text)
{
    // Tested before the generator is built, since its writers append through this pointer.
    if (text == nullptr)
        return false;
    SFixedPurposePixelGenerator generator(key, text);
    switch (key.PixelClass)
    {
    // The class value itself is passed on as the layer count, so these three constants must keep
    // the values 1, 2 and 3.
    case SPC_TERRAIN1:
    case SPC_TERRAIN2:
    case SPC_TERRAIN3:
        generator.WriteTerrain(key.PixelClass);
        return true;
    case SPC_DEPTH:
        generator.WriteDepthPass();
        return true;
    case SPC_PROJECTED:
        generator.WriteProjected();
        return true;
    case SPC_RADIAL_BLUR:
        generator.WriteRadialBlur();
        return true;
    case SPC_BLOOM_BRIGHT:
        generator.WriteBrightPass();
        return true;
    // Both directions share one writer; the flag only chooses the axis along which the taps are
    // offset.
    case SPC_BLUR_H:
    case SPC_BLUR_V:
        generator.WriteBlur(key.PixelClass == SPC_BLUR_V);
        return true;
    case SPC_BLOOM_COMBINE:
        generator.WriteBloomCombine();
        return true;
    case SPC_DEPTH_OF_FIELD:
        generator.WriteDepthOfField();
        return true;
    case SPC_NOISE:
    case SPC_NOISE_RADIAL:
        // Tested before the stage count, so a key whose numbers do not fit gives false even when
        // it also has too few stages.
        if (!KeyFits(key))
            return false;
        // Too few stages: the header alone, which links to no program.
        if (key.StageCount >= NOISE_STAGES)
            generator.WriteNoise(key.PixelClass == SPC_NOISE_RADIAL);
        return true;
    case SPC_BLUR_FADE:
        generator.WriteBlurFade();
        return true;
    default:
        return false;
    }
}

SFixedPurposePixelGenerator::SFixedPurposePixelGenerator(const SPreShaderConfig& key,
                                                         SShaderText* text)
    : SPixelShaderWriter(key, text)
{
}

// Textures are numbered in pairs, colour then mask, with the light map after the last pair. With
// three layers the colours are 0, 2 and 4, the masks 1, 3 and 5, and the light map 6. The light
// comes from the light map if there is one, otherwise it starts from black for pixel lighting;
// with neither flag the blend is output unlit.
void SFixedPurposePixelGenerator::WriteTerrain(int32_t layers)
{
    DeclareLighting();
    DeclareFogColor();
    // A colour and a mask per layer, then the light map.
    for (int32_t n = 0; n < 2 * layers; ++n)
        DeclareSampler(n);
    if (PixelFlag(SPF_LIGHT_MAP))
        DeclareSampler(2 * layers);
    DeclareVaryings();
    BeginMain();
    TerrainLayers(layers);
    if (PixelFlag(SPF_LIGHT_MAP))
    {
        // Uses the same number, 2 * layers, as the sampler declared above, and the second
        // coordinate set, because TexCoord0 already serves the masks.
        Body("mediump vec4 WorldLightColor = texture2D(" + Numbered("Texture", 2 * layers) +
             ", TexCoord1);");
    }
    else if (!PixelFlag(SPF_PIXEL_LIGHTING))
    {
        // Unlit terrain ignores the point light too.
        Fog("ResultColor");
        // This branch closes the main function itself and returns, so a step added to the common
        // ending below has to be added here as well.
        Output("ResultColor");
        DepthAlpha();
        EndMain();
        return;
    }
    else
    {
        // Declares the same variable as the light map branch, because the shared lines below use
        // it in both cases. It starts at zero so that light can be added to it.
        Body("mediump vec4 WorldLightColor = vec4(0.0, 0.0, 0.0, 0.0);");
    }
    if (PointLight())
        Body("WorldLightColor.rgb += VSLightColor.rgb;");
    Lighting();
    // The doubling makes a light of 0.5 neutral: a layer colour of 0.8 gives 0.8 * 0.5 * 2 = 0.8,
    // while a light of 1.0 doubles it. Only rgb is lit, and fog follows so that the fog colour is
    // not scaled by the light.
    Body("ResultColor.rgb = (ResultColor.rgb * WorldLightColor.rgb) * 2.0;");
    Fog("ResultColor");
    Output("ResultColor");
    DepthAlpha();
    EndMain();
}

// Declares ResultColor in the shader, which WriteTerrain then lights and outputs, so it has to run
// inside the main function and before those steps. Each colour texture has its own transformed
// coordinate, while all masks share TexCoord0.
void SFixedPurposePixelGenerator::TerrainLayers(int32_t layers)
{
    // The flag counts only for a single layer. With two or three layers the sum below names every
    // mask, so each one must be sampled.
    const bool bareBase = layers == 1 && PixelFlag(SPF_NO_BASE_MASK);
    for (int32_t k = 0; k < layers; ++k)
    {
        const std::string layer = std::to_string(k);
        Body("mediump vec4 LayerColor" + layer + " = texture2D(" + Numbered("Texture", 2 * k) +
             ", " + Numbered("TransTexCoord", k) + ".xy);");
        if (!bareBase)
            Body("mediump vec4 LayerMask" + layer + " = texture2D(" +
                 Numbered("Texture", 2 * k + 1) + ", TexCoord0);");
    }
    // A single layer masks only rgb and keeps the alpha of its colour texture. The sum for several
    // layers multiplies whole vectors, so there the masks affect alpha too.
    if (layers == 1)
    {
        Body("mediump vec4 ResultColor = LayerColor0;");
        if (!bareBase)
            Body("ResultColor.rgb *= LayerMask0.rgb;");
        return;
    }
    // For two layers this builds LayerColor0 * LayerMask0 + LayerColor1 * LayerMask1. Nothing
    // divides by the total of the masks, so masks that add up to more than one brighten the
    // result.
    std::string sum = "LayerColor0 * LayerMask0";
    for (int32_t k = 1; k < layers; ++k)
        sum += " + LayerColor" + std::to_string(k) + " * LayerMask" + std::to_string(k);
    Body("mediump vec4 ResultColor = " + sum + ";");
}

// The colour is a constant zero, so the texture matters only for the alpha test. A discarded
// fragment writes no depth either, which leaves holes where the texture is transparent.
void SFixedPurposePixelGenerator::WriteDepthPass()
{
    const bool alphaTest = PixelFlag(SPF_ALPHA_TEST);
    if (alphaTest)
    {
        DeclareSampler(0);
        Text()->Uniform(SUT_AlphaAndScale, "mediump vec4");
    }
    DeclareTexCoordVarying();
    BeginMain();
    if (alphaTest)
    {
        // The comparison includes equality: with a threshold of 0.5, an alpha of exactly 0.5 is
        // discarded and 0.51 is kept.
        Body("if (texture2D(Texture0, TexCoord0).a <= AlphaAndScale.x)");
        Body("    discard;");
    }
    Body("gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);");
    EndMain();
}

// Declares its own varyings instead of using DeclareTexCoordVarying, because the projection needs
// a coordinate with four components. The fog uniform and its varying are declared only when the
// fog line below uses them.
void SFixedPurposePixelGenerator::WriteProjected()
{
    const bool fog = PixelFlag(SPF_FOG);
    DeclareSampler(0);
    if (fog)
        Text()->Uniform(SUT_FogColor, "lowp vec4");
    Text()->EmptyLine();
    Text()->Varying("mediump vec4", "TransTexCoord0");
    if (fog)
        Text()->Varying("mediump vec4", "ExtraInterpolation");
    Text()->EmptyLine();
    BeginMain();
    // The division by w is done per fragment, after interpolation, as projective texturing
    // requires. A coordinate with x = 2, y = 1 and w = 4 samples the texture at (0.5, 0.25).
    Body("mediump vec4 ProjectedColor = texture2D(Texture0, TransTexCoord0.xy / "
         "TransTexCoord0.w);");
    Body("ProjectedColor.a *= 0.784;");
    // ExtraInterpolation.x is the share of the surface colour that remains: 1.0 means no fog and
    // 0.0 the plain fog colour. Alpha is left as scaled above.
    if (fog)
        Body("ProjectedColor.rgb = mix(FogColor.rgb, ProjectedColor.rgb, ExtraInterpolation.x);");
    Body("gl_FragColor = ProjectedColor;");
    EndMain();
}

// The loop runs here, not in the shader, so the text holds one pair of statements per tap. With a
// speed of 0.1 and a coordinate of 0.9, the first taps read 0.9, then 0.1 + 0.8 * 0.9 = 0.82, then
// 0.2 + 0.6 * 0.9 = 0.74. A coordinate of 0.5 stays at 0.5 for every tap.
void SFixedPurposePixelGenerator::WriteRadialBlur()
{
    DeclareSampler(0);
    Text()->Uniform(SUT_TexCoordSpeed, "mediump vec2");
    DeclareTexCoordVarying();
    BeginMain();
    Body("mediump vec2 UV = vec2(0.0, 0.0);");
    Body("mediump vec4 BlurSum = vec4(0.0, 0.0, 0.0, 0.0);");
    // Each tap moves the coordinate further toward the centre.
    for (int32_t tap = 0; tap < BLUR_TAPS; ++tap)
    {
        Body("BlurSum += texture2D(Texture0, UV + (vec2(1.0, 1.0) - 2.0 * UV) * TexCoord0);");
        // Stepping after the sample makes the first tap read the unmoved coordinate.
        Body("UV += TexCoordSpeed;");
    }
    Body("BlurSum.rgb *= 0.2;");
    // Alpha is not averaged: the summed value is replaced by that of the unmoved texel.
    Body("BlurSum.a = texture2D(Texture0, TexCoord0).a;");
    Output("BlurSum");
    EndMain();
}

void SFixedPurposePixelGenerator::WriteBrightPass()
{
    DeclareSampler(0);
    Text()->Uniform(SUT_BloomLuminance, "lowp float");
    DeclareTexCoordVarying();
    BeginMain();
    Body("mediump vec4 BrightColor = texture2D(Texture0, TexCoord0);");
    // Stretches the range above the threshold to 0 to 1. With a threshold of 0.6, an input of 0.8
    // becomes 0.2 / 0.4 = 0.5, and anything darker than 0.6 turns negative and is clamped to 0 in
    // the next statement. The threshold must stay below 1.0, which would make the divisor zero.
    // Alpha goes through the same formula.
    Body("BrightColor = (BrightColor - BloomLuminance) / (1.0 - BloomLuminance);");
    Body("gl_FragColor = clamp(BrightColor, 0.0, 1.0);");
    EndMain();
}

// Writes one weighted sum along a single axis. The shader does not divide by the sum of the
// weights, so they have to add up to one for the image to keep its brightness.
void SFixedPurposePixelGenerator::WriteBlur(bool vertical)
{
    DeclareSampler(0);
    const std::string taps = "[" + std::to_string(BLUR_TAPS) + "]";
    // The array size is part of the declared name, giving TexCoordOffset[5], while the body
    // indexes the bare name.
    Text()->Uniform(SUT_TexCoordOffset, "lowp float", ("TexCoordOffset" + taps).c_str());
    Text()->Uniform(SUT_TexCoordWeight, "lowp float", ("TexCoordWeight" + taps).c_str());
    DeclareTexCoordVarying();
    BeginMain();
    Body("mediump vec4 BlurColor = vec4(0.0, 0.0, 0.0, 0.0);");
    for (int32_t k = 0; k < BLUR_TAPS; ++k)
    {
        const std::string tap = "[" + std::to_string(k) + "]";
        // For the horizontal pass and k = 2 the statement samples at TexCoord0 +
        // vec2(TexCoordOffset[2], 0.0). Each index is written as a literal, so the shader needs no
        // loop.
        const std::string offset = vertical ? "vec2(0.0, TexCoordOffset" + tap + ")"
                                            : "vec2(TexCoordOffset" + tap + ", 0.0)";
        Body("BlurColor += texture2D(Texture0, TexCoord0 + " + offset + ") * TexCoordWeight" + tap +
             ";");
    }
    Body("gl_FragColor = BlurColor;");
    EndMain();
}

void SFixedPurposePixelGenerator::WriteBloomCombine()
{
    DeclareSampler(0); // the bloom image
    DeclareSampler(1); // the scene
    Text()->Uniform(SUT_BloomIntensity, "mediump float");
    Text()->Uniform(SUT_BaseIntensity, "mediump float");
    Text()->Uniform(SUT_BloomSaturation, "mediump float");
    Text()->Uniform(SUT_BaseSaturation, "mediump float");
    DeclareTexCoordVarying();
    BeginMain();
    Body("mediump vec4 BaseColor = texture2D(Texture1, TexCoord0);");
    Body("mediump vec4 BloomColor = texture2D(Texture0, TexCoord0);");
    // The three weights add up to 1.0, so a gray pixel keeps its value.
    Body("mediump float BaseGray = dot(BaseColor.rgb, vec3(0.3, 0.59, 0.11));");
    Body("mediump float BloomGray = dot(BloomColor.rgb, vec3(0.3, 0.59, 0.11));");
    // A saturation of 0 gives the gray value, 1 leaves the colour as it is, and values above 1
    // push it further from gray. The intensity is applied afterwards, so it does not change the
    // gray used in the mix.
    Body("BaseColor.rgb = mix(vec3(BaseGray), BaseColor.rgb, BaseSaturation) * BaseIntensity;");
    Body("BloomColor.rgb = mix(vec3(BloomGray), BloomColor.rgb, BloomSaturation) * "
         "BloomIntensity;");
    // A screen blend: the scene darkened where the bloom is bright, then the bloom added.
    Body("BaseColor.rgb *= (1.0 - BloomColor.rgb);");
    // Must follow the darkening. A scene value of 0.5 with a bloom of 0.4 becomes 0.5 * 0.6 = 0.3,
    // then 0.7, so two inputs within 0 to 1 never add up to more than 1. Alpha remains that of the
    // scene.
    Body("BaseColor.rgb += BloomColor.rgb;");
    Body("gl_FragColor = BaseColor;");
    EndMain();
}

// Builds a weighted mean of the centre pixel and the filter taps. Each one is first mixed from the
// sharp and the reduced image by its own depth-blur factor, then weighted so that sharp pixels do
// not bleed into blurred neighbours. Accum.rgb holds the weighted colours and Accum.a the sum of
// the weights.
void SFixedPurposePixelGenerator::WriteDepthOfField()
{
    DeclareSampler(0); // the blurred, reduced image
    DeclareSampler(1); // the sharp image; its alpha is the depth-blur factor
    const std::string samples = std::to_string(DOF_SAMPLES);
    Text()->Uniform(SUT_DofCoCFilter, "mediump vec4", ("DofCoCFilter[" + samples + "]").c_str());
    Text()->Uniform(SUT_PrePixelPercent, "mediump vec4");
    Text()->Uniform(SUT_BasePixelPercent, "mediump vec4");
    DeclareTexCoordVarying();
    BeginMain();
    Body("mediump vec4 SharpColor = texture2D(Texture1, TexCoord0);");
    Body("mediump vec4 LowColor = texture2D(Texture0, TexCoord0);");
    Body("mediump float CenterDepth = SharpColor.a;");
    // The factor is 0.5 at the focus: no radius there.
    Body("mediump float BaseRadius = abs(CenterDepth * 10.0 - 5.0);");
    // A centre factor of 0.8 gives a base radius of 3 and a low radius of 1.2. Each radius is
    // scaled by the per-pixel uniform of the image it samples.
    Body("mediump float LowRadius = BaseRadius * 0.4;");
    // Maps the factor to a blur amount: 0.5 gives 0, 0.75 gives 0.5, and both 0 and 1 give 1.
    Body("mediump float BlurValue = abs(SharpColor.a * 2.0 - 1.0);");
    Body("mediump vec4 Accum = mix(SharpColor, LowColor, BlurValue);");
    // A factor at or above that of the centre counts fully; a lower one counts only as far as it
    // is blurred itself. With a centre of 0.8, a value of 0.5 is in focus and gets weight 0. The
    // taps below follow the same rule.
    Body("Accum.a = Accum.a >= CenterDepth ? 1.0 : abs(Accum.a * 2.0 - 1.0);");
    Body("Accum.rgb *= Accum.a;");
    // Unlike the blur writers, this leaves the loop in the shader; its bound is a literal, as GLSL
    // ES 1.00 expects of loops.
    Body("for (int t = 0; t < " + samples + "; ++t)");
    Body("{");
    Body("    mediump vec4 LowTap = texture2D(Texture0, TexCoord0 + PrePixelPercent.xy * "
         "DofCoCFilter[t].xy * LowRadius);");
    Body("    mediump vec4 SharpTap = texture2D(Texture1, TexCoord0 + BasePixelPercent.xy * "
         "DofCoCFilter[t].xy * BaseRadius);");
    Body("    mediump vec4 Tap = mix(SharpTap, LowTap, abs(SharpTap.a * 2.0 - 1.0));");
    Body("    Tap.a = Tap.a >= CenterDepth ? 1.0 : abs(Tap.a * 2.0 - 1.0);");
    Body("    Accum.rgb += Tap.rgb * Tap.a;");
    Body("    Accum.a += Tap.a;");
    Body("}");
    // Dividing by the summed weights completes the mean and brings the output alpha to 1.
    Body("gl_FragColor = Accum / Accum.a;");
    EndMain();
}

// Texture1 holds the noise, Texture0 the image and Texture2 the opacity. Generate calls this only
// for keys with at least three stages, which the read of Stages[2] below relies on.
void SFixedPurposePixelGenerator::WriteNoise(bool radial)
{
    DeclareLighting();
    DeclareCommon();
    Text()->Uniform(SUT_NoiseDistortionPower, "mediump float");
    Text()->Uniform(SUT_NoiseHeightPower, "mediump vec4");
    if (radial)
        Text()->Uniform(SUT_NoiseTime2, "mediump vec2");
    DeclareVaryings();
    BeginMain();
    ViewportMask();
    std::string coordinate = "NoiseTexCoord";
    if (radial)
    {
        // A ring moving outward from the centre.
        coordinate = "NoiseCoord";
        // The coordinate stays relative to the centre. For TexCoord0 = (0.9, 0.5) the offset is
        // (0.4, 0) and its direction (1, 0), so a time of 0.1 in both parts gives (0.5, 0).
        Body("mediump vec2 NoiseCoord = TexCoord0 - vec2(0.5, 0.5);");
        Body("NoiseCoord += normalize(NoiseCoord) * NoiseTime2;");
    }
    // Moves the texel range from 0 to 1 into -1 to 1, so a noise value of 0.5 causes no shift. A
    // value of 0.75 with a power of 0.1 shifts by 0.05.
    Body("mediump vec4 Noise = (2.0 * texture2D(Texture1, " + coordinate +
         ") - 1.0) * NoiseDistortionPower;");
    // The shift varies linearly across the image: xy is the slope and zw the constant part. A y
    // slope of 1 with no constant gives no vertical shift at coordinate 0 and the full shift at 1.
    Body("mediump vec2 BaseCoord = TexCoord0 + Noise.xy * (TexCoord0 * NoiseHeightPower.xy + "
         "NoiseHeightPower.zw);");
    Body("mediump vec4 BaseColor = texture2D(Texture0, BaseCoord);");
    // Sampled at the distorted coordinate, so the opacity moves together with the image.
    Body("mediump vec4 Opacity = texture2D(Texture2, BaseCoord);");
    // Opacity is taken from the red channel, replacing the texture's own alpha before the product
    // below.
    Body("Opacity.a = Opacity.r;");
    Body("mediump vec4 ResultColor = BaseColor * Opacity;");
    if (PixelFlag(SPF_NOISE_VERTEX_COLOR) && HasColor())
    {
        // The stage that supplies the opacity texture also decides how the vertex colour is
        // combined. An operation not listed multiplies without a factor.
        switch (Key().Stages[2].ColorOp)
        {
        case 4:
            Body("ResultColor.rgb *= Diffuse.rgb * 2.0;");
            break;
        case 5:
            Body("ResultColor.rgb *= Diffuse.rgb * 4.0;");
            break;
        case 6:
            Body("ResultColor.rgb += Diffuse.rgb;");
            break;
        case 9:
            Body("ResultColor.rgb -= Diffuse.rgb;");
            break;
        default:
            Body("ResultColor.rgb *= Diffuse.rgb;");
            break;
        }
        // The colour operation affects only rgb; alpha is multiplied in every case.
        Body("ResultColor.a *= Diffuse.a;");
    }
    Fog("ResultColor");
    Corrosion("ResultColor");
    // Comes after all colour steps because it replaces the alpha, including the opacity gathered
    // above.
    if (VertexFlag(SVF_DEPTH_BLUR))
        Body("ResultColor.a = ExtraInterpolation.y;");
    Body("gl_FragColor = ResultColor;");
    EndMain();
}

// A power of 0 shows only this frame. With 0.8, a fifth of this frame is mixed with four fifths of
// the previous result, so if results are fed back, an image keeps 0.8 * 0.8 = 0.64 of its weight
// after two more frames.
void SFixedPurposePixelGenerator::WriteBlurFade()
{
    DeclareSampler(0); // this frame
    DeclareSampler(1); // the previous result
    Text()->Uniform(SUT_BlurFadePower, "mediump float");
    DeclareTexCoordVarying();
    BeginMain();
    Body("mediump vec4 FadeColor = mix(texture2D(Texture0, TexCoord0), texture2D(Texture1, "
         "TexCoord0), BlurFadePower);");
    Output("FadeColor");
    EndMain();
}

void SFixedPurposePixelGenerator::DeclareTexCoordVarying()
{
    Text()->EmptyLine();
    Text()->Varying("mediump vec2", "TexCoord0");
    Text()->EmptyLine();
}
